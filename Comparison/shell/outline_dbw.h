/*
 * Gives the outline walk the Drive By Wire items as constant data, read in order, with depth alone
 * setting the parent. Each line stands for a single member, so its id is used without an offset.
 */
#pragma once
// The Drive By Wire branch: parameters, the pedal curve and the eleven I/O
// pin groups. No line depends on the section's fields.
#include "Comparison/shell/outline.h"

namespace shell::outline {

// A pin group takes four page ids, its own and three for its children, so neighbouring groups
// start four apart: 11011 covers 11011 to 11014 and the next begins at 11015.
inline constexpr OutlineLine kDBW[] = {
    {0, LineKind::Item, 11000, "Drive By Wire"},
    {1, LineKind::Item, 11001, "Parameters"},
    {2, LineKind::Item, 11002, "Throttle Body Type"},
    {2, LineKind::Item, 11003, "Dual Body Throttle Body Setup"},
    {2, LineKind::Item, 11004, "P"},
    {2, LineKind::Item, 11005, "I"},
    {2, LineKind::Item, 11006, "D"},
    {2, LineKind::Item, 11007, "Frequency"},
    {1, LineKind::Item, 11008, "Settings"},
    {2, LineKind::Item, 11009, "Pedal vs Throttle"},
    {1, LineKind::Item, 11010, "I/O"},
    {2, LineKind::PinGroup, 11011, "TB TPS #1 Input"},
    {2, LineKind::PinGroup, 11015, "TB TPS #2 Input"},
    {2, LineKind::PinGroup, 11019, "TB2 TPS #1 Input"},
    {2, LineKind::PinGroup, 11023, "TB2 TPS #2 Input"},
    {2, LineKind::PinGroup, 11027, "Pedal TPS #1 Input"},
    {2, LineKind::PinGroup, 11031, "Pedal TPS #2 Input"},
    {2, LineKind::PinGroup, 11035, "Brake Pedal"},
    {2, LineKind::PinGroup, 11039, "Force Motor 1A"},
    {2, LineKind::PinGroup, 11043, "Force Motor 1B"},
    {2, LineKind::PinGroup, 11047, "Force Motor 2A"},
    {2, LineKind::PinGroup, 11051, "Force Motor 2B"},
};

}  // namespace shell::outline
