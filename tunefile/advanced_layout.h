#pragma once
// The Advanced section record: the gear-recognition setup, 32 user tables in
// four kinds (1D, 2D, 1D per gear, 2D per gear; eight of each) and three
// I/O functions.
#include <array>
#include <cstdint>
#include <cstdio>

#include "tunefile/byte_field.h"
#include "tunefile/default_series.h"
#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"
#include "tunefile/section_id.h"

namespace tune::layout {

namespace advanced_detail {

inline constexpr int kPoints = 16;
inline constexpr uint32_t kNameSize = 18;

// "AT 1D #%i" and its siblings, numbered from 1; only the characters and
// their zero are written, the rest of the name keeps its bytes.
inline void WriteTableName(std::span<uint8_t> f, const char* format, int number) {
  char text[32];
  std::snprintf(text, sizeof text, format, number);
  WriteText(f, 0, f.size(), text);
}

// Each table's head: the same fields for every kind, with yAxisChannel
// inserted after xAxisChannel in the 2D kinds, which moves every later field
// by 4 bytes and every later page family by 8 ids. `p` is the page of
// table #1's `enabled`; table k adds k.
template <bool TwoD>
constexpr auto UserTableHead(int32_t p, FillFn name) {
  constexpr uint32_t d = TwoD ? 4 : 0;
  constexpr int32_t e = TwoD ? 8 : 0;
  std::array<Field, TwoD ? 21 : 20> h{};
  size_t n = 0;
  h[n++] = {0, Type::Int32, 1, "enabled", Zero(), InSub(p, 1)};
  h[n++] = {4, Type::Char, kNameSize, "name", Fill(name), InSub(p + 8, 1)};
  h[n++] = {22, Type::Pad, 2, "pad", None(), NoPage()};
  h[n++] = {24, Type::Int32, 1, "tableType", Zero(), InSub(p + 16, 1)};
  h[n++] = {28, Type::Int32, 1, "xAxisChannel", Number(214), InSub(p + 24, 1)};
  if constexpr (TwoD) h[n++] = {32, Type::Int32, 1, "yAxisChannel", Number(215), InSub(p + 32, 1)};
  h[n++] = {32 + d, Type::Int32, 1, "inhibitClCompensation", Zero(), InSub(p + 32 + e, 1)};
  h[n++] = {36 + d, Type::Int32, 1, "inhibitBaseFuelLearn", Zero(), InSub(p + 40 + e, 1)};
  h[n++] = {40 + d, Type::Int32, 1, "atLaunchInputEnabled", Zero(), InSub(p + 56 + e, 1)};
  h[n++] = {44 + d, Type::Int32, 1, "timeDelayEnabled", Zero(), InSub(p + 64 + e, 1)};
  h[n++] = {48 + d, Type::Float, 1, "timeDelay", Zero(), InSub(p + 72 + e, 1)};
  h[n++] = {52 + d, Type::Int32, 1, "switchedEnabled", Zero(), InSub(p + 88 + e, 1)};
  h[n++] = {56 + d, Type::Int32, 1, "switchedTrigger", Zero(), InSub(p + 96 + e, 1)};
  h[n++] = {60 + d, Type::Int32, 1, "switchedActivate", Zero(), InSub(p + 104 + e, 1)};
  h[n++] = {64 + d, Type::Int32, 1, "andOr", Zero(), InSub(p + 112 + e, 1)};
  h[n++] = {68 + d, Type::Int32, 1, "advancedEnabled", Zero(), InSub(p + 128 + e, 1)};
  h[n++] = {72 + d, Type::Int32, 1, "advancedTrigger", Number(214), InSub(p + 136 + e, 1)};
  h[n++] = {76 + d, Type::Int32, 1, "advancedCondition", Zero(), InSub(p + 144 + e, 1)};
  h[n++] = {80 + d, Type::Float, 1, "advancedValue", Zero(), InSub(p + 152 + e, 1)};
  h[n++] = {84 + d, Type::Int32, 1, "secondaryEnabled", Zero(), InSub(p + 160 + e, 1)};
  h[n++] = {88 + d, Type::Float, 1, "secondaryValue", Zero(), InSub(p + 168 + e, 1)};
  return h;
}

// The head's group pages of table k: Setup, Activation, Switched and Advanced.
// Setup runs through inhibitBaseFuelLearn and the first two bytes of
// atLaunchInputEnabled (42 or 46 bytes): stored tunes have always been
// compared and copied that way.
template <bool TwoD>
constexpr std::array<Group, 4> UserTableHeadGroups(int32_t p) {
  constexpr uint32_t d = TwoD ? 4 : 0;
  constexpr int32_t e = TwoD ? 8 : 0;
  return {{
      {p - 8, 0, 42 + d, 1, 0, 0, 0, -1, 1},            // Setup: enabled .. two bytes of atLaunchInputEnabled
      {p + 48 + e, 40 + d, 52, 1, 0, 0, 0, -1, 1},      // Activation: atLaunchInputEnabled .. secondaryValue
      {p + 80 + e, 52 + d, 12, 1, 0, 0, 0, -1, 1},      // Switched
      {p + 120 + e, 68 + d, 24, 1, 0, 0, 0, -1, 1},     // Advanced: advancedEnabled .. secondaryValue
  }};
}

template <class T, size_t A, size_t B>
constexpr std::array<T, A + B> Join(const std::array<T, A>& a, const std::array<T, B>& b) {
  std::array<T, A + B> out{};
  for (size_t i = 0; i < A; ++i) out[i] = a[i];
  for (size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}

}  // namespace advanced_detail

// x breakpoints: whole percent (0, 6, 13 ... 93, 100), repeated for every
// 16-point array of the field; y breakpoints of the 2D grids: 0 to 999 with
// the fraction kept.
inline double UserTableXPoint(int i) { return series::Whole(i, 100); }
inline double UserTableYPoint(int i) { return series::Spread(i, 999.0); }
inline constexpr auto FillUserTableXAxis = series::Floats<UserTableXPoint, 16>;
inline constexpr auto FillUserTableYAxis = series::Floats<UserTableYPoint, 16>;
inline void FillName1D(std::span<uint8_t> f, const Indices& at) {
  advanced_detail::WriteTableName(f, "AT 1D #%i", at.Innermost() + 1);
}
inline void FillName2D(std::span<uint8_t> f, const Indices& at) {
  advanced_detail::WriteTableName(f, "AT 2D #%i", at.Innermost() + 1);
}
inline void FillName1DGear(std::span<uint8_t> f, const Indices& at) {
  advanced_detail::WriteTableName(f, "AT 1DGear #%i", at.Innermost() + 1);
}
inline void FillName2DGear(std::span<uint8_t> f, const Indices& at) {
  advanced_detail::WriteTableName(f, "AT 2DGear #%i", at.Innermost() + 1);
}

// One 16 x 16 grid with its axes: the data of a 2D table or of one gear of a
// 2D per-gear table.
inline constexpr Field kUserTableGridFields[] = {
    {0, Type::Float, 16, "xAxis", Fill(FillUserTableXAxis), NoPage()},
    {64, Type::Float, 16, "yAxis", Fill(FillUserTableYAxis), NoPage()},
    {128, Type::Float, 16 * 16, "cells", Zero(), NoPage()},
};
inline constexpr Layout kUserTableGridLayout{"UserTableGrid", 0, 1152, kUserTableGridFields};

// 1D table k: head pages 13027 + k ..., the curve (axis and values) 13203 + k.
inline constexpr auto kUserTable1DFields = advanced_detail::Join(
    advanced_detail::UserTableHead<false>(13027, FillName1D),
    std::array<Field, 2>{{
        {92, Type::Float, 16, "xAxis", Fill(FillUserTableXAxis), NoPage()},
        {156, Type::Float, 16, "values", Zero(), NoPage()},
    }});
inline constexpr auto kUserTable1DGroups = advanced_detail::Join(
    advanced_detail::UserTableHeadGroups<false>(13027), std::array<Group, 1>{{{13203, 92, 128, 1, 0, 0, 0, -1, 1}}});
inline constexpr Layout kUserTable1DLayout{"UserTable1D", 0, 220, kUserTable1DFields, kUserTable1DGroups};

// 2D table k: head pages 13228 + k ..., the grid 13412 + k.
inline constexpr auto kUserTable2DFields = advanced_detail::Join(
    advanced_detail::UserTableHead<true>(13228, FillName2D),
    std::array<Field, 1>{{{96, Type::Record, 1, "grid", None(), InSub(13412, 1), &kUserTableGridLayout}}});
inline constexpr auto kUserTable2DGroups = advanced_detail::UserTableHeadGroups<true>(13228);
inline constexpr Layout kUserTable2DLayout{"UserTable2D", 0, 1248, kUserTable2DFields, kUserTable2DGroups};

// 1D per-gear table k: head pages 13437 + k ...; gear g's x axis at 92 + 64g
// and values at 604 + 64g form the two-array curve page 13613 + 8g + k
// (a group of the section record).
inline constexpr auto kUserTable1DGearFields = advanced_detail::Join(
    advanced_detail::UserTableHead<false>(13437, FillName1DGear),
    std::array<Field, 2>{{
        {92, Type::Float, 8 * 16, "xAxis", Fill(FillUserTableXAxis), In(13613)},
        {604, Type::Float, 8 * 16, "values", Zero(), In(13613)},
    }});
inline constexpr auto kUserTable1DGearGroups = advanced_detail::UserTableHeadGroups<false>(13437);
inline constexpr Layout kUserTable1DGearLayout{"UserTable1DGear", 0, 1116, kUserTable1DGearFields,
                                               kUserTable1DGearGroups};

// 2D per-gear table k: head pages 13758 + k ..., gear g's grid 13942 + 8g + k.
inline constexpr auto kUserTable2DGearFields = advanced_detail::Join(
    advanced_detail::UserTableHead<true>(13758, FillName2DGear),
    std::array<Field, 1>{{{96, Type::Record, 8, "grids", None(), Page{.first = 13942, .step = 8, .outer = 1},
                           &kUserTableGridLayout}}});
inline constexpr auto kUserTable2DGearGroups = advanced_detail::UserTableHeadGroups<true>(13758);
inline constexpr Layout kUserTable2DGearLayout{"UserTable2DGear", 0, 9312, kUserTable2DGearFields,
                                               kUserTable2DGearGroups};

inline constexpr IOFunctionDef kAtShiftInput[] = {{334, "AT Shift", 0, 0, 1, Ground, kNoPin}};
inline constexpr IOFunctionDef kAtLaunchInput[] = {{335, "AT Launch", 0, 0, 1, Ground, kNoPin}};
inline constexpr IOFunctionDef kAtManualResetInput[] = {{336, "AT Manual Reset", 0, 0, 1, Ground, kNoPin}};

inline constexpr Field kAdvancedFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 1, "numberOfGears", Number(1), P(13002)},
    {16, Type::Int32, 1, "shiftRecognition", Zero(), P(13003)},
    {20, Type::Float, 1, "autoGearResetRpm", Zero(), P(13004)},
    {24, Type::Float, 1, "autoGearResetTime", Zero(), P(13005)},
    {28, Type::Float, 1, "rpmDropForShiftDetect", Number(1.0), P(13006)},
    {32, Type::Int32, 1, "manualGearReset", Zero(), P(13007)},
    {36, Type::Int32, 1, "gearInputChannel", Zero(), P(13008)},
    {40, Type::Int32, 1, "minRpmForShiftDetect", Number(1), P(13009)},
    {44, Type::Record, 8, "tables1D", None(), Family(13011), &kUserTable1DLayout},
    {1804, Type::Record, 8, "tables2D", None(), Family(13212), &kUserTable2DLayout},
    {11788, Type::Record, 8, "tables1DPerGear", None(), Family(13421), &kUserTable1DGearLayout},
    {20716, Type::Record, 8, "tables2DPerGear", None(), Family(13742), &kUserTable2DGearLayout},
    {95212, Type::IOFunction, 1, "atShiftInput", IOFunctions(kAtShiftInput), P(14007)},
    {95280, Type::IOFunction, 1, "atLaunchInput", IOFunctions(kAtLaunchInput), P(14011)},
    {95348, Type::IOFunction, 1, "atManualResetInput", IOFunctions(kAtManualResetInput), P(14015)},
};

// The 1D per-gear curves: for i = id - 13613, table t = i mod 8 and gear
// g = i div 8; values at 12392 + 1116t + 64g, x axis at 11880 + 1116t + 64g.
inline constexpr Group kAdvancedGroups[] = {
    {13001, 12, 32},                                 // setup fields
    {13010, 44, 8 * 220},                            // all 1D tables
    {13211, 1804, 8 * 1248},                         // all 2D tables
    {13420, 11788, 8 * 1116},                        // all 1D per-gear tables
    {13613, 11788 + 604, 64, 64, 1116, 8, 64, 11788 + 92},
    {13741, 20716, 8 * 9312},                        // all 2D per-gear tables
    {14006, 95212, 3 * iofn::kSize},                 // the three I/O functions
};

inline constexpr Layout kAdvancedLayout = RecordLayout("AdvancedSection", SectionId::Advanced,
                                                       kAdvancedFields, kAdvancedGroups);
static_assert(Tiles(kAdvancedLayout));
static_assert(kUserTable2DGearLayout.size == 96 + 8 * kUserTableGridLayout.size);
static_assert(OffsetOf(kAdvancedLayout, "tables2DPerGear") + 8 * 9312 == OffsetOf(kAdvancedLayout, "atShiftInput"));
static_assert(OffsetOf(kUserTable1DLayout, "secondaryValue") == 88 && OffsetOf(kUserTable2DLayout, "secondaryValue") == 92);

}  // namespace tune::layout

namespace tune::advanced {
using layout::kAdvancedLayout;
using layout::Ref;
using layout::RefOf;

inline constexpr auto numberOfGears = RefOf<int32_t>(kAdvancedLayout, "numberOfGears");
inline constexpr auto shiftRecognition = RefOf<int32_t>(kAdvancedLayout, "shiftRecognition");
inline constexpr auto autoGearResetRpm = RefOf<float>(kAdvancedLayout, "autoGearResetRpm");
inline constexpr auto autoGearResetTime = RefOf<float>(kAdvancedLayout, "autoGearResetTime");
inline constexpr auto rpmDropForShiftDetect = RefOf<float>(kAdvancedLayout, "rpmDropForShiftDetect");
inline constexpr auto manualGearReset = RefOf<int32_t>(kAdvancedLayout, "manualGearReset");
inline constexpr auto gearInputChannel = RefOf<int32_t>(kAdvancedLayout, "gearInputChannel");
inline constexpr auto minRpmForShiftDetect = RefOf<int32_t>(kAdvancedLayout, "minRpmForShiftDetect");

// The head of a user table, relative to the table's first byte. The 1D kinds
// share one set of offsets, the 2D kinds (with yAxisChannel) the other.
struct HeadRefs {
  Ref<int32_t> enabled;
  Ref<char> name;
  Ref<int32_t> tableType, xAxisChannel, inhibitClCompensation, inhibitBaseFuelLearn, atLaunchInputEnabled,
      timeDelayEnabled;
  Ref<float> timeDelay;
  Ref<int32_t> switchedEnabled, switchedTrigger, switchedActivate, andOr, advancedEnabled, advancedTrigger,
      advancedCondition;
  Ref<float> advancedValue;
  Ref<int32_t> secondaryEnabled;
  Ref<float> secondaryValue;
};
consteval HeadRefs HeadOf(const layout::Layout& l) {
  return {RefOf<int32_t>(l, "enabled"),          RefOf<char>(l, "name"),
          RefOf<int32_t>(l, "tableType"),        RefOf<int32_t>(l, "xAxisChannel"),
          RefOf<int32_t>(l, "inhibitClCompensation"), RefOf<int32_t>(l, "inhibitBaseFuelLearn"),
          RefOf<int32_t>(l, "atLaunchInputEnabled"), RefOf<int32_t>(l, "timeDelayEnabled"),
          RefOf<float>(l, "timeDelay"),          RefOf<int32_t>(l, "switchedEnabled"),
          RefOf<int32_t>(l, "switchedTrigger"),  RefOf<int32_t>(l, "switchedActivate"),
          RefOf<int32_t>(l, "andOr"),            RefOf<int32_t>(l, "advancedEnabled"),
          RefOf<int32_t>(l, "advancedTrigger"),  RefOf<int32_t>(l, "advancedCondition"),
          RefOf<float>(l, "advancedValue"),      RefOf<int32_t>(l, "secondaryEnabled"),
          RefOf<float>(l, "secondaryValue")};
}
inline constexpr HeadRefs head1D = HeadOf(layout::kUserTable1DLayout);
inline constexpr HeadRefs head2D = HeadOf(layout::kUserTable2DLayout);
inline constexpr auto yAxisChannel = RefOf<int32_t>(layout::kUserTable2DLayout, "yAxisChannel");  // 2D kinds only
static_assert(HeadOf(layout::kUserTable1DGearLayout).secondaryValue.offset == head1D.secondaryValue.offset);
static_assert(HeadOf(layout::kUserTable2DGearLayout).secondaryValue.offset == head2D.secondaryValue.offset);

inline constexpr int kTables = 8;  // of each kind
inline constexpr int kGears = 8;
inline constexpr uint32_t kCurvePoints = 16;

inline constexpr uint32_t tables1D = layout::OffsetOf(kAdvancedLayout, "tables1D");
inline constexpr uint32_t tables2D = layout::OffsetOf(kAdvancedLayout, "tables2D");
inline constexpr uint32_t tables1DPerGear = layout::OffsetOf(kAdvancedLayout, "tables1DPerGear");
inline constexpr uint32_t tables2DPerGear = layout::OffsetOf(kAdvancedLayout, "tables2DPerGear");

// Record offsets of table k (0 = table #1) of each kind.
constexpr uint32_t Table1DOffset(uint32_t k) { return tables1D + layout::kUserTable1DLayout.size * k; }
constexpr uint32_t Table2DOffset(uint32_t k) { return tables2D + layout::kUserTable2DLayout.size * k; }
constexpr uint32_t Table1DGearOffset(uint32_t k) { return tables1DPerGear + layout::kUserTable1DGearLayout.size * k; }
constexpr uint32_t Table2DGearOffset(uint32_t k) { return tables2DPerGear + layout::kUserTable2DGearLayout.size * k; }

// Data after the head, relative to the table's first byte (g = gear index).
namespace table1D {
inline constexpr auto xAxis = RefOf<float>(layout::kUserTable1DLayout, "xAxis");
inline constexpr auto values = RefOf<float>(layout::kUserTable1DLayout, "values");
}  // namespace table1D
namespace table1DGear {
inline constexpr auto xAxis = RefOf<float>(layout::kUserTable1DGearLayout, "xAxis");
inline constexpr auto values = RefOf<float>(layout::kUserTable1DGearLayout, "values");
constexpr uint32_t XAxisOffset(uint32_t g) { return xAxis.At(kCurvePoints * g); }
constexpr uint32_t ValuesOffset(uint32_t g) { return values.At(kCurvePoints * g); }
}  // namespace table1DGear
namespace grid {
inline constexpr auto xAxis = RefOf<float>(layout::kUserTableGridLayout, "xAxis");
inline constexpr auto yAxis = RefOf<float>(layout::kUserTableGridLayout, "yAxis");
inline constexpr auto cells = RefOf<float>(layout::kUserTableGridLayout, "cells");  // row-major, 16 rows (y) of 16
}  // namespace grid
namespace table2D {
inline constexpr uint32_t grid = layout::OffsetOf(layout::kUserTable2DLayout, "grid");
}  // namespace table2D
namespace table2DGear {
inline constexpr uint32_t grids = layout::OffsetOf(layout::kUserTable2DGearLayout, "grids");
constexpr uint32_t GridOffset(uint32_t g) { return grids + layout::kUserTableGridLayout.size * g; }
}  // namespace table2DGear

inline constexpr uint32_t atShiftInput = layout::OffsetOf(kAdvancedLayout, "atShiftInput");
inline constexpr uint32_t atLaunchInput = layout::OffsetOf(kAdvancedLayout, "atLaunchInput");
inline constexpr uint32_t atManualResetInput = layout::OffsetOf(kAdvancedLayout, "atManualResetInput");
inline constexpr uint32_t kIOFunctions = atShiftInput;  // three records, 68 bytes apart
inline constexpr int kIOFunctionCount = 3;

static_assert(Table1DGearOffset(0) + table1DGear::ValuesOffset(0) == 12392);
static_assert(Table1DGearOffset(0) + table1DGear::XAxisOffset(0) == 11880);
static_assert(Table2DGearOffset(7) + table2DGear::GridOffset(7) + layout::kUserTableGridLayout.size == atShiftInput);

}  // namespace tune::advanced
