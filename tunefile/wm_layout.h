/*
 * Describes one fixed binary record as compile-time tables, then gives names for reaching into it.
 * The field table sets each field's offset, type, count, default and page, and the group table
 * lays wider pages over the same bytes. Both go into kWMLayout, which the static_asserts check
 * while compiling. The names in tune::wm are looked up in that layout by string, so an offset is
 * changed in the tables and not there.
 */
#pragma once
// WMSection: water/methanol injection parameters, the 16 x 16 injection duty
// cycle table with its axes, and six I/O functions.
#include "tunefile/default_series.h"
#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"

namespace tune::layout {

namespace wm_defaults {
inline double DutyYPoint(int i) { return series::Spread(i, 999.0); }
inline double DutyXPoint(int i) { return series::Whole(i, 20000); }
}  // namespace wm_defaults

// In record order: manualEnableInput, lowFluidInput, lowFluidOutput,
// solenoid1Output, solenoid2Output, pumpOutput.
inline constexpr IOFunctionDef kWMFunctions[] = {
    {27, "W/M Manual Enable", 0, 0, 1, Ground, kNoPin},
    {28, "W/M Low Fluid In", 0, 0, 1, Ground, kNoPin},
    {29, "W/M Low Fluid", 0, 0, 0, Ground, kNoPin},
    {30, "W/M Solenoid #1", 1, 0, 0, PwmPlus, kNoPin},
    {31, "W/M Solenoid #2", 0, 0, 0, PwmPlus, kNoPin},
    {32, "W/M Pump Activate", 1, 0, 0, Ground, kNoPin},
};

// Each offset is the previous one plus that field's size. The duty table starts at 52 and takes 16
// x 16 x 4 = 1024 bytes, so dutyYAxis lies at 1076; its 16 floats take 64, which puts dutyXAxis at
// 1140 and the first I/O function at 1204. The last six rows pick their defaults from kWMFunctions
// by index, so both lists must keep the same order.
inline constexpr Field kWMFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 1, "injectionMode", Number(0), P(8002)},
    {16, Type::UInt32, 1, "numberOfOutputs", Number(1), P(8003)},
    {20, Type::Int32, 1, "manualActivationEnabled", Number(0), P(8004)},
    {24, Type::Int32, 1, "lowReservoirWarningEnabled", Number(0), P(8005)},
    {28, Type::Float, 1, "maxBoost", Number(0.0), P(8006)},
    {32, Type::Float, 1, "pumpOffAfterNonUse", Number(0.0), P(8007)},
    {36, Type::Float, 1, "timingReduction", Number(0.0), P(8008)},
    {40, Type::Int32, 1, "output1NozzleSize", Number(0), P(8009)},
    {44, Type::Int32, 1, "output2NozzleSize", Number(0), P(8010)},
    {48, Type::Int32, 1, "outputMode", Number(0), P(8011)},
    {52, Type::Float, 16 * 16, "injectionDutyCycle", Zero(), In(8013)},
    {1076, Type::Float, 16, "dutyYAxis", Fill(series::Floats<wm_defaults::DutyYPoint, 16>), In(8013)},
    {1140, Type::Float, 16, "dutyXAxis", Fill(series::Floats<wm_defaults::DutyXPoint, 16>), In(8013)},
    {1204, Type::IOFunction, 1, "manualEnableInput", series::OneIOFunction(kWMFunctions[0]), P(8015)},
    {1272, Type::IOFunction, 1, "lowFluidInput", series::OneIOFunction(kWMFunctions[1]), P(8019)},
    {1340, Type::IOFunction, 1, "lowFluidOutput", series::OneIOFunction(kWMFunctions[2]), P(8023)},
    {1408, Type::IOFunction, 1, "solenoid1Output", series::OneIOFunction(kWMFunctions[3]), P(8027)},
    {1476, Type::IOFunction, 1, "solenoid2Output", series::OneIOFunction(kWMFunctions[4]), P(8031)},
    {1544, Type::IOFunction, 1, "pumpOutput", series::OneIOFunction(kWMFunctions[5]), P(8035)},
};

// Each row is a page number, a first byte and a length. The ranges meet end to end after the
// 12-byte header: 12 + 40 = 52, 52 + 1152 = 1204, and 1204 + 408 = 1612. A field that changes size
// changes its group's length and the start of the groups after it.
inline constexpr Group kWMGroups[] = {
    {8001, 12, 40},     // parameters, injectionMode to outputMode
    {8012, 52, 1152},   // settings: the same bytes as 8013
    {8013, 52, 1152},   // the duty cycle table with both axes
    {8014, 1204, 408},  // the six I/O functions
};

inline constexpr Layout kWMLayout = RecordLayout("WMSection", SectionId::WM, kWMFields, kWMGroups);
static_assert(Tiles(kWMLayout));
// Header, parameters, table with axes, and six functions of 68 bytes add up to 1612, so a field
// added or resized without updating these sums stops the build.
static_assert(12 + 40 + 1152 + 408 == kWMLayout.size);
// Ties two names to their places, since a sum of sizes alone would not notice two fields of equal
// size being swapped.
static_assert(OffsetOf(kWMLayout, "dutyYAxis") == 1076 && OffsetOf(kWMLayout, "pumpOutput") == 1544);

}  // namespace tune::layout

namespace tune::wm {
using layout::kWMLayout;
using layout::RefOf;

// The type given to RefOf is written by hand and has to agree with the field's Type in kWMFields:
// int32_t for Int32, uint32_t for UInt32, float for Float.
inline constexpr auto injectionMode = RefOf<int32_t>(kWMLayout, "injectionMode");
inline constexpr auto numberOfOutputs = RefOf<uint32_t>(kWMLayout, "numberOfOutputs");
inline constexpr auto manualActivationEnabled = RefOf<int32_t>(kWMLayout, "manualActivationEnabled");
inline constexpr auto lowReservoirWarningEnabled = RefOf<int32_t>(kWMLayout, "lowReservoirWarningEnabled");
inline constexpr auto maxBoost = RefOf<float>(kWMLayout, "maxBoost");
inline constexpr auto pumpOffAfterNonUse = RefOf<float>(kWMLayout, "pumpOffAfterNonUse");
inline constexpr auto timingReduction = RefOf<float>(kWMLayout, "timingReduction");
inline constexpr auto output1NozzleSize = RefOf<int32_t>(kWMLayout, "output1NozzleSize");
inline constexpr auto output2NozzleSize = RefOf<int32_t>(kWMLayout, "output2NozzleSize");
inline constexpr auto outputMode = RefOf<int32_t>(kWMLayout, "outputMode");
inline constexpr auto injectionDutyCycle = RefOf<float>(kWMLayout, "injectionDutyCycle");
inline constexpr auto dutyYAxis = RefOf<float>(kWMLayout, "dutyYAxis");
inline constexpr auto dutyXAxis = RefOf<float>(kWMLayout, "dutyXAxis");
// The IOFunctions (68 bytes each).
inline constexpr uint32_t manualEnableInput = layout::OffsetOf(kWMLayout, "manualEnableInput");
// Unlike the typed references above, these are plain byte offsets from the start of the record:
// 1204 + 68 = 1272 here, and so on in steps of 68.
inline constexpr uint32_t lowFluidInput = layout::OffsetOf(kWMLayout, "lowFluidInput");
inline constexpr uint32_t lowFluidOutput = layout::OffsetOf(kWMLayout, "lowFluidOutput");
inline constexpr uint32_t solenoid1Output = layout::OffsetOf(kWMLayout, "solenoid1Output");
inline constexpr uint32_t solenoid2Output = layout::OffsetOf(kWMLayout, "solenoid2Output");
// At 1544, its 68 bytes end at 1612, the end of the record.
inline constexpr uint32_t pumpOutput = layout::OffsetOf(kWMLayout, "pumpOutput");

}  // namespace tune::wm
