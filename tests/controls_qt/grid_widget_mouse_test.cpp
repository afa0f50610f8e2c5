// The grid host driven as a person drives it: mouse and key events go in
// through the window, so Qt's own ordering (press, release, press, double
// click, release), implicit grab and focus chain apply.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/qt/grid_widget.h"

namespace {

// Runs the event loop until `done` holds or a generous time has passed.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(10);
  }
  return done();
}

void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(10);
  }
}

std::vector<int> Widths(CGridCtrl& g) {
  std::vector<int> w;
  for (int c = 0; c < g.GetColumnCount(); ++c) w.push_back(g.GetColumnWidth(c));
  return w;
}

class GridWidgetMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(900, 600);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    // Leave no button held for the next test.
    if (grid) QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    window.reset();
  }

  // A curve grid: two fixed rows of sixteen columns, whose borders can be dragged.
  GridWidget* MakeCurveGrid() {
    grid = GridWidget::CreateCurveGrid(window.get(), QRect(10, 10, 640, 60), 3000);
    CGridCtrl& g = grid->Grid();
    for (int c = 0; c < 16; ++c) {
      g.FormatCellText(0, c, "%.0f", c * 10.0);
      g.FormatCellText(1, c, "%.0f", c * 11.0);
    }
    QApplication::processEvents();
    return grid;
  }

  QWidget* Port() { return grid->viewport(); }

  std::unique_ptr<QWidget> window;
  GridWidget* grid = nullptr;
};

struct FitCase {
  const char* name;
  int width;  // the column's width before the double click
};

// A double click on a column's right border fits the column to its text,
// whether it was too wide or too narrow.
TEST_F(GridWidgetMouseTest, DoubleClickOnColumnBorderFitsTheColumn) {
  const FitCase cases[] = {{"too wide", 200}, {"too narrow", 12}};
  for (const FitCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    MakeCurveGrid();
    CGridCtrl& g = grid->Grid();
    const int col = 3;
    g.FormatCellText(0, col, "%s", "123456.789");
    g.SetColumnWidth(col, fc.width);
    g.UpdateScrollBars();
    QApplication::processEvents();
    platform::Rect cell;
    ASSERT_TRUE(g.GetCellBounds(0, col, &cell));
    const QPoint border(cell.left + fc.width - 1, 10);
    const std::vector<int> before = Widths(g);

    QTest::mouseMove(Port(), border);
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, border);
    QApplication::processEvents();

    const int fitted = g.GetColumnWidth(col);
    EXPECT_NE(fitted, fc.width) << "the double click changed the width";
    // The width is the fit: fitting once more leaves it where it is.
    ASSERT_TRUE(g.FitColumnToContent(col, 0, true));
    EXPECT_EQ(g.GetColumnWidth(col), fitted);
    // The long text is wider than a short column's fit, so it did not just shrink.
    ASSERT_TRUE(g.FitColumnToContent(5, 0, true));
    EXPECT_GT(fitted, g.GetColumnWidth(5));
    // No other column moved.
    std::vector<int> after = Widths(g);
    after[col] = before[col];
    after[5] = before[5];
    EXPECT_EQ(after, before);
    delete grid;
    grid = nullptr;
  }
}

// While a border is dragged the cursor stays the sizing cursor, wherever
// the mouse goes over the cells.
TEST_F(GridWidgetMouseTest, SizingCursorHoldsDuringABorderDrag) {
  MakeCurveGrid();
  CGridCtrl& g = grid->Grid();
  platform::Rect cell;
  ASSERT_TRUE(g.GetCellBounds(0, 4, &cell));
  const int width = g.GetColumnWidth(4);
  const QPoint border(cell.left + width - 2, 10);
  QTest::mouseMove(Port(), border);
  ASSERT_EQ(Port()->cursor().shape(), Qt::SizeHorCursor) << "over a border before the press";
  QTest::mousePress(Port(), Qt::LeftButton, {}, border);
  for (int dx : {-10, -25, 7, 30, 45}) {
    const QPoint p(border.x() + dx, 30);
    QTest::mouseMove(Port(), p);
    EXPECT_EQ(Port()->cursor().shape(), Qt::SizeHorCursor) << "after a move by " << dx;
  }
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, QPoint(border.x() + 45, 30));
  EXPECT_EQ(g.GetColumnWidth(4), width - 2 + 45) << "the drag sized the column to the release point";
  QTest::mouseMove(Port(), QPoint(cell.left + 20, 40));
  EXPECT_EQ(Port()->cursor().shape(), Qt::ArrowCursor) << "back to the arrow away from the border";
}

// Ctrl+Tab leaves the grid for the next control, as Tab does in a dialog;
// plain Tab stays with the grid, which moves its focus cell.
TEST_F(GridWidgetMouseTest, CtrlTabLeavesTheGrid) {
  grid = GridWidget::CreateTableGrid(window.get(), QRect(10, 10, 400, 300), 6, 3002, 14);
  auto* edit = new QLineEdit(window.get());
  edit->setGeometry(10, 330, 200, 24);
  edit->show();
  QWidget::setTabOrder(grid, edit);
  CGridCtrl& g = grid->Grid();
  g.SetFocusCell(1, 2);
  grid->setFocus();
  if (!WaitFor([&] { return grid->hasFocus(); }, 2000)) GTEST_SKIP() << "this platform gives no keyboard focus";

  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_TRUE(grid->hasFocus()) << "Tab is the grid's";
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 3));

  QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_TRUE(WaitFor([&] { return edit->hasFocus(); }, 2000)) << "Ctrl+Tab moved on to the next control";
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 3)) << "the grid did not take the key";
}

// A drag from a cell to beyond the grid's right edge scrolls it on a timer; when the grid
// loses the mouse in the middle (the focus goes elsewhere, the window is
// hidden) the scrolling stops.
TEST_F(GridWidgetMouseTest, CaptureLossStopsAutoScroll) {
  enum Loss { FocusTaken, WindowHidden };
  for (Loss loss : {FocusTaken, WindowHidden}) {
    SCOPED_TRACE(loss == FocusTaken ? "focus taken" : "window hidden");
    if (!window->isVisible()) {
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    grid = GridWidget::CreateTableGrid(window.get(), QRect(10, 10, 400, 200), 16, 3002, 14);
    auto* edit = new QLineEdit(window.get());
    edit->setGeometry(10, 330, 200, 24);
    edit->show();
    CGridCtrl& g = grid->Grid();
    for (int c = 1; c < g.GetColumnCount(); ++c) g.SetColumnWidth(c, 80);
    g.UpdateScrollBars();
    QApplication::processEvents();
    QScrollBar* bar = grid->horizontalScrollBar();
    ASSERT_TRUE(grid->IsScrollBarShown(platform::ScrollBarKind::Horizontal));
    ASSERT_EQ(bar->value(), 0);

    platform::Rect cell;
    ASSERT_TRUE(g.GetCellBounds(1, 3, &cell));
    QTest::mousePress(Port(), Qt::LeftButton, {}, QPoint(cell.left + 5, cell.top + 5));
    // The timer reads where the mouse is: right of the grid.
    const QPoint beyond = Port()->mapToGlobal(QPoint(Port()->width() + 40, cell.top + 5));
    QCursor::setPos(beyond);
    if (QCursor::pos() != beyond) GTEST_SKIP() << "this platform cannot place the cursor";
    ASSERT_TRUE(WaitFor([&] { return bar->value() > 0; })) << "the drag beyond the grid scrolls it";

    if (loss == FocusTaken) {
      edit->setFocus();
      ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }, 2000));
    } else {
      window->hide();
    }
    QApplication::processEvents();
    const int stopped = bar->value();
    Settle(400);  // many timer periods
    EXPECT_EQ(bar->value(), stopped) << "no scrolling after the grid lost the mouse";
    QCursor::setPos(Port()->mapToGlobal(QPoint(5, 5)));
    delete grid;
    grid = nullptr;
    delete edit;
  }
}

// The left border of the first visible column, when the column before it is
// scrolled out of view, has no column to size: the drag sizes nothing, and
// neither does a later click.
TEST_F(GridWidgetMouseTest, DragThatCannotSizeSizesNothing) {
  MakeCurveGrid();
  CGridCtrl& g = grid->Grid();
  // Rows lower than the window leave room for a horizontal scroll bar.
  grid->setGeometry(10, 10, 640, 100);
  g.SetRowHeight(0, 20);
  g.SetRowHeight(1, 20);
  for (int c = 0; c < 16; ++c) g.SetColumnWidth(c, 100);
  g.UpdateScrollBars();
  QApplication::processEvents();
  ASSERT_TRUE(grid->IsScrollBarShown(platform::ScrollBarKind::Horizontal));
  grid->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QApplication::processEvents();
  ASSERT_EQ(g.GetTopLeftScrollCell(false).col, 1) << "column 0 is scrolled away";
  const std::vector<int> before = Widths(g);

  const QPoint border(1, 10);
  QTest::mouseMove(Port(), border);
  QTest::mousePress(Port(), Qt::LeftButton, {}, border);
  QTest::mouseMove(Port(), QPoint(40, 12));
  QTest::mouseMove(Port(), QPoint(60, 12));
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, QPoint(60, 12));
  EXPECT_EQ(Widths(g), before) << "after the drag";
  EXPECT_EQ(g.GetMouseMode(), CGridCtrl::MOUSE_NOTHING);

  QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(150, 30));
  EXPECT_EQ(Widths(g), before) << "after a later click";
}

}  // namespace
