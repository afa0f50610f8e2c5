// The Water/Methanol and Transmission branches against the page bodies and
// the page byte ranges, which are written apart from the outlines.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"
#include "tests/shell/outline_recorder.h"

namespace {

using outline_test::Recorder;
using outline_test::SetPresent;
using outline_test::SpansOf;
using shell::OutlineBranch;
using tune::doc::ByteSpan;
using tune::doc::PageIndex;
using Item = outline_test::Placed;

// A branch paired with its block of page ids, both ends included: 39 pages for Water/Methanol and
// 120 for Transmission.
struct Branch {
  const OutlineBranch& outline;
  int32_t first, last;
};
// Inside this namespace the plain name means these two entries, not the full table in
// shell::outline. Tests index it directly, 0 for Water/Methanol and 1 for Transmission, so the
// order matters.
const Branch kBranches[] = {
    {shell::outline::kBranches[shell::outline::kWaterMethBranch], 8000, 8038},
    {shell::outline::kBranches[shell::outline::kTransmissionBranch], 10000, 10119},
};

class WaterMethTransmissionOutline : public ::testing::Test {
 protected:
  WaterMethTransmissionOutline() {
    // Both branches are optional and add all their items only when both files have the slot's flag
    // set. Slot 7 is Water/Methanol and slot 9 is Transmission. Each test gets a new fixture, so
    // flags changed in one do not reach another.
    for (int slot : {7, 9}) {
      SetPresent(a, slot, 1);
      SetPresent(b, slot, 1);
    }
  }
  std::vector<Item> Build(const OutlineBranch& br, bool onlyDifferences = false) {
    // DifferencesOnly captures the two tunes by reference and compares them as items are added, so
    // edits made to `a` or `b` before this call count.
    return outline_test::Build(br, a, b, onlyDifferences ? Recorder::DifferencesOnly(a.data(), b.data()) : Recorder())
        .Placements();
  }
  // Keeps the whole Recorder, for tests that ask for children rather than for a flat list.
  Recorder BuildTree(const OutlineBranch& br) { return outline_test::Build(br, a, b); }
  tune::CKVX a, b;
};

// Every id of the block has exactly one item, and selecting it draws a page.
TEST_F(WaterMethTransmissionOutline, EveryIdOfTheBlockHasOneItemAndADrawnPage) {
  for (const Branch& br : kBranches) {
    EXPECT_TRUE(shell::OutlineWellFormed(br.outline.lines)) << br.outline.name;
    // A multiset keeps repeats, so the count below catches an id added twice as well as one left
    // out.
    std::multiset<int32_t> ids;
    for (const Item& i : Build(br.outline)) ids.insert(i.id);
    for (int32_t id = br.first; id <= br.last; ++id) {
      EXPECT_EQ(ids.count(id), 1u) << id;
      EXPECT_TRUE(PageIndex::Get().Has(id)) << id;
      const auto p = tune::view::DescribePage(id, a, b, tune::view::DisplayMode::KVX1Base);
      EXPECT_EQ(p.outcome, tune::view::Outcome::Drawn) << id;
      EXPECT_EQ(p.id, id);
    }
    // The loop saw each id of the block once; with the smallest and largest ids fixed too, the
    // branch can hold nothing outside the block.
    EXPECT_EQ(*ids.begin(), br.first);
    EXPECT_EQ(*ids.rbegin(), br.last);
  }
}

// An item's page covers the bytes of every page under it, so showing only
// differences never strands a differing child at the top level.
TEST_F(WaterMethTransmissionOutline, EveryItemsBytesLieInsideItsParents) {
  for (const Branch& br : kBranches) {
    for (const Item& i : Build(br.outline)) {
      // The block's first page is the one item allowed at the top level, and it has no parent page
      // to compare with.
      if (i.parent < 0) {
        EXPECT_EQ(i.id, br.first);
        continue;
      }
      const auto outer = SpansOf(i.parent);
      // A page may have two runs. Each must fit wholly inside a single run of the parent; one that
      // straddles two parent runs does not count.
      for (const ByteSpan& s : SpansOf(i.id))
        EXPECT_TRUE(outline_test::Within(s, outer)) << i.id << " \"" << i.label << "\" under " << i.parent;
    }
  }
}

TEST_F(WaterMethTransmissionOutline, ItemsStandUnderTheirParentsWithTheirLabels) {
  // One map serves both branches because their id blocks do not overlap.
  std::map<int32_t, Item> byId;
  for (const Branch& br : kBranches)
    for (const Item& i : Build(br.outline)) byId[i.id] = i;
  // Some labels occur twice, such as "8th Gear" at 10064 under 10056 and at 10074 under 10066, so
  // each case names the id and the parent as well.
  const Item cases[] = {
      {"Water/Methanol", 8000, -1},
      {"Nozzle #1 Size", 8009, 8001},
      {"Max Boost", 8006, 8001},
      {"Injection Duty Cycle", 8013, 8012},
      {"I/O", 8014, 8000},
      {"Pump Activate Output", 8035, 8014},
      {"ECU Pin", 8038, 8035},
      {"Transmission", 10000, -1},
      {"Paddle Shift", 10003, 10001},
      {"Speedometer PPM", 10017, 10001},
      {"Accum Pressure Scale", 10021, 10001},
      {"1-2", 10027, 10026},
      {"2-1", 10028, 10026},
      {"7-8", 10045, 10044},
      {"8-7", 10046, 10044},
      {"7th", 10044, 10025},
      {"WOT Shift", 10047, 10024},
      {"7-8 WOT Upshift", 10054, 10047},
      {"8th Gear", 10064, 10056},
      {"Temp vs Line Pressure", 10065, 10055},
      {"8th Gear", 10074, 10066},
      {"RPM to Disable", 10083, 10076},
      {"Unlock", 10086, 10084},
      {"Unlock Time", 10093, 10087},
      {"7th-8th", 10102, 10095},
      {"Speedo Output", 10116, 10103},
      {"Type", 10118, 10116},
  };
  for (const Item& c : cases) {
    // Indexing the map with a missing id would insert an empty item, so presence is settled first.
    ASSERT_TRUE(byId.count(c.id)) << c.id;
    EXPECT_EQ(byId[c.id], c) << c.id;
  }
}

// Where the outline departs from page order, the items keep the outline's order.
TEST_F(WaterMethTransmissionOutline, SiblingsKeepTheOutlinesOrder) {
  const Recorder wm = BuildTree(kBranches[0].outline);
  const Recorder tr = BuildTree(kBranches[1].outline);
  // Pages 8009-8011 come between 8003 and 8004, and 8007 and 8008 each follow a lower-numbered
  // partner, so sorting by id would break this order.
  EXPECT_EQ(wm.ChildrenOf(8001), (std::vector<int32_t>{8002, 8003, 8009, 8010, 8011, 8004, 8007, 8005, 8008, 8006}));
  EXPECT_EQ(wm.ChildrenOf(8000), (std::vector<int32_t>{8001, 8012, 8014}));
  EXPECT_EQ(tr.ChildrenOf(10001), (std::vector<int32_t>{10002, 10003, 10013, 10022, 10004, 10005, 10006, 10007, 10008,
                                                         10009, 10010, 10011, 10012, 10023, 10014, 10015, 10016, 10017,
                                                         10018, 10019, 10020, 10021}));
  EXPECT_EQ(tr.ChildrenOf(10076), (std::vector<int32_t>{10077, 10078, 10083, 10079, 10080, 10081, 10082}));
  EXPECT_EQ(tr.ChildrenOf(10000), (std::vector<int32_t>{10001, 10024, 10055, 10066, 10075, 10094, 10103}));
}

TEST_F(WaterMethTransmissionOutline, BranchesFollowBothFilesPresentFlags) {
  const struct {
    int32_t p1, p2;
    // `any` means at least the top item is added, `whole` the full block. One flag set gives the
    // top item alone, and a nonzero value such as 3 or -1 counts as set.
    bool any, whole;
  } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 3, true, false}, {2, 1, true, true}, {-1, 7, true, true}};
  // In step with kBranches: entry k of one belongs to entry k of the other.
  const int slots[] = {7, 9};
  for (int k = 0; k < 2; ++k) {
    const Branch& br = kBranches[k];
    for (const auto& c : cases) {
      SetPresent(a, slots[k], c.p1);
      SetPresent(b, slots[k], c.p2);
      // The other branch's flags must not count.
      SetPresent(a, slots[1 - k], 1);
      // With the other slot set in both files, a branch that read the wrong flags would add items
      // in the 0/0 case and fail.
      SetPresent(b, slots[1 - k], 1);
      const auto items = Build(br.outline);
      const std::string what = std::string(br.outline.name) + " " + std::to_string(c.p1) + "/" + std::to_string(c.p2);
      if (!c.any) {
        EXPECT_TRUE(items.empty()) << what;
        continue;
      }
      ASSERT_FALSE(items.empty()) << what;
      EXPECT_EQ(items.front(), (Item{br.outline.lines.front().label, br.first, -1})) << what;
      // The full count is inclusive, for example 8038 - 8000 + 1 = 39.
      EXPECT_EQ(items.size(), c.whole ? static_cast<size_t>(br.last - br.first + 1) : 1u) << what;
    }
  }
}

// Showing only differences: one changed value brings its item and every item
// above it, nothing else.
TEST_F(WaterMethTransmissionOutline, OneDifferenceShowsItsItemAndItsAncestors) {
  const struct {
    int branch;
    tune::SectionId record;
    // Counted from the start of the named record, unlike the byte runs of SpansOf, which count
    // from the start of KVXData. The first case is 932 + 60 = byte 992 of the Transmission record.
    uint32_t offset;
    std::vector<Item> shown;
  } cases[] = {
      {1, tune::SectionId::Transmission, 932 + 4 * 15,  // the last point of the 8-7 downshift
       {{"Transmission", 10000, -1}, {"Shift", 10024, 10000}, {"Up/Down", 10025, 10024}, {"7th", 10044, 10025},
        {"8-7", 10046, 10044}}},
      {1, tune::SectionId::Transmission, 2284,  // unlock ending duty cycle
       {{"Transmission", 10000, -1}, {"TCC", 10075, 10000}, {"Slew Rate", 10087, 10075},
        {"Unlock End", 10092, 10087}}},
      {0, tune::SectionId::WM, 1476 + 48,  // solenoid #2 output enabled
       {{"Water/Methanol", 8000, -1}, {"I/O", 8014, 8000}, {"Solenoid #2 Output", 8031, 8014},
        {"Enabled", 8032, 8031}}},
      {0, tune::SectionId::WM, 1140 + 4 * 3,  // an x breakpoint of the duty cycle table
       {{"Water/Methanol", 8000, -1}, {"Settings", 8012, 8000}, {"Injection Duty Cycle", 8013, 8012}}},
  };
  for (const auto& c : cases) {
    // Flipping one bit makes the files differ whatever value was there, and the comparison is by
    // bytes, so the new value need not make sense.
    b.data().Record(c.record)[c.offset] ^= 0x10;
    EXPECT_EQ(Build(kBranches[c.branch].outline, true), c.shown) << c.offset;
    // The same flip restores the byte, so the next case again starts from a single difference. The
    // check above is an EXPECT, which lets this line run even after a mismatch.
    b.data().Record(c.record)[c.offset] ^= 0x10;
  }
}

}  // namespace
