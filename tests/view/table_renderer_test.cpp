/*
 * Tests how TablePage turns two tables and their axes into a grid of texts and colours, together
 * with the format and shading helpers. A test fills a Tables, hands over its pointers through Args
 * and reads cells back by grid position with At. The grid runs upside down: the last table row is
 * grid row 0, grid column 0 holds the y axis and the row below the cells holds the x axis, so
 * table positions go through GridRow and a column offset of one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Comparison/view/renderers.h"

namespace tune::view {
namespace {

using platform::Rgb;

// Two n x n tables with their axes, every value equal unless a test changes it.
struct Tables {
  // Inside the initialisers rows and cols mean the parameters, not the members of the same name.
  // Cells start at 1, x axes at 2 and y axes at 3, equal in both files, so a colour other than
  // white comes from a value the test changed.
  explicit Tables(int rows, int cols)
      : rows(rows), cols(cols), c1(rows * cols, 1.0f), c2(rows * cols, 1.0f), x1(cols, 2.0f), x2(cols, 2.0f),
        y1(rows, 3.0f), y2(rows, 3.0f) {}
  int rows, cols;
  std::vector<float> c1, c2, x1, x2, y1, y2;
  // Row-major without a bounds check: in a 6 x 6 table Cell1(1, 0) is c1[6].
  float& Cell1(int t, int c) { return c1[t * cols + c]; }
  float& Cell2(int t, int c) { return c2[t * cols + c]; }
  // The result points into the vectors, so the Tables must stay alive and unresized while it is
  // used. The axis formats are fixed; a test can vary the cell format and the decimals switch.
  TableArgs Args(const char* cellFormat = "%.1f", bool autoDecimals = false) const {
    return {c1.data(), c2.data(), cellFormat, x1.data(), x2.data(), "%.0f", y1.data(), y2.data(), "%.0f",
            autoDecimals};
  }
};

// Grid row of table row t.
int GridRow(const Tables& t, int tableRow) { return t.rows - 1 - tableRow; }

TEST(TableRendererTest, LastTableRowIsTheFirstGridRowAndTheXAxisIsBelow) {
  Tables t(16, 16);
  for (int r = 0; r < 16; ++r) {
    t.y1[r] = t.y2[r] = 1000.0f + r;
    // A cell's value names its place: 803 is table row 8, column 3, found at grid row 16 - 1 - 8 =
    // 7, grid column 4.
    for (int c = 0; c < 16; ++c) t.Cell1(r, c) = t.Cell2(r, c) = static_cast<float>(r * 100 + c);
  }
  for (int c = 0; c < 16; ++c) t.x1[c] = t.x2[c] = 500.0f + c;
  const auto p = TablePage("T", 1005, TableGrid::G16x16, t.Args("%.0f"), DisplayMode::KVX1Base);
  ASSERT_EQ(p.kind, PageKind::Table);
  const struct {
    int row, col;
    const char* text;
  } cases[] = {
      {0, 0, "1015"},   {0, 1, "1500"},  {0, 16, "1515"}, {15, 0, "1000"},
      {15, 1, "0"},     {15, 16, "15"},  {7, 4, "803"},   {16, 1, "500"},
      {16, 16, "515"},
  };
  for (const auto& c : cases) {
    const GridCellText* cell = p.table.At(c.row, c.col);
    ASSERT_NE(cell, nullptr) << c.row << "," << c.col;
    EXPECT_EQ(cell->text, c.text) << c.row << "," << c.col;
  }
  EXPECT_EQ(p.table.At(16, 0), nullptr) << "the corner cell is never written";
}

TEST(TableRendererTest, WideAndShortGridsFillTheirAxisRow) {
  const struct {
    TableGrid grid;
    int rows, cols;
  } cases[] = {{TableGrid::G16x31, 16, 31}, {TableGrid::G8x16, 8, 16}, {TableGrid::G6x6, 6, 6},
               {TableGrid::G8x8, 8, 8},     {TableGrid::G31x31, 31, 31}};
  for (const auto& c : cases) {
    Tables t(c.rows, c.cols);
    // Steps of ten make the last breakpoint depend on the width: 31 columns end in 300, 6 columns
    // in 50.
    for (int i = 0; i < c.cols; ++i) t.x1[i] = t.x2[i] = static_cast<float>(i * 10);
    const auto p = TablePage("T", 1, c.grid, t.Args(), DisplayMode::KVX1Base);
    EXPECT_EQ(p.table.rows, c.rows);
    EXPECT_EQ(p.table.cols, c.cols);
    ASSERT_NE(p.table.At(c.rows, c.cols), nullptr);
    EXPECT_EQ(p.table.At(c.rows, c.cols)->text, std::to_string((c.cols - 1) * 10));
    EXPECT_EQ(p.table.At(c.rows + 1, 1), nullptr);
    EXPECT_EQ(p.table.At(0, c.cols + 1), nullptr);
  }
}

TEST(TableRendererTest, IdenticalTablesAreWhiteInEveryMode) {
  Tables t(8, 8);
  // The values run from -20 to 43. At i = 20 both are 0, which in Percent mode must count as no
  // change, not as an undefined quotient.
  for (int i = 0; i < 64; ++i) t.c1[i] = t.c2[i] = static_cast<float>(i) - 20.0f;  // zeros and negatives too
  for (auto mode : {DisplayMode::KVX1Base, DisplayMode::KVX2Base, DisplayMode::Delta, DisplayMode::Percent}) {
    const auto p = TablePage("T", 1, TableGrid::G8x8, t.Args(), mode);
    for (const auto& cell : p.table.cells) EXPECT_EQ(cell.colour, kWhite) << cell.row << "," << cell.col;
  }
}

// Three cells that differ in a 6 x 6 table: A (row 0, col 0), B (row 0, col 1), C (row 1, col 0).
struct ModeCase {
  DisplayMode mode;
  const char* a;
  const char* b;
  const char* c;
  platform::ColorRef colourA, colourB, colourC;
};

TEST(TableRendererTest, DisplayModesShowAndShadeTheirOwnDifference) {
  Tables t(6, 6);
  // File 1 minus file 2 gives A +5, B -4 and C +2.5. Positive and negative differences scale
  // separately, so A and B are both fully saturated and C gets 255 - 127.5, cut to 127.
  t.Cell1(0, 0) = 10.0f, t.Cell2(0, 0) = 5.0f;   // A: file 1 larger
  t.Cell1(0, 1) = 4.0f, t.Cell2(0, 1) = 8.0f;    // B: file 2 larger
  t.Cell1(1, 0) = 20.0f, t.Cell2(1, 0) = 17.5f;  // C: half of A's difference
  // KVX2Base shows file 2's values and swaps the colours. Delta and Percent show file 2 minus file
  // 1, yet keep red where file 1 is larger, so their negative texts are red.
  const ModeCase cases[] = {
      {DisplayMode::KVX1Base, "10.0", "4.0", "20.0", Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(255, 127, 127)},
      {DisplayMode::KVX2Base, "5.0", "8.0", "17.5", Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(127, 127, 255)},
      {DisplayMode::Delta, "-5.0", "4.0", "-2.5", Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(255, 127, 127)},
      // percent: A -50 %, B +100 %, C -12.5 % (a quarter of A's, so 255 - 63.75)
      {DisplayMode::Percent, "-50.0", "100.0", "-12.5", Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(255, 191, 191)},
  };
  for (const auto& c : cases) {
    const auto p = TablePage("T", 1, TableGrid::G6x6, t.Args(), c.mode);
    const auto* a = p.table.At(GridRow(t, 0), 1);
    const auto* b = p.table.At(GridRow(t, 0), 2);
    const auto* cc = p.table.At(GridRow(t, 1), 1);
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(a->text, c.a);
    EXPECT_EQ(b->text, c.b);
    EXPECT_EQ(cc->text, c.c);
    EXPECT_EQ(a->colour, c.colourA);
    EXPECT_EQ(b->colour, c.colourB);
    EXPECT_EQ(cc->colour, c.colourC);
    EXPECT_EQ(p.table.At(GridRow(t, 5), 6)->colour, kWhite);
  }
}

TEST(TableRendererTest, EachGroupIsShadedAgainstItsOwnExtremes) {
  Tables t(6, 6);
  // The differences are 1000 in the cells, 0.5 and 0.25 on the x axis and -1 on the y axis. Scaled
  // by the cells' 1000, the axis shades would almost vanish; against the axis's own 0.5, the 0.25
  // gives half red, 127.
  t.Cell1(2, 2) = 1001.0f;  // a large difference in the cells
  t.x1[3] = 2.5f;           // small ones on the axes
  t.x1[4] = 2.25f;
  t.y1[1] = 2.0f;           // the only y difference: negative
  const auto p = TablePage("T", 1, TableGrid::G6x6, t.Args(), DisplayMode::KVX1Base);
  EXPECT_EQ(p.table.At(GridRow(t, 2), 3)->colour, Rgb(255, 0, 0));
  EXPECT_EQ(p.table.At(6, 4)->colour, Rgb(255, 0, 0)) << "the x axis's largest difference is full red";
  EXPECT_EQ(p.table.At(6, 5)->colour, Rgb(255, 127, 127));
  EXPECT_EQ(p.table.At(GridRow(t, 1), 0)->colour, Rgb(0, 0, 255)) << "the y axis's only difference is full blue";
  // The rest must stay white; the skipped positions are the four changed values.
  for (const auto& cell : p.table.cells) {
    if (cell.row == 6 && (cell.col == 4 || cell.col == 5)) continue;
    if (cell.row == GridRow(t, 1) && cell.col == 0) continue;
    if (cell.row == GridRow(t, 2) && cell.col == 3) continue;
    EXPECT_EQ(cell.colour, kWhite) << cell.row << "," << cell.col;
  }
}

TEST(TableRendererTest, PercentOfAZeroValueIsNeutralAndLeavesTheOthersShading) {
  Tables t(6, 6);
  for (auto& v : t.c1) v = 0.0f;
  for (auto& v : t.c2) v = 0.0f;
  t.Cell1(0, 0) = 0.0f, t.Cell2(0, 0) = 5.0f;  // from zero: no finite percentage
  t.Cell1(0, 1) = 10.0f, t.Cell2(0, 1) = 5.0f;  // -50 %
  t.Cell1(0, 2) = 10.0f, t.Cell2(0, 2) = std::numeric_limits<float>::quiet_NaN();
  const auto p = TablePage("T", 1, TableGrid::G6x6, t.Args(), DisplayMode::Percent);
  const auto row = GridRow(t, 0);
  EXPECT_EQ(p.table.At(row, 1)->colour, kNeutralColour);
  EXPECT_EQ(p.table.At(row, 1)->text, "inf");
  EXPECT_EQ(p.table.At(row, 2)->colour, Rgb(255, 0, 0)) << "the infinity must not take the extreme";
  EXPECT_EQ(p.table.At(row, 3)->colour, kNeutralColour);
  EXPECT_EQ(p.table.At(GridRow(t, 3), 3)->text, "0.0") << "zero against zero is no change";
  EXPECT_EQ(p.table.At(GridRow(t, 3), 3)->colour, kWhite);
}

TEST(TableRendererTest, AutomaticDecimalsOnlyWhereTheGridTakesThem) {
  Tables t16(16, 16);
  const float values[] = {9.995f, 10.0f, 99.95f, 100.0f, -500.0f};
  // 9.995f and 99.95f lie just below their decimal values
  const char* shown[] = {"9.99", "10.0", "99.9", "100", "-500.00"};
  for (int c = 0; c < 5; ++c) t16.Cell1(0, c) = t16.Cell2(0, c) = values[c];
  // The format %.3f would show three decimals, so the shorter texts prove that the switch replaced
  // it.
  const auto p = TablePage("T", 1, TableGrid::G16x16, t16.Args("%.3f", true), DisplayMode::KVX1Base);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(p.table.At(15, c + 1)->text, shown[c]) << c;
  EXPECT_EQ(p.table.At(16, 1)->text, "2") << "axes keep their own format";

  Tables t31(16, 31);
  t31.Cell1(0, 0) = t31.Cell2(0, 0) = 100.0f;
  const auto w = TablePage("T", 1, TableGrid::G16x31, t31.Args("%.3f", true), DisplayMode::KVX1Base);
  EXPECT_EQ(w.table.At(15, 1)->text, "100.000") << "the 16 x 31 grid takes the switch and ignores it";
}

// The limits sit where rounding would add a digit: 9.9951 with two decimals would read 10.00, so
// it already gets one decimal. Negative values count as small whatever their size, and NaN and
// positive infinity get no decimals.
TEST(FormatForValueTest, Boundaries) {
  const struct {
    float v;
    const char* format;
  } cases[] = {
      {9.995f, "%.2f"},  {9.9951f, "%.1f"}, {10.0f, "%.1f"},  {99.95f, "%.1f"}, {99.951f, "%.0f"},
      {100.0f, "%.0f"},  {-500.0f, "%.2f"}, {0.0f, "%.2f"},   {-1e30f, "%.2f"},
      {std::numeric_limits<float>::quiet_NaN(), "%.0f"},      {std::numeric_limits<float>::infinity(), "%.0f"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatForValue(c.v), c.format) << c.v;
}

TEST(DiffColourTest, ShadesAndLimits) {
  const struct {
    // The shade follows a - b, divided by maxPos when positive and by maxNeg when negative: 0 - 1
    // against -4 is a quarter, giving 255 - 63.75, cut to 191.
    float maxPos, maxNeg, a, b;
    platform::ColorRef colour;
  } cases[] = {
      {10, -4, 3, 3, kWhite},
      {10, -4, 10, 0, Rgb(255, 0, 0)},
      {10, -4, 5, 0, Rgb(255, 127, 127)},
      {10, -4, 0.01f, 0, Rgb(255, 254, 254)},
      {10, -4, 0, 4, Rgb(0, 0, 255)},
      {10, -4, 0, 1, Rgb(191, 191, 255)},
      {10, -4, 30, 0, Rgb(255, 0, 0)},  // beyond the extreme: clamped, not wrapped
      {0, 0, 1, 0, Rgb(255, 0, 0)},     // no extreme to scale by
      {10, -4, std::numeric_limits<float>::infinity(), 0, kNeutralColour},
      {10, -4, std::numeric_limits<float>::quiet_NaN(), 0, kNeutralColour},
  };
  for (const auto& c : cases) EXPECT_EQ(DiffColour(c.maxPos, c.maxNeg, c.a, c.b), c.colour) << c.a << " " << c.b;
  // The delta has the opposite sign to a - b while the limits keep theirs: -50 counts as +50
  // against 50, full red, and 50 counts as -50 against -100, half blue.
  EXPECT_EQ(DiffColourOfDelta(50, -100, -50), Rgb(255, 0, 0));
  EXPECT_EQ(DiffColourOfDelta(50, -100, 50), Rgb(127, 127, 255));
}

}  // namespace
}  // namespace tune::view
