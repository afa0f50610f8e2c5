#pragma once
// The Drive By Wire section record: throttle body setup, the pedal-to-throttle
// curve and eleven I/O functions that come wired to fixed pins.
#include <cstdint>

#include "tunefile/byte_field.h"
#include "tunefile/default_series.h"
#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"
#include "tunefile/section_id.h"

namespace tune::layout {

// Throttle follows the pedal: point i of 16 evenly spaced pedal positions.
inline double PedalVsThrottlePoint(int i) { return series::Spread(i, 100.0); }
inline constexpr auto FillPedalVsThrottle = series::Floats<PedalVsThrottlePoint, 16>;

// The throttle sensors, the brake switch and the motor drives, each on its
// own pin of the built-in pin table; the second throttle body's functions
// start disabled.
inline constexpr IOFunctionDef kDBWFunctions[] = {
    {57, "TB TPS #1", 1, 1, 1, Volt5, 59},
    {58, "TB TPS #2", 1, 1, 1, Volt5, 60},
    {59, "TB2 TPS #1", 0, 1, 1, Volt5, 63},
    {60, "TB2 TPS #2", 0, 1, 1, Volt5, 64},
    {61, "Pedal TPS #1", 1, 1, 1, Volt5, 61},
    {62, "Pedal TPS #2", 1, 1, 1, Volt5, 62},
    {63, "Brake Pedal", 1, 1, 1, Plus12V, 66},
    {64, "Force Motor 1A", 1, 1, 0, HBridgeDriver, 74},
    {65, "Force Motor 1B", 1, 1, 0, HBridgeDriver, 75},
    {66, "Force Motor 2A", 0, 1, 0, HBridgeDriver, 76},
    {67, "Force Motor 2B", 0, 1, 0, HBridgeDriver, 77},
};

inline constexpr Field kDBWFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 1, "throttleBodyType", Zero(), P(11002)},
    {16, Type::Int32, 1, "dualThrottleBodyCheck", Zero(), P(11003)},
    {20, Type::Float, 1, "pGain", Zero(), P(11004)},
    {24, Type::Float, 1, "iGain", Zero(), P(11005)},
    {28, Type::Float, 1, "dGain", Zero(), P(11006)},
    {32, Type::Float, 1, "pwmFrequency", Number(100.0), P(11007)},
    {36, Type::Float, 16, "pedalVsThrottle", Fill(FillPedalVsThrottle), P(11009)},
    {100, Type::IOFunction, 11, "ioFunctions", IOFunctions(kDBWFunctions), Family(11011, 4)},
};

inline constexpr Group kDBWGroups[] = {
    {11001, 12, 24},    // Parameters
    {11008, 36, 64},    // Settings: the pedal curve
    {11010, 100, 748},  // IO
};

inline constexpr Layout kDBWLayout = RecordLayout("DBWSection", SectionId::DBW, kDBWFields, kDBWGroups);
static_assert(Tiles(kDBWLayout));
static_assert(OffsetOf(kDBWLayout, "ioFunctions") + 11 * iofn::kSize == kDBWLayout.size);

}  // namespace tune::layout

namespace tune::dbw {
using layout::kDBWLayout;
using layout::RefOf;

inline constexpr auto throttleBodyType = RefOf<int32_t>(kDBWLayout, "throttleBodyType");
inline constexpr auto dualThrottleBodyCheck = RefOf<int32_t>(kDBWLayout, "dualThrottleBodyCheck");
inline constexpr auto pGain = RefOf<float>(kDBWLayout, "pGain");
inline constexpr auto iGain = RefOf<float>(kDBWLayout, "iGain");
inline constexpr auto dGain = RefOf<float>(kDBWLayout, "dGain");
inline constexpr auto pwmFrequency = RefOf<float>(kDBWLayout, "pwmFrequency");
inline constexpr auto pedalVsThrottle = RefOf<float>(kDBWLayout, "pedalVsThrottle");

inline constexpr uint32_t ioFunctions = layout::OffsetOf(kDBWLayout, "ioFunctions");
inline constexpr int kIOFunctionCount = 11;
constexpr uint32_t IOFunctionOffset(uint32_t j) { return ioFunctions + iofn::kSize * j; }

}  // namespace tune::dbw
