// The Drive By Wire and Traction branches against the page bodies and the
// page byte ranges, which are written apart from the outlines.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tunefile/io_function.h"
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

struct Section {
  const OutlineBranch& branch;
  int slot;
  int32_t first, last;
};
const Section kSections[] = {
    {shell::outline::kBranches[shell::outline::kDBWBranch], 10, 11000, 11054},
    {shell::outline::kBranches[shell::outline::kTractionBranch], 11, 12000, 12067},
};

std::vector<Item> Build(const Section& s, const tune::CKVX& a, const tune::CKVX& b, bool onlyDifferences = false) {
  return outline_test::Build(s.branch, a, b, onlyDifferences ? Recorder::DifferencesOnly(a.data(), b.data()) : Recorder())
      .Placements();
}

TEST(OutlineDbwTraction, PresentFlagsOfBothFilesGuardTheBranch) {
  const struct {
    int32_t p1, p2;
    bool top, whole;
  } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 1, true, false}, {2, 1, true, true}, {-1, 7, true, true}};
  for (const Section& s : kSections) {
    for (const auto& c : cases) {
      tune::CKVX a, b;
      SetPresent(a, s.slot, c.p1);
      SetPresent(b, s.slot, c.p2);
      // The neighbouring slots must not count.
      SetPresent(a, s.slot == 10 ? 11 : 10, 1);
      SetPresent(b, s.slot == 10 ? 11 : 10, 1);
      const auto items = Build(s, a, b);
      const size_t expected = c.whole ? static_cast<size_t>(s.last - s.first + 1) : c.top ? 1u : 0u;
      EXPECT_EQ(items.size(), expected) << s.branch.name << " " << c.p1 << "/" << c.p2;
      if (!items.empty()) {
        EXPECT_EQ(items.front().id, s.first);
        EXPECT_EQ(items.front().parent, -1);
      }
    }
  }
}

// Every page id of the block has exactly one item, and each one draws a page
// of its own id in the view.
TEST(OutlineDbwTraction, EveryIdOfTheBlockHasOneItemAndAPage) {
  tune::CKVX a, b;
  for (const Section& s : kSections) {
    SetPresent(a, s.slot, 1);
    SetPresent(b, s.slot, 1);
    std::map<int32_t, int> seen;
    for (const Item& i : Build(s, a, b)) ++seen[i.id];
    for (int32_t id = s.first; id <= s.last; ++id) {
      EXPECT_EQ(seen[id], 1) << s.branch.name << " " << id;
      EXPECT_TRUE(PageIndex::Get().Has(id)) << id;
      const auto page = tune::view::DescribePage(id, a, b, tune::view::DisplayMode::KVX1Base);
      EXPECT_EQ(page.outcome, tune::view::Outcome::Drawn) << id;
      EXPECT_EQ(page.id, id);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(s.last - s.first + 1)) << s.branch.name << " names ids outside";
  }
}

// An item's page takes in the bytes of every page below it: otherwise a
// difference below a left-out item would land at the top of the tree.
TEST(OutlineDbwTraction, EveryItemsBytesLieInsideItsParentsBytes) {
  tune::CKVX a, b;
  for (const Section& s : kSections) {
    SetPresent(a, s.slot, 1);
    SetPresent(b, s.slot, 1);
    std::map<int32_t, int32_t> parent;
    for (const Item& i : Build(s, a, b)) parent[i.id] = i.parent;
    for (const auto& [id, p] : parent) {
      for (int32_t up = p; up != -1; up = parent.at(up)) {
        const auto outer = SpansOf(up);
        for (const ByteSpan& inner : SpansOf(id)) EXPECT_TRUE(outline_test::Within(inner, outer)) << id << " under " << up;
      }
    }
  }
}

// Show differences only: the path to a single changed field stays whole and
// bold, and nothing else shows.
TEST(OutlineDbwTraction, OneChangedFieldShowsItsPathOnly) {
  const struct {
    int section;
    uint32_t offset;  // in the section's record
    std::vector<Item> items;
  } cases[] = {
      {1, 824, {{"Traction", 12000, -1}, {"Nitrous", 12019, 12000}, {"Stage 3", 12029, 12019}}},
      {1, 1684 + tune::iofn::kEcuPin,
       {{"Traction", 12000, -1}, {"I/O", 12051, 12000}, {"TC Enable", 12056, 12051}, {"ECU Pin", 12059, 12056}}},
      {1, 40, {{"Traction", 12000, -1}, {"Setup", 12001, 12000}, {"Max Driveshaft Speed", 12009, 12001}}},
      {1, 1424 + 8,
       {{"Traction", 12000, -1}, {"DBW", 12043, 12000}, {"Retard", 12044, 12043}, {"Axis", 12048, 12044}}},
      {0, 508 + tune::iofn::kEnabled,
       {{"Drive By Wire", 11000, -1}, {"I/O", 11010, 11000}, {"Brake Pedal", 11035, 11010},
        {"Enabled", 11036, 11035}}},
      {0, 16,
       {{"Drive By Wire", 11000, -1},
        {"Parameters", 11001, 11000},
        {"Dual Body Throttle Body Setup", 11003, 11001}}},
      {0, 36 + 60, {{"Drive By Wire", 11000, -1}, {"Settings", 11008, 11000}, {"Pedal vs Throttle", 11009, 11008}}},
  };
  for (const auto& c : cases) {
    const Section& s = kSections[c.section];
    tune::CKVX a, b;
    SetPresent(a, s.slot, 1);
    SetPresent(b, s.slot, 1);
    auto bytes = b.data().Record(c.section == 0 ? tune::SectionId::DBW : tune::SectionId::Traction);
    bytes[c.offset] ^= 0x01;
    EXPECT_EQ(Build(s, a, b, true), c.items) << s.branch.name << " +" << c.offset;
  }
}

// The places where the tree's order is not the id order, and labels that two
// items share.
TEST(OutlineDbwTraction, SiblingOrderAndSharedLabels) {
  tune::CKVX a, b;
  for (const Section& s : kSections) {
    SetPresent(a, s.slot, 1);
    SetPresent(b, s.slot, 1);
  }
  const Recorder dbw = outline_test::Build(kSections[0].branch, a, b);
  const Recorder traction = outline_test::Build(kSections[1].branch, a, b);
  EXPECT_EQ(traction.ChildrenOf(12000), (std::vector<int32_t>{12001, 12011, 12019, 12035, 12043, 12051}));
  EXPECT_EQ(traction.ChildrenOf(12001),
            (std::vector<int32_t>{12002, 12003, 12004, 12005, 12006, 12010, 12008, 12009, 12007}));
  EXPECT_EQ(traction.ChildrenOf(12051), (std::vector<int32_t>{12052, 12060, 12064, 12056}));
  EXPECT_EQ(traction.ChildrenOf(12019),
            (std::vector<int32_t>{12020, 12025, 12026, 12027, 12028, 12029, 12030, 12031, 12032, 12033, 12034}));
  EXPECT_EQ(traction.Find(12010)->label, "TC Enable");
  EXPECT_EQ(traction.Find(12056)->label, "TC Enable");
  for (int n = 0; n < 8; ++n) EXPECT_EQ(traction.Find(12027 + n)->label, "Stage " + std::to_string(n + 1));
  // Each method's levels and axis under one item labelled "Retard".
  for (int32_t method : {12011, 12019, 12035, 12043}) {
    EXPECT_EQ(traction.Find(method + 1)->label, "Retard") << method;
    EXPECT_EQ(traction.Find(method + 1)->parent, method);
    EXPECT_EQ(traction.ChildrenOf(method + 1),
              (std::vector<int32_t>{method + 2, method + 3, method + 4, method + 5}))
        << method;
  }
  EXPECT_EQ(dbw.ChildrenOf(11000), (std::vector<int32_t>{11001, 11008, 11010}));
  std::vector<int32_t> groups;
  for (int g = 0; g < 11; ++g) groups.push_back(11011 + 4 * g);
  EXPECT_EQ(dbw.ChildrenOf(11010), groups);
  EXPECT_EQ(dbw.Find(11035)->label, "Brake Pedal");
  EXPECT_EQ(dbw.Find(11051)->label, "Force Motor 2B");
}

}  // namespace
