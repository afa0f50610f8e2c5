// The Advanced record's pages: the gear-recognition setup, the head pages
// of the 32 user tables (setup and activation), the user curves and 16 x 16
// tables themselves (one page per gear for the per-gear kinds) and the three
// I/O function groups.
//
// A user table's data page is drawn only when both files' tables adjust the
// same thing against the same channels; otherwise the box alone is shown and
// the pane stays as it was. The head pages show both files whatever the types.
#include <array>

#include "Comparison/tunefile/advanced_layout.h"
#include "Comparison/view/data_log_channel_name.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

using namespace tune::advanced;

constexpr SectionId A = SectionId::Advanced;

// Record sizes of the four kinds: the strides of their families.
constexpr uint32_t k1D = layout::kUserTable1DLayout.size;
constexpr uint32_t k2D = layout::kUserTable2DLayout.size;
constexpr uint32_t k1DGear = layout::kUserTable1DGearLayout.size;
constexpr uint32_t k2DGear = layout::kUserTable2DGearLayout.size;
constexpr uint32_t kGrid = layout::kUserTableGridLayout.size;

// The name is shown from its own 18 bytes only: the two pad bytes behind it
// are not part of what the name page compares and copies.
constexpr uint32_t kNameSize = head1D.name.count;

// A head field of table #1 of each kind; the family adds the table index.
template <class T>
constexpr Where H1(layout::Ref<T> f) { return At(A, tables1D + f.offset); }
template <class T>
constexpr Where H2(layout::Ref<T> f) { return At(A, tables2D + f.offset); }
template <class T>
constexpr Where H1G(layout::Ref<T> f) { return At(A, tables1DPerGear + f.offset); }
template <class T>
constexpr Where H2G(layout::Ref<T> f) { return At(A, tables2DPerGear + f.offset); }

constexpr Where Plus(Where w, uint32_t bytes) {
  w.offset += bytes;
  return w;
}

// --- data-log channel pages: each file names the id by its own channels ---

PageDescription ChannelBody(const PageContext& ctx) {
  const Where& f = ctx.row.field;
  return TextPairPage(ctx.title, ctx.id, DataLogChannelName(ctx.file1.data, Read<int32_t>(ctx, ctx.file1, f)),
                      DataLogChannelName(ctx.file2.data, Read<int32_t>(ctx, ctx.file2, f)));
}

constexpr PageRow Channel(const char* title, Where f) {
  PageRow r = Code(title, &ChannelBody);
  r.field = f;
  r.value = Value::Int32;
  return r;
}

// --- user table data pages ---
// The row's field is the head of table #1 of its kind; the curve or table
// spec holds the data of the page's gear.

constexpr const char* kTypeCaption = "Table Type Mismatch";
constexpr const char* kTypeText = "Advanced tables must use the same table type to be compared.";
constexpr const char* kAxisCaption = "Axis Sensor Mismatch";
constexpr const char* kAxisText = "Advanced tables must use the same axis sensor to be compared.";

// One box at most: the table types first, then the axis channels (x, and y
// right behind it in the 2D kinds, under the same box).
CheckSpec TypeCheck(const PageContext& ctx) {
  return {Plus(ctx.row.field, head1D.tableType.offset), 4, kTypeCaption, kTypeText, Way::RefuseKeep};
}
CheckSpec AxisCheck(const PageContext& ctx, bool twoD) {
  return {Plus(ctx.row.field, head1D.xAxisChannel.offset), twoD ? 8u : 4u, kAxisCaption, kAxisText,
          Way::RefuseKeep};
}
static_assert(head1D.xAxisChannel.offset == head2D.xAxisChannel.offset &&
              yAxisChannel.offset == head2D.xAxisChannel.offset + 4);
static_assert(head1D.tableType.offset == head2D.tableType.offset);

PageDescription DrawUserCurve(const PageContext& ctx) {
  const CurveSpec& spec = *ctx.row.curve;
  const auto v1 = ReadAxis(ctx, ctx.file1, spec.values, kCurvePoints);
  const auto v2 = ReadAxis(ctx, ctx.file2, spec.values, kCurvePoints);
  const auto x1 = ReadAxis(ctx, ctx.file1, spec.breakpoints, kCurvePoints);
  const auto x2 = ReadAxis(ctx, ctx.file2, spec.breakpoints, kCurvePoints);
  // The check has made both files' type and channel equal.
  const int32_t type = Read<int32_t>(ctx, ctx.file1, Plus(ctx.row.field, head1D.tableType.offset));
  const int32_t channel = Read<int32_t>(ctx, ctx.file1, Plus(ctx.row.field, head1D.xAxisChannel.offset));
  return UserCurvePage(ctx.title, ctx.id, v1.data(), v2.data(), type, x1.data(), x2.data(), channel,
                       ctx.file1.data);
}
PageDescription UserCurveAxes(const PageContext& ctx) { return Checked(ctx, AxisCheck(ctx, false), &DrawUserCurve); }
PageDescription UserCurveBody(const PageContext& ctx) { return Checked(ctx, TypeCheck(ctx), &UserCurveAxes); }

PageDescription DrawUserTable(const PageContext& ctx) { return DrawTable(ctx, ctx.title, *ctx.row.table); }
PageDescription UserTableAxes(const PageContext& ctx) { return Checked(ctx, AxisCheck(ctx, true), &DrawUserTable); }
PageDescription UserTableBody(const PageContext& ctx) { return Checked(ctx, TypeCheck(ctx), &UserTableAxes); }

constexpr PageRow UserCurve(const char* title, Where head, const CurveSpec& spec) {
  PageRow r = Code(title, &UserCurveBody);
  r.field = head;
  r.curve = &spec;
  return r;
}
constexpr PageRow UserTable(const char* title, Where head, const TableSpec& spec) {
  PageRow r = Code(title, &UserTableBody);
  r.field = head;
  r.table = &spec;
  return r;
}

// Curve data: x breakpoints and values of a curve table (gear g of a per-gear one).
constexpr CurveSpec CurveAt(uint32_t xAxis, uint32_t values) {
  return {.values = {At(A, values)}, .y = {}, .hasBreakpoints = true, .breakpoints = {At(A, xAxis)}, .x = {}};
}
// A 16 x 16 grid whose x axis starts at `grid`.
constexpr TableSpec GridAt(uint32_t grid) {
  return {.grid = TableGrid::G16x16,
          .cells = {At(A, grid + advanced::grid::cells.offset)},
          .cellFormat = "%.2f",
          .x = {At(A, grid + advanced::grid::xAxis.offset)},
          .xFormat = "%.2f",
          .y = {At(A, grid + advanced::grid::yAxis.offset)},
          .yFormat = "%.2f",
          .autoDecimals = false};
}

constexpr CurveSpec kCurve1D = CurveAt(tables1D + table1D::xAxis.offset, tables1D + table1D::values.offset);
constexpr TableSpec kTable2D = GridAt(tables2D + table2D::grid);
constexpr auto kGearCurves = [] {
  std::array<CurveSpec, kGears> a{};
  for (uint32_t g = 0; g < kGears; ++g)
    a[g] = CurveAt(tables1DPerGear + table1DGear::XAxisOffset(g), tables1DPerGear + table1DGear::ValuesOffset(g));
  return a;
}();
constexpr auto kGearTables = [] {
  std::array<TableSpec, kGears> a{};
  for (uint32_t g = 0; g < kGears; ++g) a[g] = GridAt(tables2DPerGear + table2DGear::GridOffset(g));
  return a;
}();
static_assert(table2DGear::GridOffset(1) - table2DGear::GridOffset(0) == kGrid);

// 13001 to 13676.
constexpr PageRow kRows[] = {
    Header("Advanced - Setup"),                                                                       // 13001
    Number("Advanced - Setup - Number of Gears", At(A, numberOfGears.offset), Value::UInt32, "%.0f"),
    Option("Advanced - Setup - Shift Recognition", At(A, shiftRecognition.offset), ShiftRecognitionText),
    Number("Advanced - Setup - Automatic Gear Reset RPM", At(A, autoGearResetRpm.offset), Value::Float, "%.0f RPM"),
    Number("Advanced - Setup - Automatic Gear Reset Time", At(A, autoGearResetTime.offset), Value::Float, "%.1f sec"),
    Number("Advanced - Setup - RPM Drop for Shift Detect", At(A, rpmDropForShiftDetect.offset), Value::Float,
           "%.0f RPM"),
    Check("Advanced - Setup - Manual Gear Reset", At(A, manualGearReset.offset), "Enabled"),
    Channel("Advanced - Setup - Gear Input", At(A, gearInputChannel.offset)),                         // 13008
    Number("Advanced - Setup - Min RPM for Shift Detect", At(A, minRpmForShiftDetect.offset), Value::UInt32,
           "%.0f RPM"),                                                                                // 13009
    Header("Advanced - 1D Tables"),                                                                   // 13010
    Family(Header("Advanced - 1D Table #%i"), 8, k1D),  // 13011
    Family(Header("Advanced - 1D Table #%i - Setup"), 8, k1D),  // 13019
    Family(Check("Advanced - 1D Table #%i - Setup - Enable", H1(head1D.enabled), "Enabled"), 8, k1D),  // 13027
    Family(Text("Advanced - 1D Table #%i - Setup - Name", H1(head1D.name), kNameSize), 8, k1D),  // 13035
    Family(Option("Advanced - 1D Table #%i - Setup - Table Type", H1(head1D.tableType), TableTypeText), 8, k1D),  // 13043
    Family(Channel("Advanced - 1D Table #%i - Setup - X Axis", H1(head1D.xAxisChannel)), 8, k1D),  // 13051
    Family(Check("Advanced - 1D Table #%i - Setup - Inhibit CL Compensation when Activated", H1(head1D.inhibitClCompensation), "Enabled"), 8, k1D),  // 13059
    Family(Check("Advanced - 1D Table #%i - Setup - Inhibit Base Fuel Learn when Activated", H1(head1D.inhibitBaseFuelLearn), "Enabled"), 8, k1D),  // 13067
    Family(Header("Advanced - 1D Table #%i - Activation"), 8, k1D),  // 13075
    Family(Check("Advanced - 1D Table #%i - Activation - AT Launch Input Enabled", H1(head1D.atLaunchInputEnabled), "Enabled"), 8, k1D),  // 13083
    Family(Check("Advanced - 1D Table #%i - Activation - Time Delay Enable", H1(head1D.timeDelayEnabled), "Enabled"), 8, k1D),  // 13091
    Family(Number("Advanced - 1D Table #%i - Activation - Time Delay", H1(head1D.timeDelay), Value::Float, "%.2f sec"), 8, k1D),  // 13099
    Family(Header("Advanced - 1D Table #%i - Activation - Switched"), 8, k1D),  // 13107
    Family(Check("Advanced - 1D Table #%i - Activation - Switched - Enabled", H1(head1D.switchedEnabled), "Enabled"), 8, k1D),  // 13115
    Family(Channel("Advanced - 1D Table #%i - Activation - Switched - Trigger", H1(head1D.switchedTrigger)), 8, k1D),  // 13123
    Family(Option("Advanced - 1D Table #%i - Activation - Switched - Activate", H1(head1D.switchedActivate), SwitchedActivateText), 8, k1D),  // 13131
    Family(Option("Advanced - 1D Table #%i - Activation - And/Or", H1(head1D.andOr), AndOrText), 8, k1D),  // 13139
    Family(Header("Advanced - 1D Table #%i - Activation - Advanced"), 8, k1D),  // 13147
    Family(Check("Advanced - 1D Table #%i - Activation - Advanced - Enabled", H1(head1D.advancedEnabled), "Enabled"), 8, k1D),  // 13155
    Family(Channel("Advanced - 1D Table #%i - Activation - Advanced - Trigger", H1(head1D.advancedTrigger)), 8, k1D),  // 13163
    Family(Option("Advanced - 1D Table #%i - Activation - Advanced - LT/GT", H1(head1D.advancedCondition), TriggerConditionText), 8, k1D),  // 13171
    Family(Number("Advanced - 1D Table #%i - Activation - Advanced - Value", H1(head1D.advancedValue), Value::Float, "%.2f"), 8, k1D),  // 13179
    Family(Check("Advanced - 1D Table #%i - Activation - Advanced - Secondary Enabled", H1(head1D.secondaryEnabled), "Enabled"), 8, k1D),  // 13187
    Family(Number("Advanced - 1D Table #%i - Activation - Advanced - Secondary Value", H1(head1D.secondaryValue), Value::Float, "%.2f"), 8, k1D),  // 13195
    Family(UserCurve("Advanced - 1D Table #%i - Table", H1(head1D.enabled), kCurve1D), 8, k1D),       // 13203
    Header("Advanced - 2D Tables"),                                                                   // 13211
    Family(Header("Advanced - 2D Table #%i"), 8, k2D),  // 13212
    Family(Header("Advanced - 2D Table #%i - Setup"), 8, k2D),  // 13220
    Family(Check("Advanced - 2D Table #%i - Setup - Enable", H2(head2D.enabled), "Enabled"), 8, k2D),  // 13228
    Family(Text("Advanced - 2D Table #%i - Setup - Name", H2(head2D.name), kNameSize), 8, k2D),  // 13236
    Family(Option("Advanced - 2D Table #%i - Setup - Table Type", H2(head2D.tableType), TableTypeText), 8, k2D),  // 13244
    Family(Channel("Advanced - 2D Table #%i - Setup - X Axis", H2(head2D.xAxisChannel)), 8, k2D),  // 13252
    Family(Channel("Advanced - 2D Table #%i - Setup - Y Axis", H2(yAxisChannel)), 8, k2D),  // 13260
    Family(Check("Advanced - 2D Table #%i - Setup - Inhibit CL Compensation when Activated", H2(head2D.inhibitClCompensation), "Enabled"), 8, k2D),  // 13268
    Family(Check("Advanced - 2D Table #%i - Setup - Inhibit Base Fuel Learn when Activated", H2(head2D.inhibitBaseFuelLearn), "Enabled"), 8, k2D),  // 13276
    Family(Header("Advanced - 2D Table #%i - Activation"), 8, k2D),  // 13284
    Family(Check("Advanced - 2D Table #%i - Activation - AT Launch Input Enabled", H2(head2D.atLaunchInputEnabled), "Enabled"), 8, k2D),  // 13292
    Family(Check("Advanced - 2D Table #%i - Activation - Time Delay Enable", H2(head2D.timeDelayEnabled), "Enabled"), 8, k2D),  // 13300
    Family(Number("Advanced - 2D Table #%i - Activation - Time Delay", H2(head2D.timeDelay), Value::Float, "%.2f sec"), 8, k2D),  // 13308
    Family(Header("Advanced - 2D Table #%i - Activation - Switched"), 8, k2D),  // 13316
    Family(Check("Advanced - 2D Table #%i - Activation - Switched - Enabled", H2(head2D.switchedEnabled), "Enabled"), 8, k2D),  // 13324
    Family(Channel("Advanced - 2D Table #%i - Activation - Switched - Trigger", H2(head2D.switchedTrigger)), 8, k2D),  // 13332
    Family(Option("Advanced - 2D Table #%i - Activation - Switched - Activate", H2(head2D.switchedActivate), SwitchedActivateText), 8, k2D),  // 13340
    Family(Option("Advanced - 2D Table #%i - Activation - And/Or", H2(head2D.andOr), AndOrText), 8, k2D),  // 13348
    Family(Header("Advanced - 2D Table #%i - Activation - Advanced"), 8, k2D),  // 13356
    Family(Check("Advanced - 2D Table #%i - Activation - Advanced - Enabled", H2(head2D.advancedEnabled), "Enabled"), 8, k2D),  // 13364
    Family(Channel("Advanced - 2D Table #%i - Activation - Advanced - Trigger", H2(head2D.advancedTrigger)), 8, k2D),  // 13372
    Family(Option("Advanced - 2D Table #%i - Activation - Advanced - LT/GT", H2(head2D.advancedCondition), TriggerConditionText), 8, k2D),  // 13380
    Family(Number("Advanced - 2D Table #%i - Activation - Advanced - Value", H2(head2D.advancedValue), Value::Float, "%.2f"), 8, k2D),  // 13388
    Family(Check("Advanced - 2D Table #%i - Activation - Advanced - Secondary Enabled", H2(head2D.secondaryEnabled), "Enabled"), 8, k2D),  // 13396
    Family(Number("Advanced - 2D Table #%i - Activation - Advanced - Secondary Value", H2(head2D.secondaryValue), Value::Float, "%.2f"), 8, k2D),  // 13404
    Family(UserTable("Advanced - 2D Table #%i - Table", H2(head2D.enabled), kTable2D), 8, k2D),       // 13412
    Header("Advanced - 1D Per Gear Tables"),                                                          // 13420
    Family(Header("Advanced - 1D Per Gear Table #%i"), 8, k1DGear),  // 13421
    Family(Header("Advanced - 1D Per Gear Table #%i - Setup"), 8, k1DGear),  // 13429
    Family(Check("Advanced - 1D Per Gear Table #%i - Setup - Enable", H1G(head1D.enabled), "Enabled"), 8, k1DGear),  // 13437
    Family(Text("Advanced - 1D Per Gear Table #%i - Setup - Name", H1G(head1D.name), kNameSize), 8, k1DGear),  // 13445
    Family(Option("Advanced - 1D Per Gear Table #%i - Setup - Table Type", H1G(head1D.tableType), TableTypeText), 8, k1DGear),  // 13453
    Family(Channel("Advanced - 1D Per Gear Table #%i - Setup - X Axis", H1G(head1D.xAxisChannel)), 8, k1DGear),  // 13461
    Family(Check("Advanced - 1D Per Gear Table #%i - Setup - Inhibit CL Compensation when Activated", H1G(head1D.inhibitClCompensation), "Enabled"), 8, k1DGear),  // 13469
    Family(Check("Advanced - 1D Per Gear Table #%i - Setup - Inhibit Base Fuel Learn when Activated", H1G(head1D.inhibitBaseFuelLearn), "Enabled"), 8, k1DGear),  // 13477
    Family(Header("Advanced - 1D Per Gear Table #%i - Activation"), 8, k1DGear),  // 13485
    Family(Check("Advanced - 1D Per Gear Table #%i - Activation - AT Launch Input Enabled", H1G(head1D.atLaunchInputEnabled), "Enabled"), 8, k1DGear),  // 13493
    Family(Check("Advanced - 1D Per Gear Table #%i - Activation - Time Delay Enable", H1G(head1D.timeDelayEnabled), "Enabled"), 8, k1DGear),  // 13501
    Family(Number("Advanced - 1D Per Gear Table #%i - Activation - Time Delay", H1G(head1D.timeDelay), Value::Float, "%.2f sec"), 8, k1DGear),  // 13509
    Family(Header("Advanced - 1D Per Gear Table #%i - Activation - Switched"), 8, k1DGear),  // 13517
    Family(Check("Advanced - 1D Per Gear Table #%i - Activation - Switched - Enabled", H1G(head1D.switchedEnabled), "Enabled"), 8, k1DGear),  // 13525
    Family(Channel("Advanced - 1D Per Gear Table #%i - Activation - Switched - Trigger", H1G(head1D.switchedTrigger)), 8, k1DGear),  // 13533
    Family(Option("Advanced - 1D Per Gear Table #%i - Activation - Switched - Activate", H1G(head1D.switchedActivate), SwitchedActivateText), 8, k1DGear),  // 13541
    Family(Option("Advanced - 1D Per Gear Table #%i - Activation - And/Or", H1G(head1D.andOr), AndOrText), 8, k1DGear),  // 13549
    Family(Header("Advanced - 1D Per Gear Table #%i - Activation - Advanced"), 8, k1DGear),  // 13557
    Family(Check("Advanced - 1D Per Gear Table #%i - Activation - Advanced - Enabled", H1G(head1D.advancedEnabled), "Enabled"), 8, k1DGear),  // 13565
    Family(Channel("Advanced - 1D Per Gear Table #%i - Activation - Advanced - Trigger", H1G(head1D.advancedTrigger)), 8, k1DGear),  // 13573
    Family(Option("Advanced - 1D Per Gear Table #%i - Activation - Advanced - LT/GT", H1G(head1D.advancedCondition), TriggerConditionText), 8, k1DGear),  // 13581
    Family(Number("Advanced - 1D Per Gear Table #%i - Activation - Advanced - Value", H1G(head1D.advancedValue), Value::Float, "%.2f"), 8, k1DGear),  // 13589
    Family(Check("Advanced - 1D Per Gear Table #%i - Activation - Advanced - Secondary Enabled", H1G(head1D.secondaryEnabled), "Enabled"), 8, k1DGear),  // 13597
    Family(Number("Advanced - 1D Per Gear Table #%i - Activation - Advanced - Secondary Value", H1G(head1D.secondaryValue), Value::Float, "%.2f"), 8, k1DGear),  // 13605
    Family(UserCurve("Advanced - 1D Per Gear#1 Table #%i - Table", H1G(head1D.enabled), kGearCurves[0]), 8, k1DGear),  // 13613
    Family(UserCurve("Advanced - 1D Per Gear#2 Table #%i - Table", H1G(head1D.enabled), kGearCurves[1]), 8, k1DGear),
    Family(UserCurve("Advanced - 1D Per Gear #3 Table #%i - Table", H1G(head1D.enabled), kGearCurves[2]), 8, k1DGear),
    Family(UserCurve("Advanced - 1D Per Gear #4 Table #%i - Table", H1G(head1D.enabled), kGearCurves[3]), 8, k1DGear),
    Family(UserCurve("Advanced - 1D Per Gear #5 Table #%i - Table", H1G(head1D.enabled), kGearCurves[4]), 8, k1DGear),
    Family(UserCurve("Advanced - 1D Per Gear #6 Table #%i - Table", H1G(head1D.enabled), kGearCurves[5]), 8, k1DGear),
    Family(UserCurve("Advanced - 1D Per Gear #7 Table #%i - Table", H1G(head1D.enabled), kGearCurves[6]), 8, k1DGear),
    Family(UserCurve("Advanced - 1D Per Gear #8 Table #%i - Table", H1G(head1D.enabled), kGearCurves[7]), 8, k1DGear),
};

// 13741 to 14018 (13677 to 13740 name no page).
constexpr PageRow kUpperRows[] = {
    Header("Advanced - 2D Per Gear Tables"),                                                          // 13741
    Family(Header("Advanced - 2D Per Gear Table #%i"), 8, k2DGear),  // 13742
    Family(Header("Advanced - 2D Per Gear Table #%i - Setup"), 8, k2DGear),  // 13750
    Family(Check("Advanced - 2D Per Gear Table #%i - Setup - Enable", H2G(head2D.enabled), "Enabled"), 8, k2DGear),  // 13758
    Family(Text("Advanced - 2D Per Gear Table #%i - Setup - Name", H2G(head2D.name), kNameSize), 8, k2DGear),  // 13766
    Family(Option("Advanced - 2D Per Gear Table #%i - Setup - Table Type", H2G(head2D.tableType), TableTypeText), 8, k2DGear),  // 13774
    Family(Channel("Advanced - 2D Per Gear Table #%i - Setup - X Axis", H2G(head2D.xAxisChannel)), 8, k2DGear),  // 13782
    Family(Channel("Advanced - 2D Per Gear Table #%i - Setup - Y Axis", H2G(yAxisChannel)), 8, k2DGear),  // 13790
    Family(Check("Advanced - 2D Per Gear Table #%i - Setup - Inhibit CL Compensation when Activated", H2G(head2D.inhibitClCompensation), "Enabled"), 8, k2DGear),  // 13798
    Family(Check("Advanced - 2D Per Gear Table #%i - Setup - Inhibit Base Fuel Learn when Activated", H2G(head2D.inhibitBaseFuelLearn), "Enabled"), 8, k2DGear),  // 13806
    Family(Header("Advanced - 2D Per Gear Table #%i - Activation"), 8, k2DGear),  // 13814
    Family(Check("Advanced - 2D Per Gear Table #%i - Activation - AT Launch Input Enabled", H2G(head2D.atLaunchInputEnabled), "Enabled"), 8, k2DGear),  // 13822
    Family(Check("Advanced - 2D Per Gear Table #%i - Activation - Time Delay Enable", H2G(head2D.timeDelayEnabled), "Enabled"), 8, k2DGear),  // 13830
    Family(Number("Advanced - 2D Per Gear Table #%i - Activation - Time Delay", H2G(head2D.timeDelay), Value::Float, "%.2f sec"), 8, k2DGear),  // 13838
    Family(Header("Advanced - 2D Per Gear Table #%i - Activation - Switched"), 8, k2DGear),  // 13846
    Family(Check("Advanced - 2D Per Gear Table #%i - Activation - Switched - Enabled", H2G(head2D.switchedEnabled), "Enabled"), 8, k2DGear),  // 13854
    Family(Channel("Advanced - 2D Per Gear Table #%i - Activation - Switched - Trigger", H2G(head2D.switchedTrigger)), 8, k2DGear),  // 13862
    Family(Option("Advanced - 2D Per Gear Table #%i - Activation - Switched - Activate", H2G(head2D.switchedActivate), SwitchedActivateText), 8, k2DGear),  // 13870
    Family(Option("Advanced - 2D Per Gear Table #%i - Activation - And/Or", H2G(head2D.andOr), AndOrText), 8, k2DGear),  // 13878
    Family(Header("Advanced - 2D Per Gear Table #%i - Activation - Advanced"), 8, k2DGear),  // 13886
    Family(Check("Advanced - 2D Per Gear Table #%i - Activation - Advanced - Enabled", H2G(head2D.advancedEnabled), "Enabled"), 8, k2DGear),  // 13894
    Family(Channel("Advanced - 2D Per Gear Table #%i - Activation - Advanced - Trigger", H2G(head2D.advancedTrigger)), 8, k2DGear),  // 13902
    Family(Option("Advanced - 2D Per Gear Table #%i - Activation - Advanced - LT/GT", H2G(head2D.advancedCondition), TriggerConditionText), 8, k2DGear),  // 13910
    Family(Number("Advanced - 2D Per Gear Table #%i - Activation - Advanced - Value", H2G(head2D.advancedValue), Value::Float, "%.2f"), 8, k2DGear),  // 13918
    Family(Check("Advanced - 2D Per Gear Table #%i - Activation - Advanced - Secondary Enabled", H2G(head2D.secondaryEnabled), "Enabled"), 8, k2DGear),  // 13926
    Family(Number("Advanced - 2D Per Gear Table #%i - Activation - Advanced - Secondary Value", H2G(head2D.secondaryValue), Value::Float, "%.2f"), 8, k2DGear),  // 13934
    Family(UserTable("Advanced - 2D Per Gear #1 Table #%i - Table", H2G(head2D.enabled), kGearTables[0]), 8, k2DGear),  // 13942
    Family(UserTable("Advanced - 2D Per Gear #2 Table #%i - Table", H2G(head2D.enabled), kGearTables[1]), 8, k2DGear),
    Family(UserTable("Advanced - 2D Per Gear #3 Table #%i - Table", H2G(head2D.enabled), kGearTables[2]), 8, k2DGear),
    Family(UserTable("Advanced - 2D Per Gear #4 Table #%i - Table", H2G(head2D.enabled), kGearTables[3]), 8, k2DGear),
    Family(UserTable("Advanced - 2D Per Gear #5 Table #%i - Table", H2G(head2D.enabled), kGearTables[4]), 8, k2DGear),
    Family(UserTable("Advanced - 2D Per Gear #6 Table #%i - Table", H2G(head2D.enabled), kGearTables[5]), 8, k2DGear),
    Family(UserTable("Advanced - 2D Per Gear #7 Table #%i - Table", H2G(head2D.enabled), kGearTables[6]), 8, k2DGear),
    Family(UserTable("Advanced - 2D Per Gear #8 Table #%i - Table", H2G(head2D.enabled), kGearTables[7]), 8, k2DGear),
    Header("Advanced - Inputs/Outputs"),                                                              // 14006
    Pins("Advanced - Inputs/Outputs - AT Shift Input", At(A, atShiftInput)),                          // 14007-14010
    Pins("Advanced - Inputs/Outputs - AT Launch Input", At(A, atLaunchInput)),                        // 14011-14014
    Pins("Advanced - Inputs/Outputs - AT Manual Reset Input", At(A, atManualResetInput)),             // 14015-14018
};

}  // namespace

const SectionPages kAdvancedPages{kRows};
const SectionPages kAdvancedUpperPages{kUpperRows};

}  // namespace tune::view::pages
