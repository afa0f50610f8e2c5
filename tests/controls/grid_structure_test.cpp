/*
 * Checks that CGridCtrl keeps its cells, fixed areas, sizes, selection map and notifications
 * consistent as rows and columns come and go. Tests mostly build a grid with MakeGrid, passing
 * rows, columns, fixed rows and fixed columns, then drive it through public calls and read the
 * state back. The fixture shares two fakes with them: host plays the window and records
 * notifications and invalidations, while sys supplies fonts and text measures. Window sizes are
 * set on host before the build or fit that depends on them.
 */
#include <gtest/gtest.h>

#include "grid_fixture.h"

namespace {

using StructureTest = GridFixture;
using grid::win::SB_LINEDOWN;
using grid::win::SB_LINERIGHT;

// The high state bits tell where a cell lies: 0x10 goes with any fixed cell, 0x20 with a fixed row
// and 0x40 with a fixed column. Column 0 is fixed both ways here, giving 0x10 + 0x20 + 0x40 =
// 0x70, while the other columns get 0x30. The mask 0xF0 keeps the low bits out of the comparison.
TEST_F(StructureTest, FixedRowsAddedToAnEmptyGridAreMadeFixed) {
  auto grid = MakeGrid(0, 3, 0, 1);
  // Asking for more fixed rows than the grid has also raises the row count, here from 0 to 2.
  ASSERT_TRUE(grid->SetFixedRowCount(2));
  EXPECT_EQ(grid->GetRowCount(), 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(grid->GetCellState(r, 0) & 0xF0, 0x70u);
    EXPECT_EQ(grid->GetCellState(r, 1) & 0xF0, 0x30u);
    EXPECT_EQ(grid->GetCellState(r, 2) & 0xF0, 0x30u);
  }
}

TEST_F(StructureTest, ShrinkingFixedRowsAndColumnsTakesTheBitsAndColoursAway) {
  auto grid = MakeGrid(4, 4, 2, 2);
  // Colours other than the default go in first, so that a reset to kColorDefault can be told from
  // a colour nobody touched.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      grid->SetCellBackColor(r, c, 0x111111);
      grid->GetCell(r, c)->SetForeColor(0x222222);
    }
  // A cell loses its colours when it leaves its last fixed area. Cell (1, 0) drops from 0x70 to
  // 0x50 and keeps them, as column 0 is still fixed; (1, 3) drops from 0x30 to 0 and is reset.
  ASSERT_TRUE(grid->SetFixedRowCount(1));
  // Row 1: fixed-column cells keep 0x10|0x40, the rest lose everything.
  EXPECT_EQ(grid->GetCellState(1, 0) & 0xF0, 0x50u);
  EXPECT_EQ(grid->GetCell(1, 0)->GetBackColor(), 0x111111u);
  EXPECT_EQ(grid->GetCellState(1, 3) & 0xF0, 0x00u);
  EXPECT_EQ(grid->GetCell(1, 3)->GetBackColor(), platform::kColorDefault);
  EXPECT_EQ(grid->GetCell(1, 3)->GetForeColor(), platform::kColorDefault);
  EXPECT_EQ(grid->GetCellState(0, 3) & 0xF0, 0x30u);

  // Now the column bit goes: (2, 1) was fixed by its column alone, so 0x50 becomes 0 and its
  // colour is reset.
  ASSERT_TRUE(grid->SetFixedColumnCount(0));
  EXPECT_EQ(grid->GetCellState(0, 1) & 0xF0, 0x30u);  // still in a fixed row
  EXPECT_EQ(grid->GetCell(0, 1)->GetBackColor(), 0x111111u);
  EXPECT_EQ(grid->GetCellState(2, 1) & 0xF0, 0x00u);
  EXPECT_EQ(grid->GetCell(2, 1)->GetBackColor(), platform::kColorDefault);
  // Invariant: fixed bits exactly on the fixed rows and columns.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ((grid->GetCellState(r, c) & GVIS_FIXED) != 0, r < 1) << r << "," << c;
}

TEST_F(StructureTest, RowCountBelowTheFixedRowsCutsThem) {
  auto grid = MakeGrid(4, 3, 2, 0);
  // The fixed rows may not outnumber the rows, so cutting 4 rows to 1 lowers the fixed count from
  // 2 to 1. The surviving row keeps its fixed bits.
  ASSERT_TRUE(grid->SetRowCount(1));
  EXPECT_EQ(grid->GetRowCount(), 1);
  EXPECT_EQ(grid->GetFixedRowCount(), 1);
  EXPECT_EQ(grid->GetCellState(0, 0) & 0x30, 0x30u);
  EXPECT_EQ(grid->GetCell(1, 0), nullptr);
}

TEST_F(StructureTest, UnchangedCountLeavesTheGridUnmodified) {
  auto grid = MakeGrid(3, 3, 0, 0);
  // The position -1, -1 addresses the whole grid, giving the test a clean flag to start from.
  grid->SetCellModified(false, -1, -1);
  EXPECT_TRUE(grid->SetRowCount(3));
  EXPECT_TRUE(grid->SetColumnCount(3));
  EXPECT_FALSE(grid->GetModified());
  // A real change sets the flag, which shows that the check above did not pass on a flag that is
  // stuck.
  EXPECT_TRUE(grid->SetRowCount(4));
  EXPECT_TRUE(grid->GetModified());
}

TEST_F(StructureTest, NewColumnsTakeTheFixedColumnWidthCreateTakesThePlainOne) {
  // Built by hand because the counts have to be set before Create, which then sizes the two
  // existing columns itself.
  CGridCtrl grid;
  grid.GetDefaultCell(false, true)->SetFont(nullptr);
  sys.measurer.charWidth = 10;  // the fixed-column default cell is measured anew
  platform::LogFont wide = sys.messageFont;
  grid.GetDefaultCell(false, true)->SetFont(&wide);
  grid.SetColumnCount(2);
  grid.SetRowCount(1);
  grid.Create(&host);
  EXPECT_EQ(grid.GetColumnWidth(0), 92);  // Create sizes with the plain default cell
  // This column arrives after Create and takes its width from the fixed-column default cell,
  // although the grid has no fixed columns. The formula behind 128 would give 92 for characters 7
  // wide: 8 + 12 x 7.
  grid.SetColumnCount(3);
  EXPECT_EQ(grid.GetColumnWidth(2), 128);  // 2 x 4 + 12 x 10
}

TEST_F(StructureTest, DestroyingASelectedCellTakesItOutOfTheMap) {
  auto grid = MakeGrid(4, 4, 1, 1);
  grid->SetSelectionRange(1, 1, 3, 3, false, true);
  ASSERT_EQ(grid->GetSelectedCells().size(), 9u);
  // Rows 1 to 3 by columns 1 to 3 are selected. Dropping row 3 leaves 2 x 3 = 6 cells, and
  // dropping columns 2 and 3 then leaves 2 x 1 = 2. A stale entry would name a cell that no longer
  // exists.
  grid->SetRowCount(3);
  EXPECT_EQ(grid->GetSelectedCells().size(), 6u);
  grid->SetColumnCount(2);
  EXPECT_EQ(grid->GetSelectedCells().size(), 2u);
  for (const auto& [key, cell] : grid->GetSelectedCells()) {
    EXPECT_EQ(key, SelectedCellKey(cell.row, cell.col));
    EXPECT_TRUE(grid->GetCellState(cell.row, cell.col) & GVIS_SELECTED);
  }
}

// Every cell operation outside the grid is harmless and says so.
TEST_F(StructureTest, PositionsOutsideTheGrid) {
  auto grid = MakeGrid(3, 4, 1, 1);
  // Covers one step before the first index and one past the last on each axis, both axes at once,
  // and a far miss.
  const CCellID outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 4}, {-1, -1}, {100, 100}};
  for (const CCellID& c : outside) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.col);
    EXPECT_EQ(grid->GetCell(c.row, c.col), nullptr);
    EXPECT_FALSE(grid->FormatCellText(c.row, c.col, "%d", 1));
    EXPECT_FALSE(grid->SetCellBackColor(c.row, c.col, 0));
    EXPECT_FALSE(grid->SetCellState(c.row, c.col, GVIS_SELECTED));
    EXPECT_FALSE(grid->SetCellDrawFlags(c.row, c.col, 1));
    EXPECT_EQ(grid->GetCellState(c.row, c.col), 0u);
    EXPECT_EQ(grid->GetCellDrawFlags(c.row, c.col), 0u);
    EXPECT_EQ(grid->GetCellText(c.row, c.col), "");
    // Sizes depend on one axis only: for (0, -1) the row is valid, so only the column width call
    // has to fail.
    if (c.row < 0 || c.row >= 3) {
      EXPECT_FALSE(grid->SetRowHeight(c.row, 5));
    }
    if (c.col < 0 || c.col >= 4) {
      EXPECT_FALSE(grid->SetColumnWidth(c.col, 5));
    }
    platform::Point p;
    platform::Rect r;
    EXPECT_FALSE(grid->GetCellOrigin(c.row, c.col, &p));
    EXPECT_FALSE(grid->GetCellBounds(c.row, c.col, &r));
    EXPECT_FALSE(grid->InvalidateCell(c.row, c.col));
    EXPECT_FALSE(grid->IsValidCell(c));
  }
  EXPECT_EQ(grid->GetRowHeight(-1), -1);
  EXPECT_EQ(grid->GetRowHeight(3), -1);
  EXPECT_EQ(grid->GetColumnWidth(4), -1);
  // The row exists here; it is the negative height that is refused.
  EXPECT_FALSE(grid->SetRowHeight(1, -1));
  // A state with the selected bit for a missing cell never enters the map.
  EXPECT_TRUE(grid->GetSelectedCells().empty());
}

TEST_F(StructureTest, FormatCellTextMarksButDoesNotRepaint) {
  auto grid = MakeGrid(3, 3, 1, 1);
  grid->SetCellModified(false, -1, -1);
  // The text and both modified flags change but no invalidation is recorded, so a caller that
  // wants the text shown has to request the repaint.
  ASSERT_TRUE(grid->FormatCellText(1, 1, "%.2f", 2.5));
  EXPECT_EQ(grid->GetCellText(1, 1), "2.50");
  EXPECT_TRUE(grid->GetCellState(1, 1) & GVIS_MODIFIED);
  EXPECT_TRUE(grid->GetModified());
  EXPECT_TRUE(host.invalidations.empty());
  grid->SetCellModified(false, -1, -1);
  EXPECT_FALSE(grid->GetCellState(1, 1) & GVIS_MODIFIED);
}

struct FitCase {
  std::vector<int> widths;
  int clientWidth;
  std::vector<int> expected;
};

TEST_F(StructureTest, FitColumnsSharesTheClientWidthOut) {
  // The difference is split over the visible columns and the leftover pixels go one by one from
  // the left. For 30, 30, 30 in 100 the spare 10 gives 3 each and 1 more to the first. For 40, 40,
  // 40 the excess 20 takes 6 each and 1 more from the first two. A column of width 0 stays hidden.
  const FitCase cases[] = {
      {{30, 30, 30}, 100, {34, 33, 33}},
      {{40, 40, 40}, 100, {33, 33, 34}},
      {{30, 0, 30}, 101, {51, 0, 50}},   // the zero column counts for the leftover
      {{30, 0, 30, 30}, 93, {31, 0, 31, 31}},
      {{50, 50}, 100, {50, 50}},
  };
  for (const FitCase& c : cases) {
    host.width = c.clientWidth + 17;  // the disabled vertical bar stays
    auto grid = MakeGrid(1, static_cast<int>(c.widths.size()), 0, 0);
    for (size_t i = 0; i < c.widths.size(); ++i) grid->SetColumnWidth(static_cast<int>(i), c.widths[i]);
    grid->FitColumnsToClient(true);
    std::vector<int> got;
    for (size_t i = 0; i < c.widths.size(); ++i) got.push_back(grid->GetColumnWidth(static_cast<int>(i)));
    EXPECT_EQ(got, c.expected) << "client " << c.clientWidth;
  }
}

TEST_F(StructureTest, RowsFittedAgainAndAgainStayWithinAPixelOfEachOther) {
  // 32 rows of 19 fitted to a window, then to the height a horizontal bar
  // leaves, and on through other heights (the sizes a 31 x 31 table goes
  // through): every time the rows fill the window exactly and differ by one
  // pixel at most.
  auto grid = MakeGrid(32, 3, 0, 1, 19);
  // The same grid is refitted throughout, so uneven heights from one fit would carry into the
  // next. A client height of 711, for example, needs 7 rows of 23 and 25 of 22.
  for (int height : {502, 488, 502, 300, 488, 711, 33}) {
    host.height = height;
    grid->FitRowsToClient(true);
    int low = 1 << 30, high = 0;
    for (int r = 0; r < 32; ++r) {
      low = std::min(low, grid->GetRowHeight(r));
      high = std::max(high, grid->GetRowHeight(r));
    }
    EXPECT_LE(high - low, 1) << "height " << height;
    EXPECT_EQ(grid->GetContentHeight(), host.ClientRect().Height()) << "height " << height;
  }
}

TEST_F(StructureTest, FitToClientAreaFillsTheWindowExactly) {
  host.width = 403;
  host.height = 187;
  auto grid = MakeGrid(17, 17, 0, 1);
  grid->FitToClientArea(true);
  const platform::Rect client = host.ClientRect();
  EXPECT_EQ(grid->GetContentWidth(), client.Width());
  EXPECT_EQ(grid->GetContentHeight(), client.Height());
  // A scroll maximum of 0 on both axes means the fit left nothing to scroll.
  EXPECT_EQ(grid->GetVScrollMax(), 0);
  EXPECT_EQ(grid->GetHScrollMax(), 0);
}

TEST_F(StructureTest, ClearSelectedCellsOnlyEditsWritableCells) {
  auto grid = MakeGrid(3, 3, 1, 1);
  grid->FormatCellText(1, 1, "%d", 5);
  grid->FormatCellText(2, 2, "%d", 6);
  grid->SetCellState(2, 2, grid->GetCellState(2, 2) | GVIS_READONLY);
  // Four cells are selected. Two of them, (1, 2) and (2, 1), are already empty but still count as
  // edited.
  grid->SetSelectionRange(1, 1, 2, 2, false, true);
  host.notifications.clear();
  grid->ClearSelectedCells();
  EXPECT_EQ(grid->GetCellText(1, 1), "");
  EXPECT_EQ(grid->GetCellText(2, 2), "6");
  // Three writable cells edited, change-begin once after the first, nothing
  // sent for the read-only one.
  EXPECT_EQ(host.Codes(), (std::vector<int>{GRIDN_BEGINEDIT, GRIDN_ENDEDIT, GRIDN_CHANGEBEGIN, GRIDN_BEGINEDIT,
                                            GRIDN_ENDEDIT, GRIDN_BEGINEDIT, GRIDN_ENDEDIT, GRIDN_CHANGEEND,
                                            GRIDN_CHANGEDONE}));
}

TEST_F(StructureTest, ClearSelectedCellsRestoresTextWhenTheParentRefuses) {
  auto grid = MakeGrid(3, 3, 1, 1);
  grid->FormatCellText(1, 1, "%d", 5);
  grid->SetSelectionRange(1, 1, 1, 1, false, true);
  // The answers are used up one per notification. A refused end-edit brings the old text back; in
  // the second run the begin-edit is refused, so the text is left alone from the start.
  host.answers = {0, -1};  // begin-edit accepted, end-edit refused
  grid->ClearSelectedCells();
  EXPECT_EQ(grid->GetCellText(1, 1), "5");
  host.answers = {-1};
  grid->ClearSelectedCells();
  EXPECT_EQ(grid->GetCellText(1, 1), "5");
}

TEST_F(StructureTest, SelectAllOnAnAllFixedGridSelectsNothingButReports) {
  auto grid = MakeGrid(2, 16, 2, 0);
  grid->OnEditSelectAll();
  EXPECT_TRUE(grid->GetSelectedCells().empty());
  EXPECT_EQ(host.Codes(), (std::vector<int>{GRIDN_SELCHANGING, GRIDN_SELCHANGED}));
  EXPECT_EQ(host.notifications[0].controlId, 3000);
}

TEST_F(StructureTest, NoWindowNoNotification) {
  host.exists = false;
  CGridCtrl grid;
  grid.Create(&host);
  EXPECT_EQ(grid.NotifyParent(0, 0, NM_CLICK), 0);
  EXPECT_TRUE(host.notifications.empty());
}

TEST_F(StructureTest, CellOriginsFollowTheScrollPosition) {
  host.width = 200;
  host.height = 100;
  auto grid = MakeGrid(10, 10, 1, 1);  // 20 x 50 cells: both bars
  ASSERT_EQ(grid->GetBarState(), 3);
  // One step each way hides row 1 and column 1, while row 0 and column 0 stay in place. Cell (0,
  // 3) then starts at 50 for the fixed column plus 50 for column 2, and (3, 0) at 20 + 20.
  grid->OnVScroll(SB_LINEDOWN);
  grid->OnHScroll(SB_LINERIGHT);
  EXPECT_EQ(grid->GetTopLeftScrollCell(false), CCellID(2, 2));
  platform::Point p;
  EXPECT_FALSE(grid->GetCellOrigin(1, 2, &p));  // scrolled out above
  EXPECT_FALSE(grid->GetCellOrigin(2, 1, &p));  // scrolled out at the left
  ASSERT_TRUE(grid->GetCellOrigin(0, 0, &p));
  EXPECT_EQ(p, (platform::Point{0, 0}));
  ASSERT_TRUE(grid->GetCellOrigin(0, 3, &p));
  EXPECT_EQ(p, (platform::Point{100, 0}));
  ASSERT_TRUE(grid->GetCellOrigin(3, 0, &p));
  EXPECT_EQ(p, (platform::Point{0, 40}));
  platform::Rect r;
  ASSERT_TRUE(grid->GetCellBounds(2, 2, &r));
  // Right and bottom are inclusive: 50 + 50 - 1 = 99 and 20 + 20 - 1 = 39.
  EXPECT_EQ(r, (platform::Rect{50, 20, 99, 39}));
}

}  // namespace
