/*
 * Lists the global record's items for the outline walk, two levels deep and with plain labels. No
 * line has a condition, so once the branch is built a section's flag and name are listed whether
 * or not a tune has that section.
 */
#pragma once
// The Global branch: the global record's name, comment and the thirteen
// section slots (present flag page 1 + slot, name page 14 + slot).
#include "Comparison/shell/outline.h"

namespace shell::outline {

// Name and Comment come first although their pages, 27 and 28, are the highest. Fuel, slot 0, has
// pages 1 and 14; Advanced, slot 12, has 13 and 26. Both runs keep slot order, which puts a
// section's two pages 13 apart.
inline constexpr OutlineLine kGlobal[] = {
    {0, LineKind::Item, 0, "Global"},
    {1, LineKind::Item, 27, "Name"},
    {1, LineKind::Item, 28, "Comment"},
    {1, LineKind::Item, 1, "Fuel Present"},
    {1, LineKind::Item, 2, "Sensor Present"},
    {1, LineKind::Item, 3, "System Present"},
    {1, LineKind::Item, 4, "Idle Present"},
    {1, LineKind::Item, 5, "Spark Present"},
    {1, LineKind::Item, 6, "I/O Present"},
    {1, LineKind::Item, 7, "Boost Present"},
    {1, LineKind::Item, 8, "Water/Meth Present"},
    {1, LineKind::Item, 9, "Nitrous Present"},
    {1, LineKind::Item, 10, "Transmission Present"},
    {1, LineKind::Item, 11, "DBW Present"},
    {1, LineKind::Item, 12, "Traction Present"},
    {1, LineKind::Item, 13, "Advanced Present"},
    {1, LineKind::Item, 14, "Fuel Name"},
    {1, LineKind::Item, 15, "Sensor Name"},
    {1, LineKind::Item, 16, "System Name"},
    {1, LineKind::Item, 17, "Idle Name"},
    {1, LineKind::Item, 18, "Spark Name"},
    {1, LineKind::Item, 19, "I/O Name"},
    {1, LineKind::Item, 20, "Boost Name"},
    {1, LineKind::Item, 21, "Water/Meth Name"},
    {1, LineKind::Item, 22, "Nitrous Name"},
    {1, LineKind::Item, 23, "Transmission Name"},
    {1, LineKind::Item, 24, "DBW Name"},
    {1, LineKind::Item, 25, "Traction Name"},
    {1, LineKind::Item, 26, "Advanced Name"},
};

}  // namespace shell::outline
