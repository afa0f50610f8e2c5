// The Drive By Wire pages against two tunes built field by field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "tunefile/io_function.h"
#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/pin_location_text.h"
#include "tests/view/section_pages_fixture.h"

namespace tune::view {
namespace {

// Writes chosen fields into two in-memory tunes and checks what DescribePage returns for the Drive
// By Wire page ids. Offsets count from the start of the DBW record: single settings at 12 to 32,
// sixteen curve floats from 36 and eleven 68-byte pin records from 100. The tests take those areas
// in that order, giving the two files different contents so that a swapped side shows. The last
// test then runs through the whole id range over random bytes.
constexpr SectionId D = SectionId::DBW;
// The last id is the pin page of the eleventh group, 11011 + 4 * 10 + 3 = 11054; adding a group
// means moving kLast, or the final test will not reach it.
constexpr PageId kFirst = 11001, kLast = 11054;

class DbwPages : public ::testing::Test {
 protected:
  PageDescription Load(PageId id) const { return DescribePage(id, file1, file2, DisplayMode::KVX1Base); }
  static void PutI(CKVX& f, uint32_t offset, int32_t v) { f.data().dbw.Set<int32_t>(offset, v); }
  static void PutF(CKVX& f, uint32_t offset, float v) { f.data().dbw.Set<float>(offset, v); }
  // gtest builds a new fixture for each test, so both tunes start default constructed and no field
  // written by one test reaches another.
  CKVX file1;
  CKVX file2;
};

TEST_F(DbwPages, ValuePagesShowEachFilesOwnField) {
  using testing::Type;
  // A check box counts any nonzero value as set, so -1 gives "1". Ties round to even, as -1.25 to
  // "-1.2", while 250.55 is stored as a float slightly above the tie and gives "250.6".
  const testing::ValueCase cases[] = {
      {11002, "Drive By Wire - Parameters - Throttle Body Type", PageKind::TextPair, D, 12, Type::I32, 5, 11,
       "Nissan PN 1611K-8J10BRE", "Ford PN M-9926-M52"},
      {11002, "Drive By Wire - Parameters - Throttle Body Type", PageKind::TextPair, D, 12, Type::I32, 12, 255,
       "Unknown", "Restricted Use"},
      {11003, "Drive By Wire - Parameters - Check for Dual Throttle Body Setup", PageKind::CheckPair, D, 16, Type::I32,
       0, -1, "0", "1", "Enable"},
      {11004, "Drive By Wire - Parameters - P", PageKind::NumberPair, D, 20, Type::F32, 2.5, 0.04, "2.5", "0.0"},
      {11005, "Drive By Wire - Parameters - I", PageKind::NumberPair, D, 24, Type::F32, 3.14, 12.96, "3.1", "13.0"},
      {11006, "Drive By Wire - Parameters - D", PageKind::NumberPair, D, 28, Type::F32, -1.25, 7, "-1.2", "7.0"},
      {11007, "Drive By Wire - Parameters - PWM Frequency", PageKind::NumberPair, D, 32, Type::F32, 1000, 250.55,
       "1000.0", "250.6"},
  };
  testing::ExpectValuePages(std::begin(cases), std::end(cases));
}

TEST_F(DbwPages, PedalCurveLiesOverEvenPedalPositionsForBothFiles) {
  // Sixteen floats from 36 end at byte 99, right before the first pin record at 100. Both series
  // are exact in a float (i = 3 gives 15 and 93.25), so plain equality is enough below.
  for (int i = 0; i < 16; ++i) {
    PutF(file1, 36 + 4u * static_cast<uint32_t>(i), 5.0f * static_cast<float>(i));
    PutF(file2, 36 + 4u * static_cast<uint32_t>(i), 100.0f - 2.25f * static_cast<float>(i));
  }
  const auto p = Load(11009);
  ASSERT_EQ(p.kind, PageKind::Curve);
  EXPECT_EQ(p.title, "Drive By Wire - Settings - Pedal vs Throttle");
  EXPECT_TRUE(p.curve.withGraph);
  EXPECT_FALSE(p.curve.xs1);
  EXPECT_FALSE(p.curve.xs2);
  for (int i = 0; i < 16; ++i) {
    const size_t k = static_cast<size_t>(i);
    EXPECT_EQ(p.curve.values1[k], 5.0f * static_cast<float>(i));
    EXPECT_EQ(p.curve.values2[k], 100.0f - 2.25f * static_cast<float>(i));
    // Both rows of the breakpoint grid: the same pedal position 100 i / 15.
    char pedal[16];
    // Neither file supplies x positions, so the expected text is computed here: i = 1 gives 6.67,
    // written "7", and i = 15 gives "100".
    std::snprintf(pedal, sizeof pedal, "%.0f", 100.0 * i / 15.0);
    EXPECT_EQ(p.curve.breakpointTexts[0][k], pedal) << i;
    EXPECT_EQ(p.curve.breakpointTexts[1][k], pedal) << i;
  }
  EXPECT_EQ(p.curve.valueTexts[1][1], "97.8");  // "%.1f" of 97.75 rounds to even
  const GraphAxis& y = p.curve.y;
  EXPECT_EQ(y.title, "Throttle Position");
  EXPECT_EQ(y.units, "%");
  EXPECT_EQ(y.valueFormat, "%.1f");
  EXPECT_EQ(y.labelFormat, "%.0f");
  EXPECT_EQ(y.min, 0.0);
  EXPECT_EQ(y.max, 100.0);
  EXPECT_EQ(y.autoScale, 0) << "automatic scaling stays off";
  EXPECT_EQ(p.curve.x.title, "Pedal Position");
  EXPECT_EQ(p.curve.x.units, "%");
  EXPECT_EQ(p.curve.x.max, 100.0);
  EXPECT_FALSE(p.curve.fixedRange);
}

// Group g is the g-th IOFunction of the record: marking one record of file 2
// must show on that group's pages only.
TEST_F(DbwPages, EachPinGroupReadsItsOwnRecord) {
  const char* names[] = {"TB TPS #1 Input",   "TB TPS #2 Input",      "TB2 TPS #1 Input",     "TB2 TPS #2 Input",
                         "Pedal TPS #1 Input", "Pedal TPS #2 Input",   "Brake Pedal Input",    "Force Motor 1A Output",
                         "Force Motor 1B Output", "Force Motor 2A Output", "Force Motor 2B Output"};
  for (int marked = 0; marked < 11; ++marked) {
    // A new pair for each round keeps the mark of the previous round out of this one.
    CKVX f1, f2;
    const uint32_t rec = 100 + iofn::kSize * static_cast<uint32_t>(marked);
    // Flipping the default, not writing a fixed value, makes the files differ whichever way the
    // default stands.
    const int32_t was = f2.data().dbw.Get<int32_t>(rec + iofn::kEnabled);
    f2.data().dbw.Set<int32_t>(rec + iofn::kEnabled, was ? 0 : 1);
    f2.data().dbw.Set<int32_t>(rec + iofn::kEcuPin, static_cast<int32_t>(0x80000003u));
    for (int g = 0; g < 11; ++g) {
      // Each group takes four ids in the order header, enabled, type, ECU pin, so g = 6 starts at
      // 11035.
      const PageId base = 11011 + 4 * g;
      const std::string title = std::string("Drive By Wire - IO - ") + names[g];
      const auto header = DescribePage(base, f1, f2, DisplayMode::KVX1Base);
      EXPECT_EQ(header.kind, PageKind::Header);
      EXPECT_EQ(header.title, title);
      const auto enabled = DescribePage(base + 1, f1, f2, DisplayMode::KVX1Base);
      EXPECT_EQ(enabled.title, title + " - Enabled");
      EXPECT_EQ(enabled.checked1 != enabled.checked2, g == marked) << marked << " " << g;
      const auto pin = DescribePage(base + 3, f1, f2, DisplayMode::KVX1Base);
      // This suffix has no space before its hyphen, unlike " - Enabled"; the comparison is exact.
      EXPECT_EQ(pin.title, title + "- ECU Pin");
      EXPECT_EQ(pin.text2 == "CAN BUS", g == marked) << marked << " " << g;
    }
  }
}

TEST_F(DbwPages, BrakePedalPinPagesShowBothFilesFields) {
  // The brake pedal is record 6: 100 + 68 * 6 = 508, which belongs to pages 11035 to 11038.
  const uint32_t brake = 508;
  file1.data().dbw.Set<int32_t>(brake + iofn::kEnabled, 0);
  file2.data().dbw.Set<int32_t>(brake + iofn::kEnabled, 3);
  file1.data().dbw.Set<int32_t>(brake + iofn::kType, Ground);
  // Two type flags combined have no name of their own, so the page must show "Unknown".
  file2.data().dbw.Set<int32_t>(brake + iofn::kType, Ground | PwmPlus);
  file1.data().dbw.Set<int32_t>(brake + iofn::kEcuPin, kNoPin);
  file2.data().dbw.Set<int32_t>(brake + iofn::kEcuPin, 66);
  const auto enabled = Load(11036);
  EXPECT_EQ(enabled.title, "Drive By Wire - IO - Brake Pedal Input - Enabled");
  EXPECT_EQ(enabled.caption, "Enabled");
  EXPECT_FALSE(enabled.checked1);
  EXPECT_TRUE(enabled.checked2);
  const auto type = Load(11037);
  EXPECT_EQ(type.title, "Drive By Wire - IO - Brake Pedal Input - Type");
  EXPECT_EQ(type.text1, "GROUND");
  EXPECT_EQ(type.text2, "Unknown");
  const auto pin = Load(11038);
  EXPECT_EQ(pin.text1, "NOT DEFINED");
  EXPECT_EQ(pin.text2, PinLocationText(file2.pins, 66));
  // Without this check the line above would also pass if pin 66 had no name at all.
  EXPECT_NE(pin.text2, "Unknown");
}

// No page of the section refuses, whatever either file holds (the second
// throttle body's groups included, whatever the dual-body check says).
TEST_F(DbwPages, EveryIdDrawsWithoutABoxWhateverTheFilesHold) {
  // A fixed seed gives the same bytes on every run, so a failing id can be reproduced.
  std::mt19937 rng(11);
  auto rec = file2.data().Record(D);
  // The 12 header bytes stay intact; the fields behind them may become NaN, huge numbers or
  // unlisted codes.
  for (size_t i = 12; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(rng());
  for (PageId id = kFirst; id <= kLast; ++id) {
    const auto p = Load(id);
    EXPECT_EQ(p.outcome, Outcome::Drawn) << id;
    EXPECT_EQ(p.id, id);
    EXPECT_FALSE(p.message) << id;
    // rfind with position 0 can match at the start only, which makes this a prefix test.
    EXPECT_EQ(p.title.rfind("Drive By Wire - ", 0), 0u) << id;
  }
}

}  // namespace
}  // namespace tune::view
