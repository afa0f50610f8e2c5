/*
 * Holds the System record to byte offsets, page spans and default values written out as plain
 * numbers, so a shifted field or a changed default fails here. The structure and page tests read
 * the layout's named offsets and the id-to-span map from Pages(); the default tests read bytes
 * back from a record that ApplyDefaults has filled. Blank() and Pages() are each computed on first
 * use and then shared as constants, so the tests do not depend on the order they run in. The test
 * of unwritten bytes makes two records of its own, because it has to compare two different fills.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"
#include "tunefile/kvx_data.h"
#include "tunefile/layout_table.h"
#include "tunefile/system_layout.h"

namespace tune {
namespace {

using layout::kSystemLayout;
using layout::PageSpan;

// Written out rather than taken from the layout, so that the buffers and the end-of-record checks
// do not move along with a mistake in the layout.
constexpr uint32_t kSize = 62588;

// The prefill stands for whatever memory held before the defaults ran. Bytes the defaults skip
// still hold it afterwards, which is what the test of unwritten bytes relies on.
std::vector<uint8_t> Defaulted(uint8_t prefill) {
  std::vector<uint8_t> rec(kSize, prefill);
  layout::ApplyDefaults(kSystemLayout, rec);
  return rec;
}

// The fill is 0xEE rather than zero so that a skipped field cannot pass for a default of 0: four
// untouched bytes read as an int32 of -286331154.
const std::vector<uint8_t>& Blank() {
  static const std::vector<uint8_t> rec = Defaulted(0xEE);
  return rec;
}

// Every page the layout gives, by id; a second span for one id is a fault.
struct PageMap {
  std::map<int32_t, PageSpan> spans;
  std::vector<int32_t> repeated;
};
const PageMap& Pages() {
  static const PageMap pages = [] {
    PageMap m;
    layout::ForEachPage(kSystemLayout, [&](const PageSpan& s) {
      // emplace keeps the first span of an id and reports false for a later one, so a duplicate
      // lands in `repeated` instead of silently replacing the span the tests look at.
      if (!m.spans.emplace(s.id, s).second) m.repeated.push_back(s.id);
    });
    return m;
  }();
  return pages;
}

// Ends are exclusive and equal spans count as inside, so a group with a single child of its own
// size passes. Only offset and length are compared; a page's second array is not looked at.
bool Inside(const PageSpan& inner, const PageSpan& outer) {
  return inner.offset >= outer.offset && inner.offset + inner.length <= outer.offset + outer.length;
}

// --- structure ---------------------------------------------------------------

TEST(SystemLayout, RecordShapeAgreesWithTheRecordTable) {
  EXPECT_EQ(kSystemLayout.id, static_cast<int32_t>(SectionId::System));
  const auto& rec = Blank();
  EXPECT_EQ(ReadLE<int32_t>(rec, 0), 167);
  EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4);
  // The third header word is the record's own size in bytes, the same number as kSize.
  EXPECT_EQ(ReadLE<int32_t>(rec, 8), 62588);
}

// The expected numbers also show how the arrays join: sixteen fuel tables of 2180 bytes from 7244
// end at 42124, sixteen timing tables of 1160 bytes from 42192 end at 60752, and 27 I/O functions
// of 68 bytes from there end at 62588. A fuel row is 31 floats wide, so cell (3, 30) is float 123,
// at byte 492 of its table.
TEST(SystemLayout, SubRecordsAndReadingsSitWhereTheRecordSaysTheyDo) {
  struct Row {
    const char* what;
    uint32_t actual, expected;
  };
  const Row rows[] = {
      // Both readings address the same bytes under different names.
      {"tbiRatedFlow", system::tbi::tbiRatedFlow.offset, 264},
      {"injectionStrategy", system::multiport::injectionStrategy.offset, 264},
      {"injectorSetType[2]", system::multiport::injectorSetType.At(2), 276},
      {"injectorSetRatedPressure[0]", system::multiport::injectorSetRatedPressure.At(0), 292},
      // Set 1's maximum duty cycle comes after sets 2 and 3.
      {"injectorSet2DutyCycle", system::multiport::injectorSet2DutyCycle.offset, 304},
      {"injectorSet1MaxDutyCycle", system::multiport::injectorSet1MaxDutyCycle.offset, 312},
      {"timing retard input 2", system::timingRetard.At(2), 4288},
      {"ctsScaling", system::ctsScaling, 4704},
      {"fuelPressureScaling", system::fuelPressureScaling, 5424},
      {"fuel table of cylinder 16", system::cylinderFuelTables.At(15), 7244 + 2180 * 15},
      {"fuel cell (3, 30)", system::fueltable::cells.At(31 * 3 + 30), 4 * (31 * 3 + 30)},
      {"timing table of cylinder 16 ySensor",
       system::cylinderTimingTables.At(15) + system::timingtable::ySensor.offset, 42192 + 1160 * 15 + 1156},
      {"end of the last I/O function", system::ioFunctions.At(26) + iofn::kSize, kSize},
      {"cylinder 16 timing correction", system::cylinderTimingCorrection.At(15), 42124 + 4 * 16},
  };
  for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.what;
}

// --- pages ------------------------------------------------------------------

TEST(SystemPages, TopLevelGroupsFollowEachOtherThroughTheWholeRecord) {
  const int32_t groups[] = {3001, 3002, 3055, 3059, 3097, 3154, 3308, 3341, 3474};
  uint32_t at = 12;  // the header has no page but the whole record's
  for (int32_t id : groups) {
    const PageSpan& s = Pages().spans.at(id);
    EXPECT_EQ(s.offset, at) << id;
    // The next group must start exactly here, so both a gap and an overlap fail. Since the
    // position is taken from the group's actual offset, one misplaced group does not make all the
    // later ones fail too.
    at = s.offset + s.length;
  }
  EXPECT_EQ(at, kSize);
}

// Different ids may name the same bytes: 3024 and 3032 both cover offset 264, once for each
// reading of that block. A table's page can also stop short of its sensors: 3426 covers 1152 of
// the 1160 bytes of the first timing table.
TEST(SystemPages, WorkedIdsCompareTheirDocumentedBytes) {
  struct Row {
    int32_t id;
    uint32_t offset, length;
  };
  const Row rows[] = {
      {3001, 12, 4},         {3002, 16, 1368},       {3017, 60, 64},          {3020, 252, 64},
      {3021, 252, 4},        {3024, 264, 4},         {3032, 264, 4},          {3033, 268, 4},
      {3036, 312, 4},        {3040, 304, 4},         {3041, 276, 4},          {3043, 300, 4},
      {3044, 308, 4},        {3045, 316, 1056},      {3054, 348, 1024},       {3055, 1384, 1160},
      {3058, 1392, 1152},    {3074, 2592, 1160},     {3075, 3752, 64},        {3098, 3900, 60},
      {3114, 3960, 8},       {3117, 3968, 40},       {3128, 4008, 420},       {3130, 4148, 140},
      {3134, 4288, 4},       {3137, 4292, 4},        {3139, 4160, 128},       {3143, 4296, 4},
      {3154, 4464, 1080},    {3155, 4464, 120},      {3157, 4528, 56},        {3171, 4580, 4},
      {3191, 4768, 56},      {3292, 5424, 64},        {3293, 5488, 56},       {3307, 5540, 4},         {3309, 5544, 1096},
      {3322, 6096, 32},      {3331, 6128, 512},      {3332, 6640, 536},       {3342, 7176, 34948},
      {3344, 7180, 4},       {3359, 7240, 4},        {3364, 15964, 2172},     {3396, 18140, 4},
      {3407, 39944 + 2176, 4}, {3408, 42124, 18628}, {3426, 42192, 1152},     {3473, 60748, 4},
      {3474, 60752, 1836},   {3475, 60752, 68},      {3523, 61568, 68},       {3578, 62452 + 64, 4},
      {3579, 62520, 68},     {3582, 62584, 4},
  };
  for (const Row& r : rows) {
    const auto it = Pages().spans.find(r.id);
    // Must be an ASSERT: it leaves the test before the lines below dereference an end iterator.
    ASSERT_NE(it, Pages().spans.end()) << r.id;
    EXPECT_EQ(it->second.offset, r.offset) << r.id;
    EXPECT_EQ(it->second.length, r.length) << r.id;
    // -1 marks a page stored as one array; a page made of two would give the offset of the other
    // one here.
    EXPECT_EQ(it->second.second, -1) << r.id;
  }
}

TEST(SystemPages, OnlyTheIOFunctionGroupsAreComparedAsFunctionPages) {
  for (const auto& [id, span] : Pages().spans) {
    const bool inGroups = id >= 3475 && id <= 3582;
    EXPECT_EQ(span.ioGroup, inGroups) << id;
    if (inGroups) {
      // Each function takes four ids in a row: the whole record, then its enabled, type and ECU
      // pin fields. For id 3578, 3578 - 3475 = 103, which is function 25 with remainder 3; its
      // record starts at 60752 + 68 * 25 = 62452 and the page at that plus kEcuPin.
      const uint32_t record = 60752 + 68 * static_cast<uint32_t>((id - 3475) / 4);
      const uint32_t fieldAt[] = {0, iofn::kEnabled, iofn::kType, iofn::kEcuPin};
      EXPECT_EQ(span.offset, record + fieldAt[(id - 3475) % 4]) << id;
    }
  }
}

// The tree hangs every page under a group whose bytes hold its own, except
// the direct-injection block under "Engine".
TEST(SystemPages, PagesLieInsideTheGroupsAboveThem) {
  // `first` to `last` is an inclusive run of ids that must lie within the group's bytes. The run
  // need not follow the group's id: 3074 has 3072 and 3073 beneath it.
  struct Family {
    int32_t group, first, last;
  };
  std::vector<Family> families = {
      {3002, 3003, 3054}, {3020, 3021, 3044}, {3045, 3046, 3054}, {3055, 3056, 3058},
      {3059, 3060, 3096}, {3074, 3072, 3073}, {3097, 3098, 3153}, {3098, 3099, 3113},
      {3114, 3115, 3116}, {3117, 3118, 3127}, {3128, 3129, 3143}, {3144, 3145, 3153},
      {3154, 3155, 3307}, {3308, 3309, 3340}, {3309, 3310, 3331}, {3322, 3323, 3330},
      {3332, 3333, 3340}, {3341, 3342, 3473}, {3342, 3343, 3407}, {3408, 3409, 3473},
      {3474, 3475, 3582},
  };
  // The nine sensor blocks take 17 ids each from 3155 on, the last starting at 3291. Page g + 2 is
  // a group within the block, so its pages are checked against both levels.
  for (int32_t s = 0; s < 9; ++s) {
    const int32_t g = 3155 + 17 * s;
    families.push_back({g, g + 1, g + 16});
    families.push_back({g + 2, g + 3, g + 16});
  }
  for (int32_t b = 3475; b <= 3579; b += 4) families.push_back({b, b + 1, b + 3});
  const auto& spans = Pages().spans;
  for (const Family& f : families)
    for (int32_t id = f.first; id <= f.last; ++id)
      EXPECT_TRUE(Inside(spans.at(id), spans.at(f.group))) << id << " outside " << f.group;
  // The retard inputs' ids run field by field, not input by input, so the children of one input
  // lie three apart. For k = 1, group 3130 covers bytes 4148 to 4287, and its children are 3133,
  // 3136, 3139 and 3142.
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t child : {3132 + k, 3135 + k, 3138 + k, 3141 + k})
      EXPECT_TRUE(Inside(spans.at(child), spans.at(3129 + k))) << child;
  // The table pages leave out the two sensor words at their end, while the enclosing group 3342
  // takes them in. For k = 4, page 3364 ends at 18136 and sensor page 3396 starts at 18140.
  for (int32_t k = 0; k < 16; ++k) {
    EXPECT_TRUE(Inside(spans.at(3376 + k), spans.at(3342))) << k;
    EXPECT_FALSE(Inside(spans.at(3392 + k), spans.at(3360 + k))) << "the sensors are not part of the table page";
  }
  const PageSpan& engine = spans.at(3002);
  const PageSpan& di = spans.at(3055);
  EXPECT_LE(engine.offset + engine.length, di.offset) << "Engine must not cover the direct-injection block";
}

// --- defaults ---------------------------------------------------------------

enum class As { I32, U32, F32 };
// A double holds every int32, uint32 and float exactly, so one column serves all three types and
// can be compared with plain equality.
struct Spot {
  const char* what;
  uint32_t offset;
  As as;
  double value;
};

double Read(const std::vector<uint8_t>& rec, uint32_t offset, As as) {
  switch (as) {
    case As::I32: return ReadLE<int32_t>(rec, offset);
    case As::U32: return ReadLE<uint32_t>(rec, offset);
    case As::F32: return ReadLE<float>(rec, offset);
  }
  // Every enumerator returns from within the switch; only a value outside As would get here.
  return 0;
}

// The axis defaults are evenly spaced, point i being maximum * i / 15, and some axes drop the
// fraction: 100 / 15 gives 6 and 20000 / 15 gives 1333. The fuel table is probed at row 15, column
// 15 because the defaults fill no column beyond that one.
TEST(SystemDefaults, SpotValuesOfABlankRecord) {
  using namespace system;
  const uint32_t scaleMin = scaling::sensorMin.offset, scaleMax = scaling::cautionMax.offset;
  // Table indexes count from zero, so index 15 is cylinder 16 and index 7 is cylinder 8.
  const uint32_t fuel15 = cylinderFuelTables.At(15), timing7 = cylinderTimingTables.At(7);
  const Spot spots[] = {
      {"ECU type", 12, As::I32, 1},
      {"cylinders", 16, As::U32, 4},
      {"displacement", 20, As::F32, 10},
      {"clear flood", 24, As::F32, 20},
      {"wideband count", 36, As::U32, 1},
      {"a blank tune is TBI", 44, As::I32, 0},
      {"TBI system type custom", 252, As::I32, 255},
      {"injectors per TBI unit", 260, As::U32, 1},
      {"TBI 2-4 switch", 272, As::F32, 90},
      {"multiport reading of 252", multiport::multiportSystemType.offset, As::I32, 255},
      {"multiport end angle holds the integer 1", multiport::injectorEndAngle.offset, As::U32, 1},
      {"DI x sensor TPS", 1384, As::I32, 214},
      {"DI y sensor MAP", 1388, As::I32, 215},
      {"DI x axis 1 truncated", diPressureXAxis.At(1), As::F32, 6},
      {"DI x axis 4 truncated", diPressureXAxis.At(4), As::F32, 26},
      {"DI x axis 15", diPressureXAxis.At(15), As::F32, 100},
      {"DI y axis 15", diPressureYAxis.At(15), As::F32, 999},
      {"reference angle", 2548, As::F32, 10},
      {"inductive delay", 2552, As::F32, 1},
      {"crank sensor rising", 2564, As::I32, 1},
      {"TDC tooth", 2568, As::F32, 10},
      {"cam sensor rising", 2576, As::I32, 1},
      {"dwell time", 2584, As::F32, 1.5},
      {"dwell x sensor", 2592, As::I32, 214},
      {"dwell table last cell", dwellTable.At(255), As::F32, 1.5},
      {"dwell x axis 13", dwellXAxis.At(13), As::F32, 86},
      {"firing order 1st", firingOrder.At(0), As::I32, 1},
      {"firing order 8th", firingOrder.At(7), As::I32, 8},
      {"firing order 16th", firingOrder.At(15), As::I32, 16},
      {"knock sensors", 3872, As::U32, 1},
      {"knock frequency", 3880, As::F32, 2},
      {"crank filtering", 3892, As::U32, 1},
      {"cam filtering", 3896, As::U32, 1},
      {"fan 1 on", 3904, As::F32, 300},
      {"fan 2 on", 3916, As::F32, 300},
      {"retard 3 value 15", timingRetard.At(2) + retard::retard.At(15), As::F32, 60},
      {"retard 1 value 1", timingRetard.At(0) + retard::retard.At(1), As::F32, 4},
      {"retard 2 breakpoint 1 truncated", timingRetard.At(1) + retard::breakpoints.At(1), As::F32, 1333},
      {"retard 2 breakpoint 3", timingRetard.At(1) + retard::breakpoints.At(3), As::F32, 4000},
      {"log rate", 4436, As::U32, 1},
      {"max log time", 4440, As::U32, 10000},
      {"log trigger TPS", 4444, As::I32, 214},
      {"log trigger point", 4452, As::F32, 5},
      {"TPS caution max", tpsScaling + scaleMax, As::F32, 100},
      {"CTS sensor min", ctsScaling + scaleMin, As::F32, -40},
      {"closed loop positive limit", closedLoopPositiveLimits.At(63), As::F32, 25},
      {"learn negative limit", learnNegativeLimits.At(0), As::F32, 25},
      {"learn gain multiplier", learnGainMultiplier.At(127), As::F32, 0},
      {"cyl 16 fuel corner cell", fuel15 + fueltable::cells.At(31 * 15 + 15), As::F32, 0},
      {"cyl 16 fuel x axis 15", fuel15 + fueltable::xAxis.At(15), As::F32, 100},
      {"cyl 16 fuel x axis 2", fuel15 + fueltable::xAxis.At(2), As::F32, 13},
      {"cyl 16 fuel y axis 15", fuel15 + fueltable::yAxis.At(15), As::F32, 999},
      {"cyl 16 fuel x sensor", fuel15 + fueltable::xSensor.offset, As::I32, 214},
      {"cyl 16 fuel y sensor", fuel15 + fueltable::ySensor.offset, As::I32, 215},
      {"cyl 8 timing cell", timing7 + timingtable::cells.At(255), As::F32, 0},
      {"cyl 8 timing x axis 3", timing7 + timingtable::xAxis.At(3), As::F32, 20},
      {"cyl 8 timing y sensor", timing7 + timingtable::ySensor.offset, As::I32, 215},
  };
  const auto& rec = Blank();
  for (const Spot& s : spots) EXPECT_EQ(Read(rec, s.offset, s.as), s.value) << s.what;
  // The load rule is not truncated.
  EXPECT_FLOAT_EQ(ReadLE<float>(rec, system::diPressureYAxis.At(1)), 66.6f);
  // Points with a fraction are kept out of the table above: 932.4 as a float, widened to double,
  // does not equal the double 932.4. Here 999 * 14 / 15 is compared as a float, within rounding.
  EXPECT_FLOAT_EQ(ReadLE<float>(rec, system::dwellYAxis.At(14)), 932.4f);
  EXPECT_FLOAT_EQ(ReadLE<float>(rec, system::cylinderTimingTables.At(3) + system::timingtable::yAxis.At(2)), 133.2f);
}

// Point 1 lies a fifteenth of the way from minimum to maximum: for Cts, -40 + 1039 / 15 = 29.27.
// Tps and Rpm drop the fraction while the other blocks keep it, so one shared rule for all nine
// would fail here.
TEST(SystemDefaults, EachSensorBlockGetsItsOwnScaleAndRange) {
  struct Row {
    layout::SensorBlock block;
    float point1, point15, minimum, maximum;
  };
  const Row rows[] = {
      {layout::SensorBlock::Tps, 6.0f, 100.0f, 0.0f, 100.0f},
      {layout::SensorBlock::Map, 66.6f, 999.0f, 0.0f, 999.0f},
      {layout::SensorBlock::Cts, 29.266666f, 999.0f, -40.0f, 999.0f},
      {layout::SensorBlock::Mat, 29.266666f, 999.0f, -40.0f, 999.0f},
      {layout::SensorBlock::Speed, 20.0f, 300.0f, 0.0f, 300.0f},
      {layout::SensorBlock::Rpm, 1333.0f, 20000.0f, 0.0f, 20000.0f},
      {layout::SensorBlock::Battery, 1.3333333f, 20.0f, 0.0f, 20.0f},
      {layout::SensorBlock::OilPressure, 16.666666f, 250.0f, 0.0f, 250.0f},
      {layout::SensorBlock::FuelPressure, 16.666666f, 250.0f, 0.0f, 250.0f},
  };
  const auto& rec = Blank();
  using namespace system::scaling;
  for (const Row& r : rows) {
    const uint32_t b = system::ScalingBlock(r.block);
    const int k = static_cast<int>(r.block);
    const float first = r.block == layout::SensorBlock::Cts || r.block == layout::SensorBlock::Mat ? -40.0f : 0.0f;
    EXPECT_EQ(ReadLE<float>(rec, b + breakpoints.At(0)), first) << k;
    EXPECT_FLOAT_EQ(ReadLE<float>(rec, b + breakpoints.At(1)), r.point1) << k;
    EXPECT_EQ(ReadLE<float>(rec, b + breakpoints.At(15)), r.point15) << k;
    for (uint32_t at : {sensorMin.offset, displayMin.offset, normalMin.offset, cautionMin.offset})
      EXPECT_EQ(ReadLE<float>(rec, b + at), r.minimum) << k << " at " << at;
    for (uint32_t at : {sensorMax.offset, displayMax.offset, normalMax.offset, cautionMax.offset})
      EXPECT_EQ(ReadLE<float>(rec, b + at), r.maximum) << k << " at " << at;
    EXPECT_EQ(ReadLE<int32_t>(rec, b + switchedWarningOutput.offset), 0) << k;
    EXPECT_EQ(ReadLE<float>(rec, b + timingOffset.offset), -30.0f) << k;
  }
}

// Applying the defaults over two different fills: a byte that keeps its fill
// both times is one the defaults do not write. Exactly the unused TBI
// words, the fuel tables' columns and x points 16-30, and the I/O
// functions' pads and text tails may be such bytes.
TEST(SystemDefaults, OnlyTheDocumentedBytesAreLeftUnwritten) {
  std::set<uint32_t> expected;
  auto add = [&](uint32_t from, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) expected.insert(from + i);
  };
  // These bytes also have names in the multiport reading, such as the rated pressures from 292 and
  // the duty cycles at 304 and 312, so a blank record gives those fields no value.
  add(284, 32);
  for (uint32_t k = 0; k < 16; ++k) {
    const uint32_t t = 7244 + 2180 * k;
    // A row has 31 floats, of which the defaults write the first 16, leaving 15 floats or 60
    // bytes. The x axis follows the 16 * 31 * 4 = 1984 bytes of cells and is cut at the same
    // point.
    for (uint32_t r = 0; r < 16; ++r) add(t + 4 * (31 * r + 16), 4 * 15);
    add(t + 1984 + 4 * 16, 4 * 15);
  }
  for (uint32_t k = 0; k < 27; ++k) {
    const uint32_t f = 60752 + 68 * k;
    const uint32_t nameLength = static_cast<uint32_t>(std::strlen(layout::kSystemFunctions[k].name));
    // The name field is 18 bytes from f + 4, and the name's closing zero is written. "AC Kick" has
    // 7 characters, so 10 bytes from f + 12 keep their fill. The arithmetic is unsigned: a name
    // longer than 17 characters would wrap the length to a huge number.
    add(f + 4 + nameLength + 1, 18 - nameLength - 1);
    add(f + 23, 19);  // label: only its zero is written
    add(f + 42, 2);
    add(f + 57, 3);
  }
  const auto a = Defaulted(0xEE);
  const auto b = Defaulted(0x11);
  std::set<uint32_t> kept;
  // Both fills are needed: a default byte that happens to be 0xEE looks untouched in the first
  // record, but cannot also be 0x11 in the second.
  for (uint32_t i = 0; i < kSize; ++i)
    if (a[i] == 0xEE && b[i] == 0x11) kept.insert(i);
  // The difference is taken both ways, so a field that loses its default and a gap that gains one
  // are reported separately. std::set iterates in sorted order, as set_difference requires.
  std::vector<uint32_t> unexpected, lost;
  std::set_difference(kept.begin(), kept.end(), expected.begin(), expected.end(), std::back_inserter(unexpected));
  std::set_difference(expected.begin(), expected.end(), kept.begin(), kept.end(), std::back_inserter(lost));
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(unexpected.empty()) << "byte " << unexpected.front() << " has no default";
  EXPECT_TRUE(lost.empty()) << "byte " << lost.front() << " is written but should keep what it held";
}

TEST(SystemDefaults, IOFunctionCensus) {
  const auto& rec = Blank();
  std::set<int32_t> ids;
  std::vector<int32_t> driverPins;
  for (uint32_t k = 0; k < 27; ++k) {
    const uint32_t f = system::ioFunctions.At(k);
    const int32_t id = ReadLE<int32_t>(rec, f + iofn::kFunctionId);
    EXPECT_TRUE(ids.insert(id).second) << "function id " << id << " twice";
    // Exactly 27 ids are allowed here and the 27 records may not repeat one, so together the two
    // checks prove that each allowed id occurs once.
    EXPECT_TRUE((id >= 1 && id <= 25) || id == 350 || id == 353) << id;
    const std::string name = ReadText(rec, f + iofn::kName, iofn::kNameSize);
    EXPECT_FALSE(name.empty()) << k;
    EXPECT_LE(name.size(), 17u) << name;
    EXPECT_EQ(rec[f + iofn::kLabel], 0) << name;
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kReserved), 0) << name;
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kEnabled), 0) << name;
    EXPECT_EQ(rec[f + iofn::kFlagByte], k < 12 ? 1 : 0) << name;
    const uint32_t type = ReadLE<uint32_t>(rec, f + iofn::kType);
    const int32_t pin = ReadLE<int32_t>(rec, f + iofn::kEcuPin);
    const bool driver = type == InjectorDriver;
    // The records from 15 on are the injector drivers, lettered A to L with ids 14 to 25. Record
    // 18, for example, is "Driver D" with id 17 and pin 11. Unlike the others, they come with a
    // pin already assigned.
    EXPECT_EQ(driver, k >= 15) << name;
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kFixedPin), driver ? 1 : 0) << name;
    if (driver) {
      driverPins.push_back(pin);
      EXPECT_EQ(name, std::string("Driver ") + static_cast<char>('A' + (k - 15))) << k;
      EXPECT_EQ(id, static_cast<int32_t>(14 + (k - 15))) << name;
    } else {
      EXPECT_EQ(pin, kNoPin) << name;
      EXPECT_EQ(type, k == 14 ? uint32_t{PwmPlus} : uint32_t{Ground}) << name;
    }
  }
  // Pins are collected in record order, so this also fixes which driver gets which pin; after pin
  // 15 they continue at 55.
  EXPECT_EQ(driverPins, (std::vector<int32_t>{8, 9, 10, 11, 12, 13, 14, 15, 55, 56, 57, 58}));
  struct Named {
    uint32_t k;
    int32_t id;
    const char* name;
  };
  // Record order is not id order: records 12 and 13 hold ids 13 and 12, and id 350 sits at record
  // 5. Code that needs a certain function must not work out its id from its position.
  const Named named[] = {{0, 1, "Rev Limiter #1"},  {2, 3, "AC Kick"},         {5, 350, "Timing Retard #3"},
                         {6, 6, "ECU Log Trig"},    {9, 9, "Second Fuel Pump"}, {11, 11, "TCC Lockup"},
                         {12, 13, "Warning Output"}, {13, 12, "Caution Output"}, {14, 353, "DI PWM"}};
  for (const Named& n : named) {
    const uint32_t f = system::ioFunctions.At(n.k);
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kFunctionId), n.id) << n.k;
    EXPECT_EQ(ReadText(rec, f + iofn::kName, iofn::kNameSize), n.name) << n.k;
  }
}

}  // namespace
}  // namespace tune
