// The upgrades of old records, checked against the old layouts word by word
// and against the tune-file side's own layouts and defaults.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <set>

#include "tunefile/byte_field.h"
#include "tunefile/section_layouts.h"
#include "Converter/legacy_format.h"
#include "Converter/upgrades.h"
#include "legacy_fixture.h"

namespace {

using legacy_fixture::Decode;
using legacy_fixture::OldRecord;
using legacy_fixture::WordAt;
using tune::SectionId;

// The fill is whatever the tune held before the upgrade, so a byte the upgrade leaves alone still
// shows it in the result. The id must belong to a type that has an upgrade: the pointer is called
// unchecked, which is why the header test skips types whose pointer is null.
std::vector<uint8_t> Upgraded(SectionId id, const std::vector<uint8_t>& old, uint8_t fill) {
  std::vector<uint8_t> rec(tune::Record(id).size, fill);
  converter::FindLegacyType(static_cast<uint32_t>(id))->upgrade(rec, old);
  return rec;
}
// A made-up old record of the size the legacy table gives for the type. Its words can be read back
// with Decode, which tells the old offset a word was copied from and whether its sign was turned
// on the way.
std::vector<uint8_t> OldOf(SectionId id) { return OldRecord(converter::FindLegacyType(uint32_t(id))->oldSize); }

float F(const std::vector<uint8_t>& b, size_t at) { return tune::ReadLE<float>(b, at); }
int32_t I(const std::vector<uint8_t>& b, size_t at) { return tune::ReadLE<int32_t>(b, at); }

// ---- Every sampled version-4 word comes from the old offset the layouts name.

struct Provenance {
  // One expectation: the word at dst in the new record must be the word at old in the old one,
  // with its sign turned when negated is set.
  SectionId id;
  size_t dst;
  size_t old;
  bool negated = false;
};

// The samples sit on both sides of the places where the distance between the layouts changes. In
// Spark, 4368 comes from 4356 (12 back) but 4372 from 4392 (20 ahead), so the 32 old bytes 4360 to
// 4391 are dropped between them. One old word may also feed several new ones: IO 160 and 288 both
// come from 140, and Nitrous 752 and 2084 both from 164.
const Provenance kProvenance[] = {
    {SectionId::Global, 2088, 12}, {SectionId::Global, 4200, 4188},
    {SectionId::Fuel, 12, 0}, {SectionId::Fuel, 8876, 8864}, {SectionId::Fuel, 8880, 8868, true},
    {SectionId::Fuel, 9388, 9376, true}, {SectionId::Fuel, 9392, 9892}, {SectionId::Fuel, 10952, 11476},
    {SectionId::Spark, 4368, 4356}, {SectionId::Spark, 4372, 4392}, {SectionId::Spark, 4496, 4516},
    {SectionId::Idle, 24, 20}, {SectionId::Idle, 36, 56}, {SectionId::Idle, 72, 108}, {SectionId::Idle, 76, 116},
    {SectionId::Idle, 80, 120}, {SectionId::Idle, 88, 144}, {SectionId::Idle, 92, 148}, {SectionId::Idle, 96, 232},
    {SectionId::Idle, 220, 356}, {SectionId::Idle, 224, 424}, {SectionId::Idle, 288, 488},
    {SectionId::Sensor, 148, 136}, {SectionId::Sensor, 152, 148}, {SectionId::Sensor, 292, 296},
    {SectionId::Sensor, 432, 444}, {SectionId::Sensor, 572, 592}, {SectionId::Sensor, 708, 728},
    {SectionId::WM, 48, 36}, {SectionId::WM, 52, 76}, {SectionId::WM, 1608, 1632},
    {SectionId::Transmission, 96, 84}, {SectionId::Transmission, 100, 144}, {SectionId::Transmission, 992, 1036},
    {SectionId::Transmission, 996, 1040}, {SectionId::Transmission, 1000, 1048}, {SectionId::Transmission, 1020, 1088},
    {SectionId::Transmission, 1024, 1096}, {SectionId::Transmission, 2136, 2208}, {SectionId::Transmission, 2140, 2240},
    {SectionId::Transmission, 2292, 2424}, {SectionId::Transmission, 2740, 3896}, {SectionId::Transmission, 3008, 4164},
    {SectionId::DBW, 32, 20}, {SectionId::DBW, 36, 72}, {SectionId::DBW, 96, 132}, {SectionId::DBW, 100, 264},
    {SectionId::DBW, 844, 1008},
    {SectionId::System, 16, 0}, {SectionId::System, 44, 28}, {SectionId::System, 48, 32}, {SectionId::System, 248, 232},
    {SectionId::System, 252, 236}, {SectionId::System, 308, 292}, {SectionId::System, 1372, 344},
    {SectionId::System, 2544, 584}, {SectionId::System, 3752, 628}, {SectionId::System, 3788, 664},
    {SectionId::System, 3816, 668}, {SectionId::System, 3900, 968}, {SectionId::System, 3960, 1044},
    {SectionId::System, 3968, 1092}, {SectionId::System, 4008, 1164}, {SectionId::System, 4016, 1300},
    {SectionId::System, 4020, 1168}, {SectionId::System, 4148, 1232}, {SectionId::System, 4156, 1304},
    {SectionId::System, 4160, 1236}, {SectionId::System, 4428, 1348}, {SectionId::System, 4464, 1384},
    {SectionId::System, 4584, 1464}, {SectionId::System, 4704, 1544}, {SectionId::System, 4824, 1680},
    {SectionId::System, 4944, 1816}, {SectionId::System, 5064, 1896}, {SectionId::System, 5184, 1976},
    {SectionId::System, 5304, 2112}, {SectionId::System, 5424, 2248}, {SectionId::System, 5544, 2384},
    {SectionId::System, 6096, 2968}, {SectionId::System, 6640, 3536}, {SectionId::System, 6644, 3544},
    {SectionId::System, 6656, 3560}, {SectionId::System, 7180, 4112}, {SectionId::System, 7216, 4148},
    {SectionId::System, 42128, 4152, true}, {SectionId::System, 42164, 4188, true}, {SectionId::System, 60752, 4240},
    {SectionId::System, 61160, 4580}, {SectionId::System, 61772, 5124}, {SectionId::System, 62584, 5936},
    {SectionId::IO, 12, 0}, {SectionId::IO, 160, 140}, {SectionId::IO, 288, 140}, {SectionId::IO, 26040, 21288},
    {SectionId::IO, 26252, 21440}, {SectionId::IO, 26372, 21556}, {SectionId::IO, 118960, 111460},
    {SectionId::Boost, 12, 0}, {SectionId::Boost, 220, 272}, {SectionId::Boost, 1392, 1508},
    {SectionId::Boost, 2576, 2756}, {SectionId::Boost, 2704, 2820}, {SectionId::Boost, 2868, 3004},
    {SectionId::Boost, 3380, 3388}, {SectionId::Boost, 3892, 3772}, {SectionId::Boost, 3924, 3828},
    {SectionId::Boost, 4436, 4212}, {SectionId::Boost, 4948, 4596}, {SectionId::Boost, 4968, 4644},
    {SectionId::Boost, 5776, 5468}, {SectionId::Boost, 6520, 6212},
    {SectionId::Nitrous, 12, 0}, {SectionId::Nitrous, 44, 12}, {SectionId::Nitrous, 196, 212},
    {SectionId::Nitrous, 740, 388}, {SectionId::Nitrous, 748, 400}, {SectionId::Nitrous, 752, 164},
    {SectionId::Nitrous, 756, 420}, {SectionId::Nitrous, 764, 404}, {SectionId::Nitrous, 776, 784},
    {SectionId::Nitrous, 780, 428}, {SectionId::Nitrous, 784, 408}, {SectionId::Nitrous, 816, 788},
    {SectionId::Nitrous, 820, 396}, {SectionId::Nitrous, 828, 432}, {SectionId::Nitrous, 2072, 1672},
    {SectionId::Nitrous, 2080, 1684}, {SectionId::Nitrous, 2084, 164}, {SectionId::Nitrous, 2512, 2064},
    {SectionId::Nitrous, 4292, 2100}, {SectionId::Nitrous, 4312, 2128}, {SectionId::Nitrous, 4856, 2332},
    {SectionId::Nitrous, 5536, 2740}, {SectionId::Nitrous, 6080, 3012},
    {SectionId::Traction, 16, 0}, {SectionId::Traction, 48, 288}, {SectionId::Traction, 304, 672},
    {SectionId::Traction, 432, 1056}, {SectionId::Traction, 688, 1440}, {SectionId::Traction, 816, 1568},
    {SectionId::Traction, 848, 1840}, {SectionId::Traction, 1104, 2224}, {SectionId::Traction, 1232, 2608},
    {SectionId::Traction, 1488, 2992}, {SectionId::Traction, 1616, 4656}, {SectionId::Traction, 1684, 4724},
};

TEST(Upgrades, EveryWordComesFromItsOldOffset) {
  for (const Provenance& p : kProvenance) {
    const auto rec = Upgraded(p.id, OldOf(p.id), 0);
    const auto origin = Decode(WordAt(rec, p.dst));
    SCOPED_TRACE(testing::Message() << tune::Record(p.id).treeHeading << " +" << p.dst);
    // This must stop the test, as the optional is dereferenced in the next two checks.
    ASSERT_TRUE(origin.has_value());
    EXPECT_EQ(origin->offset, p.old);
    EXPECT_EQ(origin->negated, p.negated);
  }
}

// The fill of 0xAB cannot pass for any of the three header words, so a match proves the upgrade
// wrote them itself: the section id, the version 4 and the full size of the new record.
TEST(Upgrades, WriteTheHeaderOfTheirRecord) {
  for (const auto& r : tune::kRecords) {
    const auto* t = converter::FindLegacyType(static_cast<uint32_t>(r.id));
    if (t->upgrade == nullptr) continue;
    const auto rec = Upgraded(r.id, OldOf(r.id), 0xAB);
    EXPECT_EQ(I(rec, 0), static_cast<int32_t>(r.id));
    EXPECT_EQ(I(rec, 4), 4);
    EXPECT_EQ(I(rec, 8), static_cast<int32_t>(r.size));
  }
}

// ---- Bytes no rule writes keep what the tune held; all others are written.

struct Untouched {
  // The byte ranges of one new record that must still hold the fill. They are compared as a whole
  // list with the runs found, so they must be ascending, and two ranges that touch must be written
  // as one.
  SectionId id;
  bool tbi;  // old injection type 0
  std::vector<std::pair<size_t, size_t>> ranges;  // inclusive
};

// An added IOFunction writes its name and an empty label with one zero each;
// the rest of both texts and the pad bytes keep what they held.
std::vector<std::pair<size_t, size_t>> FunctionPads(std::initializer_list<std::pair<size_t, size_t>> at) {
  // The name starts at a + 4 and its field ends at a + 21; the label starts at a + 22. For {1752,
  // 14} the zero lands on 1770, which leaves 1771 to 1773, then 1775 to 1795 behind the label's
  // zero, then the pad bytes 1809 to 1811.
  std::vector<std::pair<size_t, size_t>> r;
  for (const auto& [a, nameLength] : at) {
    // A name of 17 letters and its zero fill the field to a + 21, so nothing is left over and no
    // range may be listed. With 16 letters exactly one byte, a + 21, remains.
    if (4 + nameLength + 1 <= 21) r.push_back({a + 4 + nameLength + 1, a + 21});
    r.push_back({a + 23, a + 43});
    r.push_back({a + 57, a + 59});
  }
  return r;
}

std::vector<Untouched> UntouchedCases() {
  // The Global range is the last text field, 4468 to 4727, without its first byte: an empty text
  // writes one zero at 4468 and leaves the other 259 bytes.
  std::vector<Untouched> c = {
      {SectionId::Global, false, {{4469, 4727}}},
      {SectionId::Fuel, false, {}},
      {SectionId::Spark, false, {}},
      {SectionId::Idle, false, {}},
      {SectionId::Sensor, false, {}},
      {SectionId::WM, false, {}},
      {SectionId::Transmission, false, {}},
      {SectionId::DBW, false, {}},
      {SectionId::Boost, false, {{2640, 2703}}},
      {SectionId::System, false, FunctionPads({{61092, 16}, {61704, 6}})},
      {SectionId::Traction, false, FunctionPads({{1752, 14}, {1820, 16}})},
  };
  // With old injection type 0 the 32 bytes 284 to 315 are left alone as well. They go in front
  // because the list has to stay ascending.
  auto tbi = FunctionPads({{61092, 16}, {61704, 6}});
  tbi.insert(tbi.begin(), {284, 315});
  c.push_back({SectionId::System, true, tbi});
  Untouched io{SectionId::IO, false, {}};
  // Each of the 80 records of 328 bytes has one byte between its texts and the next number: units
  // take +104 to +109, format +110 to +114, and +115 is never written. For k = 0 that is byte 127.
  for (size_t k = 0; k < 80; ++k) io.ranges.push_back({12 + 328 * k + 115, 12 + 328 * k + 115});
  c.push_back(io);
  Untouched n{SectionId::Nitrous, false, {}};
  // Stages 4 to 7 have no old counterpart, and the word at +228 of each is left as the tune had
  // it; for stage 4 that is 740 + 1776 + 228 = 2744 to 2747.
  for (size_t s = 4; s < 8; ++s) n.ranges.push_back({740 + 444 * s + 228, 740 + 444 * s + 231});
  auto pads = FunctionPads({{4516, 12}, {4584, 12}, {4652, 12}, {4720, 12}, {4788, 12}, {5264, 12}, {5332, 12},
                            {5400, 12}, {5468, 12}, {5808, 10}, {5876, 10}, {5944, 10}, {6012, 10}});
  n.ranges.insert(n.ranges.end(), pads.begin(), pads.end());
  std::sort(n.ranges.begin(), n.ranges.end());
  c.push_back(n);
  return c;
}

// Both directions are checked: a byte written that should be kept breaks or shortens a run, and a
// byte forgotten by the upgrade adds or lengthens one.
TEST(Upgrades, LeaveExactlyTheBytesNoRuleNames) {
  for (const Untouched& u : UntouchedCases()) {
    SCOPED_TRACE(testing::Message() << tune::Record(u.id).treeHeading << (u.tbi ? " TBI" : ""));
    auto old = OldOf(u.id);
    // Old offset 28 holds the injection type.
    if (u.tbi) tune::WriteLE<int32_t>(old, 28, 0);
    // Two fills are needed because a written value may happen to equal one of them. The old record
    // is the same both times, so a byte that is 0xEE in one result and 0x11 in the other can only
    // be the fill.
    const auto a = Upgraded(u.id, old, 0xEE);
    const auto b = Upgraded(u.id, old, 0x11);
    std::vector<std::pair<size_t, size_t>> found;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] != 0xEE || b[i] != 0x11) continue;
      // A kept byte right behind the last run extends it, any other starts a new one: 284, 285 and
      // 287 give {284, 285} and {287, 287}.
      if (!found.empty() && found.back().second + 1 == i) found.back().second = i;
      else found.push_back({i, i});
    }
    EXPECT_EQ(found, u.ranges);
  }
}

// ---- Rules that depend on a field of the old record.

std::vector<uint8_t> OldSystem(int32_t injectionType) {
  // Besides the type, the old word at 244 gets a plain number, so that it can be recognised when
  // it is spread over a whole table. It also has its own place in the new record, at 260.
  auto old = OldOf(SectionId::System);
  tune::WriteLE<int32_t>(old, 28, injectionType);
  tune::WriteLE<float>(old, 244, 42.5f);
  return old;
}

// Type 1 fills all 256 phase cells, 348 to 1371, with the old single value; types 0 and 2 fill
// them with zero. Type 0 also takes word 276 from old 264 instead of 260 and leaves 312 alone,
// while the other types write 100 there.
TEST(UpgradeSystem, InjectionTypeDecidesTheInjectionBlockAndPhaseMap) {
  struct Case {
    int32_t type;
    float phaseCell;
    bool maxDuty;
  };
  for (const Case c : {Case{0, 0.0f, false}, Case{1, 42.5f, true}, Case{2, 0.0f, true}}) {
    SCOPED_TRACE(c.type);
    const auto rec = Upgraded(SectionId::System, OldSystem(c.type), 0xEE);
    for (size_t cell = 0; cell < 256; ++cell) ASSERT_EQ(F(rec, 348 + 4 * cell), c.phaseCell);
    if (c.maxDuty) {
      EXPECT_EQ(F(rec, 312), 100.0f);
      EXPECT_EQ(Decode(WordAt(rec, 276))->offset, 260u);
    } else {
      EXPECT_EQ(Decode(WordAt(rec, 276))->offset, 264u);
      EXPECT_EQ(WordAt(rec, 312), 0xEEEEEEEEu);
    }
    // The single value itself is carried over whatever the type.
    EXPECT_EQ(F(rec, 260), 42.5f);
  }
}

// An old axis code of 0 means RPM: the 16 breakpoints are then copied from the old words at 1896
// onwards. Any other code tried here, as the made-up record holds, gives generated seconds
// instead, evenly spaced from the second to the last: 0.33 is 5.0 / 15 and 0.53 is 8.0 / 15 to two
// places.
TEST(UpgradeSystem, RetardBreakpointsFollowTheOldAxisCode) {
  struct Case {
    size_t axisCode, breakpoints;
    float second, last;
  };
  for (const Case c : {Case{1300, 4084, 0.33f, 5.0f}, Case{1304, 4224, 0.53f, 8.0f}}) {
    auto old = OldOf(SectionId::System);
    const auto seconds = Upgraded(SectionId::System, old, 0);
    EXPECT_EQ(F(seconds, c.breakpoints + 4), c.second);
    EXPECT_EQ(F(seconds, c.breakpoints + 60), c.last);
    // Only the axis code changes between the two upgrades, so the different breakpoints must come
    // from it. The first result was made before this write and keeps the seconds.
    tune::WriteLE<int32_t>(old, c.axisCode, 0);
    const auto rpm = Upgraded(SectionId::System, old, 0);
    for (size_t k = 0; k < 16; ++k) EXPECT_EQ(Decode(WordAt(rpm, c.breakpoints + 4 * k))->offset, 1896 + 4 * k);
  }
  const auto rec = Upgraded(SectionId::System, OldOf(SectionId::System), 0xEE);
  EXPECT_EQ(I(rec, 4288), 0);  // block 3 disabled, type 1, RPM breakpoints
  EXPECT_EQ(I(rec, 4292), 1);
  // The 16 seconds fill 4300 to 4363, so the RPM breakpoints begin at 4364 and index 3 is the
  // fourth of them.
  EXPECT_EQ(F(rec, 4300 + 4 * 15), 60.0f);
  EXPECT_EQ(F(rec, 4364 + 4 * 3), 4000.0f);
}

// The old record has ten fuel words from 4112 and ten timing words from 4152, one for each
// cylinder; the new one has sixteen of each, and a table per cylinder filled with the cylinder's
// value. Timing is negated everywhere, fuel nowhere.
TEST(UpgradeSystem, CylinderCorrectionsFillTheirTablesAndTimingChangesSign) {
  auto old = OldOf(SectionId::System);
  tune::WriteLE<float>(old, 4112, 1.25f);  // fuel, cylinder 1
  tune::WriteLE<float>(old, 4152, 2.0f);   // timing, cylinders 1 and 2
  tune::WriteLE<float>(old, 4156, -1.5f);
  const auto rec = Upgraded(SectionId::System, old, 0xEE);
  EXPECT_EQ(F(rec, 42128), -2.0f);
  EXPECT_EQ(F(rec, 42132), 1.5f);
  // Cylinder 11 has no old word, so its timing is a negated zero. -0.0 compares equal to 0.0, so
  // only the sign bit can tell the two apart, here and in the cells below.
  EXPECT_TRUE(std::signbit(F(rec, 42168)));  // cylinder 11: -0.0
  EXPECT_EQ(F(rec, 42168), 0.0f);
  struct Cell {
    size_t at;
    float value;
    bool sign;
  };
  // Sixteen fuel tables of 2180 bytes run from 7244 to 42123 and sixteen timing tables of 1160
  // bytes from 42192 to 60751. A fuel table starts with 496 cells, a timing table with 256, and
  // the axes and sensors follow.
  const size_t fuel = 7244, timing = 42192;
  // First and last cells are picked to show that whole tables are filled. The fourth is cell 255
  // of the second timing table, where the old -1.5 arrives as 1.5; the last is in the table of
  // cylinder 16, which had no old value.
  for (const Cell c : {Cell{fuel, 1.25f, false}, Cell{fuel + 2180 * 10 + 4 * 495, 0.0f, false},
                       Cell{timing, -2.0f, true}, Cell{timing + 1160 + 4 * 255, 1.5f, false},
                       Cell{timing + 1160 * 15 + 4 * 100, 0.0f, true}}) {
    EXPECT_EQ(F(rec, c.at), c.value) << c.at;
    EXPECT_EQ(std::signbit(F(rec, c.at)), c.sign) << c.at;
  }
  // Axes and sensors of the last tables.
  EXPECT_EQ(F(rec, fuel + 2180 * 15 + 1984 + 4 * 30), 100.0f);
  EXPECT_EQ(F(rec, fuel + 2180 * 15 + 1984 + 4 * 3), 10.0f);
  EXPECT_EQ(I(rec, fuel + 2180 * 15 + 2172), 214);
  EXPECT_EQ(I(rec, timing + 1160 * 15 + 1156), 215);
  EXPECT_EQ(F(rec, timing + 1088 + 4 * 15), 999.0f);
  // Every generated table disabled, ECU type 1.
  for (size_t enable : {316, 2588, 7176, 42124}) EXPECT_EQ(I(rec, enable), 0) << enable;
  EXPECT_EQ(I(rec, 12), 1);
  EXPECT_EQ(F(rec, 2600 + 4 * 200), 1.5f);
  EXPECT_EQ(F(rec, 4580), -30.0f);
  EXPECT_EQ(F(rec, 5128 + 4), 20000.0f);  // RPM sensor max
}

// A GPO grows from 8 words to 16. Types 5 and 6 keep all eight old words, the last four moved to
// words 8 to 11; type 3 keeps only the first; types 7 and 0 keep none. Every other word must be
// zero and not the fill, so leftovers of the tune are cleared too.
TEST(UpgradeNitrous, GpoTypeDecidesWhatIsKept) {
  struct Case {
    int32_t type;
    std::vector<size_t> keptWords;  // word index -> old word index of the old GPO
    std::vector<size_t> fromOld;
  };
  const std::vector<Case> cases = {
      {3, {0}, {0}},
      {5, {0, 1, 2, 3, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {6, {0, 1, 2, 3, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {7, {}, {}},
      {0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto old = OldOf(SectionId::Nitrous);
    const size_t g = 2;
    tune::WriteLE<int32_t>(old, 212 + 4 * g, c.type);
    const auto rec = Upgraded(SectionId::Nitrous, old, 0xEE);
    const size_t at = 228 + 64 * g;
    for (size_t w = 0; w < 16; ++w) {
      const auto it = std::find(c.keptWords.begin(), c.keptWords.end(), w);
      if (it == c.keptWords.end()) {
        EXPECT_EQ(WordAt(rec, at + 4 * w), 0u) << w;
      } else {
        // For g = 2 and type 5, new word 9 is the sixth kept one, so it comes from old word 5: 228
        // + 64 + 20 = 312.
        const size_t from = 228 + 32 * g + 4 * c.fromOld[size_t(it - c.keptWords.begin())];
        EXPECT_EQ(Decode(WordAt(rec, at + 4 * w))->offset, from) << w;
      }
    }
    EXPECT_EQ(I(rec, 196 + 4 * g), c.type);
  }
}

// Stages 4 to 7 take 444 bytes each, from 2516 up to 4292, where copied words go on. Nothing in
// the old record feeds the values checked here, and the nonzero fill proves that even the zeros
// were written.
TEST(UpgradeNitrous, NewStagesAreGenerated) {
  const auto rec = Upgraded(SectionId::Nitrous, OldOf(SectionId::Nitrous), 0xEE);
  for (size_t s = 4; s < 8; ++s) {
    const size_t d = 740 + 444 * s;
    EXPECT_EQ(F(rec, d + 240), 14.0f);
    EXPECT_EQ(F(rec, d + 312), 10.0f);
    EXPECT_EQ(F(rec, d + 164 + 4), 6.6f);
    EXPECT_EQ(F(rec, d + 380 + 60), 99.0f);
    EXPECT_EQ(I(rec, d + 0), 0);
    EXPECT_EQ(I(rec, d + 424 - 4 * 20), 0);  // inside the closed-loop block
  }
  // The same word that new stages leave alone is set to 0.5 in stage 0.
  EXPECT_EQ(F(rec, 740 + 228), 0.5f);  // old stages: retard hold
  EXPECT_EQ(I(rec, 740 + 28), 0);
}

// An old text may fill its field with no zero behind it. The upgrade then drops the last letter to
// make room for one: six letters of units become five, five of format become four.
TEST(UpgradeIO, TextsAreBoundedToTheirFields) {
  struct Case {
    std::string units, format;  // old bytes, 6 and 5 (no zero when full)
    std::string wantUnits, wantFormat;
  };
  const std::vector<Case> cases = {
      {std::string("mV\0\0\0\0", 6), std::string("%.1f", 4) + '\0', "mV", "%.1f"},
      {"ABCDEF", "GHIJK", "ABCDE", "GHIJ"},
  };
  for (const Case& c : cases) {
    auto old = OldOf(SectionId::IO);
    // Input 5 stands at 268 * 5 = 1340 in the old record and at 12 + 328 * 5 = 1652 in the new
    // one.
    const size_t in = 268 * 5;
    std::memcpy(old.data() + in + 104, c.units.data(), 6);
    std::memcpy(old.data() + in + 110, c.format.data(), 5);
    const auto rec = Upgraded(SectionId::IO, old, 0xEE);
    const size_t at = 12 + 328 * 5;
    EXPECT_EQ(tune::ReadText(rec, at + 104, 6), c.wantUnits);
    EXPECT_EQ(tune::ReadText(rec, at + 110, 5), c.wantFormat);
    EXPECT_EQ(rec[at + 115], 0xEE);
    EXPECT_EQ(I(rec, at + 140), 0);
  }
}

// A new slot is a used flag and a text of 260 bytes, 264 bytes in all from 1296 on: slot 3 is at
// 2088, slot 11 at 4200 and slot 12 at 4464. Slots 0 and 12 are not given, so their flags must be
// written as 0 over the fill.
TEST(UpgradeGlobal, TextsAndSlots) {
  auto old = legacy_fixture::GlobalRecordOld("", {{11, "T1"}, {3, "idle.dwx"}});
  // The longest name that fits its 260 bytes with a zero; it must arrive whole, while the comment
  // with no zero loses its last letter.
  const std::string longName(259, 'n');
  tune::WriteText(old, 2904, 260, longName);
  std::memset(old.data() + 3164, 'c', 1024);  // a comment with no zero
  std::memset(old.data() + 4452, 0x5A, 760);  // never read
  std::vector<uint8_t> rec(4728, 0xEE);
  converter::UpgradeGlobal(rec, old);
  EXPECT_EQ(tune::ReadText(rec, 12, 260), longName);
  EXPECT_EQ(tune::ReadText(rec, 272, 1024), std::string(1023, 'c'));
  EXPECT_EQ(I(rec, 4200), 1);
  EXPECT_EQ(tune::ReadText(rec, 4204, 260), "T1");
  EXPECT_EQ(I(rec, 1296 + 264 * 3), 1);
  EXPECT_EQ(tune::ReadText(rec, 1300 + 264 * 3, 260), "idle.dwx");
  EXPECT_EQ(I(rec, 1296), 0);
  EXPECT_EQ(I(rec, 4464), 0);
  EXPECT_EQ(tune::ReadText(rec, 4468, 260), "");
}

TEST(UpgradeTraction, OldFunctionsGetTheirNewNames) {
  const auto rec = Upgraded(SectionId::Traction, OldOf(SectionId::Traction), 0);
  EXPECT_EQ(tune::ReadText(rec, 1616 + 4, 18), "TC1/TC2 Input");
  // Nine letters and the zero take bytes 0 to 9 of the name, so byte 10 is the first one behind
  // it. In the old function at 4724 that is byte 4 + 10 = 14, the third byte of the word at +12,
  // hence the shift by 16.
  EXPECT_EQ(tune::ReadText(rec, 1684 + 4, 18), "TC Enable");
  // Behind the new name's zero the old name's bytes stay.
  EXPECT_EQ(rec[1684 + 4 + 10], WordAt(OldOf(SectionId::Traction), 4724 + 12) >> 16 & 0xFF);
  EXPECT_EQ(I(rec, 12), 0);
  EXPECT_EQ(I(rec, 832), 0);
}

// ---- Cross-checks with the tune-file side.

// The added I/O functions are exactly what the section defaults write there.
TEST(Upgrades, AddedFunctionsEqualTheSectionDefaults) {
  struct Case {
    SectionId id;
    size_t at;
  };
  std::vector<Case> cases = {{SectionId::System, 61092}, {SectionId::System, 61704},
                             {SectionId::Traction, 1752}, {SectionId::Traction, 1820}};
  for (size_t k = 0; k < 5; ++k) cases.push_back({SectionId::Nitrous, 4516 + 68 * k});
  for (size_t k = 0; k < 4; ++k) cases.push_back({SectionId::Nitrous, 5264 + 68 * k});
  for (size_t k = 0; k < 4; ++k) cases.push_back({SectionId::Nitrous, 5808 + 68 * k});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << tune::Record(c.id).treeHeading << " +" << c.at);
    const auto* t = converter::FindLegacyType(uint32_t(c.id));
    // All three buffers start as zeros, so the bytes that neither side writes, such as the rest of
    // a text, agree and the full 68 bytes of a function can be compared.
    std::vector<uint8_t> old(t->oldSize, 0), rec(tune::Record(c.id).size, 0), defaults(rec.size(), 0);
    t->upgrade(rec, old);
    tune::layout::ApplyDefaults(tune::LayoutOf(c.id), defaults);
    EXPECT_TRUE(std::equal(rec.begin() + c.at, rec.begin() + c.at + 68, defaults.begin() + c.at));
  }
  // The renamed old functions carry the names the defaults give.
  std::vector<uint8_t> defaults(1888, 0);
  tune::layout::ApplyDefaults(tune::LayoutOf(SectionId::Traction), defaults);
  const auto rec = Upgraded(SectionId::Traction, OldOf(SectionId::Traction), 0);
  // Only the texts are compared: bytes of the old name remain behind the new one's zero, so the
  // raw fields differ.
  for (size_t at : {1616, 1684}) EXPECT_EQ(tune::ReadText(rec, at + 4, 18), tune::ReadText(defaults, at + 4, 18));
}

// Collects the start of every element, going into nested records with their own base. A field of
// three 4-byte numbers at 12 gives 12, 16 and 20; where it ends is known from the start of what
// follows.
void Boundaries(const tune::layout::Layout& l, size_t base, std::set<size_t>& out) {
  for (const auto& f : l.fields) {
    const size_t es = tune::layout::ElementSize(f);
    for (size_t k = 0; k < f.count; ++k) {
      out.insert(base + f.offset + k * es);
      if (f.type == tune::layout::Type::Record) Boundaries(*f.sub, base + f.offset + k * es, out);
    }
  }
  // The end of the record is added by itself, since no field starts there and a last row has to
  // end on it.
  out.insert(base + l.size);
}

// Every row of every plan starts and ends on a field (or array element)
// boundary of the version-4 layout: no row cuts a number in two.
TEST(Upgrades, RowsFollowTheRecordLayouts) {
  for (const converter::PlanUse& u : converter::AllPlans()) {
    std::set<size_t> b;
    Boundaries(tune::LayoutOf(static_cast<SectionId>(u.sectionId)), 0, b);
    for (uint32_t e = 0; e < u.count; ++e) {
      // A plan may serve several equal records, stride bytes apart. Its rows count from the start
      // of one of them, so each use is checked at its real place.
      const size_t base = u.base + size_t(u.stride) * e;
      for (const converter::Step& s : u.plan->steps) {
        EXPECT_TRUE(b.count(base + s.first)) << u.plan->name << " +" << s.first;
        // The last byte of a row is inclusive, so the boundary is the byte behind it.
        EXPECT_TRUE(b.count(base + s.last + 1)) << u.plan->name << " +" << s.last;
      }
    }
  }
}

// The plan checks refuse the faults they are there for.
TEST(UpgradePlan, ChecksRefuseBadRows) {
  using namespace converter;
  // Each row has a single fault in a plan that is otherwise like the good one at the end: 8 bytes
  // from 4, a row past byte 63, a source past byte 31, a float at 13, and 12 bytes for two floats.
  struct Case {
    const char* what;
    Step step;
  };
  static const float two[2] = {1, 2};
  const Case cases[] = {
      {"lengths differ", Copy(12, 19, 0, 3)},
      {"past the record", Copy(60, 67, 0, 7)},
      {"past the old record", Copy(12, 19, 28, 35)},
      {"float not aligned", Float(13, 16, 1.0f)},
      {"list of another length", Floats(12, 23, two)},
  };
  for (const Case& c : cases) {
    const Step steps[] = {Header(), c.step};
    EXPECT_FALSE(Valid(Plan{"t", 160, 64, 32, 32, steps})) << c.what;
  }
  // Bytes 16 to 19 would be written twice.
  const Step overlapping[] = {Header(), Int(12, 19, 0), Int(16, 23, 0)};
  EXPECT_FALSE(Valid(Plan{"t", 160, 64, 32, 32, overlapping}));
  // These rows do not overlap; their descending order alone is refused.
  const Step unsorted[] = {Header(), Int(20, 23, 0), Int(12, 15, 0)};
  EXPECT_FALSE(Valid(Plan{"t", 160, 64, 32, 32, unsorted}));
  // Shows that the refusals are not blanket ones. The rows stop at byte 27 of 64, so a plan may
  // leave bytes unwritten.
  const Step good[] = {Header(), Copy(12, 19, 0, 7), Floats(20, 27, two)};
  EXPECT_TRUE(Valid(Plan{"t", 160, 64, 32, 32, good}));
}

}  // namespace
