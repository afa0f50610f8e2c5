/*
 * Checks the page spans and the blank defaults of the Drive By Wire and Traction records against
 * ids, offsets and values written out by hand. For the pages, a walk of the layout is gathered
 * into a map by id, and nesting and exact spans are looked up there. For the defaults, a buffer is
 * filled with a nonzero byte, the defaults are applied over it, and fields are read back at their
 * byte offsets, so a skipped field still shows the fill. Comparing the results of two different
 * fills gives the exact set of bytes the defaults leave alone. The tests share no record: each
 * builds its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tunefile/byte_field.h"
#include "tunefile/dbw_layout.h"
#include "tunefile/io_function.h"
#include "tunefile/kvx_data.h"
#include "tunefile/traction_layout.h"

namespace tune {
namespace {

using layout::ApplyDefaults;
using layout::ForEachPage;
using layout::kDBWLayout;
using layout::kTractionLayout;
using layout::Layout;
using layout::PageSpan;

// Keyed by page id, so a page can be looked up without regard to the order in which the layout
// visits it.
struct Pages {
  std::map<int32_t, PageSpan> byId;
  std::vector<int32_t> duplicates;
};

Pages CollectPages(const Layout& l) {
  Pages p;
  ForEachPage(l, [&](const PageSpan& s) {
    // emplace does not overwrite, so an id met twice keeps the span it was first visited with.
    if (!p.byId.emplace(s.id, s).second) p.duplicates.push_back(s.id);
  });
  return p;
}

// The buffer takes its size from the layout and is filled before the defaults go in, so a byte
// they skip keeps `fill`. Tests that expect zeros rely on a nonzero fill: over a zeroed buffer
// they would pass even if nothing had been written.
std::vector<uint8_t> Defaulted(const Layout& l, uint8_t fill) {
  std::vector<uint8_t> rec(l.size, fill);
  ApplyDefaults(l, rec);
  return rec;
}

// Both ends of the child range are included: {11001, 11002, 11007} says that pages 11002 to 11007
// lie inside page 11001. The ids between them must all exist.
struct Nest { int32_t group, firstChild, lastChild; };

// Passes when each child's span starts and ends within its group's span. Equal spans are allowed,
// as with 11008 and 11009, which both cover bytes 36 to 99. An ASSERT here leaves only this
// helper, not the test that called it, and it comes before `at`, which would throw for an unknown
// id.
void ExpectNested(const Layout& l, const std::vector<Nest>& tree) {
  const Pages p = CollectPages(l);
  for (const Nest& t : tree) {
    ASSERT_TRUE(p.byId.count(t.group)) << t.group;
    const PageSpan& g = p.byId.at(t.group);
    for (int32_t c = t.firstChild; c <= t.lastChild; ++c) {
      ASSERT_TRUE(p.byId.count(c)) << c;
      const PageSpan& s = p.byId.at(c);
      EXPECT_GE(s.offset, g.offset) << c << " in " << t.group;
      EXPECT_LE(s.offset + s.length, g.offset + g.length) << c << " in " << t.group;
    }
  }
}

// Offsets count from the start of the record, header included, so the first page of either layout
// starts at 12.
struct Span { int32_t id; uint32_t offset, length; };

void ExpectSpans(const Layout& l, std::initializer_list<Span> rows) {
  const Pages p = CollectPages(l);
  for (const Span& r : rows) {
    ASSERT_TRUE(p.byId.count(r.id)) << r.id;
    EXPECT_EQ(p.byId.at(r.id).offset, r.offset) << r.id;
    EXPECT_EQ(p.byId.at(r.id).length, r.length) << r.id;
  }
}

// The bytes an I/O function's defaults leave alone: name and label behind
// their zero, and the pads.
void AddUnwrittenIOFunctionBytes(std::set<uint32_t>& out, uint32_t base, size_t nameLength) {
  for (uint32_t k = iofn::kName + uint32_t(nameLength) + 1; k < iofn::kName + iofn::kNameSize; ++k) out.insert(base + k);
  for (uint32_t k = iofn::kLabel + 1; k < iofn::kLabel + iofn::kLabelSize; ++k) out.insert(base + k);
  for (uint32_t k : {iofn::kPad1, iofn::kPad1 + 1, iofn::kPad2, iofn::kPad2 + 1, iofn::kPad2 + 2}) out.insert(base + k);
}

// A written byte gets the same value whatever was there before, while a skipped byte keeps its
// fill and so differs between the two runs. One run would not be enough: a default that happened
// to equal the fill would look unwritten.
std::set<uint32_t> UnwrittenBytes(const Layout& l) {
  const auto a = Defaulted(l, 0xEE);
  const auto b = Defaulted(l, 0x11);
  std::set<uint32_t> out;
  for (uint32_t i = 0; i < l.size; ++i)
    if (a[i] != b[i]) out.insert(i);
  return out;
}

// `offset` is in bytes, so point i of a curve is read at its start plus 4 * i.
float F(const std::vector<uint8_t>& rec, uint32_t offset) { return ReadLE<float>(rec, offset); }

// ---- Drive By Wire ------------------------------------------------------

TEST(DBWLayout, RecordSizeAndHeader) {
  const auto rec = Defaulted(kDBWLayout, 0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, 0), 170);
  EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4);
  // The size counts the 12 header bytes. Eleven I/O functions of 68 bytes starting at 100 end at
  // 100 + 748 = 848.
  EXPECT_EQ(ReadLE<int32_t>(rec, 8), 848);
  EXPECT_EQ(dbw::pwmFrequency.offset, 32u);
  // The last of the eleven: 100 + 10 * 68 = 780.
  EXPECT_EQ(dbw::IOFunctionOffset(10), 780u);
}

TEST(DBWLayout, PagesOfTheBlock) {
  std::vector<Nest> tree = {{11001, 11002, 11007}, {11008, 11009, 11009}, {11010, 11011, 11054}};
  // Each I/O function takes four consecutive ids, its group and then three children. For j = 10
  // that is 11051 with 11052 to 11054.
  for (int j = 0; j < 11; ++j) tree.push_back({11011 + 4 * j, 11012 + 4 * j, 11014 + 4 * j});
  ExpectNested(kDBWLayout, tree);
  ExpectSpans(kDBWLayout, {{11001, 12, 24}, {11002, 12, 4}, {11007, 32, 4}, {11008, 36, 64}, {11009, 36, 64},
                           {11010, 100, 748}, {11011, 100, 68}, {11012, 148, 4}, {11013, 160, 4}, {11014, 164, 4},
                           {11035, 508, 68}, {11051, 780, 68}, {11054, 844, 4}});
}

TEST(DBWLayout, BlankDefaults) {
  const auto rec = Defaulted(kDBWLayout, 0xEE);
  EXPECT_EQ(F(rec, 32), 100.0f);
  for (uint32_t b = 12; b < 32; ++b) EXPECT_EQ(rec[b], 0) << "byte " << b;
  // The pedal curve is not rounded: throttle follows the pedal exactly.
  EXPECT_EQ(F(rec, 36), 0.0f);
  // Sixteen points over 0 to 100 leave fifteen steps of 100 / 15. Point 1 is therefore 6.67 and
  // point 3 exactly 20; a curve rounded to whole numbers would fail here.
  EXPECT_FLOAT_EQ(F(rec, 40), 6.6666667f);
  EXPECT_FLOAT_EQ(F(rec, 44), 13.333333f);
  EXPECT_FLOAT_EQ(F(rec, 36 + 4 * 14), 93.333333f);
  EXPECT_EQ(F(rec, 36 + 4 * 15), 100.0f);
  EXPECT_EQ(F(rec, 36 + 4 * 3), 20.0f);
  // Each point is compared with the one before it, at 36 + 4 * (i - 1) = 32 + 4 * i. The loop
  // starts at 1 because offset 32 itself holds the PWM frequency, not a curve point.
  for (uint32_t i = 1; i < 16; ++i) EXPECT_GT(F(rec, 36 + 4 * i), F(rec, 32 + 4 * i)) << i;

  // The unwritten tail of a name depends on its length, so the length is read back from the
  // record. The sets must match exactly: a field that gets no default fails the test, and so does
  // a pad that is written.
  std::set<uint32_t> expected;
  for (uint32_t j = 0; j < 11; ++j)
    AddUnwrittenIOFunctionBytes(expected, dbw::IOFunctionOffset(j),
                                ReadText(rec, dbw::IOFunctionOffset(j) + iofn::kName, iofn::kNameSize).size());
  EXPECT_EQ(UnwrittenBytes(kDBWLayout), expected);
}

TEST(DBWLayout, PinnedIOFunctions) {
  const auto rec = Defaulted(kDBWLayout, 0xEE);
  struct Row { const char* name; int32_t enabled; uint8_t flag; uint32_t type; int32_t pin; };
  // Record order; the second throttle body's sensors and drive start disabled.
  const Row rows[] = {
      {"TB TPS #1", 1, 1, Volt5, 59},          {"TB TPS #2", 1, 1, Volt5, 60},
      {"TB2 TPS #1", 0, 1, Volt5, 63},         {"TB2 TPS #2", 0, 1, Volt5, 64},
      {"Pedal TPS #1", 1, 1, Volt5, 61},       {"Pedal TPS #2", 1, 1, Volt5, 62},
      {"Brake Pedal", 1, 1, Plus12V, 66},      {"Force Motor 1A", 1, 0, HBridgeDriver, 74},
      {"Force Motor 1B", 1, 0, HBridgeDriver, 75}, {"Force Motor 2A", 0, 0, HBridgeDriver, 76},
      {"Force Motor 2B", 0, 0, HBridgeDriver, 77},
  };
  // Sets across all rows, because neither a function id nor a pin may be given to two functions of
  // this record.
  std::set<int32_t> ids, pins;
  for (uint32_t j = 0; j < 11; ++j) {
    const uint32_t o = dbw::IOFunctionOffset(j);
    const Row& r = rows[j];
    const int32_t id = ReadLE<int32_t>(rec, o + iofn::kFunctionId);
    // Ids follow record order, from 57 for the first function to 67 for the eleventh.
    EXPECT_EQ(id, 57 + int32_t(j)) << r.name;
    EXPECT_TRUE(ids.insert(id).second) << id;
    EXPECT_EQ(ReadText(rec, o + iofn::kName, iofn::kNameSize), r.name);
    EXPECT_EQ(ReadLE<int32_t>(rec, o + iofn::kEnabled), r.enabled) << r.name;
    EXPECT_EQ(ReadLE<int32_t>(rec, o + iofn::kFixedPin), 1) << r.name;
    EXPECT_EQ(rec[o + iofn::kFlagByte], r.flag) << r.name;
    EXPECT_EQ(ReadLE<uint32_t>(rec, o + iofn::kType), r.type) << r.name;
    const int32_t pin = ReadLE<int32_t>(rec, o + iofn::kEcuPin);
    EXPECT_EQ(pin, r.pin) << r.name;
    EXPECT_TRUE(IsPinIndex(pin)) << r.name;
    EXPECT_TRUE(pins.insert(pin).second) << "pin " << pin << " given twice";
    EXPECT_EQ(ReadText(rec, o + iofn::kLabel, iofn::kLabelSize), "") << r.name;
    EXPECT_EQ(ReadLE<int32_t>(rec, o + iofn::kReserved), 0) << r.name;
  }
}

// ---- Traction -----------------------------------------------------------

TEST(TractionLayout, RecordSizeHeaderAndMethodOffsets) {
  const auto rec = Defaulted(kTractionLayout, 0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, 0), 171);
  EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4);
  EXPECT_EQ(ReadLE<int32_t>(rec, 8), 1888);
  // The nitrous method is followed by its eight stage flags, which pushes the
  // boost and drive-by-wire methods back by 32 bytes.
  EXPECT_EQ(traction::timing, 48u);
  // A method block is 384 bytes, so nitrous starts at 48 + 384 = 432 and its flags at 432 + 384 =
  // 816. Eight flags of 4 bytes then put boost at 848, and dbw follows at 848 + 384 = 1232.
  EXPECT_EQ(traction::nitrous, 432u);
  EXPECT_EQ(traction::nitrousStageEnabled.offset, 816u);
  EXPECT_EQ(traction::boost, 848u);
  EXPECT_EQ(traction::dbw, 1232u);
  // Relative to the start of a method block, not of the record: the timing removal rates are at 48
  // + 320 = 368.
  EXPECT_EQ(traction::method::removalRate.offset, 320u);
}

TEST(TractionLayout, PagesOfTheBlock) {
  // Groups nest two deep here: 12011 holds 12012 to 12018, and 12012 in turn holds 12013 to 12016.
  // The outer range also covers the inner group's children, which must lie within both.
  std::vector<Nest> tree = {
      {12001, 12002, 12010}, {12011, 12012, 12018}, {12012, 12013, 12016}, {12019, 12020, 12034},
      {12020, 12021, 12024}, {12035, 12036, 12042}, {12036, 12037, 12040}, {12043, 12044, 12050},
      {12044, 12045, 12048}, {12051, 12052, 12067},
  };
  // The four I/O functions, with groups 12052, 12056, 12060 and 12064.
  for (int j = 0; j < 4; ++j) tree.push_back({12052 + 4 * j, 12053 + 4 * j, 12055 + 4 * j});
  ExpectNested(kTractionLayout, tree);
  ExpectSpans(kTractionLayout,
              {{12001, 12, 36},   {12009, 40, 4},     {12011, 48, 384},   {12012, 48, 256},  {12013, 48, 64},
               {12014, 112, 64},  {12015, 176, 64},   {12016, 240, 64},   {12018, 368, 64},  {12019, 432, 416},
               {12020, 432, 256}, {12026, 752, 64},   {12027, 816, 4},    {12034, 844, 4},   {12035, 848, 384},
               {12036, 848, 256}, {12042, 1168, 64},  {12043, 1232, 384}, {12044, 1232, 256}, {12050, 1552, 64},
               {12051, 1616, 272}, {12052, 1616, 68}, {12064, 1820, 68},  {12067, 1884, 4}});
}

TEST(TractionLayout, BlankSetupAndLevels) {
  const auto rec = Defaulted(kTractionLayout, 0xEE);
  struct IntRow { uint32_t offset; int32_t value; const char* what; };
  const IntRow ints[] = {{12, 0, "systemType"},        {16, 1, "timing method"}, {20, 0, "nitrous method"},
                         {24, 0, "boost method"},      {28, 0, "dbw method"},    {36, 0, "minDriveshaftSpeed"},
                         {40, 999999, "maxDriveshaftSpeed"}, {44, 0, "tcEnabled"}};
  for (const IntRow& r : ints) EXPECT_EQ(ReadLE<int32_t>(rec, r.offset), r.value) << r.what;
  for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(ReadLE<int32_t>(rec, traction::nitrousStageEnabled.At(n)), 0) << n;

  struct Level { uint32_t method; float level; };
  const Level levels[] = {{traction::timing, 40.0f}, {traction::nitrous, 100.0f}, {traction::boost, 60.0f},
                          {traction::dbw, 100.0f}};
  for (const Level& m : levels) {
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(F(rec, m.method + traction::method::maximum.At(i)), m.level) << m.method;
      EXPECT_EQ(F(rec, m.method + traction::method::large.At(i)), m.level) << m.method;
      EXPECT_EQ(F(rec, m.method + traction::method::small.At(i)), m.level) << m.method;
    }
    // The axis runs evenly from 0 to 999999 in fifteen steps, so its second point is 999999 / 15 =
    // 66666.6.
    const uint32_t axis = m.method + traction::method::xAxis.offset;
    EXPECT_EQ(F(rec, axis), 0.0f);
    EXPECT_FLOAT_EQ(F(rec, axis + 4), 66666.6f);
    EXPECT_EQ(F(rec, axis + 4 * 15), 999999.0f);
  }
}

TEST(TractionLayout, RateCurves) {
  const auto rec = Defaulted(kTractionLayout, 0xEE);
  // The timing rates top out at 99.9 (as a float), the others at 100.
  struct Rates { uint32_t method; float top; };
  const Rates rates[] = {{traction::timing, 99.9f}, {traction::nitrous, 100.0f}, {traction::boost, 100.0f},
                         {traction::dbw, 100.0f}};
  for (const Rates& m : rates) {
    const uint32_t restore = m.method + traction::method::restoreRate.offset;
    const uint32_t removal = m.method + traction::method::removalRate.offset;
    EXPECT_EQ(F(rec, restore), 0.0f) << m.method;
    // 60 is the byte offset of the last point, 4 * 15.
    EXPECT_EQ(F(rec, restore + 60), m.top) << m.method;
    EXPECT_EQ(F(rec, removal), m.top) << m.method;
    EXPECT_EQ(F(rec, removal + 60), 0.0f) << m.method;
    // Restore climbs in a straight line from 0 to the top while removal mirrors it, so the two add
    // up to the top at every point. For timing, point 5 restores 33.3 and removes 66.6. The
    // tolerance allows for float rounding of the stored points.
    for (uint32_t i = 0; i < 16; ++i) {
      const double expect = i * static_cast<double>(m.top) / 15.0;
      EXPECT_NEAR(F(rec, restore + 4 * i), expect, 1e-4) << m.method << " restore " << i;
      EXPECT_NEAR(F(rec, restore + 4 * i) + F(rec, removal + 4 * i), m.top, 1e-4) << m.method << " " << i;
      if (i > 0) {
        EXPECT_LT(F(rec, removal + 4 * i), F(rec, removal + 4 * (i - 1))) << m.method << " " << i;
      }
    }
  }
  // Guards the timing top against being brought into line with the 100 of the other methods.
  EXPECT_NE(F(rec, traction::timing + traction::method::restoreRate.At(15)), 100.0f);
}

TEST(TractionLayout, DefaultsLeaveOnlyTextTailsAndPadsUnwritten) {
  const auto rec = Defaulted(kTractionLayout, 0xEE);
  std::set<uint32_t> expected;
  for (uint32_t j = 0; j < 4; ++j) {
    const uint32_t o = traction::kIOFunctions + iofn::kSize * j;
    AddUnwrittenIOFunctionBytes(expected, o, ReadText(rec, o + iofn::kName, iofn::kNameSize).size());
  }
  EXPECT_EQ(UnwrittenBytes(kTractionLayout), expected);
}

TEST(TractionLayout, IOFunctionCensus) {
  const auto rec = Defaulted(kTractionLayout, 0xEE);
  struct Row { uint32_t offset; int32_t id; const char* name; int32_t enabled; uint32_t type; };
  const Row rows[] = {
      {traction::tc1Tc2Input, 331, "TC1/TC2 Input", 1, DigitalSpeedFreq},
      {traction::tcEnableInput, 332, "TC Enable", 0, Plus12V},
      {traction::profilerInput, 351, "Profiler Input", 0, DigitalSpeedFreq},
      {traction::smartDropInput, 352, "Smart Drop Input", 0, DigitalSpeedFreq},
  };
  const std::set<int32_t> range = {331, 332, 351, 352};
  std::set<int32_t> ids;
  for (const Row& r : rows) {
    const int32_t id = ReadLE<int32_t>(rec, r.offset + iofn::kFunctionId);
    EXPECT_EQ(id, r.id);
    EXPECT_TRUE(range.count(id)) << id;
    EXPECT_TRUE(ids.insert(id).second) << id;
    const std::string name = ReadText(rec, r.offset + iofn::kName, iofn::kNameSize);
    EXPECT_EQ(name, r.name);
    EXPECT_LE(name.size(), 17u);
    EXPECT_EQ(ReadLE<int32_t>(rec, r.offset + iofn::kEnabled), r.enabled) << r.name;
    EXPECT_EQ(ReadLE<int32_t>(rec, r.offset + iofn::kFixedPin), 0) << r.name;
    EXPECT_EQ(rec[r.offset + iofn::kFlagByte], 1) << r.name;
    EXPECT_EQ(ReadLE<uint32_t>(rec, r.offset + iofn::kType), r.type) << r.name;
    // Unlike the Drive By Wire functions, which come with fixed pins, these start with no pin
    // assigned and the fixed-pin field at 0.
    EXPECT_EQ(ReadLE<int32_t>(rec, r.offset + iofn::kEcuPin), kNoPin) << r.name;
    EXPECT_EQ(ReadLE<int32_t>(rec, r.offset + iofn::kReserved), 0) << r.name;
  }
}

}  // namespace
}  // namespace tune
