// Painting, the visible part of the grid and its scroll bars.
#include <algorithm>

#include "Comparison/controls/grid_ctrl.h"
#include "platform/system_settings.h"

using platform::Point;
using platform::Rect;
using platform::ScrollBarKind;
using platform::SysColor;
using namespace grid::win;

// Paints the grid, works out which cells are in view and runs the scroll bars. A paint request
// goes through PaintBuffered to OnDraw, which erases the ground, draws the fixed and scrolling
// blocks of cells and lays the grid lines over them. The painting, hit and scroll code shares the
// cached topLeftCell_: a negative row or column marks it stale, and GetTopLeftScrollCell then
// rebuilds it from the window's scroll positions. Scroll moves a bar and invalidates the area, and
// UpdateScrollBars must run whenever sizes or counts change, since it sets the limits Scroll
// obeys.
void CGridCtrl::OnPaint(platform::IDeviceContext* dc) { PaintBuffered(dc); }

void CGridCtrl::PaintBuffered(platform::IDeviceContext* dc) {
  if (!dc) return;
  OnDraw(dc);
  // A border being dragged shows as an inverted bar over the picture.
  if (!trackerBar_.IsEmpty()) dc->InvertRect(trackerBar_);
}

// Cell rectangles here include their last pixel, so the grid lines fall on the last pixel row and
// column of the cells. They have to be drawn after the cells, or the cells would cover them.
void CGridCtrl::OnDraw(platform::IDeviceContext* dc) {
  Rect clip;
  if (!allowDraw_ || !dc || !dc->ClipBox(&clip)) return;
  EraseBackground(dc);

  const int fixedRowHeight = GetFixedRowHeight();
  const int fixedColWidth = GetFixedColumnWidth();
  const CCellID topLeft = GetTopLeftScrollCell(false);
  Rect visRect;
  const CCellSpan visible = GetVisibleScrollRange(&visRect, false);
  const int minVisibleRow = topLeft.row, minVisibleCol = topLeft.col;
  const int maxVisibleRow = visible.maxRow, maxVisibleCol = visible.maxCol;

  // One pass over a block of rows and columns; `clipped` stops at the clip box.
  auto pass = [&](int row0, int row1, int y0, int col0, int col1, int x0, bool clipped) {
    Rect rect;
    // Starting one pixel before the block lets each row begin right after the last: with y0 = 20
    // and heights of 18, the rows cover 20 to 37, then 38 to 55.
    rect.bottom = y0 - 1;
    for (int row = row0; row <= row1; ++row) {
      const int h = GetRowHeight(row);
      // A hidden row has height 0 and an index out of range gives -1. Neither may move the running
      // edge.
      if (h <= 0) continue;
      rect.top = rect.bottom + 1;
      rect.bottom = rect.top + h - 1;
      if (clipped) {
        // Rows run downwards, so one below the clip box ends the pass, while one above it is only
        // skipped; its height has already been added to the edge.
        if (rect.top > clip.bottom) break;
        if (rect.bottom < clip.top) continue;
      }
      rect.right = x0 - 1;
      for (int col = col0; col <= col1; ++col) {
        const int w = GetColumnWidth(col);
        if (w <= 0) continue;
        rect.left = rect.right + 1;
        rect.right = rect.left + w - 1;
        if (clipped) {
          if (rect.left > clip.right) break;
          if (rect.right < clip.left) continue;
        }
        if (CGridCellBase* cell = GetCell(row, col)) cell->Draw(dc, row, col, rect, false);
      }
    }
  };
  // The corner, the fixed columns, the fixed rows and the scrolling cells, in that order. When no
  // scrolling rows exist, minVisibleRow is one past maxVisibleRow and the passes over them do
  // nothing.
  pass(0, fixedRowCount_ - 1, 0, 0, fixedColumnCount_ - 1, 0, false);
  pass(minVisibleRow, maxVisibleRow, fixedRowHeight, 0, fixedColumnCount_ - 1, 0, true);
  pass(0, fixedRowCount_ - 1, 0, minVisibleCol, maxVisibleCol, fixedColWidth, true);
  pass(minVisibleRow, maxVisibleRow, fixedRowHeight, minVisibleCol, maxVisibleCol, fixedColWidth, true);

  int lineBottom = 0, lastLineRow = 0;
  GridLineLimits(visRect, maxVisibleRow, &lineBottom, &lastLineRow);
  // Value 3 draws both kinds of line, 2 only the vertical and 1 only the horizontal ones. With 50
  // pixels of fixed columns and a first column of 30, x becomes 80 and the line goes to 79, that
  // column's last pixel.
  if (gridLines_ == 2 || gridLines_ == 3) {
    int x = fixedColWidth;
    for (int col = minVisibleCol; col <= maxVisibleCol; ++col) {
      const int w = GetColumnWidth(col);
      if (w <= 0) continue;
      x += w;
      dc->Line({x - 1, fixedRowHeight}, {x - 1, lineBottom}, gridLineColor_);
    }
  }
  // Ends at lastLineRow rather than maxVisibleRow, so GridLineLimits decides how far down the
  // horizontal lines go.
  if (gridLines_ == 1 || gridLines_ == 3) {
    int y = fixedRowHeight;
    for (int row = minVisibleRow; row <= lastLineRow; ++row) {
      const int h = GetRowHeight(row);
      if (h <= 0) continue;
      y += h;
      dc->Line({fixedColWidth, y - 1}, {visRect.right, y - 1}, gridLineColor_);
    }
  }
}

// Lets the vertical lines reach the bottom of the visible cells and gives each visible row its
// line. Both pointers are written unchecked, so neither may be null.
void CGridCtrl::GridLineLimits(const Rect& visible, int maxVisibleRow, int* verticalBottom, int* lastRowWithLine) {
  *verticalBottom = visible.bottom;
  *lastRowWithLine = maxVisibleRow;
}

void CGridCtrl::EraseBackground(platform::IDeviceContext* dc) {
  Rect clip;
  if (!dc || !dc->ClipBox(&clip)) return;
  const platform::ColorRef cornerBack = fixedRowColumnDefaultCell_.GetBackColor();
  const platform::ColorRef rowBack = fixedRowDefaultCell_.GetBackColor();
  const platform::ColorRef colBack = fixedColumnDefaultCell_.GetBackColor();
  const platform::ColorRef plainBack = defaultCell_.GetBackColor();
  Rect v;
  GetVisibleScrollRange(&v, false);
  const int fw = GetFixedColumnWidth(), fh = GetFixedRowHeight();
  if (clip.left < fw && clip.top < fh) dc->FillSolidRect({clip.left, clip.top, fw, fh}, cornerBack);
  if (clip.left < fw && clip.top < v.bottom) dc->FillSolidRect({clip.left, clip.top, fw, v.bottom}, colBack);
  if (clip.top < fh && clip.right > fw && clip.left < v.right) dc->FillSolidRect({fw - 1, clip.top, v.right, fh}, rowBack);
  Rect r;
  // Kept clear of the fixed rows and columns by the two max calls, because the visible rectangle
  // starts at 0, 0 and includes them.
  if (Rect::Intersect(v, clip, &r))
    dc->FillSolidRect({std::max(fw, r.left), std::max(fh, r.top), r.right, r.bottom}, plainBack);
  // What lies beyond the last column and below the last row gets the grid's own ground. The lower
  // strip stops at v.right, as the strip on the right already reaches down to the clip's bottom.
  if (v.right < clip.right) dc->FillSolidRect({v.right, clip.top, clip.right, clip.bottom}, gridBackColor_);
  if (v.bottom < clip.bottom && clip.left < v.right)
    dc->FillSolidRect({clip.left, v.bottom, v.right, clip.bottom}, gridBackColor_);
}

// Draws one cell at once, without waiting for a paint request. False can also mean that the cell
// was only invalidated, or that it has nothing to draw, so it isn't proof that the picture stays
// as it was.
bool CGridCtrl::RedrawCell(int row, int col, platform::IDeviceContext* dc) {
  Rect rect;
  if (!allowDraw_ || !IsCellOnScreen(row, col) || !GetCellBounds(row, col, &rect)) return false;
  std::unique_ptr<platform::IDeviceContext> own;
  if (!dc) {
    own = ClientDC();
    if (!own) {
      // No context to draw on: leave the cell to the next paint. The bounds include their last
      // pixel, hence the 1 added for a rectangle whose right and bottom edges lie outside it.
      host_->InvalidateRect({rect.left, rect.top, rect.right + 1, rect.bottom + 1}, true);
      return false;
    }
    dc = own.get();
  }
  CGridCellBase* cell = GetCell(row, col);
  bool drawn = cell && cell->Draw(dc, row, col, rect, true);
  // The lines share the cell's last pixels, so drawing the cell alone could wipe them out. Fixed
  // cells get none, just as in OnDraw.
  if (!IsCellFixed(row, col)) {
    if (gridLines_ == 1 || gridLines_ == 3) dc->Line({rect.left, rect.bottom}, {rect.right + 1, rect.bottom}, gridLineColor_);
    if (gridLines_ == 2 || gridLines_ == 3) dc->Line({rect.right, rect.top}, {rect.right, rect.bottom + 1}, gridLineColor_);
  }
  return drawn;
}

bool CGridCtrl::InvalidateCell(int row, int col) {
  Rect rect;
  if (!HasWindow() || !allowDraw_ || !IsValidCell(row, col) || !IsCellOnScreen(row, col) ||
      !GetCellBounds(row, col, &rect))
    return false;
  // Covers one pixel more than the cell on the right and below: a cell from 50 to 79 is
  // invalidated from 50 up to, but not including, 81.
  host_->InvalidateRect({rect.left, rect.top, rect.right + 2, rect.bottom + 2}, true);
  return true;
}

int CGridCtrl::GetScrollPosition(ScrollBarKind bar) const { return HasWindow() ? host_->ScrollPos(bar) : 0; }

// Turns the pixel positions of the bars into a whole row and column: the first whose start is at
// or past the position. With columns of 40 and a position of 50, x goes 40, 80, and the third
// scrolling column comes first. The search stops at the last line, so a position past the end
// still gives a cell. Pass recalc to rebuild a cache that looks valid.
CCellID CGridCtrl::GetTopLeftScrollCell(bool recalc) {
  if (topLeftCell_.row >= 0 && topLeftCell_.col >= 0 && !recalc) return topLeftCell_;
  const int h = GetScrollPosition(ScrollBarKind::Horizontal);
  const int p = GetScrollPosition(ScrollBarKind::Vertical);
  int col = fixedColumnCount_, x = 0;
  while (x < h && col < columnCount_ - 1) x += GetColumnWidth(col++);
  int row = fixedRowCount_, y = 0;
  while (y < p && row < rowCount_ - 1) y += GetRowHeight(row++);
  topLeftCell_ = CCellID(row, col);
  return topLeftCell_;
}

// Finds the last row and column at least partly in view by adding sizes until the client edge is
// reached. With fixed rows of 20, rows of 18 and a client height of 60, the sums are 38, 56, 74,
// so the third row is the last and the bottom is cut to 60. The rectangle starts at 0, 0 and so
// includes the fixed cells.
CCellSpan CGridCtrl::GetVisibleScrollRange(Rect* rect, bool recalc) {
  const Rect client = HasWindow() ? host_->ClientRect() : Rect{};
  const CCellID t = GetTopLeftScrollCell(recalc);
  int bottom = GetFixedRowHeight();
  int row = t.row;
  for (; row < rowCount_; ++row) {
    bottom += GetRowHeight(row);
    if (bottom >= client.bottom) {
      bottom = client.bottom;
      break;
    }
  }
  // If the cells end before the client area does, the loop leaves row at rowCount_, one too many.
  const int maxRow = std::min(row, rowCount_ - 1);
  int right = GetFixedColumnWidth();
  int col = t.col;
  for (; col < columnCount_; ++col) {
    right += GetColumnWidth(col);
    if (right >= client.right) {
      right = client.right;
      break;
    }
  }
  const int maxCol = std::min(col, columnCount_ - 1);
  if (rect) *rect = Rect{0, 0, right, bottom};
  return CCellSpan(t.row, t.col, maxRow, maxCol);
}

// True as soon as the cell's top left corner lies inside the client area, so a cell cut off at the
// edge counts. The indexes aren't checked here; InvalidateCell does that first.
bool CGridCtrl::IsCellOnScreen(int row, int col) {
  if (!HasWindow()) return false;
  const CCellID t = GetTopLeftScrollCell(false);
  if ((col >= fixedColumnCount_ && col < t.col) || (row >= fixedRowCount_ && row < t.row)) return false;
  const Rect client = host_->ClientRect();
  int left = 0;
  if (col < fixedColumnCount_) {
    for (int c = 0; c < col; ++c) left += GetColumnWidth(c);
  } else {
    left = GetFixedColumnWidth();
    for (int c = t.col; c < col; ++c) left += GetColumnWidth(c);
  }
  int top = 0;
  if (row < fixedRowCount_) {
    for (int r = 0; r < row; ++r) top += GetRowHeight(r);
  } else {
    top = GetFixedRowHeight();
    for (int r = t.row; r < row; ++r) top += GetRowHeight(r);
  }
  return left < client.right && top < client.bottom;
}

void CGridCtrl::ScrollCellIntoView(int row, int col) {
  if (!allowDraw_ || !HasWindow()) return;
  // Taken once, before any scrolling: the loops below make one step for each shown column or row
  // between this span and the target. Hidden ones are left out because a line step already jumps
  // over them.
  const CCellSpan v = GetVisibleScrollRange(nullptr, false);
  if (col >= 0 && col < columnCount_) {
    for (int c = v.maxCol + 1; c <= col; ++c)
      if (GetColumnWidth(c) > 0) OnHScroll(SB_LINERIGHT);
    for (int c = v.minCol - 1; c >= col && c >= fixedColumnCount_; --c)
      if (GetColumnWidth(c) > 0) OnHScroll(SB_LINELEFT);
  }
  if (row >= 0 && row < rowCount_) {
    for (int r = v.maxRow + 1; r <= row; ++r)
      if (GetRowHeight(r) > 0) OnVScroll(SB_LINEDOWN);
    for (int r = v.minRow - 1; r >= row && r >= fixedRowCount_; --r)
      if (GetRowHeight(r) > 0) OnVScroll(SB_LINEUP);
  }
  // A cell wider or taller than what is left still needs its far edge shown;
  // each step is bounded by the scroll range, so the loops end.
  Rect rect;
  const Rect client = host_->ClientRect();
  // Also stops once the cell's left edge has reached the fixed columns; a cell wider than the view
  // then shows its start rather than its end.
  for (int guard = 0; guard < columnCount_ && GetCellBounds(row, col, &rect) && rect.right > client.right &&
                      rect.left > GetFixedColumnWidth() && (barState_ & kBarHorz);
       ++guard) {
    const int before = GetScrollPosition(ScrollBarKind::Horizontal);
    OnHScroll(SB_LINERIGHT);
    if (GetScrollPosition(ScrollBarKind::Horizontal) == before) break;
  }
  for (int guard = 0; guard < rowCount_ && GetCellBounds(row, col, &rect) && rect.bottom > client.bottom &&
                      rect.top > GetFixedRowHeight() && (barState_ & kBarVert);
       ++guard) {
    const int before = GetScrollPosition(ScrollBarKind::Vertical);
    OnVScroll(SB_LINEDOWN);
    if (GetScrollPosition(ScrollBarKind::Vertical) == before) break;
  }
}

void CGridCtrl::UpdateScrollBars() {
  // Done before the early returns, so the cached cell goes stale even while drawing is off or no
  // window exists.
  topLeftCell_.row = -1;
  if (!allowDraw_ || !HasWindow()) return;
  Rect rect = host_->ClientRect();
  if (rect.IsEmpty()) return;
  platform::ISystemSettings& sys = platform::SystemSettings();
  // The client area as if no bar were shown. What the window shows counts,
  // not what the grid last asked for: a vertical bar shown disabled takes
  // its room as well.
  if (host_->IsScrollBarShown(ScrollBarKind::Vertical)) rect.right += sys.VerticalScrollBarWidth() + sys.BorderWidth();
  if (host_->IsScrollBarShown(ScrollBarKind::Horizontal))
    rect.bottom += sys.HorizontalScrollBarHeight() + sys.BorderHeight();
  const int fw = GetFixedColumnWidth(), fh = GetFixedRowHeight();
  // Fixed rows may fill the whole height (a curve's two rows do): the
  // columns must still scroll sideways when they are wider than the grid.
  const bool rowsScroll = rowCount_ > fixedRowCount_ && rect.top + fh < rect.bottom;
  const bool columnsScroll = columnCount_ > fixedColumnCount_ && rect.left + fw < rect.right;
  // With no room beside the fixed columns, or nothing to scroll either way, both bars go.
  if (rect.left + fw >= rect.right || (!rowsScroll && !columnsScroll)) {
    barState_ = 0;
    host_->ShowScrollBar(ScrollBarKind::Horizontal, false);
    host_->ShowScrollBar(ScrollBarKind::Vertical, false);
    return;
  }
  int visibleWidth = rect.Width() - fw, visibleHeight = rect.Height() - fh;
  const int virtualWidth = GetContentWidth() - fw, virtualHeight = GetContentHeight() - fh;
  // Rows that can scroll always have their bar, disabled while they fit:
  // the columns never have its width, or a horizontal bar would come and go
  // with it and the last column end under it.
  if (rowsScroll) visibleWidth -= sys.VerticalScrollBarWidth();
  // Needs the width already reduced for the vertical bar. With a client of 300 by 200, fixed parts
  // of 50 and 20 and bars of 17, the width left is 233; columns of 240 need a horizontal bar, and
  // the height left drops from 180 to 163.
  if (columnsScroll && visibleWidth < virtualWidth) visibleHeight -= sys.HorizontalScrollBarHeight();

  if (rowsScroll && visibleHeight < virtualHeight) {
    // Positions count from 0, so 500 pixels of rows end at 499. A maximum of 0 stands for nothing
    // to scroll, and Scroll then ignores requests to move down.
    vScrollMax_ = virtualHeight - 1;
    if (!(barState_ & kBarVert)) {
      barState_ |= kBarVert;
      host_->ShowScrollBar(ScrollBarKind::Vertical, true);
    }
  } else {
    vScrollMax_ = 0;
    if (barState_ & kBarVert) {
      barState_ &= ~kBarVert;
      host_->ShowScrollBar(ScrollBarKind::Vertical, false);
    }
  }
  if (columnsScroll && visibleWidth < virtualWidth) {
    hScrollMax_ = virtualWidth - 1;
    if (!(barState_ & kBarHorz)) {
      barState_ |= kBarHorz;
      host_->ShowScrollBar(ScrollBarKind::Horizontal, true);
    }
  } else {
    hScrollMax_ = 0;
    if (barState_ & kBarHorz) {
      barState_ &= ~kBarHorz;
      host_->ShowScrollBar(ScrollBarKind::Horizontal, false);
    }
  }
  // A bar that cannot scroll anything is not shown, not even disabled.
  if (columnsScroll)
    host_->SetScrollRange(ScrollBarKind::Horizontal, 0, hScrollMax_, hScrollMax_ ? visibleWidth : 0, false);
  if (rowsScroll)
    host_->SetScrollRange(ScrollBarKind::Vertical, 0, vScrollMax_, vScrollMax_ ? visibleHeight : 0, true);
}

// Drops the cached top left cell along with the move, so the next question about it reads the new
// position. Repainting is left to the caller.
void CGridCtrl::SetScrollPosition(ScrollBarKind bar, int pos, bool) {
  topLeftCell_ = CCellID(-1, -1);
  if (HasWindow()) host_->SetScrollPos(bar, pos);
}

void CGridCtrl::OnVScroll(int code) { Scroll(Axis::Rows, code); }

void CGridCtrl::OnHScroll(int code) { Scroll(Axis::Columns, code); }

// Each request code means the same on both bars (SB_LINEDOWN is
// SB_LINERIGHT, SB_TOP is SB_LEFT, and so on).
void CGridCtrl::Scroll(Axis axis, int code) {
  if (!HasWindow()) return;
  const bool rows = axis == Axis::Rows;
  const ScrollBarKind bar = rows ? ScrollBarKind::Vertical : ScrollBarKind::Horizontal;
  const int scrollMax = rows ? vScrollMax_ : hScrollMax_;
  const int count = rows ? rowCount_ : columnCount_;
  const int fixedCount = rows ? fixedRowCount_ : fixedColumnCount_;
  auto size = [&](int line) { return rows ? GetRowHeight(line) : GetColumnWidth(line); };
  const int p = GetScrollPosition(bar);
  const CCellID t = GetTopLeftScrollCell(false);
  const int top = rows ? t.row : t.col;  // the first scrolling row or column shown
  const Rect cr = host_->ClientRect();
  const int fixedSize = rows ? GetFixedRowHeight() : GetFixedColumnWidth();
  const int page = (rows ? cr.Height() : cr.Width()) - fixedSize;
  // What scrolls: the client area beside the fixed rows or columns.
  const Rect scrolled =
      rows ? Rect{cr.left, fixedSize, cr.right, cr.bottom} : Rect{fixedSize, cr.top, cr.right, cr.bottom};
  // The fixed cells beside the scrolled area don't move along this axis and needn't be painted
  // again.
  auto repaint = [&] { host_->InvalidateRect(scrolled, true); };
  switch (code) {
    case SB_LINEDOWN:
      if (p < scrollMax) {
        // Moves by the size of the first line shown, so a position on a line boundary stays on
        // one: from 36 with rows of 18 to 54. Hidden lines are passed over, as a step of 0 would
        // go nowhere.
        int line = top;
        while (line < count - 1 && size(line) <= 0) ++line;
        SetScrollPosition(bar, p + std::max(0, size(line)), true);
        // The window may not take the new position, for instance at the end of its range; then
        // nothing has moved.
        if (GetScrollPosition(bar) == p) return;
        repaint();
      }
      break;
    case SB_LINEUP:
      if (p > 0 && top > fixedCount) {
        int line = top - 1;
        while (line > fixedCount && size(line) <= 0) --line;
        SetScrollPosition(bar, std::max(0, p - size(line)), true);
        repaint();
      }
      break;
    case SB_PAGEDOWN:
      if (p < scrollMax) {
        // A page can end in the middle of a line; GetTopLeftScrollCell then moves on to the next
        // line's start.
        SetScrollPosition(bar, std::min(scrollMax, p + page), true);
        repaint();
      }
      break;
    case SB_PAGEUP:
      if (p > 0) {
        SetScrollPosition(bar, std::max(0, p - page), true);
        repaint();
      }
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SetScrollPosition(bar, host_->ScrollTrackPos(bar), true);
      const CCellID now = GetTopLeftScrollCell(true);
      // Dragging the thumb within one line leaves the same cell at the top left, so nothing is
      // painted again. Here t still holds the cell from before the move.
      if (!(now == t)) repaint();
      break;
    }
    case SB_TOP:
      if (p > 0) {
        SetScrollPosition(bar, 0, true);
        host_->Invalidate(true);
      }
      break;
    case SB_BOTTOM:
      if (p < scrollMax) {
        SetScrollPosition(bar, scrollMax, true);
        host_->Invalidate(true);
      }
      break;
    default:
      break;
  }
}

void CGridCtrl::OnMouseWheel(unsigned, int delta, Point) {
  if (!HasWindow()) return;
  // Signed throughout: a notch down is a negative count of steps.
  const int lines = rowsPerWheelNotch_;
  int steps = 0;
  int code = 0;
  // A setting of -1 means a page for each notch, and a notch is 120. Otherwise a delta of -120
  // with 3 lines gives -3, which is three steps down. Division drops fractions: a delta of 30 with
  // 3 lines gives 0 and no scrolling.
  if (lines == -1) {
    steps = delta / 120;
    code = steps > 0 ? SB_PAGEUP : SB_PAGEDOWN;
  } else {
    steps = static_cast<int>(static_cast<long long>(delta) * lines / 120);
    code = steps > 0 ? SB_LINEUP : SB_LINEDOWN;
  }
  for (int i = 0, n = steps < 0 ? -steps : steps; i < n; ++i)
    host_->PostCommand([this, code] { OnVScroll(code); });
}

namespace {
bool g_inOnSize = false;  // one guard for every grid
}

// Showing or hiding a bar changes the client area and can bring another size event while
// UpdateScrollBars is still running. The guard ends that recursion.
void CGridCtrl::OnSize(int, int) {
  if (g_inOnSize || !HasWindow()) return;
  g_inOnSize = true;
  UpdateScrollBars();
  g_inOnSize = false;
}

void CGridCtrl::OnSetFocus() {
  if (HasWindow()) host_->Invalidate(false);
}

void CGridCtrl::OnKillFocus() {
  if (HasWindow()) host_->Invalidate(false);
}

// A colour follows the system only while it still equals the system colour remembered from before;
// one set to something else is kept. The remembered colours must therefore be replaced last, after
// the comparisons.
void CGridCtrl::OnSysColorChange() {
  platform::ISystemSettings& sys = platform::SystemSettings();
  const platform::ColorRef windowText = sys.Color(SysColor::WindowText);
  const platform::ColorRef window = sys.Color(SysColor::Window);
  for (CGridDefaultCell* cell : {&defaultCell_, &fixedRowDefaultCell_, &fixedColumnDefaultCell_,
                                 &fixedRowColumnDefaultCell_}) {
    if (cell->GetForeColor() == sysWindowText_) cell->SetForeColor(windowText);
    if (cell->GetBackColor() == sysWindow_) cell->SetBackColor(window);
  }
  if (gridBackColor_ == sys3DShadow_) gridBackColor_ = sys.Color(SysColor::Shadow3D);
  sysWindowText_ = windowText;
  sysWindow_ = window;
  sys3DFace_ = sys.Color(SysColor::Face3D);
  sys3DShadow_ = sys.Color(SysColor::Shadow3D);
}
