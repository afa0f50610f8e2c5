/*
 * Holds the advanced record's layout description against offsets, page ranges and default values
 * worked out by hand. The record is a 44-byte start, four runs of eight user tables and three I/O
 * functions, and one list of the four kinds lets several tests loop over all 32 tables with the
 * same page and offset arithmetic. Page checks go through a cached map from page id to span.
 * Default checks fill a whole record with a junk byte, apply the defaults and read it back, so a
 * zero found afterwards must have been written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tunefile/advanced_layout.h"
#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"
#include "tunefile/kvx_data.h"

namespace tune {
namespace {

using layout::ApplyDefaults;
using layout::ForEachPage;
using layout::kAdvancedLayout;
using layout::PageSpan;

// The pieces add up to this: the last user table stops at 95212 and three I/O functions of 68
// bytes follow, 95212 + 204 = 95416.
constexpr uint32_t kSize = 95416;

// The four kinds of user table: where table k starts, the page of table #1's
// `enabled`, whether the head carries yAxisChannel, and the default name.
struct Kind {
  const char* what;
  uint32_t first;
  uint32_t size;
  // Pages of one head field come in blocks of eight, one per table, so table k (from 0) has its
  // `enabled` page at enabledPage + k and its name page at enabledPage + 8 + k.
  int32_t enabledPage;
  bool twoD;
  const char* nameFormat;
};
// The runs follow each other without a gap: 44 + 8 x 220 = 1804, 1804 + 8 x 1248 = 11788, and so
// on to 95212. The order of the rows matters, since HeadPagesNestInsideTheirTable pairs them by
// index with the group pages and takes rows 2 and 3 as the per-gear kinds.
const Kind kKinds[] = {
    {"1D", 44, 220, 13027, false, "AT 1D #%i"},
    {"2D", 1804, 1248, 13228, true, "AT 2D #%i"},
    {"1D per gear", 11788, 1116, 13437, false, "AT 1DGear #%i"},
    {"2D per gear", 20716, 9312, 13758, true, "AT 2DGear #%i"},
};

struct Pages {
  std::map<int32_t, PageSpan> byId;
  std::vector<int32_t> duplicates;
};

// Built on first use and kept for the whole run, so the references that At hands out stay valid
// between tests.
const Pages& AllPages() {
  static const Pages p = [] {
    Pages q;
    ForEachPage(kAdvancedLayout, [&](const PageSpan& s) {
      if (!q.byId.emplace(s.id, s).second) q.duplicates.push_back(s.id);
    });
    return q;
  }();
  return p;
}

const PageSpan& At(int32_t id) {
  const auto it = AllPages().byId.find(id);
  if (it == AllPages().byId.end()) throw std::out_of_range("no page " + std::to_string(id));
  return it->second;
}

std::vector<uint8_t> Defaulted(uint8_t fill) {
  std::vector<uint8_t> rec(kSize, fill);
  ApplyDefaults(kAdvancedLayout, rec);
  return rec;
}

std::string Name(const char* format, int n) {
  char b[32];
  std::snprintf(b, sizeof b, format, n);
  return b;
}

float F(const std::vector<uint8_t>& rec, uint32_t offset) { return ReadLE<float>(rec, offset); }

TEST(AdvancedLayout, RecordSizeHeaderAndTableOffsets) {
  const auto rec = Defaulted(0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, 0), 172);
  EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4);
  EXPECT_EQ(ReadLE<int32_t>(rec, 8), 95416);
  for (uint32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(advanced::Table1DOffset(k), 44 + 220 * k);
    EXPECT_EQ(advanced::Table2DOffset(k), 1804 + 1248 * k);
    EXPECT_EQ(advanced::Table1DGearOffset(k), 11788 + 1116 * k);
    EXPECT_EQ(advanced::Table2DGearOffset(k), 20716 + 9312 * k);
  }
  // The 2D head inserts yAxisChannel at 32 and moves every later field by 4.
  EXPECT_EQ(advanced::yAxisChannel.offset, 32u);
  EXPECT_EQ(advanced::head1D.inhibitClCompensation.offset, 32u);
  EXPECT_EQ(advanced::head2D.inhibitClCompensation.offset, 36u);
  // A 1D head is 88 + 4 = 92 bytes, and 16 axis points and 16 values bring the table to 220. A 2D
  // head is 96 bytes, and a grid of 1152 brings it to 1248.
  EXPECT_EQ(advanced::head1D.secondaryValue.offset, 88u);
  EXPECT_EQ(advanced::head2D.secondaryValue.offset, 92u);
  EXPECT_EQ(advanced::head1D.name.count, 18u);
  // The last grid of the last 2D per-gear table ends where the I/O functions begin.
  EXPECT_EQ(advanced::table2DGear::GridOffset(7) + 1152, 9312u);
  EXPECT_EQ(advanced::Table2DGearOffset(7) + 9312, 95212u);
  EXPECT_EQ(advanced::atShiftInput, 95212u);
}

TEST(AdvancedLayout, WorkedPageRanges) {
  // `second` is -1 for a page with one range; otherwise it is the start of a second range of the
  // same length. It is signed and 64 bits wide, so -1 can't be mistaken for an offset.
  struct Row { int32_t id; uint32_t offset, length; int64_t second; };
  const Row rows[] = {
      {13001, 12, 32, -1},         {13009, 40, 4, -1},          {13010, 44, 1760, -1},
      {13011, 44, 220, -1},        {13018, 1584, 220, -1},      {13027, 44, 4, -1},
      {13035, 48, 18, -1},         {13043, 68, 4, -1},          {13075, 84, 52, -1},
      {13107, 96, 12, -1},         {13139, 108, 4, -1},         {13147, 112, 24, -1},
      {13195, 132, 4, -1},         {13203, 136, 128, -1},       {13210, 1676, 128, -1},
      {13211, 1804, 9984, -1},     {13236, 1808, 18, -1},       {13260, 1836, 4, -1},
      {13261, 1836 + 1248, 4, -1}, {13284, 1848, 52, -1},       {13412, 1900, 1152, -1},
      {13414, 4396, 1152, -1},     {13420, 11788, 8928, -1},    {13613, 12392, 64, 11880},
      {13614, 13508, 64, 12996},   {13621, 12456, 64, 11944},   {13676, 20652, 64, 20140},
      {13741, 20716, 74496, -1},   {13742, 20716, 9312, -1},    {13790, 20748, 4, -1},
      {13814, 20760, 52, -1},      {13878, 20784, 4, -1},       {13942, 20812, 1152, -1},
      {13950, 21964, 1152, -1},    {14005, 94060, 1152, -1},    {14006, 95212, 204, -1},
      {14007, 95212, 68, -1},      {14016, 95396, 4, -1},       {14018, 95412, 4, -1},
  };
  for (const Row& r : rows) {
    const PageSpan& s = At(r.id);
    EXPECT_EQ(s.offset, r.offset) << r.id;
    EXPECT_EQ(s.length, r.length) << r.id;
    EXPECT_EQ(s.second, r.second) << r.id;
  }
  // The helpers the view reads through agree with the pages: curve page
  // 13613 + 8g + t holds table t's gear-g values first and its x axis second.
  for (uint32_t g = 0; g < 8; ++g)
    for (uint32_t t = 0; t < 8; ++t) {
      // For gear 1 and table 0 the id is 13621. A per-gear curve table keeps eight x-axis rows of
      // 64 bytes and then eight value rows, so the two ranges of a page lie 512 bytes apart, here
      // at 12456 and 11944.
      const PageSpan& s = At(13613 + int32_t(8 * g + t));
      EXPECT_EQ(s.offset, advanced::Table1DGearOffset(t) + advanced::table1DGear::ValuesOffset(g));
      EXPECT_EQ(s.second, advanced::Table1DGearOffset(t) + advanced::table1DGear::XAxisOffset(g));
      EXPECT_EQ(At(13942 + int32_t(8 * g + t)).offset,
                advanced::Table2DGearOffset(t) + advanced::table2DGear::GridOffset(g));
    }
}

// Setup, Activation, Switched and Advanced of every table, and the leaves
// beneath them, as the tree nests them.
TEST(AdvancedLayout, HeadPagesNestInsideTheirTable) {
  // Ends are exclusive, so a child may stop exactly where its group stops. The second range is
  // tested only when present, and the cast comes after that check because -1 would turn into a
  // huge unsigned number.
  auto inside = [](int32_t child, int32_t group) {
    const PageSpan& c = At(child);
    const PageSpan& g = At(group);
    EXPECT_GE(c.offset, g.offset) << child << " in " << group;
    EXPECT_LE(c.offset + c.length, g.offset + g.length) << child << " in " << group;
    if (c.second >= 0) {
      EXPECT_GE(uint64_t(c.second), g.offset) << child << " in " << group;
      EXPECT_LE(uint64_t(c.second) + c.length, g.offset + g.length) << child << " in " << group;
    }
  };
  const int32_t all[] = {13010, 13211, 13420, 13741};
  for (int n = 0; n < 4; ++n) {
    const Kind& kd = kKinds[n];
    const int32_t p = kd.enabledPage;
    const int32_t e = kd.twoD ? 8 : 0;
    const int32_t setupLeaves = kd.twoD ? 7 : 6;
    for (int32_t k = 0; k < 8; ++k) {
      // Worked for the first 2D table, with p = 13228 and e = 8: table 13212, setup 13220,
      // activation 13284, switched 13316, advanced 13356, data 13412. The shift e enters only from
      // activation on, because the extra yAxisChannel block sits among the setup leaves.
      const int32_t table = p - 16 + k, setup = p - 8 + k, activation = p + 48 + e + k;
      const int32_t switched = p + 80 + e + k, advanced = p + 120 + e + k;
      inside(table, all[n]);
      for (int32_t group : {setup, activation}) inside(group, table);
      for (int32_t m = 0; m < setupLeaves; ++m) inside(p + 8 * m + k, setup);
      // Runs on past activation's own leaves through the switched and advanced groups and their
      // leaves, since both groups lie inside activation.
      for (int32_t id = activation + 8; id <= p + 168 + e + k; id += 8) inside(id, activation);
      for (int32_t id = switched + 8; id <= switched + 24; id += 8) inside(id, switched);
      for (int32_t id = advanced + 8; id <= advanced + 48; id += 8) inside(id, advanced);
      const int32_t data = p + 176 + e + k;
      const int gears = n >= 2 ? 8 : 1;
      for (int32_t g = 0; g < gears; ++g) inside(data + 8 * g, table);
    }
  }
  for (int32_t id = 14007; id <= 14018; ++id) inside(id, 14006);
  for (int32_t id = 13002; id <= 13009; ++id) inside(id, 13001);
}

// Setup ends where the activation flag begins: comparing or copying Setup
// must not take part of that flag with it.
TEST(AdvancedLayout, SetupGroupTakesTwoBytesOfTheActivationFlag) {
  for (const Kind& kd : kKinds) {
    const int32_t e = kd.twoD ? 8 : 0;
    for (int32_t k = 0; k < 8; ++k) {
      const PageSpan& setup = At(kd.enabledPage - 8 + k);
      const PageSpan& launch = At(kd.enabledPage + 56 + e + k);
      const PageSpan& lastSetupLeaf = At(kd.enabledPage + 40 + e + k);  // inhibitBaseFuelLearn
      // For the first 1D table the setup starts at 44, its last leaf ends at 84 and the setup
      // itself ends at 86, so the first two bytes of the flag at 84 belong to both the setup page
      // and the activation page.
      EXPECT_EQ(setup.offset + setup.length, launch.offset + 2) << kd.what << " table " << k;
      EXPECT_EQ(setup.offset + setup.length, lastSetupLeaf.offset + lastSetupLeaf.length + 2) << kd.what;
      EXPECT_EQ(setup.offset, kd.first + kd.size * uint32_t(k)) << kd.what;
    }
  }
}

TEST(AdvancedLayout, BlankSetupAndTableHeads) {
  const auto rec = Defaulted(0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, 12), 1) << "numberOfGears";
  EXPECT_EQ(ReadLE<int32_t>(rec, 16), 0) << "shiftRecognition";
  EXPECT_EQ(F(rec, 20), 0.0f);
  EXPECT_EQ(F(rec, 24), 0.0f);
  EXPECT_EQ(F(rec, 28), 1.0f) << "rpmDropForShiftDetect";
  // The integer 1 and the float 1.0 have different bytes, so this field and rpmDropForShiftDetect
  // can't trade types unnoticed even though both default to 1.
  EXPECT_EQ(ReadLE<int32_t>(rec, 40), 1) << "minRpmForShiftDetect, an integer";

  for (const Kind& kd : kKinds) {
    const advanced::HeadRefs& h = kd.twoD ? advanced::head2D : advanced::head1D;
    for (uint32_t k = 0; k < 8; ++k) {
      const uint32_t t = kd.first + kd.size * k;
      EXPECT_EQ(ReadText(rec, t + h.name.offset, 18), Name(kd.nameFormat, int(k) + 1)) << kd.what;
      EXPECT_EQ(ReadLE<int32_t>(rec, t + h.enabled.offset), 0) << kd.what;
      EXPECT_EQ(ReadLE<int32_t>(rec, t + h.tableType.offset), 0) << kd.what;
      EXPECT_EQ(ReadLE<int32_t>(rec, t + h.xAxisChannel.offset), 214) << kd.what;
      EXPECT_EQ(ReadLE<int32_t>(rec, t + h.advancedTrigger.offset), 214) << kd.what;
      if (kd.twoD) {
        EXPECT_EQ(ReadLE<int32_t>(rec, t + advanced::yAxisChannel.offset), 215) << kd.what;
      }
      // Every other head field, from inhibitClCompensation on, is 0 / 0.0 except advancedTrigger.
      for (uint32_t o = h.inhibitClCompensation.offset; o <= h.secondaryValue.offset; o += 4) {
        if (o != h.advancedTrigger.offset) {
          // Reading four bytes as an integer covers the float fields too, because 0.0 is stored as
          // all zero bits.
          EXPECT_EQ(ReadLE<int32_t>(rec, t + o), 0) << kd.what << " +" << o;
        }
      }
    }
  }
}

TEST(AdvancedLayout, BlankAxesAndValues) {
  const auto rec = Defaulted(0xEE);
  // Whole numbers rounded toward zero, not 6.67, 13.33 ...
  const float x[16] = {0, 6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73, 80, 86, 93, 100};
  // Not rounded: i x 999 / 15.
  const float y[4][2] = {{1, 66.6f}, {2, 133.2f}, {14, 932.4f}, {15, 999.0f}};
  // Compared exactly, since whole numbers of this size have an exact float form. Point 4 is 4 x
  // 100 / 15 = 26.67, cut to 26.
  auto expectX = [&](uint32_t at, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(F(rec, at + 4 * i), x[i]) << what << " at " << at << " point " << i;
  };
  // The y points aren't whole and may differ in the last bits, so they get a tolerance. Each pair
  // holds the point's index, stored as a float and cast back, and then its value.
  auto expectY = [&](uint32_t at, const char* what) {
    EXPECT_EQ(F(rec, at), 0.0f) << what;
    for (const auto& r : y) EXPECT_FLOAT_EQ(F(rec, at + 4 * uint32_t(r[0])), r[1]) << what << " at " << at;
  };
  auto expectZero = [&](uint32_t at, uint32_t floats, const char* what) {
    // A failed ASSERT leaves only this lambda, so a bad block gives one failure and the tables
    // after it are still checked.
    for (uint32_t i = 0; i < floats * 4; ++i) ASSERT_EQ(rec[at + i], 0) << what << " byte " << at + i;
  };
  for (uint32_t k = 0; k < 8; ++k) {
    const uint32_t t1 = advanced::Table1DOffset(k);
    expectX(t1 + advanced::table1D::xAxis.offset, "1D x");
    expectZero(t1 + advanced::table1D::values.offset, 16, "1D values");

    const uint32_t g2 = advanced::Table2DOffset(k) + advanced::table2D::grid;
    expectX(g2 + advanced::grid::xAxis.offset, "2D x");
    expectY(g2 + advanced::grid::yAxis.offset, "2D y");
    expectZero(g2 + advanced::grid::cells.offset, 256, "2D cells");

    for (uint32_t g = 0; g < 8; ++g) {
      const uint32_t t3 = advanced::Table1DGearOffset(k);
      expectX(t3 + advanced::table1DGear::XAxisOffset(g), "1D gear x");
      expectZero(t3 + advanced::table1DGear::ValuesOffset(g), 16, "1D gear values");

      const uint32_t g4 = advanced::Table2DGearOffset(k) + advanced::table2DGear::GridOffset(g);
      expectX(g4 + advanced::grid::xAxis.offset, "2D gear x");
      expectY(g4 + advanced::grid::yAxis.offset, "2D gear y");
      expectZero(g4 + advanced::grid::cells.offset, 256, "2D gear cells");
    }
  }
}

// Only the characters of a name and its zero are written: the rest of the
// name, the pad behind it and the I/O functions' text tails and pads keep
// whatever the record held.
TEST(AdvancedLayout, DefaultsLeaveOnlyTextTailsAndPadsUnwritten) {
  // A byte the defaults write comes out the same in both records; one they skip keeps 0xEE in the
  // first and 0x11 in the second.
  std::vector<uint8_t> a(kSize, 0xEE), b(kSize, 0x11);
  ApplyDefaults(kAdvancedLayout, a);
  ApplyDefaults(kAdvancedLayout, b);
  std::set<uint32_t> expected;
  for (const Kind& kd : kKinds)
    for (uint32_t k = 0; k < 8; ++k) {
      const uint32_t t = kd.first + kd.size * k;
      const size_t len = Name(kd.nameFormat, int(k) + 1).size();
      // The name starts at 4 and the next field at 24. AT 1D #1 has 8 characters and its zero is
      // at 12, so bytes 13 to 23 are expected to stay as they were.
      for (uint32_t i = 4 + uint32_t(len) + 1; i < 24; ++i) expected.insert(t + i);
    }
  const char* fnNames[] = {"AT Shift", "AT Launch", "AT Manual Reset"};
  for (uint32_t j = 0; j < 3; ++j) {
    const uint32_t o = advanced::kIOFunctions + iofn::kSize * j;
    for (uint32_t i = iofn::kName + uint32_t(std::strlen(fnNames[j])) + 1; i < iofn::kName + iofn::kNameSize; ++i)
      expected.insert(o + i);
    // The label's default is empty, so only its first byte, the zero, is written.
    for (uint32_t i = iofn::kLabel + 1; i < iofn::kLabel + iofn::kLabelSize; ++i) expected.insert(o + i);
    for (uint32_t i : {iofn::kPad1, iofn::kPad1 + 1, iofn::kPad2, iofn::kPad2 + 1, iofn::kPad2 + 2}) expected.insert(o + i);
  }
  std::set<uint32_t> unwritten;
  for (uint32_t i = 0; i < kSize; ++i)
    if (a[i] != b[i]) unwritten.insert(i);
  EXPECT_EQ(unwritten, expected);
  // Two blank records whose name tails differ are different bytes with equal text.
  EXPECT_EQ(ReadText(a, 48, 18), ReadText(b, 48, 18));
  // 48 is where the first table's name starts. Its 8 characters and zero take 48 to 56, which
  // makes 57 the first byte left over.
  EXPECT_NE(a[48 + 9], b[48 + 9]);
}

TEST(AdvancedLayout, IOFunctionCensus) {
  const auto rec = Defaulted(0xEE);
  struct Row { uint32_t offset; int32_t id; const char* name; };
  const Row rows[] = {{advanced::atShiftInput, 334, "AT Shift"},
                      {advanced::atLaunchInput, 335, "AT Launch"},
                      {advanced::atManualResetInput, 336, "AT Manual Reset"}};
  std::set<int32_t> ids;
  for (const Row& r : rows) {
    const int32_t id = ReadLE<int32_t>(rec, r.offset + iofn::kFunctionId);
    EXPECT_EQ(id, r.id);
    EXPECT_TRUE(id >= 334 && id <= 336) << id;
    EXPECT_TRUE(ids.insert(id).second) << id;
    const std::string name = ReadText(rec, r.offset + iofn::kName, iofn::kNameSize);
    EXPECT_EQ(name, r.name);
    EXPECT_LE(name.size(), 17u);
    EXPECT_EQ(ReadText(rec, r.offset + iofn::kLabel, iofn::kLabelSize), "");
    EXPECT_EQ(ReadLE<int32_t>(rec, r.offset + iofn::kReserved), 0);
    EXPECT_EQ(ReadLE<int32_t>(rec, r.offset + iofn::kEnabled), 0);
    EXPECT_EQ(ReadLE<int32_t>(rec, r.offset + iofn::kFixedPin), 0);
    EXPECT_EQ(rec[r.offset + iofn::kFlagByte], 1);
    // The braces turn the enumerator into the stored unsigned type, so both sides of the
    // comparison have the same type.
    EXPECT_EQ(ReadLE<uint32_t>(rec, r.offset + iofn::kType), uint32_t{Ground});
    EXPECT_EQ(ReadLE<int32_t>(rec, r.offset + iofn::kEcuPin), kNoPin);
  }
}

}  // namespace
}  // namespace tune
