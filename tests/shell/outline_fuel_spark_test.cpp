// The Fuel, Sensor, Idle and Spark branches against the document's page byte
// ranges and the tree's own order and labels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"
#include "tests/shell/outline_recorder.h"

namespace {

using outline_test::Recorder;
using shell::OutlineBranch;
namespace outline = shell::outline;

// Each entry is used as an index into outline::kBranches. The label test below also puts the items
// of these branches into one map keyed by page id, so their id ranges must not overlap.
const outline::BranchIndex kMine[] = {outline::kFuelBranch, outline::kSensorBranch, outline::kIdleBranch,
                                      outline::kSparkBranch};

// With show-differences-only, a change inside any one page shows exactly the
// pages whose bytes hold it, each under its own parent: a child's bytes lie
// inside its parent's, so nothing lands at the top level but the branch.
TEST(FuelSensorIdleSparkOutline, AChangeInOnePageShowsItWithItsWholeAncestryBold) {
  tune::CKVX a, b;
  for (const auto bi : kMine) {
    const OutlineBranch& branch = outline::kBranches[bi];
    // The unfiltered tree is the reference: it supplies the items to probe and the parent each one
    // should keep once equal items are left out.
    const Recorder full = outline_test::Build(branch, a.data(), b.data());
    for (const Recorder::Item& item : full.items) {
      const auto spans = outline_test::SpansOf(item.id);
      // The assertion stops the test before spans[0] is read for an item that has no bytes.
      ASSERT_GT(spans.size(), 0u) << item.id;
      EXPECT_EQ(tune::view::DescribePage(item.id, a, b, tune::view::DisplayMode::KVX1Base).outcome,
                tune::view::Outcome::Drawn)
          << item.id << " has no page body";
      // Probes both ends of the page's first span, so a range that is off by one at either end
      // shows up. A span at offset 100 with length 4 gives bytes 100 and 103.
      for (const uint32_t at : {spans[0].offset, spans[0].offset + spans[0].length - 1}) {
        // XOR with a nonzero value changes the byte whatever it held, and the same XOR after the
        // build restores it. Without the restore, the next probe would start with two differences.
        b.data().All()[at] ^= 0x5A;
        const Recorder shown = outline_test::Build(branch, a.data(), b.data(), Recorder::DifferencesOnly(a.data(), b.data()));
        b.data().All()[at] ^= 0x5A;

        ASSERT_NE(shown.Find(item.id), nullptr) << branch.name << " " << item.id;
        // Climbs by the parents of the full tree until -1, the parent of the branch's top item.
        // For the top item itself the loop does not run.
        for (int32_t up = item.parent; up != -1; up = full.Find(up)->parent) {
          const Recorder::Item* anc = shown.Find(up);
          ASSERT_NE(anc, nullptr) << item.id << " is shown without its ancestor " << up;
        }
        // Checks the other shown items too, since one change may show several pages whose bytes
        // overlap.
        for (const Recorder::Item& s : shown.items) {
          EXPECT_EQ(s.parent, full.Find(s.id)->parent) << s.id << " moved when " << item.id << " changed";
        }
        EXPECT_EQ(shown.ChildrenOf(-1), std::vector<int32_t>{full.items.front().id}) << item.id;
      }
    }
  }
}

// Both files are default-constructed and left alone, so even the branch's top item has no
// difference to show.
TEST(FuelSensorIdleSparkOutline, IdenticalFilesShowNothingWithDifferencesOnly) {
  tune::CKVX a, b;
  for (const auto bi : kMine) {
    const Recorder shown =
        outline_test::Build(outline::kBranches[bi], a.data(), b.data(), Recorder::DifferencesOnly(a.data(), b.data()));
    EXPECT_TRUE(shown.items.empty()) << outline::kBranches[bi].name;
  }
}

TEST(FuelSensorIdleSparkOutline, LabelsAndParentsOfTheTrickyItems) {
  tune::CKVX a, b;
  std::map<int32_t, Recorder::Item> all;
  for (const auto bi : kMine) {
    const Recorder full = outline_test::Build(outline::kBranches[bi], a.data(), b.data());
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
    // Must come before all[c.id], because operator[] on a map would insert an empty item for a
    // missing id and hide that it is missing.
    ASSERT_EQ(all.count(c.id), 1u) << c.id;
    EXPECT_EQ(all[c.id].label, c.label) << c.id;
    EXPECT_EQ(all[c.id].parent, c.parent) << c.id;
  }
  EXPECT_TRUE(all[4032].group);
}

// Compares ordered id lists. Under 4010, for example, 4021 and 4026 come before 4011, and 4020
// stands between 4015 and 4016.
TEST(IdleOutline, AdvancedItemsFollowTheTreesOrderNotThePageIds) {
  tune::CKVX a, b;
  const Recorder full = outline_test::Build(outline::kBranches[outline::kIdleBranch], a.data(), b.data());
  EXPECT_EQ(full.ChildrenOf(4010), (std::vector<int32_t>{4021, 4026, 4011}));
  EXPECT_EQ(full.ChildrenOf(4011), (std::vector<int32_t>{4012, 4013, 4014, 4015, 4020, 4016, 4017, 4018, 4019}));
  EXPECT_EQ(full.ChildrenOf(4000), (std::vector<int32_t>{4001, 4029, 4030, 4031}));
}

}  // namespace
