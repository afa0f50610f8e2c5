/*
 * Pins the byte layout of the nitrous record in two ways: where page ids point, and what a blank
 * record holds. The page tests walk kNitrousLayout into a map from id to span and compare it with
 * offsets written out here or with the nitrous field constants. The blank tests fill a buffer with
 * a chosen byte, apply the defaults over it and read fields back through those same constants.
 * Each test builds its own map or record, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"
#include "tunefile/nitrous_layout.h"

namespace tune::layout {
namespace {

struct PageMap {
  std::map<int32_t, PageSpan> byId;
  std::vector<int32_t> repeated;
};

PageMap NitrousPages() {
  PageMap m;
  ForEachPage(kNitrousLayout, [&](const PageSpan& s) {
    if (!m.byId.emplace(s.id, s).second) m.repeated.push_back(s.id);
  });
  return m;
}

// Both ends may touch: page 9017 runs from 132 to 196, and 9001, 184 bytes from 12, also ends at
// 196, so it counts as within.
bool Within(const PageSpan& s, const PageSpan& outer) {
  return s.offset >= outer.offset && s.offset + s.length <= outer.offset + outer.length;
}

// The fill marks what the defaults leave alone: a byte that no default writes still holds it
// afterwards.
std::vector<uint8_t> Blank(uint8_t fill) {
  std::vector<uint8_t> rec(kNitrousLayout.size, fill);
  ApplyDefaults(kNitrousLayout, rec);
  return rec;
}

TEST(NitrousLayout, WorkedPageIds) {
  const PageMap m = NitrousPages();
  struct Row { int32_t id; uint32_t offset, length; };
  // The offsets can be followed by hand. Stages take 444 bytes each from 740, so stage 7 (9179) is
  // at 740 + 7 * 444 = 3848. Functions take four ids and 68 bytes each, from 9475 at 4312, so
  // 9503, seven functions on, is at 4312 + 7 * 68 = 4788.
  const Row rows[] = {
      {9001, 12, 184},   {9002, 12, 4},     {9009, 40, 4},     {9010, 44, 4},      {9016, 68, 64},
      {9017, 132, 64},   {9018, 196, 544},  {9021, 204, 4},    {9029, 356, 4},     {9034, 676, 4},
      {9061, 364, 4},    {9107, 260, 4},    {9170, 736, 4},    {9171, 740, 3552},  {9172, 740, 444},
      {9179, 3848, 444}, {9184, 2516, 4},   {9232, 2568, 4},   {9268, 812, 4},     {9275, 3920, 4},
      {9380, 840, 64},   {9389, 1348, 64},  {9406, 1864, 4},   {9419, 3848 + 240, 4},
      {9452, 1120, 64},  {9467, 3848 + 228, 4},  {9468, 4292, 20}, {9473, 4308, 4},
      {9474, 4312, 1836}, {9475, 4312, 68}, {9478, 4376, 4},   {9503, 4788, 68},   {9507, 4856, 68},
      {9508, 4904, 4},   {9511, 4924, 68},  {9515, 4992, 68},  {9546, 5532, 4},    {9547, 5536, 68},
      {9579, 6080, 68},  {9581, 6140, 4},   {9582, 6144, 4},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(m.byId.count(r.id)) << r.id;
    EXPECT_EQ(m.byId.at(r.id).offset, r.offset) << r.id;
    EXPECT_EQ(m.byId.at(r.id).length, r.length) << r.id;
  }
  EXPECT_TRUE(m.byId.at(9475).ioGroup);
  EXPECT_FALSE(m.byId.at(9172).ioGroup);
}

// The RPM, boost and stage-1 flag pages of a GPO are one word; the percent
// view runs stage by stage over the eight GPOs.
TEST(NitrousLayout, GpoViewPagesShareTheGposBytes) {
  const PageMap m = NitrousPages();
  for (int k = 0; k < nitrous::kGpoCount; ++k) {
    const uint32_t g = nitrous::Gpo(k);
    EXPECT_EQ(m.byId.at(9027 + k).offset, g + nitrous::gpo::rpm.offset) << k;
    EXPECT_EQ(m.byId.at(9035 + k).offset, g + nitrous::gpo::boost.offset) << k;
    EXPECT_EQ(m.byId.at(9043 + k).offset, m.byId.at(9027 + k).offset) << k;
    for (int s = 0; s < 8; ++s) {
      // All eight GPOs of one stage come before those of the next. For s = 2 and k = 2 the flag
      // page is 9043 + 16 + 2 = 9061, at 364; for s = 7 and k = 7 the percent page is 9107 + 56 +
      // 7 = 9170, at 736.
      EXPECT_EQ(m.byId.at(9043 + 8 * s + k).offset, g + nitrous::gpo::stageEnabled.At(s)) << k << " " << s;
      EXPECT_EQ(m.byId.at(9107 + 8 * s + k).offset, g + nitrous::gpo::stagePercent.At(s)) << k << " " << s;
    }
  }
}

TEST(NitrousLayout, GroupPagesContainTheirMembers) {
  const PageMap m = NitrousPages();
  struct Nest { int32_t parent, first, last; };
  // The ranges include both ends and go to any depth: 9171 must hold its stages and also the
  // fields of each stage.
  const Nest nests[] = {{9001, 9002, 9017}, {9018, 9019, 9170}, {9171, 9172, 9467},
                        {9468, 9469, 9473}, {9474, 9475, 9582}};
  for (const Nest& n : nests)
    for (int32_t id = n.first; id <= n.last; ++id)
      EXPECT_TRUE(Within(m.byId.at(id), m.byId.at(n.parent))) << id << " outside " << n.parent;

  // Each GPO page reads inside its own GPO, each stage page inside its own stage.
  for (int32_t id = 9027; id <= 9170; ++id) {
    // These pages come in runs of eight, one page for each GPO, so the remainder picks the GPO:
    // 9061 - 9019 = 42, and 42 % 8 = 2.
    const int k = (id - 9019) % 8;
    const PageSpan gpo{0, nitrous::Gpo(k), nitrous::kGpoSize};
    EXPECT_TRUE(Within(m.byId.at(id), gpo)) << id << " outside GPO " << k;
  }
  for (int32_t id = 9180; id <= 9467; ++id) {
    // The same for stages: 9184 - 9172 = 12 and 12 % 8 = 4; its offset, 2516, is where stage 4
    // begins, 740 + 4 * 444.
    const int s = (id - 9172) % 8;
    EXPECT_TRUE(Within(m.byId.at(id), m.byId.at(9172 + s))) << id << " outside stage " << s;
  }
}

// Blanking writes every byte but the IOFunction pads and the bytes behind the
// zero of each IOFunction name and label.
TEST(NitrousLayout, DefaultsLeaveOnlyFunctionPadsAndTextTailsUnwritten) {
  // A byte the defaults write is equal in both records, while one they skip keeps its fill. The
  // two fills must differ, or no byte would show as unwritten.
  const auto a = Blank(0xEE), b = Blank(0x11);
  std::set<uint32_t> expected;
  for (int n = 0; n < nitrous::kFunctionCount; ++n) {
    const uint32_t f = nitrous::kFunctions + iofn::kSize * static_cast<uint32_t>(n);
    const size_t nameLength = ReadText(a, f + iofn::kName, iofn::kNameSize).size();
    // The zero after the name is written too, so the tail starts one past it: "N20 GPO #1" has 10
    // characters, so bytes 0 to 10 are written and 11 is the first expected here.
    for (uint32_t i = f + iofn::kName + nameLength + 1; i < f + iofn::kName + iofn::kNameSize; ++i) expected.insert(i);
    for (uint32_t i = f + iofn::kLabel + 1; i < f + iofn::kLabel + iofn::kLabelSize; ++i) expected.insert(i);
    for (uint32_t i : {0u, 1u}) expected.insert(f + iofn::kPad1 + i);
    for (uint32_t i : {0u, 1u, 2u}) expected.insert(f + iofn::kPad2 + i);
  }
  std::set<uint32_t> unwritten;
  for (uint32_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) unwritten.insert(i);
  // Equality catches both directions: a field left without a default, and a default that writes
  // into a pad or a tail.
  EXPECT_EQ(unwritten, expected);
}

TEST(NitrousLayout, DefaultValues) {
  const auto rec = Blank(0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, 0), 166);
  EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4);
  EXPECT_EQ(ReadLE<int32_t>(rec, 8), 6148);
  EXPECT_EQ(ReadLE<uint32_t>(rec, nitrous::tpsTrigger.offset), 1u);
  EXPECT_EQ(ReadLE<float>(rec, nitrous::afrLeanCutoff.offset), 2.0f);
  EXPECT_EQ(ReadLE<float>(rec, nitrous::afrRichCutoff.offset), 20.0f);
  EXPECT_EQ(ReadLE<float>(rec, nitrous::purgeStartFrequency.offset), 1.0f);
  EXPECT_EQ(ReadLE<float>(rec, nitrous::purgeEndFrequency.offset), 999.0f);

  // Whole RPM, the fraction of each step dropped.
  const std::pair<uint32_t, float> rpm[] = {{0, 0}, {1, 1333}, {2, 2666}, {3, 4000}, {7, 9333}, {14, 18666}, {15, 20000}};
  // The axis climbs to 20000 in fifteen steps: entry 14 comes to 18666.67 and must be stored as
  // 18666, where rounding would give 18667.
  for (const auto& [i, v] : rpm) EXPECT_EQ(ReadLE<float>(rec, nitrous::rpmAxis.At(i)), v) << i;

  // 0 to 999 kPa in sixteen equal steps, in psi.
  EXPECT_EQ(ReadLE<float>(rec, nitrous::boostAxis.At(0)), 0.0f);
  // A step is 999 / 15 = 66.6 kPa, about 9.6595 psi, and the last entry is the full 999 kPa. The
  // tolerance allows for the conversion, which is not exact in a float.
  EXPECT_NEAR(ReadLE<float>(rec, nitrous::boostAxis.At(1)), 9.65951, 1e-4);
  EXPECT_NEAR(ReadLE<float>(rec, nitrous::boostAxis.At(15)), 144.89271, 1e-4);
  for (uint32_t i = 1; i < 16; ++i)
    EXPECT_NEAR(ReadLE<float>(rec, nitrous::boostAxis.At(i)) - ReadLE<float>(rec, nitrous::boostAxis.At(i - 1)),
                9.65951, 1e-4) << i;

  for (uint32_t i = nitrous::gpoTypes.offset; i < nitrous::Stage(0); ++i) EXPECT_EQ(rec[i], 0) << i;

  for (int s = 0; s < nitrous::kStageCount; ++s) {
    const uint32_t st = nitrous::Stage(s);
    EXPECT_EQ(ReadLE<float>(rec, st + nitrous::stage::retardHold.offset), 0.5f) << s;
    EXPECT_EQ(ReadLE<float>(rec, st + nitrous::stage::closedLoopTargetAfr.offset), 14.0f) << s;
    EXPECT_EQ(ReadLE<float>(rec, st + nitrous::stage::frequency.offset), 10.0f) << s;
    EXPECT_EQ(ReadLE<int32_t>(rec, st + nitrous::stage::activate.offset), 0) << s;
    // Both time axes of a stage climb in fifteen steps of 6.6 up to 99.0, and are compared
    // exactly.
    const std::pair<uint32_t, float> time[] = {{0, 0.0f}, {1, 6.6f}, {5, 33.0f}, {15, 99.0f}};
    for (const auto& [i, v] : time) {
      EXPECT_EQ(ReadLE<float>(rec, st + nitrous::stage::retardTimeAxis.At(i)), v) << s << " " << i;
      EXPECT_EQ(ReadLE<float>(rec, st + nitrous::stage::progressiveTimeAxis.At(i)), v) << s << " " << i;
    }
  }
}

TEST(NitrousLayout, FunctionCensus) {
  const auto rec = Blank(0xEE);
  struct Row { int n; int32_t id; const char* name; int32_t enabled; uint8_t flagByte; uint32_t type; };
  // Ids do not follow the record order throughout: input 3 has 35 but input 4 has 337, and GPO 4
  // has 45 but GPO 5 has 346. The rows stand on both sides of these jumps.
  const Row spot[] = {
      {0, 33, "N20 Input #1", 0, 1, Ground},      {2, 35, "N20 Input #3", 0, 1, Ground},
      {3, 337, "N20 Input #4", 0, 1, Ground},     {7, 341, "N20 Input #8", 0, 1, Ground},
      {8, 36, "N20 Enable", 1, 1, Ground},        {9, 37, "N20 Purge In", 0, 1, Ground},
      {10, 38, "N20 Stg1 Out", 0, 0, PwmPlus},    {13, 41, "N20 Stg4 Out", 0, 0, PwmPlus},
      {14, 342, "N20 Stg5 Out", 0, 0, PwmPlus},   {17, 345, "N20 Stg8 Out", 0, 0, PwmPlus},
      {18, 42, "N20 GPO #1", 0, 0, Ground},       {21, 45, "N20 GPO #4", 0, 0, Ground},
      {22, 346, "N20 GPO #5", 0, 0, Ground},      {25, 349, "N20 GPO #8", 0, 0, Ground},
      {26, 46, "N20 Purge Out", 0, 0, PwmPlus},
  };
  auto at = [](int n) { return nitrous::kFunctions + iofn::kSize * static_cast<uint32_t>(n); };
  for (const Row& r : spot) {
    const uint32_t f = at(r.n);
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kFunctionId), r.id) << r.n;
    EXPECT_EQ(ReadText(rec, f + iofn::kName, iofn::kNameSize), r.name) << r.n;
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kEnabled), r.enabled) << r.n;
    EXPECT_EQ(rec[f + iofn::kFlagByte], r.flagByte) << r.n;
    EXPECT_EQ(ReadLE<uint32_t>(rec, f + iofn::kType), r.type) << r.n;
  }
  std::set<int32_t> ids;
  std::set<std::string> names;
  int enabled = 0;
  for (int n = 0; n < nitrous::kFunctionCount; ++n) {
    const uint32_t f = at(n);
    const int32_t id = ReadLE<int32_t>(rec, f + iofn::kFunctionId);
    EXPECT_TRUE(ids.insert(id).second) << "function id " << id << " twice";
    // The ranges hold 14 and 13 ids, so with no id twice, 27 functions use up every one.
    EXPECT_TRUE((id >= 33 && id <= 46) || (id >= 337 && id <= 349)) << id;
    const std::string name = ReadText(rec, f + iofn::kName, iofn::kNameSize);
    EXPECT_LE(name.size(), 17u) << id;
    EXPECT_TRUE(names.insert(name).second) << "name " << name << " twice";
    EXPECT_EQ(ReadText(rec, f + iofn::kLabel, iofn::kLabelSize), "") << id;
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kReserved), 0) << id;
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kFixedPin), 0) << id;
    EXPECT_EQ(rec[f + iofn::kFlagByte], n < 10 ? 1 : 0) << "inputs come first: " << id;
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kEcuPin), kNoPin) << id;
    if (ReadLE<int32_t>(rec, f + iofn::kEnabled) != 0) enabled = id;
  }
  EXPECT_EQ(enabled, 36) << "only the enable input is in use in a blank record";
}

}  // namespace
}  // namespace tune::layout
