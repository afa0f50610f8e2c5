// The Idle section's pages: idle spark, IAC control, the advanced idle
// settings, the two coolant curves (breakpoints from the System section's
// coolant scaling) and the IAC PWM output's pin group.
#include "tunefile/idle_layout.h"
#include "tunefile/system_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId I = SectionId::Idle;

// Accepts typed refs only, with no overload for a plain offset as in the fuel pages. That is why
// the pin group on the last row goes to At directly.
template <class T>
constexpr Where InIdle(const layout::Ref<T>& ref) {
  // Keeps the offset and drops the type, so each number row has to repeat the type of its field.
  return At(I, ref.offset);
}
// Adds two offsets: where the coolant scaling block starts in the System section, and where the
// breakpoints lie within such a block. If the block began at 200 and the breakpoints 8 further on,
// the place would be 208. The fuel pages reach the same place through Scaling(system::ctsScaling),
// so a change of layout must suit both.
constexpr Where kCoolantBreakpoints = Fixed(SectionId::System, system::ctsScaling + system::scaling::breakpoints.offset);

// The speeds come from the Idle section but the temperatures they belong to come from System, so
// this page needs both records. The y limits are 400 and 2500 RPM, not zero-based like those of
// the parked position.
constexpr CurveSpec kTargetIdleSpeed{.values = {InIdle(idle::targetIdleSpeed)},
                                     .y = {.title = "Target Idle Speed",
                                           .units = "RPM",
                                           .valueFormat = "%.0f",
                                           .labelFormat = "%.0f",
                                           .min = 400,
                                           .max = 2500,
                                           .showTitle = 1,
                                           .showLabels = 1,
                                           .autoScale = 0,
                                           .scale = 10},
                                     .hasBreakpoints = true,
                                     .breakpoints = {kCoolantBreakpoints},
                                     .x = kCoolantX};
// Uses the same breakpoints and x axis as the target speed curve, so the two pages can be read
// against each other temperature by temperature. Its y axis is a percentage and ends at 100.
constexpr CurveSpec kIacParkedPosition{.values = {InIdle(idle::iacParkedPosition)},
                                       .y = {.title = "IAC Parked Position",
                                             .units = "%",
                                             .valueFormat = "%.0f",
                                             .labelFormat = "%.0f",
                                             .min = 0,
                                             .max = 100,
                                             .showTitle = 1,
                                             .showLabels = 1,
                                             .autoScale = 0,
                                             .scale = 1},
                                       .hasBreakpoints = true,
                                       .breakpoints = {kCoolantBreakpoints},
                                       .x = kCoolantX};

// The Value of a number row must match how the field is stored. Fields differ here: ramp decay
// time is a float, while the RPM thresholds are unsigned integers. An integer 800 read as a float
// would be about 1.1e-42 and print as 0. The formats are floating ones in both cases, so "%.0f" on
// an integer row is intended. Option rows name a text function instead, which has to belong to the
// same field.
constexpr PageRow kRows[] = {
    Id(4001, Header("Idle - Settings")),
    Id(4002, Header("Idle - Spark")),
    Id(4003, Check("Idle - Spark - Enabled", InIdle(idle::idleSparkEnabled), "Enable")),
    Id(4004, Number("Idle - Spark - P Term", InIdle(idle::idleSparkP), Value::Float, "%.1f")),
    Id(4005, Number("Idle - Spark - D Term", InIdle(idle::idleSparkD), Value::Float, "%.1f")),
    Id(4006, Header("Idle - IAC Control")),
    Id(4007, Option("Idle - IAC Control - Advanced Idle Control", InIdle(idle::advancedIdleControl),
                    AdvancedIdleControlText)),
    Id(4008, Option("Idle - IAC Control - IAC Type", InIdle(idle::iacType), IacTypeText)),
    Id(4009, Number("Idle - IAC Control - PWM Frequency", InIdle(idle::iacPwmFrequency), Value::Float, "%.1f")),
    Id(4010, Header("Idle - Advanced")),
    Id(4011, Header("Idle - Advanced - Idle Control")),
    Id(4012, Number("Idle - Advanced - Idle Control - Main P", InIdle(idle::mainP), Value::Float, "%.1f")),
    Id(4013, Number("Idle - Advanced - Idle Control - Main I", InIdle(idle::mainI), Value::Float, "%.1f")),
    Id(4014, Number("Idle - Advanced - Idle Control - Main D", InIdle(idle::mainD), Value::Float, "%.1f")),
    Id(4015, Number("Idle - Advanced - Idle Control - IAC Blanking Window", InIdle(idle::iacBlankingWindow),
                    Value::Float, "%.0f")),
    Id(4016, Number("Idle - Advanced - Idle Control - Low Side Enabling RPM", InIdle(idle::lowSideEnablingRpm),
                    Value::UInt32, "%.0f RPM")),
    Id(4017, Number("Idle - Advanced - Idle Control - Low Side P", InIdle(idle::lowSideP), Value::Float, "%.1f")),
    Id(4018, Number("Idle - Advanced - Idle Control - Low Side I", InIdle(idle::lowSideI), Value::Float, "%.1f")),
    Id(4019, Number("Idle - Advanced - Idle Control - Low Side D", InIdle(idle::lowSideD), Value::Float, "%.1f")),
    Id(4020, Number("Idle - Advanced - Idle Control - D Blanking Window", InIdle(idle::dBlankingWindow), Value::Float,
                    "%.1f")),
    Id(4021, Header("Idle - Advanced - IAC Ramp Down")),
    Id(4022, Number("Idle - Advanced - IAC Ramp Down - Hold Position", InIdle(idle::rampDownHoldPosition),
                    Value::UInt32, "%.0f%%")),
    Id(4023, Number("Idle - Advanced - IAC Ramp Down - RPM Above Idle to Start Ramp",
                    InIdle(idle::rampStartRpmAboveIdle), Value::UInt32, "%.0f RPM")),
    Id(4024, Number("Idle - Advanced - IAC Ramp Down - Ramp Decay Time", InIdle(idle::rampDecayTime), Value::Float,
                    "%.1f sec")),
    Id(4025, Number("Idle - Advanced - IAC Ramp Down - RPM Above Idle to Re-enable Idle Control",
                    InIdle(idle::reenableRpmAboveIdle), Value::UInt32, "%.0f RPM")),
    Id(4026, Header("Idle - Advanced - Startup IAC Position")),
    Id(4027, Number("Idle - Advanced - Startup IAC Position - Hold Time", InIdle(idle::startupIacHoldTime),
                    Value::Float, "%.1f sec")),
    Id(4028, Number("Idle - Advanced - Startup IAC Position - Decay Time", InIdle(idle::startupIacDecayTime),
                    Value::Float, "%.1f sec")),
    Id(4029, Curve("Idle - Target Idle Speed", kTargetIdleSpeed)),
    Id(4030, Curve("Idle - IAC Parked Position", kIacParkedPosition)),
    Id(4031, Header("Idle - Inputs/Outputs")),
    Id(4032, Pins("Idle - Inputs/Outputs - IAC PWM Output", At(I, idle::iacPwmOutput))),
};

// Stops the build if the rows and kIdleIds disagree; 4001 to 4032 makes 32 pages. It doesn't look
// at titles, types or formats, so a row pasted with the wrong field passes.
static_assert(FirstMisnumberedRow(kRows, kIdleIds.first, kIdleIds.last) == -1);

}  // namespace

// The rows stay local to this file and are handed out through this object, whose name must match
// its extern declaration in the header.
const SectionPages kIdlePages{kRows};

}  // namespace tune::view::pages
