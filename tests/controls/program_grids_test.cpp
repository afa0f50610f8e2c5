/*
 * Checks two grids built on the common control: CGridCtrl3D, made only of fixed cells, and
 * CGridCtrlFixedAxis, whose last row and first column are axes around the data cells. The first
 * tests create each layout and compare states, colours, fonts and sizes. The AxisGridTest cases
 * then send keys, mouse events, timer ticks and drawing calls to one table and watch that focus
 * and selection stay on data cells. Results are read from the grid and from the notifications in
 * host, which tests clear before the action they measure. Held keys come from sys.keysDown, so
 * Ctrl has to be put there before the key event.
 */
#include <gtest/gtest.h>

#include "Comparison/controls/grid_ctrl_3d.h"
#include "Comparison/controls/grid_ctrl_fixed_axis.h"
#include "grid_fixture.h"

using platform::RecordingDeviceContext;
using Op = RecordingDeviceContext::Op;

namespace {

using ProgramGridTest = GridFixture;

TEST_F(ProgramGridTest, CurveGridIsTwoFixedRowsOfSixteenCentredCells) {
  host.width = 640;
  host.height = 60;
  CGridCtrl3D grid;
  grid.Create1D(&host);
  ASSERT_EQ(grid.GetRowCount(), 2);
  ASSERT_EQ(grid.GetColumnCount(), 16);
  EXPECT_EQ(grid.GetFixedRowCount(), 2);
  EXPECT_EQ(grid.GetFixedColumnCount(), 0);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 16; ++c) {
      // Compared without a mask, so no state bit beyond those of a fixed row may be set.
      EXPECT_EQ(grid.GetCellState(r, c), 0x30u) << r << "," << c;
      EXPECT_EQ(grid.GetCellDrawFlags(r, c), 0x8824u | platform::DT_CENTER) << r << "," << c;
    }
  EXPECT_EQ(grid.GetContentWidth(), host.ClientRect().Width());
  EXPECT_EQ(grid.GetContentHeight(), host.ClientRect().Height());
  // Creation gives the Arial font to the plain default cell only. As all cells here are in fixed
  // rows, they go on drawing with the font of another default cell.
  ASSERT_NE(grid.GetDefaultCell(false, false)->GetFont(), nullptr);
  EXPECT_EQ(grid.GetDefaultCell(false, false)->GetFont()->faceName, "Arial");
  EXPECT_EQ(grid.GetDefaultCell(false, false)->GetFont()->height, 15);
  EXPECT_EQ(grid.GetDefaultCell(false, false)->GetFont()->pitchAndFamily, 0x22);
  // The cells draw with the fixed-row default cell, whose font stays.
  EXPECT_EQ(grid.GetCell(0, 0)->GetGdiFont()->faceName, "Message");
  EXPECT_FALSE(grid.GetTitleTips());
  EXPECT_TRUE(grid.GetRowResize());
  EXPECT_TRUE(grid.GetColumnResize());
}

TEST_F(ProgramGridTest, CurveGridClicksSelectNothingAndRightClicksOnCellsAreSilent) {
  host.width = 640;
  host.height = 60;
  CGridCtrl3D grid;
  grid.Create1D(&host);
  // Any cell of this grid is fixed, so a left click finds nothing to select and no place for the
  // focus.
  const platform::Point p = Centre(grid, 1, 5);
  grid.OnLButtonDown(0, p);
  grid.OnLButtonUp(0, p);
  EXPECT_TRUE(grid.GetSelectedCells().empty());
  EXPECT_FALSE(grid.IsValidCell(grid.GetFocusCell()));
  host.notifications.clear();
  grid.OnRButtonUp(0, p);
  EXPECT_TRUE(host.notifications.empty());
  EXPECT_FALSE(grid.IsValidCell(grid.GetFocusCell()));
  // The columns fill the client width exactly, so there is no empty spot to click until the last
  // one is narrowed. A point 2 pixels inside the right edge then hits no cell and is reported as
  // row -1, column -1.
  grid.SetColumnWidth(15, 10);  // leave room beside the cells
  grid.OnRButtonUp(0, {host.ClientRect().right - 2, 5});
  ASSERT_EQ(host.Codes(), (std::vector<int>{NM_RCLICK}));
  EXPECT_EQ(host.notifications[0].row, -1);
  EXPECT_EQ(host.notifications[0].column, -1);
}

struct TableCase {
  const char* name;
  int kind;  // 0: Create2D, 1: 9x17, 2: 17x32
  // Highest index of a Create2D table, which gets n + 1 rows and columns: 6 makes 7 x 7. The other
  // two kinds ignore it.
  int n;
  int rows, cols;
  // Whether creation also sets the font of the fixed-row and fixed-column default cells; the
  // corner default cell keeps its own font either way.
  bool fontOnAxisCells;
};

TEST_F(ProgramGridTest, TableGridsHaveTheirAxesColoursAndFonts) {
  const TableCase cases[] = {
      {"7x7", 0, 6, 7, 7, true},        {"9x9", 0, 8, 9, 9, true},      {"17x17", 0, 16, 17, 17, true},
      {"32x32", 0, 31, 32, 32, true},   {"9x17", 1, 0, 9, 17, false},   {"17x32", 2, 0, 17, 32, false},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host for each case keeps sizes and notifications of the previous grid out of the
    // next one.
    host = platform::FakeWindowHost{};
    host.width = 800;
    host.height = 500;
    CGridCtrlFixedAxis grid;
    if (c.kind == 0) grid.Create2D(&host, c.n, 14);
    if (c.kind == 1) grid.Create9x17(&host);
    if (c.kind == 2) grid.Create17x32(&host);
    ASSERT_EQ(grid.GetRowCount(), c.rows);
    ASSERT_EQ(grid.GetColumnCount(), c.cols);
    // The x-axis is an ordinary last row as far as the count goes: it carries the bits 0x10 and
    // 0x20, yet the fixed row count stays 0. Code that looks only at the count would take it for
    // data.
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    EXPECT_FALSE(grid.GetRowResize());
    EXPECT_FALSE(grid.GetTitleTips());
    int data = 0, yAxis = 0, xAxis = 0;
    for (int r = 0; r < c.rows; ++r)
      for (int col = 0; col < c.cols; ++col) {
        const GridCellState state = grid.GetCellState(r, col);
        const platform::ColorRef back = grid.GetCell(r, col)->GetBackColor();
        EXPECT_TRUE(grid.GetCellDrawFlags(r, col) & platform::DT_CENTER);
        // The last row is tested first, so the corner at column 0 counts as x-axis. A 7 x 7 table
        // splits into 36 data cells, 6 y-axis cells and 7 x-axis cells, 49 in all.
        if (r == c.rows - 1) {
          EXPECT_EQ(state, col == 0 ? 0x78u : 0x38u) << r << "," << col;
          EXPECT_EQ(back, platform::kColorDefault);
          ++xAxis;
        } else if (col == 0) {
          EXPECT_EQ(state, 0x50u) << r;
          EXPECT_EQ(back, platform::kColorDefault);
          ++yAxis;
        } else {
          EXPECT_EQ(state, 0u) << r << "," << col;
          EXPECT_EQ(back, 0xC8C8C8u);
          ++data;
        }
      }
    EXPECT_EQ(data, (c.rows - 1) * (c.cols - 1));
    EXPECT_EQ(yAxis, c.rows - 1);
    EXPECT_EQ(xAxis, c.cols);
    const int height = c.kind == 0 ? 14 : 15;
    EXPECT_EQ(grid.GetDefaultCell(false, false)->GetFont()->height, height);
    EXPECT_EQ(grid.GetDefaultCell(true, false)->GetFont()->faceName, c.fontOnAxisCells ? "Arial" : "Message");
    EXPECT_EQ(grid.GetDefaultCell(false, true)->GetFont()->faceName, c.fontOnAxisCells ? "Arial" : "Message");
    EXPECT_EQ(grid.GetDefaultCell(true, true)->GetFont()->faceName, "Message");
    EXPECT_EQ(grid.GetContentWidth(), host.ClientRect().Width());
    EXPECT_EQ(grid.GetContentHeight(), host.ClientRect().Height());
  }
}

// A 9 x 9 table grid (data rows 0-7, columns 1-8, axis row 8) in 400 x 200.
struct AxisGridTest : GridFixture {
  CGridCtrlFixedAxis grid;
  void SetUp() override {
    grid.Create2D(&host, 8, 14);
    // Only the data cells are made read-only, so a test that needs an edit to succeed has to clear
    // the bit for its cell first.
    for (int r = 0; r < 8; ++r)
      for (int c = 1; c < 9; ++c) grid.SetCellState(r, c, grid.GetCellState(r, c) | GVIS_READONLY);
    // Drops whatever creation reported, so that tests see only what they cause.
    host.notifications.clear();
  }
  void Click(platform::Point p, unsigned flags = 0) {
    grid.OnLButtonDown(flags, p);
    grid.OnLButtonUp(flags, p);
  }
  // Lists the cells of a block row by row with both ends included, the order in which Selected is
  // compared. Span(5, 1, 5, 8) gives the eight cells of row 5.
  std::vector<CCellID> Span(int r0, int c0, int r1, int c1) {
    std::vector<CCellID> out;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) out.push_back({r, c});
    return out;
  }
};

TEST_F(AxisGridTest, DownIntoTheAxisRowIsRefusedButReported) {
  Click(Centre(grid, 7, 3));
  host.notifications.clear();
  // Row 7 is the last data row, so the step would land on the axis. Focus and selection stay put,
  // but the parent still gets the pair of selection messages.
  grid.OnKeyDown(platform::VK_DOWN, 1, 0);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(7, 3));
  EXPECT_EQ(Selected(grid), (std::vector<CCellID>{{7, 3}}));
  EXPECT_EQ(host.Codes(), (std::vector<int>{GRIDN_SELCHANGING, GRIDN_SELCHANGED}));
  EXPECT_FALSE(grid.GetCellState(8, 3) & (GVIS_FOCUSED | GVIS_SELECTED));
}

TEST_F(AxisGridTest, PageDownAndCtrlEndStopAboveTheAxisRow) {
  Click(Centre(grid, 2, 3));
  // The page move stops at row 7 and carries the focus only: the selection stays on the clicked
  // cell.
  grid.OnKeyDown(platform::VK_NEXT, 1, 0);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(7, 3));
  EXPECT_EQ(Selected(grid), (std::vector<CCellID>{{2, 3}}));
  sys.keysDown.insert(platform::VK_CONTROL);
  grid.OnKeyDown(platform::VK_END, 1, 0);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(7, 8));
}

TEST_F(AxisGridTest, NoSelectionReachesAnAxisCell) {
  grid.SetSelectionRange(0, 0, 8, 8, false, true);
  EXPECT_EQ(Selected(grid), Span(0, 1, 7, 8));
  // A range of -1 empties the selection, so the second result has to come from Ctrl+A and not from
  // the call above.
  grid.SetSelectionRange(-1, -1, -1, -1, false, true);
  sys.keysDown.insert(platform::VK_CONTROL);
  Click(Centre(grid, 3, 3));
  grid.OnKeyDown('A', 1, 0);
  EXPECT_EQ(Selected(grid), Span(0, 1, 7, 8));
}


TEST_F(AxisGridTest, ClicksOnTheAxesSelectBands) {
  Click(Centre(grid, 8, 0));
  EXPECT_EQ(Selected(grid), Span(0, 1, 7, 8)) << "the corner selects every data cell";
  Click(Centre(grid, 8, 4));
  EXPECT_EQ(Selected(grid), Span(0, 4, 7, 4)) << "an x-axis cell selects its column";
  // Pressing on column 4 and dragging to column 6 along the axis selects columns 4 to 6 over data
  // rows 0 to 7, 24 cells. The axis cells themselves stay out.
  grid.OnLButtonDown(0, Centre(grid, 8, 4));
  grid.OnMouseMove(platform::MK_LBUTTON, Centre(grid, 8, 6));
  grid.OnLButtonUp(0, Centre(grid, 8, 6));
  EXPECT_EQ(Selected(grid), Span(0, 4, 7, 6)) << "a drag along the axis row widens the band";
  Click(Centre(grid, 5, 0));
  EXPECT_EQ(Selected(grid), Span(5, 1, 5, 8)) << "a y-axis cell selects its row";
  // None of the axis clicks has given the focus to a cell.
  EXPECT_FALSE(grid.IsValidCell(grid.GetFocusCell()));
}

TEST_F(AxisGridTest, DragOverTheAxisRowStopsAboveIt) {
  const platform::Point start = Centre(grid, 5, 2);
  grid.OnLButtonDown(0, start);
  // The pointer is over column 3 as well, yet not even the column of the selection changes while
  // it is on the axis row.
  grid.OnMouseMove(platform::MK_LBUTTON, Centre(grid, 8, 3));
  EXPECT_EQ(Selected(grid), Span(5, 2, 5, 2)) << "the axis row leaves the selection as it was";
  platform::Point axisTop;
  ASSERT_TRUE(grid.GetCellOrigin(8, 0, &axisTop));
  // The timer call carries no position, so the cursor is placed through the host.
  host.SetCursorClient({start.x, axisTop.y + 2});  // inside the window, below the axis row's top
  grid.OnTimer(CGridCtrl::kAutoScrollTimer);
  grid.OnTimer(CGridCtrl::kAutoScrollTimer);
  // Only rows 6 and 7 remain below the start, so the three ticks also check that the selection
  // ends at row 7 instead of entering the axis.
  grid.OnTimer(CGridCtrl::kAutoScrollTimer);
  EXPECT_EQ(grid.GetFocusCell().row, 7);
  EXPECT_EQ(Selected(grid), Span(5, 2, 7, 2));
  grid.OnLButtonUp(0, start);
}

TEST_F(AxisGridTest, RightClicksReportOnlyAxisCells) {
  // The report names the axis cell that was clicked, while the focus goes to the data cell next to
  // it: (8, 3) focuses (7, 3) and, further down, (4, 0) focuses (4, 1). A click on a data cell
  // moves the focus without a message.
  grid.OnRButtonUp(0, Centre(grid, 8, 3));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(7, 3));
  ASSERT_EQ(host.Codes(), (std::vector<int>{NM_RCLICK}));
  EXPECT_EQ(host.notifications[0].row, 8);
  EXPECT_EQ(host.notifications[0].column, 3);
  host.notifications.clear();
  grid.OnRButtonUp(0, Centre(grid, 2, 5));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 5));
  EXPECT_TRUE(host.notifications.empty());
  grid.OnRButtonUp(0, Centre(grid, 4, 0));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 1));
  EXPECT_EQ(host.Codes(), (std::vector<int>{NM_RCLICK}));
}

TEST_F(AxisGridTest, NoResizeCursorAnywhere) {
  const platform::Rect client = host.ClientRect();
  // A step of 3 pixels cannot jump over a resize zone that is at least 3 pixels wide. The moves
  // are made with no button held, when a resize cursor would show.
  for (int x = 0; x < client.right; x += 3)
    for (int y = 0; y < client.bottom; y += 3) {
      grid.OnMouseMove(0, {x, y});
      ASSERT_EQ(grid.GetMouseMode(), CGridCtrl::MOUSE_NOTHING) << x << "," << y;
    }
}

TEST_F(AxisGridTest, AxisRowHasNoGridLinesAndTheFixedRowColour) {
  RecordingDeviceContext dc;
  dc.clip = host.ClientRect();
  grid.OnDraw(&dc);
  platform::Point axisTop;
  ASSERT_TRUE(grid.GetCellOrigin(8, 0, &axisTop));
  int vertical = 0, horizontal = 0;
  for (const auto& call : dc.Of(Op::Polyline)) {
    // Only lines in this colour count as grid lines; other polylines are passed over.
    if (call.color != 0xC0C0C0) continue;
    const auto& p = call.points;
    if (p[0].x == p[1].x) {
      ++vertical;
      // One pixel of overlap is allowed where the vertical lines meet the top of the axis row.
      EXPECT_LE(p[1].y, axisTop.y + 1) << "a vertical line crosses the axis row";
    } else {
      ++horizontal;
      EXPECT_LT(p[0].y, axisTop.y) << "a line under the axis row";
    }
  }
  EXPECT_EQ(vertical, 8);
  EXPECT_EQ(horizontal, 8);  // under each data row, none under the axis row
  bool axisBand = false;
  // Looks for a fill in the fixed-row background colour that reaches the client bottom and starts
  // no more than one pixel above the axis row, so a larger fill behind the whole grid does not
  // count.
  for (const auto& call : dc.Of(Op::Fill))
    if (call.color == grid.GetDefaultCell(true, false)->GetBackColor() && call.rect.bottom == host.ClientRect().bottom &&
        call.rect.top >= axisTop.y - 1)
      axisBand = true;
  EXPECT_TRUE(axisBand);
}

struct OperationCase {
  const char* name;
  unsigned key;           // a Ctrl+arrow, or 0 to apply `expression`
  const char* expression;
  const char* before;
  const char* after;
};

TEST_F(AxisGridTest, ScalingOperatorsOnWritableCells) {
  // Ctrl with right or left scales by 5 percent up or down, with up or down by 1 percent. The
  // result 209.999985 comes from single precision: 1.05 is stored slightly too small, and 200
  // times that rounds to the float just below 210. The %5 form gives 210 exactly.
  const OperationCase cases[] = {
      {"ctrl+right", platform::VK_RIGHT, nullptr, "200", "209.999985"},
      {"ctrl+left", platform::VK_LEFT, nullptr, "100", "95.000000"},
      {"ctrl+down", platform::VK_DOWN, nullptr, "10", "9.900000"},
      {"ctrl+up", platform::VK_UP, nullptr, "100", "101.000000"},
      {"percent", 0, "%5", "200", "210.000000"},
      {"no operator adds", 0, "5", "1", "6.000000"},
      {"assignment with blanks", 0, "  =7  ", "123", "7.000000"},
      {"subtract", 0, "-0.5", "2", "1.500000"},
      {"divide", 0, "/4", "10", "2.500000"},
      {"text that is no number reads 0", 0, "+1", "abc", "1.000000"},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetCellState(3, 3, grid.GetCellState(3, 3) & ~GVIS_READONLY);
    grid.FormatCellText(3, 3, "%s", c.before);
    grid.SetSelectionRange(3, 3, 3, 3, false, true);
    const CCellID focus = grid.GetFocusCell();
    host.notifications.clear();
    sys.keysDown = {platform::VK_CONTROL};
    if (c.key)
      grid.OnKeyDown(c.key, 1, 0);
    else
      grid.ApplyOperationToSelection(c.expression);
    sys.keysDown.clear();
    EXPECT_EQ(grid.GetCellText(3, 3), c.after);
    EXPECT_EQ(grid.GetFocusCell(), focus);
    // Unlike ClearSelectedCells, scaling sends no begin-edit; an end-edit follows for the written
    // cell.
    EXPECT_EQ(host.Codes(), (std::vector<int>{GRIDN_OPERATION, GRIDN_CHANGEBEGIN, GRIDN_ENDEDIT, GRIDN_CHANGEEND,
                                              GRIDN_CHANGEDONE}));
  }
}

TEST_F(AxisGridTest, ScalingReadOnlyCellsOnlyReports) {
  // FormatCellText writes although SetUp made the cell read-only; the bit holds back the scaling,
  // not this call.
  grid.FormatCellText(3, 3, "%s", "200");
  Click(Centre(grid, 3, 3));
  host.notifications.clear();
  sys.keysDown = {platform::VK_CONTROL};
  grid.OnKeyDown(platform::VK_RIGHT, 1, 0);
  EXPECT_EQ(grid.GetCellText(3, 3), "200");
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 3));
  // The frame of messages is sent even though no cell may change; just the end-edit is absent.
  // Each one carries row 0 and column 0, not the selected cell.
  EXPECT_EQ(host.Codes(), (std::vector<int>{GRIDN_OPERATION, GRIDN_CHANGEBEGIN, GRIDN_CHANGEEND, GRIDN_CHANGEDONE}));
  for (const auto& n : host.notifications) {
    EXPECT_EQ(n.row, 0);
    EXPECT_EQ(n.column, 0);
  }
}

TEST_F(AxisGridTest, ScalingWithoutSelectionDoesNothing) {
  sys.keysDown = {platform::VK_CONTROL};
  // With nothing selected the key is not treated as a plain arrow either: no message goes out and
  // no cell gets the focus.
  grid.OnKeyDown(platform::VK_LEFT, 1, 0);
  EXPECT_TRUE(host.notifications.empty());
  EXPECT_FALSE(grid.IsValidCell(grid.GetFocusCell()));
}

}  // namespace
