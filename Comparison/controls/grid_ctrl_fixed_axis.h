#pragma once
#include "Comparison/controls/grid_ctrl_kora.h"

// A table with its y axis in column 0 and its x axis in the last row, below
// the values. The axis row is drawn and treated as a fixed row while the
// fixed-row count stays 0: focus and selection never enter it.
class CGridCtrlFixedAxis : public CGridCtrlKORA {
 public:
  ~CGridCtrlFixedAxis() override = default;

  // (n + 1) x (n + 1) cells; "Arial" of fontHeight on the plain, fixed-row and
  // fixed-column default cells.
  void Create2D(platform::IWindowHost* host, int n, int fontHeight);
  // 9 x 17 and 17 x 32 cells; "Arial" 15 on the plain default cell.
  void Create9x17(platform::IWindowHost* host);
  void Create17x32(platform::IWindowHost* host);

  using CGridCtrl::SetFocusCell;
  CCellID SetFocusCell(CCellID cell) override;
  bool IsCellFixed(int row, int col) const override;
  void SetSelectionRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint, bool selectCells) override;
  using CGridCtrl::SetSelectionRange;
  void EraseBackground(platform::IDeviceContext* dc) override;
  void OnFixedColumnClick(CCellID& cell) override;
  void SelectColumns(CCellID cell, bool forceRepaint, bool selectCells) override;
  void SelectCells(CCellID cell, bool forceRepaint, bool selectCells) override;
  void OnRButtonUp(unsigned flags, platform::Point point) override;

 protected:
  void RedrawColumnHeader(int col) override;
  bool IsHeaderRow(int row) const override { return row == rowCount_ - 1; }
  void AutoScrollBottom(int* limit, int* probeY) override;
  void GridLineLimits(const platform::Rect& visible, int maxVisibleRow, int* verticalBottom,
                      int* lastRowWithLine) override;

 private:
  void CreateFrame(platform::IWindowHost* host, int rows, int cols);
  void CreateWithSplitAxis(platform::IWindowHost* host, int rows, int cols);
};
