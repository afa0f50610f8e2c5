// The Nitrous branch: the GPO settings offered by both files' shared GPO
// type, the stage items over the stage page families, the guard, and the
// tree's items against the page titles the view gives them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"
#include "tests/shell/outline_recorder.h"

namespace {

using outline_test::Recorder;
using shell::LineKind;
using shell::OutlineLine;

constexpr int kNitrousSlot = 8;

class NitrousOutlineTest : public ::testing::Test {
 protected:
  NitrousOutlineTest() { SetPresent(1, 1); }
  void SetPresent(int32_t p1, int32_t p2) {
    outline_test::SetPresent(file1, kNitrousSlot, p1);
    outline_test::SetPresent(file2, kNitrousSlot, p2);
  }
  void SetGpoType(tune::CKVX& f, int g, int32_t type) { f.data().nitrous.Set<int32_t>(196 + 4 * g, type); }
  void SetAllGpoTypes(int32_t type) {
    for (int g = 0; g < 8; ++g) {
      SetGpoType(file1, g, type);
      SetGpoType(file2, g, type);
    }
  }
  Recorder Build(std::set<int32_t> leftOut = {}) {
    Recorder r;
    r.leftOut = std::move(leftOut);
    return outline_test::Build(outline_test::BranchOfSlot(kNitrousSlot), file1, file2, std::move(r));
  }
  tune::CKVX file1, file2;
};

TEST_F(NitrousOutlineTest, GuardedByBothFilesPresentFlags) {
  const struct {
    int32_t p1, p2;
    bool whole;
  } cases[] = {{0, 1, false}, {1, 0, false}, {1, 1, true}, {-1, 3, true}};
  for (const auto& c : cases) {
    SetPresent(c.p1, c.p2);
    const Recorder r = Build();
    ASSERT_FALSE(r.items.empty()) << c.p1 << "/" << c.p2;
    EXPECT_EQ(r.items.front(), (Recorder::Item{"Nitrous", 9000, -1, false}));
    EXPECT_EQ(r.items.size() > 1, c.whole) << c.p1 << "/" << c.p2;
  }
  SetPresent(0, 0);
  EXPECT_TRUE(Build().items.empty());
}

TEST_F(NitrousOutlineTest, SectionsStandInTheirOrderUnderTheTopItem) {
  const Recorder r = Build();
  const std::vector<Recorder::Item> top = {{"Config", 9001, 9000, false},
                                           {"GPOs", 9018, 9000, false},
                                           {"Stages", 9171, 9000, false},
                                           {"Purge", 9468, 9000, false},
                                           {"I/O", 9474, 9000, false}};
  EXPECT_EQ(r.ChildItems(9000), top);
  std::vector<int32_t> stages, types;
  for (int i = 0; i < 8; ++i) {
    stages.push_back(9172 + i);
    types.push_back(9019 + i);
  }
  EXPECT_EQ(r.ChildrenOf(9171), stages);
  EXPECT_EQ(r.ChildrenOf(9018), types);
  EXPECT_EQ(r.ChildItems(9018)[2].label, "#3 Type");
  EXPECT_EQ(r.ChildItems(9171)[7].label, "Stage #8");
}

// A GPO's settings show only when both files give it the same type, and then
// only those its type uses. The other GPOs are given types with children of
// their own, so a condition that looks at the wrong GPO shows.
TEST_F(NitrousOutlineTest, GpoChildrenFollowTheTypeBothFilesShare) {
  constexpr int g = 2;  // GPO #3, type item 9021
  std::vector<Recorder::Item> stages;
  for (int k = 1; k <= 8; ++k) {
    stages.push_back({"Stage " + std::to_string(k), 9043 + 8 * (k - 1) + g, 9021, false});
    stages.push_back({"Stage " + std::to_string(k) + " %", 9107 + 8 * (k - 1) + g, 9021, false});
  }
  const struct {
    int32_t t1, t2;
    std::vector<Recorder::Item> children;
  } cases[] = {
      {1, 1, {{"RPM", 9029, 9021, false}}},
      {2, 2, {{"RPM", 9029, 9021, false}}},
      {3, 3, {{"Boost", 9037, 9021, false}}},
      {4, 4, {{"Boost", 9037, 9021, false}}},
      {5, 5, stages},
      {6, 6, stages},
      {1, 2, {}},
      {1, 3, {}},
      {5, 6, {}},
      {0, 0, {}},
      {7, 7, {}},
      {8, 8, {}},
      {-5, -5, {}},
      {99, 99, {}},
  };
  for (const auto& c : cases) {
    for (int other = 0; other < 8; ++other) {
      SetGpoType(file1, other, other % 2 == 0 ? 5 : 1);
      SetGpoType(file2, other, other % 2 == 0 ? 5 : 1);
    }
    SetGpoType(file1, g, c.t1);
    SetGpoType(file2, g, c.t2);
    const Recorder r = Build();
    EXPECT_EQ(r.ChildItems(9021), c.children) << c.t1 << "/" << c.t2;
    // The neighbours keep their own children.
    EXPECT_EQ(r.ChildrenOf(9020), (std::vector<int32_t>{9028})) << c.t1 << "/" << c.t2;
    EXPECT_EQ(r.ChildrenOf(9023).size(), 16u) << c.t1 << "/" << c.t2;
  }
}

// With show-differences-only a GPO whose types agree has no type item, so its
// differing settings land at the top level, after what is there.
TEST_F(NitrousOutlineTest, SettingsOfALeftOutTypeItemGoToTheTopLevel) {
  SetAllGpoTypes(0);
  SetGpoType(file1, 5, 3);
  SetGpoType(file2, 5, 3);
  const Recorder r = Build({9024});
  EXPECT_EQ(r.ChildrenOf(-1), (std::vector<int32_t>{9000, 9040}));
}

// The tree against the page bodies: each item under a stage, a GPO, purge or
// I/O opens a page of that stage, GPO, purge or I/O function.
TEST_F(NitrousOutlineTest, ItemsOpenPagesOfTheirOwnStageGpoAndGroup) {
  SetAllGpoTypes(5);
  const Recorder withStages = Build();
  SetAllGpoTypes(1);
  const Recorder withRpm = Build();
  SetAllGpoTypes(3);
  const Recorder withBoost = Build();
  auto titleOf = [&](int32_t id) {
    return tune::view::DescribePage(id, file1, file2, tune::view::DisplayMode::KVX1Base).title;
  };
  auto startsWith = [](const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; };

  for (int s = 0; s < 8; ++s) {
    const int32_t stage = 9172 + s;
    const std::string prefix = "Nitrous - Stage #" + std::to_string(s + 1);
    EXPECT_EQ(titleOf(stage), prefix);
    const auto children = withStages.ChildItems(stage);
    ASSERT_EQ(children.size(), 36u) << stage;
    std::set<int32_t> ids;
    for (const auto& c : children) {
      EXPECT_TRUE(startsWith(titleOf(c.id), prefix + " - ")) << c.id << " " << titleOf(c.id);
      EXPECT_EQ((c.id - 9172) % 8, s) << c.id;
      ids.insert(c.id);
    }
    // The 36 families after the stage item, each once.
    EXPECT_EQ(*ids.begin(), stage + 8);
    EXPECT_EQ(*ids.rbegin(), stage + 8 * 36);
    EXPECT_EQ(ids.size(), 36u);
    // Every stage lists its children in the same order as stage #1.
    std::vector<std::string> labels, first;
    for (const auto& c : children) labels.push_back(c.label);
    for (const auto& c : withStages.ChildItems(9172)) first.push_back(c.label);
    EXPECT_EQ(labels, first) << stage;
  }
  for (int g = 0; g < 8; ++g) {
    const std::string gpo = "Nitrous - GPO #" + std::to_string(g + 1);
    EXPECT_EQ(titleOf(9019 + g), gpo + " Type");
    for (const Recorder* r : {&withStages, &withRpm, &withBoost})
      for (const auto& c : r->ChildItems(9019 + g)) {
        const std::string title = titleOf(c.id);
        EXPECT_TRUE(startsWith(title, gpo + " ")) << c.id << " " << title;
        // "Stage k" opens the enabled page, "Stage k %" the percent page, of stage k.
        if (c.label.rfind("Stage ", 0) == 0) {
          const bool percent = c.label.back() == '%';
          const std::string k = c.label.substr(6, 1);
          EXPECT_EQ(title, gpo + " - Stage #" + k + (percent ? " Percent" : " Enabled")) << c.id;
        }
      }
  }
  EXPECT_EQ(titleOf(withRpm.ChildrenOf(9019 + 4).at(0)), "Nitrous - GPO #5 RPM");
  EXPECT_EQ(titleOf(withBoost.ChildrenOf(9019 + 4).at(0)), "Nitrous - GPO #5 Boost");
  for (const auto& c : withStages.ChildItems(9468)) EXPECT_EQ(titleOf(c.id), "Nitrous - Purge - " + c.label);
  for (const auto& c : withStages.ChildItems(9474)) {
    EXPECT_TRUE(c.group) << c.id;
    EXPECT_EQ(titleOf(c.id), "Nitrous - I/O - " + c.label);
  }
}

// A child's page compares no byte its parent's page does not, so a parent is
// bold whenever something below it differs; the GPO type items alone compare
// only the type code, not the settings their children show.
TEST_F(NitrousOutlineTest, EveryItemLiesInsideItsParentsBytes) {
  for (const int32_t type : {1, 3, 5}) {
    SetAllGpoTypes(type);
    const Recorder r = Build();
    for (const auto& item : r.items) {
      if (item.parent < 0) continue;
      const bool typeItem = item.parent >= 9019 && item.parent <= 9026;
      EXPECT_NE(outline_test::LiesInside(item.id, item.parent), typeItem) << item.id << " under " << item.parent;
      if (typeItem) {
        EXPECT_TRUE(outline_test::LiesInside(item.id, 9018)) << item.id;
      }
    }
  }
}

// Over the GPO types, the branch offers every id of the section's block once,
// and every one of them draws.
TEST_F(NitrousOutlineTest, TheBranchCoversTheWholeBlock) {
  std::set<int32_t> seen;
  for (const int32_t type : {1, 3, 5}) {
    SetAllGpoTypes(type);
    const Recorder r = Build();
    std::set<int32_t> once;
    for (const auto& i : r.items) {
      EXPECT_TRUE(once.insert(i.id).second) << "repeats " << i.id;
      seen.insert(i.id);
    }
  }
  std::vector<int32_t> missing;
  for (int32_t id = 9000; id <= 9582; ++id)
    if (seen.count(id) == 0) missing.push_back(id);
  EXPECT_EQ(missing, std::vector<int32_t>{});
  EXPECT_EQ(*seen.rbegin(), 9582);
  for (const int32_t id : seen) {
    const auto page = tune::view::DescribePage(id, file1, file2, tune::view::DisplayMode::KVX1Base);
    EXPECT_EQ(page.outcome, tune::view::Outcome::Drawn) << id;
  }
}

}  // namespace
