// The Advanced branch against the page ranges and the id numbering of the
// user tables: which items exist, under which parent, in which order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "tunefile/kvx.h"
#include "tests/shell/outline_recorder.h"

namespace {

using outline_test::Recorder;

constexpr int kAdvancedSlot = 12;

Recorder Build(int32_t present1, int32_t present2) {
  tune::CKVX a, b;
  outline_test::SetPresent(a, kAdvancedSlot, present1);
  outline_test::SetPresent(b, kAdvancedSlot, present2);
  // The Traction slot next door must not count.
  outline_test::SetPresent(a, 11, 1);
  outline_test::SetPresent(b, 11, 1);
  Recorder t = outline_test::Build(outline_test::BranchOfSlot(kAdvancedSlot), a, b);
  std::set<int32_t> once;
  for (const auto& i : t.items) EXPECT_TRUE(once.insert(i.id).second) << "id " << i.id << " added twice";
  return t;
}

TEST(AdvancedOutline, GuardFollowsBothFilesPresentFlags) {
  const struct {
    int32_t p1, p2;
    bool top, all;
  } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, -1, true, false}, {7, 1, true, true}};
  for (const auto& c : cases) {
    const Recorder t = Build(c.p1, c.p2);
    SCOPED_TRACE(std::to_string(c.p1) + "/" + std::to_string(c.p2));
    if (!c.top) {
      EXPECT_TRUE(t.items.empty());
      continue;
    }
    ASSERT_FALSE(t.items.empty());
    EXPECT_EQ(t.items.front().id, 13000);
    EXPECT_EQ(t.items.front().label, "Advanced");
    EXPECT_EQ(t.items.front().parent, -1);
    EXPECT_EQ(t.items.size() > 1, c.all);
  }
}

// The branch offers exactly the pages of the Advanced blocks, each once.
TEST(AdvancedOutline, ItemsAreExactlyThePagesOfTheSection) {
  const Recorder t = Build(1, 1);
  std::set<int32_t> pages;
  tune::doc::PageIndex::Get().ForEachId([&](int32_t id, const tune::doc::PageBytes&) {
    if (id >= 13000 && id <= 14999) pages.insert(id);
  });
  std::set<int32_t> items;
  for (const auto& i : t.items) items.insert(i.id);
  EXPECT_EQ(items, pages);
  for (int32_t id = 13677; id <= 13740; ++id) EXPECT_EQ(t.Find(id), nullptr) << id;
}

// A child's page compares no byte its parent's page does not: the bold marks
// of a parent take in every change below it.
TEST(AdvancedOutline, EveryItemLiesInsideItsParentsBytes) {
  const Recorder t = Build(1, 1);
  for (const auto& item : t.items) {
    if (item.parent < 0) continue;
    const auto outer = outline_test::SpansOf(item.parent);
    for (const auto& s : outline_test::SpansOf(item.id))
      EXPECT_TRUE(outline_test::Within(s, outer)) << item.id << " under " << item.parent;
  }
}

// Within a kind every item of a table has a block of eight ids in outline
// order: table i's items, added one after the other, are first + i, + 8, ...
// and each kind's tables follow each other in table order.
TEST(AdvancedOutline, EachTableIsAddedWholeInBlocksOfEight) {
  const Recorder t = Build(1, 1);
  const struct {
    int32_t group;  // "1D Tables" and its siblings
    const char* label;
    int32_t first;  // table #1
    int32_t itemsPerTable;
  } kinds[] = {{13010, "1D Tables", 13011, 25}, {13211, "2D Tables", 13212, 26},
               {13420, "1D Per Gear Tables", 13421, 24 + 8}, {13741, "2D Per Gear Tables", 13742, 25 + 8}};
  for (const auto& k : kinds) {
    ASSERT_NE(t.Find(k.group), nullptr);
    EXPECT_EQ(t.Find(k.group)->label, k.label);
    EXPECT_EQ(t.Find(k.group)->parent, 13000);
    size_t pos = t.IndexOf(k.group) + 1;
    for (int32_t i = 0; i < 8; ++i) {
      for (int32_t n = 0; n < k.itemsPerTable; ++n, ++pos) {
        ASSERT_LT(pos, t.items.size());
        EXPECT_EQ(t.items[pos].id, k.first + 8 * n + i) << k.label << " table " << i + 1 << " item " << n;
      }
    }
  }
}

TEST(AdvancedOutline, LabelsAndParentsOfWorkedItems) {
  const Recorder t = Build(1, 1);
  const struct {
    int32_t id;
    const char* label;
    int32_t parent;
  } cases[] = {
      {13001, "Setup", 13000},
      {13009, "Min RPM for Shift Detext", 13001},
      {13011, "Table #1", 13010},
      {13059, "Inhibit CL Comp", 13019},
      {13118, "Enable", 13110},
      {13203, "Table", 13011},
      {13214, "Table #3", 13211},
      {13262, "Y Axis", 13222},
      {13414, "Table", 13214},
      {13552, "And/Or", 13488},
      {13600, "Secondary Enable", 13560},
      {13613, "Gear #1 Table", 13421},
      {13662, "Gear #7 Table", 13422},
      {13676, "Gear #8 Table", 13428},
      {13749, "Table #8", 13741},
      {13790, "Y Axis", 13750},
      {13942, "Gear #1 Table", 13742},
      {14005, "Gear #8 Table", 13749},
      {14006, "I/O", 13000},
      {14015, "AT Manual Reset Input", 14006},
      {14018, "ECU Pin", 14015},
  };
  for (const auto& c : cases) {
    ASSERT_NE(t.Find(c.id), nullptr) << c.id;
    EXPECT_EQ(t.Find(c.id)->label, c.label) << c.id;
    EXPECT_EQ(t.Find(c.id)->parent, c.parent) << c.id;
  }
  for (int32_t base : {14007, 14011, 14015}) EXPECT_TRUE(t.Find(base)->group) << base;
  // The per-gear items close their table, gear 1 to 8.
  const size_t gear1 = t.IndexOf(13613 + 4);
  for (int32_t g = 0; g < 8; ++g) EXPECT_EQ(t.items[gear1 + static_cast<size_t>(g)].id, 13613 + 8 * g + 4);
  EXPECT_EQ(t.items[gear1 + 8].id, 13421 + 5);
}

}  // namespace
