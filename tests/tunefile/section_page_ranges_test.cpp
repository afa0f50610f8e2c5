// Every record's page column, one row per record: each id of the record's
// block names exactly one byte range, inside the record and after its header,
// ids outside the block and the scheme's holes name none, and every byte after
// the header lies on some page. The block bounds, holes and curve ids are
// written out here, apart from the layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tunefile/layout_table.h"
#include "tunefile/section_id.h"
#include "tunefile/section_layouts.h"

namespace tune::layout {
namespace {

using IdRun = std::pair<int32_t, int32_t>;  // first and last id, both included

struct Block {
  SectionId record;
  int32_t first;  // the whole record: the block's first id, not listed by the layout
  int32_t last;
  std::vector<IdRun> holes;   // ids of the block that name no range
  std::vector<IdRun> curves;  // the pages stored as two arrays
};

bool In(const std::vector<IdRun>& runs, int32_t id) {
  for (const auto& [a, b] : runs)
    if (id >= a && id <= b) return true;
  return false;
}

// The channel scheme: field 0 of every input channel after the first, of
// every output channel after the first, and the ids between the last input
// page and the outputs' page name nothing.
std::vector<IdRun> ChannelHoles() {
  std::vector<IdRun> holes = {{104321, 105000}};
  for (int32_t q = 1; q < 80; ++q) holes.push_back({100001 + 54 * q, 100001 + 54 * q});
  for (int32_t q = 1; q < 62; ++q) holes.push_back({105001 + 85 * q, 105001 + 85 * q});
  return holes;
}

std::vector<Block> Blocks() {
  using S = SectionId;
  return {
      {S::Global, 0, 28, {}, {}},
      {S::Fuel, 1000, 1034, {}, {}},
      {S::Sensor, 2000, 2020, {}, {}},
      {S::System, 3000, 3582, {}, {}},
      {S::Idle, 4000, 4035, {}, {}},
      {S::Spark, 5000, 5010, {}, {}},
      {S::IO, 100000, 110270, ChannelHoles(), {}},
      {S::Boost, 7000, 7168, {}, {{7072, 7079}, {7091, 7098}, {7107, 7112}}},
      {S::WM, 8000, 8038, {}, {}},
      {S::Nitrous, 9000, 9582, {}, {}},
      {S::Transmission, 10000, 10119, {}, {}},
      {S::DBW, 11000, 11054, {}, {}},
      {S::Traction, 12000, 12067, {}, {}},
      {S::Advanced, 13000, 14018, {{13677, 13740}}, {{13613, 13676}}},
  };
}

// Run over the record table (by record id), so a record missing from
// Blocks() fails.
std::vector<int32_t> RecordIds() {
  std::vector<int32_t> ids;
  for (const RecordInfo& r : kRecords) ids.push_back(static_cast<int32_t>(r.id));
  return ids;
}

class SectionPageRanges : public ::testing::TestWithParam<int32_t> {};

TEST_P(SectionPageRanges, EveryIdOfTheBlockNamesOneRangeAndEveryByteIsOnAPage) {
  const std::vector<Block> blocks = Blocks();
  const auto it = std::find_if(blocks.begin(), blocks.end(),
                               [](const Block& b) { return static_cast<int32_t>(b.record) == GetParam(); });
  ASSERT_NE(it, blocks.end()) << "no block written out for this record";
  const Block& b = *it;
  const Layout& l = LayoutOf(b.record);
  constexpr uint32_t kHeader = 12;

  std::map<int32_t, PageSpan> pages;
  std::vector<int32_t> repeated;
  ForEachPage(l, [&](const PageSpan& s) {
    if (!pages.emplace(s.id, s).second) repeated.push_back(s.id);
  });
  EXPECT_TRUE(repeated.empty()) << "page " << (repeated.empty() ? 0 : repeated.front()) << " given twice";

  for (int32_t id = b.first + 1; id <= b.last; ++id)
    EXPECT_EQ(pages.count(id), In(b.holes, id) ? 0u : 1u) << "page " << id;

  std::vector<bool> seen(l.size, false);
  auto run = [&](int32_t id, uint64_t from, uint32_t length) {
    EXPECT_GE(from, kHeader) << "page " << id << " reaches into the header";
    EXPECT_LE(from + length, l.size) << "page " << id << " runs past the record";
    for (uint64_t at = from; at < from + length && at < l.size; ++at) seen[at] = true;
  };
  for (const auto& [id, s] : pages) {
    EXPECT_TRUE(id > b.first && id <= b.last) << "page " << id << " lies outside the block";
    EXPECT_GT(s.length, 0u) << "page " << id;
    run(id, s.offset, s.length);
    EXPECT_EQ(s.second >= 0, In(b.curves, id)) << "page " << id;
    if (s.second >= 0) {
      run(id, uint64_t(s.second), s.length);
      // The two arrays of a curve do not touch.
      EXPECT_TRUE(uint64_t(s.second) >= s.offset + s.length || uint64_t(s.second) + s.length <= s.offset)
          << "page " << id;
    }
  }
  for (uint32_t at = kHeader; at < l.size; ++at)
    if (!seen[at]) {
      ADD_FAILURE() << "byte " << at << " lies on no page";
      break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, SectionPageRanges, ::testing::ValuesIn(RecordIds()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::string(LayoutOf(static_cast<SectionId>(info.param)).name);
                         });

}  // namespace
}  // namespace tune::layout
