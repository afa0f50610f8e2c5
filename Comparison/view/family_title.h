#pragma once
// The one formatter of numbered labels: the titles of a page family and the
// numbered items of the tree.
#include <string>

namespace tune::view::pages {

// `label` with each "%i" in turn replaced by n, n + 1, ... (so "%i-%i" with 2
// reads "2-3") and each "%%" by "%"; every other character, a lone "%"
// included, stays as written.
std::string FamilyTitle(const char* label, int n);

}  // namespace tune::view::pages
