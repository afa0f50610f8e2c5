/*
 * Defines the Traction record as compile-time tables and then turns them into typed handles and
 * byte offsets for code that reads or writes a record. One function builds the rows of a
 * correction method, and it is called four times with different page ids, default levels and rate
 * fills. Because the geometry is the same each time, a position inside any method is the method's
 * start plus an offset taken from one shared set. The default curves are computed by fill
 * functions, and static checks at the end tie the named offsets to literal byte positions.
 */
#pragma once
// The Traction section record: the traction control setup, the correction
// curves of its four methods (timing, nitrous, boost, drive-by-wire) and four
// input functions.
#include <array>
#include <cstdint>

#include "tunefile/byte_field.h"
#include "tunefile/default_series.h"
#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"
#include "tunefile/section_id.h"

namespace tune::layout {

namespace traction_detail {

// Number of points in the generated curves. The rows below state their count of 16 separately, so
// the two have to change together.
inline constexpr int kPoints = 16;

// Computed in double and stored as floats. The timing method's top rate is
// 99.9 as the nearest float; the removal rate is that top minus the stored
// restore value, so the two curves mirror each other exactly as stored.
template <class Top>
void FillRates(std::span<uint8_t> f, Top top, bool removal) {
  // Widening a float keeps its exact value, so 99.9f becomes roughly 99.9000015 here and not the
  // double 99.9.
  const double t = static_cast<double>(top);
  for (int i = 0; i < kPoints; ++i) {
    // Rounded to float before the subtraction, because the removal curve has to start from the
    // value that is really stored and not from the more precise double.
    const float restore = static_cast<float>(series::Spread(i, t));
    // With a top of 100.0, a point that stores a restore rate of 40.0 stores a removal rate of
    // 60.0.
    const float v = removal ? static_cast<float>(t - static_cast<double>(restore)) : restore;
    // Points are 4 bytes apart, so the span must hold at least 64 bytes; the last point is written
    // at byte 60.
    WriteLE(f, static_cast<size_t>(i) * 4, v);
  }
}

}  // namespace traction_detail

// A named function because series::Floats takes it as a template argument. Its top value equals
// the default of maxDriveshaftSpeed, 999999.
inline double TractionXPoint(int i) { return series::Spread(i, 999999.0); }
inline constexpr auto FillTractionXAxis = series::Floats<TractionXPoint, traction_detail::kPoints>;
// The f suffix matters: where the restore rate equals the top, the removal rate comes out as
// exactly 0, while a double 99.9 would leave about -0.0000015. The indices go unused, as the curve
// does not depend on where the field sits.
inline void FillTimingRestoreRate(std::span<uint8_t> f, const Indices&) { traction_detail::FillRates(f, 99.9f, false); }
inline void FillTimingRemovalRate(std::span<uint8_t> f, const Indices&) { traction_detail::FillRates(f, 99.9f, true); }
// 100.0 is exact both as float and as double, so this pair needs no float argument.
inline void FillRestoreRate(std::span<uint8_t> f, const Indices&) { traction_detail::FillRates(f, 100.0, false); }
inline void FillRemovalRate(std::span<uint8_t> f, const Indices&) { traction_detail::FillRates(f, 100.0, true); }

// One traction method: three correction levels, the axis they share and the
// two rates. The four methods differ only in their defaults and page ids
// (maximum, large, small, axis, restore, removal = firstPage + 0..5).
constexpr std::array<Field, 6> TractionMethodFields(int32_t firstPage, double level, FillFn restore, FillFn removal) {
  // Six curves of 64 bytes each make up the 384 bytes of a method. The offsets do not depend on
  // the arguments, and the shared offsets in tune::traction::method rely on that.
  return {{
      {0, Type::Float, 16, "maximum", Number(level), P(firstPage)},
      {64, Type::Float, 16, "large", Number(level), P(firstPage + 1)},
      {128, Type::Float, 16, "small", Number(level), P(firstPage + 2)},
      {192, Type::Float, 16, "xAxis", Fill(FillTractionXAxis), P(firstPage + 3)},
      {256, Type::Float, 16, "restoreRate", Fill(restore), P(firstPage + 4)},
      {320, Type::Float, 16, "removalRate", Fill(removal), P(firstPage + 5)},
  }};
}

// Pages 12013 to 12018. The two ids just below the first page belong to the method as well: 12011
// for the whole record and 12012 for its levels and axis. The other three methods keep the same
// pattern.
inline constexpr auto kTimingMethodFields = TractionMethodFields(12013, 40.0, FillTimingRestoreRate, FillTimingRemovalRate);
inline constexpr auto kNitrousMethodFields = TractionMethodFields(12021, 100.0, FillRestoreRate, FillRemovalRate);
inline constexpr auto kBoostMethodFields = TractionMethodFields(12037, 60.0, FillRestoreRate, FillRemovalRate);
inline constexpr auto kDbwMethodFields = TractionMethodFields(12045, 100.0, FillRestoreRate, FillRemovalRate);

// The four layouts share a name and size but need separate objects, since each points at its own
// rows with its own defaults and pages.
inline constexpr Layout kTimingMethodLayout{"TractionMethod", 0, 384, kTimingMethodFields};
inline constexpr Layout kNitrousMethodLayout{"TractionMethod", 0, 384, kNitrousMethodFields};
inline constexpr Layout kBoostMethodLayout{"TractionMethod", 0, 384, kBoostMethodFields};
inline constexpr Layout kDbwMethodLayout{"TractionMethod", 0, 384, kDbwMethodFields};

// An array of one, matching the element count of 1 in the row that passes it to IOFunctions. The
// other three definitions have the same form.
inline constexpr IOFunctionDef kTc1Tc2Input[] = {{331, "TC1/TC2 Input", 1, 0, 1, DigitalSpeedFreq, kNoPin}};
inline constexpr IOFunctionDef kTcEnableInput[] = {{332, "TC Enable", 0, 0, 1, Plus12V, kNoPin}};
inline constexpr IOFunctionDef kProfilerInput[] = {{351, "Profiler Input", 0, 0, 1, DigitalSpeedFreq, kNoPin}};
inline constexpr IOFunctionDef kSmartDropInput[] = {{352, "Smart Drop Input", 0, 0, 1, DigitalSpeedFreq, kNoPin}};

// The nitrous row uses In(12019) where the other methods use P, because page 12019 is a group that
// also takes in the eight stage flags after the record. Of the four methods, timing alone is
// enabled by default, while tcEnabled itself starts at 0.
inline constexpr Field kTractionFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 1, "systemType", Zero(), P(12002)},
    {16, Type::Int32, 1, "timingMethodEnabled", Number(1), P(12003)},
    {20, Type::Int32, 1, "nitrousMethodEnabled", Zero(), P(12004)},
    {24, Type::Int32, 1, "boostMethodEnabled", Zero(), P(12005)},
    {28, Type::Int32, 1, "dbwMethodEnabled", Zero(), P(12006)},
    {32, Type::Int32, 1, "speedInputChannel", Zero(), P(12007)},
    {36, Type::Int32, 1, "minDriveshaftSpeed", Zero(), P(12008)},
    {40, Type::Int32, 1, "maxDriveshaftSpeed", Number(999999), P(12009)},
    {44, Type::Int32, 1, "tcEnabled", Zero(), P(12010)},
    {48, Type::Record, 1, "timing", None(), P(12011), &kTimingMethodLayout},
    {432, Type::Record, 1, "nitrous", None(), In(12019), &kNitrousMethodLayout},
    {816, Type::Int32, 8, "nitrousStageEnabled", Zero(), Family(12027)},
    {848, Type::Record, 1, "boost", None(), P(12035), &kBoostMethodLayout},
    {1232, Type::Record, 1, "dbw", None(), P(12043), &kDbwMethodLayout},
    {1616, Type::IOFunction, 1, "tc1Tc2Input", IOFunctions(kTc1Tc2Input), P(12052)},
    {1684, Type::IOFunction, 1, "tcEnableInput", IOFunctions(kTcEnableInput), P(12056)},
    {1752, Type::IOFunction, 1, "profilerInput", IOFunctions(kProfilerInput), P(12060)},
    {1820, Type::IOFunction, 1, "smartDropInput", IOFunctions(kSmartDropInput), P(12064)},
};

// The 256-byte ranges cover the first four curves of a method and leave out its two rates, which
// for timing start at 48 + 256 = 304. Page 12019 is 384 bytes of method plus 32 bytes of flags.
inline constexpr Group kTractionGroups[] = {
    {12001, 12, 36},                 // Setup
    {12012, 48, 256},                // timing levels and axis
    {12019, 432, 416},               // Nitrous Method: the method and the stage flags
    {12020, 432, 256},               // nitrous levels and axis
    {12036, 848, 256},               // boost levels and axis
    {12044, 1232, 256},              // drive-by-wire levels and axis
    {12051, 1616, 4 * iofn::kSize},  // Inputs/Outputs
};

inline constexpr Layout kTractionLayout = RecordLayout("TractionSection", SectionId::Traction,
                                                       kTractionFields, kTractionGroups);
static_assert(Tiles(kTractionLayout));
// Pins two starts that lie behind the stage flags, so a change in the size of the flags or of a
// method is noticed here.
static_assert(OffsetOf(kTractionLayout, "boost") == 848 && OffsetOf(kTractionLayout, "dbw") == 1232);

}  // namespace tune::layout

namespace tune::traction {
using layout::kTractionLayout;
using layout::RefOf;

// The handles are looked up by field name, so the string must match the row exactly and the
// template type must fit the row's type, int32_t for Int32.
inline constexpr auto systemType = RefOf<int32_t>(kTractionLayout, "systemType");
inline constexpr auto timingMethodEnabled = RefOf<int32_t>(kTractionLayout, "timingMethodEnabled");
inline constexpr auto nitrousMethodEnabled = RefOf<int32_t>(kTractionLayout, "nitrousMethodEnabled");
inline constexpr auto boostMethodEnabled = RefOf<int32_t>(kTractionLayout, "boostMethodEnabled");
inline constexpr auto dbwMethodEnabled = RefOf<int32_t>(kTractionLayout, "dbwMethodEnabled");
inline constexpr auto speedInputChannel = RefOf<int32_t>(kTractionLayout, "speedInputChannel");
inline constexpr auto minDriveshaftSpeed = RefOf<int32_t>(kTractionLayout, "minDriveshaftSpeed");
inline constexpr auto maxDriveshaftSpeed = RefOf<int32_t>(kTractionLayout, "maxDriveshaftSpeed");
inline constexpr auto tcEnabled = RefOf<int32_t>(kTractionLayout, "tcEnabled");
// Covers eight consecutive values, 816 to 847, so flag i sits at 816 + 4 * i.
inline constexpr auto nitrousStageEnabled = RefOf<int32_t>(kTractionLayout, "nitrousStageEnabled");

// The four method records (384 bytes each) and the fields inside one method.
inline constexpr uint32_t timing = layout::OffsetOf(kTractionLayout, "timing");
// The methods are plain byte offsets, as a record has no single element type for RefOf.
inline constexpr uint32_t nitrous = layout::OffsetOf(kTractionLayout, "nitrous");
inline constexpr uint32_t boost = layout::OffsetOf(kTractionLayout, "boost");
inline constexpr uint32_t dbw = layout::OffsetOf(kTractionLayout, "dbw");
// The starts are listed because they are not evenly spaced: the stage flags put boost 416 bytes
// after nitrous, while the other steps are 384. Multiplying an index by the method size would miss
// boost and dbw.
inline constexpr uint32_t kMethods[4] = {timing, nitrous, boost, dbw};
namespace method {
// These offsets count from the start of a method and need one of kMethods added. They are read
// from the timing layout but fit all four; the nitrous removal rate, for example, is at 432 + 320
// = 752.
inline constexpr auto maximum = RefOf<float>(layout::kTimingMethodLayout, "maximum");
inline constexpr auto large = RefOf<float>(layout::kTimingMethodLayout, "large");
inline constexpr auto small = RefOf<float>(layout::kTimingMethodLayout, "small");
inline constexpr auto xAxis = RefOf<float>(layout::kTimingMethodLayout, "xAxis");
inline constexpr auto restoreRate = RefOf<float>(layout::kTimingMethodLayout, "restoreRate");
inline constexpr auto removalRate = RefOf<float>(layout::kTimingMethodLayout, "removalRate");
}  // namespace method

inline constexpr uint32_t tc1Tc2Input = layout::OffsetOf(kTractionLayout, "tc1Tc2Input");
inline constexpr uint32_t tcEnableInput = layout::OffsetOf(kTractionLayout, "tcEnableInput");
inline constexpr uint32_t profilerInput = layout::OffsetOf(kTractionLayout, "profilerInput");
inline constexpr uint32_t smartDropInput = layout::OffsetOf(kTractionLayout, "smartDropInput");
// Record i starts at 1616 + 68 * i, which puts the smart drop input at 1820. The order is that of
// the four constants above.
inline constexpr uint32_t kIOFunctions = tc1Tc2Input;  // four records, 68 bytes apart
inline constexpr int kIOFunctionCount = 4;

// Checks the sum of both offset kinds: 48 for the method plus 128 for the third curve.
static_assert(timing + method::small.offset == 176);
// The last input must end the record, 1820 + 68 = 1888, so a field appended after it breaks this
// check.
static_assert(smartDropInput + iofn::kSize == kTractionLayout.size);

}  // namespace tune::traction
