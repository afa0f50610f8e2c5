/*
 * Defines the Transmission record as a compile-time table of fields and a table of page ranges,
 * then derives handles and offset functions from it. Scalars and curves are reached through
 * handles looked up by field name. Curves that exist per gear or per gear change are reached
 * through functions that turn an index into a byte offset from the start of the record. Shift
 * curves are found through the stride of a repeated sub-record, and the other families as
 * sixteen-float rows of one flat array. Static checks compare the last row of each family with
 * literal positions.
 */
#pragma once
// The Transmission section record: gear ratios, shift curves, line and
// accumulator pressure, TCC lock-up, torque management and four I/O functions.
#include <cstdint>

#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"
#include "tunefile/section_id.h"

namespace tune::layout {

// One shift pair: the up- and the downshift curve of one gear change. The
// pairs interleave the two curves, so the pair is its own sub-record; pair s
// is page 10026 + 3s, its curves 10027 + 3s and 10028 + 3s.
inline constexpr Field kShiftPairFields[] = {
    {0, Type::Float, 16, "upshiftCurve", Zero(), InSub(10027, 3)},
    {64, Type::Float, 16, "downshiftCurve", Zero(), InSub(10028, 3)},
};
// Two curves of sixteen floats give 128 bytes, which is also the stride between pairs. Seven pairs
// take pages 10026 to 10046, and the WOT group follows at 10047.
inline constexpr Layout kShiftPairLayout{"ShiftPair", 0, 128, kShiftPairFields};

// Each definition is an array of one, passed to IOFunctions by the row of the same purpose. The
// three inputs use Ground, while the speedometer output uses PwmPlus.
inline constexpr IOFunctionDef kManualUpshiftInput[] = {{68, "Manual Upshift", 0, 0, 1, Ground, kNoPin}};
inline constexpr IOFunctionDef kManualDownshiftInput[] = {{69, "Manual Downshift", 0, 0, 1, Ground, kNoPin}};
inline constexpr IOFunctionDef kAutoManualInput[] = {{70, "Trans Auto/Manual", 0, 0, 1, Ground, kNoPin}};
inline constexpr IOFunctionDef kSpeedometerOutput[] = {{71, "Speedo", 0, 0, 0, PwmPlus, kNoPin}};

// Sizes add up from row to row, so a changed count shifts everything below it: the seven pairs run
// from 100 to 100 + 7 * 128 = 996, and seven floats then lead to 1024. The per-gear tables are
// flat arrays of 8 * 16 floats with one page for the whole; the pages of single gears come from
// the group table. Lockup defaults run from 0 to 100 and unlock defaults from 100 to 0.
inline constexpr Field kTransmissionFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 1, "transmissionType", Zero(), P(10002)},
    {16, Type::Int32, 1, "paddleShiftEnabled", Zero(), P(10003)},
    {20, Type::Int32, 1, "gearRatios", Zero(), P(10004)},
    {24, Type::Float, 8, "gearRatio", Number(0.5), Family(10005)},
    {56, Type::Int32, 1, "maximumRpm", Number(20000), P(10013)},
    {60, Type::Float, 1, "tireDiameter", Number(10.0), P(10014)},
    {64, Type::Float, 1, "rearGearRatio", Number(0.5), P(10015)},
    {68, Type::Int32, 1, "speedometerEnabled", Zero(), P(10016)},
    {72, Type::Float, 1, "pulsesPerMile", Number(1.0), P(10017)},
    {76, Type::Int32, 1, "partThrottleShiftScale", Zero(), P(10018)},
    {80, Type::Int32, 1, "linePressureScale", Zero(), P(10019)},
    {84, Type::Int32, 1, "tccLockupScale", Zero(), P(10020)},
    {88, Type::Int32, 1, "accumulatorPressureScale", Zero(), P(10021)},
    {92, Type::Int32, 1, "maximumSpeed", Number(300), P(10022)},
    {96, Type::Int32, 1, "autoManualShiftModeEnabled", Zero(), P(10023)},
    {100, Type::Record, 7, "shiftPairs", None(), Family(10026, 3), &kShiftPairLayout},
    {996, Type::Float, 7, "wotUpshiftRpm", Zero(), Family(10048)},
    {1024, Type::Float, 8 * 16, "loadVsLinePressure", Zero(), P(10056)},  // gear g at 64g: 10057 + g
    {1536, Type::Float, 16, "tempVsLinePressure", Zero(), P(10065)},
    {1600, Type::Float, 8 * 16, "accumulatorPressure", Zero(), P(10066)},  // gear g at 64g: 10067 + g
    {2112, Type::Int32, 1, "tccMinimumGear", Number(1), P(10077)},
    {2116, Type::Int32, 1, "tccMinimumRpm", Number(20000), P(10078)},
    {2120, Type::Int32, 1, "tccMaximumTps", Number(100), P(10079)},
    {2124, Type::Int32, 1, "tccDisabled", Zero(), P(10080)},
    {2128, Type::Int32, 1, "tccUnlockDuringUpshift", Zero(), P(10081)},
    {2132, Type::Int32, 1, "tccUnlockDuringDownshift", Zero(), P(10082)},
    {2136, Type::Int32, 1, "tccDisableRpm", Zero(), P(10083)},
    {2140, Type::Float, 16, "tccLockCurve", Zero(), P(10085)},
    {2204, Type::Float, 16, "tccUnlockCurve", Zero(), P(10086)},
    {2268, Type::Int32, 1, "lockupBeginningDutyCycle", Zero(), P(10088)},
    {2272, Type::Int32, 1, "lockupEndingDutyCycle", Number(100), P(10089)},
    {2276, Type::Float, 1, "lockupTime", Zero(), P(10090)},
    {2280, Type::Int32, 1, "unlockBeginningDutyCycle", Number(100), P(10091)},
    {2284, Type::Int32, 1, "unlockEndingDutyCycle", Zero(), P(10092)},
    {2288, Type::Float, 1, "unlockTime", Zero(), P(10093)},
    {2292, Type::Float, 7 * 16, "torqueManagement", Zero(), P(10095)},  // shift s at 64s: 10096 + s
    {2740, Type::IOFunction, 1, "manualUpshiftInput", IOFunctions(kManualUpshiftInput), P(10104)},
    {2808, Type::IOFunction, 1, "manualDownshiftInput", IOFunctions(kManualDownshiftInput), P(10108)},
    {2876, Type::IOFunction, 1, "autoManualInput", IOFunctions(kAutoManualInput), P(10112)},
    {2944, Type::IOFunction, 1, "speedometerOutput", IOFunctions(kSpeedometerOutput), P(10116)},
};

// Rows with five numbers describe a repeated page: first id, offset, length, number of repeats and
// byte step. For gear 7, {10057, 1024, 64, 8, 64} gives page 10064 at 1024 + 7 * 64 = 1472. Ids
// must not run into the next page, and here 10065 is already the temperature curve. Page 10055
// ends at 1600 and so leaves out accumulator pressure, while 10075 is exactly the sum of its three
// parts, 28 + 128 + 24 = 180.
inline constexpr Group kTransmissionGroups[] = {
    {10001, 12, 88},                 // Setup
    {10024, 100, 924},               // Shift Parameters: the shift pairs and the WOT points
    {10025, 100, 896},               // Up/Down: the seven shift pairs
    {10047, 996, 28},                // WOT
    {10055, 1024, 576},              // Line Pressure Parameters: per-gear and temperature curves
    {10057, 1024, 64, 8, 64},        // load vs line pressure of gear g
    {10067, 1600, 64, 8, 64},        // accumulator pressure of gear g
    {10075, 2112, 180},              // TCC
    {10076, 2112, 28},               // TCC Parameters
    {10084, 2140, 128},              // Lock/Unlock
    {10087, 2268, 24},               // Slew Rate
    {10094, 2292, 448},              // Advanced
    {10096, 2292, 64, 7, 64},        // torque management of shift s
    {10103, 2740, 4 * iofn::kSize},  // Inputs/Outputs
};

inline constexpr Layout kTransmissionLayout = RecordLayout("TransmissionSection", SectionId::Transmission,
                                                           kTransmissionFields, kTransmissionGroups);
// A row whose offset no longer suits its neighbours has to be corrected before the build passes.
static_assert(Tiles(kTransmissionLayout));
// This and the next two checks pin the fields that follow the repeated blocks, where a wrong count
// or stride would show first.
static_assert(OffsetOf(kTransmissionLayout, "wotUpshiftRpm") == 996);
static_assert(OffsetOf(kTransmissionLayout, "torqueManagement") == 2292);
static_assert(OffsetOf(kTransmissionLayout, "manualUpshiftInput") == 2740);

}  // namespace tune::layout

namespace tune::transmission {
using layout::kShiftPairLayout;
using layout::kTransmissionLayout;
using layout::RefOf;

// The template type must fit the type in the row, and the string must be the row's name. A field
// renamed in kTransmissionFields has to be renamed in its handle too.
inline constexpr auto transmissionType = RefOf<int32_t>(kTransmissionLayout, "transmissionType");
inline constexpr auto paddleShiftEnabled = RefOf<int32_t>(kTransmissionLayout, "paddleShiftEnabled");
// Easily confused with the next handle: this is the single integer at 20, and gearRatio is the
// array of eight floats starting at 24.
inline constexpr auto gearRatios = RefOf<int32_t>(kTransmissionLayout, "gearRatios");
inline constexpr auto gearRatio = RefOf<float>(kTransmissionLayout, "gearRatio");
inline constexpr auto maximumRpm = RefOf<int32_t>(kTransmissionLayout, "maximumRpm");
inline constexpr auto tireDiameter = RefOf<float>(kTransmissionLayout, "tireDiameter");
inline constexpr auto rearGearRatio = RefOf<float>(kTransmissionLayout, "rearGearRatio");
inline constexpr auto speedometerEnabled = RefOf<int32_t>(kTransmissionLayout, "speedometerEnabled");
inline constexpr auto pulsesPerMile = RefOf<float>(kTransmissionLayout, "pulsesPerMile");
inline constexpr auto partThrottleShiftScale = RefOf<int32_t>(kTransmissionLayout, "partThrottleShiftScale");
inline constexpr auto linePressureScale = RefOf<int32_t>(kTransmissionLayout, "linePressureScale");
inline constexpr auto tccLockupScale = RefOf<int32_t>(kTransmissionLayout, "tccLockupScale");
inline constexpr auto accumulatorPressureScale = RefOf<int32_t>(kTransmissionLayout, "accumulatorPressureScale");
inline constexpr auto maximumSpeed = RefOf<int32_t>(kTransmissionLayout, "maximumSpeed");
inline constexpr auto autoManualShiftModeEnabled = RefOf<int32_t>(kTransmissionLayout, "autoManualShiftModeEnabled");
// One value per gear change, seven in all, indexed like the shift pairs.
inline constexpr auto wotUpshiftRpm = RefOf<float>(kTransmissionLayout, "wotUpshiftRpm");
// Covers all 128 floats of the eight gears. LoadVsLinePressureOffset gives the start of one gear's
// curve.
inline constexpr auto loadVsLinePressure = RefOf<float>(kTransmissionLayout, "loadVsLinePressure");
inline constexpr auto tempVsLinePressure = RefOf<float>(kTransmissionLayout, "tempVsLinePressure");
inline constexpr auto accumulatorPressure = RefOf<float>(kTransmissionLayout, "accumulatorPressure");
inline constexpr auto tccMinimumGear = RefOf<int32_t>(kTransmissionLayout, "tccMinimumGear");
inline constexpr auto tccMinimumRpm = RefOf<int32_t>(kTransmissionLayout, "tccMinimumRpm");
inline constexpr auto tccMaximumTps = RefOf<int32_t>(kTransmissionLayout, "tccMaximumTps");
inline constexpr auto tccDisabled = RefOf<int32_t>(kTransmissionLayout, "tccDisabled");
inline constexpr auto tccUnlockDuringUpshift = RefOf<int32_t>(kTransmissionLayout, "tccUnlockDuringUpshift");
inline constexpr auto tccUnlockDuringDownshift = RefOf<int32_t>(kTransmissionLayout, "tccUnlockDuringDownshift");
inline constexpr auto tccDisableRpm = RefOf<int32_t>(kTransmissionLayout, "tccDisableRpm");
inline constexpr auto tccLockCurve = RefOf<float>(kTransmissionLayout, "tccLockCurve");
inline constexpr auto tccUnlockCurve = RefOf<float>(kTransmissionLayout, "tccUnlockCurve");
// The duty cycles are stored as integers, but lockupTime and unlockTime are floats, so the six
// slew values cannot be read as an array of one type.
inline constexpr auto lockupBeginningDutyCycle = RefOf<int32_t>(kTransmissionLayout, "lockupBeginningDutyCycle");
inline constexpr auto lockupEndingDutyCycle = RefOf<int32_t>(kTransmissionLayout, "lockupEndingDutyCycle");
inline constexpr auto lockupTime = RefOf<float>(kTransmissionLayout, "lockupTime");
inline constexpr auto unlockBeginningDutyCycle = RefOf<int32_t>(kTransmissionLayout, "unlockBeginningDutyCycle");
inline constexpr auto unlockEndingDutyCycle = RefOf<int32_t>(kTransmissionLayout, "unlockEndingDutyCycle");
inline constexpr auto unlockTime = RefOf<float>(kTransmissionLayout, "unlockTime");
// Seven rows of sixteen floats, one row per gear change and not per gear.
inline constexpr auto torqueManagement = RefOf<float>(kTransmissionLayout, "torqueManagement");

// One less than kGears, as a change lies between two neighbouring gears. The field and group
// tables write 7, 8 and 16 as literals, so these constants must be kept equal to them by hand.
inline constexpr uint32_t kShiftPairs = 7;
inline constexpr uint32_t kGears = 8;
inline constexpr uint32_t kCurvePoints = 16;
// Taken from the sub-layout, so the offset functions follow if the pair grows.
inline constexpr uint32_t kShiftPairStride = kShiftPairLayout.size;
inline constexpr uint32_t kShiftPairsOffset = layout::OffsetOf(kTransmissionLayout, "shiftPairs");

// Curves by index: s is the gear change (0 = 1-2), g the gear (0 = 1st).
constexpr uint32_t UpshiftCurveOffset(uint32_t s) {
  // s must be below kShiftPairs. For s = 6 the result is 100 + 128 * 6 + 0 = 868, but s = 7 would
  // give 996, the first byte of wotUpshiftRpm.
  return kShiftPairsOffset + kShiftPairStride * s + layout::OffsetOf(kShiftPairLayout, "upshiftCurve");
}
constexpr uint32_t DownshiftCurveOffset(uint32_t s) {
  // Lies 64 bytes after the upshift curve of the same pair, so the downshift curves are not
  // adjacent to each other: s = 0 gives 164 and s = 1 gives 292.
  return kShiftPairsOffset + kShiftPairStride * s + layout::OffsetOf(kShiftPairLayout, "downshiftCurve");
}
// At counts in elements, not bytes, so gear g starts 16 * g floats in: gear 7 is at 1024 + 4 * 112
// = 1472. g must be below kGears, since 8 would land on tempVsLinePressure at 1536.
constexpr uint32_t LoadVsLinePressureOffset(uint32_t g) { return loadVsLinePressure.At(kCurvePoints * g); }
// The same row arithmetic from 1600. A g of 8 would give 2112, which is tccMinimumGear.
constexpr uint32_t AccumulatorPressureOffset(uint32_t g) { return accumulatorPressure.At(kCurvePoints * g); }
// Takes a gear change, so the limit is kShiftPairs and not kGears. An s of 7 would give 2740, the
// start of the manual upshift input.
constexpr uint32_t TorqueManagementOffset(uint32_t s) { return torqueManagement.At(kCurvePoints * s); }

// Byte offsets of whole I/O records; the position of a value inside one has to be added.
inline constexpr uint32_t manualUpshiftInput = layout::OffsetOf(kTransmissionLayout, "manualUpshiftInput");
inline constexpr uint32_t manualDownshiftInput = layout::OffsetOf(kTransmissionLayout, "manualDownshiftInput");
inline constexpr uint32_t autoManualInput = layout::OffsetOf(kTransmissionLayout, "autoManualInput");
inline constexpr uint32_t speedometerOutput = layout::OffsetOf(kTransmissionLayout, "speedometerOutput");
// Record i is at 2740 + 68 * i. The first three are inputs and the fourth, at 2944, is the
// speedometer output.
inline constexpr uint32_t kIOFunctions = manualUpshiftInput;  // four records, 68 bytes apart
// Has to match the factor 4 in group 10103, whose range covers these records.
inline constexpr int kIOFunctionCount = 4;

// Checks the highest index of each family, where an error in the stride is multiplied the most.
static_assert(UpshiftCurveOffset(6) == 868 && DownshiftCurveOffset(6) == 932);
static_assert(LoadVsLinePressureOffset(7) == 1472 && AccumulatorPressureOffset(7) == 2048);
// The last torque row ends at 2676 + 64 = 2740, directly before the I/O records.
static_assert(TorqueManagementOffset(6) == 2676);
// Confirms that three records of 68 bytes lie between the first I/O function and this one: 2740 +
// 204 = 2944.
static_assert(speedometerOutput == 2944);

}  // namespace tune::transmission
