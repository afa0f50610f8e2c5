// The Advanced record's pages: titles and offsets of worked examples, the
// user tables' comparability boxes, the user curve and table bodies, the
// channel names each file gives, and the byte ranges of the pages drawn by
// named bodies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "tunefile/kvx.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/section_pages.h"

namespace tune::view {
namespace {

constexpr SectionId A = SectionId::Advanced;

// Page spans count from the start of the tune's data, while the offsets in these tests count from
// the start of the Advanced record; this is the difference between the two.
uint32_t RecordStart() { return Record(A).offset; }

// Both files' Advanced records, written at record offsets.
struct Files {
  // Both start as the same default tune, so a difference on a page comes only from what a test
  // writes.
  CKVX f1, f2;
  template <class T>
  void Set(CKVX& f, uint32_t offset, T v) {
    WriteLE<T>(f.data().Record(A), offset, v);
  }
  template <class T>
  void SetBoth(uint32_t offset, T v) {
    Set(f1, offset, v);
    Set(f2, offset, v);
  }
  // The mode matters for tables, whose cells hold one text each; text, check and curve pages carry
  // both files' values in one description.
  PageDescription Page(PageId id, DisplayMode mode = DisplayMode::KVX1Base) const {
    return DescribePage(id, f1, f2, mode);
  }
};

// What a page shows of one file: texts, checks, curve values and, for a
// table, every cell text in the mode that shows that file's own values.
std::string Side(const Files& t, PageId id, int file) {
  // Choosing the base mode by file makes the table cells show that file's own values, so one
  // string can stand for one side of a page of whatever kind.
  const PageDescription p = t.Page(id, file == 1 ? DisplayMode::KVX1Base : DisplayMode::KVX2Base);
  std::string s = (file == 1 ? p.text1 : p.text2) + "|" + ((file == 1 ? p.checked1 : p.checked2) ? "x" : "o");
  const CurveArray& v = file == 1 ? p.curve.values1 : p.curve.values2;
  const auto& xs = file == 1 ? p.curve.xs1 : p.curve.xs2;
  for (int i = 0; i < kCurvePoints; ++i) {
    // std::to_string prints six decimals, so a change to a float must be large enough to show
    // there.
    s.append("|").append(std::to_string(v[static_cast<size_t>(i)]));
    // Breakpoints are optional and are added only where the curve carries them; without them a
    // page that ignored its breakpoint bytes would go unnoticed.
    if (xs) s.append("/").append(std::to_string((*xs)[static_cast<size_t>(i)]));
  }
  for (const GridCellText& c : p.table.cells) s += "|" + c.text;
  return s;
}

// Worked examples: id, title, kind and the byte (record offset) that must
// change the right-hand value of the page. Floats are changed in their top
// byte, integers in their lowest, texts in their first character.
TEST(AdvancedPages, WorkedExamplesReadTheirFieldsAndCarryTheirTitles) {
  // The offsets follow from the block sizes. A 1D table is a 92-byte head, 64 bytes of breakpoints
  // and 64 of values, 220 in all, so eight from 44 end at 1804. A 2D table is a 96-byte head, two
  // 64-byte axes and 1024 bytes of cells, 1248 in all, ending at 11788. Per gear, the parts after
  // the head repeat eight times: 92 + 8 * 128 = 1116 and 96 + 8 * 1152 = 9312.
  const struct Case {
    PageId id;
    const char* title;
    PageKind kind;
    // Header pages have no value to change, so their 0 is not used.
    uint32_t byte;
  } cases[] = {
      {13001, "Advanced - Setup", PageKind::Header, 0},
      {13002, "Advanced - Setup - Number of Gears", PageKind::NumberPair, 12},
      {13003, "Advanced - Setup - Shift Recognition", PageKind::TextPair, 16},
      {13004, "Advanced - Setup - Automatic Gear Reset RPM", PageKind::NumberPair, 20 + 3},
      {13005, "Advanced - Setup - Automatic Gear Reset Time", PageKind::NumberPair, 24 + 3},
      {13006, "Advanced - Setup - RPM Drop for Shift Detect", PageKind::NumberPair, 28 + 3},
      {13007, "Advanced - Setup - Manual Gear Reset", PageKind::CheckPair, 32},
      {13008, "Advanced - Setup - Gear Input", PageKind::TextPair, 36},
      {13009, "Advanced - Setup - Min RPM for Shift Detect", PageKind::NumberPair, 40},
      {13011, "Advanced - 1D Table #1", PageKind::Header, 0},
      {13027, "Advanced - 1D Table #1 - Setup - Enable", PageKind::CheckPair, 44},
      {13036, "Advanced - 1D Table #2 - Setup - Name", PageKind::TextPair, 44 + 220 + 4},
      {13043, "Advanced - 1D Table #1 - Setup - Table Type", PageKind::TextPair, 68},
      {13058, "Advanced - 1D Table #8 - Setup - X Axis", PageKind::TextPair, 44 + 7 * 220 + 28},
      {13099, "Advanced - 1D Table #1 - Activation - Time Delay", PageKind::NumberPair, 44 + 48 + 3},
      {13139, "Advanced - 1D Table #1 - Activation - And/Or", PageKind::TextPair, 44 + 64},
      {13202, "Advanced - 1D Table #8 - Activation - Advanced - Secondary Value", PageKind::NumberPair,
       44 + 7 * 220 + 88 + 3},
      {13203, "Advanced - 1D Table #1 - Table", PageKind::Curve, 44 + 156 + 3},
      {13210, "Advanced - 1D Table #8 - Table", PageKind::Curve, 44 + 7 * 220 + 92 + 3},
      {13260, "Advanced - 2D Table #1 - Setup - Y Axis", PageKind::TextPair, 1804 + 32},
      {13269, "Advanced - 2D Table #2 - Setup - Inhibit CL Compensation when Activated", PageKind::CheckPair,
       1804 + 1248 + 36},
      {13342, "Advanced - 2D Table #3 - Activation - Switched - Activate", PageKind::TextPair, 1804 + 2 * 1248 + 64},
      {13398, "Advanced - 2D Table #3 - Activation - Advanced - Secondary Enabled", PageKind::CheckPair,
       1804 + 2 * 1248 + 88},
      {13414, "Advanced - 2D Table #3 - Table", PageKind::Table, 1804 + 2 * 1248 + 224 + 3},
      {13419, "Advanced - 2D Table #8 - Table", PageKind::Table, 1804 + 7 * 1248 + 160 + 3},
      {13445, "Advanced - 1D Per Gear Table #1 - Setup - Name", PageKind::TextPair, 11788 + 4},
      {13578, "Advanced - 1D Per Gear Table #6 - Activation - Advanced - Trigger", PageKind::TextPair,
       11788 + 5 * 1116 + 72},
      {13613, "Advanced - 1D Per Gear#1 Table #1 - Table", PageKind::Curve, 11788 + 604 + 3},
      {13622, "Advanced - 1D Per Gear#2 Table #2 - Table", PageKind::Curve, 11788 + 1116 + 604 + 64 + 3},
      {13629, "Advanced - 1D Per Gear #3 Table #1 - Table", PageKind::Curve, 11788 + 92 + 128 + 3},
      {13676, "Advanced - 1D Per Gear #8 Table #8 - Table", PageKind::Curve, 11788 + 7 * 1116 + 604 + 7 * 64 + 60 + 3},
      {13741, "Advanced - 2D Per Gear Tables", PageKind::Header, 0},
      {13790, "Advanced - 2D Per Gear Table #1 - Setup - Y Axis", PageKind::TextPair, 20716 + 32},
      {13917, "Advanced - 2D Per Gear Table #8 - Activation - Advanced - LT/GT", PageKind::TextPair,
       20716 + 7 * 9312 + 80},
      {13942, "Advanced - 2D Per Gear #1 Table #1 - Table", PageKind::Table, 20716 + 224 + 3},
      {13979, "Advanced - 2D Per Gear #5 Table #6 - Table", PageKind::Table, 20716 + 5 * 9312 + 96 + 4 * 1152 + 3},
      {14005, "Advanced - 2D Per Gear #8 Table #8 - Table", PageKind::Table,
       20716 + 7 * 9312 + 224 + 7 * 1152 + 4 * 255 + 3},
      {14006, "Advanced - Inputs/Outputs", PageKind::Header, 0},
      {14012, "Advanced - Inputs/Outputs - AT Launch Input - Enabled", PageKind::CheckPair, 95280 + 48},
  };
  Files t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const PageDescription p = t.Page(c.id);
    EXPECT_EQ(p.outcome, Outcome::Drawn);
    EXPECT_FALSE(p.message.has_value());
    EXPECT_EQ(p.title, c.title);
    EXPECT_EQ(p.kind, c.kind);
    if (c.kind == PageKind::Header) continue;
    // Both sides are taken before the byte changes: the left must then stay as it was and the
    // right must not.
    const std::string left = Side(t, c.id, 1), right = Side(t, c.id, 2);
    uint8_t& b = t.f2.data().Record(A)[c.byte];
    // Flipping the lowest bit turns a check over or moves an integer or character by one. In the
    // top byte of a float it could be too small to see, so 0x41 is used there: 0.0 becomes
    // 0x41000000, which is 8.0.
    b ^= (c.kind == PageKind::TextPair || c.kind == PageKind::CheckPair || c.kind == PageKind::NumberPair) &&
                 (c.byte % 4 != 3)
             ? 0x01
             : 0x41;
    EXPECT_EQ(Side(t, c.id, 1), left);
    EXPECT_NE(Side(t, c.id, 2), right);
    // File 1 is never written here, so copying its byte back makes the files equal again for the
    // next case.
    b = t.f1.data().Record(A)[c.byte];
  }
}

TEST(AdvancedPages, UnsignedSetupCountsStayPositive) {
  Files t;
  t.Set<uint32_t>(t.f1, 12, 0x80000000u);
  t.Set<uint32_t>(t.f2, 12, 6u);
  t.Set<uint32_t>(t.f1, 40, 0xFFFFFFFFu);
  t.Set<uint32_t>(t.f2, 40, 1500u);
  const PageDescription gears = t.Page(13002), rpm = t.Page(13009);
  // 0x80000000 is 2147483648 unsigned, but would show as a negative number if the field were read
  // as signed.
  EXPECT_EQ(gears.text1, "2147483648");
  EXPECT_EQ(gears.text2, "6");
  // The text is one more than the 4294967295 stored: the RPM passes through a float, whose 24-bit
  // precision rounds it to 2^32. Ordinary values such as 1500 are exact.
  EXPECT_EQ(rpm.text1, "4294967296 RPM");
  EXPECT_EQ(rpm.text2, "1500 RPM");
}

TEST(AdvancedPages, ChannelPagesNameTheIdByEachFilesOwnFunctions) {
  Files t;
  // 335 is the AT Launch input's id in both tunes; file 2 has renamed it.
  t.f2.data().Record(A)[95280 + 4 + 0] = 'G';
  t.f2.data().Record(A)[95280 + 4 + 1] = 'o';
  // The zero ends the new name; without it the rest of the old one would follow and read "Go
  // Launch".
  t.f2.data().Record(A)[95280 + 4 + 2] = 0;
  // One channel field from the setup and from each of the four table blocks, paired by index with
  // the pages below: 1804 + 3 * 1248 + 32, for example, is the y axis of 2D table #4, page 13263.
  const uint32_t channelFields[] = {36, 44 + 28, 1804 + 3 * 1248 + 32, 11788 + 56, 20716 + 7 * 9312 + 76};
  const PageId pages[] = {13008, 13051, 13263, 13533, 13909};
  for (size_t k = 0; k < std::size(pages); ++k) {
    SCOPED_TRACE(pages[k]);
    // The same id goes into both files, so the two texts can differ only through each file's own
    // function names.
    t.SetBoth<int32_t>(channelFields[k], 335);
    const PageDescription p = t.Page(pages[k]);
    EXPECT_EQ(p.kind, PageKind::TextPair);
    EXPECT_EQ(p.text1, "AT Launch");
    EXPECT_EQ(p.text2, "Go");
  }
}

TEST(AdvancedPages, NameShowsNoMoreThanItsEighteenBytes) {
  Files t;
  const uint32_t name = 1804 + 4;  // 2D table #1
  // Twenty letters, a to t, fill the name and the two bytes after it with no terminator, so the
  // text must stop by count, at r. The last letter lands at +23, just short of the table type at
  // +24.
  for (uint32_t i = 0; i < 20; ++i) t.f1.data().Record(A)[name + i] = static_cast<uint8_t>('a' + i);
  const PageDescription p = t.Page(13236);
  EXPECT_EQ(p.text1, "abcdefghijklmnopqr");
  EXPECT_EQ(p.text2, "AT 2D #1");
}

// --- the comparability boxes of the data pages ---

struct Head {
  uint32_t start;  // record offset of the table's head
  // Tells whether +32 holds a y-axis channel to be compared.
  bool twoD;
};

// What a page should do with the pair: draw it, or refuse it for its type or for its axis sensor.
enum class Expect { Drawn, Type, Axis };

// The type is checked before the axes, and only one message comes out: a table that differs in all
// three is refused for its type alone. A refused page keeps the pane as it was, and its message is
// to be shown before.
TEST(AdvancedPages, DataPagesRefuseTablesOfAnotherTypeOrAxisWithOneBox) {
  const struct Page {
    PageId id;
    Head head;
  } pages[] = {
      {13205, {44 + 2 * 220, false}},                     // 1D #3
      {13414, {1804 + 2 * 1248, true}},                   // 2D #3
      {13613 + 8 * 4 + 2, {11788 + 2 * 1116, false}},     // 1D per gear #3, gear 5
      {13942 + 8 * 7 + 2, {20716 + 2 * 9312, true}},      // 2D per gear #3, gear 8
  };
  // The numbers are added to file 1's own values rather than written as they stand, so the cases
  // hold whatever the default type and sensors are.
  const struct Change {
    const char* what;
    int32_t type, x, y;
    Expect expect;
  } changes[] = {
      {"nothing", 0, 0, 0, Expect::Drawn},
      {"type", 5, 0, 0, Expect::Type},
      {"type and both axes", 5, 1, 1, Expect::Type},
      {"x axis", 0, 1, 0, Expect::Axis},
      {"x and y axes", 0, 1, 1, Expect::Axis},
      {"y axis", 0, 0, 1, Expect::Axis},
  };
  for (const Page& pg : pages) {
    for (const Change& c : changes) {
      SCOPED_TRACE(std::to_string(pg.id) + " " + c.what);
      // A new pair for each case, so that no change carries over into the next.
      Files t;
      const uint32_t h = pg.head.start;
      t.Set<int32_t>(t.f2, h + 24, t.f1.data().advanced.Get<int32_t>(h + 24) + c.type);
      t.Set<int32_t>(t.f2, h + 28, t.f1.data().advanced.Get<int32_t>(h + 28) + c.x);
      // The curve kinds have no y-axis channel: their +32 is the CL flag.
      if (pg.head.twoD) t.Set<int32_t>(t.f2, h + 32, t.f1.data().advanced.Get<int32_t>(h + 32) + c.y);
      const PageDescription p = t.Page(pg.id);
      // A y-only change is not written to a curve, so its files still match and it must draw. With
      // "x and y axes" the x change alone is enough to refuse it.
      const Expect expect = !pg.head.twoD && c.expect == Expect::Axis && c.x == 0 ? Expect::Drawn : c.expect;
      if (expect == Expect::Drawn) {
        EXPECT_EQ(p.outcome, Outcome::Drawn);
        EXPECT_FALSE(p.message.has_value());
        EXPECT_EQ(p.kind, pg.head.twoD ? PageKind::Table : PageKind::Curve);
        continue;
      }
      EXPECT_EQ(p.outcome, Outcome::KeepPane);
      ASSERT_TRUE(p.message.has_value());
      EXPECT_EQ(p.message->when, PageMessage::When::Before);
      if (expect == Expect::Type) {
        EXPECT_EQ(p.message->caption, "Table Type Mismatch");
        EXPECT_EQ(p.message->text, "Advanced tables must use the same table type to be compared.");
      } else {
        EXPECT_EQ(p.message->caption, "Axis Sensor Mismatch");
        EXPECT_EQ(p.message->text, "Advanced tables must use the same axis sensor to be compared.");
      }
    }
  }
}

// Data page ids run by gear, then by table: first id + 8 * gear + table, both from 0. Changing the
// type of table #2 must therefore close the second page of each gear, since all eight gears share
// one head, and leave the pages of tables #1 and #3 open.
TEST(AdvancedPages, PerGearPagesCheckTheHeadOfTheirOwnTable) {
  Files t;
  const uint32_t table2 = 11788 + 1116;  // 1D per gear #2
  t.Set<int32_t>(t.f2, table2 + 24, 9);
  for (int g = 0; g < 8; ++g) {
    EXPECT_EQ(t.Page(13613 + 8 * g + 1).outcome, Outcome::KeepPane) << g;
    EXPECT_EQ(t.Page(13613 + 8 * g + 2).outcome, Outcome::Drawn) << g;
    EXPECT_EQ(t.Page(13613 + 8 * g).outcome, Outcome::Drawn) << g;
  }
  // The head pages show both files whatever the types.
  const PageDescription type = t.Page(13454);
  EXPECT_EQ(type.outcome, Outcome::Drawn);
  EXPECT_EQ(type.text1, TableTypeText(0));
  EXPECT_EQ(type.text2, TableTypeText(9));
}

// --- the data pages' bodies ---

TEST(AdvancedPages, UserCurveTakesItsAxisFromBothFilesBreakpoints) {
  Files t;
  const uint32_t T = 11788 + 3 * 1116;  // 1D per gear #4
  // Counted from 0, so this is gear #3 in the title.
  const int g = 2;
  t.SetBoth<int32_t>(T + 24, 3);
  t.SetBoth<int32_t>(T + 28, 334);  // AT Shift
  for (uint32_t i = 0; i < 16; ++i) {
    // File 1's breakpoints run from 10 to 25 and file 2's from 5 to 35, with different steps, so
    // neither file's axis can pass for the other's.
    t.Set<float>(t.f1, T + 92 + 64 * g + 4 * i, 10.0f + static_cast<float>(i));
    t.Set<float>(t.f2, T + 92 + 64 * g + 4 * i, 5.0f + 2.0f * static_cast<float>(i));
    t.Set<float>(t.f1, T + 604 + 64 * g + 4 * i, 0.5f * static_cast<float>(i));
    t.Set<float>(t.f2, T + 604 + 64 * g + 4 * i, -1.0f * static_cast<float>(i));
  }
  const PageDescription p = t.Page(13613 + 8 * g + 3);
  ASSERT_EQ(p.kind, PageKind::Curve);
  EXPECT_EQ(p.title, "Advanced - 1D Per Gear #3 Table #4 - Table");
  EXPECT_EQ(p.curve.x.title, "AT Shift");
  EXPECT_EQ(p.curve.y.title, TableTypeText(3));
  // The axis covers both files: the lower of 10 and 5, and the higher of 25 and 35.
  EXPECT_DOUBLE_EQ(p.curve.x.min, 5.0);
  EXPECT_DOUBLE_EQ(p.curve.x.max, 35.0);
  ASSERT_TRUE(p.curve.xs1 && p.curve.xs2);
  EXPECT_FLOAT_EQ((*p.curve.xs1)[15], 25.0f);
  EXPECT_FLOAT_EQ((*p.curve.xs2)[1], 7.0f);
  EXPECT_FLOAT_EQ(p.curve.values1[3], 1.5f);
  EXPECT_FLOAT_EQ(p.curve.values2[15], -15.0f);
  // The first index is the file, from 0, and the second the point: file 1's point 3 is 0.5 * 3,
  // and file 2's breakpoint 1 below is 5 + 2 * 1, each with two decimals.
  EXPECT_EQ(p.curve.valueTexts[0][3], "1.50");
  EXPECT_EQ(p.curve.breakpointTexts[1][1], "7.00");
}

TEST(AdvancedPages, UserTableRowsBelongToTheYAxis) {
  Files t;
  const uint32_t grid = 20716 + 9312 * 1 + 96 + 1152 * 6;  // 2D per gear #2, gear 7
  for (uint32_t i = 0; i < 16; ++i) {
    // One gear's part holds the x axis first, then the y axis at +64 and the cells at +128, row by
    // row. Starting x at 100 and y at 200 tells a label of one from a label of the other.
    t.SetBoth<float>(grid + 4 * i, 100.0f + static_cast<float>(i));       // x
    t.SetBoth<float>(grid + 64 + 4 * i, 200.0f + static_cast<float>(i));  // y
  }
  for (uint32_t r = 0; r < 16; ++r)
    for (uint32_t c = 0; c < 16; ++c)
      t.Set<float>(t.f1, grid + 128 + 4 * (16 * r + c), static_cast<float>(r) + static_cast<float>(c) / 100.0f);
  // The cells were written to file 1 only, so its mode is the one that shows them.
  const PageDescription p = t.Page(13942 + 8 * 6 + 1, DisplayMode::KVX1Base);
  ASSERT_EQ(p.kind, PageKind::Table);
  EXPECT_EQ(p.title, "Advanced - 2D Per Gear #7 Table #2 - Table");
  ASSERT_EQ(p.table.rows, 16);
  ASSERT_EQ(p.table.cols, 16);
  // Table row r is grid row 15 - r; data column c is grid column c + 1.
  const struct {
    int r, c;
    const char* cell;
  } cells[] = {{0, 0, "0.00"}, {0, 15, "0.15"}, {4, 9, "4.09"}, {15, 0, "15.00"}, {15, 15, "15.15"}};
  for (const auto& c : cells) {
    const GridCellText* cell = p.table.At(15 - c.r, c.c + 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text, c.cell) << c.r << "," << c.c;
  }
  // Grid row 16, below the data, holds the x labels, and column 0 the y labels. Column 4 is thus x
  // entry 3, 103.00, and grid row 15 - 7 = 8 is y entry 7, 207.00.
  ASSERT_NE(p.table.At(16, 4), nullptr);
  EXPECT_EQ(p.table.At(16, 4)->text, "103.00");
  ASSERT_NE(p.table.At(15 - 7, 0), nullptr);
  EXPECT_EQ(p.table.At(15 - 7, 0)->text, "207.00");
}

// --- ids and byte ranges ---

TEST(AdvancedPages, EveryIdOfBothBlocksDrawsAndTheGapNamesNoPage) {
  Files t;
  const auto& index = doc::PageIndex::Get();
  for (PageId id = 13000; id <= 14018; ++id) {
    const PageDescription p = t.Page(id);
    // The 64 ids between the last 1D per gear data page, 13676, and the first page of the upper
    // block, 13741, belong to no page.
    if (id >= 13677 && id <= 13740) {
      EXPECT_EQ(p.outcome, Outcome::NotFound) << id;
      continue;
    }
    EXPECT_EQ(p.outcome, Outcome::Drawn) << id;
    EXPECT_EQ(p.id, id);
    EXPECT_FALSE(p.title.empty()) << id;
    EXPECT_TRUE(index.Has(id)) << id;
  }
  // The first id past the upper block.
  EXPECT_EQ(t.Page(14019).outcome, Outcome::NotFound);
}

// The rows of the named bodies (channels, curves, tables) are not seen by the
// generic field check: their bytes are checked against the page ranges here.
TEST(AdvancedPages, NamedBodiesReadOnlyBytesTheirPageCompares) {
  using pages::Body;
  using pages::PageRow;
  const auto& index = doc::PageIndex::Get();
  struct Run {
    uint32_t offset, length;
  };
  // A run must lie whole within one span; one that straddles two does not count. Two spans are
  // allowed for since a page's bytes need not be adjacent: a 1D per gear page has its breakpoints
  // 512 bytes before its values.
  auto inside = [&](PageId id, Run r) {
    doc::ByteSpan spans[2];
    const int n = doc::PageIndex::SpansOf(index.Find(id), spans);
    for (int s = 0; s < n; ++s)
      if (r.offset >= spans[s].offset && r.offset + r.length <= spans[s].offset + spans[s].length) return true;
    return false;
  };
  int named = 0;
  const struct {
    PageId first;
    const pages::SectionPages* table;
  } blocks[] = {{13001, &pages::kAdvancedPages}, {13741, &pages::kAdvancedUpperPages}};
  for (const auto& b : blocks) {
    PageId id = b.first;
    for (const PageRow& row : b.table->rows) {
      // The id moves on in the loop header, so rows skipped below still use up their ids and the
      // later ones stay in step.
      for (int32_t i = 0; i < row.count; ++i, ++id) {
        if (row.body != Body::Code && row.body != Body::Channel) continue;
        ++named;
        const uint32_t shift = row.stride * static_cast<uint32_t>(i);
        // Only a place marked as following moves by the row's stride; the others stay put for each
        // page of the row.
        auto at = [&](const pages::Where& w) { return RecordStart() + w.offset + (w.follows ? shift : 0); };
        std::vector<Run> runs;
        // Sizes in bytes of 4-byte values: 64 is a line of 16, 1024 a grid of 16 by 16, and a row
        // with neither curve nor table reads a single field.
        if (row.curve) {
          runs = {{at(row.curve->values.at), 64}, {at(row.curve->breakpoints.at), 64}};
        } else if (row.table) {
          runs = {{at(row.table->cells.at), 1024}, {at(row.table->x.at), 64}, {at(row.table->y.at), 64}};
        } else {
          runs = {{at(row.field), 4}};
        }
        for (const Run& r : runs) EXPECT_TRUE(inside(id, r)) << id << " reads " << r.offset << "+" << r.length;
      }
    }
    // One past each block's last page. A row count that is off would have checked the later runs
    // against the wrong pages.
    EXPECT_EQ(id, b.first == 13001 ? 13677 : 14019);
  }
  // Without a named row the loops would check nothing and still pass.
  EXPECT_GT(named, 0);
}

}  // namespace
}  // namespace tune::view
