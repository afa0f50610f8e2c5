// Opens two tunes whose input calibration has a five-digit value in every
// column, in the real frame and form view, and shows every curve page: the
// columns widen to fit the numbers, and where that makes them wider than the
// grid, the grid must scroll so that the last column can still be seen whole,
// with both rows whole and tall enough for their text.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QScrollBar>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Comparison/controls/grid_cell_base.h"
#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/qt/grid_widget.h"
#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/commands.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/shell/main_frame.h"
#include "Comparison/tunefile/io_layout.h"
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

// Five digits in every column, growing as a sensor's raw counts would.
float FiveDigits(int k, float scale) { return static_cast<float>(10000 + 3791 * k) * scale; }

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
    for (int k = 0; k < 16; ++k) kvx.data.io.Set<float>(first + 4u * static_cast<uint32_t>(k), FiveDigits(k, scale));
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
  // The five-digit calibration overflowed its grid; the other curves did not.
  EXPECT_GT(scrolled, 0);
  EXPECT_GT(fitting, 0);
}

}  // namespace
