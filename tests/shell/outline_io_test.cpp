// The Inputs/Outputs branch: which groups each channel offers for the two
// tunes, where its items stand, and that every item's compared bytes take in
// those of the items under it (so "Show Differences Only" never strands one).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tunefile/io_layout.h"
#include "tunefile/kvx.h"
#include "tests/shell/outline_recorder.h"

namespace {

using outline_test::Recorder;

// Every test gets a fresh fixture with slot 5 marked present in both files, which opens the whole
// branch. Channel settings made in one test therefore do not reach another, but they do persist
// between the cases of a loop.
class IOBranchTest : public ::testing::Test {
 protected:
  IOBranchTest() {
    for (tune::CKVX* f : {&file1, &file2}) outline_test::SetPresent(*f, 5, 1);
  }
  // Reads the files as they are at the call, so a test has to build again after changing a flag,
  // an enabled value or a type.
  Recorder Build() { return outline_test::Build(shell::outline::kBranches[shell::outline::kIOBranch], file1, file2); }
  // Channels count from 0 here while the labels count from 1: n = 79 is the item "Input #80".
  static void SetInput(tune::CKVX& f, int n, int32_t enabled, int32_t type) {
    f.data().io.Set<int32_t>(tune::io::InputChannel(n) + tune::iofn::kEnabled, enabled);
    f.data().io.Set<int32_t>(tune::io::InputChannel(n) + tune::iofn::kType, type);
  }
  static void SetOutput(tune::CKVX& f, int n, int32_t enabled, int32_t type) {
    f.data().io.Set<int32_t>(tune::io::OutputChannel(n) + tune::iofn::kEnabled, enabled);
    f.data().io.Set<int32_t>(tune::io::OutputChannel(n) + tune::iofn::kType, type);
  }
  // Item c + k of a channel (the page of field k + 1).
  static int32_t In(int n, int k) { return tune::io::InputPage(n, k + 1); }
  // The same shift by one for outputs: Out(0, 19) asks for the page of field 20 of the first
  // output.
  static int32_t Out(int n, int k) { return tune::io::OutputPage(n, k + 1); }
  tune::CKVX file1, file2;
};

// One nonzero flag is enough for the top item, but the rest needs both. The value itself does not
// matter: 3 and 0 give the top item alone, just as 0 and 1 do.
TEST_F(IOBranchTest, PresentFlagsOfBothFilesGuardTheBranch) {
  const struct {
    int32_t present1, present2;
    bool top, rest;
  } cases[] = {{0, 0, false, false}, {0, 1, true, false}, {3, 0, true, false}, {1, 1, true, true}};
  for (const auto& c : cases) {
    outline_test::SetPresent(file1, 5, c.present1);
    outline_test::SetPresent(file2, 5, c.present2);
    const Recorder t = Build();
    const Recorder::Item* top = t.Find(100000);
    ASSERT_EQ(top != nullptr, c.top) << c.present1 << "/" << c.present2;
    if (top) {
      EXPECT_EQ(top->label, "Inputs/Outputs");
      EXPECT_EQ(top->parent, -1);
    }
    EXPECT_EQ(t.Find(105001) != nullptr, c.rest) << c.present1 << "/" << c.present2;
    EXPECT_EQ(t.items.size() > 1, c.rest);
  }
}

// The enabled values must be nonzero and equal, not merely both set: -1/-1 shows the groups, 1/2
// does not. The types must be equal as well, and neither Plus12V nor Ground will do.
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
  // A channel with a neighbour on each side, so that a condition reading the wrong channel changes
  // the counts checked for n - 1 and n + 1.
  const int n = 1;
  for (const auto& c : cases) {
    SetInput(file1, n, c.enabled1, c.type1);
    SetInput(file2, n, c.enabled2, c.type2);
    const Recorder t = Build();
    // Under takes in items at all depths below the channel, so nested ones such as those in Type
    // Data are compared too.
    const std::set<int32_t> under = t.Under(In(n, 0));
    std::set<int32_t> expected = {In(n, 1), In(n, 2), In(n, 3), In(n, 4)};
    if (c.shown) {
      // Shown groups add 21 + 19 + 5 = 45 items to the basic four. The gaps matter: the sets must
      // match exactly, so an item at k = 26, 27 or 47 fails the test.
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
  // Channel index 1 still holds the Ground type from the last case above, which hides its groups,
  // so it is set again here.
  SetInput(file1, 1, 1, tune::Volt5);
  SetInput(file2, 1, 1, tune::Volt5);
  const Recorder t = Build();
  // Literal ids instead of In() keep this check independent of the page arithmetic. The Sensor
  // items of neighbouring channels lie 54 ids apart.
  EXPECT_EQ(t.Path(100007), "Inputs/Outputs/Inputs/Input #1/Sensor");
  EXPECT_EQ(t.Path(100061), "Inputs/Outputs/Inputs/Input #2/Sensor");
}

// Unlike inputs, the two types may differ: PwmPlus against PwmMinus still shows the PWM items.
// Each must be exactly one of the two, though, so a value combining both bits does not count.
// Triggers depend on the enabled values alone.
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
    const Recorder t = Build();
    std::set<int32_t> expected = {Out(n, 1), Out(n, 2), Out(n, 3), Out(n, 4)};
    if (c.triggers)
      for (int k = 5; k <= 60; ++k) expected.insert(Out(n, k));
    // Adds 9 + 12 = 21 items to the 4 basic and 56 trigger ones. Ids at k = 70 and 71 are expected
    // to be absent.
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
  // Opposite PWM types on purpose: the paths under PWM Setup, CAN Bus and Timer exist only if such
  // a pair opens those groups.
  SetOutput(file1, 0, 1, tune::PwmPlus);
  SetOutput(file2, 0, 1, tune::PwmMinus);
  const Recorder t = Build();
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
  // Path joins the labels from the top item down with slashes, and a label may hold a slash
  // itself, as "Inputs/Outputs" and "And/Or" do.
  for (const auto& c : cases) EXPECT_EQ(t.Path(c.id), c.path) << c.id;
  // Interleaved siblings: each trigger's items together, trigger by trigger.
  std::vector<int32_t> switched, sensor;
  // Walks the items in recorded order and collects them in vectors, because the sets used in the
  // tests above would lose the sibling order.
  for (const Recorder::Item& i : t.items) {
    if (i.parent == Out(0, 6)) switched.push_back(i.id);
    if (i.parent == Out(0, 20)) sensor.push_back(i.id);
  }
  std::vector<int32_t> expectSwitched = {Out(0, 7), Out(0, 8)};
  std::vector<int32_t> expectSensor = {Out(0, 21), Out(0, 22)};
  // For k = 1 this appends 9 and 14 to the switched list and 23, 28, 33, 38 and 43 to the sensor
  // list; k = 5 ends them at 18 and 47.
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
  // Enables every channel alike in both files, since an item that is not offered would go
  // unchecked.
  for (int n = 0; n < tune::io::kInputCount; ++n) {
    SetInput(file1, n, 1, tune::Volt5);
    SetInput(file2, n, 1, tune::Volt5);
  }
  for (int n = 0; n < tune::io::kOutputCount; ++n) {
    SetOutput(file1, n, 1, tune::PwmPlus);
    SetOutput(file2, n, 1, tune::PwmPlus);
  }
  const Recorder t = Build();
  for (const Recorder::Item& item : t.items) {
    const Recorder::Item* parent = t.Parent(item);
    // The top item has no parent to be compared with.
    if (!parent) continue;
    const auto mine = outline_test::SpansOf(item.id);
    const auto theirs = outline_test::SpansOf(parent->id);
    // With no spans the loop below would pass without checking anything.
    ASSERT_GT(mine.size(), 0u) << item.id;
    for (const auto& s : mine)
      EXPECT_TRUE(outline_test::Within(s, theirs)) << item.id << " \"" << item.label << "\" outside " << parent->id;
  }
}

}  // namespace
