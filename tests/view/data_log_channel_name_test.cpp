#include "Comparison/view/data_log_channel_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tunefile/io_function.h"
#include "tunefile/io_layout.h"

namespace tune::view {
namespace {

struct Slot {
  SectionId section;
  uint32_t offset;  // of the IOFunction in its record
};

// The 94 section functions in the order a channel id is resolved, written
// out from the record layouts (independently of the code under test).
std::vector<Slot> FunctionsInOrder() {
  std::vector<Slot> s;
  auto run = [&](SectionId id, uint32_t first, std::initializer_list<uint32_t> ks) {
    for (uint32_t k : ks) s.push_back({id, first + 68 * k});
  };
  run(SectionId::System, 60752, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  run(SectionId::System, 60752, {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 14});
  run(SectionId::Idle, 224, {0});
  run(SectionId::WM, 1204, {0, 1, 2, 3, 4, 5});
  for (uint32_t k = 0; k < 27; ++k) run(SectionId::Nitrous, 4312, {k});
  run(SectionId::Boost, 5776, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  run(SectionId::DBW, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  run(SectionId::Transmission, 2740, {0, 1, 2, 3});
  run(SectionId::Traction, 1616, {0, 1, 2, 3});
  s.push_back({SectionId::Advanced, 95280});
  s.push_back({SectionId::Advanced, 95212});
  s.push_back({SectionId::Advanced, 95348});
  return s;
}

Slot InputChannel(uint32_t q) { return {SectionId::IO, 12 + 328 * q}; }
Slot OutputChannel(uint32_t q) { return {SectionId::IO, 26252 + 1496 * q}; }

void Set(KVXData& tune, Slot s, int32_t id, const char* name) {
  auto record = tune.Record(s.section);
  WriteLE<int32_t>(record, s.offset + iofn::kFunctionId, id);
  WriteText(record, s.offset + iofn::kName, iofn::kNameSize, name);
}

// A tune in which every function and channel carries an id that no test asks
// for, so only what a test sets can match.
class ChannelNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tune_ = std::make_unique<KVXData>();
    std::memset(tune_.get(), 0, sizeof(KVXData));
    int32_t filler = 900000;
    for (const Slot& s : FunctionsInOrder()) Set(s, filler++, "filler");
    for (uint32_t q = 0; q < 80; ++q) Set(InputChannel(q), filler++, "filler");
    for (uint32_t q = 0; q < 62; ++q) Set(OutputChannel(q), filler++, "filler");
  }

  void Set(Slot s, int32_t id, const char* name) { view::Set(*tune_, s, id, name); }

  std::string Name(int32_t id) const { return DataLogChannelName(*tune_, id); }

  std::unique_ptr<KVXData> tune_;
};

TEST_F(ChannelNameTest, BuiltInChannelsWhenTheTuneCarriesNoSuchId) {
  const struct {
    int32_t id;
    const char* name;
  } cases[] = {
      {214, "TPS"},        {215, "MAP"},           {218, "RPM"},           {232, "Trans Line Temp"},
      {233, "CL Comp"},    {279, "AT Gear"},       {311, "AT 2D Gear #8"}, {314, "Boost PSIG"},
      {213, "Unknown"},    {315, "Unknown"},       {0, "Unknown"},         {-1, "Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(Name(c.id), c.name) << c.id;
}

// Every function and channel is reached where the record layout puts it.
TEST_F(ChannelNameTest, EveryFunctionAndChannelIsFound) {
  const auto functions = FunctionsInOrder();
  ASSERT_EQ(functions.size(), 94u);
  for (size_t i = 0; i < functions.size(); ++i) {
    Set(functions[i], 10000 + static_cast<int32_t>(i), ("fn" + std::to_string(i)).c_str());
  }
  for (uint32_t q = 0; q < 80; ++q) Set(InputChannel(q), 20000 + q, ("in" + std::to_string(q)).c_str());
  for (uint32_t q = 0; q < 62; ++q) Set(OutputChannel(q), 30000 + q, ("out" + std::to_string(q)).c_str());

  for (size_t i = 0; i < functions.size(); ++i) {
    EXPECT_EQ(Name(10000 + static_cast<int32_t>(i)), "fn" + std::to_string(i));
  }
  for (uint32_t q = 0; q < 80; ++q) EXPECT_EQ(Name(20000 + q), "in" + std::to_string(q));
  for (uint32_t q = 0; q < 62; ++q) EXPECT_EQ(Name(30000 + q), "out" + std::to_string(q));
}

// Each pair shares one id; the first of the pair must win.
TEST_F(ChannelNameTest, EarlierFunctionWinsASharedId) {
  const auto f = FunctionsInOrder();
  const Slot system14 = f[26], system15 = f[14], idle = f[27], advanced1 = f[91], advanced0 = f[92];
  ASSERT_EQ(system14.offset, 60752u + 68 * 14);
  const struct {
    Slot first;
    Slot second;
  } pairs[] = {
      {system15, system14},       // System 14 is tried after 15-26
      {system14, idle},           // ... but before the Idle function
      {advanced1, advanced0},     // Advanced's second record comes first
      {f[93], InputChannel(0)},   // any function before any channel
      {InputChannel(79), OutputChannel(0)},  // inputs before outputs
      {OutputChannel(0), OutputChannel(61)},
  };
  int32_t id = 40000;
  for (const auto& p : pairs) {
    SetUp();
    Set(p.second, id, "second");
    Set(p.first, id, "first");
    EXPECT_EQ(Name(id), "first") << "pair with id " << id;
    ++id;
  }
}

TEST_F(ChannelNameTest, TuneFunctionOverridesBuiltInButChannelsDoNot) {
  Set(FunctionsInOrder()[3], 218, "My RPM");
  Set(FunctionsInOrder()[93], 314, "Boost Gauge");
  Set(InputChannel(0), 214, "Throttle In");
  Set(OutputChannel(5), 233, "Out 233");
  EXPECT_EQ(Name(218), "My RPM");
  EXPECT_EQ(Name(314), "Boost Gauge");
  EXPECT_EQ(Name(214), "TPS");      // built-in comes before the channels
  EXPECT_EQ(Name(233), "CL Comp");
}

// As in a blank tune, where the last output channel carries id 213, the one
// id just below the built-in range: only the channel can name it.
TEST_F(ChannelNameTest, ChannelNamesAnIdNoBuiltInHas) {
  Set(OutputChannel(61), 213, "Output 62");
  EXPECT_EQ(Name(213), "Output 62");
  EXPECT_EQ(Name(315), "Unknown");
}

// A blanked Inputs/Outputs section: channels carry ids 72-213 with empty
// names, so 213 (the last output) reads as that empty name, not "Unknown",
// while the ids around it still resolve as before.
TEST(BlankTuneChannelNameTest, LastOutputCarries213) {
  auto tune = std::make_unique<KVXData>();
  std::memset(tune.get(), 0, sizeof(KVXData));
  layout::ApplyDefaults(layout::kIOLayout, tune->Record(SectionId::IO));
  ASSERT_EQ(ReadLE<int32_t>(tune->Record(SectionId::IO), io::OutputChannel(61)), 213);

  Set(*tune, OutputChannel(61), 213, "Fan Relay");
  EXPECT_EQ(DataLogChannelName(*tune, 213), "Fan Relay");
  Set(*tune, OutputChannel(61), 213, "");
  EXPECT_EQ(DataLogChannelName(*tune, 213), "");
  EXPECT_EQ(DataLogChannelName(*tune, 214), "TPS");
  EXPECT_EQ(DataLogChannelName(*tune, 315), "Unknown");
}

TEST_F(ChannelNameTest, NameStopsAtItsFieldEnd) {
  const Slot s = FunctionsInOrder()[0];
  Set(s, 777, "");
  auto record = tune_->Record(s.section);
  // 18 characters with no zero, and the label behind them filled as well.
  std::memset(record.data() + s.offset + iofn::kName, 'N', iofn::kNameSize);
  std::memset(record.data() + s.offset + iofn::kLabel, 'L', iofn::kLabelSize);
  EXPECT_EQ(Name(777), std::string(18, 'N'));

  Set(FunctionsInOrder()[1], 778, "");
  EXPECT_EQ(Name(778), "");  // an empty name is still the function's name
}

TEST_F(ChannelNameTest, EachFileUsesItsOwnNames) {
  auto other = std::make_unique<KVXData>(*tune_);
  Set(FunctionsInOrder()[27], 26, "IAC PWM");
  view::Set(*other, FunctionsInOrder()[27], 26, "Idle Motor");
  EXPECT_EQ(DataLogChannelName(*tune_, 26), "IAC PWM");
  EXPECT_EQ(DataLogChannelName(*other, 26), "Idle Motor");
}

}  // namespace
}  // namespace tune::view
