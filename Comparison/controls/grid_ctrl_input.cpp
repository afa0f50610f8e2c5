// Focus, selection, keyboard and mouse.
#include <algorithm>
#include <cstdlib>

#include "Comparison/controls/grid_ctrl.h"
#include "platform/system_settings.h"

using platform::CursorShape;
using platform::Point;
using platform::Rect;
using platform::ScrollBarKind;
using namespace grid::win;

namespace {
bool KeyDown(unsigned vk) { return platform::SystemSettings().IsKeyDown(vk); }
}  // namespace

// Walks the column widths and row heights until the running sum passes the point, each axis on its
// own. The comparison is strict, so a line of zero size is never hit. A point before the client
// origin or past the last line gives -1 on that axis. Without allowFixed, a point over the fixed
// part leaves that axis as CCellID's constructor set it.
CCellID CGridCtrl::CellFromPoint(Point point, bool allowFixed) {
  CCellID cell;
  const CCellID t = GetTopLeftScrollCell(false);
  if (!allowFixed && !IsValidCell(t)) return cell;
  const int fw = GetFixedColumnWidth(), fh = GetFixedRowHeight();

  if (point.x < 0) {
    cell.col = -1;
  } else if (point.x < fw) {
    if (allowFixed) {
      int x = 0, col = 0;
      for (; col < fixedColumnCount_; ++col) {
        x += GetColumnWidth(col);
        if (x > point.x) break;
      }
      cell.col = col;
    }
  } else {
    // Scrolled columns start where the fixed part ends, with the top-left scrolled column. With fw
    // 50, t.col 5 and widths of 40, x = 100 passes column 5, which ends at 90, and lands in column
    // 6, which ends at 130.
    int x = fw;
    cell.col = -1;
    for (int col = t.col; col >= 0 && col < columnCount_; ++col) {
      x += GetColumnWidth(col);
      if (x > point.x) {
        cell.col = col;
        break;
      }
    }
  }

  if (point.y < 0) {
    cell.row = -1;
  } else if (point.y < fh) {
    if (allowFixed) {
      int y = 0, row = 0;
      for (; row < fixedRowCount_; ++row) {
        y += GetRowHeight(row);
        if (y > point.y) break;
      }
      cell.row = row;
    }
  } else {
    int y = fh;
    cell.row = -1;
    // A negative t.row, when there is no scrolled row to start from, keeps the loop from running,
    // so the -1 set above stands.
    for (int row = t.row; row >= 0 && row < rowCount_; ++row) {
      y += GetRowHeight(row);
      if (y > point.y) {
        cell.row = row;
        break;
      }
    }
  }
  return cell;
}

bool CGridCtrl::IsCellFixed(int row, int col) const { return row < fixedRowCount_ || col < fixedColumnCount_; }

void CGridCtrl::RedrawColumnHeader(int col) {
  for (int r = 0; r < fixedRowCount_; ++r) RedrawCell(r, col, nullptr);
}

void CGridCtrl::RedrawRowHeader(int row) {
  for (int c = 0; c < fixedColumnCount_; ++c) RedrawCell(row, c, nullptr);
}

// Moves the focus and returns the cell that had it. A cell in the fixed part is pushed to the
// first scrolled line: with one fixed row and column, (0, 3) becomes (1, 3). Negative indices pass
// unchanged, which is how SetFocusCell(-1, -1) drops the focus.
CCellID CGridCtrl::SetFocusCell(CCellID cell) {
  if (cell == focusCell_) return focusCell_;
  const CCellID prev = focusCell_;
  if (cell.row >= 0 && cell.row < fixedRowCount_) cell.row = fixedRowCount_;
  if (cell.col >= 0 && cell.col < fixedColumnCount_) cell.col = fixedColumnCount_;
  focusCell_ = cell;
  // focusCell_ must hold the new cell by now, because MoveFocus reads the target from it and gets
  // only the old cell as an argument.
  MoveFocus(prev);
  return prev;
}

// Takes GVIS_FOCUSED from the old cell and gives it to the new one, leaving their other state bits
// alone. Either cell may be invalid, as when the focus is dropped or first set, and its half is
// then skipped.
void CGridCtrl::MoveFocus(CCellID prev) {
  const CCellID cell = focusCell_;
  if (IsValidCell(prev)) {
    SetCellState(prev.row, prev.col, GetCellState(prev.row, prev.col) & ~GVIS_FOCUSED);
    RedrawCell(prev, nullptr);
    if (trackFocusCell_) {
      // With trackFocusCell_ on, headers are redrawn only along an axis that changed, so a move
      // within one row leaves the row header alone.
      if (prev.col != cell.col) RedrawColumnHeader(prev.col);
      if (prev.row != cell.row) RedrawRowHeader(prev.row);
    }
  }
  if (IsValidCell(cell)) {
    SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) | GVIS_FOCUSED);
    RedrawCell(cell, nullptr);
    if (trackFocusCell_) {
      if (prev.col != cell.col) RedrawColumnHeader(cell.col);
      if (prev.row != cell.row) RedrawRowHeader(cell.row);
    }
  }
}

// Keeps the range out of the fixed rows and columns, then passes it on. Bounds of -1 are not
// clamped, since SelectionRangeImpl takes a negative bound to mean that no range is given.
void CGridCtrl::SetSelectionRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint,
                                  bool selectCells) {
  auto clampRow = [&](int& r) {
    if (r >= 0 && r < fixedRowCount_) r = fixedRowCount_;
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

// Cells out of view are skipped. With a device context the cell is drawn at once; without one it
// is only invalidated and waits for the next paint.
void CGridCtrl::RepaintSelectionCell(const CCellID& cell, const CCellSpan& visible, platform::IDeviceContext* dc) {
  if (!visible.IsValid() || !visible.Contains(cell.row, cell.col)) return;
  if (dc)
    RedrawCell(cell, dc);
  else
    InvalidateCell(cell);
}

// With selectCells set, the old selection is replaced: old cells lose their flag, those kept in
// prevSelectedCells_ get it back, and the range is added. With selectCells false, only the range
// loses its flag and other selected cells stay. Negative bounds with selectCells true therefore
// clear the selection. A range reaching past the last row or column, or with its ends reversed, is
// ignored as a whole and not trimmed.
void CGridCtrl::SelectionRangeImpl(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint,
                                   bool selectCells) {
  if (!enableSelection_) return;
  std::unique_ptr<platform::IDeviceContext> dc;
  if (forceRepaint) dc = ClientDC();
  CCellSpan visible;
  if (HasWindow()) visible = GetVisibleScrollRange(nullptr, false);
  const CCellSpan range(minRow, minCol, maxRow, maxCol);
  const bool boundsSet = minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0;

  if (selectCells) {
    // The loop needs a copy, because it erases entries from selectedCells_ while it runs.
    const auto selected = selectedCells_;
    for (const auto& [key, cell] : selected) {
      if (IsValidCell(cell)) {
        SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) & ~GVIS_SELECTED);
        // A cell inside the new range is about to be selected again, so its repaint is left to the
        // range loop below; painting it here would show it unselected for a moment.
        if (range.Contains(cell.row, cell.col)) continue;
        RepaintSelectionCell(cell, visible, dc.get());
      } else {
        selectedCells_.erase(key);
      }
    }
    // prevSelectedCells_ is what a Ctrl press saved. Adding it back on each call lets the dragged
    // range shrink again without losing the cells that were selected before. Single-row list mode
    // allows no such addition.
    if (!(listMode_ && singleRowSelection_) && boundsSet) {
      for (const auto& [key, cell] : prevSelectedCells_) {
        (void)key;
        if (!IsValidCell(cell)) continue;
        SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) | GVIS_SELECTED);
        RepaintSelectionCell(cell, visible, dc.get());
      }
    }
  }

  if (boundsSet && maxRow < rowCount_ && maxCol < columnCount_ && minRow <= maxRow && minCol <= maxCol) {
    for (int row = minRow; row <= maxRow; ++row)
      for (int col = minCol; col <= maxCol; ++col) {
        // Cells already in the wanted state are neither written nor repainted.
        if (IsCellInSelection(row, col) == selectCells) continue;
        const GridCellState state = GetCellState(row, col);
        SetCellState(row, col, selectCells ? (state | GVIS_SELECTED) : (state & ~GVIS_SELECTED));
        RepaintSelectionCell(CCellID(row, col), visible, dc.get());
      }
  }
}

void CGridCtrl::SelectWholeGrid() {
  if (!enableSelection_) return;
  SetSelectionRange(fixedRowCount_, fixedColumnCount_, rowCount_ - 1, columnCount_ - 1, false, true);
}

// Selects whole columns between the anchor selectionStartCell_ and the given cell, in either
// direction: anchor column 5 and cell column 2 give columns 2 to 5. singleColSelection_ ignores
// the anchor and takes the cell's own column.
void CGridCtrl::SelectColumns(CCellID cell, bool forceRepaint, bool selectCells) {
  if (!enableSelection_ || !IsValidCell(cell) || cell.col < fixedColumnCount_) return;
  const int c0 = singleColSelection_ ? cell.col : std::min(selectionStartCell_.col, cell.col);
  const int c1 = singleColSelection_ ? cell.col : std::max(selectionStartCell_.col, cell.col);
  SetSelectionRange(fixedRowCount_, c0, rowCount_ - 1, c1, forceRepaint, selectCells);
}

// Works as SelectColumns does along the other axis, except that the single-row limit counts only
// while listMode_ is also on.
void CGridCtrl::SelectRows(CCellID cell, bool forceRepaint, bool selectCells) {
  if (!enableSelection_ || !IsValidCell(cell) || cell.row < fixedRowCount_) return;
  const bool single = listMode_ && singleRowSelection_;
  const int r0 = single ? cell.row : std::min(selectionStartCell_.row, cell.row);
  const int r1 = single ? cell.row : std::max(selectionStartCell_.row, cell.row);
  SetSelectionRange(r0, fixedColumnCount_, r1, columnCount_ - 1, forceRepaint, selectCells);
}

// Selects the block with the anchor and the cell as opposite corners. A cell in the fixed part is
// refused, so dragging over a header leaves the block as it was.
void CGridCtrl::SelectCells(CCellID cell, bool forceRepaint, bool selectCells) {
  if (!enableSelection_ || !IsValidCell(cell) || cell.row < fixedRowCount_ || cell.col < fixedColumnCount_) return;
  SetSelectionRange(std::min(selectionStartCell_.row, cell.row), std::min(selectionStartCell_.col, cell.col),
                    std::max(selectionStartCell_.row, cell.row), std::max(selectionStartCell_.col, cell.col),
                    forceRepaint, selectCells);
}

// mouseMode_ decides the shape of the selection, so callers must set it first. In the sizing,
// hovering and idle modes the call does nothing.
void CGridCtrl::ExtendSelection(CCellID cell) {
  if (!enableSelection_) return;
  switch (mouseMode_) {
    case MOUSE_SELECT_ALL: SelectWholeGrid(); break;
    case MOUSE_SELECT_COL: SelectColumns(cell, false, true); break;
    case MOUSE_SELECT_ROW: SelectRows(cell, false, true); break;
    case MOUSE_SELECT_CELLS: SelectCells(cell, false, true); break;
    default: break;
  }
}

// Sets the mode before extending, and the mode stays set so that a later drag goes on selecting
// rows. If the click is refused, mouseMode_ is left as it was and no selection starts.
void CGridCtrl::OnFixedColumnClick(CCellID& cell) {
  if (!IsValidCell(cell) || !fixedColumnSelection_) return;
  mouseMode_ = cell.row < fixedRowCount_ ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
  ExtendSelection(cell);
}

void CGridCtrl::OnFixedRowClick(CCellID& cell) {
  if (!IsValidCell(cell) || !fixedRowSelection_) return;
  mouseMode_ = cell.col < fixedColumnCount_ ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
  ExtendSelection(cell);
}

// Reads the cell's own state bit and not the selectedCells_ map; a position without a cell counts
// as unselected.
bool CGridCtrl::IsCellInSelection(int row, int col) const {
  if (!enableSelection_) return false;
  CGridCellBase* cell = GetCell(row, col);
  return cell && (cell->GetState() & GVIS_SELECTED);
}

// The bounds of -1 make SelectionRangeImpl strip the old cells and add none. The focus is dropped
// even when selection is disabled.
void CGridCtrl::ClearSelection() {
  prevSelectedCells_.clear();
  SetSelectionRange(-1, -1, -1, -1, false, true);
  SetFocusCell(-1, -1);
}

// Tests for the grip between two columns, within the fixed rows only. With a capture range of 3
// and a column from 100 to 160, x = 102 and x = 158 are on a border and x = 130 is not. The left
// edge of column 0 is left out because no column lies before it to resize.
bool CGridCtrl::IsOverColumnBorder(Point point) {
  if (point.y >= GetFixedRowHeight()) return false;
  const CCellID c = CellFromPoint(point, true);
  Point origin;
  if (!GetCellOrigin(c, &origin)) return false;
  return (point.x - origin.x < resizeCaptureRange_ && c.col != 0) ||
         (origin.x + GetColumnWidth(c.col) - point.x < resizeCaptureRange_);
}

bool CGridCtrl::IsOverRowBorder(Point point) {
  if (point.x >= GetFixedColumnWidth()) return false;
  const CCellID c = CellFromPoint(point, true);
  Point origin;
  if (!GetCellOrigin(c, &origin)) return false;
  return (point.y - origin.y < resizeCaptureRange_ && c.row != 0) ||
         (origin.y + GetRowHeight(c.row) - point.y < resizeCaptureRange_);
}

unsigned CGridCtrl::OnGetDlgCode() const {
  unsigned code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // Tab is claimed for moving between cells, but not while Ctrl is down, so that Ctrl+Tab stays
  // with the dialog.
  if (handleTabKey_ && !KeyDown(platform::VK_CONTROL)) code |= DLGC_WANTTAB;
  return code;
}

// Finds the nearest line of nonzero size, both ends included, walking up or down by the sign of
// step. It returns nothing when all are hidden or the range is empty; the callers then stay on the
// current line.
std::optional<int> CGridCtrl::FirstShown(Axis axis, int from, int last, int step) const {
  for (int line = from; step > 0 ? line <= last : line >= last; line += step)
    if ((axis == Axis::Rows ? GetRowHeight(line) : GetColumnWidth(line)) > 0) return line;
  return std::nullopt;
}

// First works out the target cell, then moves the selection and focus, and last scrolls the target
// into view. Keys that lead to no new cell return before the selection is touched.
void CGridCtrl::OnKeyDown(unsigned nChar, unsigned, unsigned) {
  using namespace platform;
  if (!IsValidCell(focusCell_)) return;
  CCellID next = focusCell_;
  bool changeLine = false, scrolledH = false, scrolledV = false;
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool shift = KeyDown(VK_SHIFT);
  if (ctrl && nChar == 'A') OnEditSelectAll();

  const bool forwardTab = nChar == VK_TAB && !shift;
  const bool backTab = nChar == VK_TAB && shift;
  if (nChar == VK_DOWN) {
    next.row = FirstShown(Axis::Rows, next.row + 1, rowCount_ - 1, 1).value_or(next.row);
  } else if (nChar == VK_UP) {
    next.row = FirstShown(Axis::Rows, next.row - 1, fixedRowCount_, -1).value_or(next.row);
  } else if (nChar == VK_RIGHT || forwardTab) {
    int col = next.col + 1;
    // Tab past the last column wraps to the first scrolled column of the next shown row. In the
    // last row there is no wrap: the column search starts beyond its end, finds nothing, and the
    // focus stays.
    if (forwardTab && col == columnCount_ && next.row < rowCount_ - 1) {
      next.row = FirstShown(Axis::Rows, next.row + 1, rowCount_ - 1, 1).value_or(next.row);
      col = fixedColumnCount_;
      changeLine = true;
    }
    next.col = FirstShown(Axis::Columns, col, columnCount_ - 1, 1).value_or(next.col);
  } else if (nChar == VK_LEFT || backTab) {
    int col = next.col - 1;
    if (backTab && col == fixedColumnCount_ - 1 && next.row > fixedRowCount_) {
      next.row = FirstShown(Axis::Rows, next.row - 1, fixedRowCount_, -1).value_or(next.row);
      col = columnCount_ - 1;
      changeLine = true;
    }
    next.col = FirstShown(Axis::Columns, col, fixedColumnCount_, -1).value_or(next.col);
  } else if (nChar == VK_NEXT || nChar == VK_PRIOR) {
    const CCellID old = GetTopLeftScrollCell(false);
    OnVScroll(nChar == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP);
    scrolledV = true;
    // The focus moves by as many rows as the view did. If the top row goes from 10 to 30, a focus
    // in row 12 goes to row 32. If the view could not move, the focus jumps to the last or first
    // scrolled row instead.
    const int moved = GetTopLeftScrollCell(false).row - old.row;
    if (nChar == VK_NEXT)
      next.row = moved != 0 ? std::min(next.row + moved, rowCount_ - 1) : rowCount_ - 1;
    else
      next.row = moved != 0 ? std::max(next.row + moved, fixedRowCount_) : fixedRowCount_;
  } else if (nChar == VK_HOME) {
    if (ctrl) {
      OnVScroll(SB_TOP);
      OnHScroll(SB_LEFT);
      next.row = fixedRowCount_;
      scrolledV = true;
    } else {
      OnHScroll(SB_LEFT);
    }
    scrolledH = true;
    next.col = fixedColumnCount_;
    while (next.col < columnCount_ - 1 && GetColumnWidth(next.col) <= 0) ++next.col;
    while (next.row < rowCount_ - 1 && GetRowHeight(next.row) <= 0) ++next.row;
  } else if (nChar == VK_END) {
    if (ctrl) {
      OnVScroll(SB_BOTTOM);
      OnHScroll(SB_RIGHT);
      next = CCellID(rowCount_ - 1, columnCount_ - 1);
      scrolledV = true;
    } else {
      OnHScroll(SB_RIGHT);
      next.col = columnCount_ - 1;
    }
    scrolledH = true;
    while (next.col > fixedColumnCount_ + 1 && GetColumnWidth(next.col) <= 0) --next.col;
    while (next.row > fixedRowCount_ + 1 && GetRowHeight(next.row) <= 0) --next.row;
  } else if (nChar == VK_DELETE) {
    ClearSelectedCells();
  } else {
    return;
  }

  if (next == focusCell_) return;

  // Only a key pressed outside a mouse action changes the selection. During a drag the mode is
  // already set, so the key moves the focus alone and the mouse code extends the selection.
  if (mouseMode_ == MOUSE_NOTHING) {
    prevSelectedCells_.clear();
    mouseMode_ = listMode_ ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
    // Shift leaves the anchor in place, so Shift+Down from row 3 to row 5 selects rows 3 to 5. Tab
    // moves the anchor even with Shift, since there Shift only means backwards.
    if (!shift || nChar == VK_TAB) selectionStartCell_ = next;
    NotifyParent(next, GRIDN_SELCHANGING);
    ExtendSelection(next);
    SetFocusCell(next);
    NotifyParent(next, GRIDN_SELCHANGED);
    mouseMode_ = MOUSE_NOTHING;
  } else {
    SetFocusCell(next);
  }

  if (!IsCellOnScreen(next.row, next.col)) {
    switch (nChar) {
      case VK_RIGHT: OnHScroll(SB_LINERIGHT); scrolledH = true; break;
      case VK_LEFT: OnHScroll(SB_LINELEFT); scrolledH = true; break;
      case VK_DOWN: OnVScroll(SB_LINEDOWN); scrolledV = true; break;
      case VK_UP: OnVScroll(SB_LINEUP); scrolledV = true; break;
      case VK_TAB:
        // A wrapping Tab needs both axes: one line up or down, and the horizontal bar thrown to
        // the end where the new column lies.
        if (changeLine) {
          if (shift) {
            OnVScroll(SB_LINEUP);
            SetScrollPosition(ScrollBarKind::Horizontal, hScrollMax_, true);
          } else {
            OnVScroll(SB_LINEDOWN);
            SetScrollPosition(ScrollBarKind::Horizontal, 0, true);
          }
          scrolledV = true;
        } else {
          OnHScroll(shift ? SB_LINELEFT : SB_LINERIGHT);
          scrolledH = true;
        }
        break;
      default: break;
    }
    ScrollCellIntoView(next.row, next.col);
    if (HasWindow()) host_->Invalidate(true);
  }
  ScrollCellIntoView(next.row, next.col);
  if (scrolledH) OnHScroll(SB_ENDSCROLL);
  if (scrolledV) OnVScroll(SB_ENDSCROLL);
}

// Invalidates the bar's old place and then its new one; nothing is drawn here. An empty rectangle
// removes the bar.
void CGridCtrl::ShowTrackerBar(const Rect& bar) {
  if (!trackerBar_.IsEmpty() && HasWindow()) host_->InvalidateRect(trackerBar_, false);
  trackerBar_ = bar;
  if (!trackerBar_.IsEmpty() && HasWindow()) host_->InvalidateRect(trackerBar_, false);
}

// Without a drag, this sets the hover mode that OnLButtonDown and OnLButtonDblClk later read to
// tell a border from a cell. During a drag it extends the selection or moves the tracker bar.
// Points outside the client area are ignored; OnTimer deals with those.
void CGridCtrl::OnMouseMove(unsigned, Point point) {
  if (!HasWindow()) return;
  const Rect cr = host_->ClientRect();
  if (!cr.Contains(point)) return;
  if (!leftButtonDown_ || mouseMode_ == MOUSE_NOTHING) {
    if (allowColumnResize_ && IsOverColumnBorder(point)) {
      // The cursor is set only when the mode changes, not on each move along the border.
      if (mouseMode_ != MOUSE_OVER_COL_DIVIDE) {
        host_->SetCursor(CursorShape::SizeWestEast);
        mouseMode_ = MOUSE_OVER_COL_DIVIDE;
      }
    } else if (allowRowResize_ && IsOverRowBorder(point)) {
      if (mouseMode_ != MOUSE_OVER_ROW_DIVIDE) {
        host_->SetCursor(CursorShape::SizeNorthSouth);
        mouseMode_ = MOUSE_OVER_ROW_DIVIDE;
      }
    } else if (mouseMode_ != MOUSE_NOTHING) {
      host_->SetCursor(CursorShape::Arrow);
      mouseMode_ = MOUSE_NOTHING;
    }
  } else if (IsValidCell(leftClickDownCell_)) {
    switch (mouseMode_) {
      case MOUSE_SELECT_COL:
      case MOUSE_SELECT_ROW:
      case MOUSE_SELECT_CELLS: {
        const CCellID c = CellFromPoint(point, true);
        if (!IsValidCell(c)) return;
        // The focus cell marks how far the drag has come, so moves within it cost nothing. In cell
        // mode the focus does not follow into the fixed part.
        if (!(c == focusCell_)) {
          ExtendSelection(c);
          if (!IsCellFixed(c.row, c.col) || mouseMode_ == MOUSE_SELECT_COL || mouseMode_ == MOUSE_SELECT_ROW)
            SetFocusCell(c);
        }
        break;
      }
      case MOUSE_SIZING_COL:
        if (sizingTargetFound_) ShowTrackerBar({point.x, cr.top, point.x + 2, cr.bottom});
        break;
      case MOUSE_SIZING_ROW:
        if (sizingTargetFound_) ShowTrackerBar({cr.left, point.y, cr.right, point.y + 2});
        break;
      default: break;
    }
  }
  lastMousePoint_ = point;
}

// Settles the anchor and focus first, then starts either a resize or a selection. The mode chosen
// here steers OnMouseMove, OnTimer and OnLButtonUp until the button is released.
void CGridCtrl::OnLButtonDown(unsigned flags, Point point) {
  if (!HasWindow()) return;
  host_->SetFocus();
  leftClickDownPoint_ = point;
  leftButtonDown_ = true;
  leftClickDownCell_ = CellFromPoint(point, true);
  if (!IsValidCell(leftClickDownCell_)) return;

  // A plain press sets a new anchor. A Shift press keeps the old one, or falls back on the focus
  // cell if there is none.
  if (!(flags & platform::MK_SHIFT))
    selectionStartCell_ = leftClickDownCell_;
  else if (!IsValidCell(selectionStartCell_))
    selectionStartCell_ = focusCell_;

  const CCellID cell = leftClickDownCell_;
  if (IsCellInSelection(cell)) {
    SetFocusCell(cell);
    // Ctrl on a selected cell takes it out of the selection. Without Shift the anchor was just set
    // to this cell, so the range is that one cell or row. Returning here means no capture and no
    // drag.
    if (flags & platform::MK_CONTROL) {
      if (listMode_)
        SelectRows(cell, true, false);
      else
        SelectCells(cell, true, false);
      return;
    }
  } else if (mouseMode_ != MOUSE_OVER_COL_DIVIDE && mouseMode_ != MOUSE_OVER_ROW_DIVIDE) {
    if (!IsCellFixed(cell.row, cell.col))
      SetFocusCell(cell);
    else
      SetFocusCell(-1, -1);
  }

  host_->SetCapture();
  // The press may come without a mouse move before it, so the border test is made again here.
  if (mouseMode_ == MOUSE_NOTHING) {
    if (allowColumnResize_ && IsOverColumnBorder(point)) {
      host_->SetCursor(CursorShape::SizeWestEast);
      mouseMode_ = MOUSE_OVER_COL_DIVIDE;
    } else if (allowRowResize_ && IsOverRowBorder(point)) {
      host_->SetCursor(CursorShape::SizeNorthSouth);
      mouseMode_ = MOUSE_OVER_ROW_DIVIDE;
    }
  }

  const Rect cr = host_->ClientRect();
  if (mouseMode_ == MOUSE_OVER_COL_DIVIDE) {
    mouseMode_ = MOUSE_SIZING_COL;
    Rect visible;
    GetVisibleScrollRange(&visible, false);
    const int last = columnCount_ - 1;
    const bool lastIsThin = GetColumnWidth(last) < resizeCaptureRange_;
    int col = cell.col;
    // A last column narrower than the capture range can hardly be hit itself, so a press near the
    // visible right edge is taken to mean it.
    if (lastIsThin && std::abs(visible.right - point.x) < resizeCaptureRange_) col = last;
    Point start;
    // Cleared before the early returns below: if no target is found, OnMouseMove shows no bar and
    // OnLButtonUp changes no width.
    sizingTargetFound_ = false;
    if (!GetCellOrigin(0, col, &start)) return;
    // A press near a left edge grips the border of the column before. With a range of 3, a press 2
    // pixels into column 5 resizes column 4.
    if (point.x - start.x < resizeCaptureRange_ && !(col == last && lastIsThin)) {
      --col;
      if (!GetCellOrigin(0, col, &start)) return;
    }
    sizingTargetFound_ = true;
    ShowTrackerBar({point.x, cr.top, point.x + 2, cr.bottom});
    // OnLButtonUp takes the column to resize from here, which may differ from the one under the
    // pointer.
    leftClickDownCell_.col = col;
  } else if (mouseMode_ == MOUSE_OVER_ROW_DIVIDE) {
    mouseMode_ = MOUSE_SIZING_ROW;
    Rect visible;
    GetVisibleScrollRange(&visible, false);
    const int last = rowCount_ - 1;
    const bool lastIsThin = GetRowHeight(last) < resizeCaptureRange_;
    int row = cell.row;
    if (lastIsThin && std::abs(visible.bottom - point.y) < resizeCaptureRange_) row = last;
    // A row's border is found from the row's own origin.
    Point start;
    sizingTargetFound_ = false;
    if (!GetCellOrigin(row, 0, &start)) return;
    if (point.y - start.y < resizeCaptureRange_ && !(row == last && lastIsThin)) {
      --row;
      if (!GetCellOrigin(row, 0, &start)) return;
    }
    sizingTargetFound_ = true;
    ShowTrackerBar({cr.left, point.y, cr.right, point.y + 2});
    leftClickDownCell_.row = row;
  } else {
    NotifyParent(leftClickDownCell_, GRIDN_SELCHANGING);
    prevSelectedCells_.clear();
    // The saved cells are what SelectionRangeImpl restores on each step of a Ctrl drag; without
    // Ctrl the set stays empty and the old selection goes.
    if (flags & platform::MK_CONTROL) prevSelectedCells_ = selectedCells_;
    // The click handlers take the cell by reference and may change it, so they get a copy and
    // leftClickDownCell_ keeps the true position.
    CCellID clicked = leftClickDownCell_;
    if (IsHeaderRow(clicked.row)) {
      OnFixedRowClick(clicked);
    } else if (clicked.col < fixedColumnCount_) {
      OnFixedColumnClick(clicked);
    } else {
      mouseMode_ = listMode_ ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
      ExtendSelection(clicked);
      // Only a drag over cells starts the timer; row and column header drags do not scroll by
      // themselves.
      timerId_ = host_->SetTimer(kAutoScrollTimer, timerInterval_);
    }
  }
  lastMousePoint_ = point;
}

// Gives the y below which the pointer scrolls down, and the y at which the cell to extend to is
// looked up. They are separate values so that a derived grid can set them apart.
void CGridCtrl::AutoScrollBottom(int* limit, int* probeY) {
  const Rect cr = host_->ClientRect();
  *limit = cr.bottom;
  *probeY = cr.bottom;
}

// Scrolls while the pointer is held outside the scrolled area. It asks for the pointer's position
// itself, since OnMouseMove drops points outside the client area. Each tick moves one step on each
// axis, then extends the selection to the cell at the edge.
void CGridCtrl::OnTimer(unsigned id) {
  if (id != kAutoScrollTimer || !HasWindow()) return;
  const Point p = host_->ScreenToClient(host_->CursorPos());
  const Rect cr = host_->ClientRect();
  const int fh = GetFixedRowHeight(), fw = GetFixedColumnWidth();
  int bottom = 0, probeY = 0;
  AutoScrollBottom(&bottom, &probeY);
  // Holding the point inside the client area lets a pointer far off on one axis still find a cell
  // on the other. std::clamp needs its bounds in order, hence the max for an inverted rectangle.
  const int x = std::clamp(p.x, cr.left, std::max(cr.left, cr.right));
  const int y = std::clamp(p.y, cr.top, std::max(cr.top, cr.bottom));
  // The steps move the focus as plain arrow keys do, whatever modifier the
  // user holds: the grid's own handler, not a derived one.
  if (p.y > bottom) {
    SendKey(platform::VK_DOWN);
    ExtendSelection(CellFromPoint({x, probeY}, true));
  } else if (p.y < fh) {
    SendKey(platform::VK_UP);
    ExtendSelection(CellFromPoint({x, fh + 1}, true));
  }
  if (p.x > cr.right) {
    SendKey(platform::VK_RIGHT);
    ExtendSelection(CellFromPoint({cr.right, y}, true));
  } else if (p.x < fw) {
    SendKey(platform::VK_LEFT);
    ExtendSelection(CellFromPoint({fw + 1, y}, true));
  }
}

// Ends whatever OnLButtonDown began and puts the mode, timer and cursor back to idle. A resize
// takes effect only here; until then just the tracker bar moved.
void CGridCtrl::OnLButtonUp(unsigned, Point point) {
  if (!HasWindow()) return;
  leftButtonDown_ = false;
  if (host_->HasCapture()) {
    host_->ReleaseCapture();
    if (timerId_) host_->KillTimer(timerId_);
    timerId_ = 0;
  }
  const bool moved = !(point == leftClickDownPoint_) && !(point == Point{0, 0});
  switch (mouseMode_) {
    case MOUSE_SIZING_COL: {
      ShowTrackerBar(Rect{});
      Point start;
      if (moved && sizingTargetFound_ && GetCellOrigin(leftClickDownCell_, &start)) {
        // Dragging left of the column's origin gives a negative width, such as -5. It becomes 0,
        // which hides the column, if hiding is allowed, and 1 otherwise.
        const int width = std::max(point.x - start.x, allowColumnHide_ ? 0 : 1);
        SetColumnWidth(leftClickDownCell_.col, width);
        UpdateScrollBars();
        host_->Invalidate(true);
      }
      break;
    }
    case MOUSE_SIZING_ROW: {
      ShowTrackerBar(Rect{});
      Point start;
      if (moved && sizingTargetFound_ && GetCellOrigin(leftClickDownCell_, &start)) {
        const int height = std::max(point.y - start.y, allowRowHide_ ? 0 : 1);
        SetRowHeight(leftClickDownCell_.row, height);
        UpdateScrollBars();
        host_->Invalidate(true);
      }
      break;
    }
    default:
      NotifyParent(focusCell_, GRIDN_SELCHANGED);
      NotifyParent(leftClickDownCell_, NM_CLICK);
      break;
  }
  mouseMode_ = MOUSE_NOTHING;
  sizingTargetFound_ = false;
  host_->SetCursor(CursorShape::Arrow);
  if (IsValidCell(leftClickDownCell_)) {
    // The posted command holds the host pointer and the id, not the grid, so it does not touch the
    // grid when it runs. The host must still exist then.
    platform::IWindowHost* host = host_;
    const int id = host_->ControlId();
    host_->PostCommand([host, id] {
      platform::ParentNotification clicked;
      clicked.controlId = id;
      clicked.code = platform::kCommandClicked;
      clicked.command = true;
      host->NotifyParent(clicked);
    });
  }
}

// Sets the width to the widest cell extent among the chosen rows. Hidden columns are refused and
// so stay hidden. If no chosen row has a cell, the width becomes 0.
bool CGridCtrl::FitColumnToContent(int col, unsigned style, bool updateScrollBars) {
  if (col < 0 || col >= columnCount_ || GetColumnWidth(col) <= 0) return false;
  std::unique_ptr<platform::IDeviceContext> dc = ClientDC();
  if (!dc && !platform::SystemSettings().ScreenMeasurer()) return false;
  if (style == 0) style = static_cast<unsigned>(autoSizeStyle_);
  // Bit 1 takes in the fixed rows and bit 2 the scrolled ones. With one fixed row out of ten,
  // style 1 measures row 0, style 2 rows 1 to 9, and style 3 all ten.
  const int first = (style & 1) ? 0 : fixedRowCount_;
  const int last = (style & 2) ? rowCount_ - 1 : fixedRowCount_ - 1;
  int width = 0;
  for (int r = first; r <= last; ++r)
    if (CGridCellBase* cell = GetCell(r, col)) width = std::max(width, cell->GetCellExtent(dc.get()).cx);
  columnWidths_[static_cast<size_t>(col)] = static_cast<unsigned>(width);
  if (static_cast<size_t>(col) < textWidening_.size()) textWidening_[static_cast<size_t>(col)] = 0;
  if (updateScrollBars) UpdateScrollBars();
  return true;
}

// Unlike the column version, this measures the whole row, fixed columns included.
bool CGridCtrl::FitRowToContent(int row, bool updateScrollBars) {
  if (row < 0 || row >= rowCount_ || GetRowHeight(row) <= 0) return false;
  std::unique_ptr<platform::IDeviceContext> dc = ClientDC();
  if (!dc && !platform::SystemSettings().ScreenMeasurer()) return false;
  int height = 0;
  for (int c = 0; c < columnCount_; ++c)
    if (CGridCellBase* cell = GetCell(row, c)) height = std::max(height, cell->GetCellExtent(dc.get()).cy);
  rowHeights_[static_cast<size_t>(row)] = static_cast<unsigned>(height);
  if (updateScrollBars) UpdateScrollBars();
  return true;
}

void CGridCtrl::OnLButtonDblClk(unsigned, Point point) {
  if (!HasWindow()) return;
  const CCellID c = CellFromPoint(point, true);
  if (!IsValidCell(c)) return;
  if (mouseMode_ == MOUSE_OVER_COL_DIVIDE) {
    Point start;
    if (!GetCellOrigin(0, c.col, &start)) return;
    // Near a left edge the border belongs to the column before. Hidden columns are then passed
    // over: at the left edge of column 4 with column 3 hidden, column 2 is fitted.
    int col = point.x - start.x < resizeCaptureRange_ ? c.col - 1 : c.col;
    while (col >= 0 && GetColumnWidth(col) <= 0) --col;
    if (col < 0) return;
    FitColumnToContent(col, static_cast<unsigned>(autoSizeStyle_), true);
    host_->Invalidate(true);
    return;
  }
  if (mouseMode_ == MOUSE_OVER_ROW_DIVIDE) {
    // A row's border is found from the row's own origin.
    Point start;
    if (!GetCellOrigin(c.row, 0, &start)) return;
    int row = point.y - start.y < resizeCaptureRange_ ? c.row - 1 : c.row;
    while (row >= 0 && GetRowHeight(row) <= 0) --row;
    if (row < 0) return;
    FitRowToContent(row, true);
    host_->Invalidate(true);
    return;
  }
  if (mouseMode_ == MOUSE_NOTHING) NotifyParent(c, NM_DBLCLK);
}

void CGridCtrl::OnRButtonUp(unsigned, Point point) {
  rightButtonDown_ = false;
  const CCellID c = CellFromPoint(point, true);
  if (!IsValidCell(c)) {
    NotifyParent(-1, -1, NM_RCLICK);
    return;
  }
  // SetFocusCell returns early for the cell that already has the focus. Dropping the focus first
  // makes the next call go through in full.
  SetFocusCell(-1, -1);
  SetFocusCell(std::max(c.row, fixedRowCount_), std::max(c.col, fixedColumnCount_));
  // The parent gets the cell as hit, so it can still tell a header from the scrolled cell that
  // took the focus.
  NotifyParent(c, NM_RCLICK);
}

bool CGridCtrl::OnSetCursor(bool inClient, Point screen) {
  if (!inClient || !HasWindow()) return false;
  if (mouseMode_ == MOUSE_OVER_ROW_DIVIDE) {
    host_->SetCursor(CursorShape::SizeNorthSouth);
  } else if (mouseMode_ == MOUSE_OVER_COL_DIVIDE) {
    host_->SetCursor(CursorShape::SizeWestEast);
  } else {
    const CCellID c = CellFromPoint(host_->ScreenToClient(screen), true);
    CGridCellBase* cell = IsValidCell(c) ? GetCell(c.row, c.col) : nullptr;
    if (cell) return cell->OnSetCursor();
    host_->SetCursor(CursorShape::Arrow);
  }
  return true;
}

// If another window takes the capture, no button release may arrive here, so the scroll timer must
// be stopped now.
void CGridCtrl::OnCaptureChanged(bool capturedByOther) {
  if (capturedByOther && timerId_ && HasWindow()) {
    host_->KillTimer(timerId_);
    timerId_ = 0;
  }
}
