#pragma once
// The Spark branch: base timing, the knock (ESC) parameters and the timing
// modifiers.
#include "Comparison/shell/outline.h"

namespace shell::outline {

inline constexpr OutlineLine kSpark[] = {
    {0, LineKind::Item, 5000, "Spark"},
    {1, LineKind::Item, 5001, "Base Timing"},
    {2, LineKind::Item, 5002, "Table Size"},
    {2, LineKind::Item, 5003, "Table"},
    {1, LineKind::Item, 5004, "ESC Parameters"},
    {2, LineKind::Item, 5005, "Retard"},
    {2, LineKind::Item, 5006, "Timing Restore"},
    {2, LineKind::Item, 5007, "Timing Retard"},
    {1, LineKind::Item, 5008, "Modifiers"},
    {2, LineKind::Item, 5009, "Timing vs Coolant"},
    {2, LineKind::Item, 5010, "Timing vs Manifold Air"},
};

}  // namespace shell::outline
