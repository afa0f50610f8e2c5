// The System section's pages (3001-3582): ECU and engine set-up with the
// injection data in both its readings, ignition, basic I/O, the nine sensor
// scalings, closed loop and learn, the individual-cylinder corrections and the
// section's 27 I/O functions. Fields come from the record's typed handles; the
// few pages that compute what they show are the named bodies below.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tunefile/fuel_layout.h"
#include "tunefile/system_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

using namespace tune::system;

// Besides the Where helpers below, FiringOrderText uses S directly to fetch the record.
constexpr SectionId S = SectionId::System;

// Keeps the handle's offset and drops its element type T. A row therefore has to state its Value
// itself, and a Value that does not fit the field would still compile: cylinderCount is an
// unsigned count, so row 3003 says Value::UInt32.
template <class T>
constexpr Where Sys(layout::Ref<T> field) {
  return At(S, field.offset);
}
// For elements of a stored array. Calling At on an array handle already gives a byte offset, so
// injectorSetType.At(1), the type of injector set #2, comes through this overload and not the one
// for handles.
constexpr Where Sys(uint32_t offset) { return At(S, offset); }
// A field of timing retard block k, of sensor scaling block k, of the first
// cylinder's correction tables (the families add the cylinder), of I/O function k.
template <class T>
constexpr Where Retard(uint32_t k, layout::Ref<T> field) {
  // The field handles in the retard namespace count from the start of a block, so passing one to
  // Sys would point near the start of the record instead. Here k counts from 0 while the titles
  // count from 1: Retard(1, retard::enabled) is the field of Timing Retard #2.
  return At(S, timingRetard.At(k) + field.offset);
}
template <class T>
constexpr Where Scaling(uint32_t k, layout::Ref<T> field) {
  // Same scheme as Retard. The k values are the ones given to SENSOR_PAGES, 0 for TPS up to 8 for
  // fuel pressure, so they have to follow the order of the scaling blocks in the record.
  return At(S, sensorScaling.At(k) + field.offset);
}
template <class T>
constexpr Where FuelTable(layout::Ref<T> field) {
  // Fixed to block 0 because the rows built on it are families of 16: the family step of
  // kFuelTableStride does the rest. Cylinder #3 is thus two strides past the field returned here.
  return At(S, cylinderFuelTables.At(0) + field.offset);
}
template <class T>
constexpr Where TimingTable(layout::Ref<T> field) {
  // The timing tables have a block layout of their own, so a field from here belongs with
  // kTimingTableStride; with the fuel stride, the pages from cylinder #2 on would read from the
  // wrong place.
  return At(S, cylinderTimingTables.At(0) + field.offset);
}
// k runs from 0 to 26. The rows name 0 to 14 one by one, and the injector driver family starts at
// 15 and covers the remaining twelve.
constexpr Where Io(uint32_t k) { return At(S, ioFunctions.At(k)); }

// The three off-time curves are separate fields of the record, not an array with a stride of its
// own, so the step for the family on row 3017 is derived from the distance between the first two.
constexpr uint32_t kOffTimeStride = injectorSet2OffTime.offset - injectorSet1OffTime.offset;
// The derived step is right for set #3 only if the third field is as far from the second as the
// second is from the first. If the layout changed there, page 3019 would read other bytes, so the
// build stops instead.
static_assert(injectorSet3OffTime.offset - injectorSet2OffTime.offset == kOffTimeStride);
// Used by the family of the three retard curve pages, 3138 to 3140. The other retard pages are
// written out one by one, because their ids are grouped by field: the three enables, the three
// types, then the three axes.
constexpr uint32_t kRetardStride = timingRetard.stride;
// One stride moves cells, both axes and both sensors of a table together, since all of them lie
// within the same cylinder block.
constexpr uint32_t kFuelTableStride = cylinderFuelTables.stride;
constexpr uint32_t kTimingTableStride = cylinderTimingTables.stride;
// The plain corrections, unlike the tables, are one float per cylinder stored side by side, so
// cylinder #16 lies 15 * 4 = 60 bytes after the first.
constexpr uint32_t kCylinderValueStride = sizeof(float);

// Temperatures in degrees Fahrenheit (the degree sign is one byte, 0xB0).
// clang-format off
constexpr const char* kDegF0 = "%.0f\xB0" "F";
// The literal is split before the F because F is a hex digit and would otherwise be taken into the
// \xB0 escape. The formatter is switched off around these lines, so the split stays on one line.
constexpr const char* kDegF1 = "%.1f\xB0" "F";
// The same unit with a blank before the degree sign, for page 3318 alone; merging it with kDegF0
// would change that page's text.
constexpr const char* kSpacedDegF0 = "%.0f \xB0" "F";
// clang-format on

// ---- named page bodies ----

// A code page whose one field the body reads (kept in the row, so the row
// still says which bytes the page shows).
constexpr PageRow CodeAt(const char* title, CodeBody body, Where field, Value value) {
  // Code takes a title and a body, so field and value are filled in afterwards. Bodies such as
  // CompensationTable find their cells through ctx.row.field, which lets one body serve several
  // rows; a row made with plain Code must have a body that names its own fields, as PhaseMapTable
  // does.
  PageRow row = Code(title, body);
  row.field = field;
  row.value = value;
  return row;
}

// Injector off time against battery voltage. The voltages are not stored:
// both files' curves are drawn over the same sixteen points, 8 V to 20 V.
PageDescription OffTimeCurve(const PageContext& ctx) {
  // The pages of all three injector sets come here from the single family row 3017. Nothing in
  // this body picks the set: the step to it has to arrive through ctx, so the reads must go
  // through ctx and not to a fixed handle.
  const ArraySpec values{ctx.row.field};
  const auto v1 = ReadAxis(ctx, ctx.file1, values, kCurvePoints);
  const auto v2 = ReadAxis(ctx, ctx.file2, values, kCurvePoints);
  CurveArray volts{};
  // The points are 12 / 15 = 0.8 V apart: i = 0 gives 8.0, i = 5 gives 12.0 and i = 15 gives
  // exactly 20.0. The literals are doubles, so there is no integer division, and computing each
  // point from i keeps rounding errors from adding up as repeated addition of 0.8 would.
  for (int i = 0; i < kCurvePoints; ++i) volts[static_cast<size_t>(i)] = static_cast<float>(8.0 + 12.0 * i / 15.0);
  // CurveArgs holds bare pointers, so v1, v2 and volts have to be named locals that live until
  // CurvePage has returned; a temporary in this initialiser would be gone before the call. Both x
  // pointers lead to the same array, and the voltage axis below runs from 8 to 20 to match the
  // loop, so a change to one needs a change to the other.
  const CurveArgs args{v1.data(),
                       v2.data(),
                       GraphAxis{.title = "Time",
                                 .units = "sec",
                                 .valueFormat = "%.2f",
                                 .labelFormat = "%.2f sec",
                                 .min = -9.99f,
                                 .max = 9.99f,
                                 .showTitle = 1,
                                 .showLabels = 1,
                                 .autoScale = 0,
                                 .scale = 1},
                       volts.data(),
                       volts.data(),
                       GraphAxis{.title = "Voltage",
                                 .units = "V",
                                 .valueFormat = "%.1f",
                                 .labelFormat = "%.1f V",
                                 .min = 8,
                                 .max = 20,
                                 .showTitle = 1,
                                 .showLabels = 0,
                                 .limitToBreakpoints = 0}};
  return CurvePage(ctx.title, ctx.id, args);
}

// 16 points of one of the file's base fuel table axes: the first 16 of a
// 16 x 16 table, every other one of a 31 x 31 table.
std::vector<float> BaseFuelAxis(const CKVX& file, layout::Ref<float> axis) {
  // Reads another section than the one the page belongs to: the Fuel record of the same file. That
  // is why this takes a file and not the page's context.
  const auto fuel = RecordOf(file, SectionId::Fuel);
  // Any nonzero flag means the large table. Step 2 then picks points 0, 2, 4 up to 30, so the
  // first and the last of the 31 breakpoints are both kept; step 1 picks points 0 to 15.
  const uint32_t step = ReadLE<int32_t>(fuel, fuel::largeTable.offset) != 0 ? 2u : 1u;
  std::vector<float> v(16);
  // The index is multiplied by the step before At turns it into a byte offset. With i = 15 it
  // reaches 30 for a large table, the last stored point, so a length above 16 would run past the
  // axis.
  for (uint32_t i = 0; i < 16; ++i) v[i] = ReadLE<float>(fuel, axis.At(step * i));
  return v;
}

// The phase map has no axes of its own: each file's is its base fuel table's.
PageDescription PhaseMapTable(const PageContext& ctx) {
  // The handle is named here because row 3054 is made with plain Code and carries no field.
  const ArraySpec cells{Sys(phaseMap)};
  const auto c1 = ReadCells(ctx, ctx.file1, cells, 16, 16), c2 = ReadCells(ctx, ctx.file2, cells, 16, 16);
  // Each file applies its own step. With a large fuel table in file 1 and a small one in file 2,
  // x1 holds file 1's points 0, 2 up to 30 and x2 holds file 2's points 0 to 15, so the axes can
  // differ even where the first breakpoints agree.
  const auto x1 = BaseFuelAxis(ctx.file1, fuel::rpmAxis), x2 = BaseFuelAxis(ctx.file2, fuel::rpmAxis);
  const auto y1 = BaseFuelAxis(ctx.file1, fuel::loadAxis), y2 = BaseFuelAxis(ctx.file2, fuel::loadAxis);
  // RPM goes along x, the columns, and load along y, the rows. The final false turns automatic
  // decimals off, which matters here because the 16 x 16 grid would honour them; the cells keep
  // one decimal.
  const TableArgs args{c1.data(), c2.data(), "%.1f", x1.data(), x2.data(), "%.0f", y1.data(), y2.data(), "%.0f", false};
  return TablePage(ctx.title, ctx.id, TableGrid::G16x16, args, ctx.mode);
}

// "Cyl #n," per firing position, as many as the file's cylinders. A count
// above the stored positions lists the stored ones only.
std::string FiringOrderText(const CKVX& file) {
  // Takes the file alone and reads the record directly, so it can be called once per file without
  // a row or a family step.
  const auto rec = RecordOf(file, S);
  // The count comes from the file and may hold anything, so it is limited before it is used as an
  // index. Read as unsigned, a stored -1 becomes 4294967295 and is limited as well; a count of 0
  // gives an empty text.
  const uint32_t n = std::min(ReadLE<uint32_t>(rec, cylinderCount.offset), firingOrder.count);
  std::string text;
  // Large enough for any stored number: the longest, -2147483648, takes 11 characters, and with
  // "Cyl #", the comma and the terminating zero that makes 18.
  char piece[24];
  for (uint32_t i = 0; i < n; ++i) {
    // The number is printed as stored, signed and without a range check. Stored values 1, 8, 4
    // give "Cyl #1,Cyl #8,Cyl #4,", so the last entry ends in a comma too. The cast makes the
    // argument the int that %d requires.
    std::snprintf(piece, sizeof piece, "Cyl #%d,", static_cast<int>(ReadLE<int32_t>(rec, firingOrder.At(i))));
    text += piece;
  }
  return text;
}
// Since the texts stop at the cylinder count, a stored position beyond it has no effect on the
// page: two four-cylinder files that differ in the fifth position alone give equal texts. Files
// with different counts give texts of different length.
PageDescription FiringOrder(const PageContext& ctx) {
  return TextPairPage(ctx.title, ctx.id, FiringOrderText(ctx.file1), FiringOrderText(ctx.file2));
}

// A retard curve over RPM (axis code 0) or over time (any other code); the
// check has made sure both files use the same axis.
PageDescription RetardCurve(const PageContext& ctx) {
  // The handles name block 0 for all three curves. As in OffTimeCurve, the family step comes in
  // through ctx, so every read here has to be given ctx, including the one of the axis code below.
  const ArraySpec values{Retard(0, retard::retard)}, breakpoints{Retard(0, retard::breakpoints)};
  const auto v1 = ReadAxis(ctx, ctx.file1, values, kCurvePoints), v2 = ReadAxis(ctx, ctx.file2, values, kCurvePoints);
  const auto b1 = ReadAxis(ctx, ctx.file1, breakpoints, kCurvePoints);
  const auto b2 = ReadAxis(ctx, ctx.file2, breakpoints, kCurvePoints);
  // File 1's code decides for both files, which is sound only behind the check in RetardTable:
  // called directly on files with different codes, this would draw file 2's times on an RPM axis
  // or the reverse.
  const bool overRpm = Read<int32_t>(ctx, ctx.file1, Retard(0, retard::axisKind)) == 0;
  // The y axis is the same for both kinds, 0 to 60 degrees of retard. The kind changes the whole x
  // axis at once: title, unit, decimals and range, 0 to 20000 RPM or 0 to 5 seconds, because the
  // same stored breakpoints mean one or the other.
  const CurveArgs args{v1.data(),
                       v2.data(),
                       GraphAxis{.title = "Timing Retard",
                                 .units = "\xB0",
                                 .valueFormat = "%.1f",
                                 .labelFormat = "%.1f\xB0",
                                 .min = 0,
                                 .max = 60,
                                 .showTitle = 1,
                                 .showLabels = 1,
                                 .autoScale = 0,
                                 .scale = 1},
                       b1.data(),
                       b2.data(),
                       overRpm ? GraphAxis{.title = "RPM",
                                           .units = "RPM",
                                           .valueFormat = "%.0f",
                                           .labelFormat = "%.0f RPM",
                                           .min = 0,
                                           .max = 20000,
                                           .showTitle = 1,
                                           .showLabels = 1,
                                           .limitToBreakpoints = 0}
                               : GraphAxis{.title = "Time",
                                           .units = "sec",
                                           .valueFormat = "%.2f",
                                           .labelFormat = "%.2f sec",
                                           .min = 0,
                                           .max = 5,
                                           .showTitle = 1,
                                           .showLabels = 0,
                                           .limitToBreakpoints = 0}};
  return CurvePage(ctx.title, ctx.id, args);
}
// This and not RetardCurve is the body to put in a row, so that the axis check comes before the
// drawing. The check is dereferenced without a test, so the row must have been given one; row 3138
// gets kRetardAxisCheck through WithCheck.
PageDescription RetardTable(const PageContext& ctx) { return Checked(ctx, *ctx.row.check, &RetardCurve); }

// Shows a stored flag as the comparison sign that goes with the trigger point on page 3151:
// nonzero gives ">", zero gives "<". With 1 in file 1 and 0 in file 2 the page reads ">" against
// "<".
PageDescription TriggerDirection(const PageContext& ctx) {
  const auto sign = [&](const CKVX& f) { return Read<int32_t>(ctx, f, ctx.row.field) != 0 ? ">" : "<"; };
  return TextPairPage(ctx.title, ctx.id, sign(ctx.file1), sign(ctx.file2));
}

// The stored diagnostic type counts from 0, the page from 1 (in 32 bits, so
// all bits set wraps to 0).
PageDescription DiagnosticType(const PageContext& ctx) {
  // The 1 is added while the value is still an unsigned integer, so a stored 0 is shown as "Type
  // 1" and the wrap at the top is well defined. Added after the conversion to float, the largest
  // value would show as 4294967296 instead.
  const auto shown = [&](const CKVX& f) { return UnsignedAsFloat(Read<uint32_t>(ctx, f, ctx.row.field) + 1u); };
  return NumberPairPage(ctx.title, ctx.id, "Type %.0f", shown(ctx.file1), shown(ctx.file2));
}

// Compensation limits: eight breakpoints from 0 to 7/8 of the file's last
// base fuel breakpoint on each axis.
std::array<float, 8> EighthsOf(const CKVX& file, layout::Ref<float> axis) {
  // As in BaseFuelAxis, the axis belongs to the Fuel record of the file passed in, so the two
  // files of one page may well get different breakpoints for the same cells.
  const auto fuel = RecordOf(file, SectionId::Fuel);
  const bool large = ReadLE<int32_t>(fuel, fuel::largeTable.offset) != 0;
  // The last breakpoint in use depends on the table's form: the small form ends at index
  // kSmallSize - 1, although the axis has room for kFrameSize values. Taking the end of the frame
  // for a small table would pick up a point outside that table.
  const float last = ReadLE<float>(fuel, axis.At(large ? fuel::kFrameSize - 1 : fuel::kSmallSize - 1));
  std::array<float, 8> v{};
  // With a last breakpoint of 8000 this gives 0, 1000, 2000 up to 7000; the 8000 itself is not
  // among them. The work is done in double, where a float times k and then times 0.125 is exact,
  // so the one rounding is the cast back to float.
  for (int k = 0; k < 8; ++k) v[static_cast<size_t>(k)] = static_cast<float>(static_cast<double>(last) * k * 0.125);
  return v;
}
// One body for four pages: positive and negative limits of closed loop (3320, 3321) and of learn
// (3339, 3340). They differ in the cells named by their row, so ctx.row.field has to be set, which
// Compensation does.
PageDescription CompensationTable(const PageContext& ctx) {
  const ArraySpec cells{ctx.row.field};
  const auto c1 = ReadCells(ctx, ctx.file1, cells, 8, 8), c2 = ReadCells(ctx, ctx.file2, cells, 8, 8);
  const auto x1 = EighthsOf(ctx.file1, fuel::rpmAxis), x2 = EighthsOf(ctx.file2, fuel::rpmAxis);
  const auto y1 = EighthsOf(ctx.file1, fuel::loadAxis), y2 = EighthsOf(ctx.file2, fuel::loadAxis);
  // Both axes print without decimals although an eighth need not be whole: a last breakpoint of
  // 6500 makes the second point 812.5, and the fraction is lost in the label but not in the value
  // passed on.
  const TableArgs args{c1.data(), c2.data(), "%.0f", x1.data(), x2.data(), "%.0f", y1.data(), y2.data(), "%.0f", false};
  return TablePage(ctx.title, ctx.id, TableGrid::G8x8, args, ctx.mode);
}
// Keeps the body, the cells and their type together, so that the four rows name nothing but a
// title and a field. It is constexpr because the page table is built at compile time.
constexpr PageRow Compensation(const char* title, Where cells) {
  return CodeAt(title, &CompensationTable, cells, Value::Float);
}

// The learn gain multiplier is stored without axes; both files show the
// ECU's fixed ones.
constexpr float kGainRpm[16] = {500,  800,  1100, 1500, 2000, 2500,  3000,  4000,
                                5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000};
// Eight loads for the eight rows, 14 apart, against sixteen speeds for the columns. The lengths
// have to match the 8 x 16 grid, because the table arguments carry pointers without a size.
constexpr float kGainLoad[8] = {0, 14, 28, 42, 56, 70, 84, 98};
PageDescription GainMultiplier(const PageContext& ctx) {
  const ArraySpec cells{Sys(learnGainMultiplier)};
  // Rows come first, then columns: 8 loads by 16 speeds, 128 cells, row after row. The cell for
  // load 28 and 1500 RPM is row 2, column 3, so index 2 * 16 + 3 = 35. Swapping the two numbers
  // would still read 128 cells but would no longer fit the grid.
  const auto c1 = ReadCells(ctx, ctx.file1, cells, 8, 16), c2 = ReadCells(ctx, ctx.file2, cells, 8, 16);
  // Passing the same array for both files means the axes cannot show a difference; what differs on
  // this page is the cells. The arrays have static storage, so their pointers need no local copy
  // to stay valid.
  const TableArgs args{c1.data(), c2.data(), "%.2f", kGainRpm, kGainRpm, "%.0f", kGainLoad, kGainLoad, "%.0f", false};
  return TablePage(ctx.title, ctx.id, TableGrid::G8x16, args, ctx.mode);
}

// ---- tables and checks ----

constexpr TableSpec kDiPressureTable{
    TableGrid::G16x16, {Sys(diPressureTable)}, "%.1f", {Sys(diPressureXAxis)}, "%.1f", {Sys(diPressureYAxis)}, "%.1f"};
// Unlike the phase map and the compensation limits, this table is stored with its own axes. What
// the axes measure is chosen by two sensor fields, shown on pages 3072 and 3073; the row for the
// table carries no check on them.
constexpr TableSpec kDwellTable{
    TableGrid::G16x16, {Sys(dwellTable)}, "%.1f", {Sys(dwellXAxis)}, "%.1f", {Sys(dwellYAxis)}, "%.1f"};
// 16 rows of 31 columns, so 496 cells per cylinder and row t starting at cell t * 31. All three
// places are those of cylinder #1; the family on row 3360 moves them by the same step for the
// others.
constexpr TableSpec kCylinderFuelTable{TableGrid::G16x31,
                                       {FuelTable(fueltable::cells)},
                                       "%.1f",
                                       {FuelTable(fueltable::xAxis)},
                                       "%.1f",
                                       {FuelTable(fueltable::yAxis)},
                                       "%.1f"};
// Smaller than the fuel table, 16 by 16, so the specs cannot be shared although the field names
// match. Its family starts on row 3426.
constexpr TableSpec kCylinderTimingTable{TableGrid::G16x16,
                                         {TimingTable(timingtable::cells)},
                                         "%.1f",
                                         {TimingTable(timingtable::xAxis)},
                                         "%.1f",
                                         {TimingTable(timingtable::yAxis)},
                                         "%.1f"};

// The compared bytes are the very field that page 3013 shows, so the message belongs to a page
// whose two values already differ. The 4 is the size of that one 32-bit code.
constexpr CheckSpec kInjectionTypeCheck{Sys(injectionType), 4, "Different Injection Types",
                                        "The injection types are different and can not be compared.", Way::Notice};
// Written for block 0 like the reads in RetardCurve, and it has to follow the same family step as
// they do, or page 3140 would be judged by the axis of Timing Retard #1. The raw codes are
// compared, so two different nonzero codes count as a mismatch although both would be drawn over
// time.
constexpr CheckSpec kRetardAxisCheck{Retard(0, retard::axisKind), 4, "Axis Mismatch",
                                     "Retard tables must use the same axis to be compared.", Way::Refuse};
// The x and y axis sensors lie side by side: one comparison of both, one box.
static_assert(fueltable::ySensor.offset == fueltable::xSensor.offset + 4);
// Without this, 8 bytes from xSensor might cover some other field in place of the y sensor, and
// the check would judge the wrong thing without any sign of it.
static_assert(timingtable::ySensor.offset == timingtable::xSensor.offset + 4);
// 8 bytes are two 4-byte sensor numbers. A difference in x, in y or in both is thus found by one
// comparison and reported once per page, where two checks could put up two boxes for the same
// table.
constexpr CheckSpec kFuelAxisSensorCheck{FuelTable(fueltable::xSensor), 8, "Axis Mismatch",
                                         "Individual Cylinder Fuel Correction tables axes sensors do not match.",
                                         Way::Warn};
// The counterpart for pages 3426 to 3441. It needs TimingTable and not FuelTable, since the
// sensors lie at their own place in the timing block; both checks use Way::Warn, where the retard
// check uses Way::Refuse.
constexpr CheckSpec kTimingAxisSensorCheck{TimingTable(timingtable::xSensor), 8, "Axis Mismatch",
                                           "Individual Cylinder Timing Correction axes sensors do not match.",
                                           Way::Warn};

// ---- the nine sensor scalings: 17 pages each, named after the sensor ----

#define SENSOR_TITLE "System - Sensor Scaling/Warning - "
// The group page shows the scaling row for some sensors, its title only for the others.
#define SENSOR_GROUP_Row(NAME, K, FMT) Row(SENSOR_TITLE NAME, Scaling(K, scaling::breakpoints), FMT)
// Ignores K and FMT but has to accept them, because SENSOR_PAGES calls either form with the same
// three arguments. CTS, MAT, Battery, Oil Pressure and Fuel Pressure use this form; TPS, MAP,
// Speed and RPM use the other.
#define SENSOR_GROUP_Title(NAME, K, FMT) Header(SENSOR_TITLE NAME)
// Expands to 17 rows, ID to ID + 16, so the next sensor starts 17 higher: 3155, 3172 and so on to
// 3291, which ends at 3307. GROUP is pasted onto SENSOR_GROUP_ and must be Row or Title. NAME has
// to be a string literal, since it is joined to its neighbours. FMT covers the scaling values,
// while the timing offset is fixed at %.0f. The last row has no comma; the place of use adds it.
#define SENSOR_PAGES(ID, NAME, GROUP, K, FMT)                                                                       \
  Id(ID, SENSOR_GROUP_##GROUP(NAME, K, FMT)),                                                                       \
      Id(ID + 1, Row(SENSOR_TITLE NAME " Table", Scaling(K, scaling::breakpoints), FMT)),                           \
      Id(ID + 2, Header(SENSOR_TITLE NAME " Info")),                                                                \
      Id(ID + 3, Number(SENSOR_TITLE NAME " Sensor Min", Scaling(K, scaling::sensorMin), Value::Float, FMT)),       \
      Id(ID + 4, Number(SENSOR_TITLE NAME " Sensor Max", Scaling(K, scaling::sensorMax), Value::Float, FMT)),       \
      Id(ID + 5, Number(SENSOR_TITLE NAME " Display Min", Scaling(K, scaling::displayMin), Value::Float, FMT)),     \
      Id(ID + 6, Number(SENSOR_TITLE NAME " Display Max", Scaling(K, scaling::displayMax), Value::Float, FMT)),     \
      Id(ID + 7, Number(SENSOR_TITLE NAME " Normal Min", Scaling(K, scaling::normalMin), Value::Float, FMT)),       \
      Id(ID + 8, Number(SENSOR_TITLE NAME " Normal Max", Scaling(K, scaling::normalMax), Value::Float, FMT)),       \
      Id(ID + 9, Number(SENSOR_TITLE NAME " Caution Min", Scaling(K, scaling::cautionMin), Value::Float, FMT)),     \
      Id(ID + 10, Number(SENSOR_TITLE NAME " Caution Max", Scaling(K, scaling::cautionMax), Value::Float, FMT)),    \
      Id(ID + 11,                                                                                                   \
         Check(SENSOR_TITLE NAME " Enable PC/LCD Caution Output", Scaling(K, scaling::pcCautionOutput), "Enable")), \
      Id(ID + 12, Check(SENSOR_TITLE NAME " Enable Switched Caution Output",                                        \
                        Scaling(K, scaling::switchedCautionOutput), "Enable")),                                     \
      Id(ID + 13,                                                                                                   \
         Check(SENSOR_TITLE NAME " Enable PC/LCD Warning Output", Scaling(K, scaling::pcWarningOutput), "Enable")), \
      Id(ID + 14, Check(SENSOR_TITLE NAME " Enable Switched Warning Output",                                        \
                        Scaling(K, scaling::switchedWarningOutput), "Enable")),                                     \
      Id(ID + 15, Check(SENSOR_TITLE NAME " Warning Enabled Timing Offset",                                         \
                        Scaling(K, scaling::warningTimingOffsetEnabled), "Enable")),                                \
      Id(ID + 16, Number(SENSOR_TITLE NAME " Timing Offset", Scaling(K, scaling::timingOffset), Value::Float, "%.0f"))

// ---- the table: ids 3001-3582 in order ----

constexpr PageRow kRows[] = {
    Id(3001, Option("System - ECU Configuration - ECU Type", Sys(ecuType), &EcuTypeText)),
    Id(3002, Header("System - Engine")),
    Id(3003, Number("System - Engine - Number of Cylinders", Sys(cylinderCount), Value::UInt32, "%.0f")),
    Id(3004, Number("System - Engine - Engine Displacement", Sys(displacement), Value::Float, "%.0f CI")),
    Id(3005, Option("System - Engine - Load Sensing", Sys(loadSensing), &LoadSensingText)),
    Id(3006, Option("System - Engine - Fuel Type", Sys(fuelType), &FuelTypeText)),
    Id(3007, Option("System - Engine - Wideband O2 Sensor Type", Sys(widebandSensorType), &WidebandSensorTypeText)),
    Id(3008,
       Number("System - Engine - Number of Wideband O2 Sensors", Sys(widebandSensorCount), Value::UInt32, "%.0f")),
    Id(3009, Option("System - Engine - Wideband O2 Sensor Averaging", Sys(widebandAveraging), &WidebandAveragingText)),
    Id(3010, Number("System - Engine - Clear Flood TPS", Sys(clearFloodTps), Value::Float, "%.1f%%")),
    Id(3011, Check("System - Engine - Enable Fuel Prime", Sys(fuelPrimeEnabled), "Enable")),
    Id(3012, Number("System - Engine - Fuel Prime Percent", Sys(fuelPrimePercent), Value::Float, "%.1f%%")),
    Id(3013, WithCheck(Option("System - Engine - Injection Type", Sys(injectionType), &InjectionTypeText),
                       kInjectionTypeCheck)),
    Id(3014, Number("System - Engine - Fuel Pump Prime", Sys(fuelPumpPrime), Value::Float, "%.1f sec")),
    Id(3015, Number("System - Engine - Actual System Pressure", Sys(actualSystemPressure), Value::Float, "%.1f psi")),
    Id(3016, Number("System - Engine - Minimum Injector Opening Time", Sys(minInjectorOpeningTime), Value::Float,
                    "%.2f msec")),
    Id(3017, Family(CodeAt("System - Engine - Injector Set #%i Off Time", &OffTimeCurve, Sys(injectorSet1OffTime),
                           Value::Float),
                    3, kOffTimeStride)),
    Id(3020, Header("System - Engine - Injection Data")),
    Id(3021, Option("System - Engine - TBI Fuel System - System Type", Sys(tbi::tbiSystemType), &TbiSystemTypeText)),
    Id(3022,
       Option("System - Engine - TBI Fuel System - Injector Type", Sys(tbi::tbiInjectorType), &InjectorImpedanceText)),
    Id(3023, Number("System - Engine - TBI Fuel System - Number of Injectors per TBI Unit",
                    Sys(tbi::injectorsPerTbiUnit), Value::UInt32, "%.0f")),
    Id(3024, Number("System - Engine - TBI Fuel System - Rated Flow per Injector", Sys(tbi::tbiRatedFlow), Value::Float,
                    "%.1f lb/hr")),
    Id(3025, Number("System - Engine - TBI Fuel System - Rated Injector Pressure", Sys(tbi::tbiRatedPressure),
                    Value::Float, "%.1f psi")),
    Id(3026,
       Number("System - Engine - TBI Fuel System - TBI 2-4 Switch", Sys(tbi::tbi24Switch), Value::Float, "%.1f%%")),
    Id(3027, Check("System - Engine - TBI Fuel System - Check for Dual TBI Setup", Sys(tbi::dualTbiCheck), "Enabled")),
    Id(3028, Check("System - Engine - TBI Fuel System - Check for Progressive Throttle Linkage",
                   Sys(tbi::progressiveLinkageCheck), "Enabled")),
    Id(3029, Option("System - Engine - Multiport Fuel System - System Type", Sys(multiport::multiportSystemType),
                    &MultiportSystemTypeText)),
    Id(3030, Number("System - Engine - Multiport Fuel System - Number of Injector Sets",
                    Sys(multiport::injectorSetCount), Value::UInt32, "%.0f")),
    Id(3031, Number("System - Engine - Multiport Fuel System - Injector End Angle", Sys(multiport::injectorEndAngle),
                    Value::Float, "%.1f \xB0")),
    Id(3032, Option("System - Engine - Multiport Fuel System - Injection Strategy", Sys(multiport::injectionStrategy),
                    &InjectionStrategyText)),
    Id(3033, Option("System - Engine - Multiport Fuel System - Injector Set #1 Type",
                    Sys(multiport::injectorSetType.At(0)), &InjectorImpedanceText)),
    Id(3034, Number("System - Engine - Multiport Fuel System - Injector Set #1 Rated Flow per Injector",
                    Sys(multiport::injectorSetRatedFlow.At(0)), Value::Float, "%.1f lb/hr")),
    Id(3035, Number("System - Engine - Multiport Fuel System - Injector Set #1 Rated Injector Pressure",
                    Sys(multiport::injectorSetRatedPressure.At(0)), Value::Float, "%.1f psi")),
    Id(3036, Number("System - Engine - Multiport Fuel System - Injector Set #1 Max Duty Cycle",
                    Sys(multiport::injectorSet1MaxDutyCycle), Value::Float, "%.2f %%")),
    Id(3037, Option("System - Engine - Multiport Fuel System - Injector Set #2 Type",
                    Sys(multiport::injectorSetType.At(1)), &InjectorImpedanceText)),
    Id(3038, Number("System - Engine - Multiport Fuel System - Injector Set #2 Rated Flow per Injector",
                    Sys(multiport::injectorSetRatedFlow.At(1)), Value::Float, "%.1f lb/hr")),
    Id(3039, Number("System - Engine - Multiport Fuel System - Injector Set #2 Rated Injector Pressure",
                    Sys(multiport::injectorSetRatedPressure.At(1)), Value::Float, "%.1f psi")),
    Id(3040, Number("System - Engine - Multiport Fuel System - Injector Set #2 Duty Cycle",
                    Sys(multiport::injectorSet2DutyCycle), Value::Float, "%.1f %%")),
    Id(3041, Option("System - Engine - Multiport Fuel System - Injector Set #3 Type",
                    Sys(multiport::injectorSetType.At(2)), &InjectorImpedanceText)),
    Id(3042, Number("System - Engine - Multiport Fuel System - Injector Set #3 Rated Flow per Injector",
                    Sys(multiport::injectorSetRatedFlow.At(2)), Value::Float, "%.1f lb/hr")),
    Id(3043, Number("System - Engine - Multiport Fuel System - Injector Set #3 Rated Injector Pressure",
                    Sys(multiport::injectorSetRatedPressure.At(2)), Value::Float, "%.1f psi")),
    Id(3044, Number("System - Engine - Multiport Fuel System - Injector Set #3 Duty Cycle",
                    Sys(multiport::injectorSet3DutyCycle), Value::Float, "%.1f %%")),
    Id(3045, Header("System - Engine - Phase Map")),
    Id(3046, Check("System - Engine - Phase Map - Table Enabled", Sys(phaseMapEnabled), "Table Enabled")),
    Id(3047, Number("System - Engine - Phase Map - CAM Intake Open", Sys(camIntakeOpen), Value::Float, "%.1f\xB0")),
    Id(3048, Number("System - Engine - Phase Map - CAM Intake Close", Sys(camIntakeClose), Value::Float, "%.1f\xB0")),
    Id(3049, Number("System - Engine - Phase Map - CAM Exhaust Open", Sys(camExhaustOpen), Value::Float, "%.1f\xB0")),
    Id(3050, Number("System - Engine - Phase Map - CAM Exhaust Close", Sys(camExhaustClose), Value::Float, "%.1f\xB0")),
    Id(3051,
       Number("System - Engine - Phase Map - CAM Advance/Retard", Sys(camAdvanceRetard), Value::Float, "%.1f\xB0")),
    Id(3052,
       Number("System - Engine - Phase Map - Injector Placement", Sys(injectorPlacement), Value::Float, "%.1f inches")),
    Id(3053, Number("System - Engine - Phase Map - Injector Phase Offset", Sys(injectorPhaseOffset), Value::Float,
                    "%.1f\xB0")),
    Id(3054, Code("System - Engine - Phase Map - Table", &PhaseMapTable)),
    Id(3055, Header("System - Engine - DI Target Fuel Pressure")),
    Id(3056, Channel("System - Engine - DI Target Fuel Pressure - X Axis Sensor", Sys(diPressureXSensor))),
    Id(3057, Channel("System - Engine - DI Target Fuel Pressure - Y Axis Sensor", Sys(diPressureYSensor))),
    Id(3058, Table("System - Engine - DI Target Fuel Pressure - Table", kDiPressureTable)),
    Id(3059, Header("System - Ignition")),
    Id(3060, Option("System - Ignition - Type", Sys(ignitionType), &IgnitionTypeText)),
    Id(3061, Number("System - Ignition - Reference Angle", Sys(referenceAngle), Value::Float, "%.1f\xB0")),
    Id(3062, Number("System - Ignition - Inductive Delay", Sys(inductiveDelay), Value::Float, "%.1f usec")),
    Id(3063, Number("System - Ignition - Timing Offset", Sys(ignitionTimingOffset), Value::Float, "%.1f\xB0")),
    Id(3064, Option("System - Ignition - Crank Type", Sys(crankType), &CrankTypeText)),
    Id(3065, Option("System - Ignition - Crank Sensor Type", Sys(crankSensorType), &SensorEdgeText)),
    Id(3066, Number("System - Ignition - Crank TDC Tooth Number", Sys(crankTdcTooth), Value::Float, "%.0f")),
    Id(3067, Option("System - Ignition - CAM Type", Sys(camType), &CamTypeText)),
    Id(3068, Option("System - Ignition - CAM Sensor Type", Sys(camSensorType), &SensorEdgeText)),
    Id(3069, Option("System - Ignition - Output Type", Sys(ignitionOutputType), &IgnitionOutputTypeText)),
    Id(3070, Number("System - Ignition - Output Dwell Time", Sys(dwellTime), Value::Float, "%.1f msec")),
    Id(3071, Check("System - Ignition - Output Dwell Time Table Enable", Sys(dwellTableEnabled), "Table Enabled")),
    Id(3072, Channel("System - Ignition - Output Dwell Time Table X Axis Sensor", Sys(dwellXSensor))),
    Id(3073, Channel("System - Ignition - Output Dwell Time Table Y Axis Sensor", Sys(dwellYSensor))),
    Id(3074, Table("System - Ignition - Output Dwell Time Table", kDwellTable)),
    Id(3075, Code("System - Ignition - Firing Order", &FiringOrder)),
    Id(3076, Number("System - Ignition - Crank Timing", Sys(crankTiming), Value::Float, "%.1f\xB0")),
    Id(3077, Number("System - Ignition - Crank To Run RPM", Sys(crankToRunRpm), Value::Float, "%.0f RPM")),
    Id(3078, Option("System - Ignition - Rev Limiter - Main Over-Rev Type", Sys(mainOverRevType), &RevLimiterTypeText)),
    Id(3079, Number("System - Ignition - Rev Limiter - Main Over-Rev High RPM", Sys(mainOverRevHighRpm), Value::Float,
                    "%.0f RPM")),
    Id(3080, Number("System - Ignition - Rev Limiter - Main Over-Rev Low RPM", Sys(mainOverRevLowRpm), Value::Float,
                    "%.0f RPM")),
    Id(3081, Check("System - Ignition - Rev Limiter - Rev Limiter #1 Enable", Sys(revLimiter1Enabled), "Enable")),
    Id(3082,
       Option("System - Ignition - Rev Limiter - Rev Limiter #1 Type", Sys(revLimiter1Type), &RevLimiterTypeText)),
    Id(3083, Number("System - Ignition - Rev Limiter - Rev Limiter #1 On RPM", Sys(revLimiter1OnRpm), Value::Float,
                    "%.0f RPM")),
    Id(3084, Number("System - Ignition - Rev Limiter - Rev Limiter #1 Off RPM", Sys(revLimiter1OffRpm), Value::Float,
                    "%.0f RPM")),
    Id(3085, Check("System - Ignition - Rev Limiter - Rev Limiter #2 Enable", Sys(revLimiter2Enabled), "Enable")),
    Id(3086,
       Option("System - Ignition - Rev Limiter - Rev Limiter #2 Type", Sys(revLimiter2Type), &RevLimiterTypeText)),
    Id(3087, Number("System - Ignition - Rev Limiter - Rev Limiter #2 On RPM", Sys(revLimiter2OnRpm), Value::Float,
                    "%.0f RPM")),
    Id(3088, Number("System - Ignition - Rev Limiter - Rev Limiter #2 Off RPM", Sys(revLimiter2OffRpm), Value::Float,
                    "%.0f RPM")),
    Id(3089, Option("System - Ignition - Knock Sensor Type", Sys(knockSensorType), &KnockSensorTypeText)),
    Id(3090, Number("System - Ignition - Number of Knock Sensors", Sys(knockSensorCount), Value::UInt32, "%.0f")),
    Id(3091, Number("System - Ignition - Knock Sensitivity", Sys(knockSensitivity), Value::UInt32, "%.0f")),
    Id(3092, Number("System - Ignition - Knock Frequency", Sys(knockFrequency), Value::Float, "%.1f kHz")),
    Id(3093,
       Number("System - Ignition - Crank Minimum Signal Voltage", Sys(crankMinSignalVoltage), Value::Float, "%.2f V")),
    Id(3094,
       Number("System - Ignition - CAM Minimum Signal Voltage", Sys(camMinSignalVoltage), Value::Float, "%.2f V")),
    Id(3095, Number("System - Ignition - Crank Filtering", Sys(crankFiltering), Value::UInt32, "%.0f")),
    Id(3096, Number("System - Ignition - CAM Filtering", Sys(camFiltering), Value::UInt32, "%.0f")),
    Id(3097, Header("System - Basic I/O")),
    Id(3098, Header("System - Basic I/O - Fans/Pumps/AC")),
    Id(3099, Check("System - Basic I/O - Fans/Pumps/AC - Electric Fan #1 Enable", Sys(fan1Enabled), "Enable")),
    Id(3100, Number("System - Basic I/O - Fans/Pumps/AC - Electric Fan #1 On", Sys(fan1On), Value::Float, kDegF0)),
    Id(3101, Number("System - Basic I/O - Fans/Pumps/AC - Electric Fan #1 Off", Sys(fan1Off), Value::Float, kDegF0)),
    Id(3102, Check("System - Basic I/O - Fans/Pumps/AC - Electric Fan #2 Enable", Sys(fan2Enabled), "Enable")),
    Id(3103, Number("System - Basic I/O - Fans/Pumps/AC - Electric Fan #2 On", Sys(fan2On), Value::Float, kDegF0)),
    Id(3104, Number("System - Basic I/O - Fans/Pumps/AC - Electric Fan #2 Off", Sys(fan2Off), Value::Float, kDegF0)),
    Id(3105,
       Check("System - Basic I/O - Fans/Pumps/AC - Secondary Fuel Pump Enable", Sys(secondPumpEnabled), "Enable")),
    Id(3106, Number("System - Basic I/O - Fans/Pumps/AC - Secondary Fuel Pump TPS", Sys(secondPumpTps), Value::Float,
                    "%.1f %%")),
    Id(3107, Number("System - Basic I/O - Fans/Pumps/AC - Secondary Fuel Pump RPM", Sys(secondPumpRpm), Value::Float,
                    "%.0f RPM")),
    Id(3108, Number("System - Basic I/O - Fans/Pumps/AC - Secondary Fuel Pump MAP", Sys(secondPumpMap), Value::Float,
                    "%.0f kPa")),
    Id(3109, Check("System - Basic I/O - Fans/Pumps/AC - A/C Shutdown Enable", Sys(acShutdownEnabled), "Enable")),
    Id(3110, Number("System - Basic I/O - Fans/Pumps/AC - A/C Shutdown Max TPS", Sys(acShutdownMaxTps), Value::Float,
                    "%.0f %%")),
    Id(3111, Number("System - Basic I/O - Fans/Pumps/AC - A/C Shutdown Max Coolant Temp", Sys(acShutdownMaxCoolant),
                    Value::Float, kDegF1)),
    Id(3112, Check("System - Basic I/O - Fans/Pumps/AC - IAC Kick Enable", Sys(iacKickEnabled), "Enable")),
    Id(3113, Number("System - Basic I/O - Fans/Pumps/AC - IAC Kick", Sys(iacKick), Value::Float, "%.0f %%")),
    Id(3114, Header("System - Basic I/O - CAN Bus")),
    Id(3115, Option("System - Basic I/O - CAN Bus 1 Type", Sys(canBus1Type), &CanBusTypeText)),
    Id(3116, Option("System - Basic I/O - CAN Bus 2 Type", Sys(canBus2Type), &CanBusTypeText)),
    Id(3117, Header("System - Basic I/O - TCC")),
    Id(3118,
       Check("System - Basic I/O - TCC - Torque Converter Clutch Output Enable", Sys(tccOutputEnabled), "Enable")),
    Id(3119, Number("System - Basic I/O - TCC - Min TPS for Lockup", Sys(tccMinTps), Value::Float, "%.1f %%")),
    Id(3120, Number("System - Basic I/O - TCC - Min RPM for Lockup", Sys(tccMinRpm), Value::Float, "%.0f RPM")),
    Id(3121, Number("System - Basic I/O - TCC - WOT Unlock TPS", Sys(tccWotUnlockTps), Value::Float, "%.1f %%")),
    Id(3122, Number("System - Basic I/O - TCC - WOT Unlock MAP", Sys(tccWotUnlockMap), Value::Float, "%.0f kPa")),
    Id(3123, Number("System - Basic I/O - TCC - WOT Unlock Time", Sys(tccWotUnlockTime), Value::Float, "%.1f sec")),
    Id(3124, Check("System - Basic I/O - TCC - WOT Unlock TPS Enable", Sys(tccWotUnlockTpsEnabled), "Enable")),
    Id(3125, Check("System - Basic I/O - TCC - WOT Unlock MAP Enable", Sys(tccWotUnlockMapEnabled), "Enable")),
    Id(3126, Check("System - Basic I/O - TCC - WOT Unlock Time Enable", Sys(tccWotUnlockTimeEnabled), "Enable")),
    Id(3127,
       Number("System - Basic I/O - TCC - Min Coolant Temp for Lockup", Sys(tccMinCoolant), Value::Float, kDegF0)),
    Id(3128, Header("System - Basic I/O - Timing Retard")),
    Id(3129, Header("System - Basic I/O - Timing Retard #1")),
    Id(3130, Header("System - Basic I/O - Timing Retard #2")),
    Id(3131, Header("System - Basic I/O - Timing Retard #3")),
    Id(3132, Check("System - Basic I/O - Timing Retard #1 Enable", Retard(0, retard::enabled), "Enable")),
    Id(3133, Check("System - Basic I/O - Timing Retard #2 Enable", Retard(1, retard::enabled), "Enable")),
    Id(3134, Check("System - Basic I/O - Timing Retard #3 Enable", Retard(2, retard::enabled), "Enable")),
    Id(3135,
       Option("System - Basic I/O - Timing Retard #1 Type", Retard(0, retard::activation), &TimingRetardTypeText)),
    Id(3136,
       Option("System - Basic I/O - Timing Retard #2 Type", Retard(1, retard::activation), &TimingRetardTypeText)),
    Id(3137,
       Option("System - Basic I/O - Timing Retard #3 Type", Retard(2, retard::activation), &TimingRetardTypeText)),
    Id(3138, WithCheck(Family(Code("System - Basic I/O - Timing Retard #%i Table", &RetardTable), 3, kRetardStride),
                       kRetardAxisCheck)),
    Id(3141, Option("System - Basic I/O - Timing Retard #1 Axis", Retard(0, retard::axisKind), &TimingRetardAxisText)),
    Id(3142, Option("System - Basic I/O - Timing Retard #2 Axis", Retard(1, retard::axisKind), &TimingRetardAxisText)),
    Id(3143, Option("System - Basic I/O - Timing Retard #3 Axis", Retard(2, retard::axisKind), &TimingRetardAxisText)),
    Id(3144, Header("System - Basic I/O - Datalog")),
    Id(3145, Check("System - Basic I/O - Datalog - Enable Input for Internal ECU Log", Sys(logInputEnabled), "Enable")),
    Id(3146, Option("System - Basic I/O - Datalog - Start Method", Sys(logStartMethod), &DatalogStartMethodText)),
    Id(3147, Number("System - Basic I/O - Datalog - Logging Rate", Sys(logRate), Value::UInt32, "%.0f FPS")),
    Id(3148, Number("System - Basic I/O - Datalog - Max Log Time", Sys(maxLogTime), Value::UInt32, "%.0f sec")),
    Id(3149, Channel("System - Basic I/O - Datalog - Trigger Input", Sys(logTriggerChannel))),
    Id(3150, CodeAt("System - Basic I/O - Datalog - Trigger Greater Than", &TriggerDirection, Sys(logTriggerAbove),
                    Value::Int32)),
    Id(3151, Number("System - Basic I/O - Datalog - Trigger Point", Sys(logTriggerPoint), Value::Float, "%.2f")),
    Id(3152, Option("System - Basic I/O - Datalog - Log Type", Sys(logType), &DatalogLogTypeText)),
    Id(3153,
       CodeAt("System - Basic I/O - Datalog - Diagnostic Type", &DiagnosticType, Sys(diagnosticType), Value::UInt32)),
    Id(3154, Header("System - Sensor Scaling/Warning")),
    SENSOR_PAGES(3155, "TPS", Row, 0, "%.0f"),
    SENSOR_PAGES(3172, "MAP", Row, 1, "%.0f"),
    SENSOR_PAGES(3189, "CTS", Title, 2, "%.0f"),
    SENSOR_PAGES(3206, "MAT", Title, 3, "%.0f"),
    SENSOR_PAGES(3223, "Speed", Row, 4, "%.0f"),
    SENSOR_PAGES(3240, "RPM", Row, 5, "%.0f"),
    SENSOR_PAGES(3257, "Battery", Title, 6, "%.1f"),
    SENSOR_PAGES(3274, "Oil Pressure", Title, 7, "%.0f"),
    SENSOR_PAGES(3291, "Fuel Pressure", Title, 8, "%.0f"),
    Id(3308, Header("System - Closed Loop/Learn")),
    Id(3309, Header("System - Closed Loop Parameters")),
    Id(3310, Check("System - Closed Loop Parameters - Enable Closed Loop", Sys(closedLoopEnabled), "Enable")),
    Id(3311,
       Check("System - Closed Loop Parameters - Enable RPM to Enter Closed Loop", Sys(closedLoopRpmEnabled), "Enable")),
    Id(3312,
       Check("System - Closed Loop Parameters - Enable TPS to Enter Closed Loop", Sys(closedLoopTpsEnabled), "Enable")),
    Id(3313,
       Check("System - Closed Loop Parameters - Enable TPS to Enter Open Loop", Sys(openLoopTpsEnabled), "Enable")),
    Id(3314, Check("System - Closed Loop Parameters - Enable Minimum Coolant Temp to Enter Closed Loop",
                   Sys(closedLoopCoolantEnabled), "Enable")),
    Id(3315, Number("System - Closed Loop Parameters - RPM to Enter Closed Loop", Sys(closedLoopRpm), Value::Float,
                    "%.0f RPM")),
    Id(3316, Number("System - Closed Loop Parameters - TPS to Enter Closed Loop", Sys(closedLoopTps), Value::Float,
                    "%.0f %%")),
    Id(3317,
       Number("System - Closed Loop Parameters - TPS to Enter Open Loop", Sys(openLoopTps), Value::Float, "%.0f %%")),
    Id(3318, Number("System - Closed Loop Parameters - Minimum Coolant Temp for Closed Loop", Sys(closedLoopMinCoolant),
                    Value::Float, kSpacedDegF0)),
    Id(3319, Option("System - Closed Loop Parameters - Advanced Control", Sys(advancedControl), &AdvancedControlText)),
    Id(3320,
       Compensation("System - Closed Loop Parameters - Positive Compensation Limits", Sys(closedLoopPositiveLimits))),
    Id(3321,
       Compensation("System - Closed Loop Parameters - Negative Compensation Limits", Sys(closedLoopNegativeLimits))),
    Id(3322, Header("System - Closed Loop Learn - Advanced Control")),
    Id(3323,
       Number("System - Closed Loop Learn - Advanced Control - Base P", Sys(advancedBaseP), Value::Float, "%.1f")),
    Id(3324,
       Number("System - Closed Loop Learn - Advanced Control - Base I", Sys(advancedBaseI), Value::Float, "%.1f")),
    Id(3325, Number("System - Closed Loop Learn - Advanced Control - Lean A/F Offset Above Target to Enable",
                    Sys(leanOffsetToEnable), Value::Float, "%.1f")),
    Id(3326, Number("System - Closed Loop Learn - Advanced Control - Lean P", Sys(leanGainP), Value::Float, "%.1f")),
    Id(3327, Number("System - Closed Loop Learn - Advanced Control - Lean I", Sys(leanGainI), Value::Float, "%.1f")),
    Id(3328, Number("System - Closed Loop Learn - Advanced Control - Rich A/F Offset Above Target to Enable",
                    Sys(richOffsetToEnable), Value::Float, "%.1f")),
    Id(3329, Number("System - Closed Loop Learn - Advanced Control - Rich P", Sys(richGainP), Value::Float, "%.1f")),
    Id(3330, Number("System - Closed Loop Learn - Advanced Control - Rich I", Sys(richGainI), Value::Float, "%.1f")),
    Id(3331, Code("System - Closed Loop Learn - Gain Multiplier", &GainMultiplier)),
    Id(3332, Header("System - Closed Loop Learn")),
    Id(3333, Check("System - Closed Loop Learn - Enable", Sys(learnEnabled), "Enable")),
    Id(3334, Check("System - Closed Loop Learn - Enable RPM to Enter Learn", Sys(learnRpmEnabled), "Enable")),
    Id(3335, Check("System - Closed Loop Learn - Enable TPS to Enter Learn", Sys(learnTpsEnabled), "Enable")),
    Id(3336,
       Number("System - Closed Loop Learn - Base Fuel Learn Gain", Sys(baseFuelLearnGain), Value::Float, "%.0f %%")),
    Id(3337, Number("System - Closed Loop Learn - RPM to Enter Learn", Sys(learnRpm), Value::Float, "%.0f RPM")),
    Id(3338, Number("System - Closed Loop Learn - TPS to Enter Learn", Sys(learnTps), Value::Float, "%.0f %%")),
    Id(3339, Compensation("System - Closed Loop Learn - Positive Compensation Limits", Sys(learnPositiveLimits))),
    Id(3340, Compensation("System - Closed Loop Learn - Negative Compensation Limits", Sys(learnNegativeLimits))),
    Id(3341, Header("System - Individual Cylinder")),
    Id(3342, Header("System - Individual Cylinder - Fuel Correction")),
    Id(3343, Check("System - Individual Cylinder - Fuel Correction Table Enable", Sys(fuelCorrectionTablesEnabled),
                   "Table Enabled")),
    Id(3344, Family(Number("System - Individual Cylinder - Fuel Correction - Cylinder #%i", Sys(cylinderFuelCorrection),
                           Value::Float, "%.1f%%"),
                    16, kCylinderValueStride)),
    Id(3360, Family(Table("System - Individual Cylinder - Fuel Correction Table - Cylinder #%i", kCylinderFuelTable,
                          &kFuelAxisSensorCheck),
                    16, kFuelTableStride)),
    Id(3376, Family(Channel("System - Individual Cylinder - Fuel Correction Table - Cylinder #%i - X Axis Sensor",
                            FuelTable(fueltable::xSensor)),
                    16, kFuelTableStride)),
    Id(3392, Family(Channel("System - Individual Cylinder - Fuel Correction Table - Cylinder #%i - Y Axis Sensor",
                            FuelTable(fueltable::ySensor)),
                    16, kFuelTableStride)),
    Id(3408, Header("System - Individual Cylinder - Timing Correction")),
    Id(3409, Check("System - Individual Cylinder - Timing Correction Table Enable", Sys(timingCorrectionTablesEnabled),
                   "Table Enabled")),
    Id(3410, Family(Number("System - Individual Cylinder - Timing Correction - Cylinder #%i",
                           Sys(cylinderTimingCorrection), Value::Float, "%.1f\xB0"),
                    16, kCylinderValueStride)),
    Id(3426, Family(Table("System - Individual Cylinder - Timing Correction Table - Cylinder #%i", kCylinderTimingTable,
                          &kTimingAxisSensorCheck),
                    16, kTimingTableStride)),
    Id(3442, Family(Channel("System - Individual Cylinder - Timing Correction Table - Cylinder #%i - X Axis Sensor",
                            TimingTable(timingtable::xSensor)),
                    16, kTimingTableStride)),
    Id(3458, Family(Channel("System - Individual Cylinder - Timing Correction Table - Cylinder #%i - Y Axis Sensor",
                            TimingTable(timingtable::ySensor)),
                    16, kTimingTableStride)),
    Id(3474, Header("System - Inputs/Outputs")),
    Id(3475, Pins("System - Inputs/Outputs - Rev Limiter #1 Input", Io(0))),
    Id(3479, Pins("System - Inputs/Outputs - Rev Limiter #2 Input", Io(1))),
    Id(3483, Pins("System - Inputs/Outputs - AC Kick Input", Io(2))),
    Id(3487, Pins("System - Inputs/Outputs - Timing Retard #1 Input", Io(3))),
    Id(3491, Pins("System - Inputs/Outputs - Timing Retard #2 Input", Io(4))),
    Id(3495, Pins("System - Inputs/Outputs - Timing Retard #3 Input", Io(5))),
    Id(3499, Pins("System - Inputs/Outputs - ECU Log Trigger Input", Io(6))),
    Id(3503, Pins("System - Inputs/Outputs - Electric Fan #1 Output", Io(7))),
    Id(3507, Pins("System - Inputs/Outputs - Electric Fan #2 Output", Io(8))),
    Id(3511, Pins("System - Inputs/Outputs - Second Fuel Pump Output", Io(9))),
    Id(3515, Pins("System - Inputs/Outputs - AC Shutdown Output", Io(10))),
    Id(3519, Pins("System - Inputs/Outputs - TCC Lockup Output", Io(11))),
    Id(3523, Pins("System - Inputs/Outputs - Warning Output", Io(12))),
    Id(3527, Pins("System - Inputs/Outputs - Caution Output", Io(13))),
    Id(3531, Pins("System - Inputs/Outputs - DI PWM Output", Io(14))),
    Id(3535, Family(Pins("System - Inputs/Outputs - Injector Driver #%i Output", Io(15)), 12, iofn::kSize)),
};

#undef SENSOR_PAGES
#undef SENSOR_GROUP_Title
#undef SENSOR_GROUP_Row
#undef SENSOR_TITLE

// There are fewer rows than ids, because a row can stand for several pages: a family takes one id
// per member and a Pins row takes four. The last row shows both, 12 drivers times 4 pages, 3535 to
// 3582. A changed family count therefore shifts the ids of all rows after it, and this check stops
// the build until they fit again.
static_assert(FirstMisnumberedRow(kRows, kSystemIds.first, kSystemIds.last) == -1);

}  // namespace

// The rows stay private to this file and are reached from outside through this object, which gets
// its external linkage from the extern declaration in section_pages.h. Since kRows has static
// storage, it lasts as long as the object built from it.
const SectionPages kSystemPages{kRows};

}  // namespace tune::view::pages
