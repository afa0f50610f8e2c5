// The Nitrous section's pages: configuration with the two shared axis scales,
// the eight GPOs (their 64 bytes read through the view each page names,
// whatever the GPO's type), the eight stages as families of eight pages, one
// per stage, the purge settings and the 27 I/O function groups.
#include "tunefile/io_function.h"
#include "tunefile/kvx_data.h"
#include "tunefile/nitrous_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

// Section shared by the address helpers below, which differ in where their offsets start: Sec
// counts from the section, Gpo and Stg from the first GPO or stage, and Io from the function
// groups. Rows pair such an address with a title and a format, and Gpos or Stages repeat a row for
// the other seven units. Two pages per stage need code, since their axis depends on a stored
// choice.
constexpr SectionId N = SectionId::Nitrous;
// One number serves both the GPOs and the stages. Page numbers are built on it too, since each
// family takes eight numbers in the table, so it cannot change alone.
constexpr int32_t kEight = 8;

// A section field.
template <class T>
constexpr Where Sec(layout::Ref<T> ref, uint32_t i = 0) {
  // The index picks an element of an array field and starts at 0, while titles count from 1:
  // "Input #3 Enabled" uses index 2.
  return At(N, ref.At(i));
}
// A field of GPO #1; a family adds kGpoSize per GPO.
template <class T>
constexpr Where Gpo(layout::Ref<T> ref, uint32_t i = 0) {
  // The index selects within GPO #1, such as a stage's flag, and does not select the GPO. Choosing
  // the GPO is left to the family's step, so an address built here should go through Gpos to reach
  // the others.
  return At(N, nitrous::Gpo(0) + ref.At(i));
}
// A field of stage #1; a family adds kStageSize per stage.
template <class T>
constexpr Where Stg(layout::Ref<T> ref, uint32_t i = 0) {
  // Works like Gpo, with the stage as the unit. In the table Stg(st::inputActions, 2) is input #3
  // of stage #1, and the family moves it to the same input of the later stages.
  return At(N, nitrous::Stage(0) + ref.At(i));
}
// Groups lie kSize bytes apart and k starts at 0. The eight inputs are 0 to 7, the enable and
// purge inputs 8 and 9, the stage outputs 10 to 17, the GPO outputs 18 to 25 and the purge output
// 26.
constexpr Where Io(uint32_t k) { return At(N, nitrous::kFunctions + iofn::kSize * k); }

// The step is the size of a whole GPO, so it fits only fields inside the GPO block. The GPO types
// are a plain array of the section, which is why their row calls Family itself with a step of 4.
constexpr PageRow Gpos(PageRow row) { return Family(row, kEight, nitrous::kGpoSize); }
// Also wraps rows that have no field, such as the stage headings and the two code pages; there the
// family supplies the page numbers and the stage number in the title.
constexpr PageRow Stages(PageRow row) { return Family(row, kEight, nitrous::kStageSize); }

namespace gpo = nitrous::gpo;
namespace st = nitrous::stage;

// The stages' x-axis pages show, by file 1's units or strategy, a shared axis
// scale of the section (fixed: it does not move with the stage) or the
// stage's own axis. The files must agree on the units first: the two axes
// of different units mean nothing side by side.
constexpr Where kRpmScale = Fixed(N, nitrous::rpmAxis.offset);
// Only the progressive axis can choose this scale, while the rpm scale serves the retard axis as
// well. Without Fixed, the pages of stage #2 and later would look for the scale one or more stage
// sizes too far on.
constexpr Where kBoostScale = Fixed(N, nitrous::boostAxis.offset);

// The field is the units of the page's own stage, so a mismatch in stage #2 does not hold back the
// retard axis of stage #5.
constexpr CheckSpec kRetardUnitsCheck{Stg(st::retardAxisUnits), 4, "X Axis Units Mismatch",
                                      "The axis units do not match and cannot be compared.", Way::RefuseKeep};
// The strategy plays the part that the units play for the retard axis, because it decides which
// kind of quantity the x axis holds. DrawProgressiveXAxis reads this spec's field, so the check
// and the choice cannot drift apart.
constexpr CheckSpec kStrategyCheck{Stg(st::progressiveStrategy), 4, "Progressive Strategy Mismatch",
                                   "The axis units (progressive strategy) do not match and cannot be compared.",
                                   Way::RefuseKeep};

// Shared ending of both axis pages. It does not care whether the address is a fixed scale or
// belongs to the stage, since that is already part of the Where it receives.
PageDescription AxisRow(const PageContext& ctx, const Where& axis, const char* format) {
  const ArraySpec spec{axis};
  // Both files are read at the same address and for the same number of points, which makes point n
  // of one stand against point n of the other. RowPage gets pointers only, so the two lengths must
  // stay equal.
  const auto v1 = ReadAxis(ctx, ctx.file1, spec, kCurvePoints);
  const auto v2 = ReadAxis(ctx, ctx.file2, spec, kCurvePoints);
  // One format serves both files, and the caller picks it to suit the axis: no decimals for rpm
  // and boost, two for time. The buffers are local and stay alive until RowPage returns.
  return RowPage(ctx.title, ctx.id, format, v1.data(), v2.data());
}

// Meant to be reached through RetardXAxis. It looks at file 1's units alone, which is enough only
// once both files are known to agree.
PageDescription DrawRetardXAxis(const PageContext& ctx) {
  // With units 1 the page shows the section's shared rpm scale, the same values as page 9016,
  // whichever stage is being viewed.
  if (Read<int32_t>(ctx, ctx.file1, kRetardUnitsCheck.field) == 1) return AxisRow(ctx, kRpmScale, "%.0f");
  // Units other than 1, including numbers outside the expected set, end up here. Page 9390 is 9388
  // + 2, so it reads the time axis of stage #3, two stage sizes beyond the address named here.
  return AxisRow(ctx, Stg(st::retardTimeAxis), "%.2f");
}
// Entry point used by the table. The drawing function is handed over instead of being called, so
// the units can be compared before an axis is read.
PageDescription RetardXAxis(const PageContext& ctx) { return Checked(ctx, kRetardUnitsCheck, &DrawRetardXAxis); }

// Has the same need as DrawRetardXAxis: the strategies must match before file 1's value may speak
// for both files.
PageDescription DrawProgressiveXAxis(const PageContext& ctx) {
  // The values 1 and 2 choose a scale shared by the section, and other values fall through to the
  // stage's own axis. These numbers are the stored strategy, not the stage.
  switch (Read<int32_t>(ctx, ctx.file1, kStrategyCheck.field)) {
    case 1: return AxisRow(ctx, kRpmScale, "%.0f");
    // Shows the same scale as page 9017, in whole numbers as there.
    case 2: return AxisRow(ctx, kBoostScale, "%.0f");
    // Besides the time strategy this takes in unknown values, so a page is still returned for
    // them. Page 9459 is 9452 + 7 and therefore shows the time axis of stage #8.
    default: return AxisRow(ctx, Stg(st::progressiveTimeAxis), "%.2f");
  }
}
// The table has to name this function and not the drawing one. Otherwise an rpm axis of one file
// could be set against a time axis of the other under a single format.
PageDescription ProgressiveXAxis(const PageContext& ctx) { return Checked(ctx, kStrategyCheck, &DrawProgressiveXAxis); }

// Added fuel at 16 solenoid duty cycles spread evenly over 0-100 %.
constexpr CurveSpec kAddedFuel{.values = {Stg(st::addedFuel)},
                               .y = {.title = "Added Fuel",
                                     .units = "lb/hr",
                                     .valueFormat = "%.0f",
                                     .labelFormat = "%.0f",
                                     .min = 0,
                                     .max = 600,
                                     .showTitle = 1,
                                     .showLabels = 1,
                                     .autoScale = 1,
                                     .scale = 1},
                               .hasBreakpoints = false,
                               .x = {.title = "Solenoid Duty Cycle",
                                     .units = "%",
                                     .valueFormat = "%.0f",
                                     .labelFormat = "%.0f",
                                     .min = 0,
                                     .max = 100,
                                     .showTitle = 1,
                                     .showLabels = 0,
                                     .limitToBreakpoints = 1}};

// A page number is the row's first number plus the unit, counted from 0. Stage #3 of GPO #5 starts
// from 9059 and adds 4, giving page 9063, whose flag lies four GPO sizes after that of GPO #1.
// Each Pins row takes four numbers, so group k begins at 9475 + 4k: the purge output, group 26,
// begins at 9579. A new row in the middle means renumbering what follows it.
constexpr PageRow kRows[] = {
    Id(9001, Header("Nitrous - Config")),
    Id(9002, Check("Nitrous - Config - Input #1 Enabled", Sec(nitrous::inputEnabled, 0), "Enable")),
    Id(9003, Check("Nitrous - Config - Input #2 Enabled", Sec(nitrous::inputEnabled, 1), "Enable")),
    Id(9004, Check("Nitrous - Config - Input #3 Enabled", Sec(nitrous::inputEnabled, 2), "Enable")),
    Id(9005, Check("Nitrous - Config - Input #4 Enabled", Sec(nitrous::inputEnabled, 3), "Enable")),
    Id(9006, Check("Nitrous - Config - Input #5 Enabled", Sec(nitrous::inputEnabled, 4), "Enable")),
    Id(9007, Check("Nitrous - Config - Input #6 Enabled", Sec(nitrous::inputEnabled, 5), "Enable")),
    Id(9008, Check("Nitrous - Config - Input #7 Enabled", Sec(nitrous::inputEnabled, 6), "Enable")),
    Id(9009, Check("Nitrous - Config - Input #8 Enabled", Sec(nitrous::inputEnabled, 7), "Enable")),
    Id(9010, Number("Nitrous - Config - TPS Trigger", Sec(nitrous::tpsTrigger), Value::UInt32, "%.0f%%")),
    Id(9011, Check("Nitrous - Config - AFR Lean Cutoff Enabled", Sec(nitrous::afrLeanCutoffEnabled), "Enable")),
    Id(9012, Check("Nitrous - Config - AFR Rich Cutoff Enabled", Sec(nitrous::afrRichCutoffEnabled), "Enable")),
    Id(9013, Number("Nitrous - Config - AFR Lean Cutoff", Sec(nitrous::afrLeanCutoff), Value::Float, "%.2f A/F")),
    Id(9014, Number("Nitrous - Config - AFR Rich Cutoff", Sec(nitrous::afrRichCutoff), Value::Float, "%.2f A/F")),
    Id(9015, Number("Nitrous - Config - Cutoff Delay", Sec(nitrous::cutoffDelay), Value::Float, "%.2f sec")),
    Id(9016, Row("Nitrous - Config - Nitrous RPM Axis Scale", Sec(nitrous::rpmAxis), "%.0f")),
    Id(9017, Row("Nitrous - Config - Nitrous Boost Axis Scale", Sec(nitrous::boostAxis), "%.0f")),

    Id(9018, Header("Nitrous - GPOs")),
    Id(9019, Family(Option("Nitrous - GPO #%i Type", Sec(nitrous::gpoTypes), GpoTypeText), kEight, 4)),
    Id(9027, Gpos(Number("Nitrous - GPO #%i RPM", Gpo(gpo::rpm), Value::Float, "%.0f RPM"))),
    Id(9035, Gpos(Number("Nitrous - GPO #%i Boost", Gpo(gpo::boost), Value::Float, "%.1f psi"))),
    // 9043 + 8(k - 1) + g: stage k of GPO g.
    Id(9043, Gpos(Check("Nitrous - GPO #%i - Stage #1 Enabled", Gpo(gpo::stageEnabled, 0), "Enable"))),
    Id(9051, Gpos(Check("Nitrous - GPO #%i - Stage #2 Enabled", Gpo(gpo::stageEnabled, 1), "Enable"))),
    Id(9059, Gpos(Check("Nitrous - GPO #%i - Stage #3 Enabled", Gpo(gpo::stageEnabled, 2), "Enable"))),
    Id(9067, Gpos(Check("Nitrous - GPO #%i - Stage #4 Enabled", Gpo(gpo::stageEnabled, 3), "Enable"))),
    Id(9075, Gpos(Check("Nitrous - GPO #%i - Stage #5 Enabled", Gpo(gpo::stageEnabled, 4), "Enable"))),
    Id(9083, Gpos(Check("Nitrous - GPO #%i - Stage #6 Enabled", Gpo(gpo::stageEnabled, 5), "Enable"))),
    Id(9091, Gpos(Check("Nitrous - GPO #%i - Stage #7 Enabled", Gpo(gpo::stageEnabled, 6), "Enable"))),
    Id(9099, Gpos(Check("Nitrous - GPO #%i - Stage #8 Enabled", Gpo(gpo::stageEnabled, 7), "Enable"))),
    // 9107 + 8(k - 1) + g.
    Id(9107, Gpos(Number("Nitrous - GPO #%i - Stage #1 Percent", Gpo(gpo::stagePercent, 0), Value::UInt32, "%.0f %%"))),
    Id(9115, Gpos(Number("Nitrous - GPO #%i - Stage #2 Percent", Gpo(gpo::stagePercent, 1), Value::UInt32, "%.0f %%"))),
    Id(9123, Gpos(Number("Nitrous - GPO #%i - Stage #3 Percent", Gpo(gpo::stagePercent, 2), Value::UInt32, "%.0f %%"))),
    Id(9131, Gpos(Number("Nitrous - GPO #%i - Stage #4 Percent", Gpo(gpo::stagePercent, 3), Value::UInt32, "%.0f %%"))),
    Id(9139, Gpos(Number("Nitrous - GPO #%i - Stage #5 Percent", Gpo(gpo::stagePercent, 4), Value::UInt32, "%.0f %%"))),
    Id(9147, Gpos(Number("Nitrous - GPO #%i - Stage #6 Percent", Gpo(gpo::stagePercent, 5), Value::UInt32, "%.0f %%"))),
    Id(9155, Gpos(Number("Nitrous - GPO #%i - Stage #7 Percent", Gpo(gpo::stagePercent, 6), Value::UInt32, "%.0f %%"))),
    Id(9163, Gpos(Number("Nitrous - GPO #%i - Stage #8 Percent", Gpo(gpo::stagePercent, 7), Value::UInt32, "%.0f %%"))),

    Id(9171, Header("Nitrous - Stages")),
    // From 9172 every row is a family of the eight stages: page 9172 + 8j + s is stage s.
    Id(9172, Stages(Header("Nitrous - Stage #%i"))),
    Id(9180, Stages(Check("Nitrous - Stage #%i - Activate", Stg(st::activate), "Enabled"))),
    Id(9188, Stages(Check("Nitrous - Stage #%i - Disable", Stg(st::disable), "Disabled"))),
    Id(9196, Stages(Option("Nitrous - Stage #%i - Nitrous Type", Stg(st::nitrousType), NitrousTypeText))),
    Id(9204, Stages(Number("Nitrous - Stage #%i - Dry Fuel Delay", Stg(st::dryFuelDelay), Value::UInt32, "%.0f msec"))),
    Id(9212, Stages(Option("Nitrous - Stage #%i - Input #1", Stg(st::inputActions, 0), StageInputActionText))),
    Id(9220, Stages(Option("Nitrous - Stage #%i - Input #2", Stg(st::inputActions, 1), StageInputActionText))),
    Id(9228, Stages(Option("Nitrous - Stage #%i - Input #3", Stg(st::inputActions, 2), StageInputActionText))),
    Id(9236, Stages(Option("Nitrous - Stage #%i - Input #4", Stg(st::inputActions, 3), StageInputActionText))),
    Id(9244, Stages(Option("Nitrous - Stage #%i - Input #5", Stg(st::inputActions, 4), StageInputActionText))),
    Id(9252, Stages(Option("Nitrous - Stage #%i - Input #6", Stg(st::inputActions, 5), StageInputActionText))),
    Id(9260, Stages(Option("Nitrous - Stage #%i - Input #7", Stg(st::inputActions, 6), StageInputActionText))),
    Id(9268, Stages(Option("Nitrous - Stage #%i - Input #8", Stg(st::inputActions, 7), StageInputActionText))),
    Id(9276, Stages(Number("Nitrous - Stage #%i - Input Reactivation Time", Stg(st::inputReactivationTime),
                           Value::Float, "%.2f sec"))),
    Id(9284, Stages(Number("Nitrous - Stage #%i - Minimum RPM", Stg(st::minimumRpm), Value::Float, "%.0f RPM"))),
    Id(9292, Stages(Number("Nitrous - Stage #%i - Maximum RPM", Stg(st::maximumRpm), Value::Float, "%.0f RPM"))),
    Id(9300, Stages(Number("Nitrous - Stage #%i - Stage Activation Delay", Stg(st::stageActivationDelay), Value::Float,
                           "%.2f sec"))),
    Id(9308, Stages(Check("Nitrous - Stage #%i - Stage Duration Enabled", Stg(st::stageDurationEnabled), "Enabled"))),
    Id(9316, Stages(Number("Nitrous - Stage #%i - Stage Duration", Stg(st::stageDuration), Value::Float, "%.2f sec"))),
    Id(9324, Stages(Check("Nitrous - Stage #%i - Boost Cutoff Enabled", Stg(st::boostCutoffEnabled), "Enabled"))),
    Id(9332, Stages(Number("Nitrous - Stage #%i - Boost Cutoff", Stg(st::boostCutoff), Value::Float, "%.1f psi"))),
    Id(9340,
       Stages(Option("Nitrous - Stage #%i - Pedaling Strategy", Stg(st::pedalingStrategy), PedalingStrategyText))),
    Id(9348, Stages(Number("Nitrous - Stage #%i - Restart Time", Stg(st::restartTime), Value::Float, "%.2f sec"))),
    Id(9356, Stages(Check("Nitrous - Stage #%i - Fixed Timing Enable", Stg(st::fixedTimingEnabled), "Enabled"))),
    Id(9364, Stages(Number("Nitrous - Stage #%i - Fixed Timing", Stg(st::fixedTiming), Value::Float, "%.1f\xB0"))),
    Id(9372, Stages(Option("Nitrous - Stage #%i - Timing Retard X Axis Units", Stg(st::retardAxisUnits),
                           RetardAxisUnitsText))),
    Id(9380, Stages(Row("Nitrous - Stage #%i - Timing Retard", Stg(st::timingRetard), "%.1f"))),
    Id(9388, Stages(Code("Nitrous - Stage #%i - Timing Retard X Axis", &RetardXAxis))),
    Id(9396, Stages(Check("Nitrous - Stage #%i - Disable Closed Loop", Stg(st::disableClosedLoop), "Disabled"))),
    Id(9404, Stages(Check("Nitrous - Stage #%i - Run Closed Loop to New Target A/F Ratio",
                          Stg(st::closedLoopToNewTarget), "Enabled"))),
    Id(9412, Stages(Number("Nitrous - Stage #%i - Closed Loop Target A/F Ratio", Stg(st::closedLoopTargetAfr),
                           Value::Float, "%.1f AFR"))),
    Id(9420, Stages(Curve("Nitrous - Stage #%i - Added Fuel", kAddedFuel))),
    Id(9428, Stages(Option("Nitrous - Stage #%i - Progressive Strategy", Stg(st::progressiveStrategy),
                           ProgressiveStrategyText))),
    Id(9436, Stages(Number("Nitrous - Stage #%i - Frequency", Stg(st::frequency), Value::Float, "%.0f Hz"))),
    Id(9444,
       Stages(Row("Nitrous - Stage #%i - Progressive Control Table - Percent", Stg(st::progressivePercent), "%.0f"))),
    Id(9452, Stages(Code("Nitrous - Stage #%i - Progressive Control Table - X Axis", &ProgressiveXAxis))),
    Id(9460, Stages(Number("Nitrous - Stage #%i - Timing Retard Hold After Deactivation", Stg(st::retardHold),
                           Value::Float, "%.2f sec"))),

    Id(9468, Header("Nitrous - Purge")),
    Id(9469, Check("Nitrous - Purge - Activate", Sec(nitrous::purgeActivate), "Activate")),
    Id(9470, Number("Nitrous - Purge - Start Frequency", Sec(nitrous::purgeStartFrequency), Value::Float, "%.0f Hz")),
    Id(9471, Number("Nitrous - Purge - End Frequency", Sec(nitrous::purgeEndFrequency), Value::Float, "%.0f Hz")),
    Id(9472, Number("Nitrous - Purge - Ramp Time", Sec(nitrous::purgeRampTime), Value::Float, "%.1f sec")),
    Id(9473, Number("Nitrous - Purge - Percent", Sec(nitrous::purgePercent), Value::Float, "%.0f%%")),

    Id(9474, Header("Nitrous - I/O")),
    Id(9475, Pins("Nitrous - I/O - Input #1", Io(0))),
    Id(9479, Pins("Nitrous - I/O - Input #2", Io(1))),
    Id(9483, Pins("Nitrous - I/O - Input #3", Io(2))),
    Id(9487, Pins("Nitrous - I/O - Input #4", Io(3))),
    Id(9491, Pins("Nitrous - I/O - Input #5", Io(4))),
    Id(9495, Pins("Nitrous - I/O - Input #6", Io(5))),
    Id(9499, Pins("Nitrous - I/O - Input #7", Io(6))),
    Id(9503, Pins("Nitrous - I/O - Input #8", Io(7))),
    Id(9507, Pins("Nitrous - I/O - Enable Input", Io(8))),
    Id(9511, Pins("Nitrous - I/O - Purge Input", Io(9))),
    Id(9515, Pins("Nitrous - I/O - Stage #1 Output", Io(10))),
    Id(9519, Pins("Nitrous - I/O - Stage #2 Output", Io(11))),
    Id(9523, Pins("Nitrous - I/O - Stage #3 Output", Io(12))),
    Id(9527, Pins("Nitrous - I/O - Stage #4 Output", Io(13))),
    Id(9531, Pins("Nitrous - I/O - Stage #5 Output", Io(14))),
    Id(9535, Pins("Nitrous - I/O - Stage #6 Output", Io(15))),
    Id(9539, Pins("Nitrous - I/O - Stage #7 Output", Io(16))),
    Id(9543, Pins("Nitrous - I/O - Stage #8 Output", Io(17))),
    Id(9547, Pins("Nitrous - I/O - GPO #1 Output", Io(18))),
    Id(9551, Pins("Nitrous - I/O - GPO #2 Output", Io(19))),
    Id(9555, Pins("Nitrous - I/O - GPO #3 Output", Io(20))),
    Id(9559, Pins("Nitrous - I/O - GPO #4 Output", Io(21))),
    Id(9563, Pins("Nitrous - I/O - GPO #5 Output", Io(22))),
    Id(9567, Pins("Nitrous - I/O - GPO #6 Output", Io(23))),
    Id(9571, Pins("Nitrous - I/O - GPO #7 Output", Io(24))),
    Id(9575, Pins("Nitrous - I/O - GPO #8 Output", Io(25))),
    Id(9579, Pins("Nitrous - I/O - Purge Output", Io(26))),
};

// Compares the numbers written in the rows with the range set aside for this section. A family
// given the wrong first number, or a forgotten row, fails the build.
static_assert(FirstMisnumberedRow(kRows, kNitrousIds.first, kNitrousIds.last) == -1);
// Pins down the start of the last function group, Io(26). If the start of the groups or their size
// changes in the layout so that this address moves, compilation stops before the pin pages can
// read other bytes.
static_assert(nitrous::kFunctions + iofn::kSize * 26 == 6080);

}  // namespace

// The one object here outside the unnamed namespace, through which other code gets at the rows.
// The bodies and check specs stay private and are reached by way of the rows.
const SectionPages kNitrousPages{kRows};

}  // namespace tune::view::pages
