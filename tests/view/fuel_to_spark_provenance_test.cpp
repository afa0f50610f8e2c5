// Where the numbers of the Fuel, Sensor, Idle and Spark table and curve
// pages come from. File 2's record is stamped word by word with the word's
// own index (the System record with 100000 + index), so every number a page
// shows for file 2 names the bytes it was read from. Those bytes must lie in
// the range the document compares for the page (IsDifferent), or, for a
// borrowed axis, in the breakpoints of a System sensor scaling block or in
// an axis that another page of the record owns; and file 1's side must not
// change at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"

namespace tune::view {
namespace {

constexpr float kSystemStamp = 100000.0f;
constexpr uint32_t kScalingStart = 4464, kScalingStride = 120, kScalingBlocks = 9, kBreakpointBytes = 64;

void Stamp(CKVX& f, SectionId rec, float base) {
  auto bytes = f.data().Record(rec);
  for (uint32_t w = 3; w < bytes.size() / 4; ++w) WriteLE<float>(bytes, 4 * w, base + static_cast<float>(w));
}

// Axes that pages show beside tables of their own while another page owns
// (and compares) them.
struct Borrowed {
  SectionId record;
  uint32_t offset, length;
};
constexpr Borrowed kBorrowedAxes[] = {
    {SectionId::Fuel, 3860, 248},  // the base map's load and RPM axes: learn table, target A/F ratio
    {SectionId::Fuel, 8336, 32},   // the coolant tables' row axis, owned by the enrichment table
};

struct Section {
  PageId first, last;
  SectionId record;
};
constexpr Section kSections[] = {
    {1001, 1034, SectionId::Fuel},
    {2001, 2020, SectionId::Sensor},
    {4001, 4035, SectionId::Idle},
    {5001, 5010, SectionId::Spark},
};

class FuelToSparkProvenance : public ::testing::Test {
 protected:
  // Checks one number shown for file 2 of page `id`; false when it names a byte it may not.
  void ExpectFromAllowedBytes(PageId id, SectionId rec, double v, const std::string& where, bool axis) {
    ASSERT_TRUE(std::isfinite(v)) << id << " " << where;
    ASSERT_LT(std::fabs(v - std::round(v)), 1e-3) << id << " " << where << " shows " << v << ", not a stamp";
    const auto n = static_cast<int64_t>(std::llround(v));
    if (n >= static_cast<int64_t>(kSystemStamp)) {
      const auto off = static_cast<uint32_t>(4 * (n - static_cast<int64_t>(kSystemStamp)));
      const bool inScaling = off >= kScalingStart && off < kScalingStart + kScalingBlocks * kScalingStride &&
                             (off - kScalingStart) % kScalingStride < kBreakpointBytes;
      EXPECT_TRUE(inScaling) << id << " " << where << " reads System byte " << off;
      return;
    }
    ASSERT_GE(n, 3) << id << " " << where << " reads the record header or a blank value";
    const uint32_t at = Record(rec).offset + static_cast<uint32_t>(4 * n);
    if (axis)
      for (const Borrowed& b : kBorrowedAxes)
        if (b.record == rec && 4 * n >= b.offset && 4 * n + 4 <= b.offset + b.length) return;
    doc::ByteSpan spans[2];
    const int count = doc::PageIndex::SpansOf(doc::PageIndex::Get().Find(id), spans);
    bool inside = false;
    for (int s = 0; s < count; ++s) inside |= at >= spans[s].offset && at + 4 <= spans[s].offset + spans[s].length;
    EXPECT_TRUE(inside) << id << " " << where << " reads record byte " << 4 * n << ", outside what the page compares";
  }

  void CheckAll(int32_t mapFlag) {
    CKVX f1, blank, f2;
    for (const Section& s : kSections) Stamp(f2, s.record, 0.0f);
    Stamp(f2, SectionId::System, kSystemStamp);
    for (CKVX* f : {&f1, &blank, &f2}) {
      f->data().fuel.Set<int32_t>(12, mapFlag);
      f->data().spark.Set<int32_t>(12, mapFlag);
    }
    int tables = 0, curves = 0;
    for (const Section& s : kSections)
      for (PageId id = s.first; id <= s.last; ++id) {
        const auto before = DescribePage(id, f1, blank, DisplayMode::KVX1Base);
        const auto left = DescribePage(id, f1, f2, DisplayMode::KVX1Base);
        const auto right = DescribePage(id, f1, f2, DisplayMode::KVX2Base);
        ASSERT_EQ(right.outcome, Outcome::Drawn) << id;
        EXPECT_FALSE(right.message) << id;
        if (right.kind == PageKind::Table) {
          ++tables;
          ASSERT_EQ(left.table.cells.size(), before.table.cells.size()) << id;
          for (size_t k = 0; k < left.table.cells.size(); ++k)
            EXPECT_EQ(left.table.cells[k].text, before.table.cells[k].text) << id << " file 1's side changed";
          for (const GridCellText& c : right.table.cells)
            ExpectFromAllowedBytes(id, s.record, std::strtod(c.text.c_str(), nullptr),
                                   "cell " + std::to_string(c.row) + "," + std::to_string(c.col),
                                   c.row == right.table.rows || c.col == 0);
        } else if (right.kind == PageKind::Curve) {
          ++curves;
          EXPECT_EQ(left.curve.values1, before.curve.values1) << id;
          EXPECT_EQ(left.curve.xs1, before.curve.xs1) << id;
          for (size_t i = 0; i < static_cast<size_t>(kCurvePoints); ++i) {
            ExpectFromAllowedBytes(id, s.record, right.curve.values2[i], "value " + std::to_string(i), false);
            if (right.curve.xs2)
              ExpectFromAllowedBytes(id, s.record, (*right.curve.xs2)[i], "breakpoint " + std::to_string(i), true);
          }
        }
      }
    EXPECT_GT(tables, 0);
    EXPECT_GT(curves, 0);
  }
};

TEST_F(FuelToSparkProvenance, SmallMapsReadOnlyComparedBytes) { CheckAll(0); }
TEST_F(FuelToSparkProvenance, LargeMapsReadOnlyComparedBytes) { CheckAll(1); }

}  // namespace
}  // namespace tune::view
