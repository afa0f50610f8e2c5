// The frame with the real comparison pane and real message boxes, driven by
// keys as a tuner drives it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Comparison/controls/qt/graph_widget.h"
#include "Comparison/controls/qt/grid_widget.h"
#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/commands.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/shell/main_frame.h"
#include "Comparison/view/qt/comparer_view.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "platform/qt/qt_message_box.h"
#include "platform_qt/modal_helper.h"
#include "support/temp_dir.h"

namespace {

using namespace shell;
using tune::doc::PageId;

// The type of 1D user table #1 (its head at Advanced+44, the type 24 bytes in).
constexpr size_t kTable1Type = 44 + 24;
// Items of the Advanced branch around that table: its activation setup, its
// data page (refused while the two types differ) and the next table.
constexpr PageId kActivation = 13075, kTableData = 13203, kNextTable = 13012;

// Answers every message box that shows with Return and keeps its caption.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<platform::MessageBoxDialog*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) return;
      box->setProperty("answered", true);
      captions.push_back(box->windowTitle().toStdString());
      testing_support::KeyClick(box, Qt::Key_Return);
    });
    timer_.start();
  }
  std::vector<std::string> captions;

 private:
  QTimer timer_;
};

class FrameWithViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = std::make_unique<tune::doc::CKORAKVXComparerDoc>(tune::KvxPorts{&fileMessages, &dialogs, &prefs});
    frame = std::make_unique<CMainFrame>(*doc, dialogs, [this](tune::doc::CKORAKVXComparerDoc& d, QWidget* parent) {
      view = new tune::view::CKORAKVXComparerView(d, boxes, parent);
      return view;
    });
    boxes.SetOwner(platform::Owner::View, view);
    frame->resize(1200, 800);
    frame->show();
  }

  // A tune with the always-present sections and Advanced; `type` is 1D table #1's type.
  std::string WriteTune(const std::string& name, int32_t type) {
    tune::CKVX kvx;
    for (int slot = 0; slot < 5; ++slot) kvx.data().global.Set<int32_t>(tune::global::SlotPresent(slot), 1);
    kvx.data().global.Set<int32_t>(tune::global::SlotPresent(12), 1);
    kvx.data().advanced.Set<int32_t>(kTable1Type, type);
    const std::string path = dir.File(name);
    EXPECT_TRUE(kvx.SaveAs(path)) << path;
    return path;
  }
  void Open(int file, const std::string& path) {
    dialogs.Script(path);
    frame->Action(file == 1 ? ID_KVX1_OPEN : ID_KVX2_OPEN)->trigger();
  }
  QTreeWidgetItem* Item(PageId id) { return frame->Tree()->FindItem(id); }
  PageId Highlighted() {
    const auto selected = frame->Tree()->selectedItems();
    return selected.isEmpty() ? -2 : CLeftView::PageOf(selected.front());
  }
  std::string Title() { return view->Label(1001)->text().toStdString(); }
  void Key(Qt::Key key) {
    testing_support::KeyClick(frame->Tree(), key);
    QApplication::processEvents();
  }

  platform::RecordingMessageBox fileMessages;
  platform::QtMessageBox boxes;
  platform::ScriptedFileDialog dialogs;
  platform::RecordingPreferences prefs;
  testing_support::TempDir dir;
  std::unique_ptr<tune::doc::CKORAKVXComparerDoc> doc;
  std::unique_ptr<CMainFrame> frame;
  tune::view::CKORAKVXComparerView* view = nullptr;
};

// Down and Up walk past a page refused without a page: one box per visit, the
// highlight always on the page the pane shows, which is the page Copy acts on.
TEST_F(FrameWithViewTest, ArrowKeysWalkPastARefusedPage) {
  Open(1, WriteTune("one.kora", 0));
  Open(2, WriteTune("two.kora", 1));
  BoxAnswerer answerer;
  frame->Tree()->setCurrentItem(Item(kActivation));
  frame->Tree()->setFocus();
  ASSERT_EQ(doc->currentPage, kActivation);
  const std::string activationTitle = Title();

  const struct {
    Qt::Key key;
    PageId current;
    size_t boxes;
  } steps[] = {{Qt::Key_Down, kActivation, 1},  // onto the refused table: its box, the pane stays
               {Qt::Key_Down, kNextTable, 1},   // and on past it
               {Qt::Key_Up, kNextTable, 2},     // back onto it: one more box
               {Qt::Key_Up, kActivation, 2}};
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(doc->currentPage, s.current);
    EXPECT_EQ(Highlighted(), s.current) << "the highlight is the page shown";
    EXPECT_EQ(answerer.captions.size(), s.boxes) << "after key to " << s.current;
  }
  EXPECT_EQ(answerer.captions, (std::vector<std::string>{"Table Type Mismatch", "Table Type Mismatch"}));
  EXPECT_EQ(Title(), activationTitle);
}

// After a rescan the page on show is drawn from the files as they are; when
// they can no longer be compared, its old values go and only the title stays.
TEST_F(FrameWithViewTest, RescanOntoAPageThatIsNowRefusedLeavesNoOldValues) {
  Open(1, WriteTune("one.kora", 0));
  const std::string second = WriteTune("two.kora", 0);
  Open(2, second);
  BoxAnswerer answerer;
  frame->Tree()->setCurrentItem(Item(kTableData));
  ASSERT_EQ(doc->currentPage, kTableData);
  ASSERT_TRUE(view->Graph()->isVisibleTo(view->Form())) << "the curve is drawn while the types agree";
  const std::string title = Title();

  WriteTune("two.kora", 1);  // file 2 changes on disk
  frame->Action(ID_TOOLS_RESCANFILES)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(answerer.captions, (std::vector<std::string>{"Table Type Mismatch"}));
  EXPECT_FALSE(view->Graph()->isVisibleTo(view->Form()));
  EXPECT_FALSE(view->CurveGrid(1)->isVisibleTo(view->Form()));
  EXPECT_FALSE(view->CurveGrid(2)->isVisibleTo(view->Form()));
  EXPECT_EQ(Title(), title);
  EXPECT_EQ(doc->currentPage, kTableData);
  EXPECT_EQ(Highlighted(), kTableData);
}

// A file name shows in the label as the file manager shows it.
TEST_F(FrameWithViewTest, FileLabelsShowCyrillicAndEscapedBytes) {
  Open(1, WriteTune("\xD1\x82\xD0\xB5\xD1\x81\xD1\x82\xFF.kora", 0));
  EXPECT_EQ(view->Label(1010)->text(),
            QString::fromUtf8("KVX1: \xD1\x82\xD0\xB5\xD1\x81\xD1\x82") + QStringLiteral("\\xFF.kora"));
  Open(2, WriteTune("\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.kora", 0));
  EXPECT_EQ(view->Label(1011)->text(), QString::fromUtf8("KVX2: \xD1\x82\xD0\xB5\xD1\x81\xD1\x82.kora"));
}

}  // namespace
