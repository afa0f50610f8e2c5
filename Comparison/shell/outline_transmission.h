#pragma once
// The Transmission branch. For now only its top item; the rest of the branch is added
// here as outline lines (see outline_global.h for the form).
#include "Comparison/shell/outline.h"

namespace shell::outline {

inline constexpr OutlineLine kTransmission[] = {
    {0, LineKind::Item, 10000, "Transmission"},
};

}  // namespace shell::outline
