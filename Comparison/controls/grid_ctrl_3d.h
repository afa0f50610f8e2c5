#pragma once
#include "Comparison/controls/grid_ctrl_kora.h"

// The two-row curve grid: 2 x 16 cells, both rows fixed (file 1 above,
// file 2 below).
class CGridCtrl3D : public CGridCtrlKORA {
 public:
  ~CGridCtrl3D() override = default;

  // Binds the grid to its window and sets it up; the host's client area is
  // shared out over the 16 columns and 2 rows.
  void Create1D(platform::IWindowHost* host);
  void OnRButtonUp(unsigned flags, platform::Point point) override;
};
