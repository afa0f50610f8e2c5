// Rows, columns and cells of the grid, their geometry, and what the grid
// tells its parent.
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <new>

#include "Comparison/controls/c_locale_text.h"
#include "Comparison/controls/grid_ctrl.h"
#include "platform/system_settings.h"

using platform::Point;
using platform::Rect;
using platform::SysColor;

// Holds the grid's rows, columns and cells, measures them and reports edits and selection to the
// parent. The cells live in rows_, with rowHeights_, columnWidths_ and the counts kept beside
// them; the Set...Count methods change these together, then refresh the scroll bars and repaint.
// GetCell is the guarded way to a cell, and SetCellState keeps the map of selected cells in step
// with the cells' bits. The system colours have to be read before InitDefaultCells uses them, and
// Create attaches the window later. The fitting methods at the end change sizes only, never
// counts.
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols) {
  cellFactory_ = [] { return std::make_unique<CGridCell>(); };
  platform::ISystemSettings& sys = platform::SystemSettings();
  sysWindowText_ = sys.Color(SysColor::WindowText);
  sysWindow_ = sys.Color(SysColor::Window);
  sys3DFace_ = sys.Color(SysColor::Face3D);
  sys3DShadow_ = sys.Color(SysColor::Shadow3D);
  rowsPerWheelNotch_ = GetWheelScrollLines();
  InitDefaultCells();
  gridBackColor_ = sys3DShadow_;
  SetRowCount(rows);
  SetColumnCount(cols);
  SetFixedRowCount(fixedRows);
  SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl() { DeleteAllCells(); }

// Attaches a window that the grid does not own. The pointer is kept even when false is returned.
// On success all sizes start again from the default cell, so sizes set earlier are lost.
bool CGridCtrl::Create(platform::IWindowHost* host) {
  host_ = host;
  if (!host_ || !host_->Exists()) return false;
  rowHeights_.assign(static_cast<size_t>(rowCount_), static_cast<unsigned>(defaultCell_.GetHeight()));
  columnWidths_.assign(static_cast<size_t>(columnCount_), static_cast<unsigned>(defaultCell_.GetWidth()));
  return true;
}

void CGridCtrl::SetHostCursor(platform::CursorShape shape) {
  if (host_) host_->SetCursor(shape);
}

void CGridCtrl::InvalidateGrid() {
  if (HasWindow()) host_->Invalidate(true);
}

std::unique_ptr<platform::IDeviceContext> CGridCtrl::ClientDC() {
  return HasWindow() ? host_->ClientDC() : nullptr;
}

int CGridCtrl::GetWheelScrollLines() { return platform::SystemSettings().WheelScrollLines(); }

// Relies on the system colours already being stored. The three kinds of fixed cell differ from the
// plain one only in their ground.
void CGridCtrl::InitDefaultCells() {
  for (CGridDefaultCell* cell : {&defaultCell_, &fixedColumnDefaultCell_, &fixedRowDefaultCell_,
                                 &fixedRowColumnDefaultCell_})
    cell->SetGrid(this);
  defaultCell_.SetForeColor(sysWindowText_);
  defaultCell_.SetBackColor(sysWindow_);
  for (CGridDefaultCell* cell : {&fixedColumnDefaultCell_, &fixedRowDefaultCell_, &fixedRowColumnDefaultCell_}) {
    cell->SetForeColor(sysWindowText_);
    cell->SetBackColor(sys3DFace_);
  }
}

// Shrinks or grows the grid by whole rows. False means a negative count or too little memory; in
// the second case rowCount_ covers just the rows that were really added, and the grid can still be
// used.
bool CGridCtrl::SetRowCount(int n) {
  if (n == rowCount_) return true;
  if (n < 0) return false;
  // One negative coordinate is enough to make the cached top left cell stale.
  topLeftCell_.col = -1;
  if (n < fixedRowCount_) fixedRowCount_ = n;
  // The focus has to leave before its cell is destroyed.
  if (focusCell_.row >= n) SetFocusCell(-1, -1);
  if (n < rowCount_) {
    // Runs under the old rowCount_: GetCell refuses rows past the count, and DestroyCell needs it
    // to take a selected cell out of the selection map.
    for (int r = n; r < rowCount_; ++r)
      for (int c = 0; c < columnCount_; ++c) DestroyCell(r, c);
    rowCount_ = n;
  }
  bool ok = true;
  try {
    const int oldCount = rowCount_;
    rowHeights_.resize(static_cast<size_t>(n));
    rows_.resize(static_cast<size_t>(oldCount));
    rows_.reserve(static_cast<size_t>(n));
    for (int r = oldCount; r < n; ++r) {
      rowHeights_[static_cast<size_t>(r)] = static_cast<unsigned>(defaultCell_.GetHeight());
      rows_.emplace_back(static_cast<size_t>(columnCount_));
      // Counted as soon as the row exists and before its cells are made. If memory runs out while
      // growing from 3 to 10 rows, just as the row with index 6 is added, the count stays at 6.
      ++rowCount_;
      for (int c = 0; c < columnCount_; ++c) rows_[static_cast<size_t>(r)][static_cast<size_t>(c)].reset(CreateCell(r, c));
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  SetCellModified(true, -1, -1);
  UpdateScrollBars();
  InvalidateGrid();
  return ok;
}

// Like SetRowCount, but each existing row is resized. After a failed allocation the count is still
// n, and some rows may be shorter or have empty slots; GetCell answers null for those.
bool CGridCtrl::SetColumnCount(int n) {
  if (n == columnCount_) return true;
  if (n < 0) return false;
  topLeftCell_.col = -1;
  if (n < fixedColumnCount_) fixedColumnCount_ = n;
  if (focusCell_.col >= n) SetFocusCell(-1, -1);
  if (n < columnCount_) {
    for (int r = 0; r < rowCount_; ++r)
      for (int c = n; c < columnCount_; ++c) DestroyCell(r, c);
  }
  bool ok = true;
  const int oldCount = columnCount_;
  try {
    columnWidths_.resize(static_cast<size_t>(n));
    // Only ever cut here. FitColumnsToWidths lengthens it with zeros when it needs to.
    if (textWidening_.size() > static_cast<size_t>(n)) textWidening_.resize(static_cast<size_t>(n));
    for (auto& row : rows_) row.resize(static_cast<size_t>(n));
    // The cells look up their default cell through the count.
    columnCount_ = n;
    // New columns take the fixed column default's width, whether they are fixed or not, while
    // Create uses the plain default cell's width for all.
    for (int c = oldCount; c < n; ++c)
      columnWidths_[static_cast<size_t>(c)] = static_cast<unsigned>(fixedColumnDefaultCell_.GetWidth());
    for (int r = 0; r < rowCount_; ++r)
      for (int c = oldCount; c < n; ++c) rows_[static_cast<size_t>(r)][static_cast<size_t>(c)].reset(CreateCell(r, c));
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // Repeated for the case where an allocation failed before the count was set above.
  columnCount_ = n;
  SetCellModified(true, -1, -1);
  UpdateScrollBars();
  InvalidateGrid();
  return ok;
}

// Moves the border between fixed and scrolling rows, adding rows if there are too few. Cells that
// change sides give up their own colours, so that the default for their new place applies. The
// selection is cleared, and the focus may not stay in a fixed row.
bool CGridCtrl::SetFixedRowCount(int n) {
  if (n == fixedRowCount_) return true;
  if (n < 0) return false;
  ClearSelection();
  topLeftCell_.col = -1;
  if (n > rowCount_ && !SetRowCount(n)) return false;
  if (focusCell_.row < n) SetFocusCell(-1, -1);
  if (n > fixedRowCount_) {
    for (int r = fixedRowCount_; r < n; ++r)
      for (int c = 0; c < columnCount_; ++c) {
        SetCellState(r, c, GetCellState(r, c) | GVIS_FIXED | GVIS_FIXEDROW);
        if (CGridCellBase* cell = GetCell(r, c)) {
          cell->SetForeColor(platform::kColorDefault);
          cell->SetBackColor(platform::kColorDefault);
        }
      }
  } else {
    for (int r = n; r < fixedRowCount_; ++r)
      for (int c = 0; c < columnCount_; ++c) {
        // A cell in a fixed column remains fixed and keeps its colours. Going from 2 fixed rows to
        // 1 beside one fixed column, cell (1, 0) loses only the row bit, while cell (1, 3) loses
        // both.
        if (c < fixedColumnCount_) {
          SetCellState(r, c, GetCellState(r, c) & ~GVIS_FIXEDROW);
        } else {
          SetCellState(r, c, GetCellState(r, c) & ~(GVIS_FIXED | GVIS_FIXEDROW));
          if (CGridCellBase* cell = GetCell(r, c)) {
            cell->SetForeColor(platform::kColorDefault);
            cell->SetBackColor(platform::kColorDefault);
          }
        }
      }
  }
  // Set last, because the loops above use the old count as one end of their range.
  fixedRowCount_ = n;
  InvalidateGrid();
  return true;
}

// The column counterpart of SetFixedRowCount, with the same rules turned round: here a cell in a
// fixed row stays fixed when its column is released.
bool CGridCtrl::SetFixedColumnCount(int n) {
  if (n == fixedColumnCount_) return true;
  if (n < 0) return false;
  if (n > columnCount_ && !SetColumnCount(n)) return false;
  if (focusCell_.col < n) SetFocusCell(-1, -1);
  ClearSelection();
  topLeftCell_.col = -1;
  if (n > fixedColumnCount_) {
    for (int r = 0; r < rowCount_; ++r)
      for (int c = fixedColumnCount_; c < n; ++c) {
        SetCellState(r, c, GetCellState(r, c) | GVIS_FIXED | GVIS_FIXEDCOL);
        if (CGridCellBase* cell = GetCell(r, c)) {
          cell->SetForeColor(platform::kColorDefault);
          cell->SetBackColor(platform::kColorDefault);
        }
      }
  } else {
    for (int r = 0; r < rowCount_; ++r)
      for (int c = n; c < fixedColumnCount_; ++c) {
        if (r < fixedRowCount_) {
          SetCellState(r, c, GetCellState(r, c) & ~GVIS_FIXEDCOL);
        } else {
          SetCellState(r, c, GetCellState(r, c) & ~(GVIS_FIXED | GVIS_FIXEDCOL));
          if (CGridCellBase* cell = GetCell(r, c)) {
            cell->SetForeColor(platform::kColorDefault);
            cell->SetBackColor(platform::kColorDefault);
          }
        }
      }
  }
  fixedColumnCount_ = n;
  InvalidateGrid();
  return true;
}

// Makes a cell for a position without storing it: the caller takes ownership, and null comes back
// if there is no factory or it yields nothing. The cell must know its grid before it is asked for
// its default cell. A corner cell gets both the row and the column bit. Draw flags are copied
// here, so later changes to the default's flags don't reach this cell.
CGridCellBase* CGridCtrl::CreateCell(int row, int col) {
  if (!cellFactory_) return nullptr;
  std::unique_ptr<CGridCellBase> cell = cellFactory_();
  if (!cell) return nullptr;
  cell->SetGrid(this);
  GridCellState state = cell->GetState();
  if (col < fixedColumnCount_) state |= GVIS_FIXED | GVIS_FIXEDCOL;
  if (row < fixedRowCount_) state |= GVIS_FIXED | GVIS_FIXEDROW;
  cell->SetState(state);
  CGridDefaultCell* def = cell->GetDefaultCell();
  cell->SetDrawFlags(def ? def->GetDrawFlags() : 0);
  return cell.release();
}

void CGridCtrl::DestroyCell(int row, int col) {
  // Clearing the state first removes the cell from the selection map; otherwise the map would keep
  // a position whose cell is gone.
  SetCellState(row, col, 0);
  if (row >= 0 && row < static_cast<int>(rows_.size()) && col >= 0 &&
      col < static_cast<int>(rows_[static_cast<size_t>(row)].size()))
    rows_[static_cast<size_t>(row)][static_cast<size_t>(col)].reset();
}

// Selection and focus are cleared while the cells still exist. The counts drop to 0 only after the
// cells are destroyed, because DestroyCell reaches their state through GetCell, which checks the
// counts. With the counts at 0, UpdateScrollBars finds nothing to scroll and hides both bars.
void CGridCtrl::DeleteAllCells() {
  prevSelectedCells_.clear();
  SelectionRangeImpl(-1, -1, -1, -1, false, true);
  // The base's own focus handling: derived parts are gone when this runs.
  CGridCtrl::SetFocusCell(CCellID(-1, -1));
  columnWidths_.clear();
  rowHeights_.clear();
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
    for (int c = 0; c < static_cast<int>(rows_[static_cast<size_t>(r)].size()); ++c) DestroyCell(r, c);
  rows_.clear();
  focusCell_ = CCellID(-1, -1);
  rowCount_ = fixedRowCount_ = columnCount_ = fixedColumnCount_ = 0;
  UpdateScrollBars();
  SetCellModified(true, -1, -1);
}

// Checks the vectors as well as the counts, since the two can disagree in the middle of a resize
// or after a failed one. Null also stands for an empty slot, so callers must test the result.
CGridCellBase* CGridCtrl::GetCell(int row, int col) const {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= columnCount_) return nullptr;
  if (row >= static_cast<int>(rows_.size())) return nullptr;
  const auto& r = rows_[static_cast<size_t>(row)];
  if (col >= static_cast<int>(r.size())) return nullptr;
  return r[static_cast<size_t>(col)].get();
}

CGridDefaultCell* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol) const {
  auto* self = const_cast<CGridCtrl*>(this);
  if (fixedRow) return fixedCol ? &self->fixedRowColumnDefaultCell_ : &self->fixedRowDefaultCell_;
  return fixedCol ? &self->fixedColumnDefaultCell_ : &self->defaultCell_;
}

// The text is complete before the cell is touched, so an argument may point into the cell's
// present text. The cell and the grid are marked as modified, but nothing is repainted.
bool CGridCtrl::FormatCellText(int row, int col, const char* format, ...) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return false;
  va_list args;
  va_start(args, format);
  std::string text = VFormatC(format, args);
  va_end(args);
  cell->SetText(text.c_str());
  SetCellModified(true, row, col);
  return true;
}

// Gives back a copy, which stays valid after the cell's text changes; ClearSelectedCells relies on
// that to restore it. A missing cell looks the same as an empty one.
std::string CGridCtrl::GetCellText(int row, int col) const {
  CGridCellBase* cell = GetCell(row, col);
  return cell ? std::string(cell->GetText()) : std::string();
}

bool CGridCtrl::SetCellBackColor(int row, int col, platform::ColorRef color) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return false;
  cell->SetBackColor(color);
  return true;
}

GridCellState CGridCtrl::GetCellState(int row, int col) const {
  CGridCellBase* cell = GetCell(row, col);
  return cell ? cell->GetState() : 0;
}

// Replaces the whole state. To change one bit, callers combine it with GetCellState first, as the
// methods here do; passing the bare bit would wipe the others and could deselect the cell.
bool CGridCtrl::SetCellState(int row, int col, GridCellState state) {
  // A position without a cell never enters the selected-cell map: the map
  // holds exactly the cells that carry the selected bit.
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return false;
  const bool wasSelected = IsCellInSelection(row, col);
  const std::uint32_t key = SelectedCellKey(row, col);
  if (wasSelected && !(state & GVIS_SELECTED)) {
    selectedCells_.erase(key);
  } else if (!wasSelected && (state & GVIS_SELECTED)) {
    selectedCells_[key] = CCellID(row, col);
  }
  cell->SetState(state);
  return true;
}

unsigned CGridCtrl::GetCellDrawFlags(int row, int col) const {
  CGridCellBase* cell = GetCell(row, col);
  return cell ? cell->GetDrawFlags() : 0;
}

bool CGridCtrl::SetCellDrawFlags(int row, int col, unsigned flags) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return false;
  cell->SetDrawFlags(flags);
  return true;
}

void CGridCtrl::SetCellModified(bool modified, int row, int col) {
  // A negative index means the whole grid. Setting then raises only the grid's flag, while
  // clearing also goes through each cell. Clearing a single cell leaves the grid's flag as it is,
  // since other cells may still be modified.
  if (row < 0 || col < 0) {
    modified_ = modified;
    if (!modified)
      for (int r = 0; r < rowCount_; ++r)
        for (int c = 0; c < columnCount_; ++c) SetCellState(r, c, GetCellState(r, c) & ~GVIS_MODIFIED);
    return;
  }
  if (modified) {
    SetCellState(row, col, GetCellState(row, col) | GVIS_MODIFIED);
    modified_ = true;
  } else {
    SetCellState(row, col, GetCellState(row, col) & ~GVIS_MODIFIED);
  }
}

bool CGridCtrl::IsValidCell(const CCellID& cell) const {
  return cell.row >= 0 && cell.row < rowCount_ && cell.col >= 0 && cell.col < columnCount_;
}

// Gives -1 for a row out of range or without a stored height, so loops that skip hidden rows test
// for <= 0 and not just 0.
int CGridCtrl::GetRowHeight(int row) const {
  if (row < 0 || row >= rowCount_ || row >= static_cast<int>(rowHeights_.size())) return -1;
  return static_cast<int>(rowHeights_[static_cast<size_t>(row)]);
}

int CGridCtrl::GetColumnWidth(int col) const {
  if (col < 0 || col >= columnCount_ || col >= static_cast<int>(columnWidths_.size())) return -1;
  return static_cast<int>(columnWidths_[static_cast<size_t>(col)]);
}

// A height of 0 hides the row. The scroll bars are updated, but repainting is left to the caller.
bool CGridCtrl::SetRowHeight(int row, int height) {
  if (row < 0 || row >= rowCount_ || height < 0) return false;
  rowHeights_[static_cast<size_t>(row)] = static_cast<unsigned>(height);
  UpdateScrollBars();
  return true;
}

bool CGridCtrl::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= columnCount_ || width < 0) return false;
  columnWidths_[static_cast<size_t>(col)] = static_cast<unsigned>(width);
  // The width given becomes the column's layout width. A widening left over from fitting to text
  // would otherwise be subtracted from it at the next fit.
  if (static_cast<size_t>(col) < textWidening_.size()) textWidening_[static_cast<size_t>(col)] = 0;
  UpdateScrollBars();
  return true;
}

int CGridCtrl::GetFixedRowHeight() const {
  int h = 0;
  for (int r = 0; r < fixedRowCount_; ++r) h += GetRowHeight(r);
  return h;
}

int CGridCtrl::GetFixedColumnWidth() const {
  int w = 0;
  for (int c = 0; c < fixedColumnCount_; ++c) w += GetColumnWidth(c);
  return w;
}

// Includes the fixed rows; UpdateScrollBars takes them off to get the part that scrolls.
int CGridCtrl::GetContentHeight() const {
  int h = 0;
  for (int r = 0; r < rowCount_; ++r) h += GetRowHeight(r);
  return h;
}

int CGridCtrl::GetContentWidth() const {
  int w = 0;
  for (int c = 0; c < columnCount_; ++c) w += GetColumnWidth(c);
  return w;
}

// Fails for cells scrolled away above or to the left, but not for those beyond the right or bottom
// edge: ScrollCellIntoView needs their position to know how far to go. With 50 pixels of fixed
// columns, column 3 first and widths of 40, column 5 starts at 50 + 80 = 130.
bool CGridCtrl::GetCellOrigin(int row, int col, Point* point) {
  if (!IsValidCell(row, col)) return false;
  CCellID topLeft;
  if (row >= fixedRowCount_ || col >= fixedColumnCount_) topLeft = GetTopLeftScrollCell(false);
  if ((row >= fixedRowCount_ && row < topLeft.row) || (col >= fixedColumnCount_ && col < topLeft.col)) return false;
  Point p;
  if (col < fixedColumnCount_) {
    for (int c = 0; c < col; ++c) p.x += GetColumnWidth(c);
  } else {
    p.x = GetFixedColumnWidth();
    for (int c = topLeft.col; c < col; ++c) p.x += GetColumnWidth(c);
  }
  if (row < fixedRowCount_) {
    for (int r = 0; r < row; ++r) p.y += GetRowHeight(r);
  } else {
    p.y = GetFixedRowHeight();
    for (int r = topLeft.row; r < row; ++r) p.y += GetRowHeight(r);
  }
  if (point) *point = p;
  return true;
}

// The right and bottom edges belong to the cell: one starting at 130 with width 40 ends at 169. A
// hidden column gives a right edge one less than its left.
bool CGridCtrl::GetCellBounds(int row, int col, Rect* rect) {
  Point origin;
  if (!GetCellOrigin(row, col, &origin)) return false;
  if (rect)
    *rect = Rect{origin.x, origin.y, origin.x + GetColumnWidth(col) - 1, origin.y + GetRowHeight(row) - 1};
  return true;
}

namespace {

// Shares `difference` out over the sizes from `first` on that are not 0; the
// leftover pixels go one each to the first sizes passed (0 sizes count as
// passed but take nothing).
void ShareOut(std::vector<unsigned>& sizes, int first, int difference) {
  int affected = 0;
  for (size_t i = static_cast<size_t>(first); i < sizes.size(); ++i)
    if (sizes[i] != 0) ++affected;
  // Nothing to share with, and the division below would be by zero.
  if (affected == 0) return;
  const int each = difference / affected;
  for (size_t i = static_cast<size_t>(first); i < sizes.size(); ++i)
    if (sizes[i] != 0) sizes[i] = static_cast<unsigned>(static_cast<int>(sizes[i]) + each);
  // Division rounds towards zero, so the remainder has the same size for growing and shrinking.
  // Sizes 50, 50, 50 with 11 to add get 3 each and end as 54, 54, 53; with 11 to take away they
  // end as 46, 46, 47.
  int leftover = std::abs(difference) % affected;
  for (size_t i = static_cast<size_t>(first); i < sizes.size() && leftover > 0; ++i, --leftover) {
    if (sizes[i] == 0) continue;
    sizes[i] = static_cast<unsigned>(static_cast<int>(sizes[i]) + (difference > 0 ? 1 : -1));
  }
}

// Shares `difference` out over the sizes from `first` on that are not 0 so
// that sizes within a pixel of each other stay so: the leftover pixels go
// to the smallest sizes when growing and come from the largest when
// shrinking, the first passed first among equals. Rows are fitted again
// whenever a scroll bar comes or goes, and handing the leftover always to
// the first rows would let them drift apart by a pixel each time.
void ShareOutLevel(std::vector<unsigned>& sizes, int first, int difference) {
  std::vector<size_t> order;
  for (size_t i = static_cast<size_t>(first); i < sizes.size(); ++i)
    if (sizes[i] != 0) order.push_back(i);
  if (order.empty()) return;
  const int affected = static_cast<int>(order.size());
  const int each = difference / affected;
  for (size_t i : order) sizes[i] = static_cast<unsigned>(std::max(0, static_cast<int>(sizes[i]) + each));
  const bool grow = difference > 0;
  // Sorted after the even share and with equal sizes kept in place. Sizes 21, 20, 20 growing by 4
  // become 22, 21, 21, and the pixel left over goes to the second: 22, 22, 21. Given to the first,
  // it would make 23, 21, 21.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return grow ? sizes[a] < sizes[b] : sizes[a] > sizes[b]; });
  const int leftover = std::abs(difference) % affected;
  for (int k = 0; k < leftover; ++k) {
    unsigned& size = sizes[order[static_cast<size_t>(k)]];
    size = grow ? size + 1 : (size > 0 ? size - 1 : 0);
  }
}

}  // namespace

// Stretches or shrinks the shown columns until they fill the client width; hidden ones stay
// hidden. Unless includeFixed is set, only the scrolling columns change, though the fixed ones
// still count towards the width.
void CGridCtrl::FitColumnsToClient(bool includeFixed) {
  if (columnCount_ == 0 || (!includeFixed && columnCount_ <= fixedColumnCount_)) return;
  // The bar goes before the client area is measured. Its bit in barState_ is cleared too, so that
  // UpdateScrollBars knows to show the bar again if it is still needed.
  if (HasWindow() && host_->IsScrollBarShown(platform::ScrollBarKind::Horizontal)) {
    host_->ShowScrollBar(platform::ScrollBarKind::Horizontal, false);
    barState_ &= ~kBarHorz;
  }
  const Rect client = HasWindow() ? host_->ClientRect() : Rect{};
  ShareOut(columnWidths_, includeFixed ? 0 : fixedColumnCount_, client.Width() - GetContentWidth());
  textWidening_.clear();  // the shared-out widths are the layout now
  InvalidateGrid();
  UpdateScrollBars();
}

void CGridCtrl::FitRowsToClient(bool includeFixed) {
  if (rowCount_ == 0 || (!includeFixed && rowCount_ <= fixedRowCount_)) return;
  if (HasWindow() && host_->IsScrollBarShown(platform::ScrollBarKind::Vertical)) {
    host_->ShowScrollBar(platform::ScrollBarKind::Vertical, false);
    barState_ &= ~kBarVert;
  }
  const Rect client = HasWindow() ? host_->ClientRect() : Rect{};
  // Uses the levelling share because rows are refitted again and again. A client height of 400
  // with 370 pixels of rows shares out 30, and a negative difference shrinks the rows.
  ShareOutLevel(rowHeights_, includeFixed ? 0 : fixedRowCount_, client.Height() - GetContentHeight());
  InvalidateGrid();
  UpdateScrollBars();
}

// The widest text of each column, fixed rows included. Empty cells are passed over, so a column
// without text needs 0 and is never widened.
std::vector<int> CGridCtrl::TextWidths() const {
  std::vector<int> needs(static_cast<size_t>(columnCount_), 0);
  for (int c = 0; c < columnCount_; ++c)
    for (int r = 0; r < rowCount_; ++r)
      if (CGridCellBase* cell = GetCell(r, c); cell && *cell->GetText())
        needs[static_cast<size_t>(c)] = std::max(needs[static_cast<size_t>(c)], cell->GetCellExtent(nullptr).cx);
  return needs;
}

void CGridCtrl::FitColumnsToText() { FitColumnsToWidths(TextWidths()); }

// Widens columns where the text needs it and takes the extra back when it no longer does. Width
// needs beyond the column count are ignored, and columns without an entry stay as they are.
void CGridCtrl::FitColumnsToWidths(const std::vector<int>& needs) {
  if (!platform::SystemSettings().ScreenMeasurer()) return;
  textWidening_.resize(static_cast<size_t>(columnCount_), 0);
  // Rows that filled the client area keep filling it when a scroll bar
  // comes or goes, so that no row (an axis) hides behind the bar.
  const bool rowsFill = HasWindow() && GetContentHeight() == host_->ClientRect().Height();
  bool changed = false;
  for (int c = 0; c < columnCount_ && static_cast<size_t>(c) < needs.size(); ++c) {
    const size_t i = static_cast<size_t>(c);
    if (columnWidths_[i] == 0) continue;  // hidden
    // The width without the extra given earlier, so repeated calls don't add up. A layout of 50
    // that needs 65 gets 15 more; if the need later falls to 40, 65 - 15 gives 50 again and the
    // extra becomes 0.
    const int layout = static_cast<int>(columnWidths_[i] - textWidening_[i]);
    const unsigned widening = static_cast<unsigned>(std::max(0, needs[i] - layout));
    if (widening == textWidening_[i]) continue;
    columnWidths_[i] = static_cast<unsigned>(layout) + widening;
    textWidening_[i] = widening;
    changed = true;
  }
  if (!changed) return;
  InvalidateGrid();
  UpdateScrollBars();
  if (rowsFill) FitRowsToClient(true);
}

// The columns are fitted twice because fitting the rows can show or hide the vertical bar, which
// changes the width the columns have to fill.
void CGridCtrl::FitToClientArea(bool includeFixed) {
  FitColumnsToClient(includeFixed);
  FitRowsToClient(includeFixed);
  FitColumnsToClient(includeFixed);
  InvalidateGrid();
}

// Without a window the answer is 0, which ClearSelectedCells takes as consent: there, only a
// negative result is a refusal.
std::intptr_t CGridCtrl::NotifyParent(int row, int col, int code) {
  if (!HasWindow()) return 0;
  GridNotification n;
  n.controlId = host_->ControlId();
  n.code = code;
  n.row = row;
  n.column = col;
  return host_->NotifyParent(n);
}

// Empties the selected cells one by one and lets the parent refuse each. A negative answer to
// GRIDN_BEGINEDIT leaves the cell alone, and one to GRIDN_ENDEDIT puts the old text back.
// Read-only cells are skipped.
void CGridCtrl::ClearSelectedCells() {
  if (!editable_) return;
  bool first = true;
  // Copied: the notifications may change the selection.
  const auto cells = selectedCells_;
  for (const auto& [key, cell] : cells) {
    (void)key;
    if (!(GetCellState(cell.row, cell.col) & GVIS_READONLY)) {
      if (NotifyParent(cell, GRIDN_BEGINEDIT) >= 0) {
        const std::string old = GetCellText(cell.row, cell.col);
        // Looked up again after each notification instead of being held, as the parent may have
        // removed the cell in the meantime.
        if (CGridCellBase* c = GetCell(cell.row, cell.col)) c->SetText("");
        SetCellModified(true, cell.row, cell.col);
        if (NotifyParent(cell, GRIDN_ENDEDIT) >= 0) {
          SetCellModified(true, cell.row, cell.col);
          RedrawCell(cell, nullptr);
        } else if (CGridCellBase* c = GetCell(cell.row, cell.col)) {
          c->SetText(old.c_str());
        }
      }
    }
    if (first) NotifyParent(0, 0, GRIDN_CHANGEBEGIN);
    first = false;
  }
  NotifyParent(0, 0, GRIDN_CHANGEEND);
  NotifyParent(0, 0, GRIDN_CHANGEDONE);
}

// Selects the scrolling cells only; the range starts after the fixed rows and columns. The parent
// hears of it before and after the change.
void CGridCtrl::OnEditSelectAll() {
  NotifyParent(leftClickDownCell_, GRIDN_SELCHANGING);
  SetSelectionRange(fixedRowCount_, fixedColumnCount_, rowCount_ - 1, columnCount_ - 1, false, true);
  NotifyParent(focusCell_, GRIDN_SELCHANGED);
}
