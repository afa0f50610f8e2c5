// The Boost branch against the two other tables that know its pages: the
// page bodies (titles) and the document's page byte ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"
#include "tests/shell/outline_recorder.h"

namespace {

using outline_test::Recorder;

// Takes the branch from the table the program itself builds from. The slot used by SetPresent and
// the items under test therefore come from the same row.
const shell::OutlineBranch& Boost() { return shell::outline::kBranches[shell::outline::kBoostBranch]; }

void SetPresent(tune::CKVX& f, int32_t v) { outline_test::SetPresent(f, Boost().slot, v); }

// Starts with the section present in both tunes, which is what it takes to get the children as
// well as the top item. Tests that need another state change the flags and call Build again, since
// a Recorder is a snapshot.
class OutlineBoostTest : public ::testing::Test {
 protected:
  OutlineBoostTest() {
    SetPresent(a, 1);
    SetPresent(b, 1);
  }
  Recorder Build() { return outline_test::Build(Boost(), a, b); }
  tune::CKVX a, b;
};

// The tree offers every page of the block, each once.
TEST_F(OutlineBoostTest, EveryPageOfTheBlockIsOfferedOnce) {
  const Recorder r = Build();
  std::set<int32_t> seen;
  for (const auto& i : r.items) EXPECT_TRUE(seen.insert(i.id).second) << "repeats " << i.id;
  std::set<int32_t> block;
  for (int32_t id = 7000; id <= 7168; ++id) block.insert(id);
  // Comparing whole sets catches a page that is missing as well as an id from outside 7000 to
  // 7168. Repeats can't show in a set, so the loop above looks for them.
  EXPECT_EQ(seen, block);
  ASSERT_FALSE(r.items.empty());
  EXPECT_EQ(r.items.front().id, 7000);
  EXPECT_EQ(r.items.front().parent, -1);
}

// A page's bytes take in those of every page below it, so a bold child never
// hides under a plain parent.
TEST_F(OutlineBoostTest, EveryParentsBytesTakeInItsChildrensBytes) {
  const Recorder r = Build();
  for (const auto& item : r.items) {
    if (item.parent < 0) continue;
    const int32_t parent = item.parent;
    // Checking the direct parent is enough: if each level lies within the next, a page deep down
    // also lies within 7000.
    const auto outer = outline_test::SpansOf(parent);
    for (const auto& in : outline_test::SpansOf(item.id))
      EXPECT_TRUE(outline_test::Within(in, outer)) << item.id << " \"" << item.label << "\" reaches outside " << parent;
  }
}

// The page titles name their place: a page sits below the header page whose
// title is the longest " - " prefix of its own.
TEST_F(OutlineBoostTest, EveryPageSitsBelowTheHeaderItsTitleNames) {
  const Recorder r = Build();
  // Two passes are needed, because a header may come after a page it has to be compared with. The
  // first collects titles and headers, the second looks for the best header of each title.
  std::map<int32_t, std::string> headers;
  std::map<int32_t, std::string> titles;
  for (const auto& i : r.items) {
    const auto p = tune::view::DescribePage(i.id, a, b, tune::view::DisplayMode::KVX1Base);
    ASSERT_EQ(p.outcome, tune::view::Outcome::Drawn) << i.id;
    titles[i.id] = p.title;
    if (p.kind == tune::view::PageKind::Header) headers[i.id] = p.title;
  }
  int checked = 0;
  for (const auto& [id, title] : titles) {
    int32_t best = -1;
    size_t bestLength = 0;
    for (const auto& [hid, h] : headers) {
      // Headers no longer than the best so far are passed over, so the longest match wins. With
      // headers "A" and "A - B", the title "A - B - C" belongs below "A - B".
      if (hid == id || h.size() <= bestLength) continue;
      // The order of the two tests matters. The first holds only if the title is at least as long
      // as the header, which keeps the start position of the second within the string; compare
      // throws when it lies beyond the end. The " - " rules out a header that merely begins the
      // same word.
      if (title.compare(0, h.size(), h) == 0 && title.compare(h.size(), 3, " - ") == 0) {
        best = hid;
        bestLength = h.size();
      }
    }
    // Pages whose title starts with no other header's title have no place to check, so they are
    // left out of the count.
    if (best < 0) continue;
    EXPECT_TRUE(r.Under(id, best)) << id << " \"" << title << "\" is not below " << best;
    ++checked;
  }
  // Without this the test would pass even if no title matched a header at all.
  EXPECT_GT(checked, 0);
}

// The labels keep their own wording, which is not the pages' titles.
TEST_F(OutlineBoostTest, LabelsAndParentsOfTheOddOnes) {
  // Labels are compared letter by letter, so near twins count as different: 7069 ends in
  // "Detection" and 7089 in "Detect". Gear names occur under both 7071 and 7090, which is why
  // items are looked up by id and not by label.
  const Recorder r = Build();
  const struct {
    int32_t id;
    const char* label;
    int32_t parent;
    bool group;
  } cases[] = {
      {7007, "TBrake/Launch Enable", 7001, false},
      {7008, "Lanch Target", 7001, false},
      {7020, "Safety", 7001, false},
      {7040, "MAP Control Setup", 7001, false},
      {7046, "Base", 7040, false},
      {7053, "Signal", 7047, false},
      {7054, "Solenoid Source Pressure", 7047, false},
      {7057, "Input", 7054, false},
      {7058, "Boost vs Speed", 7000, false},
      {7069, "Min RPM for Shift Detection", 7061, false},
      {7070, "TPS to Start Time", 7061, false},
      {7089, "Min RPM for Shift Detect", 7081, false},
      {7105, "TPS to Start Timer", 7100, false},
      {7072, "1st Gear", 7071, false},
      {7073, "2nd Gear", 7071, false},
      {7074, "3rd Gear", 7071, false},
      {7079, "8th Gear", 7071, false},
      {7091, "1st Gear", 7090, false},
      {7098, "8th Gear", 7090, false},
      {7107, "Stage #1", 7106, false},
      {7112, "Stage #6", 7106, false},
      {7119, "Fixed Timing Enable", 7113, false},
      {7123, "Nitrous Activation", 7113, false},
      {7129, "T-Brake/Launch Input", 7124, true},
      {7157, "Increase Solenoid Output", 7124, true},
      {7165, "Nitrous Boost Builder Output", 7124, true},
      {7168, "ECU Pin", 7165, false},
  };
  for (const auto& c : cases) {
    const Recorder::Item* i = r.Find(c.id);
    ASSERT_NE(i, nullptr) << c.id;
    EXPECT_EQ(i->label, c.label) << c.id;
    EXPECT_EQ(i->parent, c.parent) << c.id;
    EXPECT_EQ(i->group, c.group) << c.id;
  }
}

// Where siblings do not stand in page-id order.
TEST_F(OutlineBoostTest, SiblingsStandInTheirOwnOrder) {
  const Recorder r = Build();
  const struct {
    int32_t parent;
    std::vector<int32_t> children;
  } cases[] = {
      {7000, {7001, 7058, 7059, 7060, 7080, 7099, 7113, 7124}},
      {7001, {7002, 7004, 7005, 7003, 7006, 7007, 7008, 7009, 7010, 7011, 7012, 7013, 7014, 7015, 7018, 7019, 7016,
              7017, 7020, 7040, 7047}},
      {7047, {7054, 7048, 7049, 7050, 7051, 7052, 7053}},
      {7061, {7062, 7063, 7070, 7067, 7064, 7065, 7066, 7069, 7068}},
      {7081, {7082, 7083, 7087, 7084, 7085, 7086, 7089, 7088}},
      {7100, {7101, 7104, 7102, 7103, 7105}},
  };
  // The whole list of children is compared, so an added or missing sibling fails as well as a
  // swapped one. Under 7061, for example, 7070 stands third, before 7067 and 7064.
  for (const auto& c : cases) EXPECT_EQ(r.ChildrenOf(c.parent), c.children) << c.parent;
}

TEST_F(OutlineBoostTest, OneFileWithTheSectionGivesTheTopItemAlone) {
  // Both flags are set anew in each round, so the second pair doesn't inherit the first one's
  // state.
  for (const auto& [p1, p2] : {std::pair{1, 0}, std::pair{0, 1}}) {
    SetPresent(a, p1);
    SetPresent(b, p2);
    const Recorder r = Build();
    ASSERT_EQ(r.items.size(), 1u) << p1 << p2;
    EXPECT_EQ(r.items[0].id, 7000);
    EXPECT_EQ(r.items[0].label, "Boost");
  }
  SetPresent(a, 0);
  SetPresent(b, 0);
  EXPECT_TRUE(Build().items.empty());
}

// Showing differences only: one breakpoint of the fourth gear curve differs,
// and the tree keeps just the chain of pages that take it in.
TEST_F(OutlineBoostTest, ADifferingGearBreakpointKeepsOnlyItsChain) {
  tune::doc::CKORAKVXComparerDoc doc;
  // Both tunes are copied in first, so that the float written next is the one change made between
  // them.
  doc.kvx1.data() = a.data();
  doc.kvx2.data() = b.data();
  // 3572 + 4 * 9 is byte 3608, the tenth four-byte float counted from 3572.
  tune::WriteLE<float>(doc.kvx2.data().Record(tune::SectionId::Boost), 3572 + 4 * 9, 123.5f);
  Recorder r;
  // The ids to leave out must be known before the branch is built, as the recorder turns items
  // down while they are offered.
  for (int32_t id = 7000; id <= 7168; ++id)
    if (!doc.IsDifferent(id)) r.leftOut.insert(id);
  shell::BuildBranch(Boost(), doc.kvx1.data(), doc.kvx2.data(), r);
  std::vector<int32_t> ids, parents;
  for (const auto& i : r.items) {
    ids.push_back(i.id);
    parents.push_back(i.parent);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{7000, 7060, 7071, 7075}));
  // Each parent is the item just before it, so the four items form one chain from 7000 down to
  // 7075 and no sibling slipped in.
  EXPECT_EQ(parents, (std::vector<int32_t>{-1, 7000, 7060, 7071}));
  ASSERT_EQ(r.items.size(), 4u);
  EXPECT_EQ(r.items[3].label, "4th Gear");
}

}  // namespace
