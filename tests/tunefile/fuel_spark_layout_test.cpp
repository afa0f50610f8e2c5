/*
 * These tests pin the byte layout of the Fuel and Spark records from three sides: where pages and
 * cells sit, which pages a changed byte belongs to, and what defaults write. The page tests
 * compare expected tables of ids, offsets and lengths with what the two layout descriptions yield.
 * The default tests blank a record over a known fill and read values back at offsets taken from
 * the same field handles. Each test builds its own record, so order between tests does not matter,
 * but a moved field usually has to be changed in several tables at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "tunefile/byte_field.h"
#include "tunefile/fuel_layout.h"
#include "tunefile/section_id.h"
#include "tunefile/spark_layout.h"
#include "tunefile/section_layout_checks.h"

namespace tune::layout {
namespace {

using namespace section_checks;

// A layout carries its id as a plain number beside the SectionId enum, and the header test below
// expects that same number as the record's first word. A mismatch here would therefore give blank
// records the wrong id.
TEST(FuelLayout, RecordIdsMatchTheRecordTable) {
  EXPECT_EQ(kFuelLayout.id, static_cast<int32_t>(SectionId::Fuel));
  EXPECT_EQ(kSparkLayout.id, static_cast<int32_t>(SectionId::Spark));
}

TEST(FuelLayout, HeaderDefaultsToIdVersionAndSize) {
  for (const Layout* l : {&kFuelLayout, &kSparkLayout}) {
    // The 0xEE fill matters: a header word that the defaults skipped would read back as 0xEEEEEEEE
    // instead of passing by chance, as a zero might.
    const auto rec = Blank(*l, 0xEE);
    EXPECT_EQ(ReadLE<int32_t>(rec, 0), l->id) << l->name;
    EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4) << l->name;
    EXPECT_EQ(ReadLE<int32_t>(rec, 8), static_cast<int32_t>(l->size)) << l->name;
  }
}

TEST(FuelLayout, BaseMapCellsKeepARowStrideOf31ForBothSizes) {
  // Cell (r, c) at offset + 4 * (31 r + c); a small map uses its 16 x 16 corner.
  EXPECT_EQ(fuel::FrameCell(fuel::baseFuel, 0, 0), 16u);
  // One row is 31 floats, so row 1 starts 31 * 4 = 124 bytes after row 0, at byte 140. The stride
  // stays the same for a small map, which means switching sizes does not move any cell.
  EXPECT_EQ(fuel::FrameCell(fuel::baseFuel, 1, 0), 16u + 124u);
  // The last corner cell is 16 + 4 * 480 = 1936. With a packed 16 x 16 stride it would be 16 + 4 *
  // 255 = 1036, so this line catches a stride that follows the map size.
  EXPECT_EQ(fuel::FrameCell(fuel::baseFuel, 15, 15), 16u + 4u * (31 * 15 + 15));
  // Cell (30, 30) is the last of 961, so four bytes further is the end of the table. For fuelLearn
  // that is 4108 + 3844 = 7952, which must be where the next field begins.
  EXPECT_EQ(fuel::FrameCell(fuel::fuelLearn, 30, 30) + 4, fuel::aeVsTpsRoc.offset);
  // The spark map goes through the fuel helper on purpose: both sections share the same cell
  // arithmetic, with baseTiming in the place of baseFuel.
  EXPECT_EQ(fuel::FrameCell(spark::baseTiming, 30, 30) + 4, spark::loadAxis.offset);
  // The target table has only 16 points per axis. On a large map, point 15 lands on axis entry 30,
  // the last of 31; on a small map the indices are equal, so point 15 is entry 15.
  EXPECT_EQ(fuel::TargetAfrAxisPoint(true, 15), 30u);
  EXPECT_EQ(fuel::TargetAfrAxisPoint(false, 15), 15u);
}

TEST(FuelLayout, ChildPagesLieInsideTheirParents) {
  // A row gives a parent id and then the first and last id of the run inside it. Page 1001 covers
  // bytes 12 to 4108 and so holds 1002 (12 to 16) and 1003 (16 to 4108). Runs may include groups
  // that have a row of their own, as 1017 does with 1018 and 1022.
  ExpectNested(kFuelLayout, {{1001, 1002, 1003},
                             {1006, 1007, 1009},
                             {1010, 1011, 1016},
                             {1017, 1018, 1029},
                             {1018, 1019, 1020},
                             {1022, 1023, 1029},
                             {1023, 1024, 1026},
                             {1027, 1028, 1029},
                             {1030, 1031, 1034}});
  ExpectNested(kSparkLayout, {{5001, 5002, 5003}, {5004, 5005, 5007}, {5008, 5009, 5010}});
}

TEST(FuelLayout, PageRanges) {
  // Rows are id, offset from the start of the record, and length in bytes. Ids do not always rise
  // with offsets: 1008 at 10756 comes before 1007 at 10760. Page 1019 is 32 bytes of row axis plus
  // 512 bytes of cells, so it ends at 8880, exactly where 1020 starts.
  ExpectSpans(kFuelLayout, {
                               {1001, 12, 4096},
                               {1002, 12, 4},
                               {1003, 16, 4092},  // the whole frame with both axes
                               {1004, 4108, 3844},
                               {1005, 9732, 1024},
                               {1007, 10760, 4},
                               {1008, 10756, 4},
                               {1009, 10764, 192},
                               {1011, 7952, 64},
                               {1016, 8272, 64},
                               {1019, 8336, 544},  // coolantEnrichment only together with its row axis
                               {1020, 8880, 512},
                               {1024, 9456, 4},
                               {1029, 9472, 4},
                               {1031, 9476, 64},
                               {1032, 9604, 64},  // after-start hold-off lies after the enrichment curve
                               {1033, 9540, 64},
                               {1034, 9668, 64},
                           });
  // The top-level blocks follow each other without a gap: 12 + 4096 = 4108, then 4108 + 264 =
  // 4372, where the coolant curve begins, and 64 bytes later the last curve at 4436.
  ExpectSpans(kSparkLayout, {
                                {5001, 12, 4096},
                                {5002, 12, 4},
                                {5003, 16, 4092},
                                {5004, 4108, 264},
                                {5005, 4108, 4},
                                {5006, 4112, 4},
                                {5007, 4116, 256},
                                {5009, 4372, 64},
                                {5010, 4436, 64},
                            });
}

// Where the range test uses fixed numbers, this one derives each group's span from field names, so
// it shows which fields a group is meant to take in even after offsets shift.
TEST(FuelLayout, GroupPagesRunFromTheirFirstToTheirLastField) {
  struct Row {
    int32_t id;
    const char* first;
    const char* last;
  };
  const auto check = [](const Layout& l, std::initializer_list<Row> rows) {
    const PageMap m = PagesOf(l);
    for (const Row& r : rows) {
      // The result is used as an index at once, so both names in a row must exist in the layout,
      // spelled exactly as there.
      const Field& a = l.fields[static_cast<size_t>(FindField(l, r.first))];
      const Field& z = l.fields[static_cast<size_t>(FindField(l, r.last))];
      // The assertion leaves only the lambda, so a missing page skips the remaining rows of this
      // layout while the other layout is still checked. It also has to come before the lookups
      // below, because at() throws on an unknown id.
      ASSERT_TRUE(m.pages.count(r.id)) << r.id;
      EXPECT_EQ(m.pages.at(r.id).offset, a.offset) << r.id;
      // The group's end must equal the end of its last field, which makes the last name the field
      // with the highest end, not merely the last one shown. For 5004 that is 4116 + 256 = 4372.
      EXPECT_EQ(m.pages.at(r.id).offset + m.pages.at(r.id).length, z.offset + FieldSize(z)) << r.id;
    }
  };
  // 1001 and 1003 end alike but start differently: the outer page includes the largeTable word at
  // byte 12, while the frame page starts after it at 16.
  check(kFuelLayout, {{1001, "largeTable", "rpmAxis"},
                      {1003, "baseFuel", "rpmAxis"},
                      {1006, "alphaNMaxTps", "alphaNTpsAxis"},
                      {1009, "alphaNFuelFlow", "alphaNTpsAxis"},
                      {1010, "aeVsTpsRoc", "mapAeVsCoolant"},
                      {1017, "coolantTableYAxis", "aeMapRocBlanking"},
                      {1018, "coolantTableYAxis", "coolantAfrOffset"},
                      {1019, "coolantTableYAxis", "coolantEnrichment"},
                      {1022, "decelFuelCutoff", "aeMapRocBlanking"},
                      {1023, "decelFuelCutoff", "reactivationRpmAboveIdle"},
                      {1027, "aeTpsRocBlanking", "aeMapRocBlanking"},
                      {1030, "crankingFuel", "afterStartEnrichmentTime"}});
  check(kSparkLayout, {{5001, "largeTable", "rpmAxis"},
                       {5003, "baseTiming", "rpmAxis"},
                       {5004, "escRetardPerRing", "escMaxTimingRetard"},
                       {5008, "timingVsCoolant", "timingVsMat"}});
}

// Nesting means one byte belongs to a leaf page and to its enclosing groups, so the expected value
// is a whole set of ids.
TEST(FuelLayout, AByteChangeShowsOnExactlyThesePages) {
  struct Row {
    const Layout* l;
    uint32_t at;
    std::set<int32_t> pages;
  };
  const Row rows[] = {
      // A cell outside the 16 x 16 corner, and an axis point past 15, still count on the map page.
      {&kFuelLayout, fuel::FrameCell(fuel::baseFuel, 20, 20), {1001, 1003}},
      {&kFuelLayout, fuel::loadAxis.At(20), {1001, 1003}},
      {&kFuelLayout, fuel::FrameCell(fuel::fuelLearn, 3, 30), {1004}},
      {&kFuelLayout, fuel::coolantEnrichment.At(127), {1017, 1018, 1019}},
      {&kFuelLayout, fuel::coolantAfrOffset.At(0), {1017, 1018, 1020}},
      {&kFuelLayout, fuel::reactivationRpmAboveIdle.At(0) + 3, {1017, 1022, 1023, 1026}},
      {&kFuelLayout, fuel::alphaNTpsAxis.At(5), {1006, 1009}},
      {&kFuelLayout, fuel::targetAfr.At(0), {1005}},
      {&kSparkLayout, spark::escMaxTimingRetard.At(63), {5004, 5007}},
      {&kSparkLayout, spark::rpmAxis.At(30), {5001, 5003}},
      {&kSparkLayout, spark::largeTable.offset, {5001, 5002}},
  };
  // Comparing sets makes an extra page fail just as a missing one does. For example, cell (20, 20)
  // is byte 16 + 4 * 640 = 2576, which lies in 1001 and 1003 but outside 1002, whose range ends at
  // 16.
  for (const Row& r : rows) EXPECT_EQ(PagesSeeing(PagesOf(*r.l), r.at), r.pages) << r.l->name << " byte " << r.at;
}

TEST(FuelLayout, DefaultsWriteEveryByte) {
  // An empty set means that a blanked record does not depend on what the buffer held before.
  EXPECT_TRUE(UnwrittenBytes(kFuelLayout).empty());
  EXPECT_TRUE(UnwrittenBytes(kSparkLayout).empty()) << "all 64 retard values included";
}

struct FloatSpot {
  uint32_t at;
  float value;
};

void ExpectFloats(const Layout& l, std::initializer_list<FloatSpot> spots) {
  const auto rec = Blank(l, 0xEE);
  // The comparison is exact, with no tolerance. Expected fractions must therefore be computed in
  // double and narrowed once, as in static_cast<float>(999.0 / 30.0); a rounded literal could
  // differ in the last bit.
  for (const FloatSpot& s : spots) EXPECT_EQ(ReadLE<float>(rec, s.at), s.value) << l.name << " byte " << s.at;
}

TEST(FuelLayout, DefaultValues) {
  const auto rec = Blank(kFuelLayout, 0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, fuel::largeTable.offset), 1) << "a blank tune has the 31 x 31 map";
  EXPECT_EQ(ReadLE<int32_t>(rec, fuel::decelFuelCutoff.offset), 0);
  // The axes follow different rules. Load entry i is i * 999 / 30 with its fraction kept, while
  // rpm entry i is cut to a whole number: 4 * 20000 / 30 = 2666.67 gives 2666. The alpha-N axes
  // have no zero point: entry i is (i + 1) / 6 of the maximum, so rpm runs from 3333.33 to 20000.
  ExpectFloats(kFuelLayout, {
                                {fuel::loadAxis.At(0), 0.0f},
                                {fuel::loadAxis.At(1), static_cast<float>(999.0 / 30.0)},
                                {fuel::loadAxis.At(30), 999.0f},
                                {fuel::rpmAxis.At(1), 666.0f},
                                {fuel::rpmAxis.At(2), 1333.0f},
                                {fuel::rpmAxis.At(4), 2666.0f},  // truncated, not rounded to 2667
                                {fuel::rpmAxis.At(29), 19333.0f},
                                {fuel::rpmAxis.At(30), 20000.0f},
                                {fuel::coolantTableYAxis.At(1), static_cast<float>(999.0 / 7.0)},
                                {fuel::coolantTableYAxis.At(7), 999.0f},
                                {fuel::FrameCell(fuel::baseFuel, 30, 30), 0.0f},
                                {fuel::coolantEnrichment.At(5), 0.0f},
                                {fuel::aeTpsRocBlanking.offset, 1.0f},
                                {fuel::aeMapRocBlanking.offset, 1.0f},
                                {fuel::afterStartEnrichment.At(0), 75.0f},
                                {fuel::afterStartEnrichment.At(15), 75.0f},
                                {fuel::afterStartHoldoff.At(0), 0.0f},
                                {fuel::targetAfr.At(0), 14.0f},
                                {fuel::targetAfr.At(255), 14.0f},
                                {fuel::alphaNMaxTps.offset, 100.0f},
                                {fuel::alphaNMaxRpm.offset, 20000.0f},
                                {fuel::alphaNRpmAxis.At(0), static_cast<float>(20000.0 / 6.0)},
                                {fuel::alphaNRpmAxis.At(5), 20000.0f},  // ends at its maximum
                                {fuel::alphaNTpsAxis.At(0), static_cast<float>(100.0 / 6.0)},
                                {fuel::alphaNTpsAxis.At(5), 100.0f},
                                {fuel::alphaNFuelFlow.At(35), 0.0f},
                            });
}

TEST(SparkLayout, DefaultValues) {
  const auto rec = Blank(kSparkLayout, 0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, spark::largeTable.offset), 1);
  // These two fields hold integers, so the test reads them as such. A default written as the float
  // 1.0 would have the bits 0x3F800000 and fail here.
  EXPECT_EQ(ReadLE<uint32_t>(rec, spark::escRetardPerRing.offset), 1u);
  EXPECT_EQ(ReadLE<uint32_t>(rec, spark::escTimingRestoreRate.offset), 1u);
  ExpectFloats(kSparkLayout, {
                                 {spark::loadAxis.At(1), static_cast<float>(999.0 / 30.0)},
                                 {spark::rpmAxis.At(4), 2666.0f},
                                 {spark::rpmAxis.At(30), 20000.0f},
                                 {spark::escMaxTimingRetard.At(1), 0.0f},
                                 {spark::escMaxTimingRetard.At(63), 0.0f},
                                 {spark::timingVsMat.At(15), 0.0f},
                             });
  // Both sections derive the frame's axes alike.
  const auto fuelRec = Blank(kFuelLayout, 0x11);
  // Two axes of 31 floats lie back to back, 248 bytes in all, and are compared as raw bytes. The
  // two records start from different fills, so a byte left unwritten in both would also show up as
  // a difference.
  for (uint32_t b = 0; b < 2 * 124; ++b)
    ASSERT_EQ(rec[spark::loadAxis.offset + b], fuelRec[fuel::loadAxis.offset + b]) << b;
}

TEST(SparkLayout, BlankingOverAnOldRecordClearsEveryRetardValue) {
  // The whole 8 x 8 table is written, columns 1-7 of each row included.
  std::vector<uint8_t> rec(kSparkLayout.size, 0);
  // 7.5 is neither the default nor the zero the vector starts with, so a cell that ApplyDefaults
  // passes over still reads 7.5 below.
  for (uint32_t k = 0; k < 64; ++k) WriteLE(std::span<uint8_t>(rec), spark::escMaxTimingRetard.At(k), 7.5f);
  ApplyDefaults(kSparkLayout, rec);
  for (uint32_t k = 0; k < 64; ++k) EXPECT_EQ(ReadLE<float>(rec, spark::escMaxTimingRetard.At(k)), 0.0f) << k;
}

}  // namespace
}  // namespace tune::layout
