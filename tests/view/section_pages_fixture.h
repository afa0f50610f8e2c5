#pragma once
// Two blank tunes and small helpers for the page tests of one section:
// writing a field of either file at a record offset, and reading a table
// page's cells by table coordinates.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"

namespace tune::view::testing {

enum class Type : uint8_t { I32, U32, F32 };

// v as a field of type t at a record offset.
inline void PutValue(CKVX& f, SectionId rec, uint32_t offset, Type t, double v) {
  auto bytes = f.data().Record(rec);
  switch (t) {
    case Type::I32: WriteLE<int32_t>(bytes, offset, static_cast<int32_t>(v)); break;
    case Type::U32: WriteLE<uint32_t>(bytes, offset, static_cast<uint32_t>(v)); break;
    case Type::F32: WriteLE<float>(bytes, offset, static_cast<float>(v)); break;
  }
}

class TwoTunes : public ::testing::Test {
 protected:
  PageDescription Load(PageId id, DisplayMode mode = DisplayMode::KVX1Base) const {
    return DescribePage(id, file1, file2, mode);
  }
  static void Put(CKVX& f, SectionId rec, uint32_t offset, Type t, double v) { PutValue(f, rec, offset, t, v); }
  // n floats at offset: first + i * step.
  static void PutSeries(CKVX& f, SectionId rec, uint32_t offset, int n, float first, float step) {
    for (int i = 0; i < n; ++i) Put(f, rec, offset + 4u * static_cast<uint32_t>(i), Type::F32, first + step * i);
  }
  CKVX file1;
  CKVX file2;
};

// Texts of a table page by table coordinates (row t counts from the table's
// first row, which the grid shows just above the x axis).
inline std::string Cell(const PageDescription& p, int t, int c) {
  const GridCellText* g = p.table.At(p.table.rows - 1 - t, c + 1);
  return g ? g->text : "<none>";
}
inline std::string XAxis(const PageDescription& p, int c) {
  const GridCellText* g = p.table.At(p.table.rows, c + 1);
  return g ? g->text : "<none>";
}
inline std::string YAxis(const PageDescription& p, int t) {
  const GridCellText* g = p.table.At(p.table.rows - 1 - t, 0);
  return g ? g->text : "<none>";
}

// One value page: both files get their value at the field, each page must
// show its own file's value by the page's format (or check state "0"/"1").
struct ValueCase {
  PageId id;
  const char* title;  // nullptr: the page's title is another test's matter
  PageKind kind;
  SectionId record;
  uint32_t offset;
  Type type;
  double v1, v2;
  const char* t1;
  const char* t2;
  const char* caption = "";
};

inline void ExpectValuePages(const ValueCase* begin, const ValueCase* end) {
  for (const ValueCase* c = begin; c != end; ++c) {
    CKVX f1, f2;
    PutValue(f1, c->record, c->offset, c->type, c->v1);
    PutValue(f2, c->record, c->offset, c->type, c->v2);
    const auto p = DescribePage(c->id, f1, f2, DisplayMode::KVX1Base);
    EXPECT_EQ(p.outcome, Outcome::Drawn) << c->id;
    EXPECT_EQ(p.id, c->id);
    if (c->title != nullptr) {
      EXPECT_EQ(p.title, c->title) << c->id;
    }
    ASSERT_EQ(p.kind, c->kind) << c->id;
    EXPECT_FALSE(p.message) << c->id;
    if (c->kind == PageKind::CheckPair) {
      EXPECT_EQ(p.caption, c->caption) << c->id;
      EXPECT_EQ(p.checked1 ? "1" : "0", std::string(c->t1)) << c->id;
      EXPECT_EQ(p.checked2 ? "1" : "0", std::string(c->t2)) << c->id;
    } else {
      EXPECT_EQ(p.text1, c->t1) << c->id;
      EXPECT_EQ(p.text2, c->t2) << c->id;
    }
  }
}

// One curve page: file 2's values at `values` and its breakpoints at
// `breakpoints` (or none: evenly spread), file 1 left blank.
struct CurveCase {
  PageId id;
  const char* title;
  SectionId record;
  uint32_t values;
  SectionId bpRecord;
  int32_t breakpoints;  // -1: none
  const char* yTitle;
  double yMin, yMax;
  const char* xTitle;
  double xMin, xMax;
  float fixedLo = 0, fixedHi = 0;  // both 0: no fixed range
};

inline void ExpectCurvePages(const CurveCase* begin, const CurveCase* end) {
  for (const CurveCase* c = begin; c != end; ++c) {
    CKVX f1, f2;
    const auto blank = DescribePage(c->id, f1, f2, DisplayMode::KVX1Base);
    for (int i = 0; i < 16; ++i) {
      WriteLE<float>(f2.data().Record(c->record), c->values + 4u * static_cast<uint32_t>(i), 100.0f + static_cast<float>(i));
      if (c->breakpoints >= 0)
        WriteLE<float>(f2.data().Record(c->bpRecord), static_cast<uint32_t>(c->breakpoints) + 4u * static_cast<uint32_t>(i),
                       -7.0f + 3.0f * static_cast<float>(i));
    }
    for (DisplayMode mode : {DisplayMode::KVX1Base, DisplayMode::Percent}) {
      const auto p = DescribePage(c->id, f1, f2, mode);
      ASSERT_EQ(p.kind, PageKind::Curve) << c->id;
      EXPECT_EQ(p.title, c->title) << c->id;
      EXPECT_TRUE(p.curve.withGraph);
      EXPECT_EQ(p.curve.values1, blank.curve.values1) << c->id << " file 1 is untouched";
      for (int i = 0; i < 16; ++i) EXPECT_EQ(p.curve.values2[static_cast<size_t>(i)], 100.0f + static_cast<float>(i)) << c->id;
      if (c->breakpoints < 0) {
        EXPECT_FALSE(p.curve.xs1) << c->id;
        EXPECT_FALSE(p.curve.xs2) << c->id;
      } else {
        ASSERT_TRUE(p.curve.xs2) << c->id;
        EXPECT_EQ(p.curve.xs1, blank.curve.xs1) << c->id;
        for (int i = 0; i < 16; ++i)
          EXPECT_EQ((*p.curve.xs2)[static_cast<size_t>(i)], -7.0f + 3.0f * static_cast<float>(i)) << c->id;
      }
      EXPECT_EQ(p.curve.y.title, c->yTitle) << c->id;
      EXPECT_EQ(p.curve.y.min, c->yMin) << c->id;
      EXPECT_EQ(p.curve.y.max, c->yMax) << c->id;
      EXPECT_EQ(p.curve.x.title, c->xTitle) << c->id;
      EXPECT_EQ(p.curve.x.min, c->xMin) << c->id;
      EXPECT_EQ(p.curve.x.max, c->xMax) << c->id;
      if (c->fixedLo == 0 && c->fixedHi == 0) {
        EXPECT_FALSE(p.curve.fixedRange) << c->id;
      } else {
        ASSERT_TRUE(p.curve.fixedRange) << c->id;
        EXPECT_EQ((*p.curve.fixedRange)[0], c->fixedLo) << c->id;
        EXPECT_EQ((*p.curve.fixedRange)[1], c->fixedHi) << c->id;
      }
    }
  }
}

}  // namespace tune::view::testing
