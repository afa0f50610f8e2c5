// The Spark section's pages: the base timing map in its 31-wide frame, the
// knock (ESC) retard parameters with the max retard table over every other
// System RPM and MAP breakpoint, and the two temperature timing curves.
#include "tunefile/spark_layout.h"
#include "tunefile/system_layout.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

// Two sections are named because the maps and flags are the Spark record's own, while the
// breakpoints of the retard table and of both curves are stored with the System section's sensor
// scalings.
constexpr SectionId Sp = SectionId::Spark;
constexpr SectionId Sys = SectionId::System;

template <class T>
constexpr Where InSpark(const layout::Ref<T>& ref) {
  return At(Sp, ref.offset);
}
// Takes the offset of a whole scaling block, such as system::rpmScaling, and adds the place of the
// breakpoints within it.
constexpr Where Scaling(uint32_t block) { return Fixed(Sys, block + system::scaling::breakpoints.offset); }

// Used three ways: shown on page 5002, read as an int32_t by LargeTable, and compared as 4 bytes
// by kTimingSizes.
constexpr Where kLargeFlag = InSpark(spark::largeTable);

// BaseTimingTable consults this after finding one flag zero and the other not, so the 4 bytes are
// then certain to differ.
constexpr CheckSpec kTimingSizes{
    kLargeFlag, 4, "Spark Timing Sizes Different",
    "The spark timing tables are not the same size. Comparisons can only be shown if they are the same size.",
    Way::Refuse};

constexpr TableSpec kBaseTimingLarge{TableGrid::G31x31, {InSpark(spark::baseTiming)}, "%.1f", {InSpark(spark::rpmAxis)},
                                     "%.0f", {InSpark(spark::loadAxis)}, "%.0f", false};
// The small table lies in the same 31-wide frame as the large one, so its rows are kFrameSize
// cells apart, not 16: row 2 starts at cell 62. Read densely, rows after the first would be
// shifted.
constexpr TableSpec kBaseTimingSmall{TableGrid::G16x16, {InSpark(spark::baseTiming), 1, fuel::kFrameSize}, "%.1f",
                                     {InSpark(spark::rpmAxis)}, "%.0f", {InSpark(spark::loadAxis)}, "%.0f", false};

// The size flag is on or off: every nonzero value means the 31 x 31 form.
bool LargeTable(const PageContext& ctx, const CKVX& file) { return Read<int32_t>(ctx, file, kLargeFlag) != 0; }

// Tables of one form are compared whatever nonzero values their flags hold.
PageDescription BaseTimingTable(const PageContext& ctx) {
  // The lambda captures nothing and takes its context as an argument, so the same body can be
  // called directly or handed to Checked.
  const CodeBody draw = [](const PageContext& c) {
    // On the direct call both files have the same form, so file 1's flag speaks for both.
    return DrawTable(c, c.title, LargeTable(c, c.file1) ? kBaseTimingLarge : kBaseTimingSmall);
  };
  // Compares the meaning of the flags, not their bytes: 1 and 2 both stand for the large form and
  // are drawn at once, while 1 against 0 goes on to the check.
  if (LargeTable(ctx, ctx.file1) == LargeTable(ctx, ctx.file2)) return draw(ctx);
  // The row must carry a check, as 5003 does through WithCheck, because the pointer is
  // dereferenced here.
  return Checked(ctx, *ctx.row.check, draw);
}

// Eight of the sixteen RPM and MAP breakpoints: every other one.
constexpr TableSpec kMaxTimingRetard{TableGrid::G8x8,   {InSpark(spark::escMaxTimingRetard)}, "%.0f",
                                     {Scaling(system::rpmScaling), 2}, "%.0f", {Scaling(system::mapScaling), 2},
                                     "%.0f"};

// The x values are the System section's coolant scaling, so this page can differ between files
// whose Spark records are equal.
constexpr CurveSpec kTimingVsCoolant{.values = {InSpark(spark::timingVsCoolant)},
                                     .y = {.title = "Timing",
                                           .units = "\xB0",
                                           .valueFormat = "%.0f",
                                           .labelFormat = "%.0f",
                                           .min = -20,
                                           .max = 20,
                                           .showTitle = 1,
                                           .showLabels = 1,
                                           .autoScale = 0,
                                           .scale = 1},
                                     .hasBreakpoints = true,
                                     .breakpoints = {Scaling(system::ctsScaling)},
                                     .x = kCoolantX};
// Same y axis as the coolant curve; its breakpoints come from the manifold air temperature
// scaling.
constexpr CurveSpec kTimingVsMat{.values = {InSpark(spark::timingVsMat)},
                                 .y = {.title = "Timing",
                                       .units = "\xB0",
                                       .valueFormat = "%.0f",
                                       .labelFormat = "%.0f",
                                       .min = -20,
                                       .max = 20,
                                       .showTitle = 1,
                                       .showLabels = 1,
                                       .autoScale = 0,
                                       .scale = 1},
                                 .hasBreakpoints = true,
                                 .breakpoints = {Scaling(system::matScaling)},
                                 .x = kAirTempX};

// Number pages print a float even for an unsigned field, so the UInt32 rows use %.0f; an integer
// conversion such as %u would not match the argument.
constexpr PageRow kRows[] = {
    Id(5001, Header("Spark Base Timing")),
    Id(5002, Check("Spark Base Timing - Large Table", kLargeFlag, "Large Table")),
    Id(5003, WithCheck(Code("Spark Base Timing - Table", BaseTimingTable), kTimingSizes)),
    Id(5004, Header("Spark ESC Parameters")),
    Id(5005,
       Number("Spark ESC Parameters - Retard Per Ring", InSpark(spark::escRetardPerRing), Value::UInt32, "%.0f\xB0")),
    Id(5006, Number("Spark ESC Parameters - Timing Restore Rate", InSpark(spark::escTimingRestoreRate), Value::UInt32,
                    "%.0f\xB0")),
    Id(5007, Table("Spark ESC Parameters - Max Timing Retard", kMaxTimingRetard)),
    Id(5008, Header("Spark Modifiers")),
    Id(5009, Curve("Spark Modifiers - Timing vs Coolant Temperature", kTimingVsCoolant)),
    Id(5010, Curve("Spark Modifiers - Timing vs Manifold Air Temperature", kTimingVsMat)),
};

// Ten rows for ten ids; a new page also needs kSparkIds changed.
static_assert(FirstMisnumberedRow(kRows, kSparkIds.first, kSparkIds.last) == -1);

}  // namespace

const SectionPages kSparkPages{kRows};

}  // namespace tune::view::pages
