/*
 * Feeds the Idle items to the outline walk as constant data. The walk adds lines as they stand and
 * does not sort by id, so a line's place decides where its item shows and its id decides which
 * page it stands for. Moving a line must therefore leave its id alone.
 */
#pragma once
// The Idle branch. Under "Advanced" the ramp-down and start-up groups come
// before the idle control parameters, and "D Blanking" follows "IAC
// Blanking": the tree's order, not the page ids'.
#include "Comparison/shell/outline.h"

namespace shell::outline {

// Below Advanced the ids run 4021 to 4028, then 4011 to 4015, 4020, and 4016 to 4019; together
// they fill 4011 to 4028 without a gap. The pin group takes 4032 for itself and 4033 to 4035 for
// its children.
inline constexpr OutlineLine kIdle[] = {
    {0, LineKind::Item, 4000, "Idle"},
    {1, LineKind::Item, 4001, "Settings"},
    {2, LineKind::Item, 4002, "Spark"},
    {3, LineKind::Item, 4003, "Enable"},
    {3, LineKind::Item, 4004, "P Term"},
    {3, LineKind::Item, 4005, "D Term"},
    {2, LineKind::Item, 4006, "IAC Control"},
    {3, LineKind::Item, 4007, "Advanced Idle Control"},
    {3, LineKind::Item, 4008, "IAC Type"},
    {3, LineKind::Item, 4009, "Frequency"},
    {2, LineKind::Item, 4010, "Advanced"},
    {3, LineKind::Item, 4021, "IAC Ramp Down"},
    {4, LineKind::Item, 4022, "IAC Hold Position"},
    {4, LineKind::Item, 4023, "RPM to Start"},
    {4, LineKind::Item, 4024, "Ramp Decay Time"},
    {4, LineKind::Item, 4025, "RPM to Reenable"},
    {3, LineKind::Item, 4026, "Startup IAC Position"},
    {4, LineKind::Item, 4027, "Hold Time"},
    {4, LineKind::Item, 4028, "Decay Time"},
    {3, LineKind::Item, 4011, "Idle Control Parameters"},
    {4, LineKind::Item, 4012, "Main P"},
    {4, LineKind::Item, 4013, "Main I"},
    {4, LineKind::Item, 4014, "Main D"},
    {4, LineKind::Item, 4015, "IAC Blanking"},
    {4, LineKind::Item, 4020, "D Blanking"},
    {4, LineKind::Item, 4016, "Low Enabling RPM"},
    {4, LineKind::Item, 4017, "Low P"},
    {4, LineKind::Item, 4018, "Low I"},
    {4, LineKind::Item, 4019, "Low D"},
    {1, LineKind::Item, 4029, "Target Idle Speed"},
    {1, LineKind::Item, 4030, "IAC Parked Position"},
    {1, LineKind::Item, 4031, "I/O"},
    {2, LineKind::PinGroup, 4032, "IAC PWM Output"},
};

}  // namespace shell::outline
