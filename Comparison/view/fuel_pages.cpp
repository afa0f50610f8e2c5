// The Fuel section's pages: the base map and learn table in their 31-wide
// frame, the target A/F ratio, Alpha-N idle fuel, acceleration enrichment,
// the fuel modifiers and the start-up curves. Curves against temperature or
// TPS take their breakpoints from the System section's sensor scaling.
#include "tunefile/fuel_layout.h"
#include "tunefile/system_layout.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId F = SectionId::Fuel;
constexpr SectionId Sys = SectionId::System;

// Takes a plain offset. An integer can't match layout::Ref<T> in the template below, so offsets
// and typed refs can both be written as InFuel(...) and the compiler picks the right form.
constexpr Where InFuel(uint32_t offset) { return At(F, offset); }
// Only the offset survives; the field's type T is dropped here. Whoever reads the place must
// therefore name the type again, as LargeMap does with Read<int32_t> and the number rows do with
// Value::Float, and the two have to agree.
template <class T>
constexpr Where InFuel(const layout::Ref<T>& ref) { return At(F, ref.offset); }
// The breakpoints of one System sensor scaling block.
constexpr Where Scaling(uint32_t block) { return Fixed(Sys, block + system::scaling::breakpoints.offset); }

// One flag serves several users: the checkbox of page 1002, the size check of the two maps, the
// choice between their large and small specs, and the step along the target A/F axes. Moving it or
// changing its type affects them all.
constexpr Where kLargeFlag = InFuel(fuel::largeTable);

// --- the base map and the learn table: 16 x 16 corner or the whole frame ---

constexpr CheckSpec kMapSizes{kLargeFlag, 4, "Fuel MAP Sizes Different",
                              "The fuel maps are not the same size. Comparisons can only be shown if they are the same size.",
                              Way::Refuse};

// The fields are positional: grid, cells, cell format, x axis with its format, y axis with its
// format, autoDecimals. Both axes are written as plain references to their first point, since the
// large form uses the whole frame from end to end.
constexpr TableSpec kBaseFuelLarge{TableGrid::G31x31, {InFuel(fuel::baseFuel)}, "%.2f", {InFuel(fuel::rpmAxis)}, "%.0f",
                                   {InFuel(fuel::loadAxis)}, "%.0f", true};
// The small map sits in the corner of the large frame, so its lines of 16 cells are still
// kFrameSize elements apart. With a frame 31 wide, the second line starts at element 31, not 16;
// without the third cell field the rows would run into each other. The axes need no such stride,
// as their first sixteen points lie side by side.
constexpr TableSpec kBaseFuelSmall{TableGrid::G16x16, {InFuel(fuel::baseFuel), 1, fuel::kFrameSize}, "%.2f",
                                   {InFuel(fuel::rpmAxis)}, "%.0f", {InFuel(fuel::loadAxis)}, "%.0f", true};
// The learn table has cells of its own but is read against the base map's RPM and load axes, so an
// edit to those axes changes the headings of both pages.
constexpr TableSpec kLearnLarge{TableGrid::G31x31, {InFuel(fuel::fuelLearn)}, "%.1f", {InFuel(fuel::rpmAxis)}, "%.0f",
                                {InFuel(fuel::loadAxis)}, "%.0f", false};
// Needs the same frame stride as kBaseFuelSmall, because the small learn table also occupies only
// a corner of its 31-wide frame. Keep the two small specs in step if the frame ever changes.
constexpr TableSpec kLearnSmall{TableGrid::G16x16, {InFuel(fuel::fuelLearn), 1, fuel::kFrameSize}, "%.1f",
                                {InFuel(fuel::rpmAxis)}, "%.0f", {InFuel(fuel::loadAxis)}, "%.0f", false};

// The size flag is on or off: every nonzero value means the 31 x 31 form.
bool LargeMap(const PageContext& ctx, const CKVX& file) { return Read<int32_t>(ctx, file, kLargeFlag) != 0; }

// Two maps of one form are compared even when their flags hold different
// nonzero values; only maps of different forms are refused.
PageDescription SizeChecked(const PageContext& ctx, CodeBody draw) {
  // Compares the forms, not the raw flags: 1 and 2 are both large, so the page is drawn at once,
  // while 0 and 1 differ and go on to the check.
  if (LargeMap(ctx, ctx.file1) == LargeMap(ctx, ctx.file2)) return draw(ctx);
  // Reached only when one flag is zero and the other is not. The row's check is dereferenced
  // without a test, so a page that draws through SizeChecked must be listed with WithCheck, as
  // pages 1003 and 1004 are.
  return Checked(ctx, *ctx.row.check, draw);
}

// The size question is settled before any cell is read. Choosing the spec inside the callback
// keeps the order right: first the forms are compared, then the common form picks the layout.
PageDescription BaseFuelTable(const PageContext& ctx) {
  return SizeChecked(ctx, [](const PageContext& c) {
    // When SizeChecked draws directly, both files have the same form, so the first file's flag
    // speaks for both. One spec is then enough, and DrawTable applies the same grid and stride to
    // each file.
    return DrawTable(c, c.title, LargeMap(c, c.file1) ? kBaseFuelLarge : kBaseFuelSmall);
  });
}

// The learn table follows the base map's size flag.
PageDescription FuelLearnTable(const PageContext& ctx) {
  // Goes through the same gate as the base map, so the two pages accept or refuse a pair of files
  // together. Row 1004 carries kMapSizes for this reason too.
  return SizeChecked(ctx, [](const PageContext& c) {
    // Picks by the base map's flag, as there is no separate one for the learn table; the first
    // file can answer for both once the forms agree.
    return DrawTable(c, c.title, LargeMap(c, c.file1) ? kLearnLarge : kLearnSmall);
  });
}

// --- target A/F ratio: always 16 x 16, each file's axes by its own flag ---

constexpr TableSpec kTargetAfr{TableGrid::G16x16, {InFuel(fuel::targetAfr)}, "%.1f", {InFuel(fuel::rpmAxis)}, "%.0f",
                               {InFuel(fuel::loadAxis)}, "%.0f", false};

// A large frame's axes give every other point, a small one's its first sixteen.
std::vector<float> TargetAfrAxis(const PageContext& ctx, const CKVX& file, const ArraySpec& axis) {
  // Uses the same rule as LargeMap, any nonzero value being large, but for the one file passed in.
  // The result for one file says nothing about the other.
  const bool large = Read<int32_t>(ctx, file, kLargeFlag) != 0;
  // Both steps give sixteen points. In a large frame, step 2 takes points 0, 2, 4 up to 30, so the
  // first and last of the 31 are both kept; in a small one, step 1 takes points 0 to 15. Step 1 on
  // a large frame would cover only its lower half, and step 2 on a small one would run past its
  // sixteen points to index 30.
  return ReadAxis(ctx, file, {axis.at, large ? 2u : 1u}, fuel::kSmallSize);
}

// Builds the page by hand instead of calling DrawTable with one spec, because the step along the
// axes can differ between the files: one may need every other point and the other consecutive
// ones. There is no size check, since the cells are 16 x 16 in both files whatever their flags
// say.
PageDescription TargetAfrTable(const PageContext& ctx) {
  // The spec still supplies the cells, formats, grid and the places of the axes. Its axis entries
  // are used only for where they start; TargetAfrAxis puts in the step itself.
  const TableSpec& s = kTargetAfr;
  const int n = fuel::kSmallSize;
  // Both files are read with the same n by n shape and no frame stride, as this table is stored as
  // a 16 x 16 block and not as a corner of the large frame.
  const auto c1 = ReadCells(ctx, ctx.file1, s.cells, n, n), c2 = ReadCells(ctx, ctx.file2, s.cells, n, n);
  // Each file's axis is read with that file's own flag. If file 1 is large and file 2 small, x1
  // holds RPM points 0, 2, 4 and so on, while x2 holds points 0, 1, 2; passing the wrong file
  // would label its cells with the wrong speeds.
  const auto x1 = TargetAfrAxis(ctx, ctx.file1, s.x), x2 = TargetAfrAxis(ctx, ctx.file2, s.x);
  // The load axis follows the same flag as the RPM axis, so both axes of one file are always
  // thinned out together or not at all.
  const auto y1 = TargetAfrAxis(ctx, ctx.file1, s.y), y2 = TargetAfrAxis(ctx, ctx.file2, s.y);
  // The args carry pointers into the vectors above, so those locals must stay alive and unchanged
  // until TablePage returns. The order is file 1 before file 2 in each pair; the four axis
  // pointers have one type, so the compiler won't notice a swap.
  const TableArgs args{c1.data(), c2.data(), s.cellFormat, x1.data(), x2.data(), s.xFormat,
                       y1.data(), y2.data(),  s.yFormat,    s.autoDecimals};
  // Passes the page's own title, id and mode straight from the context, so the row in kRows
  // remains the one place where this page is named and numbered.
  return TablePage(ctx.title, ctx.id, s.grid, args, ctx.mode);
}

// --- other tables ---

constexpr TableSpec kAlphaNFuelFlow{TableGrid::G6x6, {InFuel(fuel::alphaNFuelFlow)}, "%.1f",
                                    {InFuel(fuel::alphaNRpmAxis)}, "%.0f", {InFuel(fuel::alphaNTpsAxis)}, "%.1f"};
// This table reads from two sections: the cells and the y axis come from Fuel, the x axis from the
// coolant sensor scaling in System. The Fuel record alone is therefore not enough to label it.
constexpr TableSpec kCoolantEnrichment{TableGrid::G8x16, {InFuel(fuel::coolantEnrichment)}, "%.0f",
                                       {Scaling(system::ctsScaling)}, "%.0f", {InFuel(fuel::coolantTableYAxis)}, "%.0f"};
// Shares both axes with kCoolantEnrichment and differs in its cells and their format, which shows
// one decimal. Changing the shared y axis field moves both tables.
constexpr TableSpec kCoolantAfrOffset{TableGrid::G8x16, {InFuel(fuel::coolantAfrOffset)}, "%.1f",
                                      {Scaling(system::ctsScaling)}, "%.0f", {InFuel(fuel::coolantTableYAxis)}, "%.0f"};

// --- curves ---

constexpr CurveSpec kAeVsTpsRoc{.values = {InFuel(fuel::aeVsTpsRoc)},
                                .y = {.title = "Acceleration Enrichment",
                                      .units = "lb/hr",
                                      .valueFormat = "%.1f",
                                      .labelFormat = "%.0f",
                                      .min = 0,
                                      .max = 999,
                                      .showTitle = 1,
                                      .showLabels = 1,
                                      .autoScale = 1,
                                      .scale = 1},
                                .hasBreakpoints = false,
                                .x = {.title = "TPS Rate of Change",
                                      .units = "%/sec",
                                      .valueFormat = "%.0f",
                                      .labelFormat = "%.0f",
                                      .min = 0,
                                      .max = 1000,
                                      .showTitle = 1,
                                      .showLabels = 0,
                                      .limitToBreakpoints = 0},
                                .fixedRange = true,
                                .fixedLo = 0,
                                .fixedHi = 75};
// The degree unit is written as two joined literals because F is a hex digit: "\xB0F" would be
// read as one escape, too large for a char, instead of the degree sign followed by the letter.
// This curve spells out its x axis instead of using kCoolantX, so a change to that shared axis
// doesn't reach it.
constexpr CurveSpec kAeTpsVsCoolant{.values = {InFuel(fuel::aeTpsVsCoolant)},
                                    .y = {.title = "Acceleration Enrichment TPS",
                                          .units = "%",
                                          .valueFormat = "%.1f",
                                          .labelFormat = "%.0f",
                                          .min = 0,
                                          .max = 300,
                                          .showTitle = 1,
                                          .showLabels = 1,
                                          .autoScale = 0,
                                          .scale = 1},
                                    .hasBreakpoints = true,
                                    .breakpoints = {Scaling(system::ctsScaling)},
                                    .x = {.title = "Coolant Temperature",
                                          .units = "\xB0" "F",
                                          .valueFormat = "%.0f",
                                          .labelFormat = "%.0f",
                                          .min = -40,
                                          .max = 999,
                                          .showTitle = 1,
                                          .showLabels = 1,
                                          .limitToBreakpoints = 1}};
// The breakpoints come from the throttle scaling block here, not the coolant one, so the x axis is
// in percent from 0 to 100. The block and the axis text have to be changed together, as nothing
// ties one to the other.
constexpr CurveSpec kAeCorrectionVsTps{.values = {InFuel(fuel::aeCorrectionVsTps)},
                                       .y = {.title = "Acceleration Enrichment Correction",
                                             .units = "%",
                                             .valueFormat = "%.1f",
                                             .labelFormat = "%.0f",
                                             .min = 0,
                                             .max = 300,
                                             .showTitle = 1,
                                             .showLabels = 1,
                                             .autoScale = 0,
                                             .scale = 1},
                                       .hasBreakpoints = true,
                                       .breakpoints = {Scaling(system::tpsScaling)},
                                       .x = {.title = "TPS Position",
                                             .units = "%",
                                             .valueFormat = "%.0f",
                                             .labelFormat = "%.0f",
                                             .min = 0,
                                             .max = 100,
                                             .showTitle = 1,
                                             .showLabels = 0,
                                             .limitToBreakpoints = 0}};
// Like the TPS rate curve, it has no stored breakpoints and says so with hasBreakpoints = false,
// leaving the breakpoints field out. The x unit carries a factor of ten, so 100 at the end of the
// axis reads as 1000 kPa per second.
constexpr CurveSpec kAeVsMapRoc{.values = {InFuel(fuel::aeVsMapRoc)},
                                .y = {.title = "Added MAP Acceleration Enrichment",
                                      .units = "lb/hr",
                                      .valueFormat = "%.1f",
                                      .labelFormat = "%.0f",
                                      .min = 0,
                                      .max = 999,
                                      .showTitle = 1,
                                      .showLabels = 1,
                                      .autoScale = 1,
                                      .scale = 1},
                                .hasBreakpoints = false,
                                .x = {.title = "MAP Rate of Change",
                                      .units = "kpa/sec x10",
                                      .valueFormat = "%.0f",
                                      .labelFormat = "%.0f",
                                      .min = 0,
                                      .max = 100,
                                      .showTitle = 1,
                                      .showLabels = 0,
                                      .limitToBreakpoints = 0},
                                .fixedRange = true,
                                .fixedLo = 0,
                                .fixedHi = 75};
// The x axis is the shared kCoolantX, also used by four more curves in this table of pages and by
// the idle curves. An edit to it for the sake of one curve shows up in all of them.
constexpr CurveSpec kMapAeTimeVsCoolant{.values = {InFuel(fuel::mapAeTimeVsCoolant)},
                                        .y = {.title = "MAP AE Decay Rate",
                                              .units = "msec",
                                              .valueFormat = "%.0f",
                                              .labelFormat = "%.0f",
                                              .min = 0,
                                              .max = 999,
                                              .showTitle = 1,
                                              .showLabels = 1,
                                              .autoScale = 0,
                                              .scale = 1},
                                        .hasBreakpoints = true,
                                        .breakpoints = {Scaling(system::ctsScaling)},
                                        .x = kCoolantX};
constexpr CurveSpec kMapAeVsCoolant{.values = {InFuel(fuel::mapAeVsCoolant)},
                                    .y = {.title = "MAP AE Decay Rate",
                                          .units = "msec",
                                          .valueFormat = "%.0f",
                                          .labelFormat = "%.0f",
                                          .min = 0,
                                          .max = 999,
                                          .showTitle = 1,
                                          .showLabels = 1,
                                          .autoScale = 0,
                                          .scale = 1},
                                    .hasBreakpoints = true,
                                    .breakpoints = {Scaling(system::ctsScaling)},
                                    .x = kCoolantX};
// The air temperature curve needs both halves switched from coolant: matScaling for the
// breakpoints and kAirTempX for the axis. Mixing one with the other would compile and put the
// points under the wrong heading.
constexpr CurveSpec kAirTempEnrichment{.values = {InFuel(fuel::airTempEnrichment)},
                                       .y = {.title = "Enrichment",
                                             .units = "%",
                                             .valueFormat = "%.1f",
                                             .labelFormat = "%.0f",
                                             .min = 0,
                                             .max = 300,
                                             .showTitle = 1,
                                             .showLabels = 1,
                                             .autoScale = 0,
                                             .scale = 1},
                                       .hasBreakpoints = true,
                                       .breakpoints = {Scaling(system::matScaling)},
                                       .x = kAirTempX};
// The one curve here with both stored breakpoints and a fixed range. The fixed range of 0 to 60 is
// set apart from the y limits of 0 to 999, so changing either leaves the other as it is.
constexpr CurveSpec kCrankingFuel{.values = {InFuel(fuel::crankingFuel)},
                                  .y = {.title = "Cranking Fuel",
                                        .units = "lb/hr",
                                        .valueFormat = "%.1f",
                                        .labelFormat = "%.0f",
                                        .min = 0,
                                        .max = 999,
                                        .showTitle = 1,
                                        .showLabels = 1,
                                        .autoScale = 1,
                                        .scale = 1},
                                  .hasBreakpoints = true,
                                  .breakpoints = {Scaling(system::ctsScaling)},
                                  .x = kCoolantX,
                                  .fixedRange = true,
                                  .fixedLo = 0,
                                  .fixedHi = 60};
// This holdoff is in whole milliseconds, with limits of 0 to 999 that stay under one second. The
// enrichment time further down is in seconds with a decimal, so formats and limits can't be copied
// between the two.
constexpr CurveSpec kAfterStartHoldoff{.values = {InFuel(fuel::afterStartHoldoff)},
                                       .y = {.title = "After Start Holdoff",
                                             .units = "msec",
                                             .valueFormat = "%.0f",
                                             .labelFormat = "%.0f",
                                             .min = 0,
                                             .max = 999,
                                             .showTitle = 1,
                                             .showLabels = 1,
                                             .autoScale = 0,
                                             .scale = 1},
                                       .hasBreakpoints = true,
                                       .breakpoints = {Scaling(system::ctsScaling)},
                                       .x = kCoolantX};
// The y axis starts at 75, where the other curves of this section start at 0.
constexpr CurveSpec kAfterStartEnrichment{.values = {InFuel(fuel::afterStartEnrichment)},
                                          .y = {.title = "After Start Enrichment",
                                                .units = "%",
                                                .valueFormat = "%.1f",
                                                .labelFormat = "%.0f",
                                                .min = 75,
                                                .max = 300,
                                                .showTitle = 1,
                                                .showLabels = 1,
                                                .autoScale = 0,
                                                .scale = 1},
                                          .hasBreakpoints = true,
                                          .breakpoints = {Scaling(system::ctsScaling)},
                                          .x = kCoolantX};
// The two formats treat the upper limit differently: with "%.1f" a value of 99.9 prints as 99.9,
// but an axis label with "%.0f" rounds the same number to 100.
constexpr CurveSpec kAfterStartEnrichmentTime{.values = {InFuel(fuel::afterStartEnrichmentTime)},
                                              .y = {.title = "After Start Enrichment Time",
                                                    .units = "sec",
                                                    .valueFormat = "%.1f",
                                                    .labelFormat = "%.0f",
                                                    .min = 0,
                                                    .max = 99.9f,
                                                    .showTitle = 1,
                                                    .showLabels = 1,
                                                    .autoScale = 0,
                                                    .scale = 1},
                                              .hasBreakpoints = true,
                                              .breakpoints = {Scaling(system::ctsScaling)},
                                              .x = kCoolantX};

constexpr const char* kCranking = "Fuel Startup Enrichment - Cranking Fuel";  // all four start-up curves
// Shared by the header of page 1023 and the checkbox of page 1024. Pages 1025 and 1026 spell the
// same words out in their own titles, so renaming the group means editing those as well.
constexpr const char* kDecelCutoff = "Fuel Modifiers - Fuel Control - Decel Fuel Cutoff";

// The rows must stand in id order without gaps, so a page added in the middle renumbers those
// after it. In the unit formats "%%" prints one percent sign: "%.1f %%" turns 12.5 into "12.5 %".
// These numbers also occur as control ids in the form template; page 1004 and control 1004 share
// nothing but the number.
constexpr PageRow kRows[] = {
    Id(1001, Header("Base Fuel")),
    Id(1002, Check("Base Fuel - Large Table", kLargeFlag, "Large Table")),
    Id(1003, WithCheck(Code("Base Fuel - Table", BaseFuelTable), kMapSizes)),
    Id(1004, WithCheck(Code("Fuel Learn", FuelLearnTable), kMapSizes)),
    Id(1005, Code("Fuel TAFR", TargetAfrTable)),
    Id(1006, Header("Alpha-N Idle Fuel")),
    Id(1007,
       Number("Alpha-N Idle Fuel - Activation Values - Max RPM", InFuel(fuel::alphaNMaxRpm), Value::Float, "%.0f RPM")),
    Id(1008,
       Number("Alpha-N Idle Fuel - Activation Values - Max TPS", InFuel(fuel::alphaNMaxTps), Value::Float, "%.1f %%")),
    Id(1009, Table("Alpha-N Idle Fuel - Activation Values - Fuel Flow", kAlphaNFuelFlow)),
    Id(1010, Header("Fuel Acceleration Enrichment")),
    Id(1011, Curve("Fuel Acceleration Enrichment - AE vs TPS Rate of Change", kAeVsTpsRoc)),
    Id(1012, Curve("Fuel Acceleration Enrichment - AE TPS vs Coolant Temp", kAeTpsVsCoolant)),
    Id(1013, Curve("Fuel Acceleration Enrichment - AE Correction vs TPS", kAeCorrectionVsTps)),
    Id(1014, Curve("Fuel Acceleration Enrichment - AE vs MAP Rate of Change ", kAeVsMapRoc)),
    Id(1015, Curve("Fuel Acceleration Enrichment - MAP AE Time vs Coolant Temp", kMapAeTimeVsCoolant)),
    Id(1016, Curve("Fuel Acceleration Enrichment - MAP AE vs Coolant Temp", kMapAeVsCoolant)),
    Id(1017, Header("Fuel Modifiers")),
    Id(1018, Header("Fuel Modifiers - Coolant Temp")),
    Id(1019, Table("Fuel Modifiers - Coolant Temp - Enrichment", kCoolantEnrichment)),
    Id(1020, Table("Fuel Modifiers - Coolant Temp - A/F Ratio Offset", kCoolantAfrOffset)),
    Id(1021, Curve("Fuel Modifiers - Air Temp Enrichment", kAirTempEnrichment)),
    Id(1022, Header("Fuel Modifiers - Fuel Control")),
    Id(1023, Header(kDecelCutoff)),
    Id(1024, Check(kDecelCutoff, InFuel(fuel::decelFuelCutoff), "Enable")),
    Id(1025, Number("Fuel Modifiers - Fuel Control - Decel Fuel Cutoff - Decel Wait Time", InFuel(fuel::decelWaitTime),
                    Value::Float, "%.1f sec")),
    Id(1026, Number("Fuel Modifiers - Fuel Control - Decel Fuel Cutoff - RPM Added to Idle for Fuel Reactivation",
                    InFuel(fuel::reactivationRpmAboveIdle), Value::Float, "%.0f RPM")),
    Id(1027, Header("Fuel Modifiers - Fuel Control - Accel Enrichment")),
    Id(1028, Number("Fuel Modifiers - Fuel Control - Accel Enrichment - AE vs TPS RoC Blanking",
                    InFuel(fuel::aeTpsRocBlanking), Value::Float, "%.1f")),
    Id(1029, Number("Fuel Modifiers - Fuel Control - Accel Enrichment - AE vs MAP RoC Blanking",
                    InFuel(fuel::aeMapRocBlanking), Value::Float, "%.1f")),
    Id(1030, Header("Fuel Startup Enrichment")),
    Id(1031, Curve(kCranking, kCrankingFuel)),
    Id(1032, Curve(kCranking, kAfterStartHoldoff)),
    Id(1033, Curve(kCranking, kAfterStartEnrichment)),
    Id(1034, Curve(kCranking, kAfterStartEnrichmentTime)),
};

// Ties the rows to the section's id range at compile time, so a skipped or repeated id stops the
// build instead of opening the wrong page. Rows 1001 to 1034 make 34; adding one also means
// widening kFuelIds.
static_assert(FirstMisnumberedRow(kRows, kFuelIds.first, kFuelIds.last) == -1);

}  // namespace

// A const at namespace scope is private to its source file unless an extern declaration comes
// first, so the include that declares it has to stay. The rows themselves are reached only through
// this object.
const SectionPages kFuelPages{kRows};

}  // namespace tune::view::pages
