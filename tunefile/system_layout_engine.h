#pragma once
// System section, offsets 0-2543: header, ECU configuration, the engine
// group with its injection data and phase map, and the direct-injection
// target fuel pressure table.
#include <array>

#include "tunefile/layout_table.h"
#include "tunefile/system_layout_common.h"

namespace tune::layout {

// The 64 injection data bytes at 252 hold one of two readings, chosen by
// `injectionType` of the same file (0 TBI, anything else multiport). The
// record stores, compares and copies them as bytes; these two layouts say
// how each reading sees them (offsets from the block's first byte).
inline constexpr uint32_t kInjectionDataOffset = 252;
inline constexpr uint32_t kInjectionDataSize = 64;

inline constexpr Field kTbiInjectionDataFields[] = {
    {0, Type::Int32, 1, "tbiSystemType", Number(255), P(3021)},
    {4, Type::Int32, 1, "tbiInjectorType", Zero(), P(3022)},
    {8, Type::UInt32, 1, "injectorsPerTbiUnit", Number(1), P(3023)},
    {12, Type::Float, 1, "tbiRatedFlow", Zero(), P(3024)},
    {16, Type::Float, 1, "tbiRatedPressure", Zero(), P(3025)},
    {20, Type::Float, 1, "tbi24Switch", Number(90.0), P(3026)},
    {24, Type::Int32, 1, "dualTbiCheck", Zero(), P(3027)},
    {28, Type::Int32, 1, "progressiveLinkageCheck", Zero(), P(3028)},
    {32, Type::Pad, 32, "tbiUnused", None(), NoPage()},  // the TBI reading leaves these alone
};
inline constexpr Layout kTbiInjectionDataLayout{"TbiInjectionData", 0, kInjectionDataSize,
                                                kTbiInjectionDataFields};

// No defaults of its own: a blank tune holds the TBI defaults under it.
inline constexpr Field kMultiportInjectionDataFields[] = {
    {0, Type::Int32, 1, "multiportSystemType", None(), P(3029)},
    {4, Type::UInt32, 1, "injectorSetCount", None(), P(3030)},
    {8, Type::Float, 1, "injectorEndAngle", None(), P(3031)},
    {12, Type::Int32, 1, "injectionStrategy", None(), P(3032)},
    {16, Type::Int32, 3, "injectorSetType", None(), Family(3033, 4)},
    {28, Type::Float, 3, "injectorSetRatedFlow", None(), Family(3034, 4)},
    {40, Type::Float, 3, "injectorSetRatedPressure", None(), Family(3035, 4)},
    {52, Type::Float, 1, "injectorSet2DutyCycle", None(), P(3040)},
    {56, Type::Float, 1, "injectorSet3DutyCycle", None(), P(3044)},
    {60, Type::Float, 1, "injectorSet1MaxDutyCycle", None(), P(3036)},  // set 1 comes after sets 2 and 3
};
inline constexpr Layout kMultiportInjectionDataLayout{"MultiportInjectionData", 0, kInjectionDataSize,
                                                      kMultiportInjectionDataFields};

static_assert(Tiles(kTbiInjectionDataLayout));
static_assert(Tiles(kMultiportInjectionDataLayout));

inline constexpr auto kSystemEngineFields = std::to_array<Field>({
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 1, "ecuType", Number(1), P(3001)},
    {16, Type::UInt32, 1, "cylinderCount", Number(4), P(3003)},
    {20, Type::Float, 1, "displacement", Number(10.0), P(3004)},
    {24, Type::Float, 1, "clearFloodTps", Number(20.0), P(3010)},
    {28, Type::Int32, 1, "loadSensing", Zero(), P(3005)},
    {32, Type::Int32, 1, "widebandSensorType", Zero(), P(3007)},
    {36, Type::UInt32, 1, "widebandSensorCount", Number(1), P(3008)},
    {40, Type::Int32, 1, "fuelType", Zero(), P(3006)},
    {44, Type::Int32, 1, "injectionType", Zero(), P(3013)},
    {48, Type::Float, 1, "fuelPumpPrime", Zero(), P(3014)},
    {52, Type::Float, 1, "actualSystemPressure", Zero(), P(3015)},
    {56, Type::Float, 1, "minInjectorOpeningTime", Zero(), P(3016)},
    {60, Type::Float, 16, "injectorSet1OffTime", Zero(), P(3017)},
    {124, Type::Float, 16, "injectorSet2OffTime", Zero(), P(3018)},
    {188, Type::Float, 16, "injectorSet3OffTime", Zero(), P(3019)},
    {kInjectionDataOffset, Type::Byte, kInjectionDataSize, "injectionData", Fill(system_fill::TbiInjectionData),
     P(3020)},
    {316, Type::Int32, 1, "phaseMapEnabled", Zero(), P(3046)},
    {320, Type::Float, 1, "camIntakeOpen", Zero(), P(3047)},
    {324, Type::Float, 1, "camIntakeClose", Zero(), P(3048)},
    {328, Type::Float, 1, "camExhaustOpen", Zero(), P(3049)},
    {332, Type::Float, 1, "camExhaustClose", Zero(), P(3050)},
    {336, Type::Float, 1, "camAdvanceRetard", Zero(), P(3051)},
    {340, Type::Float, 1, "injectorPlacement", Zero(), P(3052)},
    {344, Type::Float, 1, "injectorPhaseOffset", Zero(), P(3053)},
    {348, Type::Float, 256, "phaseMap", Zero(), P(3054)},
    {1372, Type::Int32, 1, "widebandAveraging", Zero(), P(3009)},
    {1376, Type::Int32, 1, "fuelPrimeEnabled", Zero(), P(3011)},
    {1380, Type::Float, 1, "fuelPrimePercent", Zero(), P(3012)},
    {1384, Type::Int32, 1, "diPressureXSensor", Number(214), P(3056)},
    {1388, Type::Int32, 1, "diPressureYSensor", Number(215), P(3057)},
    {1392, Type::Float, 256, "diPressureTable", Zero(), In(3058)},
    {2416, Type::Float, 16, "diPressureXAxis", Fill(system_fill::PercentAxis), In(3058)},
    {2480, Type::Float, 16, "diPressureYAxis", Fill(system_fill::LoadAxis), In(3058)},
});

// 3002 "Engine" stops at 1384: the direct-injection block (3055) that the
// tree shows under it is not part of its bytes.
inline constexpr auto kSystemEngineGroups = system_detail::Join(
    std::to_array<Group>({
        {.first = 3002, .offset = 16, .length = 1368},
        {.first = 3045, .offset = 316, .length = 1056},
        {.first = 3055, .offset = 1384, .length = 1160},
        {.first = 3058, .offset = 1392, .length = 1152},
    }),
    system_detail::ReadingPages<kTbiInjectionDataLayout, kInjectionDataOffset>(),
    system_detail::ReadingPages<kMultiportInjectionDataLayout, kInjectionDataOffset>());

}  // namespace tune::layout
