/*
 * Checks the code that reads record layouts from constexpr tables, using a made-up 244-byte record
 * and the real global one. The rows below feed two paths: ApplyDefaults writes each row's default
 * into a byte buffer, and ForEachPage turns page rules and groups into spans of offset and length.
 * The expected numbers are worked by hand from the rows, so a change to a row's offset, count or
 * page rule has to be carried into the tests.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tunefile/byte_field.h"
#include "tunefile/global_layout.h"
#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"

namespace tune::layout {
namespace {

// A small record that uses every kind of row: sub-records with per-element
// pages, an IOFunction group, families, a group and a two-array curve.
void FillSquares(std::span<uint8_t> f, const Indices&) {
  // The 16-byte curve row gets 0, 1, 4, 9, so its last float, at 32 + 12 = 44, reads 9.
  for (uint32_t i = 0; i < f.size() / 4; ++i) WriteLE(f, i * 4, static_cast<float>(i * i));
}
void FillElementIndex(std::span<uint8_t> f, const Indices& at) { WriteLE(f, 0, int32_t{100 + at.Innermost()}); }

// Offsets count from the start of an element, and its index times 10 is added to the page id:
// element 1's pair is page 511, at 64 + 12 + 4 = 80.
inline constexpr Field kElemFields[] = {
    {0, Type::Int32, 1, "tag", Fill(FillElementIndex), InSub(500, 10)},
    {4, Type::Float, 2, "pair", Number(2.5), InSub(501, 10)},
};
inline constexpr Layout kElemLayout{"Elem", 0, 12, kElemFields};
inline constexpr float kList[3] = {1.0f, -2.0f, 0.5f};
inline constexpr IOFunctionDef kFns[2] = {{7, "Fan", 1, 0, 1, 8, 3}, {8, "Pump", 0, 1, 0, 16, -1}};

// Each row starts where the one before ends: three 12-byte elems from 64 reach 100, and two
// 68-byte functions reach 236. Family(400, 4) gives each function four ids, so 407 is the last
// page of the second.
inline constexpr Field kFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Float, 3, "list", Floats(kList), P(201)},
    {24, Type::Char, 6, "label", Text("ab"), P(202)},
    {30, Type::Pad, 2, "pad", None(), In(200)},
    {32, Type::Float, 4, "curve", Fill(FillSquares), In(210)},
    {48, Type::Float, 4, "axis", Zero(), In(210)},
    {64, Type::Record, 3, "elems", None(), Family(300), &kElemLayout},
    {100, Type::IOFunction, 2, "fns", IOFunctions(kFns), Family(400, 4)},
    {236, Type::UInt32, 2, "counts", Number(7), Family(220)},
};
inline constexpr Group kGroups[] = {
    {200, 12, 20},
    {210, 32, 8, 2, 8, 0, 0, 48},  // two curves of two floats, values at 32/40, axes at 48/56
};
inline constexpr Layout kTest{"Test", 99, 244, kFields, kGroups};
static_assert(Tiles(kTest));
static_assert(RefOf<uint32_t>(kTest, "counts").offset == 236);

TEST(LayoutTable, DefaultsWriteEveryKindAndLeaveUndefaultedBytes) {
  // A filler other than zero tells bytes left alone from bytes set to zero.
  std::vector<uint8_t> rec(244, 0xEE);
  ApplyDefaults(kTest, rec);
  EXPECT_EQ(ReadLE<int32_t>(rec, 0), 99);
  EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4);
  EXPECT_EQ(ReadLE<int32_t>(rec, 8), 244);
  EXPECT_EQ(ReadLE<float>(rec, 16), -2.0f);
  EXPECT_EQ(ReadText(rec, 24, 6), "ab");
  EXPECT_EQ(rec[27], 0xEE) << "text defaults write the characters and one zero, nothing more";
  EXPECT_EQ(rec[30], 0xEE) << "pad bytes keep what they held";
  EXPECT_EQ(ReadLE<float>(rec, 44), 9.0f);
  EXPECT_EQ(ReadLE<float>(rec, 60), 0.0f);
  EXPECT_EQ(ReadLE<int32_t>(rec, 64 + 12 * 2), 102) << "fills see their element index";
  EXPECT_EQ(ReadLE<float>(rec, 64 + 12 * 2 + 8), 2.5f);
  const size_t f1 = 100 + 68;
  EXPECT_EQ(ReadLE<int32_t>(rec, f1 + iofn::kFunctionId), 8);
  EXPECT_EQ(ReadText(rec, f1 + iofn::kName, iofn::kNameSize), "Pump");
  EXPECT_EQ(ReadLE<int32_t>(rec, f1 + iofn::kEcuPin), -1);
  EXPECT_EQ(rec[f1 + iofn::kFlagByte], 0);
  EXPECT_EQ(rec[f1 + iofn::kPad1], 0xEE);
  EXPECT_EQ(ReadLE<uint32_t>(rec, 240), 7u);
}

TEST(LayoutTable, PagesCoverFieldsFamiliesGroupsAndCurves) {
  std::map<int32_t, PageSpan> pages;
  ForEachPage(kTest, [&](const PageSpan& s) {
    // emplace keeps the first span and reports false for an id already present.
    EXPECT_TRUE(pages.emplace(s.id, s).second) << "page " << s.id << " given twice";
  });
  // second is the offset of a curve's axis array, or -1 for a page with one array.
  struct Row { int32_t id; uint32_t offset, length; int64_t second; };
  const Row rows[] = {
      {201, 12, 12, -1}, {202, 24, 6, -1}, {200, 12, 20, -1},
      {210, 32, 8, 48}, {211, 40, 8, 56},
      {300, 64, 12, -1}, {302, 88, 12, -1},
      {500, 64, 4, -1}, {520, 88, 4, -1}, {511, 80, 8, -1},
      {400, 100, 68, -1}, {401, 148, 4, -1}, {402, 160, 4, -1}, {403, 164, 4, -1}, {407, 168 + 64, 4, -1},
      {220, 236, 4, -1}, {221, 240, 4, -1},
  };
  for (const Row& r : rows) {
    // Must stop here if the id is missing, since operator[] would insert an empty span and compare
    // that.
    ASSERT_TRUE(pages.count(r.id)) << r.id;
    EXPECT_EQ(pages[r.id].offset, r.offset) << r.id;
    EXPECT_EQ(pages[r.id].length, r.length) << r.id;
    EXPECT_EQ(pages[r.id].second, r.second) << r.id;
  }
  EXPECT_FALSE(pages.count(203));
}

TEST(LayoutTable, GlobalRecordPages) {
  std::map<int32_t, PageSpan> pages;
  ForEachPage(kGlobalLayout, [&](const PageSpan& s) { pages.emplace(s.id, s); });
  // Counted before the lookups below, because operator[] adds an entry for an absent id.
  EXPECT_EQ(pages.size(), 28u);  // 1-28; page 0 is the whole record
  EXPECT_EQ(pages[2].offset, 1560u);
  EXPECT_EQ(pages[13].offset, 4464u);
  EXPECT_EQ(pages[26].offset, 4468u);
  EXPECT_EQ(pages[26].length, 260u);
  EXPECT_EQ(pages[27].offset, 12u);
  EXPECT_EQ(pages[28].length, 1024u);
}

TEST(LayoutTable, ApplyDefaultsRefusesAShortRecord) {
  // 100 bytes end exactly where the fns row begins, short of the 244 the layout needs.
  std::vector<uint8_t> rec(100);
  EXPECT_THROW(ApplyDefaults(kTest, rec), std::out_of_range);
}

}  // namespace
}  // namespace tune::layout
