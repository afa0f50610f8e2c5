// The Idle section's pages: idle spark, IAC control, the advanced idle
// settings, the two coolant curves (breakpoints from the System section's
// coolant scaling) and the IAC PWM output's pin group.
#include "Comparison/tunefile/idle_layout.h"
#include "Comparison/tunefile/system_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId I = SectionId::Idle;

template <class T>
constexpr Where InIdle(const layout::Ref<T>& ref) {
  return At(I, ref.offset);
}
constexpr Where kCoolantBreakpoints = Fixed(SectionId::System, system::ctsScaling + system::scaling::breakpoints.offset);
constexpr AxisSpec kCoolantX{"Coolant Temperature", "\xB0" "F", "%.0f", "%.0f", -40, 999, 1, 0, 0};

constexpr CurveSpec kTargetIdleSpeed{{InIdle(idle::targetIdleSpeed)},
                                     {"Target Idle Speed", "RPM", "%.0f", "%.0f", 400, 2500, 1, 1, 0, 10},
                                     true,
                                     {kCoolantBreakpoints},
                                     kCoolantX};
constexpr CurveSpec kIacParkedPosition{{InIdle(idle::iacParkedPosition)},
                                       {"IAC Parked Position", "%", "%.0f", "%.0f", 0, 100, 1, 1, 0, 1},
                                       true,
                                       {kCoolantBreakpoints},
                                       kCoolantX};

constexpr PageRow kRows[] = {
    Header("Idle - Settings"),                                                                     // 4001
    Header("Idle - Spark"),
    Check("Idle - Spark - Enabled", InIdle(idle::idleSparkEnabled), "Enable"),
    Number("Idle - Spark - P Term", InIdle(idle::idleSparkP), Value::Float, "%.1f"),
    Number("Idle - Spark - D Term", InIdle(idle::idleSparkD), Value::Float, "%.1f"),               // 4005
    Header("Idle - IAC Control"),
    Option("Idle - IAC Control - Advanced Idle Control", InIdle(idle::advancedIdleControl), AdvancedIdleControlText),
    Option("Idle - IAC Control - IAC Type", InIdle(idle::iacType), IacTypeText),
    Number("Idle - IAC Control - PWM Frequency", InIdle(idle::iacPwmFrequency), Value::Float, "%.1f"),  // 4009
    Header("Idle - Advanced"),
    Header("Idle - Advanced - Idle Control"),                                                      // 4011
    Number("Idle - Advanced - Idle Control - Main P", InIdle(idle::mainP), Value::Float, "%.1f"),
    Number("Idle - Advanced - Idle Control - Main I", InIdle(idle::mainI), Value::Float, "%.1f"),
    Number("Idle - Advanced - Idle Control - Main D", InIdle(idle::mainD), Value::Float, "%.1f"),
    Number("Idle - Advanced - Idle Control - IAC Blanking Window", InIdle(idle::iacBlankingWindow), Value::Float,
           "%.0f"),                                                                                // 4015
    Number("Idle - Advanced - Idle Control - Low Side Enabling RPM", InIdle(idle::lowSideEnablingRpm), Value::UInt32,
           "%.0f RPM"),
    Number("Idle - Advanced - Idle Control - Low Side P", InIdle(idle::lowSideP), Value::Float, "%.1f"),
    Number("Idle - Advanced - Idle Control - Low Side I", InIdle(idle::lowSideI), Value::Float, "%.1f"),
    Number("Idle - Advanced - Idle Control - Low Side D", InIdle(idle::lowSideD), Value::Float, "%.1f"),
    Number("Idle - Advanced - Idle Control - D Blanking Window", InIdle(idle::dBlankingWindow), Value::Float,
           "%.1f"),                                                                                // 4020
    Header("Idle - Advanced - IAC Ramp Down"),
    Number("Idle - Advanced - IAC Ramp Down - Hold Position", InIdle(idle::rampDownHoldPosition), Value::UInt32,
           "%.0f%%"),
    Number("Idle - Advanced - IAC Ramp Down - RPM Above Idle to Start Ramp", InIdle(idle::rampStartRpmAboveIdle),
           Value::UInt32, "%.0f RPM"),
    Number("Idle - Advanced - IAC Ramp Down - Ramp Decay Time", InIdle(idle::rampDecayTime), Value::Float,
           "%.1f sec"),
    Number("Idle - Advanced - IAC Ramp Down - RPM Above Idle to Re-enable Idle Control",
           InIdle(idle::reenableRpmAboveIdle), Value::UInt32, "%.0f RPM"),                         // 4025
    Header("Idle - Advanced - Startup IAC Position"),
    Number("Idle - Advanced - Startup IAC Position - Hold Time", InIdle(idle::startupIacHoldTime), Value::Float,
           "%.1f sec"),
    Number("Idle - Advanced - Startup IAC Position - Decay Time", InIdle(idle::startupIacDecayTime), Value::Float,
           "%.1f sec"),                                                                            // 4028
    Curve("Idle - Target Idle Speed", kTargetIdleSpeed),
    Curve("Idle - IAC Parked Position", kIacParkedPosition),                                      // 4030
    Header("Idle - Inputs/Outputs"),
    Pins("Idle - Inputs/Outputs - IAC PWM Output", At(I, idle::iacPwmOutput)),                     // 4032-4035
};

}  // namespace

const SectionPages kIdlePages{kRows};

}  // namespace tune::view::pages
