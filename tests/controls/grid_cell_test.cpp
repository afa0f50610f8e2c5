/*
 * Checks where grid cells get their attributes, how they measure text and what they draw. A cell
 * falls back on the default cell for its position when it has no margin or font of its own, and a
 * cell without a grid has nothing to fall back on. Drawing goes to a recording device context
 * whose calls are compared in order. The fixture's fake system supplies colours, fonts and
 * character sizes, which makes the pixel results exact; settings that influence measuring must be
 * changed before the call that measures.
 */
#include <gtest/gtest.h>

#include "Comparison/controls/grid_cell.h"
#include "Comparison/controls/grid_default_cell.h"
#include "grid_fixture.h"

using platform::RecordingDeviceContext;
using Op = RecordingDeviceContext::Op;

namespace {

using CellTest = GridFixture;

TEST_F(CellTest, DefaultCellMeasuresItsFontOnTheScreen) {
  CGridDefaultCell cell;
  EXPECT_EQ(cell.GetMargin(), 4u);   // width of " "
  EXPECT_EQ(cell.GetWidth(), 92);    // " XXXXXXXXXXXX ": 2 x 4 + 12 x 7
  // Integer arithmetic: 13 * 3 / 2 is 19.5, cut to 19.
  EXPECT_EQ(cell.GetHeight(), 19);   // 13 x 3 / 2
  EXPECT_EQ(cell.GetDrawFlags(), 0x8824u);
  ASSERT_NE(cell.GetFont(), nullptr);
  EXPECT_EQ(cell.GetFont()->faceName, "Message");

  sys.measurer.lineHeight = 7;
  platform::LogFont f = sys.messageFont;
  cell.SetFont(&f);
  // SetFont measures again with the new line height: 7 * 3 / 2 is 10.5, cut to 10.
  EXPECT_EQ(cell.GetHeight(), 10);

  // Null keeps everything.
  cell.SetFont(nullptr);
  EXPECT_EQ(cell.GetHeight(), 10);
  EXPECT_NE(cell.GetFont(), nullptr);
  EXPECT_NE(cell.GetGdiFont(), nullptr);
}

TEST_F(CellTest, DefaultCellWithoutScreenFallsBack) {
  // Has to come before the cell is made, because the constructor does the measuring. With no
  // screen the fixed sizes below are used.
  sys.hasScreen = false;
  CGridDefaultCell cell;
  EXPECT_EQ(cell.GetMargin(), 3u);
  EXPECT_EQ(cell.GetWidth(), 40);
  EXPECT_EQ(cell.GetHeight(), 16);
}

TEST_F(CellTest, DefaultCellIgnoresStateAndIsAlwaysReadOnly) {
  CGridDefaultCell cell;
  cell.SetState(GVIS_SELECTED | GVIS_FIXED);
  // Neither flag sticks: a default cell is a template for others and reports read-only whatever it
  // is told.
  EXPECT_EQ(cell.GetState(), GVIS_READONLY);
}

TEST_F(CellTest, UnsetAttributesComeFromTheDefaultCellOfThePosition) {
  auto grid = MakeGrid(3, 3, 1, 1);
  CGridDefaultCell* plain = grid->GetDefaultCell(false, false);
  CGridDefaultCell* fixedRow = grid->GetDefaultCell(true, false);
  CGridDefaultCell* fixedCol = grid->GetDefaultCell(false, true);
  CGridDefaultCell* corner = grid->GetDefaultCell(true, true);
  // Four different margins, so that a cell asking the wrong default cell is caught by its number.
  plain->SetMargin(5);
  fixedRow->SetMargin(6);
  fixedCol->SetMargin(7);
  corner->SetMargin(8);
  struct Case {
    int row, col;
    CGridDefaultCell* def;
    unsigned margin;
  } cases[] = {{1, 1, plain, 5}, {0, 1, fixedRow, 6}, {1, 0, fixedCol, 7}, {0, 0, corner, 8}};
  for (const Case& c : cases) {
    CGridCellBase* cell = grid->GetCell(c.row, c.col);
    ASSERT_NE(cell, nullptr);
    // A cell in both a fixed row and a fixed column uses the corner's default cell, not that of
    // either one.
    EXPECT_EQ(cell->GetDefaultCell(), c.def) << c.row << "," << c.col;
    EXPECT_EQ(cell->GetMargin(), c.margin) << c.row << "," << c.col;
    EXPECT_EQ(cell->GetGdiFont(), c.def->GetGdiFont());
    // Colours are reported as stored, the marker included.
    EXPECT_EQ(cell->GetBackColor(), platform::kColorDefault);
  }
  // An own margin wins over the default cell's.
  grid->GetCell(1, 1)->SetMargin(2);
  EXPECT_EQ(grid->GetCell(1, 1)->GetMargin(), 2u);
}

TEST_F(CellTest, CellsCopyTheDrawFlagsWhenMade) {
  auto grid = MakeGrid(2, 2, 0, 0);
  grid->GetDefaultCell(false, false)->SetDrawFlags(platform::DT_RIGHT);
  // The cell already existed when the default changed, so it keeps its old flags. Margins and
  // fonts behave differently: they are looked up in the default cell when asked for.
  EXPECT_EQ(grid->GetCellDrawFlags(1, 1), 0x8824u);
  grid->SetRowCount(3);
  // The new row's cells were made after the change and so start with the new flags.
  EXPECT_EQ(grid->GetCellDrawFlags(2, 1), platform::DT_RIGHT);
}

TEST_F(CellTest, CellWithoutGridHasNoDefaults) {
  CGridCell cell;
  EXPECT_EQ(cell.GetDrawFlags(), 0u);
  EXPECT_EQ(cell.GetMargin(), 0u);
  EXPECT_EQ(cell.GetFont(), nullptr);
  EXPECT_EQ(cell.GetDefaultCell(), nullptr);
  RecordingDeviceContext dc;
  // Drawing needs the default cell, so without one it reports failure before touching the context.
  EXPECT_FALSE(cell.Draw(&dc, 0, 0, {0, 0, 10, 10}, true));
  EXPECT_TRUE(dc.calls.empty());
  // The text of a new cell is an empty string rather than null.
  EXPECT_STREQ(cell.GetText(), "");
}

TEST_F(CellTest, ZeroSizedCellIsNotDrawn) {
  auto grid = MakeGrid(2, 2, 0, 0);
  RecordingDeviceContext dc;
  // No width here and no height in the next call; either one is enough to refuse.
  EXPECT_FALSE(grid->GetCell(1, 1)->Draw(&dc, 1, 1, {10, 10, 10, 20}, true));
  EXPECT_FALSE(grid->GetCell(1, 1)->Draw(&dc, 1, 1, {10, 10, 20, 10}, true));
  EXPECT_FALSE(grid->GetCell(1, 1)->Draw(nullptr, 1, 1, {10, 10, 20, 20}, true));
  EXPECT_TRUE(dc.calls.empty());
}

// What one cell draws, by its state and colours.
TEST_F(CellTest, DrawFillsByStateAndColour) {
  auto grid = MakeGrid(3, 3, 1, 1);
  const platform::Rect rect{100, 40, 149, 59};
  // The cell rectangle names its last pixels, while a fill stops short of its right and bottom
  // edges, so the fill is one larger on those sides.
  const platform::Rect fill{100, 40, 150, 60};
  const auto highlight = sys.colors[platform::SysColor::Highlight];
  const auto highlightText = sys.colors[platform::SysColor::HighlightText];
  const auto window = sys.colors[platform::SysColor::Window];
  struct Case {
    const char* name;
    GridCellState state;
    platform::ColorRef back;
    bool erase;
    bool focused;  // the window has the keyboard focus
    std::vector<Op> ops;
    platform::ColorRef fillColor;
    platform::ColorRef textColor;
  } cases[] = {
      {"plain, no erase", 0, platform::kColorDefault, false, false, {Op::Text}, 0, 0x000001},
      {"plain, erase", 0, platform::kColorDefault, true, false, {Op::Fill, Op::Text}, window, 0x000001},
      {"own light colour erases", 0, 0xE0F0FF, false, false, {Op::Fill, Op::Text}, 0xE0F0FF, 0x000001},
      {"own dark colour erases and lightens the text", 0, 0x123456, false, false, {Op::Fill, Op::Text}, 0x123456,
       0xFFFFFF},
      {"selected wins over own colour", GVIS_SELECTED, 0x123456, false, false, {Op::Fill, Op::Text}, highlight,
       highlightText},
      {"focus without window focus", GVIS_FOCUSED, platform::kColorDefault, false, false, {Op::Text}, 0, 0x000001},
      {"focus with window focus", GVIS_FOCUSED, platform::kColorDefault, false, true, {Op::Frame, Op::Text}, 0,
       0x000001},
      {"focused and selected", GVIS_FOCUSED | GVIS_SELECTED, platform::kColorDefault, false, true,
       {Op::Fill, Op::Frame, Op::Text}, highlight, highlightText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The focus frame needs both the cell's focus state and a window that has the keyboard; the
    // cases try the state with and without it.
    host.focused = c.focused;
    CGridCellBase* cell = grid->GetCell(1, 1);
    // The same cell serves every case, so its state, colour and text are set each time.
    cell->SetState(c.state);
    cell->SetBackColor(c.back);
    cell->SetText("1.5");
    RecordingDeviceContext dc;
    ASSERT_TRUE(cell->Draw(&dc, 1, 1, rect, c.erase));
    std::vector<Op> ops;
    for (const auto& call : dc.calls) ops.push_back(call.op);
    // The order matters as much as the set: the fill has to come first, or it would cover the
    // frame and the text.
    EXPECT_EQ(ops, c.ops);
    for (const auto& call : dc.calls) {
      if (call.op == Op::Fill) {
        EXPECT_EQ(call.rect, fill);
        EXPECT_EQ(call.color, c.fillColor);
      }
      if (call.op == Op::Frame) {
        // The frame uses the rectangle as given, without the extra pixel of the fill.
        EXPECT_EQ(call.rect, rect);
      }
      if (call.op == Op::Text) {
        EXPECT_EQ(call.color, c.textColor);
        EXPECT_EQ(call.text, "1.5");
        EXPECT_TRUE(call.transparent);
        // Margin 4 on the left and right (a centred single line needs none
        // above and below), then right and bottom grown twice.
        EXPECT_EQ(call.rect, (platform::Rect{104, 40, 147, 61}));
        // DT_NOPREFIX makes an ampersand in the text appear as itself instead of underlining the
        // next character.
        EXPECT_EQ(call.format, 0x8824u | platform::DT_NOPREFIX);
      }
    }
    EXPECT_EQ(dc.saveDepth, 0) << "the context is left as found";
  }
}

TEST_F(CellTest, FixedCellsBesideTheFocusLookPressedIn) {
  auto grid = MakeGrid(4, 4, 1, 1);
  // With the focus at (2, 2), the headings in its column and its row are (0, 2) and (2, 0). The
  // corner belongs to neither and stays raised.
  grid->SetFocusCell(2, 2);
  struct Case {
    int row, col;
    bool sunken;
  } cases[] = {{0, 2, true}, {2, 0, true}, {0, 3, false}, {3, 0, false}, {0, 0, false}};
  for (const Case& c : cases) {
    RecordingDeviceContext dc;
    ASSERT_TRUE(grid->GetCell(c.row, c.col)->Draw(&dc, c.row, c.col, {0, 0, 49, 19}, false));
    // A pressed cell gets one sunken edge; any other fixed cell gets two polylines instead, a
    // light one and a dark one.
    EXPECT_EQ(dc.Of(Op::SunkenEdge).size(), c.sunken ? 1u : 0u) << c.row << "," << c.col;
    EXPECT_EQ(dc.Of(Op::Polyline).size(), c.sunken ? 0u : 2u) << c.row << "," << c.col;
  }
  RecordingDeviceContext dc;
  grid->GetCell(0, 3)->Draw(&dc, 0, 3, {0, 0, 49, 19}, false);
  auto lines = dc.Of(Op::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  // One line bends round the top and left in the light colour, and the other round the right and
  // bottom in the dark one, which makes the cell look raised.
  EXPECT_EQ(lines[0].points, (std::vector<platform::Point>{{49, 0}, {0, 0}, {0, 19}}));
  EXPECT_EQ(lines[0].color, sys.colors[platform::SysColor::Highlight3D]);
  EXPECT_EQ(lines[1].points, (std::vector<platform::Point>{{49, 0}, {49, 19}, {0, 19}}));
  EXPECT_EQ(lines[1].color, sys.colors[platform::SysColor::DarkShadow3D]);
}

TEST_F(CellTest, ExtentsAddMarginsAndEdges) {
  auto grid = MakeGrid(2, 2, 1, 0);
  grid->FormatCellText(1, 1, "%s", "12345");
  grid->FormatCellText(0, 1, "%s", "12345");
  // 5 x 7 + 2 x 4 margin, 13 + 8; the cell extent adds 1, a fixed cell 1 more.
  EXPECT_EQ(grid->GetCell(1, 1)->GetTextExtent("12345", nullptr), (platform::Size{43, 21}));
  EXPECT_EQ(grid->GetCell(1, 1)->GetCellExtent(nullptr), (platform::Size{44, 22}));
  // 43 + 1 + 1 wide and 21 + 1 + 1 high, for the same text as in the plain cell.
  EXPECT_EQ(grid->GetCell(0, 1)->GetCellExtent(nullptr), (platform::Size{45, 23}));
  // Nothing to measure with: the default cell's size.
  EXPECT_EQ(grid->GetCell(1, 1)->GetTextExtent(nullptr, nullptr), (platform::Size{92, 19}));
  // The default cell was measured while there was still a screen, so it answers with 92 x 19 and
  // not with the 40 x 16 used when a cell is made without one.
  sys.hasScreen = false;
  EXPECT_EQ(grid->GetCell(1, 1)->GetTextExtent("12345", nullptr), (platform::Size{92, 19}));
}

}  // namespace
