#pragma once
// The Nitrous branch. For now only its top item; the rest of the branch is added
// here as outline lines (see outline_global.h for the form).
#include "Comparison/shell/outline.h"

namespace shell::outline {

inline constexpr OutlineLine kNitrous[] = {
    {0, LineKind::Item, 9000, "Nitrous"},
};

}  // namespace shell::outline
