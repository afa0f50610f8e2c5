#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Comparison/controls/grid_cell.h"
#include "Comparison/controls/grid_default_cell.h"
#include "Comparison/controls/grid_types.h"
#include "platform/device_context.h"
#include "platform/window_host.h"

// Scroll-bar request codes, as scroll bars report them, and the dialog codes
// that say which keys the grid wants from a dialog-like parent. Kept out of
// the global namespace: every includer of the grid would get them otherwise.
namespace grid::win {

constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

constexpr unsigned DLGC_WANTARROWS = 0x01;
constexpr unsigned DLGC_WANTTAB = 0x02;
constexpr unsigned DLGC_WANTCHARS = 0x80;

}  // namespace grid::win

// A table of cells with fixed rows at the top and fixed columns at the left
// that stay put while the rest scrolls. The grid draws through the device
// context its host hands it and talks to its window only through the host.
class CGridCtrl {
 public:
  // What the left mouse button is doing.
  enum MouseMode {
    MOUSE_NOTHING = 0,
    MOUSE_SELECT_ALL = 1,
    MOUSE_SELECT_COL = 2,
    MOUSE_SELECT_ROW = 3,
    MOUSE_SELECT_CELLS = 4,
    MOUSE_OVER_ROW_DIVIDE = 6,
    MOUSE_SIZING_ROW = 7,
    MOUSE_OVER_COL_DIVIDE = 8,
    MOUSE_SIZING_COL = 9,
  };
  static constexpr unsigned kAutoScrollTimer = 0x201;
  using CellFactory = std::function<std::unique_ptr<CGridCellBase>()>;

  CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
  virtual ~CGridCtrl();
  CGridCtrl(const CGridCtrl&) = delete;
  CGridCtrl& operator=(const CGridCtrl&) = delete;

  // --- window ---
  // Binds the grid to its window and sizes the rows and columns that exist.
  bool Create(platform::IWindowHost* host);
  platform::IWindowHost* Host() const { return host_; }
  bool HasWindow() const { return host_ && host_->Exists(); }
  bool HasKeyboardFocus() const { return host_ && host_->HasFocus(); }
  void SetHostCursor(platform::CursorShape shape);

  // --- counts ---
  int GetRowCount() const { return rowCount_; }
  int GetColumnCount() const { return columnCount_; }
  int GetFixedRowCount() const { return fixedRowCount_; }
  int GetFixedColumnCount() const { return fixedColumnCount_; }
  bool SetRowCount(int n);
  bool SetColumnCount(int n);
  bool SetFixedRowCount(int n);
  bool SetFixedColumnCount(int n);

  // --- cells ---
  virtual CGridCellBase* CreateCell(int row, int col);
  virtual void DestroyCell(int row, int col);
  // Null makes CreateCell fail.
  void SetCellFactory(CellFactory factory) { cellFactory_ = std::move(factory); }
  CGridCellBase* GetCell(int row, int col) const;
  CGridDefaultCell* GetDefaultCell(bool fixedRow, bool fixedCol) const;
  bool FormatCellText(int row, int col, const char* format, ...) __attribute__((format(printf, 4, 5)));
  std::string GetCellText(int row, int col) const;
  bool SetCellBackColor(int row, int col, platform::ColorRef color);
  GridCellState GetCellState(int row, int col) const;
  bool SetCellState(int row, int col, GridCellState state);
  unsigned GetCellDrawFlags(int row, int col) const;
  bool SetCellDrawFlags(int row, int col, unsigned flags);
  void SetCellModified(bool modified, int row, int col);
  bool GetModified() const { return modified_; }
  bool IsValidCell(const CCellID& cell) const;
  bool IsValidCell(int row, int col) const { return IsValidCell(CCellID(row, col)); }

  // --- geometry ---
  int GetRowHeight(int row) const;
  int GetColumnWidth(int col) const;
  bool SetRowHeight(int row, int height);
  bool SetColumnWidth(int col, int width);
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  int GetContentHeight() const;
  int GetContentWidth() const;
  bool GetCellOrigin(int row, int col, platform::Point* point);
  bool GetCellOrigin(const CCellID& cell, platform::Point* point) { return GetCellOrigin(cell.row, cell.col, point); }
  bool GetCellBounds(int row, int col, platform::Rect* rect);
  void FitColumnsToClient(bool includeFixed);
  void FitRowsToClient(bool includeFixed);
  void FitToClientArea(bool includeFixed);
  bool FitColumnToContent(int col, unsigned style, bool updateScrollBars);
  // Widens each column whose widest text would be cut to the width that text
  // needs (the grid scrolls then), and gives back what an earlier call added
  // where the texts fit again. Call after changing the texts.
  void FitColumnsToText();
  // The width the widest text of each column needs (0 where it has none).
  std::vector<int> TextWidths() const;
  // FitColumnsToText to given widths, one per column: grids shown one above
  // the other pass the wider of their needs, so that their columns line up.
  void FitColumnsToWidths(const std::vector<int>& needs);
  bool FitRowToContent(int row, bool updateScrollBars);

  // --- parent and system ---
  std::intptr_t NotifyParent(int row, int col, int code);
  std::intptr_t NotifyParent(const CCellID& cell, int code) { return NotifyParent(cell.row, cell.col, code); }
  virtual void OnEditSelectAll();
  virtual void ClearSelectedCells();
  static int GetWheelScrollLines();
  void InitDefaultCells();

  // --- painting and scrolling ---
  virtual void OnPaint(platform::IDeviceContext* dc);
  bool OnEraseBkgnd() { return true; }
  virtual void OnDraw(platform::IDeviceContext* dc);
  virtual void EraseBackground(platform::IDeviceContext* dc);
  virtual bool RedrawCell(int row, int col, platform::IDeviceContext* dc);
  bool RedrawCell(const CCellID& cell, platform::IDeviceContext* dc) { return RedrawCell(cell.row, cell.col, dc); }
  bool InvalidateCell(int row, int col);
  bool InvalidateCell(const CCellID& cell) { return InvalidateCell(cell.row, cell.col); }
  CCellID GetTopLeftScrollCell(bool recalc);
  CCellSpan GetVisibleScrollRange(platform::Rect* rect, bool recalc);
  bool IsCellOnScreen(int row, int col);
  void ScrollCellIntoView(int row, int col);
  void UpdateScrollBars();
  void SetScrollPosition(platform::ScrollBarKind bar, int pos, bool redraw);
  int GetScrollPosition(platform::ScrollBarKind bar) const;
  virtual void OnVScroll(int code);
  virtual void OnHScroll(int code);
  virtual void OnMouseWheel(unsigned flags, int delta, platform::Point point);
  virtual void OnSize(int cx, int cy);
  virtual void OnSetFocus();
  virtual void OnKillFocus();
  virtual void OnSysColorChange();
  const platform::LogFont* OnGetFont() const { return defaultCell_.GetGdiFont(); }

  // --- focus, selection, keyboard and mouse ---
  CCellID CellFromPoint(platform::Point point, bool allowFixed);
  virtual CCellID SetFocusCell(CCellID cell);
  CCellID SetFocusCell(int row, int col) { return SetFocusCell(CCellID(row, col)); }
  CCellID GetFocusCell() const { return focusCell_; }
  virtual bool IsCellFixed(int row, int col) const;
  virtual void SetSelectionRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint, bool selectCells);
  void SetSelectionRange(const CCellSpan& span, bool forceRepaint, bool selectCells) {
    SetSelectionRange(span.minRow, span.minCol, span.maxRow, span.maxCol, forceRepaint, selectCells);
  }
  void SelectWholeGrid();
  virtual void SelectColumns(CCellID cell, bool forceRepaint, bool selectCells);
  void SelectRows(CCellID cell, bool forceRepaint, bool selectCells);
  virtual void SelectCells(CCellID cell, bool forceRepaint, bool selectCells);
  void ExtendSelection(CCellID cell);
  virtual void OnFixedColumnClick(CCellID& cell);
  virtual void OnFixedRowClick(CCellID& cell);
  bool IsCellInSelection(int row, int col) const;
  bool IsCellInSelection(const CCellID& cell) const { return IsCellInSelection(cell.row, cell.col); }
  void ClearSelection();
  bool IsOverColumnBorder(platform::Point point);
  bool IsOverRowBorder(platform::Point point);
  unsigned OnGetDlgCode() const;
  virtual void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags);
  virtual void OnLButtonDown(unsigned flags, platform::Point point);
  virtual void OnLButtonUp(unsigned flags, platform::Point point);
  virtual void OnLButtonDblClk(unsigned flags, platform::Point point);
  virtual void OnMouseMove(unsigned flags, platform::Point point);
  virtual void OnRButtonUp(unsigned flags, platform::Point point);
  virtual void OnTimer(unsigned id);
  // True: the cursor was set. `screen` is where the mouse is.
  virtual bool OnSetCursor(bool inClient, platform::Point screen);
  virtual void OnCaptureChanged(bool capturedByOther);

  // --- state the cells and owners read ---
  const std::map<std::uint32_t, CCellID>& GetSelectedCells() const { return selectedCells_; }
  const std::map<std::uint32_t, CCellID>& GetPrevSelectedCells() const { return prevSelectedCells_; }
  int GetMouseMode() const { return mouseMode_; }
  int GetGridLines() const { return gridLines_; }
  bool GetFrameFocusCell() const { return frameFocusCell_; }
  bool GetTrackFocusCell() const { return trackFocusCell_; }
  bool GetTitleTips() const { return titleTips_; }
  void EnableTitleTips(bool on) { titleTips_ = on; }
  bool GetRowResize() const { return allowRowResize_; }
  bool GetColumnResize() const { return allowColumnResize_; }
  void SetRowResize(bool on) { allowRowResize_ = on; }
  void SetColumnResize(bool on) { allowColumnResize_ = on; }
  bool GetAllowDraw() const { return allowDraw_; }
  void SetAllowDraw(bool on) { allowDraw_ = on; }
  int GetBarState() const { return barState_; }
  int GetVScrollMax() const { return vScrollMax_; }
  int GetHScrollMax() const { return hScrollMax_; }
  int GetRowsPerWheelNotch() const { return rowsPerWheelNotch_; }
  void SetRowsPerWheelNotch(int lines) { rowsPerWheelNotch_ = lines; }
  platform::ColorRef GetGridBkColor() const { return gridBackColor_; }
  platform::ColorRef GetGridLineColor() const { return gridLineColor_; }
  CCellID GetSelectionStartCell() const { return selectionStartCell_; }
  // The column or row border being dragged, drawn inverted; empty when none.
  platform::Rect GetTrackerBar() const { return trackerBar_; }

 protected:
  static constexpr int kBarHorz = 1;
  static constexpr int kBarVert = 2;
  // Rows scroll under the vertical bar, columns under the horizontal one.
  enum class Axis { Rows, Columns };

  // One scroll request on the bar of `axis`.
  void Scroll(Axis axis, int code);
  // From `from`, stepping by `step` (1 or -1) up to `last` included, the
  // first row or column whose size is above 0; none when every one is hidden.
  std::optional<int> FirstShown(Axis axis, int from, int last, int step) const;

  void InvalidateGrid();
  std::unique_ptr<platform::IDeviceContext> ClientDC();
  // The cells that show a column's header: the fixed rows (the axis row in a
  // fixed-axis grid).
  virtual void RedrawColumnHeader(int col);
  void RedrawRowHeader(int row);
  // True for the rows a click treats as fixed rows.
  virtual bool IsHeaderRow(int row) const { return row < fixedRowCount_; }
  // Where drag auto-scrolling starts below (limit) and the y it probes there.
  virtual void AutoScrollBottom(int* limit, int* probeY);
  // How far the grid lines reach: vertical lines end at verticalBottom,
  // horizontal lines are drawn under the rows up to lastRowWithLine.
  virtual void GridLineLimits(const platform::Rect& visible, int maxVisibleRow, int* verticalBottom,
                              int* lastRowWithLine);
  // Repaints a changed cell now when a context is at hand, later otherwise.
  void RepaintSelectionCell(const CCellID& cell, const CCellSpan& visible, platform::IDeviceContext* dc);
  // Moves the focus to an already clamped cell (prev: the old focus cell).
  void MoveFocus(CCellID prev);
  // Selection with bounds already clamped.
  void SelectionRangeImpl(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint, bool selectCells);
  void DeleteAllCells();
  void ShowTrackerBar(const platform::Rect& bar);
  void PaintBuffered(platform::IDeviceContext* dc);
  void SendKey(unsigned nChar) { CGridCtrl::OnKeyDown(nChar, 1, 0); }

  platform::IWindowHost* host_ = nullptr;

  platform::ColorRef gridBackColor_ = 0;
  platform::ColorRef gridLineColor_ = 0xC0C0C0;
  platform::ColorRef sysWindowText_ = 0, sysWindow_ = 0, sys3DFace_ = 0, sys3DShadow_ = 0;
  int gridLines_ = 3;
  bool editable_ = true;
  bool modified_ = false;
  // Fixed when the grid is made: no grid of the programs selects whole rows
  // as a list does. The selection code still reads it.
  const bool listMode_ = false;
  bool singleRowSelection_ = false;
  bool singleColSelection_ = false;
  bool allowDraw_ = true;
  bool enableSelection_ = true;
  bool fixedColumnSelection_ = true;
  bool fixedRowSelection_ = true;
  bool handleTabKey_ = true;
  // Painting goes off screen; the window host always buffers a paint, so
  // the grid itself never reads this.
  const bool doubleBuffer_ = true;
  bool titleTips_ = true;
  int barState_ = 0;
  // Fixed when made, like listMode_; no operation of the grid reads them.
  const bool hiddenColumnUnhide_ = true, hiddenRowUnhide_ = true;
  bool allowColumnHide_ = true, allowRowHide_ = true;
  bool trackFocusCell_ = true;
  bool frameFocusCell_ = true;
  int autoSizeStyle_ = 3;
  int rowCount_ = 0, fixedRowCount_ = 0, columnCount_ = 0, fixedColumnCount_ = 0;
  std::vector<unsigned> rowHeights_, columnWidths_;
  std::vector<unsigned> textWidening_;  // per column: what FitColumnsToText added to its width
  int vScrollMax_ = 0, hScrollMax_ = 0;
  CellFactory cellFactory_;
  CGridDefaultCell defaultCell_, fixedColumnDefaultCell_, fixedRowDefaultCell_, fixedRowColumnDefaultCell_;
  std::vector<std::vector<std::unique_ptr<CGridCellBase>>> rows_;
  int mouseMode_ = MOUSE_NOTHING;
  bool leftButtonDown_ = false, rightButtonDown_ = false;
  platform::Point leftClickDownPoint_, lastMousePoint_;
  CCellID leftClickDownCell_, selectionStartCell_;
  // A border drag found the column or row it sizes (leftClickDownCell_);
  // a border whose column or row is scrolled out of view has none.
  bool sizingTargetFound_ = false;
  CCellID focusCell_;
  CCellID topLeftCell_;
  unsigned timerId_ = 0;
  unsigned timerInterval_ = 25;
  int resizeCaptureRange_ = 3;
  bool allowRowResize_ = true, allowColumnResize_ = true;
  int rowsPerWheelNotch_ = 3;
  std::map<std::uint32_t, CCellID> selectedCells_, prevSelectedCells_;
  platform::Rect trackerBar_;
};
