#pragma once
// The Inputs/Outputs branch. For now only its top item; the rest of the branch is added
// here as outline lines (see outline_global.h for the form).
#include "Comparison/shell/outline.h"

namespace shell::outline {

inline constexpr OutlineLine kIO[] = {
    {0, LineKind::Item, 100000, "Inputs/Outputs"},
};

}  // namespace shell::outline
