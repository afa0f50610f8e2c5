// Opens the two example tunes in the real frame and form view, selects every
// item of the tree in each display mode and paints the form: no text that a
// grid cell, an axis or the graph draws may come out shortened or clipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/commands.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/shell/main_frame.h"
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
          cuts.push_back("'" + std::string(text) + "' in a box " + std::to_string(box.Width()) + " x " +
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

  platform::QtDeviceContext::TextCutListener previous;
  std::vector<std::string> cuts;
  testing_support::TempDir dir;
};

TEST_F(EveryPageReadableTest, NoNumberOfTheExampleTunesIsCutInAnyDisplayMode) {
  const std::vector<QTreeWidgetItem*> items = AllItems();
  // A table page, where the display mode buttons are shown and can be clicked.
  QTreeWidgetItem* tablePage = nullptr;
  std::set<PageKind> kinds;
  for (QTreeWidgetItem* item : items) {
    const auto page = DescribePage(shell::CLeftView::PageOf(item), doc->kvx1, doc->kvx2, DisplayMode::KVX1Base);
    if (page.outcome != tune::view::Outcome::Drawn) continue;
    kinds.insert(page.kind);
    if (!tablePage && page.kind == PageKind::Table) tablePage = item;
  }
  ASSERT_NE(tablePage, nullptr);
  // The tunes reach every kind of page that shows numbers in grids or a graph.
  for (PageKind k : {PageKind::Table, PageKind::Curve, PageKind::Row}) EXPECT_TRUE(kinds.count(k)) << int(k);

  size_t reported = 0;
  for (int mode : {0, 1, 2, 3}) {
    ShowAndPaint(tablePage);
    view->Radio(mode)->click();
    for (QTreeWidgetItem* item : items) {
      cuts.clear();
      ShowAndPaint(item);
      const PageId id = shell::CLeftView::PageOf(item);
      for (const std::string& cut : cuts)
        ADD_FAILURE() << "mode " << mode << ", page " << id << " ("
                      << item->text(0).toStdString() << "): " << cut;
      reported += cuts.size();
      if (reported > 60) return;  // enough to see what is wrong
    }
  }
}

}  // namespace
