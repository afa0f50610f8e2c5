// The page table of this section: still to be written, so its ids past the
// header page are not built yet.
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

const SectionPages kFuelPages{};

}  // namespace tune::view::pages
