// The Inputs/Outputs branch: which groups each channel offers for the two
// tunes, where its items stand, and that every item's compared bytes take in
// those of the items under it (so "Show Differences Only" never strands one).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "Comparison/shell/outline.h"
#include "Comparison/shell/outline_branches.h"
#include "Comparison/tunefile/io_layout.h"
#include "Comparison/tunefile/kvx.h"

namespace {

using shell::IOutlineTarget;

class Tree : public IOutlineTarget {
 public:
  struct Item {
    std::string label;
    int32_t id;
    int parent;  // index into items, -1 top level
  };
  Ref AddOutlineItem(const std::string& label, int32_t id, Ref parent) override { return Add(label, id, parent); }
  Ref AddOutlineGroup(const std::string& label, int32_t id, Ref parent) override { return Add(label, id, parent); }

  std::vector<Item> items;
  std::set<int32_t> leftOut;

  const Item* Find(int32_t id) const {
    for (const Item& i : items)
      if (i.id == id) return &i;
    return nullptr;
  }
  // The labels from the top level down to the item, joined by "/".
  std::string Path(int32_t id) const {
    const Item* it = Find(id);
    if (!it) return "(absent)";
    std::string path = it->label;
    for (int p = it->parent; p >= 0; p = items[static_cast<size_t>(p)].parent)
      path = items[static_cast<size_t>(p)].label + "/" + path;
    return path;
  }
  // Ids of the items under the item with `id` (at any depth).
  std::set<int32_t> Under(int32_t id) const {
    std::set<int32_t> out;
    for (size_t k = 0; k < items.size(); ++k)
      for (int p = items[k].parent; p >= 0; p = items[static_cast<size_t>(p)].parent)
        if (items[static_cast<size_t>(p)].id == id) {
          out.insert(items[k].id);
          break;
        }
    return out;
  }

 private:
  Ref Add(const std::string& label, int32_t id, Ref parent) {
    if (leftOut.count(id) != 0) return nullptr;
    const int p = parent == nullptr ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(parent)) - 1;
    items.push_back({label, id, p});
    return reinterpret_cast<Ref>(static_cast<intptr_t>(items.size()));
  }
};

class IOBranchTest : public ::testing::Test {
 protected:
  IOBranchTest() {
    for (tune::CKVX* f : {&file1, &file2}) f->data.global.Set<int32_t>(tune::global::SlotPresent(5), 1);
  }
  Tree Build() {
    Tree t;
    shell::BuildBranch(shell::outline::kBranches[shell::outline::kIOBranch], file1.data, file2.data, t);
    return t;
  }
  static void SetInput(tune::CKVX& f, int n, int32_t enabled, int32_t type) {
    f.data.io.Set<int32_t>(tune::io::InputChannel(n) + tune::iofn::kEnabled, enabled);
    f.data.io.Set<int32_t>(tune::io::InputChannel(n) + tune::iofn::kType, type);
  }
  static void SetOutput(tune::CKVX& f, int n, int32_t enabled, int32_t type) {
    f.data.io.Set<int32_t>(tune::io::OutputChannel(n) + tune::iofn::kEnabled, enabled);
    f.data.io.Set<int32_t>(tune::io::OutputChannel(n) + tune::iofn::kType, type);
  }
  // Item c + k of a channel (the page of field k + 1).
  static int32_t In(int n, int k) { return tune::io::InputPage(n, k + 1); }
  static int32_t Out(int n, int k) { return tune::io::OutputPage(n, k + 1); }
  tune::CKVX file1, file2;
};

TEST_F(IOBranchTest, PresentFlagsOfBothFilesGuardTheBranch) {
  const struct {
    int32_t present1, present2;
    bool top, rest;
  } cases[] = {{0, 0, false, false}, {0, 1, true, false}, {3, 0, true, false}, {1, 1, true, true}};
  for (const auto& c : cases) {
    file1.data.global.Set<int32_t>(tune::global::SlotPresent(5), c.present1);
    file2.data.global.Set<int32_t>(tune::global::SlotPresent(5), c.present2);
    const Tree t = Build();
    const Tree::Item* top = t.Find(100000);
    ASSERT_EQ(top != nullptr, c.top) << c.present1 << "/" << c.present2;
    if (top) {
      EXPECT_EQ(top->label, "Inputs/Outputs");
      EXPECT_EQ(top->parent, -1);
    }
    EXPECT_EQ(t.Find(105001) != nullptr, c.rest) << c.present1 << "/" << c.present2;
    EXPECT_EQ(t.items.size() > 1, c.rest);
  }
}

TEST_F(IOBranchTest, InputGroupsNeedTheSameEnabledChannelOfOneUsableType) {
  const struct {
    int32_t enabled1, enabled2, type1, type2;
    bool shown;
  } cases[] = {
      {1, 1, tune::Volt5, tune::Volt5, true},
      {-1, -1, tune::Internal, tune::Internal, true},
      {1, 1, tune::Volt5 | tune::Volt20, tune::Volt5 | tune::Volt20, true},  // any equal type but the two wires
      {1, 2, tune::Volt5, tune::Volt5, false},
      {1, 0, tune::Volt5, tune::Volt5, false},
      {0, 0, tune::Volt5, tune::Volt5, false},
      {1, 1, tune::Volt5, tune::Volt20, false},
      {1, 1, tune::Plus12V, tune::Plus12V, false},
      {1, 1, tune::Ground, tune::Ground, false},
  };
  const int n = 1;
  for (const auto& c : cases) {
    SetInput(file1, n, c.enabled1, c.type1);
    SetInput(file2, n, c.enabled2, c.type2);
    const Tree t = Build();
    const std::set<int32_t> under = t.Under(In(n, 0));
    std::set<int32_t> expected = {In(n, 1), In(n, 2), In(n, 3), In(n, 4)};
    if (c.shown) {
      for (int k = 5; k <= 25; ++k) expected.insert(In(n, k));
      for (int k = 28; k <= 46; ++k) expected.insert(In(n, k));
      for (int k = 48; k <= 52; ++k) expected.insert(In(n, k));
    }
    EXPECT_EQ(under, expected) << c.enabled1 << "/" << c.enabled2 << " " << c.type1 << "/" << c.type2;
    // The neighbours keep their four items.
    EXPECT_EQ(t.Under(In(n - 1, 0)).size(), 4u);
    EXPECT_EQ(t.Under(In(n + 1, 0)).size(), 4u);
  }
  // The Sensor items of input channels 1 and 2.
  SetInput(file1, 0, 1, tune::Volt5);
  SetInput(file2, 0, 1, tune::Volt5);
  SetInput(file1, 1, 1, tune::Volt5);
  SetInput(file2, 1, 1, tune::Volt5);
  const Tree t = Build();
  EXPECT_EQ(t.Path(100007), "Inputs/Outputs/Inputs/Input #1/Sensor");
  EXPECT_EQ(t.Path(100061), "Inputs/Outputs/Inputs/Input #2/Sensor");
}

TEST_F(IOBranchTest, OutputGroupsNeedTheSameEnabledFlagAndPwmForTheRest) {
  const struct {
    int32_t enabled1, enabled2, type1, type2;
    bool triggers, pwm;
  } cases[] = {
      {1, 1, tune::PwmPlus, tune::PwmMinus, true, true},
      {5, 5, tune::PwmMinus, tune::PwmMinus, true, true},
      {1, 1, tune::Ground, tune::Ground, true, false},
      {1, 1, tune::PwmPlus, tune::Ground, true, false},
      {1, 1, tune::Ground, tune::PwmPlus, true, false},
      {1, 1, tune::PwmPlus | tune::PwmMinus, tune::PwmPlus, true, false},
      {1, 2, tune::PwmPlus, tune::PwmPlus, false, false},
      {0, 0, tune::PwmPlus, tune::PwmPlus, false, false},
      {0, 1, tune::PwmPlus, tune::PwmPlus, false, false},
  };
  const int n = 61;
  for (const auto& c : cases) {
    SetOutput(file1, n, c.enabled1, c.type1);
    SetOutput(file2, n, c.enabled2, c.type2);
    const Tree t = Build();
    std::set<int32_t> expected = {Out(n, 1), Out(n, 2), Out(n, 3), Out(n, 4)};
    if (c.triggers)
      for (int k = 5; k <= 60; ++k) expected.insert(Out(n, k));
    if (c.pwm) {
      for (int k = 61; k <= 69; ++k) expected.insert(Out(n, k));
      for (int k = 72; k <= 83; ++k) expected.insert(Out(n, k));
    }
    EXPECT_EQ(t.Under(Out(n, 0)), expected) << c.enabled1 << "/" << c.enabled2 << " " << c.type1 << "/" << c.type2;
    EXPECT_EQ(t.Under(Out(n - 1, 0)).size(), 4u);
  }
}

TEST_F(IOBranchTest, ItemsStandUnderTheirGroupsWithTheirOwnLabels) {
  SetInput(file1, 2, 1, tune::Thermistor);
  SetInput(file2, 2, 1, tune::Thermistor);
  SetOutput(file1, 0, 1, tune::PwmPlus);
  SetOutput(file2, 0, 1, tune::PwmMinus);
  const Tree t = Build();
  const struct {
    int32_t id;
    const char* path;
  } cases[] = {
      {100001, "Inputs/Outputs/Inputs"},
      {In(79, 0), "Inputs/Outputs/Inputs/Input #80"},
      {In(79, 4), "Inputs/Outputs/Inputs/Input #80/ECU Pin"},
      {In(2, 6), "Inputs/Outputs/Inputs/Input #3/Sensor/Type"},
      {In(2, 17), "Inputs/Outputs/Inputs/Input #3/Sensor/PCLCD Caution"},
      {In(2, 20), "Inputs/Outputs/Inputs/Input #3/Sensor/SwitchedWarning"},
      {In(2, 25), "Inputs/Outputs/Inputs/Input #3/Sensor/Calibration"},
      {In(2, 35), "Inputs/Outputs/Inputs/Input #3/Sensor/Type Data/Speed/Min Signal Voltage"},
      {In(2, 40), "Inputs/Outputs/Inputs/Input #3/Sensor/Type Data/Gear/Gear #3 Voltage"},
      {In(2, 45), "Inputs/Outputs/Inputs/Input #3/Sensor/Type Data/Gear/Gear #8 Voltage"},
      {In(2, 46), "Inputs/Outputs/Inputs/Input #3/Sensor/Type Data/Offset"},
      {In(2, 52), "Inputs/Outputs/Inputs/Input #3/CAN Bus/Serial"},
      {105001, "Inputs/Outputs/Outputs"},
      {Out(61, 0), "Inputs/Outputs/Outputs/Output #62"},
      {Out(0, 19), "Inputs/Outputs/Outputs/Output #1/Triggers/And/Or"},
      {Out(0, 27), "Inputs/Outputs/Outputs/Output #1/Triggers/Sensor/Trigger 5"},
      {Out(0, 28), "Inputs/Outputs/Outputs/Output #1/Triggers/Sensor/Trigger 1 LTGT"},
      {Out(0, 47), "Inputs/Outputs/Outputs/Output #1/Triggers/Sensor/Trigger 5 Secondary Value"},
      {Out(0, 60), "Inputs/Outputs/Outputs/Output #1/Linked Outputs/Output 5 Enabled"},
      {Out(0, 69), "Inputs/Outputs/Outputs/Output #1/PWM Setup/Table"},
      {Out(0, 76), "Inputs/Outputs/Outputs/Output #1/CAN Bus/Serial"},
      {Out(0, 81), "Inputs/Outputs/Outputs/Output #1/Timer/Active Time"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.Path(c.id), c.path) << c.id;
  // Interleaved siblings: each trigger's items together, trigger by trigger.
  std::vector<int32_t> switched, sensor;
  for (const Tree::Item& i : t.items) {
    if (i.parent >= 0 && t.items[static_cast<size_t>(i.parent)].id == Out(0, 6)) switched.push_back(i.id);
    if (i.parent >= 0 && t.items[static_cast<size_t>(i.parent)].id == Out(0, 20)) sensor.push_back(i.id);
  }
  std::vector<int32_t> expectSwitched = {Out(0, 7), Out(0, 8)};
  std::vector<int32_t> expectSensor = {Out(0, 21), Out(0, 22)};
  for (int k = 1; k <= 5; ++k) {
    expectSwitched.insert(expectSwitched.end(), {Out(0, 8 + k), Out(0, 13 + k)});
    expectSensor.insert(expectSensor.end(),
                        {Out(0, 22 + k), Out(0, 27 + k), Out(0, 32 + k), Out(0, 37 + k), Out(0, 42 + k)});
  }
  EXPECT_EQ(switched, expectSwitched);
  EXPECT_EQ(sensor, expectSensor);
}

// With every group shown, each item's compared bytes hold its children's, so
// an item left out for being equal never has a differing item under it.
TEST_F(IOBranchTest, EveryItemsBytesTakeInTheBytesOfTheItemsUnderIt) {
  for (int n = 0; n < tune::io::kInputCount; ++n) {
    SetInput(file1, n, 1, tune::Volt5);
    SetInput(file2, n, 1, tune::Volt5);
  }
  for (int n = 0; n < tune::io::kOutputCount; ++n) {
    SetOutput(file1, n, 1, tune::PwmPlus);
    SetOutput(file2, n, 1, tune::PwmPlus);
  }
  const Tree t = Build();
  const auto& index = tune::doc::PageIndex::Get();
  for (const Tree::Item& item : t.items) {
    if (item.parent < 0) continue;
    const Tree::Item& parent = t.items[static_cast<size_t>(item.parent)];
    tune::doc::ByteSpan mine[2], theirs[2];
    const int m = tune::doc::PageIndex::SpansOf(index.Find(item.id), mine);
    const int p = tune::doc::PageIndex::SpansOf(index.Find(parent.id), theirs);
    ASSERT_GT(m, 0) << item.id;
    for (int a = 0; a < m; ++a) {
      bool inside = false;
      for (int b = 0; b < p; ++b)
        inside |= mine[a].offset >= theirs[b].offset &&
                  mine[a].offset + mine[a].length <= theirs[b].offset + theirs[b].length;
      EXPECT_TRUE(inside) << item.id << " \"" << item.label << "\" outside " << parent.id;
    }
  }
}

}  // namespace
