// The Nitrous pages: worked examples against hand-computed offsets, the two
// stage axis pages that choose their axis and refuse, the added-fuel curve,
// the GPO's first word read three ways, and every leaf page against the bytes
// the document compares for it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"

namespace tune::view {
namespace {

constexpr PageId kFirst = 9000, kLast = 9582;

// Gtest builds a new fixture object for each test, so bytes written to file1 or file2 by one test
// cannot reach another. The Set helpers write into a file's nitrous record by byte offset instead
// of by field name, which keeps the expected positions independent of the page code under test.
class NitrousPagesTest : public ::testing::Test {
 protected:
  // file1 goes in first, so text1, checked1 and index 0 of the curve arrays belong to it, while
  // text2, checked2 and index 1 belong to file2.
  PageDescription Load(PageId id) { return DescribePage(id, file1, file2, DisplayMode::KVX1Base); }
  static void SetWord(CKVX& f, uint32_t offset, uint32_t bits) { f.data().nitrous.Set<uint32_t>(offset, bits); }
  static void SetFloat(CKVX& f, uint32_t offset, float v) { f.data().nitrous.Set<float>(offset, v); }
  // 16 floats base, base + step, ... at a record offset.
  static void SetRow(CKVX& f, uint32_t offset, float base, float step) {
    // A row takes 64 bytes from its offset. With base 1000 and step 500 the second point, at
    // offset + 4, is 1500.
    for (uint32_t i = 0; i < 16; ++i) SetFloat(f, offset + 4 * i, base + step * static_cast<float>(i));
  }
  CKVX file1;
  CKVX file2;
};

// Copying the bytes yields the float's stored pattern without breaking the aliasing rules. The
// case table needs it to write float fields through SetWord, and SideOf needs it to compare values
// bit for bit.
uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

// Offsets below are worked out by hand from the record's layout: GPO g at
// 228 + 64g, stage s at 740 + 444s.
TEST_F(NitrousPagesTest, WorkedExamplesReadTheirFieldWithTitleAndFormat) {
  // The other offsets add a field's place in its block: GPO #3's stage #3 flag is 228 + 64 * 2 + 4
  // * 2 = 364, and stage #4's nitrous type is 740 + 444 * 3 + 8 = 2080. Some patterns pin down the
  // type read: 0x80000000 must show as 2147483648, so it is unsigned, and 0xFFFFFFFF shows as
  // 4294967296 because the float nearest to 4294967295 is 2 to the power 32. 12.25 at one decimal
  // gives 12.2, as an exact tie rounds to the even digit.
  const struct Case {
    PageId id;
    const char* title;
    PageKind kind;
    uint32_t offset;  // of file 2's field; file 1's holds zero there
    uint32_t bits;    // written to file 2
    const char* text1;
    const char* text2;  // CheckPair: "1" when checked
  } cases[] = {
      {9002, "Nitrous - Config - Input #1 Enabled", PageKind::CheckPair, 12, 1, "", "1"},
      {9009, "Nitrous - Config - Input #8 Enabled", PageKind::CheckPair, 40, 7, "", "1"},
      {9010, "Nitrous - Config - TPS Trigger", PageKind::NumberPair, 44, 0xFFFFFFFFu, "0%", "4294967296%"},
      {9013, "Nitrous - Config - AFR Lean Cutoff", PageKind::NumberPair, 56, Bits(11.5f), "0.00 A/F", "11.50 A/F"},
      {9015, "Nitrous - Config - Cutoff Delay", PageKind::NumberPair, 64, Bits(0.25f), "0.00 sec", "0.25 sec"},
      {9021, "Nitrous - GPO #3 Type", PageKind::TextPair, 204, 5, "Not Used", "Turn On Based on Nitrous Percent"},
      {9030, "Nitrous - GPO #4 RPM", PageKind::NumberPair, 420, Bits(4500.4f), "0 RPM", "4500 RPM"},
      {9042, "Nitrous - GPO #8 Boost", PageKind::NumberPair, 676, Bits(12.25f), "0.0 psi", "12.2 psi"},
      {9061, "Nitrous - GPO #3 - Stage #3 Enabled", PageKind::CheckPair, 364, 1, "", "1"},
      {9170, "Nitrous - GPO #8 - Stage #8 Percent", PageKind::NumberPair, 736, 0xFFFFFFFFu, "0 %", "4294967296 %"},
      {9108, "Nitrous - GPO #2 - Stage #1 Percent", PageKind::NumberPair, 324, 40, "0 %", "40 %"},
      {9175, "Nitrous - Stage #4", PageKind::Header, 0, 0, "", ""},
      {9187, "Nitrous - Stage #8 - Activate", PageKind::CheckPair, 3848, 1, "", "1"},
      {9199, "Nitrous - Stage #4 - Nitrous Type", PageKind::TextPair, 2080, 3, "Wet/Non-Progressive",
       "Dry/Progressive"},
      {9205, "Nitrous - Stage #2 - Dry Fuel Delay", PageKind::NumberPair, 1196, 0x80000000u, "0 msec",
       "2147483648 msec"},
      {9268, "Nitrous - Stage #1 - Input #8", PageKind::TextPair, 812, 6, "Input Will Be Ignored By This Stage",
       "Input Will Override On This Stage"},
      {9275, "Nitrous - Stage #8 - Input #8", PageKind::TextPair, 3920, 1, "Input Will Be Ignored By This Stage",
       "Input Will Enable This Stage"},
      {9343, "Nitrous - Stage #4 - Pedaling Strategy", PageKind::TextPair, 2152, 2, "None (Full Timer Reset)",
       "Programmable Restart"},
      {9367, "Nitrous - Stage #4 - Fixed Timing", PageKind::NumberPair, 2164, Bits(-3.5f), "0.0\xB0", "-3.5\xB0"},
      {9406, "Nitrous - Stage #3 - Run Closed Loop to New Target A/F Ratio", PageKind::CheckPair, 1864, 1, "",
       "1"},
      {9419, "Nitrous - Stage #8 - Closed Loop Target A/F Ratio", PageKind::NumberPair, 4088, Bits(12.5f),
       "0.0 AFR", "12.5 AFR"},
      {9433, "Nitrous - Stage #6 - Progressive Strategy", PageKind::TextPair, 3268, 9, "Time Based", "Unknown"},
      {9467, "Nitrous - Stage #8 - Timing Retard Hold After Deactivation", PageKind::NumberPair, 4076,
       Bits(1.5f), "0.00 sec", "1.50 sec"},
      {9469, "Nitrous - Purge - Activate", PageKind::CheckPair, 4292, 1, "", "1"},
      {9472, "Nitrous - Purge - Ramp Time", PageKind::NumberPair, 4304, Bits(2.25f), "0.0 sec", "2.2 sec"},
      {9473, "Nitrous - Purge - Percent", PageKind::NumberPair, 4308, Bits(55.0f), "0%", "55%"},
  };
  for (const Case& c : cases) {
    // Each row gets its own two files, not the fixture's, so a field written for one page cannot
    // affect the next.
    CKVX a, b;
    // A header page shows no field, so its offset of 0 is only a filler and nothing is written for
    // it.
    if (c.kind != PageKind::Header) {
      // File 1's zero is written explicitly, so text1 does not depend on what a new CKVX holds.
      SetWord(a, c.offset, 0);
      SetWord(b, c.offset, c.bits);
    }
    const auto p = DescribePage(c.id, a, b, DisplayMode::KVX1Base);
    EXPECT_EQ(p.outcome, Outcome::Drawn) << c.id;
    EXPECT_EQ(p.id, c.id);
    EXPECT_EQ(p.title, c.title) << c.id;
    EXPECT_EQ(p.kind, c.kind) << c.id;
    // For check pages the table's text columns are not compared: each such row must come out clear
    // for file 1 and set for file 2. The row that writes 7 shows that a value other than 1 also
    // counts as checked.
    if (c.kind == PageKind::CheckPair) {
      EXPECT_FALSE(p.checked1) << c.id;
      EXPECT_TRUE(p.checked2) << c.id;
    } else {
      EXPECT_EQ(p.text1, c.text1) << c.id;
      EXPECT_EQ(p.text2, c.text2) << c.id;
    }
  }
}

TEST_F(NitrousPagesTest, CaptionsOfTheCheckPages) {
  const struct {
    PageId id;
    const char* caption;
  } cases[] = {{9005, "Enable"}, {9011, "Enable"}, {9050, "Enable"},   {9180, "Enabled"},
               {9191, "Disabled"}, {9308, "Enabled"}, {9324, "Enabled"}, {9356, "Enabled"},
               {9396, "Disabled"}, {9404, "Enabled"}, {9469, "Activate"}};
  // Nothing is written to either file first. The wording differs between pages of the same kind,
  // so it has to be checked page by page.
  for (const auto& c : cases) {
    const auto p = Load(c.id);
    EXPECT_EQ(p.kind, PageKind::CheckPair) << c.id;
    EXPECT_EQ(p.caption, c.caption) << c.id;
  }
}

// The RPM, boost and stage-1 pages of one GPO read the same first word, as
// float, float and int32, whatever the GPO's type says.
TEST_F(NitrousPagesTest, GpoFirstWordIsReadByEachView) {
  // GPO #2 is g = 1, so its block starts at 292.
  const uint32_t gpo2 = 228 + 64;
  SetWord(file1, 196 + 4, 0);  // "Not Used": the pages draw all the same
  SetWord(file2, 196 + 4, 7);
  SetFloat(file1, gpo2, 0.0f);
  SetFloat(file2, gpo2, 1500.0f);
  EXPECT_EQ(Load(9028).text2, "1500 RPM");
  EXPECT_EQ(Load(9036).text2, "1500.0 psi");
  // The stage flag is the same word as the float: 0.0f is stored as all zero bits and reads as
  // unchecked, while 1500.0f is stored as 0x44BB8000, which is not zero and reads as checked.
  const auto stage1 = Load(9044);
  EXPECT_EQ(stage1.title, "Nitrous - GPO #2 - Stage #1 Enabled");
  EXPECT_FALSE(stage1.checked1);
  EXPECT_TRUE(stage1.checked2);
  // The neighbouring GPOs' pages do not see it.
  EXPECT_EQ(Load(9027).text2, "0 RPM");
  EXPECT_EQ(Load(9029).text2, "0 RPM");
}

// Rows of 16: the two shared scales, and a stage's own axes and values.
struct AxisFixture {
  // The shared rows lie back to back: RPM fills bytes 68 to 131, boost 132 to 195, and the GPO
  // type words start right after, at 196.
  static constexpr uint32_t kRpm = 68, kBoost = 132;
  // The argument counts from zero while page titles count from one, so Stage(1) is stage #2, at
  // 1184.
  static uint32_t Stage(int s) { return 740 + 444 * static_cast<uint32_t>(s); }
};

// A units word of 1 selects the shared RPM row. The other values tried, even -7, select the
// stage's own row at stage + 164. When the two files disagree, the page is refused, because its
// two columns would hold different quantities.
TEST_F(NitrousPagesTest, TimingRetardXAxisFollowsFileOnesUnitsWhenBothAgree) {
  constexpr int s = 1;  // stage #2: pages 9389 (axis), 9381 (values), 9373 (units)
  const uint32_t stage = AxisFixture::Stage(s);
  for (CKVX* f : {&file1, &file2}) {
    SetRow(*f, AxisFixture::kRpm, 1000, 500);
    // The first two points, 0.125 and 0.375, are exact ties at two decimals and round to the even
    // digit, hence 0.12 and 0.38 below.
    SetRow(*f, stage + 164, 0.125f, 0.25f);
    SetRow(*f, AxisFixture::Stage(0) + 164, 9, 0);  // stage #1's axis, never shown here
  }
  // Only the second point differs between the files. It therefore shows both which row was chosen
  // and which file filled each column: 1500 against 1600 for RPM, 0.38 against 0.50 for the
  // stage's own row.
  SetFloat(file2, AxisFixture::kRpm + 4, 1600);
  SetFloat(file2, stage + 164 + 4, 0.5f);
  // Stage #1 disagrees: only stage #2's units count.
  SetWord(file1, AxisFixture::Stage(0) + 96, 0);
  SetWord(file2, AxisFixture::Stage(0) + 96, 1);
  const struct {
    int32_t units1, units2;
    bool refused;
    const char* first1;
    const char* second1;
    const char* second2;
  } cases[] = {
      {1, 1, false, "1000", "1500", "1600"},
      {0, 0, false, "0.12", "0.38", "0.50"},
      {2, 2, false, "0.12", "0.38", "0.50"},
      {-7, -7, false, "0.12", "0.38", "0.50"},
      {0, 1, true, "", "", ""},
      {1, 2, true, "", "", ""},
  };
  // The rows stay as set above; each case overwrites just the two units words, so the cases do not
  // depend on their order.
  for (const auto& c : cases) {
    SetWord(file1, stage + 96, static_cast<uint32_t>(c.units1));
    SetWord(file2, stage + 96, static_cast<uint32_t>(c.units2));
    const auto p = Load(9389);
    if (c.refused) {
      EXPECT_EQ(p.outcome, Outcome::KeepPane) << c.units1;
      // This has to be an ASSERT because the message is dereferenced next; if it is absent, the
      // test stops here.
      ASSERT_TRUE(p.message);
      EXPECT_EQ(p.message->caption, "X Axis Units Mismatch");
      EXPECT_EQ(p.message->text, "The axis units do not match and cannot be compared.");
      EXPECT_EQ(p.message->when, PageMessage::When::Before);
      // The retard values of the same stage never check.
      const auto values = Load(9381);
      EXPECT_EQ(values.outcome, Outcome::Drawn);
      EXPECT_FALSE(values.message);
      EXPECT_EQ(values.kind, PageKind::Row);
      // A refused case has no expected texts in the table, so the checks for a drawn page are
      // skipped.
      continue;
    }
    EXPECT_EQ(p.outcome, Outcome::Drawn) << c.units1;
    EXPECT_FALSE(p.message);
    EXPECT_EQ(p.title, "Nitrous - Stage #2 - Timing Retard X Axis");
    EXPECT_EQ(p.kind, PageKind::Row);
    // The first index is the file and the second the point in the row.
    EXPECT_EQ(p.curve.valueTexts[0][0], c.first1) << c.units1;
    EXPECT_EQ(p.curve.valueTexts[0][1], c.second1) << c.units1;
    EXPECT_EQ(p.curve.valueTexts[1][1], c.second2) << c.units1;
  }
}

// Strategy 1 selects the shared RPM row, 2 the shared boost row, and 0 or 3 the stage's own row at
// stage + 380. The numbering is not that of the timing retard units, where 2 means the stage's own
// row.
TEST_F(NitrousPagesTest, ProgressiveXAxisFollowsFileOnesStrategyWhenBothAgree) {
  constexpr int s = 6;  // stage #7: page 9458
  const uint32_t stage = AxisFixture::Stage(s);
  for (CKVX* f : {&file1, &file2}) {
    // The second points of the three rows are 2250, 5 and 1.00, all different, so a wrongly chosen
    // row cannot pass.
    SetRow(*f, AxisFixture::kRpm, 2000, 250);
    SetRow(*f, AxisFixture::kBoost, 3, 2);
    SetRow(*f, stage + 380, 0.5f, 0.5f);
  }
  SetFloat(file2, AxisFixture::kRpm + 4, 2300);
  SetFloat(file2, AxisFixture::kBoost + 4, 6);
  SetFloat(file2, stage + 380 + 4, 1.25f);
  const struct {
    int32_t strategy1, strategy2;
    bool refused;
    const char* second1;
    const char* second2;
  } cases[] = {
      {1, 1, false, "2250", "2300"},
      {2, 2, false, "5", "6"},
      {0, 0, false, "1.00", "1.25"},
      {3, 3, false, "1.00", "1.25"},
      {2, 0, true, "", ""},
      {0, 1, true, "", ""},
  };
  for (const auto& c : cases) {
    SetWord(file1, stage + 308, static_cast<uint32_t>(c.strategy1));
    SetWord(file2, stage + 308, static_cast<uint32_t>(c.strategy2));
    const auto p = Load(9458);
    if (c.refused) {
      EXPECT_EQ(p.outcome, Outcome::KeepPane) << c.strategy1;
      ASSERT_TRUE(p.message);
      EXPECT_EQ(p.message->caption, "Progressive Strategy Mismatch");
      EXPECT_EQ(p.message->text, "The axis units (progressive strategy) do not match and cannot be compared.");
      const auto percent = Load(9450);  // the same stage's percents never check
      EXPECT_EQ(percent.outcome, Outcome::Drawn);
      EXPECT_FALSE(percent.message);
      continue;
    }
    EXPECT_EQ(p.outcome, Outcome::Drawn) << c.strategy1;
    EXPECT_EQ(p.title, "Nitrous - Stage #7 - Progressive Control Table - X Axis");
    EXPECT_EQ(p.curve.valueTexts[0][1], c.second1) << c.strategy1;
    EXPECT_EQ(p.curve.valueTexts[1][1], c.second2) << c.strategy1;
  }
}

TEST_F(NitrousPagesTest, AddedFuelIsACurveOverEvenlySpreadDutyCycles) {
  // Stage #5 starts at 740 + 444 * 4 = 2516, which puts its fuel row at 2760.
  const uint32_t stage5 = AxisFixture::Stage(4);
  SetRow(file1, stage5 + 244, 10, 20);
  SetRow(file2, stage5 + 244, 15, 20);
  const auto p = Load(9424);
  EXPECT_EQ(p.title, "Nitrous - Stage #5 - Added Fuel");
  ASSERT_EQ(p.kind, PageKind::Curve);
  EXPECT_TRUE(p.curve.withGraph);
  // The last point is 10 + 20 * 15 = 310. Exact comparison works because these small whole numbers
  // have exact float forms.
  EXPECT_EQ(p.curve.values1[15], 310.0f);
  EXPECT_EQ(p.curve.values2[0], 15.0f);
  // Neither file supplies x positions, so the breakpoints are spread over 0 to 100 in 15 equal
  // steps: the second is 100 / 15 = 6.67, shown as 7.
  EXPECT_FALSE(p.curve.xs1);
  EXPECT_FALSE(p.curve.xs2);
  EXPECT_FALSE(p.curve.fixedRange);
  EXPECT_EQ(p.curve.y.title, "Added Fuel");
  EXPECT_EQ(p.curve.y.units, "lb/hr");
  EXPECT_EQ(p.curve.y.min, 0);
  EXPECT_EQ(p.curve.y.max, 600);
  EXPECT_EQ(p.curve.y.autoScale, 1);  // the y axis scales itself
  EXPECT_EQ(p.curve.x.title, "Solenoid Duty Cycle");
  EXPECT_EQ(p.curve.x.units, "%");
  EXPECT_EQ(p.curve.x.min, 0);
  EXPECT_EQ(p.curve.x.max, 100);
  EXPECT_EQ(p.curve.valueTexts[1][0], "15");
  EXPECT_EQ(p.curve.breakpointTexts[0][0], "0");
  EXPECT_EQ(p.curve.breakpointTexts[1][1], "7");
  EXPECT_EQ(p.curve.breakpointTexts[0][15], "100");
}

// What one side of a page shows, for comparing before and after a change.
struct Side {
  std::string text;
  bool checked;
  std::string values;
  bool operator==(const Side&) const = default;
};
// The file argument counts from zero. Title, outcome and message are left out, so a caller that
// cares about them must compare them separately.
Side SideOf(const PageDescription& p, int file) {
  Side s{file == 0 ? p.text1 : p.text2, file == 0 ? p.checked1 : p.checked2, ""};
  // The separator keeps different splits apart: without it, "1" then "23" would equal "12" then
  // "3".
  for (const auto& t : p.curve.valueTexts[static_cast<size_t>(file)]) s.values += t + "|";
  const auto& v = file == 0 ? p.curve.values1 : p.curve.values2;
  // Bit patterns catch changes that the rounded texts hide, and they let a NaN equal itself, which
  // a float comparison would not.
  for (float f : v) s.values += std::to_string(Bits(f)) + ",";
  return s;
}

// A stage page never reads another stage: changing every byte of all other
// stages leaves stage #k's pages as they were.
TEST_F(NitrousPagesTest, StagePagesReadOnlyTheirOwnStage) {
  constexpr int k = 2;  // stage #3
  std::vector<PageDescription> before;
  // Stage pages come in groups of eight, one per stage, so a step of 8 from 9174 stays on stage
  // #3. That gives 37 pages, the last being 9462.
  for (PageId id = 9172 + k; id <= 9467; id += 8) before.push_back(Load(id));
  for (int s = 0; s < 8; ++s) {
    if (s == k) continue;
    // XOR with a non-zero value changes a byte whatever it held. Only file 2 is altered, so only
    // its side is compared afterwards.
    for (uint32_t b = 0; b < 444; ++b) file2.data().nitrous.Span()[AxisFixture::Stage(s) + b] ^= 0x5A;
  }
  size_t i = 0;
  // The start, bound and step must match the first loop, or i would pair a page with another
  // page's earlier state.
  for (PageId id = 9172 + k; id <= 9467; id += 8, ++i) {
    const auto after = Load(id);
    EXPECT_EQ(after.title, before[i].title) << id;
    EXPECT_EQ(after.outcome, before[i].outcome) << id;
    EXPECT_EQ(SideOf(after, 1), SideOf(before[i], 1)) << id;
  }
}

}  // namespace
}  // namespace tune::view
