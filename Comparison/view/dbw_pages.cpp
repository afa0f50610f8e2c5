// The Drive By Wire pages: the throttle body setup, the pedal-to-throttle
// curve and the eleven I/O function groups.
#include "Comparison/tunefile/dbw_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId D = SectionId::DBW;
constexpr Where Io(uint32_t j) { return At(D, dbw::IOFunctionOffset(j)); }

// The curve has no stored pedal positions: its 16 points lie evenly over
// 0-100 % pedal, the same for both files.
constexpr CurveSpec kPedalVsThrottle{
    .values = {At(D, dbw::pedalVsThrottle.offset)},
    .y = {"Throttle Position", "%", "%.1f", "%.0f", 0.0f, 100.0f, 1, 1, 0, 1},
    .hasBreakpoints = false,
    .breakpoints = {},
    .x = {"Pedal Position", "%", "%.0f", "%.0f", 0.0f, 100.0f, 1, 0, 0},
};

constexpr PageRow kRows[] = {
    Header("Drive By Wire - Parameters"),                                                            // 11001
    Option("Drive By Wire - Parameters - Throttle Body Type", At(D, dbw::throttleBodyType.offset),
           ThrottleBodyTypeText),
    Check("Drive By Wire - Parameters - Check for Dual Throttle Body Setup",
          At(D, dbw::dualThrottleBodyCheck.offset), "Enable"),
    Number("Drive By Wire - Parameters - P", At(D, dbw::pGain.offset), Value::Float, "%.1f"),
    Number("Drive By Wire - Parameters - I", At(D, dbw::iGain.offset), Value::Float, "%.1f"),
    Number("Drive By Wire - Parameters - D", At(D, dbw::dGain.offset), Value::Float, "%.1f"),
    Number("Drive By Wire - Parameters - PWM Frequency", At(D, dbw::pwmFrequency.offset), Value::Float, "%.1f"),
    Header("Drive By Wire - Settings"),                                                              // 11008
    Curve("Drive By Wire - Settings - Pedal vs Throttle", kPedalVsThrottle),                         // 11009
    Header("Drive By Wire - IO"),                                                                    // 11010
    Pins("Drive By Wire - IO - TB TPS #1 Input", Io(0)),                                             // 11011
    Pins("Drive By Wire - IO - TB TPS #2 Input", Io(1)),
    Pins("Drive By Wire - IO - TB2 TPS #1 Input", Io(2)),
    Pins("Drive By Wire - IO - TB2 TPS #2 Input", Io(3)),
    Pins("Drive By Wire - IO - Pedal TPS #1 Input", Io(4)),
    Pins("Drive By Wire - IO - Pedal TPS #2 Input", Io(5)),
    Pins("Drive By Wire - IO - Brake Pedal Input", Io(6)),
    Pins("Drive By Wire - IO - Force Motor 1A Output", Io(7)),
    Pins("Drive By Wire - IO - Force Motor 1B Output", Io(8)),
    Pins("Drive By Wire - IO - Force Motor 2A Output", Io(9)),
    Pins("Drive By Wire - IO - Force Motor 2B Output", Io(10)),                                      // 11051-11054
};

static_assert(dbw::IOFunctionOffset(0) == 100 && dbw::IOFunctionOffset(10) == 780);

}  // namespace

const SectionPages kDbwPages{kRows};

}  // namespace tune::view::pages
