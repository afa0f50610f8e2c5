/*
 * Checks the byte layout and blank defaults of a 3012-byte transmission record against figures
 * written out by hand. The layout table is used in two ways: one helper walks its pages into a map
 * keyed by page id, and the other applies its defaults to a buffer already filled with a chosen
 * byte. The page tests compare ids, offsets and lengths from the map, also against the per-index
 * offset functions. The default tests read the buffer back at absolute record offsets. Each test
 * builds its own map or buffers, so no state passes between them and their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"
#include "tunefile/kvx_data.h"
#include "tunefile/transmission_layout.h"

namespace tune {
namespace {

using layout::ApplyDefaults;
using layout::ForEachPage;
using layout::kTransmissionLayout;
using layout::PageSpan;

// Size of the whole record, also expected in its own header at offset 8. It is distinct from
// iofn::kSize, the stride of one I/O function: the last function starts at 2944 and is 68 bytes
// long, ending at 3012.
constexpr uint32_t kSize = 3012;

struct Pages {
  std::map<int32_t, PageSpan> byId;
  std::vector<int32_t> duplicates;
};

Pages CollectPages() {
  Pages p;
  ForEachPage(kTransmissionLayout, [&](const PageSpan& s) {
    // emplace leaves an existing entry alone, so the first span seen for an id stays in the map
    // and a repeat is noted in duplicates.
    if (!p.byId.emplace(s.id, s).second) p.duplicates.push_back(s.id);
  });
  return p;
}

std::vector<uint8_t> Defaulted(uint8_t fill) {
  // The fill stands in for stale memory: a byte still holding it afterwards is one the defaults
  // did not write.
  std::vector<uint8_t> rec(kSize, fill);
  ApplyDefaults(kTransmissionLayout, rec);
  return rec;
}

TEST(TransmissionLayout, RecordSizeHeaderAndProseOffsets) {
  const auto rec = Defaulted(0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, 0), 168);
  EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4);
  EXPECT_EQ(ReadLE<int32_t>(rec, 8), 3012);

  // Shift pairs interleave: upshift s at 100 + 128s, downshift s at 164 + 128s.
  for (uint32_t s = 0; s < transmission::kShiftPairs; ++s) {
    // The last pair, s = 6, gives 868 and 932, the same offsets the page table lists for pages
    // 10045 and 10046.
    EXPECT_EQ(transmission::UpshiftCurveOffset(s), 100 + 128 * s) << s;
    EXPECT_EQ(transmission::DownshiftCurveOffset(s), 164 + 128 * s) << s;
  }
  EXPECT_EQ(transmission::maximumRpm.offset, 56u);
  EXPECT_EQ(transmission::tccMinimumGear.offset, 2112u);
  EXPECT_EQ(transmission::unlockTime.offset, 2288u);
  EXPECT_EQ(transmission::gearRatio.count, 8u);
  EXPECT_EQ(transmission::wotUpshiftRpm.count, 7u);
}

TEST(TransmissionLayout, ChildPagesLieInsideTheirGroup) {
  const Pages p = CollectPages();
  struct Parent { int32_t group, firstChild, lastChild, step; };
  // Each row names a group page and the inclusive id range inside it. The ranges hold every
  // descendant, not just direct children: 10024 covers 10025 to 10054, which takes in the nested
  // groups 10025 and 10047.
  std::vector<Parent> tree = {
      {10001, 10002, 10023, 1}, {10024, 10025, 10054, 1}, {10025, 10026, 10046, 1}, {10047, 10048, 10054, 1},
      {10055, 10056, 10065, 1}, {10056, 10057, 10064, 1}, {10066, 10067, 10074, 1}, {10075, 10076, 10093, 1},
      {10076, 10077, 10083, 1}, {10084, 10085, 10086, 1}, {10087, 10088, 10093, 1}, {10094, 10095, 10102, 1},
      {10095, 10096, 10102, 1}, {10103, 10104, 10119, 1},
  };
  // Each shift pair takes three ids, the group and its two curves: s = 6 gives group 10044 with
  // children 10045 and 10046.
  for (int s = 0; s < 7; ++s) tree.push_back({10026 + 3 * s, 10027 + 3 * s, 10028 + 3 * s, 1});
  // Each I/O function group is four ids apart: j = 3 gives group 10116 with children 10117 to
  // 10119.
  for (int j = 0; j < 4; ++j) tree.push_back({10104 + 4 * j, 10105 + 4 * j, 10107 + 4 * j, 1});
  for (const Parent& t : tree) {
    // at() throws on an id the layout doesn't have, so a missing page fails the test too.
    const PageSpan& g = p.byId.at(t.group);
    for (int32_t c = t.firstChild; c <= t.lastChild; c += t.step) {
      const PageSpan& s = p.byId.at(c);
      EXPECT_GE(s.offset, g.offset) << c << " in " << t.group;
      // Ends are exclusive and may coincide: page 10023 ends at 96 + 4 = 100, exactly where group
      // 10001 ends at 12 + 88.
      EXPECT_LE(s.offset + s.length, g.offset + g.length) << c << " in " << t.group;
    }
  }
}

TEST(TransmissionLayout, WorkedPageRanges) {
  const Pages p = CollectPages();
  struct Row { int32_t id; uint32_t offset, length; };
  const Row rows[] = {
      {10001, 12, 88},    {10005, 24, 4},     {10012, 52, 4},     {10013, 56, 4},    {10023, 96, 4},
      {10024, 100, 924},  {10025, 100, 896},  {10026, 100, 128},  {10027, 100, 64},  {10028, 164, 64},
      {10044, 868, 128},  {10045, 868, 64},   {10046, 932, 64},   {10047, 996, 28},  {10054, 1020, 4},
      {10055, 1024, 576}, {10056, 1024, 512}, {10064, 1472, 64},  {10065, 1536, 64}, {10066, 1600, 512},
      {10067, 1600, 64},  {10074, 2048, 64},  {10075, 2112, 180}, {10076, 2112, 28}, {10083, 2136, 4},
      {10084, 2140, 128}, {10086, 2204, 64},  {10087, 2268, 24},  {10093, 2288, 4},  {10094, 2292, 448},
      {10095, 2292, 448}, {10102, 2676, 64},  {10103, 2740, 272}, {10104, 2740, 68}, {10105, 2788, 4},
      {10106, 2800, 4},   {10107, 2804, 4},   {10116, 2944, 68},  {10119, 3008, 4},
  };
  for (const Row& r : rows) {
    // Stops the test with the id in the message before at() could throw without naming it.
    ASSERT_TRUE(p.byId.count(r.id)) << r.id;
    EXPECT_EQ(p.byId.at(r.id).offset, r.offset) << r.id;
    EXPECT_EQ(p.byId.at(r.id).length, r.length) << r.id;
  }
  // The per-index helpers the view reads through agree with the pages.
  for (uint32_t s = 0; s < 7; ++s) {
    EXPECT_EQ(p.byId.at(10027 + 3 * int32_t(s)).offset, transmission::UpshiftCurveOffset(s));
    EXPECT_EQ(p.byId.at(10028 + 3 * int32_t(s)).offset, transmission::DownshiftCurveOffset(s));
    EXPECT_EQ(p.byId.at(10096 + int32_t(s)).offset, transmission::TorqueManagementOffset(s));
  }
  for (uint32_t g = 0; g < 8; ++g) {
    EXPECT_EQ(p.byId.at(10057 + int32_t(g)).offset, transmission::LoadVsLinePressureOffset(g));
    EXPECT_EQ(p.byId.at(10067 + int32_t(g)).offset, transmission::AccumulatorPressureOffset(g));
  }
}

TEST(TransmissionLayout, BlankDefaults) {
  const auto rec = Defaulted(0xEE);
  // Eight floats from 24 to 52, ending right before maximumRpm at 56. Exact comparison is fine
  // because 0.5 has an exact binary form.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ReadLE<float>(rec, 24 + 4 * i), 0.5f) << "gear ratio " << i;
  struct IntRow { uint32_t offset; int32_t value; const char* what; };
  const IntRow ints[] = {
      {12, 0, "transmissionType"},   {56, 20000, "maximumRpm"},      {92, 300, "maximumSpeed"},
      {2112, 1, "tccMinimumGear"},   {2116, 20000, "tccMinimumRpm"}, {2120, 100, "tccMaximumTps"},
      {2136, 0, "tccDisableRpm"},    {2268, 0, "lockup begin"},      {2272, 100, "lockup end"},
      {2280, 100, "unlock begin"},   {2284, 0, "unlock end"},
  };
  // The type read matters as much as the value: 300 stored as a float would come back here as
  // 1133903872.
  for (const IntRow& r : ints) EXPECT_EQ(ReadLE<int32_t>(rec, r.offset), r.value) << r.what << " as an integer";
  struct FloatRow { uint32_t offset; float value; const char* what; };
  const FloatRow floats[] = {
      {60, 10.0f, "tireDiameter"}, {64, 0.5f, "rearGearRatio"}, {72, 1.0f, "pulsesPerMile"},
      {2276, 0.0f, "lockupTime"},  {2288, 0.0f, "unlockTime"},
  };
  for (const FloatRow& r : floats) EXPECT_EQ(ReadLE<float>(rec, r.offset), r.value) << r.what << " as a float";
  // All curves and WOT points are zero: every byte from the shift curves to the I/O functions
  // except the TCC and slew-rate numbers.
  for (uint32_t b = 100; b < 2112; ++b) ASSERT_EQ(rec[b], 0) << "byte " << b;
  for (uint32_t b = 2140; b < 2268; ++b) ASSERT_EQ(rec[b], 0) << "byte " << b;
  for (uint32_t b = 2292; b < 2740; ++b) ASSERT_EQ(rec[b], 0) << "byte " << b;
}

// The bytes of an I/O function that its defaults leave alone: the name and
// label behind their zero, and the pads.
void AddUnwrittenIOFunctionBytes(std::set<uint32_t>& out, uint32_t base, size_t nameLength) {
  // The terminating zero is written, so the tail starts one byte after it: for the 14 characters
  // of "Manual Upshift", at index 15 of the name field.
  for (uint32_t k = iofn::kName + uint32_t(nameLength) + 1; k < iofn::kName + iofn::kNameSize; ++k) out.insert(base + k);
  // The default label is empty, so its first byte is the written zero and the rest is tail.
  for (uint32_t k = iofn::kLabel + 1; k < iofn::kLabel + iofn::kLabelSize; ++k) out.insert(base + k);
  for (uint32_t k : {iofn::kPad1, iofn::kPad1 + 1, iofn::kPad2, iofn::kPad2 + 1, iofn::kPad2 + 2}) out.insert(base + k);
}

// Two different fills are needed, since a default could happen to equal one of them. A byte that
// differs between the runs kept its fill; a written byte is the same in both.
TEST(TransmissionLayout, DefaultsLeaveOnlyTextTailsAndPadsUnwritten) {
  const auto a = Defaulted(0xEE);
  const auto b = Defaulted(0x11);
  std::set<uint32_t> expected;
  // Must stay in record order, because the index picks the function's offset and the name's length
  // sets where its tail starts.
  const char* names[] = {"Manual Upshift", "Manual Downshift", "Trans Auto/Manual", "Speedo"};
  for (uint32_t f = 0; f < 4; ++f) AddUnwrittenIOFunctionBytes(expected, 2740 + iofn::kSize * f, std::strlen(names[f]));
  std::set<uint32_t> unwritten;
  for (uint32_t i = 0; i < kSize; ++i)
    if (a[i] != b[i]) unwritten.insert(i);
  // Set equality works both ways: a field that lost its default fails, and so does a pad that
  // starts being written.
  EXPECT_EQ(unwritten, expected);
}

TEST(TransmissionLayout, IOFunctionCensus) {
  const auto rec = Defaulted(0xEE);
  struct Expect { uint32_t offset; int32_t id; const char* name; uint8_t flag; uint32_t type; };
  // Three switch inputs and the one output of the section.
  const Expect fns[] = {
      {2740, 68, "Manual Upshift", 1, Ground},
      {2808, 69, "Manual Downshift", 1, Ground},
      {2876, 70, "Trans Auto/Manual", 1, Ground},
      {2944, 71, "Speedo", 0, PwmPlus},
  };
  std::set<int32_t> ids;
  for (const Expect& e : fns) {
    const int32_t id = ReadLE<int32_t>(rec, e.offset + iofn::kFunctionId);
    // insert reports false for an id already seen, which catches two functions sharing one.
    EXPECT_TRUE(ids.insert(id).second) << id;
    EXPECT_TRUE(id >= 68 && id <= 71) << id;
    EXPECT_EQ(id, e.id);
    const std::string name = ReadText(rec, e.offset + iofn::kName, iofn::kNameSize);
    EXPECT_EQ(name, e.name);
    // 17 is the length of the longest name here, "Trans Auto/Manual".
    EXPECT_LE(name.size(), 17u);
    EXPECT_EQ(ReadText(rec, e.offset + iofn::kLabel, iofn::kLabelSize), "");
    EXPECT_EQ(ReadLE<int32_t>(rec, e.offset + iofn::kReserved), 0);
    EXPECT_EQ(ReadLE<int32_t>(rec, e.offset + iofn::kEnabled), 0);
    EXPECT_EQ(ReadLE<int32_t>(rec, e.offset + iofn::kFixedPin), 0);
    EXPECT_EQ(rec[e.offset + iofn::kFlagByte], e.flag) << e.name;
    EXPECT_EQ(ReadLE<uint32_t>(rec, e.offset + iofn::kType), e.type) << e.name;
    EXPECT_EQ(ReadLE<int32_t>(rec, e.offset + iofn::kEcuPin), kNoPin) << e.name;
  }
}

}  // namespace
}  // namespace tune
