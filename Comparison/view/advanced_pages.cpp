// The Advanced record's pages: the gear-recognition setup, the head pages
// of the 32 user tables (setup and activation), the user curves and 16 x 16
// tables themselves (one page per gear for the per-gear kinds) and the three
// I/O function groups.
//
// A user table's data page is drawn only when both files' tables adjust the
// same thing against the same channels; otherwise the box alone is shown and
// the pane stays as it was. The head pages show both files whatever the types.
#include <algorithm>
#include <array>
#include <cstddef>

#include "tunefile/advanced_layout.h"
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

constexpr Where Plus(Where w, uint32_t bytes) {
  w.offset += bytes;
  return w;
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
                       ctx.file1.data());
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

// The pages of a user table's head, the same for every kind: a family of
// kTables members per field, titled after the kind ("Advanced - 2D Table #%i"
// and so on), from id `first` on. `head` is the first byte of table #1; the
// 2D kinds add the y axis channel.
template <bool TwoD>
constexpr auto HeadRows(PageId first, const char* kind, uint32_t head, uint32_t stride) {
  const HeadRefs& h = TwoD ? head2D : head1D;
  std::array<PageRow, TwoD ? 25 : 24> rows{};
  size_t n = 0;
  auto add = [&](PageRow row) {
    row.titleHead = kind;
    rows[n] = Id(first + static_cast<PageId>(n) * kTables, Family(row, kTables, stride));
    ++n;
  };
  auto at = [&](uint32_t offset) { return At(A, head + offset); };
  add(Header(""));
  add(Header(" - Setup"));
  add(Check(" - Setup - Enable", at(h.enabled.offset), "Enabled"));
  add(Text(" - Setup - Name", at(h.name.offset), kNameSize));
  add(Option(" - Setup - Table Type", at(h.tableType.offset), TableTypeText));
  add(Channel(" - Setup - X Axis", at(h.xAxisChannel.offset)));
  if constexpr (TwoD) add(Channel(" - Setup - Y Axis", at(yAxisChannel.offset)));
  add(Check(" - Setup - Inhibit CL Compensation when Activated", at(h.inhibitClCompensation.offset), "Enabled"));
  add(Check(" - Setup - Inhibit Base Fuel Learn when Activated", at(h.inhibitBaseFuelLearn.offset), "Enabled"));
  add(Header(" - Activation"));
  add(Check(" - Activation - AT Launch Input Enabled", at(h.atLaunchInputEnabled.offset), "Enabled"));
  add(Check(" - Activation - Time Delay Enable", at(h.timeDelayEnabled.offset), "Enabled"));
  add(Number(" - Activation - Time Delay", at(h.timeDelay.offset), Value::Float, "%.2f sec"));
  add(Header(" - Activation - Switched"));
  add(Check(" - Activation - Switched - Enabled", at(h.switchedEnabled.offset), "Enabled"));
  add(Channel(" - Activation - Switched - Trigger", at(h.switchedTrigger.offset)));
  add(Option(" - Activation - Switched - Activate", at(h.switchedActivate.offset), SwitchedActivateText));
  add(Option(" - Activation - And/Or", at(h.andOr.offset), AndOrText));
  add(Header(" - Activation - Advanced"));
  add(Check(" - Activation - Advanced - Enabled", at(h.advancedEnabled.offset), "Enabled"));
  add(Channel(" - Activation - Advanced - Trigger", at(h.advancedTrigger.offset)));
  add(Option(" - Activation - Advanced - LT/GT", at(h.advancedCondition.offset), TriggerConditionText));
  add(Number(" - Activation - Advanced - Value", at(h.advancedValue.offset), Value::Float, "%.2f"));
  add(Check(" - Activation - Advanced - Secondary Enabled", at(h.secondaryEnabled.offset), "Enabled"));
  add(Number(" - Activation - Advanced - Secondary Value", at(h.secondaryValue.offset), Value::Float, "%.2f"));
  if (n != rows.size()) throw "a head row too many or too few";
  return rows;
}

// Rows and arrays of rows joined into one table.
template <size_t... N>
constexpr auto Rows(const std::array<PageRow, N>&... parts) {
  std::array<PageRow, (N + ...)> out{};
  size_t n = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(n)), n += N), ...);
  return out;
}
template <class... R>
constexpr std::array<PageRow, sizeof...(R)> List(R... rows) {
  return {rows...};
}

// One table page per gear of a per-gear kind, from id `first` on; its title
// names the gear.
template <class Spec, class Make>
constexpr std::array<PageRow, kGears> PerGear(PageId first, const char* const (&titles)[kGears],
                                              const std::array<Spec, kGears>& specs, Where head, uint32_t stride,
                                              Make make) {
  std::array<PageRow, kGears> rows{};
  for (size_t g = 0; g < kGears; ++g)
    rows[g] = Id(first + static_cast<PageId>(g) * kTables, Family(make(titles[g], head, specs[g]), kTables, stride));
  return rows;
}

// The per-gear table titles as the pages show them (the first two without
// the space before the gear's "#").
constexpr const char* kGearCurveTitles[kGears] = {
    "Advanced - 1D Per Gear#1 Table #%i - Table",  "Advanced - 1D Per Gear#2 Table #%i - Table",
    "Advanced - 1D Per Gear #3 Table #%i - Table", "Advanced - 1D Per Gear #4 Table #%i - Table",
    "Advanced - 1D Per Gear #5 Table #%i - Table", "Advanced - 1D Per Gear #6 Table #%i - Table",
    "Advanced - 1D Per Gear #7 Table #%i - Table", "Advanced - 1D Per Gear #8 Table #%i - Table"};
constexpr const char* kGearTableTitles[kGears] = {
    "Advanced - 2D Per Gear #1 Table #%i - Table", "Advanced - 2D Per Gear #2 Table #%i - Table",
    "Advanced - 2D Per Gear #3 Table #%i - Table", "Advanced - 2D Per Gear #4 Table #%i - Table",
    "Advanced - 2D Per Gear #5 Table #%i - Table", "Advanced - 2D Per Gear #6 Table #%i - Table",
    "Advanced - 2D Per Gear #7 Table #%i - Table", "Advanced - 2D Per Gear #8 Table #%i - Table"};

constexpr auto kRows = Rows(
    List(
        Id(13001, Header("Advanced - Setup")),
        Id(13002, Number("Advanced - Setup - Number of Gears", At(A, numberOfGears.offset), Value::UInt32, "%.0f")),
        Id(13003, Option("Advanced - Setup - Shift Recognition", At(A, shiftRecognition.offset), ShiftRecognitionText)),
        Id(13004, Number("Advanced - Setup - Automatic Gear Reset RPM", At(A, autoGearResetRpm.offset), Value::Float,
                         "%.0f RPM")),
        Id(13005, Number("Advanced - Setup - Automatic Gear Reset Time", At(A, autoGearResetTime.offset), Value::Float,
                         "%.1f sec")),
        Id(13006, Number("Advanced - Setup - RPM Drop for Shift Detect", At(A, rpmDropForShiftDetect.offset),
                         Value::Float, "%.0f RPM")),
        Id(13007, Check("Advanced - Setup - Manual Gear Reset", At(A, manualGearReset.offset), "Enabled")),
        Id(13008, Channel("Advanced - Setup - Gear Input", At(A, gearInputChannel.offset))),
        Id(13009, Number("Advanced - Setup - Min RPM for Shift Detect", At(A, minRpmForShiftDetect.offset),
                         Value::UInt32, "%.0f RPM")),
        Id(13010, Header("Advanced - 1D Tables"))),
    HeadRows<false>(13011, "Advanced - 1D Table #%i", tables1D, k1D),
    List(Id(13203,
            Family(UserCurve("Advanced - 1D Table #%i - Table", At(A, tables1D + head1D.enabled.offset), kCurve1D),
                   kTables, k1D)),
         Id(13211, Header("Advanced - 2D Tables"))),
    HeadRows<true>(13212, "Advanced - 2D Table #%i", tables2D, k2D),
    List(Id(13412,
            Family(UserTable("Advanced - 2D Table #%i - Table", At(A, tables2D + head2D.enabled.offset), kTable2D),
                   kTables, k2D)),
         Id(13420, Header("Advanced - 1D Per Gear Tables"))),
    HeadRows<false>(13421, "Advanced - 1D Per Gear Table #%i", tables1DPerGear, k1DGear),
    PerGear(13613, kGearCurveTitles, kGearCurves, At(A, tables1DPerGear + head1D.enabled.offset), k1DGear, UserCurve));
static_assert(FirstMisnumberedRow(kRows, kAdvancedIds.first, kAdvancedIds.last) == -1);

// 13677 to 13740 name no page.
constexpr auto kUpperRows = Rows(
    List(Id(13741, Header("Advanced - 2D Per Gear Tables"))),
    HeadRows<true>(13742, "Advanced - 2D Per Gear Table #%i", tables2DPerGear, k2DGear),
    PerGear(13942, kGearTableTitles, kGearTables, At(A, tables2DPerGear + head2D.enabled.offset), k2DGear, UserTable),
    List(Id(14006, Header("Advanced - Inputs/Outputs")),
         Id(14007, Pins("Advanced - Inputs/Outputs - AT Shift Input", At(A, atShiftInput))),
         Id(14011, Pins("Advanced - Inputs/Outputs - AT Launch Input", At(A, atLaunchInput))),
         Id(14015, Pins("Advanced - Inputs/Outputs - AT Manual Reset Input", At(A, atManualResetInput)))));
static_assert(FirstMisnumberedRow(kUpperRows, kAdvancedUpperIds.first, kAdvancedUpperIds.last) == -1);

}  // namespace

const SectionPages kAdvancedPages{kRows};
const SectionPages kAdvancedUpperPages{kUpperRows};

}  // namespace tune::view::pages
