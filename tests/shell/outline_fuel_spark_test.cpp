// The Fuel, Sensor, Idle and Spark branches against the document's page byte
// ranges and the tree's own order and labels.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "Comparison/shell/outline.h"
#include "Comparison/shell/outline_branches.h"
#include "Comparison/tunefile/kvx.h"
#include "Comparison/view/page_loader.h"

namespace {

using shell::IOutlineTarget;
using shell::OutlineBranch;
namespace outline = shell::outline;

bool Differs(const tune::KVXData& a, const tune::KVXData& b, int32_t id) {
  tune::doc::ByteSpan spans[2];
  const int n = tune::doc::PageIndex::SpansOf(tune::doc::PageIndex::Get().Find(id), spans);
  for (int s = 0; s < n; ++s)
    if (std::memcmp(a.All().data() + spans[s].offset, b.All().data() + spans[s].offset, spans[s].length) != 0)
      return true;
  return false;
}

// The tree as the view builds it: each item with its parent's id (-1 at the
// top level); with `differencesOnly`, pages that do not differ are left out.
class Tree : public IOutlineTarget {
 public:
  struct Item {
    std::string label;
    int32_t id;
    int32_t parent;
    bool group;
  };
  Tree(const tune::KVXData& a, const tune::KVXData& b, bool differencesOnly)
      : a_(a), b_(b), differencesOnly_(differencesOnly) {}

  Ref AddOutlineItem(const std::string& label, int32_t id, Ref parent) override { return Add(label, id, parent, false); }
  Ref AddOutlineGroup(const std::string& label, int32_t id, Ref parent) override {
    Ref group = Add(label, id, parent, true);
    for (int k = 1; k <= 3; ++k) Add(k == 1 ? "Enabled" : k == 2 ? "Type" : "ECU Pin", id + k, group, false);
    return group;
  }

  std::vector<Item> items;
  const Item* Find(int32_t id) const {
    for (const Item& i : items)
      if (i.id == id) return &i;
    return nullptr;
  }
  std::vector<int32_t> ChildrenOf(int32_t parent) const {
    std::vector<int32_t> ids;
    for (const Item& i : items)
      if (i.parent == parent) ids.push_back(i.id);
    return ids;
  }

 private:
  Ref Add(const std::string& label, int32_t id, Ref parent, bool group) {
    if (differencesOnly_ && !Differs(a_, b_, id)) return nullptr;
    const int32_t p = parent ? items[static_cast<size_t>(reinterpret_cast<intptr_t>(parent)) - 1].id : -1;
    items.push_back({label, id, p, group});
    return reinterpret_cast<Ref>(static_cast<intptr_t>(items.size()));
  }
  const tune::KVXData& a_;
  const tune::KVXData& b_;
  bool differencesOnly_;
};

const outline::BranchIndex kMine[] = {outline::kFuelBranch, outline::kSensorBranch, outline::kIdleBranch,
                                      outline::kSparkBranch};

// With show-differences-only, a change inside any one page shows exactly the
// pages whose bytes hold it, each under its own parent: a child's bytes lie
// inside its parent's, so nothing lands at the top level but the branch.
TEST(FuelSensorIdleSparkOutline, AChangeInOnePageShowsItWithItsWholeAncestryBold) {
  tune::CKVX a, b;
  for (const auto bi : kMine) {
    const OutlineBranch& branch = outline::kBranches[bi];
    Tree full(a.data, b.data, false);
    shell::BuildBranch(branch, a.data, b.data, full);
    for (const Tree::Item& item : full.items) {
      tune::doc::ByteSpan spans[2];
      ASSERT_GT(tune::doc::PageIndex::SpansOf(tune::doc::PageIndex::Get().Find(item.id), spans), 0) << item.id;
      EXPECT_EQ(tune::view::DescribePage(item.id, a, b, tune::view::DisplayMode::KVX1Base).outcome,
                tune::view::Outcome::Drawn)
          << item.id << " has no page body";
      for (const uint32_t at : {spans[0].offset, spans[0].offset + spans[0].length - 1}) {
        b.data.All()[at] ^= 0x5A;
        Tree shown(a.data, b.data, true);
        shell::BuildBranch(branch, a.data, b.data, shown);
        b.data.All()[at] ^= 0x5A;

        ASSERT_NE(shown.Find(item.id), nullptr) << branch.name << " " << item.id;
        for (int32_t up = item.parent; up != -1; up = full.Find(up)->parent) {
          const Tree::Item* anc = shown.Find(up);
          ASSERT_NE(anc, nullptr) << item.id << " is shown without its ancestor " << up;
        }
        for (const Tree::Item& s : shown.items) {
          EXPECT_EQ(s.parent, full.Find(s.id)->parent) << s.id << " moved when " << item.id << " changed";
        }
        EXPECT_EQ(shown.ChildrenOf(-1), std::vector<int32_t>{full.items.front().id}) << item.id;
      }
    }
  }
}

TEST(FuelSensorIdleSparkOutline, IdenticalFilesShowNothingWithDifferencesOnly) {
  tune::CKVX a, b;
  for (const auto bi : kMine) {
    Tree shown(a.data, b.data, true);
    shell::BuildBranch(outline::kBranches[bi], a.data, b.data, shown);
    EXPECT_TRUE(shown.items.empty()) << outline::kBranches[bi].name;
  }
}

TEST(FuelSensorIdleSparkOutline, LabelsAndParentsOfTheTrickyItems) {
  tune::CKVX a, b;
  std::map<int32_t, Tree::Item> all;
  for (const auto bi : kMine) {
    Tree full(a.data, b.data, false);
    shell::BuildBranch(outline::kBranches[bi], a.data, b.data, full);
    for (const auto& i : full.items) all[i.id] = i;
  }
  const struct {
    int32_t id;
    const char* label;
    int32_t parent;
  } cases[] = {
      {1000, "Fuel", -1},
      {1004, "Learn Table", 1000},
      {1005, "Target A/F Ratio", 1000},
      {1019, "Coolant Temp Enrichment %", 1018},  // the "%" is text
      {1021, "Air Temp Enrichment", 1017},
      {1024, "Enable", 1023},
      {1029, "AE vs MAP Roc Blanking", 1027},     // "Roc" as the tree writes it
      {1034, "After Start Decay Rate", 1030},
      {2000, "Sensor", -1},
      {2014, "Type", 2013},
      {2020, "Calibration", 2017},
      {4000, "Idle", -1},
      {4003, "Enable", 4002},
      {4009, "Frequency", 4006},
      {4011, "Idle Control Parameters", 4010},
      {4020, "D Blanking", 4011},
      {4029, "Target Idle Speed", 4000},
      {4031, "I/O", 4000},
      {4032, "IAC PWM Output", 4031},
      {4035, "ECU Pin", 4032},
      {5000, "Spark", -1},
      {5007, "Timing Retard", 5004},
      {5010, "Timing vs Manifold Air", 5008},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(all.count(c.id), 1u) << c.id;
    EXPECT_EQ(all[c.id].label, c.label) << c.id;
    EXPECT_EQ(all[c.id].parent, c.parent) << c.id;
  }
  EXPECT_TRUE(all[4032].group);
}

TEST(IdleOutline, AdvancedItemsFollowTheTreesOrderNotThePageIds) {
  tune::CKVX a, b;
  Tree full(a.data, b.data, false);
  shell::BuildBranch(outline::kBranches[outline::kIdleBranch], a.data, b.data, full);
  EXPECT_EQ(full.ChildrenOf(4010), (std::vector<int32_t>{4021, 4026, 4011}));
  EXPECT_EQ(full.ChildrenOf(4011), (std::vector<int32_t>{4012, 4013, 4014, 4015, 4020, 4016, 4017, 4018, 4019}));
  EXPECT_EQ(full.ChildrenOf(4000), (std::vector<int32_t>{4001, 4029, 4030, 4031}));
}

}  // namespace
