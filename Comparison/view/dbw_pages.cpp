// The Drive By Wire pages: the throttle body setup, the pedal-to-throttle
// curve and the eleven I/O function groups.
#include "tunefile/dbw_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId D = SectionId::DBW;
// The index j runs from 0 to 10 in the order the functions are stored, and the I/O rows use it in
// that same order. A row's title has to fit the function at its index, since nothing here compares
// the two.
constexpr Where Io(uint32_t j) { return At(D, dbw::IOFunctionOffset(j)); }

// The curve has no stored pedal positions: its 16 points lie evenly over
// 0-100 % pedal, the same for both files.
constexpr CurveSpec kPedalVsThrottle{.values = {At(D, dbw::pedalVsThrottle.offset)},
                                     .y = {.title = "Throttle Position",
                                           .units = "%",
                                           .valueFormat = "%.1f",
                                           .labelFormat = "%.0f",
                                           .min = 0.0f,
                                           .max = 100.0f,
                                           .showTitle = 1,
                                           .showLabels = 1,
                                           .autoScale = 0,
                                           .scale = 1},
                                     .hasBreakpoints = false,
                                     .x = {.title = "Pedal Position",
                                           .units = "%",
                                           .valueFormat = "%.0f",
                                           .labelFormat = "%.0f",
                                           .min = 0.0f,
                                           .max = 100.0f,
                                           .showTitle = 1,
                                           .showLabels = 0,
                                           .limitToBreakpoints = 0}};

// The curve row reads stored values only for the throttle side. With 16 points spread over 0-100
// %, neighbours are 100 / 15 = 6.67 % apart, so the first pedal positions print as 0, 7, 13 and 20
// under "%.0f". Each Pins row takes four ids, so function j starts at 11011 + 4 * j: the brake
// pedal input, j = 6, is at 11035.
constexpr PageRow kRows[] = {
    Id(11001, Header("Drive By Wire - Parameters")),
    Id(11002, Option("Drive By Wire - Parameters - Throttle Body Type", At(D, dbw::throttleBodyType.offset),
                     ThrottleBodyTypeText)),
    Id(11003, Check("Drive By Wire - Parameters - Check for Dual Throttle Body Setup",
                    At(D, dbw::dualThrottleBodyCheck.offset), "Enable")),
    Id(11004, Number("Drive By Wire - Parameters - P", At(D, dbw::pGain.offset), Value::Float, "%.1f")),
    Id(11005, Number("Drive By Wire - Parameters - I", At(D, dbw::iGain.offset), Value::Float, "%.1f")),
    Id(11006, Number("Drive By Wire - Parameters - D", At(D, dbw::dGain.offset), Value::Float, "%.1f")),
    Id(11007,
       Number("Drive By Wire - Parameters - PWM Frequency", At(D, dbw::pwmFrequency.offset), Value::Float, "%.1f")),
    Id(11008, Header("Drive By Wire - Settings")),
    Id(11009, Curve("Drive By Wire - Settings - Pedal vs Throttle", kPedalVsThrottle)),
    Id(11010, Header("Drive By Wire - IO")),
    Id(11011, Pins("Drive By Wire - IO - TB TPS #1 Input", Io(0))),
    Id(11015, Pins("Drive By Wire - IO - TB TPS #2 Input", Io(1))),
    Id(11019, Pins("Drive By Wire - IO - TB2 TPS #1 Input", Io(2))),
    Id(11023, Pins("Drive By Wire - IO - TB2 TPS #2 Input", Io(3))),
    Id(11027, Pins("Drive By Wire - IO - Pedal TPS #1 Input", Io(4))),
    Id(11031, Pins("Drive By Wire - IO - Pedal TPS #2 Input", Io(5))),
    Id(11035, Pins("Drive By Wire - IO - Brake Pedal Input", Io(6))),
    Id(11039, Pins("Drive By Wire - IO - Force Motor 1A Output", Io(7))),
    Id(11043, Pins("Drive By Wire - IO - Force Motor 1B Output", Io(8))),
    Id(11047, Pins("Drive By Wire - IO - Force Motor 2A Output", Io(9))),
    Id(11051, Pins("Drive By Wire - IO - Force Motor 2B Output", Io(10))),
};

// Pins down both ends of the function block, so a layout change that moves it fails here and does
// not silently shift the I/O rows. With even spacing the step is (780 - 100) / 10 = 68 bytes.
static_assert(dbw::IOFunctionOffset(0) == 100 && dbw::IOFunctionOffset(10) == 780);

// Fails the build if a row's id does not follow from the rows before it or the ids do not fill the
// section's range. The last Pins row starts at 11051 and, with four ids, ends at 11054.
static_assert(FirstMisnumberedRow(kRows, kDbwIds.first, kDbwIds.last) == -1);

}  // namespace

// Refers to rows with static storage, so they outlive any user of the pages.
const SectionPages kDbwPages{kRows};

}  // namespace tune::view::pages
