/*
 * Describes the nitrous record as compile-time tables: field rows give each value's byte offset,
 * type, default and page, and group rows give the pages that span several fields or cut across the
 * GPOs. Both feed kNitrousLayout, and the typed handles at the end look their fields up in the
 * layouts by name, so a renamed or moved row carries through to its handle. Reading a GPO takes
 * two steps: its entry in gpoTypes selects the view, and that view's handle is then applied at the
 * GPO's own offset. The static_asserts tie the literal offsets together at build time.
 */
#pragma once
// The Nitrous section: configuration with two shared axes, eight GPOs whose
// 64 bytes mean what their type says, eight stages, purge, and 27 I/O
// functions. Pages 9000-9582; 9000 is the whole record.
#include <cstdint>
#include <span>

#include "tunefile/layout_table.h"
#include "tunefile/section_id.h"

namespace tune::nitrous {

// The field tables and function arrays below write 8 out as a literal, so changing one of these
// counts alone does not resize the record.
inline constexpr int kGpoCount = 8, kStageCount = 8, kInputCount = 8;
// The GPOs start after the 12-byte header, 184 bytes of configuration and 32 bytes of gpoTypes: 12
// + 184 + 32 = 228.
inline constexpr uint32_t kGpos = 228, kGpoSize = 64;
// The stages follow the eight GPOs directly: 228 + 8 * 64 = 740. A stage ends with a 16-float axis
// at 380, hence 380 + 64 = 444 bytes.
inline constexpr uint32_t kStages = 740, kStageSize = 444;
// k runs from 0 to 7 and is not checked: Gpo(7) is 676, while Gpo(8) is 740, already the first
// stage.
constexpr uint32_t Gpo(int k) { return kGpos + kGpoSize * static_cast<uint32_t>(k); }
// s runs from 0 to 7, also unchecked: Stage(7) is 3848, and Stage(8) would be 4292, the start of
// the purge fields.
constexpr uint32_t Stage(int s) { return kStages + kStageSize * static_cast<uint32_t>(s); }

// Truncation keeps the points whole: point 1 is 1333, not 1333.33, and point 15 is exactly 20000.
void FillRpmAxis(std::span<uint8_t> field, const layout::Indices& where);    // trunc(i * 20000 / 15)
// The stored unit is psi, so the last point reads about 144.9 and not 999.
void FillBoostAxis(std::span<uint8_t> field, const layout::Indices& where);  // i * 999 / 15 kPa in psi
// Used for both time axes of a stage, so they start out equal: 0, 6.6, 13.2 and so on up to 99.
void FillTimeAxis(std::span<uint8_t> field, const layout::Indices& where);   // i * 99 / 15 seconds

}  // namespace tune::nitrous

namespace tune::layout {

// One GPO: 64 bytes stored, compared and copied as they are, read through the
// view its type selects (below). No page covers one whole GPO.
inline constexpr Field kNitrousGpoFields[] = {
    {0, Type::Byte, 64, "data", Zero(), NoPage()},
};
// This is the layout the record itself uses for its GPOs. The three views that follow only
// reinterpret the same 64 bytes, which is why they carry neither defaults nor pages.
inline constexpr Layout kNitrousGpoLayout{"NitrousGpo", 0, nitrous::kGpoSize, kNitrousGpoFields};

// Types 1 and 2 switch by RPM, 3 and 4 by boost, 5 and 6 by nitrous percent.
inline constexpr Field kNitrousGpoRpmViewFields[] = {
    {0, Type::Float, 1, "rpm", None(), NoPage()},
    {4, Type::Pad, 60, "unused", None(), NoPage()},
};
// Only the first word has a meaning here; the 60 bytes of padding bring the view to the full GPO
// size that FitsGpo demands.
inline constexpr Layout kNitrousGpoRpmView{"NitrousGpoRpmView", 0, 64, kNitrousGpoRpmViewFields};
inline constexpr Field kNitrousGpoBoostViewFields[] = {
    {0, Type::Float, 1, "boost", None(), NoPage()},
    {4, Type::Pad, 60, "unused", None(), NoPage()},
};
// The same shape as the RPM view, kept apart so that the first float is read under its own name. A
// GPO whose type changes keeps its old bytes unless they are rewritten, and an RPM would then be
// read as a boost.
inline constexpr Layout kNitrousGpoBoostView{"NitrousGpoBoostView", 0, 64, kNitrousGpoBoostViewFields};
inline constexpr Field kNitrousGpoPercentViewFields[] = {
    {0, Type::Int32, 8, "stageEnabled", None(), NoPage()},
    {32, Type::UInt32, 8, "stagePercent", None(), NoPage()},
};
// Fills the GPO without padding: eight flags in bytes 0 to 31 and eight percents in bytes 32 to
// 63, both indexed by stage. Flag 0 overlaps the rpm and boost words of the other views.
inline constexpr Layout kNitrousGpoPercentView{"NitrousGpoPercentView", 0, 64, kNitrousGpoPercentViewFields};

namespace nitrous_rows {
// A field of stage s: page base + s, or base + 8m + s for element m of an array of eight.
constexpr Page Staged(int32_t base, int32_t step = 0) { return {.first = base, .step = step, .outer = 1}; }
}  // namespace nitrous_rows

// Rows follow the byte order of the record, not the page order: retardHold sits at byte 228
// between fields of pages 9388 and 9396, yet its pages start at 9460. A 16-float array takes one
// page per stage, while inputActions takes one page per element: element 2 of stage 1 is page 9212
// + 8 * 2 + 1 = 9229. Its 64 pages end at 9275, just before inputReactivationTime at 9276.
inline constexpr Field kNitrousStageFields[] = {
    {0, Type::Int32, 1, "activate", Zero(), nitrous_rows::Staged(9180)},
    {4, Type::Int32, 1, "disable", Zero(), nitrous_rows::Staged(9188)},
    {8, Type::Int32, 1, "nitrousType", Zero(), nitrous_rows::Staged(9196)},
    {12, Type::UInt32, 1, "dryFuelDelay", Zero(), nitrous_rows::Staged(9204)},
    {16, Type::Float, 1, "minimumRpm", Number(0.0), nitrous_rows::Staged(9284)},
    {20, Type::Float, 1, "maximumRpm", Number(0.0), nitrous_rows::Staged(9292)},
    {24, Type::Float, 1, "stageActivationDelay", Number(0.0), nitrous_rows::Staged(9300)},
    {28, Type::Int32, 1, "stageDurationEnabled", Zero(), nitrous_rows::Staged(9308)},
    {32, Type::Float, 1, "stageDuration", Number(0.0), nitrous_rows::Staged(9316)},
    {36, Type::Int32, 1, "boostCutoffEnabled", Zero(), nitrous_rows::Staged(9324)},
    {40, Type::Float, 1, "boostCutoff", Number(0.0), nitrous_rows::Staged(9332)},
    {44, Type::Int32, 8, "inputActions", Zero(), nitrous_rows::Staged(9212, 8)},
    {76, Type::Float, 1, "inputReactivationTime", Number(0.0), nitrous_rows::Staged(9276)},
    {80, Type::Int32, 1, "pedalingStrategy", Zero(), nitrous_rows::Staged(9340)},
    {84, Type::Float, 1, "restartTime", Number(0.0), nitrous_rows::Staged(9348)},
    {88, Type::Int32, 1, "fixedTimingEnabled", Zero(), nitrous_rows::Staged(9356)},
    {92, Type::Float, 1, "fixedTiming", Number(0.0), nitrous_rows::Staged(9364)},
    {96, Type::Int32, 1, "retardAxisUnits", Zero(), nitrous_rows::Staged(9372)},
    {100, Type::Float, 16, "timingRetard", Number(0.0), nitrous_rows::Staged(9380)},
    {164, Type::Float, 16, "retardTimeAxis", Fill(nitrous::FillTimeAxis), nitrous_rows::Staged(9388)},
    {228, Type::Float, 1, "retardHold", Number(0.5), nitrous_rows::Staged(9460)},
    {232, Type::Int32, 1, "disableClosedLoop", Zero(), nitrous_rows::Staged(9396)},
    {236, Type::Int32, 1, "closedLoopToNewTarget", Zero(), nitrous_rows::Staged(9404)},
    {240, Type::Float, 1, "closedLoopTargetAfr", Number(14.0), nitrous_rows::Staged(9412)},
    {244, Type::Float, 16, "addedFuel", Number(0.0), nitrous_rows::Staged(9420)},
    {308, Type::Int32, 1, "progressiveStrategy", Zero(), nitrous_rows::Staged(9428)},
    {312, Type::Float, 1, "frequency", Number(10.0), nitrous_rows::Staged(9436)},
    {316, Type::Float, 16, "progressivePercent", Number(0.0), nitrous_rows::Staged(9444)},
    {380, Type::Float, 16, "progressiveTimeAxis", Fill(nitrous::FillTimeAxis), nitrous_rows::Staged(9452)},
};
// The size is the constant that Stage() also multiplies by, so the element layout and the offsets
// of the eight stages cannot drift apart.
inline constexpr Layout kNitrousStageLayout{"NitrousStage", 0, nitrous::kStageSize, kNitrousStageFields};

// In every function the label is empty, reserved 0, fixedPin 0 and no pin.
inline constexpr IOFunctionDef kNitrousInputFunctions[8] = {
    {33, "N20 Input #1", 0, 0, 1, 16, -1},  {34, "N20 Input #2", 0, 0, 1, 16, -1},
    {35, "N20 Input #3", 0, 0, 1, 16, -1},  {337, "N20 Input #4", 0, 0, 1, 16, -1},
    {338, "N20 Input #5", 0, 0, 1, 16, -1}, {339, "N20 Input #6", 0, 0, 1, 16, -1},
    {340, "N20 Input #7", 0, 0, 1, 16, -1}, {341, "N20 Input #8", 0, 0, 1, 16, -1},
};
// The third value is 1 here and 0 in the other 26 functions.
inline constexpr IOFunctionDef kNitrousEnableInputFunction[1] = {{36, "N20 Enable", 1, 0, 1, 16, -1}};
// The ids of all 27 functions form two runs, 33 to 46 and 337 to 349. They follow neither the byte
// order nor the page order of the record.
inline constexpr IOFunctionDef kNitrousPurgeInputFunction[1] = {{37, "N20 Purge In", 0, 0, 1, 16, -1}};
// The ids jump from 41 to 342 after the fourth stage, so an id cannot be worked out as the first
// id plus the index. The inputs jump one element sooner, after the third.
inline constexpr IOFunctionDef kNitrousStageOutputFunctions[8] = {
    {38, "N20 Stg1 Out", 0, 0, 0, 512, -1},  {39, "N20 Stg2 Out", 0, 0, 0, 512, -1},
    {40, "N20 Stg3 Out", 0, 0, 0, 512, -1},  {41, "N20 Stg4 Out", 0, 0, 0, 512, -1},
    {342, "N20 Stg5 Out", 0, 0, 0, 512, -1}, {343, "N20 Stg6 Out", 0, 0, 0, 512, -1},
    {344, "N20 Stg7 Out", 0, 0, 0, 512, -1}, {345, "N20 Stg8 Out", 0, 0, 0, 512, -1},
};
// Same id jump after the fourth element, from 45 to 346. The sixth value is 16 as for the inputs,
// where the stage and purge outputs have 512.
inline constexpr IOFunctionDef kNitrousGpoOutputFunctions[8] = {
    {42, "N20 GPO #1", 0, 0, 0, 16, -1},  {43, "N20 GPO #2", 0, 0, 0, 16, -1},
    {44, "N20 GPO #3", 0, 0, 0, 16, -1},  {45, "N20 GPO #4", 0, 0, 0, 16, -1},
    {346, "N20 GPO #5", 0, 0, 0, 16, -1}, {347, "N20 GPO #6", 0, 0, 0, 16, -1},
    {348, "N20 GPO #7", 0, 0, 0, 16, -1}, {349, "N20 GPO #8", 0, 0, 0, 16, -1},
};
// An array of one, so that single functions go through IOFunctions() in the same way as the sets
// of eight.
inline constexpr IOFunctionDef kNitrousPurgeOutputFunction[1] = {{46, "N20 Purge Out", 0, 0, 0, 512, -1}};

// The rows must stay in step with the groups below, which repeat some of these offsets as plain
// numbers. gpos and stages give no default of their own, since their element layouts hold the
// defaults. An I/O function takes 68 bytes and four pages: the eight inputs run from 4312 to 4856
// and from page 9475 to 9507, where enableInput begins.
inline constexpr Field kNitrousFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 8, "inputEnabled", Zero(), Family(9002)},
    {44, Type::UInt32, 1, "tpsTrigger", Number(1), P(9010)},
    {48, Type::Int32, 1, "afrLeanCutoffEnabled", Zero(), P(9011)},
    {52, Type::Int32, 1, "afrRichCutoffEnabled", Zero(), P(9012)},
    {56, Type::Float, 1, "afrLeanCutoff", Number(2.0), P(9013)},
    {60, Type::Float, 1, "afrRichCutoff", Number(20.0), P(9014)},
    {64, Type::Float, 1, "cutoffDelay", Number(0.0), P(9015)},
    {68, Type::Float, 16, "rpmAxis", Fill(nitrous::FillRpmAxis), P(9016)},
    {132, Type::Float, 16, "boostAxis", Fill(nitrous::FillBoostAxis), P(9017)},
    {196, Type::Int32, 8, "gpoTypes", Zero(), Family(9019)},
    {nitrous::kGpos, Type::Record, 8, "gpos", None(), In(9018), &kNitrousGpoLayout},
    {nitrous::kStages, Type::Record, 8, "stages", None(), Family(9172), &kNitrousStageLayout},
    {4292, Type::Int32, 1, "purgeActivate", Zero(), P(9469)},
    {4296, Type::Float, 1, "purgeStartFrequency", Number(1.0), P(9470)},
    {4300, Type::Float, 1, "purgeEndFrequency", Number(999.0), P(9471)},
    {4304, Type::Float, 1, "purgeRampTime", Number(0.0), P(9472)},
    {4308, Type::Float, 1, "purgePercent", Number(0.0), P(9473)},
    {4312, Type::IOFunction, 8, "inputs", IOFunctions(kNitrousInputFunctions), Family(9475, 4)},
    {4856, Type::IOFunction, 1, "enableInput", IOFunctions(kNitrousEnableInputFunction), P(9507)},
    {4924, Type::IOFunction, 1, "purgeInput", IOFunctions(kNitrousPurgeInputFunction), P(9511)},
    {4992, Type::IOFunction, 8, "stageOutputs", IOFunctions(kNitrousStageOutputFunctions), Family(9515, 4)},
    {5536, Type::IOFunction, 8, "gpoOutputs", IOFunctions(kNitrousGpoOutputFunctions), Family(9547, 4)},
    {6080, Type::IOFunction, 1, "purgeOutput", IOFunctions(kNitrousPurgeOutputFunction), P(9579)},
};

// The GPO pages read the GPO's bytes through its views: RPM, boost and the
// stage-1 flag are the same first word. The percent-view pages run stage by
// stage: page first + 8m + k is stage m of GPO k.
inline constexpr Group kNitrousGroups[] = {
    {9001, 12, 184},    // configuration: inputEnabled to boostAxis
    {9018, 196, 544},   // gpoTypes and the eight GPOs
    {9027, nitrous::kGpos + OffsetOf(kNitrousGpoRpmView, "rpm"), 4, 8, nitrous::kGpoSize},
    {9035, nitrous::kGpos + OffsetOf(kNitrousGpoBoostView, "boost"), 4, 8, nitrous::kGpoSize},
    {9043, nitrous::kGpos + OffsetOf(kNitrousGpoPercentView, "stageEnabled"), 4, 64, nitrous::kGpoSize, 8, 4},
    {9107, nitrous::kGpos + OffsetOf(kNitrousGpoPercentView, "stagePercent"), 4, 64, nitrous::kGpoSize, 8, 4},
    {9171, nitrous::kStages, nitrous::kStageSize * 8},  // all eight stages
    {9468, 4292, 20},   // purge
    {9474, 4312, 1836}, // the 27 I/O functions
};

// Joins the field rows and the group rows into the one layout that the section handles are looked
// up in.
inline constexpr Layout kNitrousLayout = RecordLayout("NitrousSection", SectionId::Nitrous,
                                                      kNitrousFields, kNitrousGroups);

// Offsets in the rows are typed by hand, so a row that is added or resized has to be checked
// against its neighbours; this does it when building.
static_assert(Tiles(kNitrousLayout));
// The parts are header, configuration, gpoTypes, GPOs, stages, purge and functions, 6148 bytes in
// all. The last is 27 * 68 = 1836.
static_assert(12 + 184 + 32 + 512 + 3552 + 20 + 1836 == kNitrousLayout.size);
// Holds the named rows to the numbers used elsewhere: 740 is kStages, and 740 + 8 * 444 = 4292 is
// the offset written in the purge group.
static_assert(OffsetOf(kNitrousLayout, "stages") == 740 && OffsetOf(kNitrousLayout, "purgeActivate") == 4292);
// The last function starts 68 bytes before the end of the record: 6080 + 68 = 6148.
static_assert(OffsetOf(kNitrousLayout, "purgeOutput") == 6080);
// With 64 bytes of axis after it, this offset gives the stage size of 444.
static_assert(OffsetOf(kNitrousStageLayout, "progressiveTimeAxis") == 380);

// A view smaller or larger than the stored GPO would leave bytes unread or reach into the next
// one, so a new view belongs in the assert below as well.
constexpr bool FitsGpo(const Layout& view) { return Tiles(view) && view.size == kNitrousGpoLayout.size; }
static_assert(FitsGpo(kNitrousGpoRpmView) && FitsGpo(kNitrousGpoBoostView) && FitsGpo(kNitrousGpoPercentView));

}  // namespace tune::layout

// Typed handles. Section handles count from the record's first byte; stage
// handles from the stage's (add nitrous::Stage(s)); GPO view handles from the
// GPO's (add nitrous::Gpo(k)).
namespace tune::nitrous {
using layout::kNitrousLayout;
using layout::RefOf;
// The type given to each RefOf matches its row: int32_t for Int32, uint32_t for UInt32, float for
// Float. The handle starts at byte 12, the first of eight flags.
inline constexpr auto inputEnabled = RefOf<int32_t>(kNitrousLayout, "inputEnabled");
// Unsigned, unlike the enable flags around it, and 1 by default.
inline constexpr auto tpsTrigger = RefOf<uint32_t>(kNitrousLayout, "tpsTrigger");
inline constexpr auto afrLeanCutoffEnabled = RefOf<int32_t>(kNitrousLayout, "afrLeanCutoffEnabled");
inline constexpr auto afrRichCutoffEnabled = RefOf<int32_t>(kNitrousLayout, "afrRichCutoffEnabled");
// The two cutoff limits default to 2.0 and 20.0, while both of their enable flags default to 0.
inline constexpr auto afrLeanCutoff = RefOf<float>(kNitrousLayout, "afrLeanCutoff");
inline constexpr auto afrRichCutoff = RefOf<float>(kNitrousLayout, "afrRichCutoff");
inline constexpr auto cutoffDelay = RefOf<float>(kNitrousLayout, "cutoffDelay");
// Sixteen floats that belong to the section, not to a stage, so an edit here touches what all
// eight stages share.
inline constexpr auto rpmAxis = RefOf<float>(kNitrousLayout, "rpmAxis");
inline constexpr auto boostAxis = RefOf<float>(kNitrousLayout, "boostAxis");
// Read element k before using a gpo handle on GPO k: 1 and 2 call for gpo::rpm, 3 and 4 for
// gpo::boost, 5 and 6 for the two percent arrays. The default 0 selects none of these views.
inline constexpr auto gpoTypes = RefOf<int32_t>(kNitrousLayout, "gpoTypes");
// Purge exists once per record, so these five handles need no stage offset.
inline constexpr auto purgeActivate = RefOf<int32_t>(kNitrousLayout, "purgeActivate");
inline constexpr auto purgeStartFrequency = RefOf<float>(kNitrousLayout, "purgeStartFrequency");
inline constexpr auto purgeEndFrequency = RefOf<float>(kNitrousLayout, "purgeEndFrequency");
inline constexpr auto purgeRampTime = RefOf<float>(kNitrousLayout, "purgeRampTime");
inline constexpr auto purgePercent = RefOf<float>(kNitrousLayout, "purgePercent");
// Function n starts at kFunctions + 68 * n, counting in record order: inputs 0 to 7, enable 8,
// purge input 9, stage outputs 10 to 17, GPO outputs 18 to 25, purge output 26.
inline constexpr uint32_t kFunctions = layout::OffsetOf(kNitrousLayout, "inputs");  // 27 IOFunctions
inline constexpr int kFunctionCount = 27;
// Function n has its first page at 9475 + 4 * n: the purge output, n = 26, is at 9579, and its
// four pages end at 9582.
inline constexpr int32_t kFunctionsFirstPage = 9475;

namespace gpo {
// Shares its four bytes with boost and with stageEnabled[0], so writing through one handle changes
// what the others read.
inline constexpr auto rpm = RefOf<float>(layout::kNitrousGpoRpmView, "rpm");
inline constexpr auto boost = RefOf<float>(layout::kNitrousGpoBoostView, "boost");
inline constexpr auto stageEnabled = RefOf<int32_t>(layout::kNitrousGpoPercentView, "stageEnabled");
// Eight unsigned values from byte 32 of the GPO. For stage 3 of GPO 2 the record offset is 228 + 2
// * 64 + 32 + 3 * 4 = 400.
inline constexpr auto stagePercent = RefOf<uint32_t>(layout::kNitrousGpoPercentView, "stagePercent");
}  // namespace gpo

namespace stage {
using layout::kNitrousStageLayout;
// Needs the stage's offset added; used alone it would land in the record's header.
inline constexpr auto activate = RefOf<int32_t>(kNitrousStageLayout, "activate");
inline constexpr auto disable = RefOf<int32_t>(kNitrousStageLayout, "disable");
inline constexpr auto nitrousType = RefOf<int32_t>(kNitrousStageLayout, "nitrousType");
inline constexpr auto dryFuelDelay = RefOf<uint32_t>(kNitrousStageLayout, "dryFuelDelay");
inline constexpr auto minimumRpm = RefOf<float>(kNitrousStageLayout, "minimumRpm");
inline constexpr auto maximumRpm = RefOf<float>(kNitrousStageLayout, "maximumRpm");
inline constexpr auto stageActivationDelay = RefOf<float>(kNitrousStageLayout, "stageActivationDelay");
inline constexpr auto stageDurationEnabled = RefOf<int32_t>(kNitrousStageLayout, "stageDurationEnabled");
inline constexpr auto stageDuration = RefOf<float>(kNitrousStageLayout, "stageDuration");
inline constexpr auto boostCutoffEnabled = RefOf<int32_t>(kNitrousStageLayout, "boostCutoffEnabled");
inline constexpr auto boostCutoff = RefOf<float>(kNitrousStageLayout, "boostCutoff");
// One action for each of the eight inputs: input 2 of stage 1 is at 740 + 444 + 44 + 2 * 4 = 1236.
inline constexpr auto inputActions = RefOf<int32_t>(kNitrousStageLayout, "inputActions");
inline constexpr auto inputReactivationTime = RefOf<float>(kNitrousStageLayout, "inputReactivationTime");
inline constexpr auto pedalingStrategy = RefOf<int32_t>(kNitrousStageLayout, "pedalingStrategy");
inline constexpr auto restartTime = RefOf<float>(kNitrousStageLayout, "restartTime");
inline constexpr auto fixedTimingEnabled = RefOf<int32_t>(kNitrousStageLayout, "fixedTimingEnabled");
inline constexpr auto fixedTiming = RefOf<float>(kNitrousStageLayout, "fixedTiming");
inline constexpr auto retardAxisUnits = RefOf<int32_t>(kNitrousStageLayout, "retardAxisUnits");
// Sixteen values stored directly before the sixteen points of retardTimeAxis.
inline constexpr auto timingRetard = RefOf<float>(kNitrousStageLayout, "timingRetard");
inline constexpr auto retardTimeAxis = RefOf<float>(kNitrousStageLayout, "retardTimeAxis");
inline constexpr auto retardHold = RefOf<float>(kNitrousStageLayout, "retardHold");
inline constexpr auto disableClosedLoop = RefOf<int32_t>(kNitrousStageLayout, "disableClosedLoop");
inline constexpr auto closedLoopToNewTarget = RefOf<int32_t>(kNitrousStageLayout, "closedLoopToNewTarget");
inline constexpr auto closedLoopTargetAfr = RefOf<float>(kNitrousStageLayout, "closedLoopTargetAfr");
// Sixteen values with no axis beside them in the stage, unlike timingRetard and
// progressivePercent.
inline constexpr auto addedFuel = RefOf<float>(kNitrousStageLayout, "addedFuel");
inline constexpr auto progressiveStrategy = RefOf<int32_t>(kNitrousStageLayout, "progressiveStrategy");
inline constexpr auto frequency = RefOf<float>(kNitrousStageLayout, "frequency");
inline constexpr auto progressivePercent = RefOf<float>(kNitrousStageLayout, "progressivePercent");
// The last field of a stage: for stage 7 it runs from 3848 + 380 = 4228 to 4292, where purge
// begins.
inline constexpr auto progressiveTimeAxis = RefOf<float>(kNitrousStageLayout, "progressiveTimeAxis");
}  // namespace stage
}  // namespace tune::nitrous
