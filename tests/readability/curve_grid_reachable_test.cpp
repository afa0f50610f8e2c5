// Opens two tunes whose input calibration has a fourteen-digit value in every
// column, in the real frame and form view, and shows every curve page: the
// columns widen to fit the numbers, and where that makes them wider than the
// room the pane has, the grid must scroll so that the last column can still
// be seen whole, with both rows whole and tall enough for their text, and
// the values stay over their breakpoints.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Comparison/controls/grid_cell_base.h"
#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/qt/grid_widget.h"
#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/commands.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/shell/main_frame.h"
#include "tunefile/io_layout.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/qt/comparer_view.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/temp_dir.h"
#include "support_qt/real_frame.h"
#include "tools/example_tunes.h"

namespace {

using tune::view::CKORAKVXComparerView;
using tune::view::DisplayMode;
using tune::view::PageKind;

// Fourteen digits in every column, growing as an unscaled calibration's
// would: too wide for the pane even on a wide screen.
float FourteenDigits(int k, float scale) { return (1e13f + 3.791e11f * static_cast<float>(k)) * scale; }

class CurveGridReachableTest : public ::testing::Test, protected testing_support::RealFrame {
 protected:
  void SetUp() override {
    frame->show();
    const std::string base = Write("base.kora", false, 1.0f);
    const std::string tuned = Write("tuned.kora", true, 1.01f);
    Open(1, base);
    Open(2, tuned);
    ASSERT_GT(frame->Tree()->topLevelItemCount(), 10);
  }

  std::string Write(const char* name, bool tuned, float scale) {
    tune::CKVX kvx;
    if (tuned)
      examples::FillTunedTune(kvx);
    else
      examples::FillBaseTune(kvx);
    const uint32_t first = tune::io::InputChannel(0) + tune::io::input::calibrationInputs.offset;
    for (int k = 0; k < 16; ++k) kvx.data().io.Set<float>(first + 4u * static_cast<uint32_t>(k), FourteenDigits(k, scale));
    const std::string path = (std::filesystem::path(dir.path()) / name).string();
    EXPECT_TRUE(kvx.SaveAs(path));
    return path;
  }

  // Checks that every cell of `w` can be brought into its viewport whole;
  // true when the columns were wider than the grid, so that it had to scroll.
  bool CheckReachable(GridWidget* w, const std::string& where) {
    CGridCtrl& g = w->Grid();
    const int viewWidth = w->viewport()->width(), viewHeight = w->viewport()->height();
    const int last = g.GetColumnCount() - 1;
    for (int r = 0; r < g.GetRowCount(); ++r) {
      CGridCellBase* cell = g.GetCell(r, last);
      if (!cell || !*cell->GetText()) continue;
      // The glyphs' height, without the cell's margins.
      const int text = cell->GetTextExtent(cell->GetText(), nullptr).cy - 2 * static_cast<int>(cell->GetMargin());
      EXPECT_GE(g.GetRowHeight(r), text) << where << ": row " << r << " is too short";
    }
    const bool overflows = g.GetContentWidth() > viewWidth;
    QScrollBar* bar = w->horizontalScrollBar();
    if (overflows) {
      EXPECT_TRUE(bar->isVisibleTo(w)) << where << ": columns " << g.GetContentWidth() << " px wide in "
                                        << viewWidth << " px, and no scroll bar";
      bar->triggerAction(QAbstractSlider::SliderToMaximum);
      QApplication::processEvents();
    }
    for (int r = 0; r < g.GetRowCount(); ++r) {
      platform::Rect box;
      EXPECT_TRUE(g.GetCellBounds(r, last, &box)) << where << ": row " << r;
      EXPECT_LE(box.right, viewWidth - 1) << where << ": the last column ends outside the grid, row " << r
                                          << " '" << g.GetCellText(r, last) << "'";
      EXPECT_LE(box.bottom, viewHeight - 1) << where << ": row " << r << " ends below the grid";
    }
    if (overflows) {
      bar->triggerAction(QAbstractSlider::SliderToMinimum);
      QApplication::processEvents();
    }
    return overflows;
  }

  // The ways a person moves the columns of grid `w`, each by real events on
  // its widgets.
  static std::vector<std::pair<std::string, std::function<void()>>> Scrolls(GridWidget* w) {
    QScrollBar* bar = w->horizontalScrollBar();
    const int arrow = bar->height();  // the arrows are square
    auto wheel = [w](QWidget* target, int notches) {
      const QPointF at(target->width() / 2.0, target->height() / 2.0);
      QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(target, &e);
    };
    // A click on the cell that stands cut at the grid's right edge.
    auto clickHalfShown = [w] {
      CGridCtrl& g = w->Grid();
      for (int c = 0; c < g.GetColumnCount(); ++c) {
        platform::Rect box;
        if (g.GetCellBounds(1, c, &box) && box.right >= w->viewport()->width()) {
          QTest::mouseClick(w->viewport(), Qt::LeftButton, {},
                            QPoint(std::min(box.left + 4, w->viewport()->width() - 2), (box.top + box.bottom) / 2));
          return;
        }
      }
    };
    return {
        {"right arrow clicked", [bar, arrow] { QTest::mouseClick(bar, Qt::LeftButton, {}, {bar->width() - arrow / 2, arrow / 2}); }},
        {"groove clicked", [bar, arrow] { QTest::mouseClick(bar, Qt::LeftButton, {}, {bar->width() - arrow - 3, arrow / 2}); }},
        {"left arrow clicked", [bar, arrow] { QTest::mouseClick(bar, Qt::LeftButton, {}, {arrow / 2, arrow / 2}); }},
        {"wheel down on the bar", [bar, wheel] { wheel(bar, -1); }},
        {"wheel up on the bar", [bar, wheel] { wheel(bar, 1); }},
        {"wheel on the grid", [w, wheel] { wheel(w->viewport(), -2); }},
        {"End on the bar", [bar] { QTest::keyClick(bar, Qt::Key_End); }},
        {"Home on the bar", [bar] { QTest::keyClick(bar, Qt::Key_Home); }},
        {"End on the grid", [w] { QTest::keyClick(w, Qt::Key_End); }},
        {"click on a cell half in view", clickHalfShown},
        {"Ctrl+Home on the grid", [w] { QTest::keyClick(w, Qt::Key_Home, Qt::ControlModifier); }},
        {"a column border dragged wider", [w] {
           CGridCtrl& g = w->Grid();
           platform::Rect box;
           if (!g.GetCellBounds(0, g.GetTopLeftScrollCell(false).col, &box)) return;
           const QPoint border(box.right, (box.top + box.bottom) / 2), wider = border + QPoint(30, 0);
           QTest::mouseMove(w->viewport(), border);
           QTest::mousePress(w->viewport(), Qt::LeftButton, {}, border);
           QTest::mouseMove(w->viewport(), wider);
           QTest::mouseRelease(w->viewport(), Qt::LeftButton, {}, wider);
         }},
        {"a column border double-clicked", [w] {
           CGridCtrl& g = w->Grid();
           platform::Rect box;
           if (!g.GetCellBounds(0, g.GetTopLeftScrollCell(false).col, &box)) return;
           const QPoint border(box.right, (box.top + box.bottom) / 2);
           QTest::mouseMove(w->viewport(), border);
           QTest::mouseDClick(w->viewport(), Qt::LeftButton, {}, border);
         }},
        {"thumb dragged by the mouse", [bar] {
           QStyleOptionSlider option;
           option.initFrom(bar);
           option.orientation = Qt::Horizontal;
           option.minimum = bar->minimum();
           option.maximum = bar->maximum();
           option.sliderPosition = option.sliderValue = bar->value();
           option.pageStep = bar->pageStep();
           option.singleStep = bar->singleStep();
           const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
           const QPoint from = thumb.center(), to(bar->width() - 2, from.y());
           QTest::mousePress(bar, Qt::LeftButton, {}, from);
           QTest::mouseMove(bar, from + QPoint(4, 0));
           QTest::mouseMove(bar, to);
           QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
         }},
        {"thumb dragged to the end", [bar] {
           bar->setSliderDown(true);
           bar->setSliderPosition(bar->maximum());
           bar->setSliderDown(false);
         }},
        {"thumb dragged to the start", [bar] {
           bar->setSliderDown(true);
           bar->setSliderPosition(0);
           bar->setSliderDown(false);
         }},
    };
  }

  // Column i of the value grid starts where column i of the breakpoint grid
  // starts, on screen, for every column either grid shows, and no column is
  // narrower than its text in either grid.
  static void ExpectInStep(GridWidget* const (&grids)[2], const std::string& where) {
    int differ = 0;
    std::string first;
    for (int c = 0; c < 16; ++c) {
      platform::Rect box[2];
      bool shown[2];
      int left[2];
      for (int k = 0; k < 2; ++k) {
        shown[k] = grids[k]->Grid().GetCellBounds(0, c, &box[k]) && box[k].left < grids[k]->viewport()->width();
        left[k] = grids[k]->viewport()->mapToGlobal(QPoint(box[k].left, 0)).x();
      }
      if (!shown[0] && !shown[1]) continue;
      if (shown[0] == shown[1] && left[0] == left[1] && box[0].Width() == box[1].Width()) continue;
      if (differ++ == 0)
        first = "column " + std::to_string(c) + ": values '" + grids[0]->Grid().GetCellText(0, c) + "' " +
                (shown[0] ? "at x " + std::to_string(left[0]) + " w " + std::to_string(box[0].Width()) : "out of view") +
                ", breakpoints '" + grids[1]->Grid().GetCellText(0, c) + "' " +
                (shown[1] ? "at x " + std::to_string(left[1]) + " w " + std::to_string(box[1].Width()) : "out of view");
    }
    EXPECT_EQ(differ, 0) << where << ": " << first;
    for (GridWidget* w : grids) {
      CGridCtrl& g = w->Grid();
      for (int c = 0; c < g.GetColumnCount(); ++c)
        for (int r = 0; r < g.GetRowCount(); ++r)
          if (CGridCellBase* cell = g.GetCell(r, c); cell && *cell->GetText()) {
            EXPECT_LE(cell->GetCellExtent(nullptr).cx, g.GetColumnWidth(c))
                << where << ": '" << cell->GetText() << "' is cut in " << w->objectName().toStdString();
          }
    }
  }

  testing_support::TempDir dir;
};

TEST_F(CurveGridReachableTest, EveryColumnOfACurveGridCanBeSeen) {
  int scrolled = 0, fitting = 0;
  for (QTreeWidgetItem* item : AllItems()) {
    const auto page = DescribePage(shell::CLeftView::PageOf(item), doc->kvx1, doc->kvx2, DisplayMode::KVX1Base);
    if (page.outcome != tune::view::Outcome::Drawn) continue;
    if (page.kind != PageKind::Curve && page.kind != PageKind::Row) continue;
    frame->Tree()->setCurrentItem(item);
    QApplication::processEvents();
    view->Form()->grab();
    for (const char* name : {"grid3000", "grid3001"}) {
      auto* w = view->Form()->findChild<GridWidget*>(QString::fromLatin1(name));
      ASSERT_NE(w, nullptr);
      if (!w->isVisibleTo(view->Form())) continue;
      const bool overflowed = CheckReachable(w, item->text(0).toStdString() + " " + name);
      if (overflowed) {
        ++scrolled;
      } else {
        ++fitting;
        // Where the numbers fit, the layout stays as it was: no bar.
        EXPECT_FALSE(w->horizontalScrollBar()->isVisibleTo(w)) << item->text(0).toStdString() << " " << name;
      }
    }
  }
  // The fourteen-digit calibration overflowed its grid; the other curves did not.
  EXPECT_GT(scrolled, 0);
  EXPECT_GT(fitting, 0);
}

// Each value must be read against its own breakpoint: whichever curve grid
// is scrolled, and however (its bar's arrows and groove, the wheel, keys on
// the bar and on the grid, a click on a cell half in view), or has a column
// border dragged, column i of the value grid stays over column i of the
// breakpoint grid, at both window widths a tuner uses.
TEST_F(CurveGridReachableTest, ValuesStayOverTheirBreakpointsHoweverEitherGridScrolls) {
  int curvePages = 0, scrolls = 0;
  for (const int windowWidth : {1400, 1600}) {
    frame->resize(windowWidth, 1000);
    QApplication::processEvents();
    for (QTreeWidgetItem* item : AllItems()) {
      const auto page = DescribePage(shell::CLeftView::PageOf(item), doc->kvx1, doc->kvx2, DisplayMode::KVX1Base);
      if (page.outcome != tune::view::Outcome::Drawn || page.kind != PageKind::Curve) continue;
      frame->Tree()->setCurrentItem(item);
      QApplication::processEvents();
      ++curvePages;
      GridWidget* grids[2] = {view->CurveGrid(1), view->CurveGrid(2)};
      const std::string where = std::to_string(windowWidth) + " px, " + item->text(0).toStdString();
      ExpectInStep(grids, where + ", first view");
      if (!grids[1]->horizontalScrollBar()->isVisibleTo(grids[1])) continue;
      for (int k = 0; k < 2; ++k) {
        GridWidget* w = grids[k];
        QScrollBar* bar = w->horizontalScrollBar();
        const std::string name = where + (k == 0 ? ", value grid " : ", breakpoint grid ");
        for (const auto& [what, act] : Scrolls(w)) {
          act();
          QApplication::processEvents();
          ++scrolls;
          ExpectInStep(grids, name + what + " (bar at " + std::to_string(bar->value()) + ")");
        }
      }
    }
  }
  EXPECT_GT(curvePages, 0);
  EXPECT_GT(scrolls, 0) << "no curve grid had to scroll";
}

}  // namespace
