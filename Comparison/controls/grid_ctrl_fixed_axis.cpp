/*
 * Runs a grid whose last row acts as a fixed axis, although fixedRowCount_ does not include it.
 * The Create functions build the table and mark the axis cells through their state bits. The
 * overrides then treat row rowCount_ - 1 as fixed: focus and selection are moved off it, and
 * background, grid lines and auto-scrolling stop above it. Painting takes the axis row to be as
 * high as row 0, so the two heights must stay equal.
 */
#include "Comparison/controls/grid_ctrl_fixed_axis.h"

#include <algorithm>

#include "Comparison/controls/grid_program_fonts.h"

namespace {
constexpr platform::ColorRef kDataCellBack = 0xC8C8C8;
// GVIS_FIXEDROW makes an axis cell ask for the fixed-row default cell, and GVIS_FIXED makes Draw
// give it edges.
constexpr GridCellState kAxisCellBits = GVIS_FIXED | GVIS_FIXEDROW | GVIS_READONLY;
}  // namespace

// The counts come before FitToClientArea so that it has all rows and columns to share the space
// among. Callers set fonts and cell attributes afterwards, once the cells exist.
void CGridCtrlFixedAxis::CreateFrame(platform::IWindowHost* host, int rows, int cols) {
  Create(host);
  SetRowCount(rows);
  SetColumnCount(cols);
  SetFixedColumnCount(1);
  FitToClientArea(true);
  allowRowResize_ = false;
}

void CGridCtrlFixedAxis::Create2D(platform::IWindowHost* host, int n, int fontHeight) {
  CreateFrame(host, n + 1, n + 1);
  const platform::LogFont font = ArialOfHeight(fontHeight);
  GetDefaultCell(false, false)->SetFont(&font);
  GetDefaultCell(true, false)->SetFont(&font);
  GetDefaultCell(false, true)->SetFont(&font);
  for (int r = 0; r <= n; ++r) {
    for (int c = 0; c <= n; ++c) {
      SetCellDrawFlags(r, c, GetCellDrawFlags(r, c) | platform::DT_CENTER);
      // The label column and the axis row keep the default background. A fill of its own also
      // makes Draw erase the cell and choose a text colour readable on it.
      if (c != 0 && r != n) SetCellBackColor(r, c, kDataCellBack);
    }
    // The table is square, so r also serves as the column index along axis row n.
    SetCellState(n, r, GetCellState(n, r) | kAxisCellBits);
  }
  EnableTitleTips(false);
}

// The axis row is longer than the table is high: each row step marks two
// axis cells, which together reach every column.
void CGridCtrlFixedAxis::CreateWithSplitAxis(platform::IWindowHost* host, int rows, int cols) {
  CreateFrame(host, rows, cols);
  const platform::LogFont font = ArialOfHeight(15);
  GetDefaultCell(false, false)->SetFont(&font);
  const int axis = rows - 1;
  // For 9 rows and 17 columns the offset is 8: the steps mark axis columns 0 to 8 and 8 to 16. For
  // 17 and 32 it is 15, giving 0 to 16 and 15 to 31. The overlap does no harm as the bits are only
  // added. More than twice as many columns as rows would leave a gap in the middle.
  const int offset = cols - rows;
  for (int r = 0; r < rows; ++r) {
    SetCellState(axis, r, GetCellState(axis, r) | kAxisCellBits);
    SetCellState(axis, r + offset, GetCellState(axis, r + offset) | kAxisCellBits);
    for (int c = 0; c < cols; ++c) {
      SetCellDrawFlags(r, c, GetCellDrawFlags(r, c) | platform::DT_CENTER);
      if (c != 0 && r != axis) SetCellBackColor(r, c, kDataCellBack);
    }
  }
  EnableTitleTips(false);
}

void CGridCtrlFixedAxis::Create9x17(platform::IWindowHost* host) { CreateWithSplitAxis(host, 9, 17); }

void CGridCtrlFixedAxis::Create17x32(platform::IWindowHost* host) { CreateWithSplitAxis(host, 17, 32); }

bool CGridCtrlFixedAxis::IsCellFixed(int row, int col) const {
  return row == rowCount_ - 1 || col < fixedColumnCount_;
}

// Moves a request for a fixed cell to the nearest data cell: with 9 rows and one fixed column, (8,
// 0) becomes (7, 1). Negative values pass unchanged, so (-1, -1) can clear the focus. Returns the
// focus cell from before the call.
CCellID CGridCtrlFixedAxis::SetFocusCell(CCellID cell) {
  if (cell == focusCell_) return focusCell_;
  const CCellID prev = focusCell_;
  if (cell.row >= 0 && cell.row == rowCount_ - 1) cell.row = rowCount_ - 2;
  if (cell.col >= 0 && cell.col < fixedColumnCount_) cell.col = fixedColumnCount_;
  focusCell_ = cell;
  MoveFocus(prev);
  return prev;
}

void CGridCtrlFixedAxis::RedrawColumnHeader(int col) { RedrawCell(rowCount_ - 1, col, nullptr); }

// Bounds get the same treatment as the focus, so a range that reaches the axis row ends one row
// above it; negative bounds are passed on as they are.
void CGridCtrlFixedAxis::SetSelectionRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint,
                                           bool selectCells) {
  auto clampRow = [&](int& r) {
    if (r >= 0 && r == rowCount_ - 1) r = rowCount_ - 2;
  };
  auto clampCol = [&](int& c) {
    if (c >= 0 && c < fixedColumnCount_) c = fixedColumnCount_;
  };
  clampRow(minRow);
  clampRow(maxRow);
  clampCol(minCol);
  clampCol(maxCol);
  SelectionRangeImpl(minRow, minCol, maxRow, maxCol, forceRepaint, selectCells);
}

void CGridCtrlFixedAxis::SelectColumns(CCellID cell, bool forceRepaint, bool selectCells) {
  if (!enableSelection_ || !IsValidCell(cell) || cell.col < fixedColumnCount_) return;
  const int c0 = singleColSelection_ ? cell.col : std::min(selectionStartCell_.col, cell.col);
  const int c1 = singleColSelection_ ? cell.col : std::max(selectionStartCell_.col, cell.col);
  // A whole column runs from row 0 to the last row above the axis, which is row 7 in a grid of 9.
  SetSelectionRange(0, c0, rowCount_ - 2, c1, forceRepaint, selectCells);
}

void CGridCtrlFixedAxis::SelectCells(CCellID cell, bool forceRepaint, bool selectCells) {
  if (!enableSelection_ || !IsValidCell(cell) || cell.row == rowCount_ - 1 || cell.col < fixedColumnCount_) return;
  SetSelectionRange(std::min(selectionStartCell_.row, cell.row), std::min(selectionStartCell_.col, cell.col),
                    std::max(selectionStartCell_.row, cell.row), std::max(selectionStartCell_.col, cell.col),
                    forceRepaint, selectCells);
}

void CGridCtrlFixedAxis::OnFixedColumnClick(CCellID& cell) {
  if (!IsValidCell(cell) || !fixedColumnSelection_) return;
  // The fixed cell where the label column meets the axis row stands for the whole grid; the other
  // fixed cells stand for their row.
  mouseMode_ = cell.row == rowCount_ - 1 ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
  ExtendSelection(cell);
}

void CGridCtrlFixedAxis::EraseBackground(platform::IDeviceContext* dc) {
  platform::Rect clip;
  if (!dc || !dc->ClipBox(&clip)) return;
  platform::Rect v;
  GetVisibleScrollRange(&v, false);
  const int fw = GetFixedColumnWidth(), fh = GetFixedRowHeight();
  const int h0 = std::max(0, GetRowHeight(0));
  if (clip.left < fw && clip.top < fh)
    dc->FillSolidRect({clip.left, clip.top, fw, fh}, fixedRowColumnDefaultCell_.GetBackColor());
  if (clip.left < fw && clip.top < v.bottom)
    dc->FillSolidRect({clip.left, clip.top, fw, v.bottom}, fixedColumnDefaultCell_.GetBackColor());
  // Painted after the fixed column, whose fill also runs down to v.bottom, so from fw - 1 onwards
  // the axis colour replaces it.
  dc->FillSolidRect({fw - 1, v.bottom - h0, v.right, v.bottom}, fixedRowDefaultCell_.GetBackColor());
  platform::Rect r;
  if (platform::Rect::Intersect(v, clip, &r))
    dc->FillSolidRect({std::max(fw, r.left), std::max(fh, r.top), r.right, r.bottom - h0 - 1},
                      defaultCell_.GetBackColor());
  if (v.right < clip.right) dc->FillSolidRect({v.right, clip.top, clip.right, clip.bottom}, gridBackColor_);
  if (v.bottom < clip.bottom && clip.left < v.right)
    dc->FillSolidRect({clip.left, v.bottom, v.right, clip.bottom}, gridBackColor_);
}

// Keeps grid lines out of the axis row. With a visible bottom of 180, a row height of 20 and last
// visible row 8, vertical lines end at 160 and the last horizontal one belongs to row 7.
void CGridCtrlFixedAxis::GridLineLimits(const platform::Rect& visible, int maxVisibleRow, int* verticalBottom,
                                        int* lastRowWithLine) {
  *verticalBottom = visible.bottom - std::max(0, GetRowHeight(0));
  *lastRowWithLine = maxVisibleRow - 1;
}

void CGridCtrlFixedAxis::AutoScrollBottom(int* limit, int* probeY) {
  platform::Point axisTop;
  // Scrolling starts at the top of the axis row, and the probe lies one pixel higher so that it
  // hits a data row: a top of 160 gives limit 160 and probe 159. When the axis row has no origin,
  // the base limits apply.
  if (!GetCellOrigin(rowCount_ - 1, 0, &axisTop)) {
    CGridCtrl::AutoScrollBottom(limit, probeY);
    return;
  }
  *limit = axisTop.y;
  *probeY = axisTop.y - 1;
}

void CGridCtrlFixedAxis::OnRButtonUp(unsigned, platform::Point point) {
  rightButtonDown_ = false;
  const CCellID cell = CellFromPoint(point, true);
  if (!IsValidCell(cell)) {
    NotifyParent(-1, -1, NM_RCLICK);
    return;
  }
  // The prefix reaches the overload taking two ints, which the override in this class hides. That
  // overload calls the virtual one, so the axis rule still holds: a click on row 8 of 9 focuses
  // row 7. Clearing the focus first keeps the override from returning early when the same cell is
  // clicked again.
  CGridCtrl::SetFocusCell(-1, -1);
  CGridCtrl::SetFocusCell(std::max(cell.row, fixedRowCount_), std::max(cell.col, fixedColumnCount_));
  // cell still names the clicked position, so the parent learns which axis or label cell was hit
  // rather than where the focus went.
  if (IsCellFixed(cell.row, cell.col)) NotifyParent(cell, NM_RCLICK);
}
