/*
 * Constant data for one branch of the outline: each line gives a nesting level, a kind, a number
 * and a caption, and the order of the lines shapes the branch.
 */
#pragma once
// The Water/Methanol branch: parameters (not in page order), the duty cycle
// table and the six I/O pin groups.
#include "Comparison/shell/outline.h"

namespace shell::outline {

// A line belongs under the nearest line above it with a smaller level, so 8013 sits under 8012.
// Pin groups are numbered four apart, 8015, 8019 and so on to 8035, and the three numbers after
// each group are used by no other line here.
inline constexpr OutlineLine kWaterMeth[] = {
    {0, LineKind::Item, 8000, "Water/Methanol"},
    {1, LineKind::Item, 8001, "Parameters"},
    {2, LineKind::Item, 8002, "Injection Mode"},
    {2, LineKind::Item, 8003, "Number of Outputs"},
    {2, LineKind::Item, 8009, "Nozzle #1 Size"},
    {2, LineKind::Item, 8010, "Nozzle #2 Size"},
    {2, LineKind::Item, 8011, "Output Mode"},
    {2, LineKind::Item, 8004, "Manual Activation"},
    {2, LineKind::Item, 8007, "Turn Pump Off"},
    {2, LineKind::Item, 8005, "Low Reservoir Warning"},
    {2, LineKind::Item, 8008, "Timing Reduction"},
    {2, LineKind::Item, 8006, "Max Boost"},
    {1, LineKind::Item, 8012, "Settings"},
    {2, LineKind::Item, 8013, "Injection Duty Cycle"},
    {1, LineKind::Item, 8014, "I/O"},
    {2, LineKind::PinGroup, 8015, "Manual Enable Input"},
    {2, LineKind::PinGroup, 8019, "Low Fluid Input"},
    {2, LineKind::PinGroup, 8023, "Low Fluid Output"},
    {2, LineKind::PinGroup, 8027, "Solenoid #1 Output"},
    {2, LineKind::PinGroup, 8031, "Solenoid #2 Output"},
    {2, LineKind::PinGroup, 8035, "Pump Activate Output"},
};

}  // namespace shell::outline
