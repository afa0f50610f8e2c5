#pragma once
// The System branch. For now only its top item; the rest of the branch is added
// here as outline lines (see outline_global.h for the form).
#include "Comparison/shell/outline.h"

namespace shell::outline {

inline constexpr OutlineLine kSystem[] = {
    {0, LineKind::Item, 3000, "System"},
};

}  // namespace shell::outline
