// The Traction pages against two tunes built field by field.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "tunefile/io_function.h"
#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"
#include "tests/view/section_pages_fixture.h"

namespace tune::view {
namespace {

constexpr SectionId T = SectionId::Traction;
constexpr PageId kFirst = 12001, kLast = 12067;

// The test framework builds a new fixture for each test, so a change to file1 or file2 ends with
// the test that made it. Tests that mark one field after another use local files instead, so that
// no earlier mark remains.
class TractionPages : public ::testing::Test {
 protected:
  PageDescription Load(PageId id) const { return DescribePage(id, file1, file2, DisplayMode::KVX1Base); }
  // Writes 16 consecutive 4-byte floats, the i-th being first + step * i: Series(f, 240, 0, 200)
  // fills offsets 240 to 300 with 0 to 3000. The steps used here have exact float forms, so the
  // results can be compared with plain equality.
  static void Series(CKVX& f, uint32_t offset, float first, float step) {
    for (uint32_t i = 0; i < 16; ++i) f.data().traction.Set<float>(offset + 4 * i, first + step * static_cast<float>(i));
  }
  CKVX file1;
  CKVX file2;
};

// Raw words: the flags take any nonzero word, the speeds are unsigned.
TEST_F(TractionPages, SetupPagesShowEachFilesOwnField) {
  constexpr testing::Type W = testing::Type::U32;
  // A case gives the page, title, kind, record, offset and type, then the raw words of files 1 and
  // 2, their expected texts and a caption for check boxes. 0xFFFFFFFF is expected as 4294967296,
  // the float nearest to 4294967295; 0x80000000 and 999999 are exact as floats.
  const testing::ValueCase cases[] = {
      {12002, "Traction - Setup - System Type", PageKind::TextPair, T, 12, W, 2, 7, "Profiler with Smart Drop",
       "Unknown"},
      {12003, "Traction - Setup - Timing Method", PageKind::CheckPair, T, 16, W, 0, 2, "0", "1", "Enable"},
      {12004, "Traction - Setup - Nitrous Method", PageKind::CheckPair, T, 20, W, 1, 0, "1", "0", "Enable"},
      {12005, "Traction - Setup - Boost Method", PageKind::CheckPair, T, 24, W, 0xFFFFFFFFu, 0, "1", "0", "Enable"},
      {12006, "Traction - Setup - DBW Method", PageKind::CheckPair, T, 28, W, 0, 1, "0", "1", "Enable"},
      // Unsigned speeds: a top bit set is a large speed, never a negative one.
      {12008, "Traction - Setup - Minimum Driveshaft Speed for Activation", PageKind::NumberPair, T, 36, W, 3000,
       0x80000000u, "3000", "2147483648"},
      {12009, "Traction - Setup - Maximum Driveshaft Speed for Activation", PageKind::NumberPair, T, 40, W,
       0xFFFFFFFFu, 999999, "4294967296", "999999"},
      {12010, "Traction - Setup - T.C. Enable", PageKind::CheckPair, T, 44, W, 0, 0x100, "0", "1", "Enable"},
  };
  testing::ExpectValuePages(std::begin(cases), std::end(cases));
}

// Each file names its own speed-input channel: the same id may carry two names.
TEST_F(TractionPages, SpeedInputIsNamedByEachFile) {
  const uint32_t channel = 32;
  // The id comes from the input record at 1616 that the file already holds, so both channels
  // resolve to a known function without a fixed id in the test.
  const int32_t tcInputId = file1.data().traction.Get<int32_t>(1616 + iofn::kFunctionId);
  file1.data().traction.Set<int32_t>(channel, tcInputId);
  file2.data().traction.Set<int32_t>(channel, tcInputId);
  file2.data().traction.SetText(1616 + iofn::kName, iofn::kNameSize, "Wheel Speed");
  auto p = Load(12007);
  EXPECT_EQ(p.title, "Traction - Setup - Speed Input");
  ASSERT_EQ(p.kind, PageKind::TextPair);
  EXPECT_EQ(p.text1, "TC1/TC2 Input");
  EXPECT_EQ(p.text2, "Wheel Speed");
  // An id that matches no function gives Unknown, and for file 1 alone, since file 2's channel is
  // untouched.
  file1.data().traction.Set<int32_t>(channel, 999999);
  p = Load(12007);
  EXPECT_EQ(p.text1, "Unknown");
  EXPECT_EQ(p.text2, "Wheel Speed");
}

// The curves of a method: one per method and kind of y axis, and the worked
// examples. File 1's axis runs to 3000, file 2's to 6000: each file's curve
// lies over its own axis and nothing is refused.
TEST_F(TractionPages, CurvesReadTheirValuesOverTheirOwnMethodsAxis) {
  const struct Case {
    PageId id;
    const char* title;
    // Byte offsets of the 16 values and of the breakpoints in the Traction record; curves of one
    // method share the axis offset, such as 240 for the timing curves.
    uint32_t values, axis;
    const char* yTitle;
    const char* units;
    const char* valueFormat;
    const char* labelFormat;
    float yMax;
  } cases[] = {
      {12013, "Traction - Timing Method - Retard Maximum", 48, 240, "Timing Retard", "\xB0", "%.1f", "%.1f\xB0", 40},
      {12014, "Traction - Timing Method - Retard Large", 112, 240, "Timing Retard", "\xB0", "%.1f", "%.1f\xB0", 40},
      {12015, "Traction - Timing Method - Retard Small", 176, 240, "Timing Retard", "\xB0", "%.1f", "%.1f\xB0", 40},
      {12018, "Traction - Timing Method - Removal Rate", 368, 240, "Timing", "\xB0/sec", "%.1f", "%.1f\xB0/sec",
       99.9f},
      {12022, "Traction - Nitrous Method - Reduction Large", 496, 624, "Nitrous Reduction", "%", "%.0f", "%.0f %%",
       100},
      {12025, "Traction - Nitrous Method - Restore Rate", 688, 624, "Nitrous", "%/sec", "%.1f", "%.1f %%/sec", 100},
      {12039, "Traction - Boost Method - Reduction Small", 976, 1040, "Boost Reduction", "PSI", "%.1f", "%.1f PSI",
       60},
      {12041, "Traction - Boost Method - Restore Rate", 1104, 1040, "Boost", "PSI/sec", "%.1f", "%.1f PSI/sec", 100},
      {12045, "Traction - DBW Method - Throttle Reduction Maximum", 1232, 1424, "Throttle Reduction", "%", "%.1f",
       "%.1f %%", 100},
      {12050, "Traction - DBW Method - Removal Rate", 1552, 1424, "Throttle", "%/sec", "%.1f", "%.1f %%/sec", 100},
  };
  for (const Case& c : cases) {
    // New files for every case, since several cases write the same axis and a value left by an
    // earlier curve could hide a wrong offset.
    CKVX f1, f2;
    Series(f1, c.values, 1.0f, 0.5f);
    Series(f2, c.values, 30.0f, -1.0f);
    Series(f1, c.axis, 0.0f, 200.0f);
    Series(f2, c.axis, 0.0f, 400.0f);
    const auto p = DescribePage(c.id, f1, f2, DisplayMode::KVX1Base);
    ASSERT_EQ(p.kind, PageKind::Curve) << c.id;
    EXPECT_FALSE(p.message) << c.id;
    EXPECT_EQ(p.title, c.title);
    ASSERT_TRUE(p.curve.xs1 && p.curve.xs2) << c.id;
    for (size_t i = 0; i < 16; ++i) {
      const float fi = static_cast<float>(i);
      EXPECT_EQ(p.curve.values1[i], 1.0f + 0.5f * fi) << c.id;
      EXPECT_EQ(p.curve.values2[i], 30.0f - fi) << c.id;
      EXPECT_EQ((*p.curve.xs1)[i], 200.0f * fi) << c.id;
      EXPECT_EQ((*p.curve.xs2)[i], 400.0f * fi) << c.id;
    }
    EXPECT_EQ(p.curve.breakpointTexts[0][15], "3000") << c.id;
    EXPECT_EQ(p.curve.breakpointTexts[1][15], "6000") << c.id;
    const GraphAxis& y = p.curve.y;
    EXPECT_EQ(y.title, c.yTitle) << c.id;
    EXPECT_EQ(y.units, c.units) << c.id;
    EXPECT_EQ(y.valueFormat, c.valueFormat) << c.id;
    EXPECT_EQ(y.labelFormat, c.labelFormat) << c.id;
    EXPECT_EQ(y.min, 0.0) << c.id;
    // 99.9f widened to double is not the double 99.9, so the expected maximum takes the same path
    // from float.
    EXPECT_EQ(y.max, static_cast<double>(c.yMax)) << c.id;
  }
}

// Every curve page of the section: the same axis flags, the driveshaft x axis,
// and breakpoints that are exactly what its method's axis page shows.
TEST_F(TractionPages, EveryCurveLiesOverTheAxisPageOfItsMethod) {
  // Every float of each record names its own offset, file 2's differently.
  for (uint32_t at = 48; at < 1616; at += 4) {
    // A wrong offset shows up in the value itself: the float at 240 is 240 in file 1 and 240.5 in
    // file 2, so mixed-up files are caught too.
    file1.data().traction.Set<float>(at, static_cast<float>(at));
    file2.data().traction.Set<float>(at, static_cast<float>(at) + 0.5f);
  }
  const struct Method {
    // The axis page lies inside its method's own range, 12016 between 12011 and 12018, and the
    // loop passes over it because its kind is Row.
    PageId first, last, axisPage;
  } methods[] = {{12011, 12018, 12016}, {12019, 12026, 12024}, {12035, 12042, 12040}, {12043, 12050, 12048}};
  int curves = 0;
  for (const Method& m : methods) {
    const auto axis = Load(m.axisPage);
    ASSERT_EQ(axis.kind, PageKind::Row) << m.axisPage;
    EXPECT_FALSE(axis.curve.withGraph);
    EXPECT_EQ(axis.curve.valueTexts[0][0], std::to_string(static_cast<int>(axis.curve.values1[0])));
    for (PageId id = m.first; id <= m.last; ++id) {
      const auto p = Load(id);
      if (p.kind != PageKind::Curve) continue;
      ++curves;
      ASSERT_TRUE(p.curve.xs1 && p.curve.xs2) << id;
      EXPECT_EQ(*p.curve.xs1, axis.curve.values1) << id;
      EXPECT_EQ(*p.curve.xs2, axis.curve.values2) << id;
      // The values are the curve's own, not the axis.
      EXPECT_NE(p.curve.values1, axis.curve.values1) << id;
      EXPECT_EQ(p.curve.x.title, "Driveshaft") << id;
      EXPECT_EQ(p.curve.x.units, "") << id;
      EXPECT_EQ(p.curve.x.valueFormat, "%.0f") << id;
      EXPECT_EQ(p.curve.x.min, 0.0) << id;
      EXPECT_EQ(p.curve.x.max, 999999.0) << id;
      EXPECT_EQ((std::array<int, 4>{p.curve.y.showTitle, p.curve.y.showLabels, p.curve.y.autoScale, p.curve.y.scale}),
                (std::array<int, 4>{1, 1, 0, 1})) << id;
      EXPECT_FALSE(p.curve.fixedRange) << id;
    }
  }
  // Pages of other kinds are skipped silently, so the count makes sure that 20 of the 32 ids
  // really were curves.
  EXPECT_EQ(curves, 20);
}

TEST_F(TractionPages, AxisRowShowsBothFilesAxes) {
  Series(file1, 240, 0.0f, 200.0f);
  Series(file2, 240, 0.0f, 400.0f);
  const auto p = Load(12016);
  EXPECT_EQ(p.title, "Traction - Timing Method - Retard X Axis");
  ASSERT_EQ(p.kind, PageKind::Row);
  // On an axis page the breakpoints are the page's own values, hence valueTexts. The first index
  // is the file, the second the point, and the last point is 15 steps of 200 or 400.
  EXPECT_EQ(p.curve.valueTexts[0][1], "200");
  EXPECT_EQ(p.curve.valueTexts[0][15], "3000");
  EXPECT_EQ(p.curve.valueTexts[1][15], "6000");
}

// Stage n's enable lies at +816 + 4n: marking one stage of file 2 shows on its
// own page only, whatever the Nitrous section holds.
TEST_F(TractionPages, EachNitrousStagePageReadsItsOwnEnable) {
  for (int marked = 0; marked < 8; ++marked) {
    CKVX f1, f2;
    // Marking index 2 writes offset 824, which is stage 3, and of the eight pages 12027 to 12034
    // only 12029 may then show file 2 checked.
    f2.data().traction.Set<int32_t>(816 + 4 * static_cast<uint32_t>(marked), 1);
    for (int n = 0; n < 8; ++n) {
      const auto p = DescribePage(12027 + n, f1, f2, DisplayMode::KVX1Base);
      ASSERT_EQ(p.kind, PageKind::CheckPair);
      EXPECT_EQ(p.title, "Traction - Nitrous Method - Stage #" + std::to_string(n + 1));
      EXPECT_EQ(p.caption, "Enable");
      EXPECT_FALSE(p.checked1);
      EXPECT_EQ(p.checked2, n == marked) << marked << " " << n;
    }
  }
}

TEST_F(TractionPages, EachPinGroupReadsItsOwnRecord) {
  const std::pair<PageId, const char*> groups[] = {
      {12052, "TC1/TC2 Input"}, {12056, "TC Enable"}, {12060, "Profiler Input"}, {12064, "Smart Drop Input"}};
  for (int marked = 0; marked < 4; ++marked) {
    CKVX f1, f2;
    // The four records lie back to back in the order of groups, so one index picks both the record
    // and its expected page group.
    const uint32_t rec = 1616 + iofn::kSize * static_cast<uint32_t>(marked);
    f2.data().traction.Set<int32_t>(rec + iofn::kType, Ground);
    // The cast stores the word with only its top bit set, which the pin page shows as CAN BUS;
    // file 1's untouched pin reads NOT DEFINED.
    f2.data().traction.Set<int32_t>(rec + iofn::kEcuPin, static_cast<int32_t>(0x80000000u));
    for (int g = 0; g < 4; ++g) {
      const auto [base, name] = groups[g];
      const std::string title = std::string("Traction - Inputs/Outputs - ") + name;
      EXPECT_EQ(DescribePage(base, f1, f2, DisplayMode::KVX1Base).title, title);
      const auto type = DescribePage(base + 2, f1, f2, DisplayMode::KVX1Base);
      EXPECT_EQ(type.title, title + " - Type");
      // Both sides are booleans: the text must appear in the marked group and must be absent from
      // the other three.
      EXPECT_EQ(type.text2 == "GROUND", g == marked) << marked << " " << g;
      const auto pin = DescribePage(base + 3, f1, f2, DisplayMode::KVX1Base);
      EXPECT_EQ(pin.title, title + "- ECU Pin");
      EXPECT_EQ(pin.text1, "NOT DEFINED");
      EXPECT_EQ(pin.text2 == "CAN BUS", g == marked) << marked << " " << g;
    }
  }
}

TEST_F(TractionPages, EveryIdDrawsWithoutABoxWhateverTheFilesHold) {
  // The fixed seed makes the bytes the same in every run, so a failing page can be reproduced.
  std::mt19937 rng(12);
  auto rec = file2.data().Record(T);
  // The bytes before offset 12, where the first setup field lies, are left alone. From there on
  // codes, flags and floats can take arbitrary bit patterns, NaN included.
  for (size_t i = 12; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(rng());
  for (PageId id = kFirst; id <= kLast; ++id) {
    const auto p = Load(id);
    EXPECT_EQ(p.outcome, Outcome::Drawn) << id;
    EXPECT_EQ(p.id, id);
    EXPECT_FALSE(p.message) << id;
    // A search from the end limited to position 0 can match only at the start, so this tests the
    // prefix.
    EXPECT_EQ(p.title.rfind("Traction - ", 0), 0u) << id;
  }
}

}  // namespace
}  // namespace tune::view
