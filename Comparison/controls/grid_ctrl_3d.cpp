/*
 * Prepares a small fixed-size grid, binding the window and setting the counts before it shares out
 * the client area and centres the text, and turns a right click into a focus move or, outside the
 * cells, a notice to the parent.
 */
#include "Comparison/controls/grid_ctrl_3d.h"

#include <algorithm>

#include "Comparison/controls/grid_program_fonts.h"

void CGridCtrl3D::Create1D(platform::IWindowHost* host) {
  Create(host);
  SetRowCount(2);
  SetColumnCount(16);
  SetFixedRowCount(2);
  FitToClientArea(true);
  const platform::LogFont font = ArialOfHeight(15);
  GetDefaultCell(false, false)->SetFont(&font);
  for (int c = 0; c < 16; ++c) {
    SetCellDrawFlags(0, c, GetCellDrawFlags(0, c) | platform::DT_CENTER);
    SetCellDrawFlags(1, c, GetCellDrawFlags(0, c) | platform::DT_CENTER);
  }
  EnableTitleTips(false);
}

void CGridCtrl3D::OnRButtonUp(unsigned, platform::Point point) {
  rightButtonDown_ = false;
  const CCellID cell = CellFromPoint(point, true);
  if (!IsValidCell(cell)) {
    NotifyParent(-1, -1, NM_RCLICK);
    return;
  }
  // Asking for no focus first makes the next call a change even when the click lands on the cell
  // that already has the focus.
  SetFocusCell(-1, -1);
  SetFocusCell(std::max(cell.row, fixedRowCount_), std::max(cell.col, fixedColumnCount_));
}
