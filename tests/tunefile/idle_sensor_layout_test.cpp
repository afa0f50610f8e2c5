/*
 * These tests fix the Idle and Sensor records: page ranges and nesting, the pages that contain a
 * given byte, and the defaults written into a blank record. The two records differ in structure.
 * Idle is a run of settings and curves followed by one embedded IO function at byte 224, whose
 * name tail and pads keep their old bytes. Sensor is five equal blocks, written completely.
 * Expected offsets come partly from literals and partly from the field handles, so an accidental
 * move of a field shows up where the two meet.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <vector>

#include "tunefile/byte_field.h"
#include "tunefile/idle_layout.h"
#include "tunefile/io_function.h"
#include "tunefile/section_id.h"
#include "tunefile/sensor_layout.h"
#include "tunefile/section_layout_checks.h"

namespace tune::layout {
namespace {

using namespace section_checks;

TEST(IdleLayout, RecordSizeAndHeader) {
  for (const Layout* l : {&kIdleLayout, &kSensorLayout}) {
    const auto rec = Blank(*l, 0xEE);
    EXPECT_EQ(ReadLE<int32_t>(rec, 0), l->id) << l->name;
    EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4) << l->name;
    EXPECT_EQ(ReadLE<int32_t>(rec, 8), static_cast<int32_t>(l->size)) << l->name;
  }
  EXPECT_EQ(kIdleLayout.id, static_cast<int32_t>(SectionId::Idle));
  EXPECT_EQ(kSensorLayout.id, static_cast<int32_t>(SectionId::Sensor));
}

TEST(IdleLayout, ChildPagesLieInsideTheirParents) {
  // Each row is a parent id with the first and last id of its run. The row for 4001 reaches down
  // to 4028, so it covers the nested groups 4002, 4010 and 4026 too; each of those has a row with
  // its narrower run.
  ExpectNested(kIdleLayout, {{4001, 4002, 4028},
                             {4002, 4003, 4005},
                             {4006, 4007, 4009},
                             {4010, 4011, 4028},
                             {4011, 4012, 4020},
                             {4021, 4022, 4025},
                             {4026, 4027, 4028},
                             {4031, 4032, 4035},
                             {4032, 4033, 4035}});
}

TEST(IdleLayout, PageRanges) {
  // 4031 and 4032 share one range because the group's only direct child is the whole IO function.
  // The three pages within it are written as 224 plus an offset in the function, so the pin word
  // at 64 ends at 224 + 68 = 292.
  ExpectSpans(kIdleLayout, {
                               {4001, 12, 84},
                               {4003, 12, 4},
                               {4010, 36, 60},
                               {4011, 36, 36},
                               {4016, 52, 4},
                               {4020, 68, 4},
                               {4021, 72, 16},
                               {4025, 84, 4},
                               {4028, 92, 4},
                               {4029, 96, 64},
                               {4030, 160, 64},
                               {4031, 224, 68},
                               {4032, 224, 68},
                               {4033, 224 + 48, 4},
                               {4034, 224 + 60, 4},
                               {4035, 224 + 64, 4},
                           });
}

TEST(IdleLayout, AnIOFunctionByteShowsOnItsWholePageAndOnlyItsOwnSubPage) {
  const PageMap m = PagesOf(kIdleLayout);
  struct Row {
    uint32_t inFunction;
    std::set<int32_t> pages;
  };
  // Parts of the function without a page of their own, such as the name, label and pads, still
  // belong to both enclosing pages. The small additions probe the inside or last byte of a field:
  // kEcuPin + 3 is the final byte of its word and must still count for 4035.
  const Row rows[] = {
      {iofn::kName + 17, {4031, 4032}},
      {iofn::kLabel, {4031, 4032}},
      {iofn::kReserved, {4031, 4032}},
      {iofn::kFixedPin + 3, {4031, 4032}},
      {iofn::kFlagByte, {4031, 4032}},
      {iofn::kPad2 + 2, {4031, 4032}},
      {iofn::kEnabled, {4031, 4032, 4033}},
      {iofn::kType + 1, {4031, 4032, 4034}},
      {iofn::kEcuPin + 3, {4031, 4032, 4035}},
  };
  for (const Row& r : rows) EXPECT_EQ(PagesSeeing(m, idle::iacPwmOutput + r.inFunction), r.pages) << r.inFunction;
  // This byte lies outside the function, as a counter-check. At 92 it is within 4010 (36 to 96)
  // but past 4011, which ends at 72, so 4011 must not appear in the set.
  EXPECT_EQ(PagesSeeing(m, idle::startupIacDecayTime.offset), (std::set<int32_t>{4001, 4010, 4026, 4028}));
}

TEST(IdleLayout, DefaultValues) {
  const auto rec = Blank(kIdleLayout, 0xEE);
  EXPECT_EQ(ReadLE<float>(rec, idle::iacPwmFrequency.offset), 1.0f);
  EXPECT_EQ(ReadLE<int32_t>(rec, idle::idleSparkEnabled.offset), 0);
  // The field is read as an unsigned integer, unlike its float neighbours. Zero has the same bits
  // either way, so this line alone would not notice a change of type.
  EXPECT_EQ(ReadLE<uint32_t>(rec, idle::reenableRpmAboveIdle.offset), 0u);
  EXPECT_EQ(ReadLE<float>(rec, idle::startupIacDecayTime.offset), 0.0f);
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(ReadLE<float>(rec, idle::targetIdleSpeed.At(i)), 400.0f) << i;
    EXPECT_EQ(ReadLE<float>(rec, idle::iacParkedPosition.At(i)), 0.0f) << i;
  }
}

TEST(IdleLayout, TheSetterLeavesOnlyTheIOFunctionTailsAndPads) {
  std::set<uint32_t> expected;
  // The tail depends on the text: "IAC PWM" has seven characters, so its zero is at name offset 7
  // and the unwritten bytes start at offset 8. Changing the default name moves this boundary, and
  // the name passed here must change with it.
  AddIOFunctionTail(expected, idle::iacPwmOutput, "IAC PWM");
  // Equality works in both directions: a setting that loses its default adds a byte to the left
  // side, and a pad that starts being written removes one.
  EXPECT_EQ(UnwrittenBytes(kIdleLayout), expected);
  const auto rec = Blank(kIdleLayout, 0xEE);
  EXPECT_EQ(rec[idle::iacPwmOutput + iofn::kName + 7], 0) << "the name ends with one zero";
  EXPECT_EQ(rec[idle::iacPwmOutput + iofn::kName + 8], 0xEE) << "and nothing more";
}

TEST(IdleLayout, IOFunctionCensus) {
  const auto fns = BlankFunctions(kIdleLayout);
  // The count has to be asserted before the first element is taken, since indexing an empty vector
  // is undefined.
  ASSERT_EQ(fns.size(), 1u);
  const SeenFunction& f = fns[0];
  ExpectPlainSectionFunction(f);
  EXPECT_EQ(f.at, 224u);
  EXPECT_EQ(f.functionId, 26);
  EXPECT_EQ(f.name, "IAC PWM");
  EXPECT_EQ(f.enabled, 0);
  EXPECT_EQ(f.flagByte, 0);
  // The stored type is an unsigned word, so the enumerator is converted to the same width before
  // comparing.
  EXPECT_EQ(f.type, uint32_t{PwmPlus});
}

TEST(SensorLayout, ChildPagesLieInsideTheirBlock) {
  // Ids advance by four from block to block, and each group page is followed by its three parts.
  // Group 2005 is thus 2001 + 4, with children 2006 to 2008.
  ExpectNested(kSensorLayout,
               {{2001, 2002, 2004}, {2005, 2006, 2008}, {2009, 2010, 2012}, {2013, 2014, 2016}, {2017, 2018, 2020}});
}

TEST(SensorLayout, PageRangesOfTheFiveBlocks) {
  // Block b starts at 12 + 140 * b, giving 12, 152, 292, 432 and 572. Inside a block come 4 bytes
  // of type, 128 bytes of breakpoints and values, and 8 bytes of offset with check word. The
  // second child page is the offset at +132 and the third is the curve at +4, so id order and byte
  // order differ.
  ExpectSpans(kSensorLayout, {
                                 {2001, 12, 140},
                                 {2002, 12, 4},
                                 {2003, 144, 8},  // offset with its check word
                                 {2004, 16, 128},  // breakpoints with values
                                 {2005, 152, 140},
                                 {2007, 284, 8},
                                 {2008, 156, 128},
                                 {2010, 292, 4},
                                 {2011, 424, 8},
                                 {2014, 432, 4},
                                 {2015, 564, 8},
                                 {2016, 436, 128},
                                 {2017, 572, 140},
                                 {2019, 704, 8},
                                 {2020, 576, 128},
                             });
  // The last block must end at the record's end: 572 + 140 = 712. A sixth sensor or a larger block
  // would break this line first.
  EXPECT_EQ(sensor::Block(4) + sensor::kBlockSize, kSensorLayout.size);
}

TEST(SensorLayout, AByteChangeShowsOnExactlyThesePages) {
  const PageMap m = PagesOf(kSensorLayout);
  struct Row {
    uint32_t at;
    std::set<int32_t> pages;
  };
  // The check word of the coolant block is at 152 + 136 = 288, inside page 2007 (284 to 292), so a
  // change to it alone still counts as a change of the offset. The fuel pressure row takes the
  // last byte of the last value, 703, one short of the offset page at 704.
  const Row rows[] = {
      {sensor::coolant + sensor::offsetCheck.offset, {2005, 2007}},  // the check word alone
      {sensor::airTemp + sensor::breakpoints.At(3), {2009, 2012}},
      {sensor::fuelPressure + sensor::values.At(15) + 3, {2017, 2020}},
      {sensor::oilPressure + sensor::type.offset, {2013, 2014}},
  };
  for (const Row& r : rows) EXPECT_EQ(PagesSeeing(m, r.at), r.pages) << r.at;
}

TEST(SensorLayout, DefaultsWriteEveryByte) { EXPECT_TRUE(UnwrittenBytes(kSensorLayout).empty()); }

TEST(SensorLayout, DefaultCalibrations) {
  const auto rec = Blank(kSensorLayout, 0xEE);
  struct Row {
    uint32_t block;
    int32_t type;
    float breakpoint1, breakpoint15;
    float value0, value1, value15;
  };
  // Both curves are straight ramps over 16 points, so points 0, 1 and 15 fix the start, the step
  // and the end. For coolant the step is 1039 / 15, which makes point 1 about 29.27 and point 15
  // exactly -40 + 1039 = 999.
  const Row rows[] = {
      {sensor::map, 1005, static_cast<float>(5.0 / 15), 5.0f, 0.0f, static_cast<float>(999.0 / 15), 999.0f},
      {sensor::coolant, 2004, 1.0f, 15.0f, -40.0f, static_cast<float>(1039.0 / 15 - 40), 999.0f},
      {sensor::airTemp, 2001, 1.0f, 15.0f, -40.0f, static_cast<float>(1039.0 / 15 - 40), 999.0f},
      {sensor::oilPressure, 1013, static_cast<float>(5.0 / 15), 5.0f, 0.0f, static_cast<float>(250.0 / 15), 250.0f},
      {sensor::fuelPressure, 1013, static_cast<float>(5.0 / 15), 5.0f, 0.0f, static_cast<float>(250.0 / 15), 250.0f},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ReadLE<int32_t>(rec, r.block + sensor::type.offset), r.type) << r.block;
    EXPECT_EQ(ReadLE<float>(rec, r.block + sensor::breakpoints.At(0)), 0.0f) << r.block;
    EXPECT_EQ(ReadLE<float>(rec, r.block + sensor::breakpoints.At(1)), r.breakpoint1) << r.block;
    EXPECT_EQ(ReadLE<float>(rec, r.block + sensor::breakpoints.At(15)), r.breakpoint15) << r.block;
    EXPECT_EQ(ReadLE<float>(rec, r.block + sensor::values.At(0)), r.value0) << r.block;
    EXPECT_EQ(ReadLE<float>(rec, r.block + sensor::values.At(1)), r.value1) << r.block;
    EXPECT_EQ(ReadLE<float>(rec, r.block + sensor::values.At(15)), r.value15) << r.block;
    // The check word is the complement of the stored offset's bits.
    const float offset = ReadLE<float>(rec, r.block + sensor::offset.offset);
    // The bits are compared, not the float, because -0.0 equals 0.0 as a number but has the sign
    // bit set and would need a different check word.
    EXPECT_EQ(std::bit_cast<uint32_t>(offset), 0u) << r.block;
    // For a zero offset the check word is 0xFFFFFFFF. It has to be read as an integer: as a float
    // that pattern is a NaN, which compares unequal even to itself.
    EXPECT_EQ(ReadLE<uint32_t>(rec, r.block + sensor::offsetCheck.offset), ~std::bit_cast<uint32_t>(offset)) << r.block;
  }
}

}  // namespace
}  // namespace tune::layout
