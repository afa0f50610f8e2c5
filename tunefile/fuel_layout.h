#pragma once
// FuelSection: the base fuel map in its 31 x 31 frame with the learn table,
// acceleration enrichment, fuel modifiers, start-up enrichment, the target
// air/fuel ratio and the Alpha-N idle fuel table.
#include "tunefile/default_series.h"
#include "tunefile/layout_table.h"

namespace tune::layout {

namespace fuel_defaults {
// Base-map axes, shared by the Spark section's frame.
inline double LoadAxisPoint(int i) { return series::Spread(i, 999.0, 30); }
inline double RpmAxisPoint(int i) { return series::Whole(i, 20000, 30); }
inline double CoolantRowPoint(int i) { return series::Spread(i, 999.0, 7); }

// The Alpha-N axes end at the activation maxima written beside them.
inline constexpr float kAlphaNMaxTps = 100.0f;
inline constexpr float kAlphaNMaxRpm = 20000.0f;
inline double AlphaNRpmPoint(int i) { return series::Spread(i + 1, static_cast<double>(kAlphaNMaxRpm), 6); }
inline double AlphaNTpsPoint(int i) { return series::Spread(i + 1, static_cast<double>(kAlphaNMaxTps), 6); }
}  // namespace fuel_defaults

inline constexpr Field kFuelFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 1, "largeTable", Number(1), P(1002)},
    {16, Type::Float, 31 * 31, "baseFuel", Zero(), In(1003)},
    {3860, Type::Float, 31, "loadAxis", Fill(series::Floats<fuel_defaults::LoadAxisPoint, 31>), In(1003)},
    {3984, Type::Float, 31, "rpmAxis", Fill(series::Floats<fuel_defaults::RpmAxisPoint, 31>), In(1003)},
    {4108, Type::Float, 31 * 31, "fuelLearn", Zero(), P(1004)},
    {7952, Type::Float, 16, "aeVsTpsRoc", Zero(), P(1011)},
    {8016, Type::Float, 16, "aeTpsVsCoolant", Zero(), P(1012)},
    {8080, Type::Float, 16, "aeCorrectionVsTps", Zero(), P(1013)},
    {8144, Type::Float, 16, "aeVsMapRoc", Zero(), P(1014)},
    {8208, Type::Float, 16, "mapAeTimeVsCoolant", Zero(), P(1015)},
    {8272, Type::Float, 16, "mapAeVsCoolant", Zero(), P(1016)},
    {8336, Type::Float, 8, "coolantTableYAxis", Fill(series::Floats<fuel_defaults::CoolantRowPoint, 8>), In(1019)},
    {8368, Type::Float, 8 * 16, "coolantEnrichment", Zero(), In(1019)},
    {8880, Type::Float, 8 * 16, "coolantAfrOffset", Zero(), P(1020)},
    {9392, Type::Float, 16, "airTempEnrichment", Zero(), P(1021)},
    {9456, Type::Int32, 1, "decelFuelCutoff", Number(0), P(1024)},
    {9460, Type::Float, 1, "decelWaitTime", Number(0.0), P(1025)},
    {9464, Type::Float, 1, "reactivationRpmAboveIdle", Number(0.0), P(1026)},
    {9468, Type::Float, 1, "aeTpsRocBlanking", Number(1.0), P(1028)},
    {9472, Type::Float, 1, "aeMapRocBlanking", Number(1.0), P(1029)},
    {9476, Type::Float, 16, "crankingFuel", Zero(), P(1031)},
    {9540, Type::Float, 16, "afterStartEnrichment", Number(75.0), P(1033)},
    {9604, Type::Float, 16, "afterStartHoldoff", Zero(), P(1032)},
    {9668, Type::Float, 16, "afterStartEnrichmentTime", Zero(), P(1034)},
    {9732, Type::Float, 16 * 16, "targetAfr", Number(14.0), P(1005)},
    {10756, Type::Float, 1, "alphaNMaxTps", Number(fuel_defaults::kAlphaNMaxTps), P(1008)},
    {10760, Type::Float, 1, "alphaNMaxRpm", Number(fuel_defaults::kAlphaNMaxRpm), P(1007)},
    {10764, Type::Float, 6 * 6, "alphaNFuelFlow", Zero(), In(1009)},
    {10908, Type::Float, 6, "alphaNRpmAxis", Fill(series::Floats<fuel_defaults::AlphaNRpmPoint, 6>), In(1009)},
    {10932, Type::Float, 6, "alphaNTpsAxis", Fill(series::Floats<fuel_defaults::AlphaNTpsPoint, 6>), In(1009)},
};

inline constexpr Group kFuelGroups[] = {
    {1001, 12, 4096},     // largeTable, baseFuel and its axes
    {1003, 16, 4092},     // baseFuel with loadAxis and rpmAxis
    {1006, 10756, 200},   // the Alpha-N idle fuel block
    {1009, 10764, 192},   // alphaNFuelFlow with its axes
    {1010, 7952, 384},    // the six acceleration-enrichment curves
    {1017, 8336, 1140},   // fuel modifiers, coolantTableYAxis to aeMapRocBlanking
    {1018, 8336, 1056},   // the two coolant tables with their row axis
    {1019, 8336, 544},    // coolantTableYAxis with coolantEnrichment
    {1022, 9456, 20},     // decelFuelCutoff to aeMapRocBlanking
    {1023, 9456, 12},     // the decel fuel cut-off settings
    {1027, 9468, 8},      // the two AE blanking values
    {1030, 9476, 256},    // the four start-up enrichment curves
};

inline constexpr Layout kFuelLayout = RecordLayout("FuelSection", SectionId::Fuel, kFuelFields, kFuelGroups);
static_assert(Tiles(kFuelLayout));
static_assert(OffsetOf(kFuelLayout, "loadAxis") == 3860 && OffsetOf(kFuelLayout, "rpmAxis") == 3984);
static_assert(OffsetOf(kFuelLayout, "fuelLearn") == 4108 && OffsetOf(kFuelLayout, "targetAfr") == 9732);
static_assert(OffsetOf(kFuelLayout, "alphaNTpsAxis") + 6 * 4 == kFuelLayout.size);

}  // namespace tune::layout

namespace tune::fuel {
using layout::kFuelLayout;
using layout::RefOf;

// The base-map frame: 31 values per row whatever the map size.
inline constexpr int kFrameSize = 31;
inline constexpr int kSmallSize = 16;

inline constexpr auto largeTable = RefOf<int32_t>(kFuelLayout, "largeTable");
inline constexpr auto baseFuel = RefOf<float>(kFuelLayout, "baseFuel");
inline constexpr auto loadAxis = RefOf<float>(kFuelLayout, "loadAxis");
inline constexpr auto rpmAxis = RefOf<float>(kFuelLayout, "rpmAxis");
inline constexpr auto fuelLearn = RefOf<float>(kFuelLayout, "fuelLearn");
inline constexpr auto aeVsTpsRoc = RefOf<float>(kFuelLayout, "aeVsTpsRoc");
inline constexpr auto aeTpsVsCoolant = RefOf<float>(kFuelLayout, "aeTpsVsCoolant");
inline constexpr auto aeCorrectionVsTps = RefOf<float>(kFuelLayout, "aeCorrectionVsTps");
inline constexpr auto aeVsMapRoc = RefOf<float>(kFuelLayout, "aeVsMapRoc");
inline constexpr auto mapAeTimeVsCoolant = RefOf<float>(kFuelLayout, "mapAeTimeVsCoolant");
inline constexpr auto mapAeVsCoolant = RefOf<float>(kFuelLayout, "mapAeVsCoolant");
inline constexpr auto coolantTableYAxis = RefOf<float>(kFuelLayout, "coolantTableYAxis");
inline constexpr auto coolantEnrichment = RefOf<float>(kFuelLayout, "coolantEnrichment");
inline constexpr auto coolantAfrOffset = RefOf<float>(kFuelLayout, "coolantAfrOffset");
inline constexpr auto airTempEnrichment = RefOf<float>(kFuelLayout, "airTempEnrichment");
inline constexpr auto decelFuelCutoff = RefOf<int32_t>(kFuelLayout, "decelFuelCutoff");
inline constexpr auto decelWaitTime = RefOf<float>(kFuelLayout, "decelWaitTime");
inline constexpr auto reactivationRpmAboveIdle = RefOf<float>(kFuelLayout, "reactivationRpmAboveIdle");
inline constexpr auto aeTpsRocBlanking = RefOf<float>(kFuelLayout, "aeTpsRocBlanking");
inline constexpr auto aeMapRocBlanking = RefOf<float>(kFuelLayout, "aeMapRocBlanking");
inline constexpr auto crankingFuel = RefOf<float>(kFuelLayout, "crankingFuel");
inline constexpr auto afterStartEnrichment = RefOf<float>(kFuelLayout, "afterStartEnrichment");
inline constexpr auto afterStartHoldoff = RefOf<float>(kFuelLayout, "afterStartHoldoff");
inline constexpr auto afterStartEnrichmentTime = RefOf<float>(kFuelLayout, "afterStartEnrichmentTime");
inline constexpr auto targetAfr = RefOf<float>(kFuelLayout, "targetAfr");
inline constexpr auto alphaNMaxTps = RefOf<float>(kFuelLayout, "alphaNMaxTps");
inline constexpr auto alphaNMaxRpm = RefOf<float>(kFuelLayout, "alphaNMaxRpm");
inline constexpr auto alphaNFuelFlow = RefOf<float>(kFuelLayout, "alphaNFuelFlow");
inline constexpr auto alphaNRpmAxis = RefOf<float>(kFuelLayout, "alphaNRpmAxis");
inline constexpr auto alphaNTpsAxis = RefOf<float>(kFuelLayout, "alphaNTpsAxis");

// Cell (r, c) of a base-map frame array (baseFuel, fuelLearn): the row stride
// stays 31 values for both map sizes.
constexpr uint32_t FrameCell(const layout::Ref<float>& map, int r, int c) {
  return map.At(static_cast<uint32_t>(kFrameSize * r + c));
}

// Axis point k of targetAfr (k = 0..15) in loadAxis/rpmAxis of the same file:
// every second point of a large frame, the first sixteen of a small one.
constexpr uint32_t TargetAfrAxisPoint(bool large, int k) { return static_cast<uint32_t>(large ? 2 * k : k); }

}  // namespace tune::fuel
