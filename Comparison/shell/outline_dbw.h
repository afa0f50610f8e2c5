#pragma once
// The Drive By Wire branch. For now only its top item; the rest of the branch is added
// here as outline lines (see outline_global.h for the form).
#include "Comparison/shell/outline.h"

namespace shell::outline {

inline constexpr OutlineLine kDBW[] = {
    {0, LineKind::Item, 11000, "Drive By Wire"},
};

}  // namespace shell::outline
