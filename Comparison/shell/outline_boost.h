#pragma once
// The Boost branch. For now only its top item; the rest of the branch is added
// here as outline lines (see outline_global.h for the form).
#include "Comparison/shell/outline.h"

namespace shell::outline {

inline constexpr OutlineLine kBoost[] = {
    {0, LineKind::Item, 7000, "Boost"},
};

}  // namespace shell::outline
