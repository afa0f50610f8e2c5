// Opens the two example tunes in the real frame and form view, selects every
// item of the tree and paints the form, the table pages in each display mode:
// no text that a grid cell, an axis or the graph draws may come out shortened
// or clipped.
// On the way every grid shown is scrolled to its end, as a person would with
// the keyboard and the scroll bars: its last column and last row must then
// be whole in sight, its rows evenly high, and the "KVX1:"/"KVX2:" labels
// beside a curve grid level with their rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comparison/controls/grid_cell_base.h"
#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/qt/grid_widget.h"
#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/commands.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/shell/main_frame.h"
#include "Comparison/view/form_template.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/qt/comparer_view.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "platform/qt/qt_device_context.h"
#include "support/temp_dir.h"
#include "support_qt/real_frame.h"
#include "tools/example_tunes.h"

namespace {

using tune::doc::PageId;
using tune::view::CKORAKVXComparerView;
using tune::view::DisplayMode;
using tune::view::PageKind;

class EveryPageReadableTest : public ::testing::Test, protected testing_support::RealFrame {
 protected:
  void SetUp() override {
    previous = platform::QtDeviceContext::SetTextCutListener(
        [this](std::string_view text, const platform::Rect& box) {
          cuts.push_back(std::string("'").append(text) + "' in a box " + std::to_string(box.Width()) + " x " +
                         std::to_string(box.Height()));
        });
    frame->show();
    examples::ExamplePaths paths;
    ASSERT_TRUE(examples::WriteExampleTunes(dir.path(), &paths));
    Open(1, paths.base);
    Open(2, paths.tuned);
    ASSERT_GT(frame->Tree()->topLevelItemCount(), 10);
  }

  void TearDown() override { platform::QtDeviceContext::SetTextCutListener(std::move(previous)); }

  // Shows `item` and paints the whole form as the screen would.
  void ShowAndPaint(QTreeWidgetItem* item) {
    frame->Tree()->setCurrentItem(item);
    QApplication::processEvents();
    view->Form()->grab();
  }

  // Reports what a person would see wrong in the grids of the page on show.
  std::vector<std::string> GridFaults() {
    std::vector<std::string> faults;
    for (GridWidget* w : view->Form()->findChildren<GridWidget*>()) {
      if (!w->isVisibleTo(view->Form())) continue;
      const std::string name = w->objectName().toStdString();
      for (std::string& f : RowHeightFaults(w->Grid())) faults.push_back(name + ": " + f);
      for (std::string& f : LabelFaults(w)) faults.push_back(name + ": " + f);
      // A click on the first data cell, Ctrl+End, then both bars dragged
      // to their ends. A curve grid has no data cell: only its bars.
      CGridCtrl& g = w->Grid();
      platform::Rect first;
      const bool keys = !g.IsCellFixed(g.GetFixedRowCount(), g.GetFixedColumnCount()) &&
                        g.GetCellBounds(g.GetFixedRowCount(), g.GetFixedColumnCount(), &first);
      if (keys) {
        QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, QPoint((first.left + first.right) / 2,
                                                                    (first.top + first.bottom) / 2));
        QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
        for (std::string& f : EndFaults(w)) faults.push_back(name + " after Ctrl+End: " + f);
      }
      for (QScrollBar* bar : {w->horizontalScrollBar(), w->verticalScrollBar()})
        if (bar->isVisibleTo(w)) bar->triggerAction(QAbstractSlider::SliderToMaximum);
      for (std::string& f : EndFaults(w)) faults.push_back(name + " with its bars at the end: " + f);
      // Back to the start, so that the page is painted as it first shows.
      if (keys) QTest::keyClick(w, Qt::Key_Home, Qt::ControlModifier);
      for (QScrollBar* bar : {w->horizontalScrollBar(), w->verticalScrollBar()})
        if (bar->isVisibleTo(w)) bar->triggerAction(QAbstractSlider::SliderToMinimum);
    }
    return faults;
  }

  // Rows shared out over the grid's height differ by one pixel at most.
  static std::vector<std::string> RowHeightFaults(CGridCtrl& g) {
    int low = 1 << 30, high = 0;
    for (int r = 0; r < g.GetRowCount(); ++r) {
      low = std::min(low, g.GetRowHeight(r));
      high = std::max(high, g.GetRowHeight(r));
    }
    if (g.GetRowCount() == 0 || high - low <= 1) return {};
    return {"rows from " + std::to_string(low) + " to " + std::to_string(high) + " px high"};
  }

  // Every cell of the last row and of the last column that is on screen lies
  // whole inside the viewport, which the scroll bars do not cover, and its
  // text fits it. At most one report, with the number of others.
  static std::vector<std::string> EndFaults(GridWidget* w) {
    CGridCtrl& g = w->Grid();
    const QRect view = w->viewport()->rect();
    std::vector<std::string> faults;
    auto check = [&](int r, int c) {
      platform::Rect box;
      if (g.GetColumnWidth(c) == 0 || !g.GetCellBounds(r, c, &box)) return;
      const std::string at = "cell " + std::to_string(r) + "," + std::to_string(c) + " '" + g.GetCellText(r, c) + "'";
      if (box.right > view.right() || box.bottom > view.bottom())
        faults.push_back(at + " ends at " + std::to_string(box.right) + "," + std::to_string(box.bottom) +
                         ", outside the viewport " + std::to_string(view.width()) + " x " +
                         std::to_string(view.height()));
      CGridCellBase* cell = g.GetCell(r, c);
      if (!cell || !*cell->GetText()) return;
      const platform::Size need = cell->GetCellExtent(nullptr);
      const int glyphs = cell->GetTextExtent(cell->GetText(), nullptr).cy - 2 * static_cast<int>(cell->GetMargin());
      if (need.cx > g.GetColumnWidth(c) || glyphs > g.GetRowHeight(r))
        faults.push_back(at + " needs " + std::to_string(need.cx) + " x " + std::to_string(glyphs) + " in " +
                         std::to_string(g.GetColumnWidth(c)) + " x " + std::to_string(g.GetRowHeight(r)));
    };
    const int lastRow = g.GetRowCount() - 1, lastCol = g.GetColumnCount() - 1;
    for (int r = 0; r <= lastRow; ++r) check(r, lastCol);
    for (int c = 0; c < lastCol; ++c) check(lastRow, c);
    // One line per grid is enough to see what is wrong.
    if (faults.size() > 1) faults = {faults.front() + " (and " + std::to_string(faults.size() - 1) + " more)"};
    return faults;
  }

  // The labels beside a curve grid name its rows: each label's middle lies
  // within its row (rows 0 and 1 of the grid, at the grid's start).
  std::vector<std::string> LabelFaults(GridWidget* w) {
    const int first = w == view->CurveGrid(1) ? tune::view::ctl::kCurve1Kvx1
                      : w == view->CurveGrid(2) ? tune::view::ctl::kCurve2Kvx1
                                                : 0;
    if (!first) return {};
    std::vector<std::string> faults;
    for (int row = 0; row < 2; ++row) {
      QLabel* label = view->Label(first + row);
      if (!label->isVisibleTo(view->Form())) continue;
      const int middle = w->viewport()->mapFrom(view->Form(), label->geometry().center()).y();
      platform::Rect box;
      if (!w->Grid().GetCellBounds(row, w->Grid().GetTopLeftScrollCell(false).col, &box)) continue;
      if (middle < box.top || middle > box.bottom)
        faults.push_back(std::string("'") + label->text().toStdString() + "' is centred at y " +
                         std::to_string(middle) + ", outside its row " + std::to_string(box.top) + ".." +
                         std::to_string(box.bottom));
    }
    return faults;
  }

  // The template box a grid of the form is placed over.
  QRect PlaceOf(GridWidget* w) const {
    using namespace tune::view::ctl;
    const int id = w->ControlId();
    const int place = id == 3000   ? kCurveGrid1Place
                      : id == 3001 ? kCurveGrid2Place
                      : id == 3002 ? kGrid16x16Place
                      : id == 3003 ? kGrid31x31Place
                      : id == 3004 ? kGrid8x16Place
                      : id == 3005 ? kGrid6x6Place
                      : id == 3006 ? kGrid8x8Place
                                   : kGrid16x31Place;
    return view->PixelRect(place);
  }

  platform::QtDeviceContext::TextCutListener previous;
  std::vector<std::string> cuts;
  testing_support::TempDir dir;
};

TEST_F(EveryPageReadableTest, NoNumberOfTheExampleTunesIsCutInAnyDisplayMode) {
  const std::vector<QTreeWidgetItem*> items = AllItems();
  // The table pages, where the display mode buttons are shown and can be
  // clicked. Only they show the display mode: the other pages look the same
  // in every mode and are painted in the first one alone.
  std::vector<QTreeWidgetItem*> tablePages;
  std::set<PageKind> kinds;
  for (QTreeWidgetItem* item : items) {
    const auto page = DescribePage(shell::CLeftView::PageOf(item), doc->kvx1, doc->kvx2, DisplayMode::KVX1Base);
    if (page.outcome != tune::view::Outcome::Drawn) continue;
    kinds.insert(page.kind);
    if (page.kind == PageKind::Table) tablePages.push_back(item);
  }
  ASSERT_FALSE(tablePages.empty());
  QTreeWidgetItem* const tablePage = tablePages.front();
  // The tunes reach every kind of page that shows numbers in grids or a graph.
  for (PageKind k : {PageKind::Table, PageKind::Curve, PageKind::Row}) EXPECT_TRUE(kinds.count(k)) << int(k);

  size_t reported = 0;
  for (int mode : {0, 1, 2, 3}) {
    ShowAndPaint(tablePage);
    view->Radio(mode)->click();
    for (QTreeWidgetItem* item : mode == 0 ? items : tablePages) {
      cuts.clear();
      ShowAndPaint(item);
      const PageId id = shell::CLeftView::PageOf(item);
      for (const std::string& cut : cuts)
        ADD_FAILURE() << "mode " << mode << ", page " << id << " ("
                      << item->text(0).toStdString() << "): " << cut;
      reported += cuts.size();
      const std::vector<std::string> faults = GridFaults();
      for (const std::string& fault : faults)
        ADD_FAILURE() << "mode " << mode << ", page " << id << " (" << item->text(0).toStdString() << "), "
                      << fault;
      reported += faults.size();
      if (reported > 60) return;  // enough to see what is wrong
    }
  }
}

// At the window widths a tuner uses, a grid whose columns need more than its
// box takes the room the pane has to its right: at first view every column
// shows whole, with no bar, unless the pane itself is too narrow for it. The
// grid keeps its place; only its width changes.
TEST_F(EveryPageReadableTest, GridsThatNeedMoreThanTheirBoxTakeTheRoomThePaneHas) {
  std::vector<QTreeWidgetItem*> gridPages;
  for (QTreeWidgetItem* item : AllItems()) {
    const auto page = DescribePage(shell::CLeftView::PageOf(item), doc->kvx1, doc->kvx2, DisplayMode::KVX1Base);
    if (page.outcome == tune::view::Outcome::Drawn &&
        (page.kind == PageKind::Table || page.kind == PageKind::Curve || page.kind == PageKind::Row))
      gridPages.push_back(item);
  }
  ASSERT_FALSE(gridPages.empty());
  const int margin = tune::view::DialogXToPixels(7, view->BaseUnits());
  int widened = 0, reported = 0;
  for (const int windowWidth : {1400, 1600}) {
    frame->resize(windowWidth, 1000);
    QApplication::processEvents();
    const int paneRight = view->viewport()->width() - 1 - margin;
    for (QTreeWidgetItem* item : gridPages) {
      ShowAndPaint(item);
      for (GridWidget* w : view->Form()->findChildren<GridWidget*>()) {
        if (!w->isVisibleTo(view->Form())) continue;
        CGridCtrl& g = w->Grid();
        const std::string where = std::to_string(windowWidth) + " px, " + item->text(0).toStdString() + ", " +
                                  w->objectName().toStdString();
        const QRect place = PlaceOf(w);
        EXPECT_EQ(w->geometry().topLeft(), place.topLeft()) << where << ": the grid left its place";
        // Everything the grid shows, with its frame, beside nothing but the
        // pane's margin.
        const int need = g.GetContentWidth() + (w->width() - w->viewport()->width());
        if (w->width() > place.width()) ++widened;
        if (place.left() + need - 1 > paneRight) continue;  // no room: the bar is right
        std::string fault;
        if (w->horizontalScrollBar()->isVisibleTo(w)) fault = "a scroll bar although the pane has room";
        for (int c = 0; c < g.GetColumnCount() && fault.empty(); ++c) {
          platform::Rect box;
          if (g.GetColumnWidth(c) == 0) continue;
          if (!g.GetCellBounds(g.GetRowCount() - 1, c, &box) || box.right > w->viewport()->width() - 1)
            fault = "column " + std::to_string(c) + " '" + g.GetCellText(g.GetRowCount() - 1, c) + "' cut at " +
                    std::to_string(w->viewport()->width()) + " px";
          for (int r = 0; r < g.GetRowCount() && fault.empty(); ++r) {
            CGridCellBase* cell = g.GetCell(r, c);
            if (cell && *cell->GetText() && cell->GetCellExtent(nullptr).cx > g.GetColumnWidth(c))
              fault = "cell " + std::to_string(r) + "," + std::to_string(c) + " '" + cell->GetText() + "' is wider than its column";
          }
        }
        if (fault.empty()) continue;
        ADD_FAILURE() << where << ": " << fault << " (needs " << need << " px from x " << place.left()
                      << ", the pane ends at " << paneRight << ")";
        if (++reported > 30) return;
      }
    }
  }
  EXPECT_GT(widened, 0) << "no grid of the example tunes needed more than its box";
}

}  // namespace
