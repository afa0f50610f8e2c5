// The Advanced branch against the page ranges and the id numbering of the
// user tables: which items exist, under which parent, in which order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "Comparison/shell/outline.h"
#include "Comparison/shell/outline_branches.h"
#include "Comparison/tunefile/kvx.h"

namespace {

using shell::IOutlineTarget;

// Every item with its parent's id (-1 at the top level).
class Tree : public IOutlineTarget {
 public:
  struct Item {
    std::string label;
    int32_t id;
    int32_t parent;
    bool group;
  };
  Ref AddOutlineItem(const std::string& label, int32_t id, Ref parent) override {
    return Add(label, id, parent, false);
  }
  Ref AddOutlineGroup(const std::string& label, int32_t id, Ref parent) override {
    // As the tree does: the group and its three children.
    Ref g = Add(label, id, parent, true);
    Add("Enabled", id + 1, g, false);
    Add("Type", id + 2, g, false);
    Add("ECU Pin", id + 3, g, false);
    return g;
  }
  std::vector<Item> items;
  std::map<int32_t, size_t> at;  // id -> position

  const Item& Of(int32_t id) const { return items.at(at.at(id)); }

 private:
  Ref Add(const std::string& label, int32_t id, Ref parent, bool group) {
    const int32_t p = parent == nullptr ? -1 : items[reinterpret_cast<size_t>(parent) - 1].id;
    EXPECT_TRUE(at.emplace(id, items.size()).second) << "id " << id << " added twice";
    items.push_back({label, id, p, group});
    return reinterpret_cast<Ref>(items.size());
  }
};

const shell::OutlineBranch& Branch() { return shell::outline::kBranches[shell::outline::kAdvancedBranch]; }

Tree Build(int32_t present1, int32_t present2) {
  tune::CKVX a, b;
  a.data.global.Set<int32_t>(tune::global::SlotPresent(12), present1);
  b.data.global.Set<int32_t>(tune::global::SlotPresent(12), present2);
  // The Traction slot next door must not count.
  a.data.global.Set<int32_t>(tune::global::SlotPresent(11), 1);
  b.data.global.Set<int32_t>(tune::global::SlotPresent(11), 1);
  Tree t;
  shell::BuildBranch(Branch(), a.data, b.data, t);
  return t;
}

TEST(AdvancedOutline, GuardFollowsBothFilesPresentFlags) {
  const struct {
    int32_t p1, p2;
    bool top, all;
  } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, -1, true, false}, {7, 1, true, true}};
  for (const auto& c : cases) {
    const Tree t = Build(c.p1, c.p2);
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
  const Tree t = Build(1, 1);
  std::set<int32_t> pages;
  tune::doc::PageIndex::Get().ForEachId([&](int32_t id, const tune::doc::PageBytes&) {
    if (id >= 13000 && id <= 14999) pages.insert(id);
  });
  std::set<int32_t> items;
  for (const auto& i : t.items) items.insert(i.id);
  EXPECT_EQ(items, pages);
  for (int32_t id = 13677; id <= 13740; ++id) EXPECT_EQ(t.at.count(id), 0u) << id;
}

// A child's page compares no byte its parent's page does not: the bold marks
// of a parent take in every change below it.
TEST(AdvancedOutline, EveryItemLiesInsideItsParentsBytes) {
  const Tree t = Build(1, 1);
  const auto& index = tune::doc::PageIndex::Get();
  for (const auto& item : t.items) {
    if (item.parent < 0) continue;
    tune::doc::ByteSpan child[2], parent[2];
    const int nc = tune::doc::PageIndex::SpansOf(index.Find(item.id), child);
    const int np = tune::doc::PageIndex::SpansOf(index.Find(item.parent), parent);
    for (int c = 0; c < nc; ++c) {
      bool inside = false;
      for (int p = 0; p < np; ++p)
        inside |= child[c].offset >= parent[p].offset &&
                  child[c].offset + child[c].length <= parent[p].offset + parent[p].length;
      EXPECT_TRUE(inside) << item.id << " under " << item.parent;
    }
  }
}

// Within a kind every item of a table has a block of eight ids in outline
// order: table i's items, added one after the other, are first + i, + 8, ...
// and each kind's tables follow each other in table order.
TEST(AdvancedOutline, EachTableIsAddedWholeInBlocksOfEight) {
  const Tree t = Build(1, 1);
  const struct {
    int32_t group;  // "1D Tables" and its siblings
    const char* label;
    int32_t first;  // table #1
    int32_t itemsPerTable;
  } kinds[] = {{13010, "1D Tables", 13011, 25}, {13211, "2D Tables", 13212, 26},
               {13420, "1D Per Gear Tables", 13421, 24 + 8}, {13741, "2D Per Gear Tables", 13742, 25 + 8}};
  for (const auto& k : kinds) {
    ASSERT_EQ(t.at.count(k.group), 1u);
    EXPECT_EQ(t.Of(k.group).label, k.label);
    EXPECT_EQ(t.Of(k.group).parent, 13000);
    size_t pos = t.at.at(k.group) + 1;
    for (int32_t i = 0; i < 8; ++i) {
      for (int32_t n = 0; n < k.itemsPerTable; ++n, ++pos) {
        ASSERT_LT(pos, t.items.size());
        EXPECT_EQ(t.items[pos].id, k.first + 8 * n + i) << k.label << " table " << i + 1 << " item " << n;
      }
    }
  }
}

TEST(AdvancedOutline, LabelsAndParentsOfWorkedItems) {
  const Tree t = Build(1, 1);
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
    ASSERT_EQ(t.at.count(c.id), 1u) << c.id;
    EXPECT_EQ(t.Of(c.id).label, c.label) << c.id;
    EXPECT_EQ(t.Of(c.id).parent, c.parent) << c.id;
  }
  for (int32_t base : {14007, 14011, 14015}) EXPECT_TRUE(t.Of(base).group) << base;
  // The per-gear items close their table, gear 1 to 8.
  const size_t gear1 = t.at.at(13613 + 4);
  for (int32_t g = 0; g < 8; ++g) EXPECT_EQ(t.items[gear1 + static_cast<size_t>(g)].id, 13613 + 8 * g + 4);
  EXPECT_EQ(t.items[gear1 + 8].id, 13421 + 5);
}

}  // namespace
