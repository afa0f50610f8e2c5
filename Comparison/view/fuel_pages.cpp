// The Fuel section's pages: the base map and learn table in their 31-wide
// frame, the target A/F ratio, Alpha-N idle fuel, acceleration enrichment,
// the fuel modifiers and the start-up curves. Curves against temperature or
// TPS take their breakpoints from the System section's sensor scaling.
#include "Comparison/tunefile/fuel_layout.h"
#include "Comparison/tunefile/system_layout.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId F = SectionId::Fuel;
constexpr SectionId Sys = SectionId::System;

constexpr Where InFuel(uint32_t offset) { return At(F, offset); }
template <class T>
constexpr Where InFuel(const layout::Ref<T>& ref) { return At(F, ref.offset); }
// The breakpoints of one System sensor scaling block.
constexpr Where Scaling(uint32_t block) { return Fixed(Sys, block + system::scaling::breakpoints.offset); }

constexpr Where kLargeFlag = InFuel(fuel::largeTable);

// --- the base map and the learn table: 16 x 16 corner or the whole frame ---

constexpr CheckSpec kMapSizes{kLargeFlag, 4, "Fuel MAP Sizes Different",
                              "The fuel maps are not the same size. Comparisons can only be shown if they are the same size.",
                              Way::Refuse};

constexpr TableSpec kBaseFuelLarge{TableGrid::G31x31, {InFuel(fuel::baseFuel)}, "%.2f", {InFuel(fuel::rpmAxis)}, "%.0f",
                                   {InFuel(fuel::loadAxis)}, "%.0f", true};
constexpr TableSpec kBaseFuelSmall{TableGrid::G16x16, {InFuel(fuel::baseFuel), 1, fuel::kFrameSize}, "%.2f",
                                   {InFuel(fuel::rpmAxis)}, "%.0f", {InFuel(fuel::loadAxis)}, "%.0f", true};
constexpr TableSpec kLearnLarge{TableGrid::G31x31, {InFuel(fuel::fuelLearn)}, "%.1f", {InFuel(fuel::rpmAxis)}, "%.0f",
                                {InFuel(fuel::loadAxis)}, "%.0f", false};
constexpr TableSpec kLearnSmall{TableGrid::G16x16, {InFuel(fuel::fuelLearn), 1, fuel::kFrameSize}, "%.1f",
                                {InFuel(fuel::rpmAxis)}, "%.0f", {InFuel(fuel::loadAxis)}, "%.0f", false};

// The size flag is on or off: every nonzero value means the 31 x 31 form.
bool LargeMap(const PageContext& ctx, const CKVX& file) { return Read<int32_t>(ctx, file, kLargeFlag) != 0; }

// Two maps of one form are compared even when their flags hold different
// nonzero values; only maps of different forms are refused.
PageDescription SizeChecked(const PageContext& ctx, CodeBody draw) {
  if (LargeMap(ctx, ctx.file1) == LargeMap(ctx, ctx.file2)) return draw(ctx);
  return Checked(ctx, *ctx.row.check, draw);
}

PageDescription BaseFuelTable(const PageContext& ctx) {
  return SizeChecked(ctx, [](const PageContext& c) {
    return DrawTable(c, c.title, LargeMap(c, c.file1) ? kBaseFuelLarge : kBaseFuelSmall);
  });
}

// The learn table follows the base map's size flag.
PageDescription FuelLearnTable(const PageContext& ctx) {
  return SizeChecked(ctx, [](const PageContext& c) {
    return DrawTable(c, c.title, LargeMap(c, c.file1) ? kLearnLarge : kLearnSmall);
  });
}

// --- target A/F ratio: always 16 x 16, each file's axes by its own flag ---

constexpr TableSpec kTargetAfr{TableGrid::G16x16, {InFuel(fuel::targetAfr)}, "%.1f", {InFuel(fuel::rpmAxis)}, "%.0f",
                               {InFuel(fuel::loadAxis)}, "%.0f", false};

// A large frame's axes give every other point, a small one's its first sixteen.
std::vector<float> TargetAfrAxis(const PageContext& ctx, const CKVX& file, const ArraySpec& axis) {
  const bool large = Read<int32_t>(ctx, file, kLargeFlag) != 0;
  return ReadAxis(ctx, file, {axis.at, large ? 2u : 1u}, fuel::kSmallSize);
}

PageDescription TargetAfrTable(const PageContext& ctx) {
  const TableSpec& s = kTargetAfr;
  const int n = fuel::kSmallSize;
  const auto c1 = ReadCells(ctx, ctx.file1, s.cells, n, n), c2 = ReadCells(ctx, ctx.file2, s.cells, n, n);
  const auto x1 = TargetAfrAxis(ctx, ctx.file1, s.x), x2 = TargetAfrAxis(ctx, ctx.file2, s.x);
  const auto y1 = TargetAfrAxis(ctx, ctx.file1, s.y), y2 = TargetAfrAxis(ctx, ctx.file2, s.y);
  const TableArgs args{c1.data(), c2.data(), s.cellFormat, x1.data(), x2.data(), s.xFormat,
                       y1.data(), y2.data(),  s.yFormat,    s.autoDecimals};
  return TablePage(ctx.title, ctx.id, s.grid, args, ctx.mode);
}

// --- other tables ---

constexpr TableSpec kAlphaNFuelFlow{TableGrid::G6x6, {InFuel(fuel::alphaNFuelFlow)}, "%.1f",
                                    {InFuel(fuel::alphaNRpmAxis)}, "%.0f", {InFuel(fuel::alphaNTpsAxis)}, "%.1f"};
constexpr TableSpec kCoolantEnrichment{TableGrid::G8x16, {InFuel(fuel::coolantEnrichment)}, "%.0f",
                                       {Scaling(system::ctsScaling)}, "%.0f", {InFuel(fuel::coolantTableYAxis)}, "%.0f"};
constexpr TableSpec kCoolantAfrOffset{TableGrid::G8x16, {InFuel(fuel::coolantAfrOffset)}, "%.1f",
                                      {Scaling(system::ctsScaling)}, "%.0f", {InFuel(fuel::coolantTableYAxis)}, "%.0f"};

// --- curves ---

constexpr AxisSpec kCoolantX{"Coolant Temperature", "\xB0" "F", "%.0f", "%.0f", -40, 999, 1, 0, 0};
constexpr AxisSpec kAirTempX{"Manifold Air Temperature", "\xB0" "F", "%.0f", "%.0f", -40, 999, 1, 0, 0};

constexpr CurveSpec kAeVsTpsRoc{{InFuel(fuel::aeVsTpsRoc)},
                                {"Acceleration Enrichment", "lb/hr", "%.1f", "%.0f", 0, 999, 1, 1, 1, 1},
                                false,
                                {},
                                {"TPS Rate of Change", "%/sec", "%.0f", "%.0f", 0, 1000, 1, 0, 0},
                                true,
                                0,
                                75};
constexpr CurveSpec kAeTpsVsCoolant{{InFuel(fuel::aeTpsVsCoolant)},
                                    {"Acceleration Enrichment TPS", "%", "%.1f", "%.0f", 0, 300, 1, 1, 0, 1},
                                    true,
                                    {Scaling(system::ctsScaling)},
                                    {"Coolant Temperature", "\xB0" "F", "%.0f", "%.0f", -40, 999, 1, 1, 1}};
constexpr CurveSpec kAeCorrectionVsTps{{InFuel(fuel::aeCorrectionVsTps)},
                                       {"Acceleration Enrichment Correction", "%", "%.1f", "%.0f", 0, 300, 1, 1, 0, 1},
                                       true,
                                       {Scaling(system::tpsScaling)},
                                       {"TPS Position", "%", "%.0f", "%.0f", 0, 100, 1, 0, 0}};
constexpr CurveSpec kAeVsMapRoc{{InFuel(fuel::aeVsMapRoc)},
                                {"Added MAP Acceleration Enrichment", "lb/hr", "%.1f", "%.0f", 0, 999, 1, 1, 1, 1},
                                false,
                                {},
                                {"MAP Rate of Change", "kpa/sec x10", "%.0f", "%.0f", 0, 100, 1, 0, 0},
                                true,
                                0,
                                75};
constexpr CurveSpec kMapAeTimeVsCoolant{{InFuel(fuel::mapAeTimeVsCoolant)},
                                        {"MAP AE Decay Rate", "msec", "%.0f", "%.0f", 0, 999, 1, 1, 0, 1},
                                        true,
                                        {Scaling(system::ctsScaling)},
                                        kCoolantX};
constexpr CurveSpec kMapAeVsCoolant{{InFuel(fuel::mapAeVsCoolant)},
                                    {"MAP AE Decay Rate", "msec", "%.0f", "%.0f", 0, 999, 1, 1, 0, 1},
                                    true,
                                    {Scaling(system::ctsScaling)},
                                    kCoolantX};
constexpr CurveSpec kAirTempEnrichment{{InFuel(fuel::airTempEnrichment)},
                                       {"Enrichment", "%", "%.1f", "%.0f", 0, 300, 1, 1, 0, 1},
                                       true,
                                       {Scaling(system::matScaling)},
                                       kAirTempX};
constexpr CurveSpec kCrankingFuel{{InFuel(fuel::crankingFuel)},
                                  {"Cranking Fuel", "lb/hr", "%.1f", "%.0f", 0, 999, 1, 1, 1, 1},
                                  true,
                                  {Scaling(system::ctsScaling)},
                                  kCoolantX,
                                  true,
                                  0,
                                  60};
constexpr CurveSpec kAfterStartHoldoff{{InFuel(fuel::afterStartHoldoff)},
                                       {"After Start Holdoff", "msec", "%.0f", "%.0f", 0, 999, 1, 1, 0, 1},
                                       true,
                                       {Scaling(system::ctsScaling)},
                                       kCoolantX};
constexpr CurveSpec kAfterStartEnrichment{{InFuel(fuel::afterStartEnrichment)},
                                          {"After Start Enrichment", "%", "%.1f", "%.0f", 75, 300, 1, 1, 0, 1},
                                          true,
                                          {Scaling(system::ctsScaling)},
                                          kCoolantX};
constexpr CurveSpec kAfterStartEnrichmentTime{{InFuel(fuel::afterStartEnrichmentTime)},
                                              {"After Start Enrichment Time", "sec", "%.1f", "%.0f", 0, 99.9f, 1, 1, 0, 1},
                                              true,
                                              {Scaling(system::ctsScaling)},
                                              kCoolantX};

constexpr const char* kCranking = "Fuel Startup Enrichment - Cranking Fuel";  // all four start-up curves
constexpr const char* kDecelCutoff = "Fuel Modifiers - Fuel Control - Decel Fuel Cutoff";

constexpr PageRow kRows[] = {
    Header("Base Fuel"),                                                                       // 1001
    Check("Base Fuel - Large Table", kLargeFlag, "Large Table"),                               // 1002
    WithCheck(Code("Base Fuel - Table", BaseFuelTable), kMapSizes),                            // 1003
    WithCheck(Code("Fuel Learn", FuelLearnTable), kMapSizes),                                  // 1004
    Code("Fuel TAFR", TargetAfrTable),                                                         // 1005
    Header("Alpha-N Idle Fuel"),                                                               // 1006
    Number("Alpha-N Idle Fuel - Activation Values - Max RPM", InFuel(fuel::alphaNMaxRpm), Value::Float, "%.0f RPM"),
    Number("Alpha-N Idle Fuel - Activation Values - Max TPS", InFuel(fuel::alphaNMaxTps), Value::Float, "%.1f %%"),
    Table("Alpha-N Idle Fuel - Activation Values - Fuel Flow", kAlphaNFuelFlow),               // 1009
    Header("Fuel Acceleration Enrichment"),                                                    // 1010
    Curve("Fuel Acceleration Enrichment - AE vs TPS Rate of Change", kAeVsTpsRoc),             // 1011
    Curve("Fuel Acceleration Enrichment - AE TPS vs Coolant Temp", kAeTpsVsCoolant),
    Curve("Fuel Acceleration Enrichment - AE Correction vs TPS", kAeCorrectionVsTps),
    Curve("Fuel Acceleration Enrichment - AE vs MAP Rate of Change ", kAeVsMapRoc),            // 1014
    Curve("Fuel Acceleration Enrichment - MAP AE Time vs Coolant Temp", kMapAeTimeVsCoolant),
    Curve("Fuel Acceleration Enrichment - MAP AE vs Coolant Temp", kMapAeVsCoolant),           // 1016
    Header("Fuel Modifiers"),                                                                  // 1017
    Header("Fuel Modifiers - Coolant Temp"),
    Table("Fuel Modifiers - Coolant Temp - Enrichment", kCoolantEnrichment),                   // 1019
    Table("Fuel Modifiers - Coolant Temp - A/F Ratio Offset", kCoolantAfrOffset),
    Curve("Fuel Modifiers - Air Temp Enrichment", kAirTempEnrichment),                         // 1021
    Header("Fuel Modifiers - Fuel Control"),
    Header(kDecelCutoff),                                                                      // 1023
    Check(kDecelCutoff, InFuel(fuel::decelFuelCutoff), "Enable"),                              // 1024
    Number("Fuel Modifiers - Fuel Control - Decel Fuel Cutoff - Decel Wait Time", InFuel(fuel::decelWaitTime),
           Value::Float, "%.1f sec"),
    Number("Fuel Modifiers - Fuel Control - Decel Fuel Cutoff - RPM Added to Idle for Fuel Reactivation",
           InFuel(fuel::reactivationRpmAboveIdle), Value::Float, "%.0f RPM"),                  // 1026
    Header("Fuel Modifiers - Fuel Control - Accel Enrichment"),
    Number("Fuel Modifiers - Fuel Control - Accel Enrichment - AE vs TPS RoC Blanking", InFuel(fuel::aeTpsRocBlanking),
           Value::Float, "%.1f"),
    Number("Fuel Modifiers - Fuel Control - Accel Enrichment - AE vs MAP RoC Blanking", InFuel(fuel::aeMapRocBlanking),
           Value::Float, "%.1f"),                                                              // 1029
    Header("Fuel Startup Enrichment"),                                                         // 1030
    Curve(kCranking, kCrankingFuel),                                                           // 1031
    Curve(kCranking, kAfterStartHoldoff),
    Curve(kCranking, kAfterStartEnrichment),
    Curve(kCranking, kAfterStartEnrichmentTime),                                               // 1034
};

}  // namespace

const SectionPages kFuelPages{kRows};

}  // namespace tune::view::pages
