#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QWidget>

#include "Comparison/controls/grid_ctrl_fixed_axis.h"
#include "Comparison/controls/qt/grid_widget.h"

namespace {

using grid::win::SB_LINERIGHT;

// The test main has made the one application object.
QApplication& App() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

QRgb Pixel(GridWidget* w, int x, int y) {
  const QImage image = w->viewport()->grab().toImage();
  return image.pixel(x, y) & 0xFFFFFF;
}

struct TableSize {
  const char* name;
  int rows, cols;
};

class GridWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    window = std::make_unique<QWidget>();
    window->resize(900, 700);
    window->show();
    QApplication::processEvents();
  }
  std::unique_ptr<QWidget> window;
};

// Every grid size the form view uses can be made, filled, coloured,
// scrolled and clicked in a real window.
TEST_F(GridWidgetTest, EveryFormViewGridWorksInAWindow) {
  const TableSize sizes[] = {{"17x17", 17, 17}, {"17x32", 17, 32}, {"32x32", 32, 32},
                             {"9x17", 9, 17},   {"7x7", 7, 7},     {"9x9", 9, 9}};
  for (const TableSize& s : sizes) {
    SCOPED_TRACE(s.name);
    GridWidget* w = nullptr;
    const QRect rect(10, 10, 600, 400);
    if (s.rows == 9 && s.cols == 17)
      w = GridWidget::CreateTable9x17(window.get(), rect, 3004);
    else if (s.rows == 17 && s.cols == 32)
      w = GridWidget::CreateTable17x32(window.get(), rect, 3007);
    else
      w = GridWidget::CreateTableGrid(window.get(), rect, s.rows - 1, 3002, 14);
    CGridCtrl& g = w->Grid();
    ASSERT_EQ(g.GetRowCount(), s.rows);
    ASSERT_EQ(g.GetColumnCount(), s.cols);
    // Fitted to the window: the cells fill the client area.
    EXPECT_EQ(g.GetContentWidth(), w->ClientRect().Width());
    EXPECT_EQ(g.GetContentHeight(), w->ClientRect().Height());
    for (int r = 0; r < s.rows - 1; ++r)
      for (int c = 1; c < s.cols; ++c) {
        g.SetCellState(r, c, g.GetCellState(r, c) | GVIS_READONLY);
        EXPECT_TRUE(g.FormatCellText(r, c, "%.1f", r * 1.5 + c));
      }
    EXPECT_TRUE(g.SetCellBackColor(0, 1, 0x0000FF));
    QApplication::processEvents();
    platform::Rect cell;
    ASSERT_TRUE(g.GetCellBounds(0, 1, &cell));
    EXPECT_EQ(Pixel(w, cell.left + 1, cell.top + 1), 0xFF0000u) << "red, as 0x00BBGGRR 0x0000FF";

    // Click a data cell: it takes the focus and the selection.
    std::vector<int> codes;
    w->onNotify = [&codes](const platform::ParentNotification& n) {
      codes.push_back(n.command ? 1000 : n.code);
      return std::intptr_t{0};
    };
    platform::Rect target;
    ASSERT_TRUE(g.GetCellBounds(1, 2, &target));
    const platform::Point p{target.left + 3, target.top + 3};
    g.OnLButtonDown(0, p);
    g.OnLButtonUp(0, p);
    EXPECT_EQ(g.GetFocusCell(), CCellID(1, 2));
    EXPECT_TRUE(g.GetCellState(1, 2) & GVIS_SELECTED);
    QApplication::processEvents();  // the posted click command
    EXPECT_EQ(codes, (std::vector<int>{GRIDN_SELCHANGING, GRIDN_SELCHANGED, NM_CLICK, 1000}));

    // A text too wide for the last column widens it past the grid: the
    // horizontal bar comes, and the rows, which filled the grid, are fitted
    // again to the room above it, so that the axis row is not hidden.
    ASSERT_EQ(g.GetContentHeight(), w->ClientRect().Height());
    EXPECT_TRUE(g.FormatCellText(0, s.cols - 1, "%s", "-123456789012.5"));
    g.FitColumnsToText();
    EXPECT_TRUE(w->IsScrollBarShown(platform::ScrollBarKind::Horizontal));
    EXPECT_EQ(g.GetContentHeight(), w->ClientRect().Height()) << "rows fitted to the room above the bar";
    platform::Rect axis;
    ASSERT_TRUE(g.GetCellBounds(s.rows - 1, 0, &axis));
    EXPECT_LE(axis.bottom, w->ClientRect().bottom - 1) << "the axis row lies whole above the bar";

    // Narrow the window's columns so that it must scroll, then scroll.
    for (int c = 1; c < s.cols; ++c) g.SetColumnWidth(c, 150);
    g.UpdateScrollBars();
    EXPECT_TRUE(w->IsScrollBarShown(platform::ScrollBarKind::Horizontal));
    g.OnHScroll(SB_LINERIGHT);
    EXPECT_EQ(w->horizontalScrollBar()->value(), 150);
    EXPECT_EQ(g.GetTopLeftScrollCell(false).col, 2);
    delete w;
  }
}

TEST_F(GridWidgetTest, CurveGridIsTwoFixedRowsOfSixteen) {
  GridWidget* w = GridWidget::CreateCurveGrid(window.get(), QRect(10, 10, 640, 60), 3000);
  CGridCtrl& g = w->Grid();
  EXPECT_EQ(g.GetRowCount(), 2);
  EXPECT_EQ(g.GetColumnCount(), 16);
  EXPECT_EQ(g.GetFixedRowCount(), 2);
  for (int c = 0; c < 16; ++c) {
    EXPECT_TRUE(g.FormatCellText(0, c, "%.0f", c * 10.0));
    EXPECT_TRUE(g.FormatCellText(1, c, "%.0f", c * 11.0));
  }
  // A click selects nothing and gives no focus: every cell is fixed.
  platform::Rect r;
  ASSERT_TRUE(g.GetCellBounds(1, 3, &r));
  g.OnLButtonDown(0, {r.left + 5, r.top + 5});
  g.OnLButtonUp(0, {r.left + 5, r.top + 5});
  EXPECT_FALSE(g.IsValidCell(g.GetFocusCell()));
  EXPECT_TRUE(g.GetSelectedCells().empty());
  const QImage image = w->viewport()->grab().toImage();
  EXPECT_EQ(image.width(), w->ClientRect().Width());
  delete w;
}

// Grid lines are drawn in light grey between data cells, and the axis row has none.
TEST_F(GridWidgetTest, GridLinePixels) {
  GridWidget* w = GridWidget::CreateTableGrid(window.get(), QRect(10, 10, 400, 300), 6, 3005, 14);
  CGridCtrl& g = w->Grid();
  platform::Rect a, axis;
  ASSERT_TRUE(g.GetCellBounds(2, 2, &a));
  ASSERT_TRUE(g.GetCellBounds(6, 2, &axis));
  const int midY = (a.top + a.bottom) / 2;
  EXPECT_EQ(Pixel(w, a.right, midY), 0xC0C0C0u) << "vertical line at the cell's last column";
  EXPECT_EQ(Pixel(w, a.right - 3, midY), 0xC8C8C8u) << "the data background";
  EXPECT_NE(Pixel(w, axis.right, (axis.top + axis.bottom) / 2), 0xC0C0C0u) << "no line across the axis row";
  delete w;
}

// The focus cell is framed only while the grid has the keyboard focus.
TEST_F(GridWidgetTest, FocusFrameOnlyWithFocus) {
  GridWidget* w = GridWidget::CreateTableGrid(window.get(), QRect(10, 10, 400, 300), 6, 3005, 14);
  CGridCtrl& g = w->Grid();
  g.SetFocusCell(2, 2);
  platform::Rect r;
  ASSERT_TRUE(g.GetCellBounds(2, 2, &r));
  const int midY = (r.top + r.bottom) / 2;
  w->clearFocus();
  QApplication::processEvents();
  ASSERT_FALSE(w->hasFocus());
  EXPECT_EQ(Pixel(w, r.left, midY), 0xC8C8C8u);

  window->activateWindow();
  w->setFocus();
  QApplication::processEvents();
  if (!w->hasFocus()) GTEST_SKIP() << "this platform gives no keyboard focus";
  const QRgb framed = Pixel(w, r.left, midY);
  EXPECT_EQ(framed, QApplication::palette().color(QPalette::Text).rgb() & 0xFFFFFFu) << "framed in the text colour";
  delete w;
}

}  // namespace
