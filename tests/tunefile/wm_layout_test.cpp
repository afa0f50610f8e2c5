/*
 * Pins the byte layout of the W/M record: its header, its default values, the bytes that pages
 * 8001 to 8038 cover, and the bytes its setter leaves unwritten. The tests share no state; each
 * hands kWMLayout to a helper and compares the answer with literal numbers or with the named
 * offsets in wm. After a 12-byte header the pages tile the record: ten 4-byte values, a 1152-byte
 * block at 52, then six I/O functions of 68 bytes from 1204, which end at 1204 + 6 * 68 = 1612.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"
#include "tunefile/section_id.h"
#include "tunefile/wm_layout.h"
#include "tunefile/section_layout_checks.h"

namespace tune::layout {
namespace {

using namespace section_checks;

TEST(WMLayout, RecordSizeAndHeader) {
  const auto rec = Blank(kWMLayout, 0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, 0), 165);
  EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4);
  // The third header number is also where the last page, 8035, ends: 1544 + 68 = 1612.
  EXPECT_EQ(ReadLE<int32_t>(rec, 8), 1612);
}

TEST(WMLayout, ChildPagesLieInsideTheirParents) {
  // Each triple is a parent page, its first child and its last child, so 8012 with its single
  // child 8013 names that one twice.
  ExpectNested(kWMLayout, {{8001, 8002, 8011}, {8012, 8013, 8013}, {8014, 8015, 8038}});
}

TEST(WMLayout, PageRanges) {
  ExpectSpans(kWMLayout, {
                             // Single values, at the offsets their pages read.
                             {8002, 12, 4},
                             {8003, 16, 4},
                             {8004, 20, 4},
                             {8005, 24, 4},
                             {8006, 28, 4},
                             {8007, 32, 4},
                             {8008, 36, 4},
                             {8009, 40, 4},
                             {8010, 44, 4},
                             {8011, 48, 4},
                             {8001, 12, 40},
                             {8012, 52, 1152},
                             {8013, 52, 1152},
                             {8014, 1204, 408},
                             {8015, 1204, 68},
                             {8019, 1272, 68},
                             {8023, 1340, 68},
                             {8027, 1408, 68},
                             {8031, 1476, 68},
                             {8035, 1544, 68},
                             {8036, 1544 + 48, 4},
                             {8037, 1544 + 60, 4},
                             {8038, 1544 + 64, 4},
                         });
}

TEST(WMLayout, AByteChangeShowsOnExactlyThesePages) {
  const PageMap m = PagesOf(kWMLayout);
  struct Row {
    uint32_t at;
    std::set<int32_t> pages;
  };
  // Sets are compared whole, so a page too many fails like a page too few. The function id byte
  // shows only on the two group pages, 8014 and 8031, while a type byte also has a page of its
  // own, here 8025.
  const Row rows[] = {
      {wm::injectionDutyCycle.At(17), {8012, 8013}},  // a single cell shows on both
      {wm::dutyXAxis.At(15) + 3, {8012, 8013}},
      {wm::outputMode.offset, {8001, 8011}},
      {wm::lowFluidOutput + iofn::kType, {8014, 8023, 8025}},
      {wm::solenoid2Output + iofn::kFunctionId, {8014, 8031}},
  };
  for (const Row& r : rows) EXPECT_EQ(PagesSeeing(m, r.at), r.pages) << "byte " << r.at;
}

TEST(WMLayout, DefaultValues) {
  const auto rec = Blank(kWMLayout, 0xEE);
  EXPECT_EQ(ReadLE<uint32_t>(rec, wm::numberOfOutputs.offset), 1u);
  EXPECT_EQ(ReadLE<int32_t>(rec, wm::injectionMode.offset), 0);
  EXPECT_EQ(ReadLE<int32_t>(rec, wm::outputMode.offset), 0);
  struct Flt {
    uint32_t at;
    float value;
  };
  // The x axis drops the fraction of k * 20000 / 15 at each step: entry 14 is 18666, from
  // 18666.67. Adding up a step of 1333 would give 18662, and rounding would give 18667. The y axis
  // keeps its fractions, computed as double and then narrowed, which the exact comparison needs.
  const Flt floats[] = {
      {wm::maxBoost.offset, 0.0f},
      {wm::injectionDutyCycle.At(255), 0.0f},
      {wm::dutyYAxis.At(0), 0.0f},
      {wm::dutyYAxis.At(1), static_cast<float>(999.0 / 15)},  // 66.6
      {wm::dutyYAxis.At(2), static_cast<float>(2 * 999.0 / 15)},
      {wm::dutyYAxis.At(15), 999.0f},
      {wm::dutyXAxis.At(1), 1333.0f},  // whole numbers, not 1333.33
      {wm::dutyXAxis.At(2), 2666.0f},
      {wm::dutyXAxis.At(14), 18666.0f},
      {wm::dutyXAxis.At(15), 20000.0f},
  };
  for (const Flt& f : floats) EXPECT_EQ(ReadLE<float>(rec, f.at), f.value) << "byte " << f.at;
}

TEST(WMLayout, TheSetterLeavesOnlyTheIOFunctionTailsAndPads) {
  const uint32_t at[] = {wm::manualEnableInput, wm::lowFluidInput,   wm::lowFluidOutput,
                         wm::solenoid1Output,   wm::solenoid2Output, wm::pumpOutput};
  // The starts are paired with kWMFunctions by index, so both lists must keep the same order: a
  // tail is worked out from the name stored at that start.
  std::set<uint32_t> expected;
  for (int k = 0; k < 6; ++k) AddIOFunctionTail(expected, at[k], kWMFunctions[k].name);
  EXPECT_EQ(UnwrittenBytes(kWMLayout), expected);
}

TEST(WMLayout, IOFunctionCensus) {
  const auto fns = BlankFunctions(kWMLayout);
  // The count is asserted because the loop below indexes rows by it.
  ASSERT_EQ(fns.size(), 6u);
  struct Row {
    uint32_t at;
    int32_t id;
    const char* name;
    int32_t enabled;
    uint8_t flagByte;
    uint32_t type;
  };
  const Row rows[] = {
      {wm::manualEnableInput, 27, "W/M Manual Enable", 0, 1, Ground},
      {wm::lowFluidInput, 28, "W/M Low Fluid In", 0, 1, Ground},
      {wm::lowFluidOutput, 29, "W/M Low Fluid", 0, 0, Ground},
      {wm::solenoid1Output, 30, "W/M Solenoid #1", 1, 0, PwmPlus},
      {wm::solenoid2Output, 31, "W/M Solenoid #2", 0, 0, PwmPlus},
      {wm::pumpOutput, 32, "W/M Pump Activate", 1, 0, Ground},
  };
  std::set<int32_t> ids;
  for (size_t k = 0; k < fns.size(); ++k) {
    const SeenFunction& f = fns[k];
    const Row& r = rows[k];
    ExpectPlainSectionFunction(f);
    // Six functions, ids within 27 to 32 and no id twice: together these mean that each of the six
    // ids is used exactly once.
    EXPECT_TRUE(f.functionId >= 27 && f.functionId <= 32) << f.functionId;
    EXPECT_TRUE(ids.insert(f.functionId).second) << "function id " << f.functionId << " twice";
    EXPECT_EQ(f.at, r.at);
    EXPECT_EQ(f.functionId, r.id) << r.name;
    EXPECT_EQ(f.name, r.name);
    EXPECT_EQ(f.enabled, r.enabled) << r.name;
    EXPECT_EQ(f.flagByte, r.flagByte) << r.name;
    EXPECT_EQ(f.type, r.type) << r.name;
  }
}

}  // namespace
}  // namespace tune::layout
