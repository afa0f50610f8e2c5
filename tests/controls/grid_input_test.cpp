/*
 * Feeds keys, clicks, drags and timer ticks straight into the grid's handlers and checks the
 * focus, selection, mouse mode, sizes and notifications that result. Points come mostly from
 * Centre, which asks the grid for its present layout, so rows and columns must be sized before a
 * point is taken. Modifier keys reach the grid by two routes: mouse handlers get them as flags,
 * while key tests set sys.keysDown. The fake host records what the grid sends and posts, so a test
 * clears those records before the step it judges.
 */
#include <gtest/gtest.h>

#include "Comparison/controls/grid_ctrl_kora.h"
#include "grid_fixture.h"

using platform::CursorShape;
using platform::Point;
using grid::win::SB_LINEDOWN;

namespace {

using InputTest = GridFixture;

// Both ends are included and the cells come out row by row, the order Selected sorts into, so the
// two vectors compare directly: Span(2, 2, 3, 2) gives (2,2) and (3,2).
std::vector<CCellID> Span(int r0, int c0, int r1, int c1) {
  std::vector<CCellID> out;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) out.push_back({r, c});
  return out;
}

// Press and release share one point with no move between, so nothing is dragged. The flags do not
// touch sys.keysDown; a test that needs the key state as well must set it itself.
void Click(CGridCtrl& grid, Point p, unsigned flags = 0) {
  grid.OnLButtonDown(flags, p);
  grid.OnLButtonUp(flags, p);
}

// One key press: start is clicked, the key is sent with its modifiers held, and focus and selected
// say where both end. selected must be in row order to match Selected.
struct KeyCase {
  const char* name;
  unsigned key;
  bool shift, ctrl;
  CCellID start;
  CCellID focus;
  std::vector<CCellID> selected;
};

// A 6 x 6 grid (row 0 and column 0 fixed) that fits its window.
TEST_F(InputTest, KeyboardMovesTheFocusAndTheSelection) {
  // Data cells run from 1 to 5 both ways. Arrows stop at these limits, while Tab runs on: from
  // (2,5) it goes to (3,1), and Shift+Tab takes the same step back. As all rows fit, a page goes
  // the whole way, so Page Down from row 2 ends on 5.
  const KeyCase cases[] = {
      {"down", platform::VK_DOWN, false, false, {2, 2}, {3, 2}, {{3, 2}}},
      {"up stops at the first data row", platform::VK_UP, false, false, {1, 2}, {1, 2}, {{1, 2}}},
      {"right stops at the last column", platform::VK_RIGHT, false, false, {2, 5}, {2, 5}, {{2, 5}}},
      {"left stops at the first data column", platform::VK_LEFT, false, false, {2, 1}, {2, 1}, {{2, 1}}},
      {"down stops at the last row", platform::VK_DOWN, false, false, {5, 3}, {5, 3}, {{5, 3}}},
      {"shift+down extends", platform::VK_DOWN, true, false, {2, 2}, {3, 2}, Span(2, 2, 3, 2)},
      {"shift+left extends", platform::VK_LEFT, true, false, {2, 3}, {2, 2}, Span(2, 2, 2, 3)},
      {"tab wraps to the next line", platform::VK_TAB, false, false, {2, 5}, {3, 1}, {{3, 1}}},
      {"shift+tab wraps back", platform::VK_TAB, true, false, {3, 1}, {2, 5}, {{2, 5}}},
      {"tab moves right", platform::VK_TAB, false, false, {2, 2}, {2, 3}, {{2, 3}}},
      {"page down when all fits", platform::VK_NEXT, false, false, {2, 2}, {5, 2}, {{5, 2}}},
      {"page up when all fits", platform::VK_PRIOR, false, false, {4, 2}, {1, 2}, {{1, 2}}},
      {"home", platform::VK_HOME, false, false, {3, 4}, {3, 1}, {{3, 1}}},
      {"ctrl+home", platform::VK_HOME, false, true, {3, 4}, {1, 1}, {{1, 1}}},
      {"end", platform::VK_END, false, false, {3, 2}, {3, 5}, {{3, 5}}},
      {"ctrl+end", platform::VK_END, false, true, {3, 2}, {5, 5}, {{5, 5}}},
      {"other keys do nothing", 'Q', false, false, {3, 2}, {3, 2}, {{3, 2}}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Overwritten in place while no grid is alive, so the address given to Create stays the same
    // and nothing recorded by the case before is left over.
    host = platform::FakeWindowHost{};
    auto grid = MakeGrid(6, 6, 1, 1);
    Click(*grid, Centre(*grid, c.start.row, c.start.col));
    host.notifications.clear();
    // sys outlives the case, so a modifier held in the one before would still be down. Keys are
    // set after the click to keep that click a plain one.
    sys.keysDown.clear();
    if (c.shift) sys.keysDown.insert(platform::VK_SHIFT);
    if (c.ctrl) sys.keysDown.insert(platform::VK_CONTROL);
    grid->OnKeyDown(c.key, 1, 0);
    EXPECT_EQ(grid->GetFocusCell(), c.focus);
    EXPECT_EQ(Selected(*grid), c.selected);
    // A key that leaves the focus in place, at an edge or because it is not handled, must send
    // nothing. A move sends one changing and changed pair, in that order.
    const bool moved = !(c.focus == c.start);
    const std::vector<int> expected =
        moved ? std::vector<int>{GRIDN_SELCHANGING, GRIDN_SELCHANGED} : std::vector<int>{};
    EXPECT_EQ(host.Codes(), expected);
    // Exactly one cell carries the focus bit.
    int focused = 0;
    // Fixed cells are searched too, so a focus bit left behind there would raise the count.
    for (int r = 0; r < 6; ++r)
      for (int col = 0; col < 6; ++col) focused += (grid->GetCellState(r, col) & GVIS_FOCUSED) ? 1 : 0;
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_NOTHING);
  }
}

TEST_F(InputTest, KeysWithoutAFocusCellDoNothing) {
  auto grid = MakeGrid(6, 6, 1, 1);
  grid->OnKeyDown(platform::VK_DOWN, 1, 0);
  EXPECT_FALSE(grid->IsValidCell(grid->GetFocusCell()));
  EXPECT_TRUE(host.notifications.empty());
}

TEST_F(InputTest, ArrowsSkipHiddenRowsAndColumns) {
  auto grid = MakeGrid(6, 6, 1, 1);
  // Sized before the click, so Centre sees the new layout. Down then goes from row 2 past 3 to 4,
  // and Right does the same with the columns.
  grid->SetRowHeight(3, 0);
  grid->SetColumnWidth(3, 0);
  Click(*grid, Centre(*grid, 2, 2));
  grid->OnKeyDown(platform::VK_DOWN, 1, 0);
  grid->OnKeyDown(platform::VK_RIGHT, 1, 0);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(4, 4));
}

// Like KeyCase, but only the focus is judged. The listed rows and columns are sized to 0, and
// either list may be empty.
struct HiddenCase {
  const char* name;
  unsigned key;
  bool shift, ctrl;
  CCellID start;
  std::vector<int> hiddenRows, hiddenCols;
  CCellID focus;
};

// Every way the keys step over rows and columns sized to 0, in a 7 x 7 grid
// (row 0 and column 0 fixed) that fits its window; the start cell is clicked
// before the rows and columns are hidden.
TEST_F(InputTest, KeysStepOverHiddenRowsAndColumnsInEveryDirection) {
  // An arrow that finds no visible cell ahead keeps the focus, as Down does from row 4 with 5 and
  // 6 hidden. Tab skips on both axes: from (2,6) with row 3 and column 1 hidden it lands on (4,2).
  // End has its own limit: with columns 2 to 6 hidden it still goes from column 1 to column 2,
  // which has no width.
  const HiddenCase cases[] = {
      {"down over a hidden row", platform::VK_DOWN, false, false, {2, 2}, {3, 4}, {}, {5, 2}},
      {"down with every row below hidden", platform::VK_DOWN, false, false, {4, 2}, {5, 6}, {}, {4, 2}},
      {"up over a hidden row", platform::VK_UP, false, false, {5, 2}, {3, 4}, {}, {2, 2}},
      {"up never into the fixed row", platform::VK_UP, false, false, {2, 2}, {1}, {}, {2, 2}},
      {"right over a hidden column", platform::VK_RIGHT, false, false, {2, 2}, {}, {3, 4}, {2, 5}},
      {"right with every column after hidden", platform::VK_RIGHT, false, false, {2, 4}, {}, {5, 6}, {2, 4}},
      {"left over a hidden column", platform::VK_LEFT, false, false, {2, 5}, {}, {3, 4}, {2, 2}},
      {"left never into the fixed column", platform::VK_LEFT, false, false, {2, 2}, {}, {1}, {2, 2}},
      {"tab over a hidden column", platform::VK_TAB, false, false, {2, 2}, {}, {3}, {2, 4}},
      {"tab wraps past a hidden row and column", platform::VK_TAB, false, false, {2, 6}, {3}, {1}, {4, 2}},
      {"tab wraps in place when every row below is hidden", platform::VK_TAB, false, false, {4, 6}, {5, 6}, {},
       {4, 1}},
      {"shift+tab over a hidden column", platform::VK_TAB, true, false, {2, 4}, {}, {3}, {2, 2}},
      {"shift+tab wraps past a hidden row and column", platform::VK_TAB, true, false, {4, 1}, {3}, {6}, {2, 5}},
      {"home past hidden first columns", platform::VK_HOME, false, false, {3, 4}, {}, {1, 2}, {3, 3}},
      {"home stops at the last column", platform::VK_HOME, false, false, {3, 6}, {}, {1, 2, 3, 4, 5}, {3, 6}},
      {"ctrl+home past a hidden first row and column", platform::VK_HOME, false, true, {3, 4}, {1}, {1}, {2, 2}},
      {"end past a hidden last column", platform::VK_END, false, false, {3, 2}, {}, {6}, {3, 5}},
      {"end stops at the second data column", platform::VK_END, false, false, {3, 1}, {}, {2, 3, 4, 5, 6}, {3, 2}},
      {"ctrl+end past a hidden last row and column", platform::VK_END, false, true, {3, 2}, {6}, {6}, {5, 5}},
  };
  for (const HiddenCase& c : cases) {
    SCOPED_TRACE(c.name);
    host = platform::FakeWindowHost{};
    auto grid = MakeGrid(7, 7, 1, 1);
    Click(*grid, Centre(*grid, c.start.row, c.start.col));
    // Some cases expect the focus to stay at the start and would mean nothing if the click had
    // missed.
    ASSERT_EQ(grid->GetFocusCell(), c.start);
    for (int r : c.hiddenRows) grid->SetRowHeight(r, 0);
    for (int col : c.hiddenCols) grid->SetColumnWidth(col, 0);
    sys.keysDown.clear();
    if (c.shift) sys.keysDown.insert(platform::VK_SHIFT);
    if (c.ctrl) sys.keysDown.insert(platform::VK_CONTROL);
    grid->OnKeyDown(c.key, 1, 0);
    EXPECT_EQ(grid->GetFocusCell(), c.focus);
  }
}

TEST_F(InputTest, DownScrollsTheFocusIntoView) {
  auto grid = MakeGrid(30, 4, 1, 1);  // 9 rows visible
  // The fixed row and rows 1 to 9, each 20 high, fill the 200 pixel window. From row 8 the second
  // key press reaches row 10, the first one out of sight.
  Click(*grid, Centre(*grid, 8, 1));
  grid->OnKeyDown(platform::VK_DOWN, 1, 0);
  grid->OnKeyDown(platform::VK_DOWN, 1, 0);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(10, 1));
  EXPECT_TRUE(grid->IsCellOnScreen(10, 1));
  EXPECT_GT(host.vbar.pos, 0);
}

TEST_F(InputTest, ClickSelectsOneCellAndReportsIt) {
  auto grid = MakeGrid(6, 6, 1, 1);
  Click(*grid, Centre(*grid, 3, 4));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 4));
  EXPECT_EQ(Selected(*grid), (std::vector<CCellID>{{3, 4}}));
  EXPECT_TRUE(host.focused);
  // The selection notices come before the click notice, so index 2 below is the click itself with
  // the cell it hit.
  EXPECT_EQ(host.Codes(), (std::vector<int>{GRIDN_SELCHANGING, GRIDN_SELCHANGED, NM_CLICK}));
  EXPECT_EQ(host.notifications[2].row, 3);
  EXPECT_EQ(host.notifications[2].column, 4);
  // The click command is posted, not sent.
  ASSERT_EQ(host.posted.size(), 1u);
  host.notifications.clear();
  host.RunPosted();
  ASSERT_EQ(host.notifications.size(), 1u);
  EXPECT_TRUE(host.notifications[0].command);
  EXPECT_EQ(host.notifications[0].code, platform::kCommandClicked);
  EXPECT_EQ(host.notifications[0].controlId, 3000);
  EXPECT_TRUE(host.timers.empty()) << "the auto-scroll timer ends with the button";
  EXPECT_FALSE(host.captured);
}

TEST_F(InputTest, ShiftClickSpansFromTheAnchor) {
  auto grid = MakeGrid(6, 6, 1, 1);
  Click(*grid, Centre(*grid, 2, 2));
  // The first click left the anchor at (2,2); the shifted one selects the block from there, three
  // rows by two columns, and takes the focus.
  Click(*grid, Centre(*grid, 4, 3), platform::MK_SHIFT);
  EXPECT_EQ(Selected(*grid), Span(2, 2, 4, 3));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(4, 3));
}

TEST_F(InputTest, CtrlClickAddsAndRemoves) {
  auto grid = MakeGrid(6, 6, 1, 1);
  Click(*grid, Centre(*grid, 2, 2));
  Click(*grid, Centre(*grid, 4, 4), platform::MK_CONTROL);
  EXPECT_EQ(Selected(*grid), (std::vector<CCellID>{{2, 2}, {4, 4}}));
  // A Ctrl click toggles its cell and keeps the others. Taking (2,2) out still moves the focus
  // there, so the focus cell need not be a selected one.
  Click(*grid, Centre(*grid, 2, 2), platform::MK_CONTROL);
  EXPECT_EQ(Selected(*grid), (std::vector<CCellID>{{4, 4}}));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 2));
}

struct FixedClickCase {
  const char* name;
  CCellID cell;
  std::vector<CCellID> selected;
};

TEST_F(InputTest, ClicksOnFixedCellsSelectBands) {
  const FixedClickCase cases[] = {
      {"fixed row: a column", {0, 3}, Span(1, 3, 5, 3)},
      {"fixed column: a row", {4, 0}, Span(4, 1, 4, 5)},
      {"corner: everything", {0, 0}, Span(1, 1, 5, 5)},
  };
  for (const FixedClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    host = platform::FakeWindowHost{};
    auto grid = MakeGrid(6, 6, 1, 1);
    Click(*grid, Centre(*grid, c.cell.row, c.cell.col));
    EXPECT_EQ(Selected(*grid), c.selected);
    EXPECT_FALSE(grid->IsValidCell(grid->GetFocusCell())) << "a fixed cell takes no focus";
  }
}

TEST_F(InputTest, DragAlongTheFixedRowWidensTheBand) {
  auto grid = MakeGrid(6, 6, 1, 1);
  // The press fixes column 2 as one end of the band and the move sets column 4 as the other; data
  // rows 1 to 5 are selected in full.
  grid->OnLButtonDown(0, Centre(*grid, 0, 2));
  grid->OnMouseMove(platform::MK_LBUTTON, Centre(*grid, 0, 4));
  grid->OnLButtonUp(0, Centre(*grid, 0, 4));
  EXPECT_EQ(Selected(*grid), Span(1, 2, 5, 4));
}

TEST_F(InputTest, DragBelowTheWindowScrollsWithEveryTick) {
  auto grid = MakeGrid(30, 4, 1, 1);
  const Point start = Centre(*grid, 2, 2);
  grid->OnLButtonDown(0, start);
  ASSERT_EQ(host.timers.count(CGridCtrl::kAutoScrollTimer), 1u);
  EXPECT_EQ(host.timers[CGridCtrl::kAutoScrollTimer], 25u);
  // The cursor is put below the 200 high window and no mouse move is sent, so each tick has to get
  // the position from the host. A tick steps one row: twelve take the focus from 2 to 14.
  host.SetCursorClient({start.x, 400});
  for (int tick = 0; tick < 12; ++tick) grid->OnTimer(CGridCtrl::kAutoScrollTimer);
  EXPECT_EQ(grid->GetFocusCell().row, 14);
  EXPECT_GT(host.vbar.pos, 0);
  // One column of cells from the anchor down to the row at the window's
  // bottom edge, which lies at or just below the focus.
  const int last = Selected(*grid).back().row;
  EXPECT_TRUE(last == 14 || last == 15) << last;
  EXPECT_EQ(Selected(*grid), Span(2, 2, last, 2));
  grid->OnTimer(0x999);  // other timers are not the grid's
  EXPECT_EQ(grid->GetFocusCell().row, 14);
  grid->OnLButtonUp(0, {start.x, 199});
  EXPECT_TRUE(host.timers.empty());
}

// Ctrl held during a drag makes no difference: the timer's steps are plain
// arrow keys, never the scaling keys of the program's grids.
TEST_F(InputTest, AutoScrollStepsNeverScaleValues) {
  // Set up by hand because MakeGrid builds a plain CGridCtrl, which is not the class under test
  // here.
  CGridCtrlKORA grid;
  grid.Create(&host);
  grid.SetRowCount(30);
  grid.SetColumnCount(4);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  for (int r = 0; r < 30; ++r) {
    grid.SetRowHeight(r, 20);
    for (int c = 0; c < 4; ++c) grid.FormatCellText(r, c, "%d", 100);
  }
  for (int c = 0; c < 4; ++c) grid.SetColumnWidth(c, 50);
  const Point start = Centre(grid, 2, 2);
  grid.OnLButtonDown(platform::MK_CONTROL, start);
  // Ctrl is now given both ways, as a mouse flag and as a key held down, so either source would
  // report it during the ticks.
  sys.keysDown.insert(platform::VK_CONTROL);
  host.notifications.clear();
  host.SetCursorClient({start.x, 400});
  grid.OnTimer(CGridCtrl::kAutoScrollTimer);
  grid.OnTimer(CGridCtrl::kAutoScrollTimer);
  // Two ticks move the focus from row 2 to 4. This shows the steps did run; without it the
  // unchanged values would prove little.
  EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 2));
  for (int r = 1; r < 30; ++r) EXPECT_EQ(grid.GetCellText(r, 2), "100") << r;
  for (int code : host.Codes()) EXPECT_NE(code, GRIDN_OPERATION);
}

TEST_F(InputTest, ColumnBorderDragResizes) {
  auto grid = MakeGrid(6, 6, 1, 1);
  // Right border of column 2 in the fixed row: x = 149.
  grid->OnMouseMove(0, {148, 10});
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_OVER_COL_DIVIDE);
  EXPECT_EQ(host.cursor, CursorShape::SizeWestEast);
  grid->OnLButtonDown(0, {148, 10});
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_SIZING_COL);
  EXPECT_EQ(grid->GetTrackerBar(), (platform::Rect{148, 0, 150, host.ClientRect().bottom}));
  grid->OnMouseMove(platform::MK_LBUTTON, {180, 10});
  EXPECT_EQ(grid->GetTrackerBar().left, 180);
  grid->OnLButtonUp(0, {180, 10});
  // The new width is the release point less the column's left edge: 180 - 100 = 80.
  EXPECT_EQ(grid->GetColumnWidth(2), 80);
  EXPECT_TRUE(grid->GetTrackerBar().IsEmpty());
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_NOTHING);
  EXPECT_TRUE(grid->GetSelectedCells().empty()) << "a resize selects nothing";

  // Grabbing a column's left border sizes the column before it; dragging to
  // that column's left edge hides it.
  grid->OnMouseMove(0, {101, 10});
  // Column 2 starts at 100, so x = 101 is just past the border it shares with column 1. Column 1
  // starts at 50, and a release there leaves 50 - 50 = 0.
  grid->OnLButtonDown(0, {101, 10});
  grid->OnLButtonUp(0, {50, 10});
  EXPECT_EQ(grid->GetColumnWidth(1), 0);
}

TEST_F(InputTest, BordersAreGrabbedOnlyNearThemInFixedCells) {
  auto grid = MakeGrid(6, 6, 1, 1);
  struct Case {
    Point p;
    bool column, row;
  } cases[] = {
      {{148, 10}, true, false}, {{145, 10}, false, false}, {{148, 50}, false, false},  // not in the fixed row
      {{1, 10}, false, false},                                                          // left edge of column 0
      {{20, 38}, false, true},  {{20, 41}, false, true},   {{20, 45}, false, false},
  };
  // Column 2 covers x 100 to 149 and row 2 starts at y = 40. So 148 is near enough and 145 is not,
  // while 38 and 41 catch the same row border from its two sides and 45 misses it. At x = 1 there
  // is no column before to size.
  for (const Case& c : cases) {
    EXPECT_EQ(grid->IsOverColumnBorder(c.p), c.column) << c.p.x << "," << c.p.y;
    EXPECT_EQ(grid->IsOverRowBorder(c.p), c.row) << c.p.x << "," << c.p.y;
  }
}

TEST_F(InputTest, DoubleClickOnAColumnBorderFitsTheWidestText) {
  auto grid = MakeGrid(6, 6, 1, 1);
  grid->FormatCellText(3, 2, "%s", "1234567890");  // 70 + 8 margin + 1
  grid->FormatCellText(0, 2, "%s", "12");
  grid->OnMouseMove(0, {148, 10});
  grid->OnLButtonDblClk(0, {148, 10});
  EXPECT_EQ(grid->GetColumnWidth(2), 79);
}

// A double click on the top border of a row fits the row above it; the
// border is found from the row's own origin, wherever the grid is scrolled.
TEST_F(InputTest, DoubleClickOnARowBorderFitsTheRowAboveIt) {
  auto grid = MakeGrid(6, 6, 1, 1, 30);
  grid->FormatCellText(2, 3, "%s", "x");  // 13 + 8 + 1 high, the fixed cell of the row 1 more
  grid->OnMouseMove(0, {20, 91});  // top border of row 3 (rows 30 high)
  ASSERT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_OVER_ROW_DIVIDE);
  grid->OnLButtonDblClk(0, {20, 91});
  // The row takes the largest need of its cells: 22 for the text cell, 23 for the fixed one. Row
  // 3, where the pointer is, keeps its height.
  EXPECT_EQ(grid->GetRowHeight(2), 23);
  EXPECT_EQ(grid->GetRowHeight(3), 30);
}

TEST_F(InputTest, RowBorderDragResizesTheRowAboveTheBorder) {
  auto grid = MakeGrid(6, 6, 1, 1, 30);
  grid->OnMouseMove(0, {20, 91});
  grid->OnLButtonDown(0, {20, 91});
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_SIZING_ROW);
  // Row 2 starts at y = 60, so a release at 100 makes it 40 high.
  grid->OnLButtonUp(0, {20, 100});
  EXPECT_EQ(grid->GetRowHeight(2), 40);
  EXPECT_EQ(grid->GetRowHeight(3), 30);
}

TEST_F(InputTest, RightClickMovesTheFocusAndReports) {
  auto grid = MakeGrid(6, 6, 1, 1);
  // A fixed cell takes no focus, so the first data cell of that column gets it, while the notice
  // still names the cell that was hit, in row 0.
  grid->OnRButtonUp(0, Centre(*grid, 0, 3));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 3));
  ASSERT_EQ(host.Codes(), (std::vector<int>{NM_RCLICK}));
  EXPECT_EQ(host.notifications[0].row, 0);
  host.notifications.clear();
  // The cells cover 300 x 120, so this point hits none: the focus stays and the notice carries -1
  // twice.
  grid->OnRButtonUp(0, {390, 190});  // beside the cells
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 3));
  ASSERT_EQ(host.Codes(), (std::vector<int>{NM_RCLICK}));
  EXPECT_EQ(host.notifications[0].row, -1);
  EXPECT_EQ(host.notifications[0].column, -1);
}

TEST_F(InputTest, CellFromPointFindsFixedAndScrolledCells) {
  auto grid = MakeGrid(20, 20, 1, 1);
  // One line down moves row 1 out of sight, so y 20 to 39 now shows row 2 and y 40 to 59 row 3.
  grid->OnVScroll(SB_LINEDOWN);
  struct Case {
    Point p;
    bool allowFixed;
    CCellID cell;
  } cases[] = {
      {{10, 10}, true, {0, 0}},   {{10, 10}, false, {-1, -1}}, {{60, 25}, true, {2, 1}},
      {{60, 45}, true, {3, 1}},   {{-1, 25}, true, {2, -1}},   {{10, 25}, false, {2, -1}},
  };
  // Row and column are looked up apart: at x = -1 the column is -1, yet row 2 is still found. With
  // allowFixed false a fixed row or column gives -1 on its own axis.
  for (const Case& c : cases) EXPECT_EQ(grid->CellFromPoint(c.p, c.allowFixed), c.cell) << c.p.x << "," << c.p.y;
}

TEST_F(InputTest, DialogCodeKeepsTabUnlessCtrlIsHeld) {
  auto grid = MakeGrid(3, 3, 1, 1);
  // The two answers differ in bit 0x02, DLGC_WANTTAB in Win32. Without that bit a dialog keeps the
  // Tab key for moving between its controls.
  EXPECT_EQ(grid->OnGetDlgCode(), 0x83u);
  sys.keysDown.insert(platform::VK_CONTROL);
  EXPECT_EQ(grid->OnGetDlgCode(), 0x81u);
}

TEST_F(InputTest, CaptureLossStopsTheAutoScrollTimer) {
  auto grid = MakeGrid(6, 6, 1, 1);
  grid->OnLButtonDown(0, Centre(*grid, 2, 2));
  // Checked first, since an empty timer list afterwards proves nothing unless the press had
  // started one.
  ASSERT_FALSE(host.timers.empty());
  grid->OnCaptureChanged(true);
  EXPECT_TRUE(host.timers.empty());
}

TEST_F(InputTest, SelectionRangeOfNothingDeselectsEverything) {
  auto grid = MakeGrid(6, 6, 1, 1);
  grid->SetSelectionRange(1, 1, 5, 5, false, true);
  ASSERT_EQ(grid->GetSelectedCells().size(), 25u);
  // This range names no cell, yet the call still clears the 25 selected before. The list and the
  // state bit of each cell are checked apart, as one could be cleared without the other.
  grid->SetSelectionRange(-1, -1, -1, -1, false, true);
  EXPECT_TRUE(grid->GetSelectedCells().empty());
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_FALSE(grid->GetCellState(r, c) & GVIS_SELECTED);
}

}  // namespace
