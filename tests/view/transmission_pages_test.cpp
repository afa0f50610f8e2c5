/*
 * Tests what DescribePage returns for the Transmission pages of two files. The fixture fills each
 * file's TPS and MAP rows in the System section; a test then writes fields of the Transmission
 * record, loads a page by id and compares title, kind, axes and texts. The scale codes join the
 * two sections: equal codes pick which row lies under a curve, differing codes turn the page into
 * a header with a message. Both files live through a whole test, so the loops that go from one
 * group's code to the next put them back to zero in between.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"
#include "tests/view/section_pages_fixture.h"

namespace tune::view {
namespace {

constexpr uint32_t kStart = Record(SectionId::Transmission).offset;
constexpr uint32_t kSize = Record(SectionId::Transmission).size;
constexpr uint32_t kTpsRow = 4464, kMapRow = 4584;  // System section scaling rows
// Offsets in the Transmission record of the integer codes that pick the breakpoint row for the
// shift, line pressure, TCC and accumulator curves.
constexpr uint32_t kShiftScale = 76, kLineScale = 80, kTccScale = 84, kAccumulatorScale = 88;

class TransmissionPagesTest : public ::testing::Test {
 protected:
  TransmissionPagesTest() {
    // Each file's own scaling rows, told apart by file and by sensor.
    for (int i = 0; i < 16; ++i) {
      // TPS becomes 1 to 16 in file 1 and 2 to 17 in file 2, MAP 0 to 150 and 0 to 300. A
      // breakpoint row therefore shows both its sensor and its file, and the values are whole, so
      // exact comparison works.
      file1.data().system.Set<float>(kTpsRow + 4 * i, 1.0f + i);
      file2.data().system.Set<float>(kTpsRow + 4 * i, 2.0f + i);
      file1.data().system.Set<float>(kMapRow + 4 * i, 10.0f * i);
      file2.data().system.Set<float>(kMapRow + 4 * i, 20.0f * i);
    }
  }
  PageDescription Load(PageId id) { return DescribePage(id, file1, file2, DisplayMode::KVX1Base); }
  // Stores one scale code per file at the same offset. The codes stay until the next call for that
  // field, so a differing pair affects later pages loaded in the same test.
  void Scales(uint32_t field, int32_t s1, int32_t s2) {
    file1.data().transmission.Set<int32_t>(field, s1);
    file2.data().transmission.Set<int32_t>(field, s2);
  }
  // 16 distinct values at offset of each file (file 2's the negatives).
  void Mark(uint32_t offset) {
    // At offset 100 file 1 gets 100 to 115 and file 2 -100 to -115. The value rises by one per
    // point while the offset rises by four, and the tested curves lie at least 64 bytes apart, so
    // a page reading a neighbour's data or the wrong file gives different numbers.
    for (int i = 0; i < 16; ++i) {
      file1.data().transmission.Set<float>(offset + 4 * i, static_cast<float>(offset) + i);
      file2.data().transmission.Set<float>(offset + 4 * i, -static_cast<float>(offset) - i);
    }
  }
  // The expected side of Mark: sign 1 for file 1, -1 for file 2. The two formulas must change
  // together, as the arrays are compared exactly.
  static CurveArray Marked(uint32_t offset, float sign) {
    CurveArray a{};
    for (int i = 0; i < 16; ++i) a[static_cast<size_t>(i)] = sign * (static_cast<float>(offset) + i);
    return a;
  }
  // Rebuilds the breakpoints the constructor wrote, so Row(2, 1) is file 2's TPS row, 2 to 17.
  static CurveArray Row(float first, float step) {
    CurveArray a{};
    for (int i = 0; i < 16; ++i) a[static_cast<size_t>(i)] = first + step * i;
    return a;
  }
  CKVX file1;
  CKVX file2;
};

// The curves by id: title and where each file's 16 values lie.
TEST_F(TransmissionPagesTest, CurvesReadTheirOwnValuesUnderTheirTitles) {
  // Curves of a group follow each other every 64 bytes: shift 1-2 lies at 100 and 4-3, the sixth,
  // at 100 + 5 * 64 = 420. Gear 8 line pressure is 1024 + 7 * 64 = 1472.
  const struct {
    PageId id;
    const char* title;
    uint32_t offset;
  } cases[] = {
      {10027, "Transmission - Shift Parameters - Up/Down - 1-2", 100},
      {10028, "Transmission - Shift Parameters - Up/Down - 2-1", 164},
      {10030, "Transmission - Shift Parameters - Up/Down - 2-3", 228},
      {10034, "Transmission - Shift Parameters - Up/Down - 4-3", 420},
      {10045, "Transmission - Shift Parameters - Up/Down - 7-8", 868},
      {10046, "Transmission - Shift Parameters - Up/Down - 8-7", 932},
      {10057, "Transmission - Line Pressure Parameters - Load vs Line Pressure - Gear #1", 1024},
      {10064, "Transmission - Line Pressure Parameters - Load vs Line Pressure - Gear #8", 1472},
      {10065, "Transmission - Line Pressure Parameters - Temp vs Line Pressure", 1536},
      {10067, "Transmission - Accumulator Pressure Parameters - Gear #1", 1600},
      {10074, "Transmission - Accumulator Pressure Parameters - Gear #8", 2048},
      {10085, "Transmission - TCC - Lock/Unlock - Lock", 2140},
      {10086, "Transmission - TCC - Lock/Unlock - Unlock", 2204},
      {10096, "Transmission - Advanced - Torque Management - 1-2", 2292},
      {10102, "Transmission - Advanced - Torque Management - 7-8", 2676},
  };
  for (const auto& c : cases) {
    // The marks pile up in the same two files, which does no harm because the 64-byte ranges do
    // not overlap and none touches the scale codes at 76 to 88.
    Mark(c.offset);
    const auto p = Load(c.id);
    ASSERT_EQ(p.outcome, Outcome::Drawn) << c.id;
    ASSERT_EQ(p.kind, PageKind::Curve) << c.id;
    EXPECT_TRUE(p.curve.withGraph);
    EXPECT_EQ(p.title, c.title);
    EXPECT_EQ(p.curve.values1, Marked(c.offset, 1)) << c.id;
    EXPECT_EQ(p.curve.values2, Marked(c.offset, -1)) << c.id;
    // Every curve of the section: y flags 1, 1, 0 (no automatic scaling) and scale 1.
    EXPECT_EQ(p.curve.y.showTitle, 1);
    EXPECT_EQ(p.curve.y.showLabels, 1);
    EXPECT_EQ(p.curve.y.autoScale, 0);
    EXPECT_EQ(p.curve.y.scale, 1);
    EXPECT_FALSE(p.curve.fixedRange);
  }
}

TEST_F(TransmissionPagesTest, EachCurveGroupHasItsOwnYAxis) {
  const struct {
    // One page stands for a group of curves. Titles, units, formats and limits are expected to
    // come from the page, so no curve values are written first.
    PageId id;
    const char* title;
    const char* units;
    const char* value;
    const char* label;
    double min, max;
  } cases[] = {
      {10033, "Speed", "MPH", "%.0f", "%.0f", 0, 300},
      {10060, "Duty Cycle", "%", "%.0f", "%.0f%%", 0, 100},
      {10065, "Modified", "%", "%.0f", "%.0f", -25, 25},
      {10070, "Duty Cycle", "%", "%.0f", "%.0f%%", 0, 100},
      {10086, "Speed", "MPH", "%.0f", "%.0f", 0, 300},
      {10099, "Timing", "\xB0", "%.1f", "%.1f", 0, 50},
  };
  for (const auto& c : cases) {
    const auto p = Load(c.id);
    ASSERT_EQ(p.kind, PageKind::Curve) << c.id;
    EXPECT_EQ(p.curve.y.title, c.title) << c.id;
    EXPECT_EQ(p.curve.y.units, c.units) << c.id;
    EXPECT_EQ(p.curve.y.valueFormat, c.value) << c.id;
    EXPECT_EQ(p.curve.y.labelFormat, c.label) << c.id;
    EXPECT_EQ(p.curve.y.min, c.min) << c.id;
    EXPECT_EQ(p.curve.y.max, c.max) << c.id;
  }
}

// A scaled curve lies over each file's own TPS row for scale 0 and over its
// MAP row for any other code; codes compare exactly, so 1 and 2 differ.
TEST_F(TransmissionPagesTest, ScaledCurvesFollowTheCommonScaleOrRefuse) {
  const struct {
    PageId id;
    // The first and the last curve of each group are listed with the offset of the code they obey.
    uint32_t scale;
  } pages[] = {{10027, kShiftScale}, {10046, kShiftScale}, {10057, kLineScale}, {10064, kLineScale},
               {10067, kAccumulatorScale}, {10074, kAccumulatorScale}, {10085, kTccScale}, {10086, kTccScale}};
  const struct {
    // The pair 1 and 2 is refused although each code alone would pick the MAP row, and -1 with -1
    // draws over MAP: equality is checked on the raw codes, not on the row they lead to.
    int32_t s1, s2;
    bool refused;
    bool tps;
  } scales[] = {{0, 0, false, true}, {1, 1, false, false}, {2, 2, false, false}, {-1, -1, false, false},
                {0, 1, true, false}, {1, 0, true, false}, {1, 2, true, false}};
  for (const auto& pg : pages) {
    for (const auto& s : scales) {
      Scales(pg.scale, s.s1, s.s2);
      const auto p = Load(pg.id);
      const std::string what = std::to_string(pg.id) + " scales " + std::to_string(s.s1) + "/" + std::to_string(s.s2);
      EXPECT_EQ(p.outcome, Outcome::Drawn) << what;
      EXPECT_EQ(p.id, pg.id) << what;
      if (s.refused) {
        EXPECT_EQ(p.kind, PageKind::Header) << what;
        ASSERT_TRUE(p.message) << what;
        EXPECT_EQ(p.message->when, PageMessage::When::Before);
        continue;
      }
      ASSERT_EQ(p.kind, PageKind::Curve) << what;
      EXPECT_FALSE(p.message) << what;
      ASSERT_TRUE(p.curve.xs1 && p.curve.xs2) << what;
      // Title, units, limits and breakpoints must all switch together, since a curve drawn over
      // one sensor's row with the other's limits would be misplaced.
      EXPECT_EQ(p.curve.x.title, s.tps ? "TPS" : "MAP") << what;
      EXPECT_EQ(p.curve.x.units, s.tps ? "%" : "kPa") << what;
      EXPECT_EQ(p.curve.x.valueFormat, "%.0f") << what;
      EXPECT_EQ(p.curve.x.labelFormat, "%.0f") << what;
      EXPECT_EQ(p.curve.x.min, 0) << what;
      EXPECT_EQ(p.curve.x.max, s.tps ? 100 : 999) << what;
      EXPECT_EQ(*p.curve.xs1, s.tps ? Row(1, 1) : Row(0, 10)) << what;
      EXPECT_EQ(*p.curve.xs2, s.tps ? Row(2, 1) : Row(0, 20)) << what;
      // Last point of file 2: TPS 2 + 15 = 17, MAP 20 * 15 = 300.
      EXPECT_EQ(p.curve.breakpointTexts[1][15], s.tps ? "17" : "300") << what;
    }
    // The last pair leaves 1 and 2 behind. Setting both to zero keeps one group's mismatch from
    // reaching pages of the next group.
    Scales(pg.scale, 0, 0);
  }
}

TEST_F(TransmissionPagesTest, ARefusedCurveShowsItsGroupsBoxAndTitle) {
  const struct {
    PageId id;
    uint32_t scale;
    const char* text;
    const char* caption;
    // Shift, line pressure and accumulator curves fall back to the title of their group when
    // refused, so 10028 loses its 2-1; the two TCC curves keep their own full title.
    const char* title;
  } cases[] = {
      {10028, kShiftScale, "Unable to compare with different Part Throttle Shift Scales.", "Shift Scale Mismatch",
       "Transmission - Shift Parameters - Up/Down"},
      {10042, kShiftScale, "Unable to compare with different Part Throttle Shift Scales.", "Shift Scale Mismatch",
       "Transmission - Shift Parameters - Up/Down"},
      {10061, kLineScale, "Unable to compare with different Line Pressure Scales.", "Line Pressure Scale Mismatch",
       "Transmission - Line Pressure Parameters - Load vs Line Pressure"},
      {10068, kAccumulatorScale, "Unable to compare with different Accumulator Pressure Scales.",
       "Accumulator Pressure Scale Mismatch", "Transmission - Accumulator Pressure Parameters"},
      {10085, kTccScale, "Unable to compare with different TCC Lockup Scales.", "TCC Lockup Scale Mismatch",
       "Transmission - TCC - Lock/Unlock - Lock"},
      {10086, kTccScale, "Unable to compare with different TCC Lockup Scales.", "TCC Lockup Scale Mismatch",
       "Transmission - TCC - Lock/Unlock - Unlock"},
  };
  for (const auto& c : cases) {
    Scales(c.scale, 0, 1);
    const auto p = Load(c.id);
    EXPECT_EQ(p.outcome, Outcome::Drawn) << c.id;
    EXPECT_EQ(p.kind, PageKind::Header) << c.id;
    EXPECT_EQ(p.id, c.id);  // the refused page becomes the current page
    EXPECT_EQ(p.title, c.title);
    ASSERT_TRUE(p.message) << c.id;
    EXPECT_EQ(p.message->text, c.text);
    EXPECT_EQ(p.message->caption, c.caption);
    Scales(c.scale, 0, 0);
  }
}

// Each curve group looks only at its own scale; the unscaled curves at none.
TEST_F(TransmissionPagesTest, ADifferingScaleRefusesOnlyItsOwnCurves) {
  const struct {
    uint32_t scale;
    std::vector<PageId> refused;
  } cases[] = {
      {kShiftScale, {10027, 10028, 10030, 10031, 10045, 10046}},
      {kLineScale, {10057, 10064}},
      {kAccumulatorScale, {10067, 10074}},
      {kTccScale, {10085, 10086}},
  };
  // 10065, 10096 and 10102 stand in none of the refused lists, so they must draw under each of the
  // four mismatches.
  const PageId curves[] = {10027, 10028, 10030, 10031, 10045, 10046, 10057, 10064, 10065,
                           10067, 10074, 10085, 10086, 10096, 10102};
  for (const auto& c : cases) {
    Scales(c.scale, 1, 0);
    for (PageId id : curves) {
      bool expectRefused = false;
      for (PageId r : c.refused) expectRefused |= r == id;
      const auto p = Load(id);
      EXPECT_EQ(p.kind, expectRefused ? PageKind::Header : PageKind::Curve) << "scale +" << c.scale << " page " << id;
      EXPECT_EQ(p.message.has_value(), expectRefused) << "scale +" << c.scale << " page " << id;
    }
    // If the codes stayed apart, the next case would also see the shift curves refused, although
    // its list does not name them.
    Scales(c.scale, 0, 0);
  }
}

// The temperature and torque management curves have no breakpoints: their
// points spread evenly over the page's x range, whatever the scales say.
TEST_F(TransmissionPagesTest, UnscaledCurvesSpreadTheirPointsOverTheirRange) {
  // All four codes differ at once, so a curve that looked at even one of them would be refused.
  // Nothing puts them back, as the fixture ends with this test.
  for (uint32_t scale : {kShiftScale, kLineScale, kTccScale, kAccumulatorScale}) Scales(scale, 0, 1);
  const struct {
    PageId id;
    const char* x;
    // The degree sign and the F are separate literals in the table below because a hex escape
    // takes in following hex digits, and F is one.
    const char* units;
    // Sixteen points leave 15 gaps: 375 / 15 = 25 puts point 1 at -50 + 25 = -25, and 1 / 15 =
    // 0.067 shows as 0.1.
    double min, max;
    const char* second;  // breakpoint text of point 1
    const char* last;
  } cases[] = {
      {10065, "Temperature", "\xB0" "F", -50, 325, "-25", "325"},
      {10096, "Time", "sec", 0, 1, "0.1", "1.0"},
      {10102, "Time", "sec", 0, 1, "0.1", "1.0"},
  };
  for (const auto& c : cases) {
    const auto p = Load(c.id);
    ASSERT_EQ(p.kind, PageKind::Curve) << c.id;
    EXPECT_FALSE(p.message) << c.id;
    // No breakpoint row is attached for either file, so the texts checked below follow from the
    // limits alone.
    EXPECT_FALSE(p.curve.xs1) << c.id;
    EXPECT_FALSE(p.curve.xs2) << c.id;
    EXPECT_EQ(p.curve.x.title, c.x);
    EXPECT_EQ(p.curve.x.units, c.units);
    EXPECT_EQ(p.curve.x.min, c.min);
    EXPECT_EQ(p.curve.x.max, c.max);
    EXPECT_EQ(p.curve.breakpointTexts[0][1], c.second) << c.id;
    EXPECT_EQ(p.curve.breakpointTexts[1][15], c.last) << c.id;
  }
}

// Value pages: where each reads, how it shows. Unsigned fields stay positive
// with the top bit set; file 1 holds the value, file 2 a zero word.
TEST_F(TransmissionPagesTest, ValuePagesShowTheirFieldsByTheirFormats) {
  constexpr SectionId X = SectionId::Transmission;
  constexpr testing::Type W = testing::Type::U32, F = testing::Type::F32;
  // 0xFFFFFFFF is expected as 4294967296, the nearest float, while 0xFFFFFF00 is exact as
  // 4294967040. 1.25 is an exact tie in binary and shows as 1.2, rounded to the even digit. Scale
  // code 2 is named Unknown on its setup page, though the TCC curves draw over MAP for it. A check
  // box takes a nonzero word as set, as 2 does for paddle shift.
  const testing::ValueCase cases[] = {
      {10002, "Transmission - Setup - Type", PageKind::TextPair, X, 12, W, 3, 0, "Ford AODE/470W",
       "GM 4L60/5E w/1.75 2nd Gear"},
      {10003, "Transmission - Setup - Paddle Shift Enable", PageKind::CheckPair, X, 16, W, 2, 0, "1", "0", "Enable"},
      {10004, "Transmission - Setup - Gear Ratios", PageKind::TextPair, X, 20, W, 1, 0, "Custom", "Stock"},
      {10005, "Transmission - Setup - 1st Gear Ratio", PageKind::NumberPair, X, 24, F, 3.06, 0, "3.06", "0.00"},
      {10012, "Transmission - Setup - 8th Gear Ratio", PageKind::NumberPair, X, 52, F, 0.7, 0, "0.70", "0.00"},
      {10013, "Transmission - Setup - Maximum RPM", PageKind::NumberPair, X, 56, W, 0x80000000u, 0, "2147483648 RPM",
       "0 RPM"},
      {10014, "Transmission - Setup - Tire Diameter", PageKind::NumberPair, X, 60, F, 26.6, 0, "26.6 inch", "0.0 inch"},
      {10015, "Transmission - Setup - Rear Gear Ratio", PageKind::NumberPair, X, 64, F, 4.1, 0, "4.10", "0.00"},
      {10016, "Transmission - Setup - Speedometer Enable", PageKind::CheckPair, X, 68, W, 1, 0, "1", "0", "Enable"},
      {10017, "Transmission - Setup - Pulse per Mile", PageKind::NumberPair, X, 72, F, 8000, 0, "8000 ppmile",
       "0 ppmile"},
      {10018, "Transmission - Setup - Part Throttle Shift Scale", PageKind::TextPair, X, 76, W, 1, 0, "MAP", "TPS"},
      {10019, "Transmission - Setup - Line Pressure Scale", PageKind::TextPair, X, 80, W, 1, 0, "MAP", "TPS"},
      {10020, "Transmission - Setup - Torque Converter Lockup Scale", PageKind::TextPair, X, 84, W, 2, 0, "Unknown",
       "TPS"},
      {10021, "Transmission - Setup - Accumulator Pressure Scale", PageKind::TextPair, X, 88, W, 1, 0, "MAP", "TPS"},
      {10022, "Transmission - Setup - Maximum Speed", PageKind::NumberPair, X, 92, W, 0xFFFFFFFFu, 0, "4294967296 MPH",
       "0 MPH"},
      {10023, "Transmission - Setup - Enable Auto/Manual Shift Mode", PageKind::CheckPair, X, 96, W, 1, 0, "1", "0",
       "Enable"},
      {10048, "Transmission - Shift Parameters - WOT - 1-2 Upshift", PageKind::NumberPair, X, 996, F, 6200, 0,
       "6200 RPM", "0 RPM"},
      {10054, "Transmission - Shift Parameters - WOT - 7-8 Upshift", PageKind::NumberPair, X, 1020, F, 5900, 0,
       "5900 RPM", "0 RPM"},
      {10077, "Transmission - TCC Parameters - Minimum Gear TCC Enable", PageKind::TextPair, X, 2112, W, 8, 0,
       "8th Gear", "Unknown"},
      {10078, "Transmission - TCC Parameters - Minimum RPM TCC Enable", PageKind::NumberPair, X, 2116, W, 1200, 0,
       "1200 RPM", "0 RPM"},
      {10079, "Transmission - TCC Parameters - Maximum TPS TCC", PageKind::NumberPair, X, 2120, W, 85, 0, "85%", "0%"},
      {10080, "Transmission - TCC Parameters - Disable", PageKind::CheckPair, X, 2124, W, 1, 0, "1", "0", "Disable"},
      {10081, "Transmission - TCC Parameters - Unlock TCC During Upshift", PageKind::CheckPair, X, 2128, W, 1, 0, "1",
       "0", "Unlock"},
      {10082, "Transmission - TCC Parameters - Unlock TCC During Downshift", PageKind::CheckPair, X, 2132, W, 1, 0, "1",
       "0", "Unlock"},
      {10083, "Transmission - TCC Parameters - RPM to Disable TCC", PageKind::NumberPair, X, 2136, W, 0xFFFFFF00u, 0,
       "4294967040 RPM", "0 RPM"},
      {10088, "Transmission - TCC - Slew Rate - Lockup Beginning Duty Cycle", PageKind::NumberPair, X, 2268, W, 40, 0,
       "40%", "0%"},
      {10089, "Transmission - TCC - Slew Rate - Lockup Ending Duty Cycle", PageKind::NumberPair, X, 2272, W, 95, 0,
       "95%", "0%"},
      {10090, "Transmission - TCC - Slew Rate - Lockup Time", PageKind::NumberPair, X, 2276, F, 1.25, 0, "1.2 sec",
       "0.0 sec"},
      {10091, "Transmission - TCC - Slew Rate - Unlock Beginning Duty Cycle", PageKind::NumberPair, X, 2280, W, 60, 0,
       "60%", "0%"},
      {10092, "Transmission - TCC - Slew Rate - Unlock Ending Duty Cycle", PageKind::NumberPair, X, 2284, W, 5, 0, "5%",
       "0%"},
      {10093, "Transmission - TCC - Slew Rate - Unlock Time", PageKind::NumberPair, X, 2288, F, 0.5, 0, "0.5 sec",
       "0.0 sec"},
  };
  testing::ExpectValuePages(std::begin(cases), std::end(cases));
}

TEST_F(TransmissionPagesTest, HeadersAndPinGroupsShowTheirTitles) {
  const struct {
    PageId id;
    const char* title;
  } cases[] = {
      {10001, "Transmission - Setup"},
      {10024, "Transmission - Shift Parameters"},
      {10025, "Transmission - Shift Parameters - Up/Down"},
      {10026, "Transmission - Shift Parameters - Up/Down - 1st"},
      {10029, "Transmission - Shift Parameters - Up/Down - 2nd"},
      {10044, "Transmission - Shift Parameters - Up/Down - 7th"},
      {10047, "Transmission - Shift Parameters - WOT"},
      {10055, "Transmission - Line Pressure Parameters"},
      {10056, "Transmission - Line Pressure Parameters - Load vs Line Pressure"},
      {10066, "Transmission - Accumulator Pressure Parameters"},
      {10075, "Transmission - TCC"},
      {10076, "Transmission - TCC Parameters"},
      {10084, "Transmission - TCC - Lock/Unlock"},
      {10087, "Transmission - TCC - Slew Rate"},
      {10094, "Transmission - Advanced"},
      {10095, "Transmission - Advanced - Torque Management"},
      {10103, "Transmission - Inputs/Outputs"},
      {10104, "Transmission - Inputs/Outputs - Manual Upshift Input"},
      {10108, "Transmission - Inputs/Outputs - Manual Downshift Input"},
      {10112, "Transmission - Inputs/Outputs - Trans Auto/Manual Input"},
      {10116, "Transmission - Inputs/Outputs - Speedometer Output"},
  };
  for (const auto& c : cases) {
    const auto p = Load(c.id);
    EXPECT_EQ(p.outcome, Outcome::Drawn) << c.id;
    EXPECT_EQ(p.kind, PageKind::Header) << c.id;
    EXPECT_EQ(p.title, c.title);
  }
  // The pin groups' pages: each group reads its own IOFunction.
  const struct {
    PageId base;
    // Start of the group's record; the four lie 68 bytes apart, one after another.
    uint32_t offset;
  } groups[] = {{10104, 2740}, {10108, 2808}, {10112, 2876}, {10116, 2944}};
  for (const auto& g : groups) {
    // Every pin is first set to -1, which shows as NOT DEFINED. This must come before the CAN BUS
    // word is written below, or it would erase it, and it also clears the mark of the previous
    // group.
    for (const auto& other : groups) file2.data().transmission.Set<int32_t>(other.offset + iofn::kEcuPin, -1);
    file2.data().transmission.Set<int32_t>(g.offset + iofn::kEcuPin, static_cast<int32_t>(0x80000000u));
    for (const auto& other : groups) {
      const auto p = Load(other.base + 3);
      EXPECT_EQ(p.text2, other.base == g.base ? "CAN BUS" : "NOT DEFINED") << other.base;
    }
  }
}

}  // namespace
}  // namespace tune::view
