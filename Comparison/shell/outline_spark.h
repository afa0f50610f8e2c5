#pragma once
// The Spark branch. For now only its top item; the rest of the branch is added
// here as outline lines (see outline_global.h for the form).
#include "Comparison/shell/outline.h"

namespace shell::outline {

inline constexpr OutlineLine kSpark[] = {
    {0, LineKind::Item, 5000, "Spark"},
};

}  // namespace shell::outline
