#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "Comparison/controls/grid_ctrl.h"
#include "platform/doubles/fake_system_settings.h"
#include "platform/doubles/fake_window_host.h"

// A grid on a fake window with fixed text metrics: the default cells measure
// " " as 4 pixels and " XXXXXXXXXXXX " as 92 x 13, so rows are 19 high and
// columns 92 wide until a test changes them.
struct GridFixture : ::testing::Test {
  platform::FakeSystemSettings sys;  // installed before any grid is made
  platform::FakeWindowHost host;

  // A plain grid with the given counts, every row `rowH` and column `colW`.
  std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols, int fixedRows, int fixedCols, int rowH = 20,
                                      int colW = 50) {
    auto grid = std::make_unique<CGridCtrl>();
    grid->Create(&host);
    grid->SetRowCount(rows);
    grid->SetColumnCount(cols);
    grid->SetFixedRowCount(fixedRows);
    grid->SetFixedColumnCount(fixedCols);
    for (int r = 0; r < rows; ++r) grid->SetRowHeight(r, rowH);
    for (int c = 0; c < cols; ++c) grid->SetColumnWidth(c, colW);
    host.notifications.clear();
    host.invalidations.clear();
    return grid;
  }

  // The centre of a cell as laid out now.
  static platform::Point Centre(CGridCtrl& grid, int row, int col) {
    platform::Rect r;
    EXPECT_TRUE(grid.GetCellBounds(row, col, &r)) << row << "," << col;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  static std::vector<CCellID> Selected(const CGridCtrl& grid) {
    std::vector<CCellID> out;
    for (const auto& [key, cell] : grid.GetSelectedCells()) out.push_back(cell);
    std::sort(out.begin(), out.end(), [](const CCellID& a, const CCellID& b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return out;
  }
};

inline std::ostream& operator<<(std::ostream& os, const CCellID& c) { return os << "(" << c.row << "," << c.col << ")"; }
