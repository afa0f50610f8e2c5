#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "Comparison/shell/outline.h"
#include "Comparison/shell/outline_branches.h"
#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"

namespace {

using shell::IOutlineTarget;
using shell::LabelForm;
using shell::LineKind;
using shell::OutlineBranch;
using shell::OutlineLine;
using shell::OutlineScope;

// Records every item with its parent's index (-1 top level); ids listed in
// `leftOut` are left out (a null result), as show-differences-only does.
class RecordingTarget : public IOutlineTarget {
 public:
  struct Added {
    std::string label;
    int32_t id;
    int parent;
    bool group;
    bool operator==(const Added&) const = default;
  };

  Ref AddOutlineItem(const std::string& label, int32_t id, Ref parent) override {
    return Add(label, id, parent, false);
  }
  Ref AddOutlineGroup(const std::string& label, int32_t id, Ref parent) override {
    return Add(label, id, parent, true);
  }

  std::vector<Added> added;
  std::set<int32_t> leftOut;

 private:
  Ref Add(const std::string& label, int32_t id, Ref parent, bool group) {
    if (leftOut.count(id) != 0) return nullptr;
    const int p = parent == nullptr ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(parent)) - 1;
    added.push_back({label, id, p, group});
    return reinterpret_cast<Ref>(static_cast<intptr_t>(added.size()));  // index + 1
  }
};

struct Tunes {
  tune::CKVX a, b;
};

// A channel's flag in file 1 at byte 100 + 4 * index of the Fuel record
// decides whether the channel's extra item shows.
bool ChannelFlagSet(const OutlineScope& s) { return s.file1.fuel.Get<int32_t>(100 + 4 * s.index) != 0; }
bool Never(const OutlineScope&) { return false; }

// Every form in one small outline: literal "%", a family with children, a
// repeat of interleaved siblings, a pin group, per-member conditions.
constexpr OutlineLine kSample[] = {
    {0, LineKind::Item, 500, "Top"},
    {1, LineKind::Item, 501, "Rate %"},
    {1, LineKind::Item, 510, "Channel #%i", LabelForm::Numbered, 3, 20},
    {2, LineKind::Item, 511, "Value"},
    {2, LineKind::Item, 512, "Extra of #%i", LabelForm::Numbered, 1, 0, 1, ChannelFlagSet},
    {2, LineKind::Repeat, 0, "", LabelForm::Literal, 2, 1},
    {3, LineKind::Item, 513, "Trigger %i", LabelForm::Numbered},
    {3, LineKind::Item, 515, "Trigger %i Enable", LabelForm::Numbered},
    {1, LineKind::PinGroup, 600, "Valve Output"},
    {1, LineKind::Item, 700, "Hidden", LabelForm::Literal, 1, 0, 1, Never},
    {2, LineKind::Item, 701, "Under Hidden"},
    {1, LineKind::Item, 800, "Gear %i-%i", LabelForm::Numbered, 2, 1, 3},
};

TEST(Outline, EveryLineFormAddsItsItemsInOrderWithTheirParents) {
  Tunes t;
  t.a.data().fuel.Set<int32_t>(100 + 4 * 1, 1);  // channel index 1 has the extra item
  RecordingTarget target;
  shell::BuildLines(kSample, t.a.data(), t.b.data(), target, nullptr);
  using A = RecordingTarget::Added;
  const std::vector<A> expected = {
      {"Top", 500, -1, false},
      {"Rate %", 501, 0, false},
      {"Channel #1", 510, 0, false},
      {"Value", 511, 2, false},
      {"Trigger 1", 513, 2, false},
      {"Trigger 1 Enable", 515, 2, false},
      {"Trigger 2", 514, 2, false},
      {"Trigger 2 Enable", 516, 2, false},
      {"Channel #2", 530, 0, false},
      {"Value", 531, 8, false},
      {"Extra of #2", 532, 8, false},
      {"Trigger 1", 533, 8, false},
      {"Trigger 1 Enable", 535, 8, false},
      {"Trigger 2", 534, 8, false},
      {"Trigger 2 Enable", 536, 8, false},
      {"Channel #3", 550, 0, false},
      {"Value", 551, 15, false},
      {"Trigger 1", 553, 15, false},
      {"Trigger 1 Enable", 555, 15, false},
      {"Trigger 2", 554, 15, false},
      {"Trigger 2 Enable", 556, 15, false},
      {"Valve Output", 600, 0, true},
      {"Gear 3-4", 800, 0, false},
      {"Gear 4-5", 801, 0, false},
  };
  EXPECT_EQ(target.added, expected);
}

TEST(Outline, ChildrenOfALeftOutItemGoToTheTopLevelAfterWhatIsThere) {
  Tunes t;
  RecordingTarget target;
  target.leftOut = {500, 530};  // the top item and the second channel
  shell::BuildLines(kSample, t.a.data(), t.b.data(), target, nullptr);
  ASSERT_GE(target.added.size(), 3u);
  EXPECT_EQ(target.added[0], (RecordingTarget::Added{"Rate %", 501, -1, false}));
  EXPECT_EQ(target.added[1], (RecordingTarget::Added{"Channel #1", 510, -1, false}));
  // The second channel's children stand at the top level, in order.
  std::vector<int32_t> topLevel;
  for (const auto& a : target.added)
    if (a.parent == -1) topLevel.push_back(a.id);
  EXPECT_EQ(topLevel, (std::vector<int32_t>{501, 510, 531, 533, 535, 534, 536, 550, 600, 800, 801}));
}

// A numbered item's label is formatted as the pages' family titles are: each
// "%i" in turn takes the member number and the numbers after it, "%%" is one
// "%", and any other "%" stays as written.
TEST(Outline, PercentSignsAndNumbersInLabels) {
  struct Case {
    const char* label;
    int number;
    const char* shown;
  } cases[] = {
      {"Input #%i", 80, "Input #80"},
      {"Table #%i", 12345, "Table #12345"},
      {"Offset %i", -3, "Offset -3"},
      {"%i-%i Upshift", 2, "2-3 Upshift"},
      {"%i-%i", -1, "-1-0"},
      {"No number", 5, "No number"},
      {"100%% Duty", 1, "100% Duty"},
      {"%%i is literal, %i is not", 4, "%i is literal, 4 is not"},
      {"Rate %", 7, "Rate %"},
      {"%d stays", 3, "%d stays"},
      {"50% %i", 9, "50% 9"},
  };
  for (const Case& c : cases) {
    // A repeat of one member numbered c.number around the numbered item.
    const OutlineLine line[] = {{0, LineKind::Repeat, 0, "", LabelForm::Literal, 1, 0, c.number},
                                {1, LineKind::Item, 900, c.label, LabelForm::Numbered}};
    Tunes t;
    RecordingTarget target;
    shell::BuildLines(line, t.a.data(), t.b.data(), target, nullptr);
    ASSERT_EQ(target.added.size(), 1u) << c.label;
    EXPECT_EQ(target.added[0].label, c.shown) << c.label;
  }
}

constexpr OutlineLine kOptional[] = {
    {0, LineKind::Item, 7000, "Boost"},
    {1, LineKind::Item, 7001, "Child"},
};

TEST(Outline, OptionalBranchFollowsBothFilesPresentFlags) {
  const OutlineBranch branch{"Boost", 6, true, kOptional};
  struct Case {
    int32_t present1, present2;
    std::vector<int32_t> ids;
  } cases[] = {
      {0, 0, {}},
      {1, 0, {7000}},
      {0, 5, {7000}},
      {1, 1, {7000, 7001}},
  };
  for (const Case& c : cases) {
    Tunes t;
    t.a.data().global.Set<int32_t>(tune::global::SlotPresent(6), c.present1);
    t.b.data().global.Set<int32_t>(tune::global::SlotPresent(6), c.present2);
    // Another slot's flag must not count.
    t.a.data().global.Set<int32_t>(tune::global::SlotPresent(7), 1);
    t.b.data().global.Set<int32_t>(tune::global::SlotPresent(7), 1);
    RecordingTarget target;
    shell::BuildBranch(branch, t.a.data(), t.b.data(), target);
    std::vector<int32_t> ids;
    for (const auto& a : target.added) {
      ids.push_back(a.id);
      if (a.id == 7000) {
        EXPECT_EQ(a.parent, -1);
      }
    }
    EXPECT_EQ(ids, c.ids) << c.present1 << "/" << c.present2;
  }
}

TEST(Outline, BranchesStandInSlotOrderUnderTheirSectionsTopItems) {
  const auto& branches = shell::outline::kBranches;
  const OutlineLine& global = branches[0].lines.front();
  EXPECT_EQ(global.id, 0);
  EXPECT_STREQ(global.label, "Global");
  EXPECT_FALSE(branches[0].optional);
  for (int slot = 0; slot < tune::kSlotCount; ++slot) {
    const OutlineBranch& b = branches[static_cast<size_t>(slot + 1)];
    const tune::RecordInfo& record = tune::Record(tune::kSlotOrder[static_cast<size_t>(slot)]);
    EXPECT_EQ(b.slot, slot);
    EXPECT_EQ(std::string(b.lines.front().label), record.treeHeading) << slot;
    EXPECT_EQ(b.lines.front().id, tune::doc::PageIndex::SectionPage(slot)) << slot;
    // Slots 0-4 are in every tune; the rest are guarded.
    EXPECT_EQ(b.optional, slot >= 5) << slot;
  }
}

// Every id a branch can add, with repeats unrolled.
void CollectIds(std::span<const OutlineLine> lines, int32_t offset, std::vector<int32_t>& out) {
  size_t at = 0;
  while (at < lines.size()) {
    size_t end = at + 1;
    while (end < lines.size() && lines[end].depth > lines[at].depth) ++end;
    const OutlineLine& line = lines[at];
    for (int32_t i = 0; i < line.count; ++i) {
      const int32_t o = offset + i * line.stride;
      if (line.kind != LineKind::Repeat) out.push_back(line.id + o);
      if (line.kind == LineKind::PinGroup) {
        for (int k = 1; k <= 3; ++k) out.push_back(line.id + o + k);
      }
      CollectIds(lines.subspan(at + 1, end - at - 1), o, out);
    }
    at = end;
  }
}

TEST(Outline, EveryBranchIsWellFormedAndNamesOnlyPagesThatExist) {
  const auto& index = tune::doc::PageIndex::Get();
  for (const OutlineBranch& b : shell::outline::kBranches) {
    EXPECT_TRUE(shell::OutlineWellFormed(b.lines)) << b.name;
    std::vector<int32_t> ids;
    CollectIds(b.lines, 0, ids);
    std::set<int32_t> seen;
    for (const int32_t id : ids) {
      EXPECT_TRUE(index.Has(id)) << b.name << " " << id;
      EXPECT_TRUE(seen.insert(id).second) << b.name << " repeats " << id;
    }
  }
}

// Every page the tree can offer has a body: selecting it never ends in the
// view's "not found" box, and a section whose page table is written draws
// every page its branch offers.
TEST(Outline, EveryBranchPageHasAPageBody) {
  tune::CKVX a, b;
  for (const OutlineBranch& br : shell::outline::kBranches) {
    std::vector<int32_t> ids;
    CollectIds(br.lines, 0, ids);
    for (const int32_t id : ids) {
      const auto page = tune::view::DescribePage(id, a, b, tune::view::DisplayMode{});
      EXPECT_NE(page.outcome, tune::view::Outcome::NotFound) << br.name << " " << id;
      EXPECT_NE(page.outcome, tune::view::Outcome::Silent) << br.name << " " << id;
    }
  }
}

TEST(Outline, GlobalSlotItemsAreNamedAfterTheirSlots) {
  // Slot k's present flag is page 1 + k, its name page 14 + k.
  std::map<int32_t, std::string> labels;
  for (const OutlineLine& l : shell::outline::kGlobal) labels[l.id] = l.label;
  for (int slot = 0; slot < tune::kSlotCount; ++slot) {
    const std::string shortName(tune::Record(tune::kSlotOrder[static_cast<size_t>(slot)]).shortName);
    EXPECT_EQ(labels[1 + slot], shortName + " Present");
    EXPECT_EQ(labels[14 + slot], shortName + " Name");
  }
  EXPECT_EQ(labels[27], "Name");
  EXPECT_EQ(labels[28], "Comment");
}

TEST(Outline, WellFormedRejectsBrokenOutlines) {
  const OutlineLine skipsALevel[] = {{0, LineKind::Item, 1, "a"}, {2, LineKind::Item, 2, "b"}};
  const OutlineLine secondTop[] = {{0, LineKind::Item, 1, "a"}, {0, LineKind::Item, 2, "b"}};
  const OutlineLine emptyRepeat[] = {{0, LineKind::Item, 1, "a"}, {1, LineKind::Repeat, 0, "", LabelForm::Literal, 2, 1},
                                     {1, LineKind::Item, 2, "b"}};
  const OutlineLine zeroCount[] = {{0, LineKind::Item, 1, "a"}, {1, LineKind::Item, 2, "b", LabelForm::Literal, 0}};
  EXPECT_FALSE(shell::OutlineWellFormed(skipsALevel));
  EXPECT_FALSE(shell::OutlineWellFormed(secondTop));
  EXPECT_FALSE(shell::OutlineWellFormed(emptyRepeat));
  EXPECT_FALSE(shell::OutlineWellFormed(zeroCount));
  EXPECT_FALSE(shell::OutlineWellFormed({}));
}

}  // namespace
