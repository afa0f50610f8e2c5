// The Boost section's pages. Offsets here are written out as numbers, apart
// from the record layout, so a page that reads the wrong field fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "tunefile/io_function.h"
#include "tunefile/kvx.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"

namespace tune::view {
namespace {

// Each test writes known values at byte offsets inside the Boost record of two tunes, has a page
// described by its id, and compares the description with literal titles, texts and numbers.
// Putting different values in the two files, or changing just one, shows that each side of a page
// follows its own file. The case loops that build a fresh f1 and f2 start from untouched records,
// while the channel test reuses the fixture's pair and must put its fields back. The stored type
// matters as much as the offset, since the same number has different bytes as an integer and as a
// float.
constexpr SectionId kB = SectionId::Boost;

// How a number is laid out in the record: 1 stored as I32 or U32 is the bytes of integer 1, while
// as F32 it is the bit pattern 0x3F800000. A case with the wrong type would feed its page a very
// different value.
enum class T : uint8_t { I32, U32, F32 };

class BoostPagesTest : public ::testing::Test {
 protected:
  // Describes the page from the fixture's files as they are at the call, so a test that changes a
  // file must load again to see the effect.
  PageDescription Load(PageId id, DisplayMode mode = DisplayMode::KVX1Base) const {
    return DescribePage(id, file1, file2, mode);
  }
  // Takes a double because it holds any 32-bit integer exactly, so one case table can mix the
  // three types. The value must fit the chosen type: casting a negative number to U32, or one
  // beyond the range, is undefined. F32 rounds to the nearest float.
  static void Put(CKVX& f, uint32_t offset, T t, double v) {
    auto rec = f.data().Record(kB);
    switch (t) {
      case T::I32: WriteLE<int32_t>(rec, offset, static_cast<int32_t>(v)); break;
      case T::U32: WriteLE<uint32_t>(rec, offset, static_cast<uint32_t>(v)); break;
      case T::F32: WriteLE<float>(rec, offset, static_cast<float>(v)); break;
    }
  }
  // Fills 16 consecutive floats, 64 bytes in all, with an even ramp. With first -7 and step 3,
  // element 2 lands at offset + 8 and holds -1. Distinct elements make a shifted or reordered read
  // visible.
  static void PutCurve(CKVX& f, uint32_t offset, float first, float step) {
    for (uint32_t i = 0; i < 16; ++i) Put(f, offset + 4 * i, T::F32, first + step * static_cast<float>(i));
  }
  // GoogleTest builds a new fixture for each test, so changes to these two files never reach
  // another test.
  CKVX file1;
  CKVX file2;
};

// One value page: each file's value at the field, each side must show its own.
TEST_F(BoostPagesTest, ValuePagesShowEachFilesFieldByThePagesFormat) {
  const struct Case {
    PageId id;
    const char* title;
    PageKind kind;
    // Counted in bytes from the start of the Boost record, not from the start of the file.
    uint32_t offset;
    T type;
    // Some inputs pin down number handling. 12.25 is an exact tie and is expected as "12.2",
    // rounding to the even digit; 62.6 gives "63%"; 4294967295 has no exact float and is expected
    // as its nearest one, 4294967296.
    double v1, v2;
    // On a check page null means the box is unchecked. On a text page a null t1 skips the
    // comparison for file 1, as for 7002, where only the unknown code of file 2 is pinned.
    const char* t1;
    // Null is allowed here for check pages only: on the other kinds the text is compared without a
    // null test.
    const char* t2;
  } cases[] = {
      {7002, "Boost - Setup - Wastegate Type", PageKind::TextPair, 12, T::I32, 0, -3, nullptr, "Unknown"},
      {7006, "Boost - Setup - Use Master Enable Input", PageKind::CheckPair, 28, T::I32, 7, 0, "Enabled", nullptr},
      {7008, "Boost - Setup - Launch Target", PageKind::NumberPair, 36, T::F32, 12.25, -1, "12.2", "-1.0"},
      {7010, "Boost - Setup - Boost Scramble Increase Amount at Apply", PageKind::NumberPair, 44, T::F32, 3, 4.5,
       "3.0 psig", "4.5 psig"},
      {7015, "Boost - Setup - TPS To Start Modulation Ramp", PageKind::NumberPair, 64, T::F32, 40, 62.6, "40%",
       "63%"},
      {7016, "Boost - Setup - Manifold Pressure Loop Bypass", PageKind::CheckPair, 68, T::I32, 1, 0, "Bypass",
       nullptr},
      // Unsigned: the top bit set stays a large positive number.
      {7018, "Boost - Setup - Solenoid Frequency", PageKind::NumberPair, 76, T::U32, 30, 2147483648.0, "30 Hz",
       "2147483648 Hz"},
      {7027, "Boost - Setup - Safety - Boost Error Index Above For Index", PageKind::NumberPair, 168, T::F32, 1, 2,
       "1.0", "2.0"},
      {7039, "Boost - Setup - Safety - Switched Output Active For Time", PageKind::NumberPair, 216, T::F32, 0.5, 9,
       "0.5 sec", "9.0 sec"},
      {7044, "Boost - MAP Control Setup - Target Rate  Limiter", PageKind::NumberPair, 232, T::F32, 1, 2,
       "1.0 psi/sec", "2.0 psi/sec"},
      {7045, "Boost - MAP Control Setup - Activation Threshold", PageKind::NumberPair, 236, T::F32, 1, 2, "1.0 psi",
       "2.0 psi"},
      {7051, "Boost - Dome Control Setup - Target Rate Limiter", PageKind::NumberPair, 1404, T::F32, 1, 2,
       "1.0 psi/sec", "2.0 psi/sec"},
      {7056, "Boost - Dome Control Setup - Solenoid Source Pressure - Fixed Pressure Value", PageKind::NumberPair,
       2568, T::F32, 1, 2, "1.0 PSIG", "2.0 PSIG"},
      {7062, "Boost - Boost vs Gear - Setup - Number of Gears", PageKind::NumberPair, 2832, T::U32, 4, 6, "4", "6"},
      {7066, "Boost - Boost vs Gear - Setup - RPM Drop for Shift Detect", PageKind::NumberPair, 2848, T::F32, 300,
       450, "300 RPM", "450 RPM"},
      {7067, "Boost - Boost vs Gear - Setup - Manual Gear Reset", PageKind::CheckPair, 2852, T::I32, 0, 1, nullptr,
       "Enabled"},
      {7069, "Boost - Boost vs Gear - Setup - Min RPM for Shift Detect", PageKind::NumberPair, 2860, T::U32,
       4294967295.0, 2000, "4294967296 RPM", "2000 RPM"},
      {7070, "Boost - Boost vs Gear - Setup - TPS to Start Timer", PageKind::NumberPair, 2864, T::U32, 80, 90, "80%",
       "90%"},
      {7082, "Boost - Boost vs RPM - Setup - Number of Gears", PageKind::NumberPair, 3892, T::U32, 3, 5, "3", "5"},
      {7085, "Boost - Boost vs RPM - Setup - Automatic Gear Reset Time", PageKind::NumberPair, 3904, T::F32, 1.5, 2,
       "1.5 sec", "2.0 sec"},
      {7087, "Boost - Boost vs RPM - Setup - Manual Gear Reset", PageKind::CheckPair, 3912, T::I32, 1, 0, "Enabled",
       nullptr},
      {7089, "Boost - Boost vs RPM - Setup - Min RPM for Shift Detect", PageKind::NumberPair, 3920, T::U32, 1500,
       1600, "1500 RPM", "1600 RPM"},
      {7101, "Boost - Boost Manual - Setup - Number of Stages", PageKind::NumberPair, 4948, T::U32, 2, 6, "2", "6"},
      {7104, "Boost - Boost Manual - Setup - Manual Stage Reset", PageKind::CheckPair, 4960, T::I32, 0, 1, nullptr,
       "Enabled"},
      {7105, "Boost - Boost Manual - Setup - TPS to Start Timer", PageKind::NumberPair, 4964, T::U32, 15, 25, "15%",
       "25%"},
      {7114, "Boost - Boost Builder - Minimum TPS for Activation", PageKind::NumberPair, 5736, T::F32, 10, 20, "10%",
       "20%"},
      {7120, "Boost - Boost Builder - Fixed Timing", PageKind::NumberPair, 5760, T::F32, 12.5, -4, "12.5\xB0",
       "-4.0\xB0"},
      {7122, "Boost - Boost Builder - Fixed Fuel", PageKind::NumberPair, 5768, T::F32, 80, 120, "80 lb/hr",
       "120 lb/hr"},
      {7123, "Boost - Boost Builder - Nitrous Activation Enabled", PageKind::CheckPair, 5772, T::I32, 1, 1,
       "Enabled", "Enabled"},
  };
  for (const Case& c : cases) {
    // New files for each case keep one case's bytes from showing up in the next page.
    CKVX f1, f2;
    Put(f1, c.offset, c.type, c.v1);
    Put(f2, c.offset, c.type, c.v2);
    const auto p = DescribePage(c.id, f1, f2, DisplayMode::KVX1Base);
    // A failed ASSERT ends the whole test, so later cases are not run; the EXPECT lines report and
    // carry on.
    ASSERT_EQ(p.outcome, Outcome::Drawn) << c.id;
    EXPECT_EQ(p.id, c.id);
    EXPECT_EQ(p.title, c.title) << c.id;
    ASSERT_EQ(p.kind, c.kind) << c.id;
    EXPECT_FALSE(p.message) << c.id;
    if (c.kind == PageKind::CheckPair) {
      // The caption is given by whichever side is set; a null side is unchecked.
      EXPECT_EQ(p.caption, c.t1 ? c.t1 : c.t2) << c.id;
      // Any nonzero flag counts as checked, not just 1: case 7006 stores 7 and expects "Enabled".
      EXPECT_EQ(p.checked1, c.t1 != nullptr) << c.id;
      EXPECT_EQ(p.checked2, c.t2 != nullptr) << c.id;
    } else {
      if (c.t1) {
        EXPECT_EQ(p.text1, c.t1) << c.id;
      }
      EXPECT_EQ(p.text2, c.t2) << c.id;
    }
  }
}

// Option pages turn each file's own code into words; a code outside the list
// is "Unknown" on its side only.
TEST_F(BoostPagesTest, OptionPagesReadTheirOwnCodes) {
  const struct {
    PageId id;
    uint32_t offset;
  } cases[] = {{7002, 12},   {7003, 16},   {7004, 20},   {7005, 24},   {7021, 144},  {7023, 152},
               {7026, 164},  {7029, 176},  {7031, 184},  {7034, 196},  {7038, 212},  {7055, 2564},
               {7063, 2836}, {7083, 3896}};
  for (const auto& c : cases) {
    CKVX f1, f2;
    // Both files are still untouched here, which gives the baseline that side 1 must keep after
    // file 2 changes.
    const auto before = DescribePage(c.id, f1, f2, DisplayMode::KVX1Base);
    ASSERT_EQ(before.kind, PageKind::TextPair) << c.id;
    // Without this check, a page that always answered "Unknown" would pass the comparisons below.
    EXPECT_NE(before.text1, kUnknownText) << c.id << " the default code has a name";
    // Only file 2 gets a code far outside the lists, so a page that mixed up the files would
    // change text1 or leave text2 named.
    Put(f2, c.offset, T::I32, 1000000);
    const auto after = DescribePage(c.id, f1, f2, DisplayMode::KVX1Base);
    EXPECT_EQ(after.text1, before.text1) << c.id;
    EXPECT_EQ(after.text2, kUnknownText) << c.id;
  }
}

// A channel page names each file's channel through that file's own I/O
// functions: the same id can carry a name in one tune and none in the other.
TEST_F(BoostPagesTest, ChannelPagesNameTheChannelByEachFilesOwnFunctions) {
  // An id that file 1 gives to none of its functions, so the same number must read as unknown
  // there and as "Own Builder" in file 2.
  constexpr int32_t kOwnId = 4321;
  // Function records are 68 bytes apart starting at 5776, so index 10, the last of eleven, begins
  // at 6456.
  constexpr uint32_t kLastFunction = 5776 + 10 * 68;  // the nitrous boost builder output
  {
    auto rec = file2.data().Record(kB);
    WriteLE<int32_t>(rec, kLastFunction + iofn::kFunctionId, kOwnId);
    // Clears the whole name field first: the copy below writes 11 characters without a terminator,
    // so leftovers of a longer name would otherwise trail behind it.
    std::memset(rec.data() + kLastFunction + iofn::kName, 0, iofn::kNameSize);
    std::memcpy(rec.data() + kLastFunction + iofn::kName, "Own Builder", 11);
  }
  const struct {
    PageId id;
    const char* title;
    uint32_t offset;
  } cases[] = {
      {7013, "Boost - Setup - Speed Input", 56},
      {7037, "Boost - Setup - Safety - Switched Output", 208},
      {7052, "Boost - Dome Control Setup - Dome Pressure Input", 1408},
      {7057, "Boost - Dome Control Setup - Solenoid Source Pressure - Source Pressure Input", 2572},
      {7068, "Boost - Boost vs Gear - Setup - Gear Input", 2856},
      {7088, "Boost - Boost vs RPM - Setup - Gear Input", 3916},
  };
  for (const auto& c : cases) {
    // Taken before this case's field is written; its text1 is compared again at the end of the
    // pass.
    const auto blank = Load(c.id);
    // Both files select the same id, so any difference between the two texts can come only from
    // the files' function records.
    Put(file1, c.offset, T::I32, kOwnId);
    Put(file2, c.offset, T::I32, kOwnId);
    const auto p = Load(c.id);
    EXPECT_EQ(p.title, c.title) << c.id;
    EXPECT_EQ(p.kind, PageKind::TextPair) << c.id;
    EXPECT_EQ(p.text1, kUnknownText) << c.id;
    EXPECT_EQ(p.text2, "Own Builder") << c.id;
    // Only file 2 set to the id: file 1's side is as it was.
    Put(file1, c.offset, T::I32, 0);
    // File 2 still holds the id at this point, so side 1 going back to its first text shows that
    // it does not follow file 2. This relies on 0 reading the same as the untouched field.
    EXPECT_EQ(Load(c.id).text1, blank.text1) << c.id;
    // The fixture's files live through all the cases, so the selection is cleared before the next
    // page is tried.
    Put(file2, c.offset, T::I32, 0);
  }
}

// Ramps are written to file 2 alone and file 1 is held to a baseline, so one pass checks the
// offsets, the separation of the files and the axis settings.
TEST_F(BoostPagesTest, CurvePagesReadTheirValuesAndBreakpointsWithTheirAxes) {
  const struct Case {
    PageId id;
    const char* title;
    // Gears and stages are 64 bytes apart, one 16-float curve each: gear 4 of Boost vs Gear is at
    // 2868 + 3 * 64 = 3060, and its breakpoints at 3380 + 192 = 3572. Testing the first and last
    // curve of a group catches a wrong stride.
    uint32_t values;
    int32_t breakpoints;  // -1: none
    const char* yTitle;
    // Kept as a float because the expected limit is a float widened to double. 9.99f widened is
    // not equal to the double 9.99, so a double here would fail the exact comparison below.
    float yMax;
    uint8_t yAuto;
    const char* xTitle;
    const char* xUnits;
    const char* xFormat;
    float xMin, xMax;
  } cases[] = {
      {7019, "Boost - Setup - Solenoid Deadtime", 80, -1, "Solenoid Dead Time", 9.99f, 0, "Voltage", "V", "%.1f",
       8, 20},
      {7058, "Boost - Boost vs Speed", 2576, 2640, "Boost/Dome/Duty", 520, 1, "Speed", "MPH", "%.0f", 0, 300},
      {7059, "Boost - Boost vs Time", 2704, 2768, "Boost/Dome/Duty", 520, 1, "Time", "sec", "%.2f", 0, 99},
      {7072, "Boost - Boost vs Gear - Gear #1", 2868, 3380, "Boost/Dome/Duty", 520, 1, "Time", "sec", "%.2f", 0, 99},
      {7075, "Boost - Boost vs Gear - Gear #4", 3060, 3572, "Boost/Dome/Duty", 520, 1, "Time", "sec", "%.2f", 0, 99},
      {7079, "Boost - Boost vs Gear - Gear #8", 3316, 3828, "Boost/Dome/Duty", 520, 1, "Time", "sec", "%.2f", 0, 99},
      {7091, "Boost - Boost vs RPM - Gear #1", 3924, 4436, "Boost/Dome/Duty", 520, 1, "RPM", "RPM", "%.0f", 0,
       20000},
      {7098, "Boost - Boost vs RPM - Gear #8", 4372, 4884, "Boost/Dome/Duty", 520, 1, "RPM", "RPM", "%.0f", 0,
       20000},
      {7107, "Boost - Boost Manual - Stage #1", 4968, 5352, "Boost/Dome/Duty", 520, 1, "Time", "sec", "%.2f", 0, 99},
      {7112, "Boost - Boost Manual - Stage #6", 5288, 5672, "Boost/Dome/Duty", 520, 1, "Time", "sec", "%.2f", 0, 99},
  };
  for (const Case& c : cases) {
    CKVX f1, f2;
    // Baseline for file 1, taken before the ramps go into file 2.
    const auto blank = DescribePage(c.id, f1, f2, DisplayMode::KVX1Base);
    PutCurve(f2, c.values, 100, 1);
    // Breakpoints run from -7 to 38 and values from 100 to 115. The ranges do not overlap, so
    // reading one array in place of the other cannot pass.
    if (c.breakpoints >= 0) PutCurve(f2, static_cast<uint32_t>(c.breakpoints), -7, 3);
    // The display mode is for tables only: a curve draws the same in every mode.
    const auto p = DescribePage(c.id, f1, f2, DisplayMode::KVX1Base);
    const auto percent = DescribePage(c.id, f1, f2, DisplayMode::Percent);
    ASSERT_EQ(p.kind, PageKind::Curve) << c.id;
    EXPECT_EQ(p.title, c.title) << c.id;
    EXPECT_EQ(percent.curve.valueTexts, p.curve.valueTexts) << c.id;
    EXPECT_EQ(p.curve.values1, blank.curve.values1) << c.id << " file 1 is untouched";
    // Exact equality is sound here because small whole numbers have exact float forms.
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(p.curve.values2[i], 100.0f + static_cast<float>(i)) << c.id;
    if (c.breakpoints < 0) {
      // A curve without stored breakpoints must leave the x positions absent rather than hand back
      // an array of zeros.
      EXPECT_FALSE(p.curve.xs1) << c.id;
      EXPECT_FALSE(p.curve.xs2) << c.id;
    } else {
      // Must be an ASSERT, since the lines below dereference both arrays.
      ASSERT_TRUE(p.curve.xs2 && p.curve.xs1) << c.id;
      // Dereferenced so that the contents are compared, not merely their presence.
      EXPECT_EQ(*p.curve.xs1, *blank.curve.xs1) << c.id;
      for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ((*p.curve.xs2)[i], -7.0f + 3.0f * static_cast<float>(i)) << c.id;
    }
    EXPECT_EQ(p.curve.y.title, c.yTitle) << c.id;
    EXPECT_EQ(p.curve.y.min, 0.0) << c.id;
    EXPECT_EQ(p.curve.y.max, static_cast<double>(c.yMax)) << c.id;
    EXPECT_EQ(p.curve.y.autoScale, c.yAuto) << c.id;
    EXPECT_EQ(p.curve.x.title, c.xTitle) << c.id;
    EXPECT_EQ(p.curve.x.units, c.xUnits) << c.id;
    EXPECT_EQ(p.curve.x.valueFormat, c.xFormat) << c.id;
    EXPECT_EQ(p.curve.x.min, static_cast<double>(c.xMin)) << c.id;
    EXPECT_EQ(p.curve.x.max, static_cast<double>(c.xMax)) << c.id;
    EXPECT_FALSE(p.curve.fixedRange) << c.id << " no Boost page fixes its range";
  }
}

// The dead-time curve has no breakpoints of its own: both rows show the 16
// supply voltages from 8 to 20 V whatever the records hold.
TEST_F(BoostPagesTest, DeadTimeCurveSpreadsItsVoltagesEvenly) {
  // Only file 1 gets values; file 2 stays untouched, yet its voltage row must come out the same.
  PutCurve(file1, 80, 0.5f, 0.25f);
  const auto p = Load(7019);
  ASSERT_EQ(p.kind, PageKind::Curve);
  // Sixteen points have 15 gaps, so the step is (20 - 8) / 15 = 0.8 V; index 7, for example, is 8
  // + 5.6 = 13.6.
  const char* volts[16] = {"8.0",  "8.8",  "9.6",  "10.4", "11.2", "12.0", "12.8", "13.6",
                           "14.4", "15.2", "16.0", "16.8", "17.6", "18.4", "19.2", "20.0"};
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(p.curve.breakpointTexts[0][i], volts[i]) << i;
    EXPECT_EQ(p.curve.breakpointTexts[1][i], volts[i]) << i;
  }
  // Element 3 of the ramp is 0.5 + 3 * 0.25 = 1.25, shown with two decimals.
  EXPECT_EQ(p.curve.valueTexts[0][3], "1.25");
  EXPECT_EQ(p.curve.y.labelFormat, "%.2f msec");
  EXPECT_EQ(p.curve.x.labelFormat, "%.1f V");
}

// Both tables: cell (row r, column c) is stored at cells + 4(16r + c), its
// axes at their own offsets, each group with its own format.
TEST_F(BoostPagesTest, TablesReadTheirCellsAndAxesByTheirOwnFormats) {
  const struct {
    PageId id;
    const char* title;
    // The three blocks adjoin: 16 y floats, 16 x floats, then 256 cells. For 7046 that is 240, 240
    // + 64 = 304 and 304 + 64 = 368, so an axis index that overruns lands in the next block.
    uint32_t cells, x, y;
    const char* xText;  // x axis value 1234.56 by the x format
  } cases[] = {
      {7046, "Boost - MAP Control Setup - Base Duty Cycle Table", 368, 304, 240, "1235"},
      {7053, "Boost - Dome Control Setup - Solenoid Control Signal Table", 1540, 1476, 1412, "1234.6"},
  };
  for (const auto& c : cases) {
    CKVX f1, f2;
    // For 7046 this is 368 + 4 * 37 = 516. Row and column differ so that swapping them moves the
    // value to another cell.
    Put(f1, c.cells + 4 * (16 * 2 + 5), T::F32, 42.25);    // row 2, column 5
    Put(f1, c.cells + 4 * (16 * 15 + 15), T::F32, -3.0);   // the last cell
    Put(f1, c.x + 4 * 7, T::F32, 1234.56);
    Put(f1, c.y + 4 * 11, T::F32, 77.77);
    const auto p = DescribePage(c.id, f1, f2, DisplayMode::KVX1Base);
    ASSERT_EQ(p.kind, PageKind::Table) << c.id;
    EXPECT_EQ(p.title, c.title);
    ASSERT_EQ(p.table.rows, 16);
    ASSERT_EQ(p.table.cols, 16);
    // Turns a stored row and column into grid coordinates. The grid counts rows the other way
    // round and keeps column 0 for the y axis, so stored (2, 5) is at grid (13, 6). A missing cell
    // becomes a readable marker instead of a null dereference.
    auto cell = [&](int t, int col) {
      const GridCellText* g = p.table.At(p.table.rows - 1 - t, col + 1);
      return g ? g->text : std::string("<none>");
    };
    EXPECT_EQ(cell(2, 5), "42.2") << c.id;
    EXPECT_EQ(cell(15, 15), "-3.0") << c.id;
    // The mirror image of the cell that was written: it would show 42.2 if rows and columns were
    // swapped.
    EXPECT_EQ(cell(5, 2), "0.0") << c.id;
    // The x axis takes the grid row after the 16 cell rows, so its entry 7 is at grid (16, 8).
    const GridCellText* x = p.table.At(p.table.rows, 7 + 1);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->text, c.xText) << c.id;
    // Axis entry 11 follows the same row reversal as the cells: 16 - 1 - 11 gives grid row 4, in
    // column 0.
    const GridCellText* y = p.table.At(p.table.rows - 1 - 11, 0);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->text, "77.8") << c.id;
  }
}

// Headers are checked for title and kind alone; the pin groups are then checked by switching on
// one function record at a time.
TEST_F(BoostPagesTest, HeadersAndPinGroupsCarryTheirTitles) {
  const struct {
    PageId id;
    const char* title;
  } headers[] = {
      {7001, "Boost - Setup"},
      {7020, "Boost - Setup - Safety"},
      {7040, "Boost - MAP Control Setup"},
      {7047, "Boost - Dome Control Setup"},
      {7054, "Boost - Dome Control Setup - Solenoid Source Pressure"},
      {7060, "Boost - Boost vs Gear"},
      {7071, "Boost - Boost vs Gear - Curves"},
      {7090, "Boost - Boost vs RPM  - Curves"},
      {7106, "Boost - Boost Manual - Curves"},
      {7113, "Boost - Boost Builder"},
      {7124, "Boost - I/O"},
      {7125, "Boost - I/O - Master Enable Input"},
      {7165, "Boost - I/O - Boost - Nitrous Boost Builder Output"},
  };
  for (const auto& h : headers) {
    const auto p = Load(h.id);
    EXPECT_EQ(p.outcome, Outcome::Drawn) << h.id;
    EXPECT_EQ(p.kind, PageKind::Header) << h.id;
    EXPECT_EQ(p.title, h.title) << h.id;
  }
  // Each group's pages read their own IOFunction: enable one group's record
  // in file 2, and only that group's "enabled" page shows it.
  for (int g = 0; g < 11; ++g) {
    CKVX f1, f2;
    // Writes all eleven flags, 1 for the chosen group and 0 for the others, so the result does not
    // hang on which functions a new file has enabled.
    for (int k = 0; k < 11; ++k) Put(f2, 5776 + 68 * static_cast<uint32_t>(k) + iofn::kEnabled, T::I32, k == g);
    for (int k = 0; k < 11; ++k) {
      // Groups are four page ids apart, so the enabled pages run from 7126 for group 0 to 7166 for
      // group 10, each one id after its group's header.
      const auto p = DescribePage(7126 + 4 * k, f1, f2, DisplayMode::KVX1Base);
      ASSERT_EQ(p.kind, PageKind::CheckPair) << 7126 + 4 * k;
      // Checking all eleven pages for each choice also catches two groups that read the same
      // record.
      EXPECT_EQ(p.checked2, k == g) << "group " << k << " with " << g << " enabled";
    }
  }
  // The last group's enabled page stands under the group's title.
  EXPECT_EQ(Load(7166).title.rfind("Boost - I/O - Boost - Nitrous Boost Builder Output", 0), 0u) << Load(7166).title;
}

}  // namespace
}  // namespace tune::view
