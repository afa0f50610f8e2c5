// The Traction pages: the setup, the four correction methods with their
// curves over driveshaft speed, the nitrous stage enables and the four input
// function groups.
#include "tunefile/traction_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

// Builds the Traction section's page table at compile time. Each correction method keeps its
// settings in a block with the same inner layout, so one pair of helpers turns a block's base
// offset and two y axes into five curve descriptions, and the table rows point at those. The table
// lists the rows in id order, and an assertion checks their numbering during compilation. The
// finished table is handed out through one SectionPages object, the only name defined outside the
// unnamed namespace. Nothing here reads a tune file; the rows only say where a value lies and how
// to show it.
constexpr SectionId T = SectionId::Traction;
// Binds a byte offset to the Traction section, so the rows and curves below need only name offsets
// from the layout header.
constexpr Where F(uint32_t offset) { return At(T, offset); }

// Every curve of a method lies over that method's own driveshaft axis, each
// file's curve over that file's axis.
constexpr AxisSpec kDriveshaft{.title = "Driveshaft",
                               .units = "",
                               .valueFormat = "%.0f",
                               .labelFormat = "%.0f",
                               .min = 0.0f,
                               .max = 999999.0f,
                               .showTitle = 1,
                               .showLabels = 0,
                               .limitToBreakpoints = 0};

// The degree sign is written as the single byte B0, not as UTF-8, so whatever displays these
// strings has to treat them as single-byte text. The scale is fixed at 0 to 40 degrees, with
// automatic scaling off.
constexpr AxisSpec kTimingReduction{.title = "Timing Retard",
                                    .units = "\xB0",
                                    .valueFormat = "%.1f",
                                    .labelFormat = "%.1f\xB0",
                                    .min = 0.0f,
                                    .max = 40.0f,
                                    .showTitle = 1,
                                    .showLabels = 1,
                                    .autoScale = 0,
                                    .scale = 1};
// Used for both the restore and the removal curve of the timing method, which is why the title
// names neither. The range is that of a rate per second, separate from the 0 to 40 degrees of the
// retard curves.
constexpr AxisSpec kTimingRate{.title = "Timing",
                               .units =
                                   "\xB0"
                                   "/sec",
                               .valueFormat = "%.1f",
                               .labelFormat =
                                   "%.1f\xB0"
                                   "/sec",
                               .min = 0.0f,
                               .max = 99.9f,
                               .showTitle = 1,
                               .showLabels = 1,
                               .autoScale = 0,
                               .scale = 1};
// The units text holds a bare percent sign, while the label is a printf-style format and needs it
// doubled: a value of 25 gives the label "25 %". Values are shown as whole percents here, unlike
// the throttle reduction, which keeps one decimal.
constexpr AxisSpec kNitrousReduction{.title = "Nitrous Reduction",
                                     .units = "%",
                                     .valueFormat = "%.0f",
                                     .labelFormat = "%.0f %%",
                                     .min = 0.0f,
                                     .max = 100.0f,
                                     .showTitle = 1,
                                     .showLabels = 1,
                                     .autoScale = 0,
                                     .scale = 1};
// Shares the 0 to 100 range of the nitrous reduction but counts percent per second, and shows one
// decimal where the reduction shows none.
constexpr AxisSpec kNitrousRate{.title = "Nitrous",
                                .units = "%/sec",
                                .valueFormat = "%.1f",
                                .labelFormat = "%.1f %%/sec",
                                .min = 0.0f,
                                .max = 100.0f,
                                .showTitle = 1,
                                .showLabels = 1,
                                .autoScale = 0,
                                .scale = 1};
// Boost amounts are in PSI over a fixed range of 0 to 60; the rate axis below has its own, wider
// range.
constexpr AxisSpec kBoostReduction{.title = "Boost Reduction",
                                   .units = "PSI",
                                   .valueFormat = "%.1f",
                                   .labelFormat = "%.1f PSI",
                                   .min = 0.0f,
                                   .max = 60.0f,
                                   .showTitle = 1,
                                   .showLabels = 1,
                                   .autoScale = 0,
                                   .scale = 1};
constexpr AxisSpec kBoostRate{.title = "Boost",
                              .units = "PSI/sec",
                              .valueFormat = "%.1f",
                              .labelFormat = "%.1f PSI/sec",
                              .min = 0.0f,
                              .max = 100.0f,
                              .showTitle = 1,
                              .showLabels = 1,
                              .autoScale = 0,
                              .scale = 1};
constexpr AxisSpec kThrottleReduction{.title = "Throttle Reduction",
                                      .units = "%",
                                      .valueFormat = "%.1f",
                                      .labelFormat = "%.1f %%",
                                      .min = 0.0f,
                                      .max = 100.0f,
                                      .showTitle = 1,
                                      .showLabels = 1,
                                      .autoScale = 0,
                                      .scale = 1};
constexpr AxisSpec kThrottleRate{.title = "Throttle",
                                 .units = "%/sec",
                                 .valueFormat = "%.1f",
                                 .labelFormat = "%.1f %%/sec",
                                 .min = 0.0f,
                                 .max = 100.0f,
                                 .showTitle = 1,
                                 .showLabels = 1,
                                 .autoScale = 0,
                                 .scale = 1};

// The five curves of one method block, in block order (maximum, large,
// small, restore, removal); the axis between them is a row page.
struct MethodCurves {
  // The member order matters: Method fills this struct by position, and since the five members
  // share one type, swapping two of them would still compile and would put curves under the wrong
  // titles.
  CurveSpec maximum, large, small, restore, removal;
};

// Adds two offsets: method is where the block starts in the section, values is where the curve
// starts inside the block. The breakpoints come from the xAxis field of that same block, so a
// curve can't end up over another method's speeds as long as both use the one method argument. The
// y axis is copied into the result, so the caller's AxisSpec isn't referred to afterwards.
constexpr CurveSpec MethodCurve(uint32_t method, uint32_t values, const AxisSpec& y) {
  return {.values = {F(method + values)},
          .y = y,
          .hasBreakpoints = true,
          .breakpoints = {F(method + traction::method::xAxis.offset)},
          .x = kDriveshaft};
}

// Takes a block's base offset and its two y axes. The maximum, large and small curves are amounts
// and get the reduction axis; restore and removal are changes per second and get the rate axis.
constexpr MethodCurves Method(uint32_t method, const AxisSpec& reduction, const AxisSpec& rate) {
  namespace m = traction::method;
  // Positional initialisation: keep these five calls in the order in which MethodCurves declares
  // its members.
  return {MethodCurve(method, m::maximum.offset, reduction), MethodCurve(method, m::large.offset, reduction),
          MethodCurve(method, m::small.offset, reduction), MethodCurve(method, m::restoreRate.offset, rate),
          MethodCurve(method, m::removalRate.offset, rate)};
}

// These four sets have to be named constants with static storage. A PageRow holds its curve by
// pointer, so the table below could not be a constant expression if it pointed into temporaries.
constexpr MethodCurves kTiming = Method(traction::timing, kTimingReduction, kTimingRate);
constexpr MethodCurves kNitrous = Method(traction::nitrous, kNitrousReduction, kNitrousRate);
constexpr MethodCurves kBoost = Method(traction::boost, kBoostReduction, kBoostRate);
// The block that the layout header and the page titles call DBW; its curves are expressed as
// throttle percentages.
constexpr MethodCurves kThrottle = Method(traction::dbw, kThrottleReduction, kThrottleRate);

// Locates the breakpoint row of a method block for its own "X Axis" page. It is the same field
// that MethodCurve uses as breakpoints, so the page lists the very speeds that the method's five
// curves are drawn over.
constexpr Where Axis(uint32_t method) { return F(method + traction::method::xAxis.offset); }

// Ids are written out by hand and must leave room for rows that stand for several pages. The
// nitrous stage family covers eight ids, 12027 to 12034, so the next header is 12035; its fields
// lie 4 bytes apart, which puts stage #3 at 816 + 2 * 4 = 824. Each Pins row is followed by a gap
// of four ids: 12052, 12056, 12060, 12064. The curve rows are not given the method enable switches
// from the setup group, so they don't depend on them.
constexpr PageRow kRows[] = {
    Id(12001, Header("Traction - Setup")),
    Id(12002, Option("Traction - Setup - System Type", F(traction::systemType.offset), TractionSystemTypeText)),
    Id(12003, Check("Traction - Setup - Timing Method", F(traction::timingMethodEnabled.offset), "Enable")),
    Id(12004, Check("Traction - Setup - Nitrous Method", F(traction::nitrousMethodEnabled.offset), "Enable")),
    Id(12005, Check("Traction - Setup - Boost Method", F(traction::boostMethodEnabled.offset), "Enable")),
    Id(12006, Check("Traction - Setup - DBW Method", F(traction::dbwMethodEnabled.offset), "Enable")),
    Id(12007, Channel("Traction - Setup - Speed Input", F(traction::speedInputChannel.offset))),
    // Stored as unsigned speeds: a top bit set is a large speed, not a negative one.
    Id(12008, Number("Traction - Setup - Minimum Driveshaft Speed for Activation",
                     F(traction::minDriveshaftSpeed.offset), Value::UInt32, "%.0f")),
    Id(12009, Number("Traction - Setup - Maximum Driveshaft Speed for Activation",
                     F(traction::maxDriveshaftSpeed.offset), Value::UInt32, "%.0f")),
    Id(12010, Check("Traction - Setup - T.C. Enable", F(traction::tcEnabled.offset), "Enable")),

    Id(12011, Header("Traction - Timing Method")),
    Id(12012, Header("Traction - Timing Method - Retard")),
    Id(12013, Curve("Traction - Timing Method - Retard Maximum", kTiming.maximum)),
    Id(12014, Curve("Traction - Timing Method - Retard Large", kTiming.large)),
    Id(12015, Curve("Traction - Timing Method - Retard Small", kTiming.small)),
    Id(12016, Row("Traction - Timing Method - Retard X Axis", Axis(traction::timing), "%.0f")),
    Id(12017, Curve("Traction - Timing Method - Restore Rate", kTiming.restore)),
    Id(12018, Curve("Traction - Timing Method - Removal Rate", kTiming.removal)),

    Id(12019, Header("Traction - Nitrous Method")),
    Id(12020, Header("Traction - Nitrous Method - Reduction")),
    Id(12021, Curve("Traction - Nitrous Method - Reduction Maximum", kNitrous.maximum)),
    Id(12022, Curve("Traction - Nitrous Method - Reduction Large", kNitrous.large)),
    Id(12023, Curve("Traction - Nitrous Method - Reduction Small", kNitrous.small)),
    Id(12024, Row("Traction - Nitrous Method - Reduction X Axis", Axis(traction::nitrous), "%.0f")),
    Id(12025, Curve("Traction - Nitrous Method - Restore Rate", kNitrous.restore)),
    Id(12026, Curve("Traction - Nitrous Method - Removal Rate", kNitrous.removal)),
    Id(12027,
       Family(Check("Traction - Nitrous Method - Stage #%i", F(traction::nitrousStageEnabled.offset), "Enable"), 8, 4)),

    Id(12035, Header("Traction - Boost Method")),
    Id(12036, Header("Traction - Boost Method - Reduction")),
    Id(12037, Curve("Traction - Boost Method - Reduction Maximum", kBoost.maximum)),
    Id(12038, Curve("Traction - Boost Method - Reduction Large", kBoost.large)),
    Id(12039, Curve("Traction - Boost Method - Reduction Small", kBoost.small)),
    Id(12040, Row("Traction - Boost Method - Reduction X Axis", Axis(traction::boost), "%.0f")),
    Id(12041, Curve("Traction - Boost Method - Restore Rate", kBoost.restore)),
    Id(12042, Curve("Traction - Boost Method - Removal Rate", kBoost.removal)),

    Id(12043, Header("Traction - DBW Method")),
    Id(12044, Header("Traction - DBW Method - Throttle Reduction")),
    Id(12045, Curve("Traction - DBW Method - Throttle Reduction Maximum", kThrottle.maximum)),
    Id(12046, Curve("Traction - DBW Method - Throttle Reduction Large", kThrottle.large)),
    Id(12047, Curve("Traction - DBW Method - Throttle Reduction Small", kThrottle.small)),
    Id(12048, Row("Traction - DBW Method - Throttle Reduction X Axis", Axis(traction::dbw), "%.0f")),
    Id(12049, Curve("Traction - DBW Method - Restore Rate", kThrottle.restore)),
    Id(12050, Curve("Traction - DBW Method - Removal Rate", kThrottle.removal)),

    Id(12051, Header("Traction - Inputs/Outputs")),
    Id(12052, Pins("Traction - Inputs/Outputs - TC1/TC2 Input", F(traction::tc1Tc2Input))),
    Id(12056, Pins("Traction - Inputs/Outputs - TC Enable", F(traction::tcEnableInput))),
    Id(12060, Pins("Traction - Inputs/Outputs - Profiler Input", F(traction::profilerInput))),
    Id(12064, Pins("Traction - Inputs/Outputs - Smart Drop Input", F(traction::smartDropInput))),
};

// Pins two offsets of the layout header to fixed numbers, one for the start of the eight stage
// enables and one for the first input group. If an edit to the header moves either field,
// compilation stops here instead of the pages silently reading other bytes.
static_assert(traction::nitrousStageEnabled.offset == 816 && traction::tc1Tc2Input == 1616);

// A result of -1 means that no row is out of place. Inserting or removing a row therefore means
// renumbering the rows behind it, and keeping the section's id range in step, before this compiles
// again.
static_assert(FirstMisnumberedRow(kRows, kTractionIds.first, kTractionIds.last) == -1);

}  // namespace

// Stands outside the unnamed namespace so that other files can link to it. A const object at
// namespace scope is internal by default in C++, so this also relies on an earlier extern
// declaration being in scope.
const SectionPages kTractionPages{kRows};

}  // namespace tune::view::pages
