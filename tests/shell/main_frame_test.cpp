/*
 * Drives a real CMainFrame through its command actions and checks what the user would see: enabled
 * commands, file labels, the tree, the page on show and the message boxes. File dialog, message
 * box, preferences, wait cursor and right-hand pane are doubles, so a test first scripts the
 * answers it needs and then triggers the action, which runs to its end inside that call. Frame,
 * pane and test share a single document, and its currentPage is what ties the tree's selection to
 * the pane. Tunes are real files in a temporary folder, so opening, saving and rescanning go
 * through the disk.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/about_dlg.h"
#include "Comparison/shell/commands.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/shell/main_frame.h"
#include "files/folder_prefix.h"
#include "platform/doubles/fake_lock_keys.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/recording_wait_cursor.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "platform/file_title.h"
#include "platform/qt/qt_text.h"
#include "support/temp_dir.h"

namespace {

using namespace shell;
using platform::Answer;
using tune::doc::PageId;
using tune::view::FileCaption;
using tune::view::IPageView;

// A right-hand pane that records what it is asked to draw and refuses the
// ids in `refuse` the way a page refused without drawing does: nothing
// changes, the current page stays.
class RecordingPageView : public QWidget, public IPageView {
 public:
  RecordingPageView(tune::doc::CKORAKVXComparerDoc& doc, QWidget* parent) : QWidget(parent), doc_(doc) {}
  QWidget* Widget() override { return this; }
  // The id is logged before the refusal is looked up, so `loads` also holds pages that were asked
  // for and refused. An accepted page goes through ResetPage, and that is what makes it current.
  void LoadPage(PageId id) override {
    loads.push_back(id);
    if (refuse.count(id) == 0) ResetPage("page", id);
  }
  // The sole place where the pane changes its title and the document's current page. The frame
  // also clears the pane through it: the filter test sees an empty title together with currentPage
  // -1.
  void ResetPage(const std::string& title, PageId id) override {
    doc_.currentPage = id;
    title_ = title;
  }
  // File 1 maps to entry 0 and any other number to entry 1. Prefix and title are joined without a
  // separator, so the blank in "KVX1: first.kora" has to come with the caption.
  void SetFileLabel(int file, const FileCaption& caption) override {
    labels_[file == 1 ? 0 : 1] = caption.prefix + caption.title;
  }
  std::string FileLabel(int file) const override { return labels_[file == 1 ? 0 : 1]; }
  int DisplayMode() const override { return 0; }

  std::vector<PageId> loads;
  std::set<PageId> refuse;
  // A start value that neither a drawn page ("page") nor a cleared pane (the empty title) leaves
  // behind.
  std::string title_ = "untouched";

 private:
  tune::doc::CKORAKVXComparerDoc& doc_;
  std::string labels_[2] = {"KVX1:", "KVX2:"};
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = std::make_unique<tune::doc::CKORAKVXComparerDoc>(tune::KvxPorts{&messages, &dialogs, &prefs});
    // The frame makes its pane through this factory, and the pane belongs to the widget it gets as
    // parent. `view` is therefore a borrowed pointer, good while the frame lives. The null
    // argument is the place of the lock keys, which have a test of their own at the end.
    frame = std::make_unique<CMainFrame>(
        *doc, dialogs,
        [this](tune::doc::CKORAKVXComparerDoc& d, QWidget* parent) {
          view = new RecordingPageView(d, parent);
          return view;
        },
        nullptr, &cursor);
  }

  // A tune named after its file, with every always-present section and the
  // Boost section when asked; `tweak` changes it further.
  std::string WriteTune(const std::string& name, bool withBoost,
                        const std::function<void(tune::KVXData&)>& tweak = nullptr) {
    tune::CKVX kvx;
    // Slots 0 to 4 are the sections after Global that TopLabels expects, from Fuel to Spark. Slot
    // 6 is written as 0 or 1 explicitly, so the Boost flag doesn't depend on what a new tune
    // holds.
    for (int slot = 0; slot < 5; ++slot) kvx.data().global.Set<int32_t>(tune::global::SlotPresent(slot), 1);
    kvx.data().global.Set<int32_t>(tune::global::SlotPresent(6), withBoost ? 1 : 0);
    if (tweak) tweak(kvx.data());
    const std::string path = dir.File(name);
    kvx.SaveAs(path);
    EXPECT_EQ(kvx.modified, 0) << path;
    return path;
  }

  // The path must be queued before the trigger, because the command asks the dialog within that
  // call. An empty optional stands for a cancelled dialog.
  void Open(int file, std::optional<std::string> path) {
    dialogs.Script(std::move(path));
    frame->Action(file == 1 ? ID_KVX1_OPEN : ID_KVX2_OPEN)->trigger();
  }

  // Two tunes that differ in the Global comment; file 1 alone holds Boost.
  void OpenDifferingPair() {
    path1 = WriteTune("first.kora", true, [](tune::KVXData& d) {
      d.global.SetText(tune::global::kComment, tune::global::kCommentSize, "Track");
    });
    path2 = WriteTune("second.kora", false);
    Open(1, path1);
    Open(2, path2);
  }

  QTreeWidget& Tree() { return *frame->Tree(); }
  std::vector<std::string> TopLabels() {
    std::vector<std::string> labels;
    for (int i = 0; i < Tree().topLevelItemCount(); ++i)
      labels.push_back(platform::FromQString(Tree().topLevelItem(i)->text(0)));
    return labels;
  }
  // Null when no item has the id. A rebuild replaces the items, so a pointer taken earlier may
  // afterwards be compared but not followed.
  QTreeWidgetItem* Item(PageId id) { return frame->Tree()->FindItem(id); }
  static bool Bold(const QTreeWidgetItem* item) { return item->font(0).bold(); }
  // The ids of the bold items, in tree order.
  std::vector<PageId> BoldIds() {
    std::vector<PageId> ids;
    // Visits a parent before its children. The order is the tree's and not that of the ids, which
    // is why the tests expect 0, 28, 7.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
      if (Bold(item)) ids.push_back(CLeftView::PageOf(item));
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < Tree().topLevelItemCount(); ++i) walk(Tree().topLevelItem(i));
    return ids;
  }
  PageId SelectedId() {
    const auto selected = Tree().selectedItems();
    // -2 means nothing is selected. It is kept apart from -1, the document's value for no current
    // page, so the two can't be mistaken for each other in a failure.
    return selected.isEmpty() ? -2 : CLeftView::PageOf(selected.front());
  }

  // Order of declaration matters here: members are destroyed from the last to the first. The
  // message box points at the cursor, the document at the message box, dialogs and preferences,
  // and the frame at the document, so whatever is pointed at has to stand above its user.
  platform::RecordingWaitCursor cursor;
  platform::RecordingMessageBox messages{&cursor};  // suspends the cursor, as the program's box does
  platform::ScriptedFileDialog dialogs;
  platform::RecordingPreferences prefs;
  testing_support::TempDir dir;
  std::unique_ptr<tune::doc::CKORAKVXComparerDoc> doc;
  std::unique_ptr<CMainFrame> frame;
  RecordingPageView* view = nullptr;
  std::string path1, path2;
};

TEST_F(FrameTest, CommandsAreEnabledAndCheckedByTheLoadedFlags) {
  // One bit per command, apart from kBars, which covers both bar toggles. A row can then give the
  // expected state of all commands as one OR of bits: with file 1 alone loaded it is `always` plus
  // kSave1 and kSaveAs1, so Copy and Rescan must be off.
  enum Mask : unsigned {
    kOpen1 = 1, kSave1 = 2, kSaveAs1 = 4, kOpen2 = 8, kSave2 = 16, kSaveAs2 = 32, kDiff = 64, kCopy12 = 128,
    kCopy21 = 256, kRescan = 512, kExit = 1024, kBars = 2048, kAbout = 4096
  };
  const std::pair<int, unsigned> ids[] = {
      {ID_KVX1_OPEN, kOpen1}, {ID_KVX1_SAVE, kSave1}, {ID_KVX1_SAVEAS, kSaveAs1}, {ID_KVX2_OPEN, kOpen2},
      {ID_KVX2_SAVE, kSave2}, {ID_KVX2_SAVEAS, kSaveAs2}, {ID_TOOLS_SHOWDIFFERENCESONLY, kDiff},
      {ID_TOOLS_COPY1TO2, kCopy12}, {ID_TOOLS_COPY2TO1, kCopy21}, {ID_TOOLS_RESCANFILES, kRescan},
      {ID_APP_EXIT, kExit}, {ID_VIEW_TOOLBAR, kBars}, {ID_VIEW_STATUS_BAR, kBars}, {ID_APP_ABOUT, kAbout}};
  const unsigned always = kOpen1 | kOpen2 | kDiff | kExit | kBars | kAbout;
  struct Row {
    uint8_t loaded1, loaded2;
    int32_t diffOnly;
    unsigned enabled;
  } rows[] = {
      {0, 0, 0, always},
      {1, 0, 0, always | kSave1 | kSaveAs1},
      {0, 1, 1, always | kSave2 | kSaveAs2},
      {1, 1, 0, always | kSave1 | kSaveAs1 | kSave2 | kSaveAs2 | kCopy12 | kCopy21 | kRescan},
      {1, 1, 7, always | kSave1 | kSaveAs1 | kSave2 | kSaveAs2 | kCopy12 | kCopy21 | kRescan},
  };
  for (const Row& r : rows) {
    doc->kvx1.loaded = r.loaded1;
    doc->kvx2.loaded = r.loaded2;
    doc->showDifferencesOnly = r.diffOnly;
    // The flags were written straight into the document, with no command run, so the states have
    // to be refreshed by hand before they are read.
    frame->UpdateCommandStates();
    for (const auto& [id, bit] : ids) {
      EXPECT_EQ(frame->Action(id)->isEnabled(), (r.enabled & bit) != 0)
          << "command " << id << " with " << int(r.loaded1) << int(r.loaded2) << r.diffOnly;
    }
    // Any non-zero value counts as on, which the row with 7 checks.
    EXPECT_EQ(frame->Action(ID_TOOLS_SHOWDIFFERENCESONLY)->isChecked(), r.diffOnly != 0);
  }
  // The bar commands carry the bars' state.
  frame->Action(ID_VIEW_TOOLBAR)->trigger();
  // isHidden is asked and not isVisible, because the frame isn't shown in this test and isVisible
  // would be false whatever the bar's own state.
  EXPECT_TRUE(frame->ToolBar()->isHidden());
  EXPECT_FALSE(frame->Action(ID_VIEW_TOOLBAR)->isChecked());
  EXPECT_TRUE(frame->Action(ID_VIEW_STATUS_BAR)->isChecked());
  frame->Action(ID_VIEW_TOOLBAR)->trigger();
  EXPECT_FALSE(frame->ToolBar()->isHidden());
  EXPECT_TRUE(frame->Action(ID_VIEW_TOOLBAR)->isChecked());
}

TEST_F(FrameTest, CommandsFollowTheFilesAfterEveryCommand) {
  const std::string good = WriteTune("good.kora", false);
  Open(1, good);
  EXPECT_TRUE(frame->Action(ID_KVX1_SAVE)->isEnabled());
  EXPECT_FALSE(frame->Action(ID_TOOLS_COPY1TO2)->isEnabled());
  Open(2, good);
  EXPECT_TRUE(frame->Action(ID_TOOLS_RESCANFILES)->isEnabled());
  // A path the open refuses leaves file 1 as it was: the tune on show keeps
  // its saves and the two-file commands.
  Open(1, dir.File("notes.txt"));
  // Has to stop the test on failure, since back() on an empty list is undefined.
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.back().text, "This is not a valid global config folder.");
  for (const int id : {ID_KVX1_SAVE, ID_KVX1_SAVEAS, ID_TOOLS_COPY1TO2, ID_TOOLS_COPY2TO1, ID_TOOLS_RESCANFILES,
                       ID_KVX2_SAVE})
    EXPECT_TRUE(frame->Action(id)->isEnabled()) << id;
}

TEST_F(FrameTest, OpeningBothFilesLabelsThemAndBuildsTheTree) {
  path1 = WriteTune("first.kora", true, [](tune::KVXData& d) {
    d.global.SetText(tune::global::kComment, tune::global::kCommentSize, "Track");
  });
  path2 = WriteTune("second.kora", false);
  EXPECT_EQ(view->FileLabel(1), "KVX1:");
  Open(1, path1);
  EXPECT_EQ(view->FileLabel(1), "KVX1: first.kora");
  EXPECT_EQ(dialogs.opened.back().startFolder, prefs.folder);
  EXPECT_EQ(Tree().topLevelItemCount(), 0) << "one file alone builds no tree";

  Open(2, path2);
  EXPECT_EQ(view->FileLabel(2), "KVX2: second.kora");
  // File 1 alone holds Boost: its top item shows, without children, and is
  // not bold since the file without the section holds the default record.
  EXPECT_EQ(TopLabels(),
            (std::vector<std::string>{"Global", "Fuel", "Sensor", "System", "Idle", "Spark", "Boost"}));
  EXPECT_EQ(Item(7000)->childCount(), 0);
  EXPECT_EQ(Item(0)->childCount(), 28);
  // The comment and Boost's present flag differ.
  EXPECT_EQ(BoldIds(), (std::vector<PageId>{0, 28, 7}));
  // No page was current before the opens, so the rebuild has nothing to reselect and asks the pane
  // for nothing.
  EXPECT_TRUE(Tree().selectedItems().isEmpty());
  EXPECT_TRUE(view->loads.empty());

  // A cancelled open keeps the label and rebuilds from the same data.
  QTreeWidgetItem* before = Item(28);
  Open(1, std::nullopt);
  EXPECT_EQ(view->FileLabel(1), "KVX1: first.kora");
  EXPECT_NE(Item(28), nullptr);
  EXPECT_NE(Item(28), before) << "the tree is rebuilt";
  EXPECT_EQ(BoldIds(), (std::vector<PageId>{0, 28, 7}));
}

TEST_F(FrameTest, ReopeningAFileDrawsTheCurrentPageAgainFromTheNewData) {
  OpenDifferingPair();
  Tree().setCurrentItem(Item(28));
  EXPECT_EQ(view->loads, (std::vector<PageId>{28}));
  EXPECT_EQ(doc->currentPage, 28);
  Open(1, path2);  // now both files are alike
  EXPECT_EQ(view->FileLabel(1), "KVX1: second.kora");
  // The first 28 comes from the selection, the second from the rebuild after the open: reselecting
  // the item loads its page again, so the pane doesn't keep showing the old file's values.
  EXPECT_EQ(view->loads, (std::vector<PageId>{28, 28}));
  EXPECT_EQ(SelectedId(), 28);
  EXPECT_TRUE(Item(0)->isExpanded()) << "the reselected item's parent is opened";
  EXPECT_TRUE(BoldIds().empty());
}

TEST_F(FrameTest, ShowDifferencesOnlyFiltersTheTreeAndClearsAPageThatIsGone) {
  OpenDifferingPair();
  Tree().setCurrentItem(Item(27));  // the name: equal in both files
  ASSERT_EQ(doc->currentPage, 27);

  frame->Action(ID_TOOLS_SHOWDIFFERENCESONLY)->trigger();
  EXPECT_TRUE(frame->Action(ID_TOOLS_SHOWDIFFERENCESONLY)->isChecked());
  EXPECT_EQ(TopLabels(), (std::vector<std::string>{"Global"}));
  EXPECT_EQ(BoldIds(), (std::vector<PageId>{0, 28, 7}));
  // Page 27 has no item any more: the pane is cleared and nothing is current.
  EXPECT_EQ(doc->currentPage, -1);
  // The last title was "page" from drawing page 27, so an empty one proves that the pane was reset
  // and not just left alone.
  EXPECT_EQ(view->title_, "");

  frame->Action(ID_TOOLS_SHOWDIFFERENCESONLY)->trigger();
  EXPECT_FALSE(frame->Action(ID_TOOLS_SHOWDIFFERENCESONLY)->isChecked());
  // Seven top items again: Global, the five sections both files have, and Boost, which the filter
  // had dropped because its own page compares equal.
  EXPECT_EQ(TopLabels().size(), 7u);
}

TEST_F(FrameTest, ShowDifferencesOnlyWithIdenticalFilesLeavesAnEmptyTree) {
  const std::string same = WriteTune("same.kora", true);
  // The setting toggles before both files are loaded and is picked up later.
  frame->Action(ID_TOOLS_SHOWDIFFERENCESONLY)->trigger();
  EXPECT_EQ(doc->showDifferencesOnly, 1);
  Open(1, same);
  Open(2, same);
  EXPECT_EQ(Tree().topLevelItemCount(), 0);
}

TEST_F(FrameTest, CopyAnsweredYesRebuildsAndReselects) {
  OpenDifferingPair();
  Tree().setCurrentItem(Item(7));  // "Boost Present": differs
  ASSERT_EQ(doc->currentPage, 7);
  QTreeWidgetItem* before = Item(7);
  messages.Script({Answer::Yes});
  frame->Action(ID_TOOLS_COPY1TO2)->trigger();
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.back().buttons, platform::Buttons::YesNo);
  // The copy changes the tune in memory and marks the target as modified; the source's flag isn't
  // looked at here.
  EXPECT_EQ(doc->kvx2.modified, 1);
  EXPECT_NE(Item(7), before) << "the tree is rebuilt";
  EXPECT_FALSE(Bold(Item(7)));
  EXPECT_EQ(SelectedId(), 7);
  EXPECT_EQ(view->loads, (std::vector<PageId>{7, 7})) << "the page is drawn again from the new data";
  // Page 7 is now equal, but Global (0) stays bold because the comment on page 28 still differs.
  // The copy took over the current page and not the whole file.
  EXPECT_EQ(BoldIds(), (std::vector<PageId>{0, 28}));
}

TEST_F(FrameTest, DeclinedCopyLeavesTreeAndPageAlone) {
  OpenDifferingPair();
  Tree().setCurrentItem(Item(7));
  QTreeWidgetItem* before = Item(7);
  messages.Script({Answer::No});
  frame->Action(ID_TOOLS_COPY2TO1)->trigger();
  EXPECT_EQ(doc->kvx1.modified, 0);
  // The same address shows that no rebuild took place, which also makes it right to read `before`
  // on the next line.
  EXPECT_EQ(Item(7), before);
  EXPECT_TRUE(Bold(before));
  EXPECT_EQ(view->loads, (std::vector<PageId>{7}));
}

TEST_F(FrameTest, ARefusedPageGivesTheSelectionBackToTheCurrentPage) {
  OpenDifferingPair();
  view->refuse = {27};
  Tree().setCurrentItem(Item(28));
  ASSERT_EQ(doc->currentPage, 28);
  Tree().setCurrentItem(Item(27));
  QApplication::processEvents();  // the highlight returns once the selection change is over
  // 27 was asked for and refused. Handing the highlight back to 28 must not go through the pane,
  // or a third entry would stand here.
  EXPECT_EQ(view->loads, (std::vector<PageId>{28, 27})) << "page 28 is not drawn again";
  EXPECT_EQ(doc->currentPage, 28);
  EXPECT_EQ(SelectedId(), 28);
  // With no current page at all, nothing stays selected.
  doc->currentPage = -1;
  // `refuse` still holds just 27, so page 7 is accepted and becomes current. That makes 7 the page
  // to return to when page 0 is refused below.
  Tree().setCurrentItem(Item(7));
  view->loads.clear();
  view->refuse = {0};
  Tree().setCurrentItem(Item(0));
  QApplication::processEvents();
  EXPECT_EQ(doc->currentPage, 7);
  EXPECT_EQ(SelectedId(), 7);
}

TEST_F(FrameTest, RescanReadsBothFilesAgain) {
  OpenDifferingPair();
  Tree().setCurrentItem(Item(28));
  // File 2 changes on disk to match file 1.
  tune::CKVX copy;
  // The change goes through a separate tune object, so the document knows nothing of it and still
  // holds the old file 2 until the rescan reads the disk.
  ASSERT_TRUE(copy.Read(path1));
  copy.SaveAs(path2);
  frame->Action(ID_TOOLS_RESCANFILES)->trigger();
  EXPECT_TRUE(BoldIds().empty());
  EXPECT_EQ(SelectedId(), 28);
  EXPECT_EQ(view->loads.back(), 28);
}

TEST_F(FrameTest, SaveAsWritesTheChosenFileAndMakesItTheFilesPath) {
  OpenDifferingPair();
  // Set by hand so that the 0 expected after the save can come from nothing but the save. The
  // failed write further down sets it again to see it kept.
  doc->kvx1.modified = 1;
  dialogs.Script(dir.File("renamed"));
  frame->Action(ID_KVX1_SAVEAS)->trigger();
  ASSERT_EQ(dialogs.saved.size(), 1u);
  EXPECT_EQ(dialogs.saved[0].pattern, "*.kora");
  EXPECT_EQ(dialogs.saved[0].requiredSuffix, ".kora") << "the dialog asks about the name that is written";
  EXPECT_EQ(dialogs.saved[0].startPath, dir.path() + "/");
  // The dialog returned "renamed" without an ending, so the command added ".kora" before writing
  // and took the full name as the file's path.
  EXPECT_EQ(doc->kvx1.path, dir.File("renamed.kora"));
  EXPECT_EQ(doc->kvx1.modified, 0);
  EXPECT_EQ(view->FileLabel(1), "KVX1: renamed.kora");
  // Reads the file back into a fresh tune, so the check rests on what reached the disk and not on
  // the document's memory.
  tune::CKVX check;
  ASSERT_TRUE(check.Read(dir.File("renamed.kora")));
  EXPECT_EQ(check.data().global.Text(tune::global::kComment, tune::global::kCommentSize), "Track");

  // A failed write keeps the path, the label and the modified flag.
  doc->kvx1.modified = 1;
  // The folder doesn't exist, so the file can't be created and the write fails.
  dialogs.Script(dir.File("no such folder/x.kora"));
  frame->Action(ID_KVX1_SAVEAS)->trigger();
  EXPECT_EQ(messages.shown.back().caption, "DWX Not Saved");
  EXPECT_EQ(doc->kvx1.path, dir.File("renamed.kora"));
  EXPECT_EQ(doc->kvx1.modified, 1);
  EXPECT_EQ(view->FileLabel(1), "KVX1: renamed.kora");

  // Cancelled: nothing written, nothing asked.
  const size_t boxes = messages.shown.size();
  // No path is scripted for this call, and it comes out as a cancelled dialog.
  frame->Action(ID_KVX2_SAVEAS)->trigger();
  EXPECT_EQ(doc->kvx2.path, path2);
  EXPECT_EQ(messages.shown.size(), boxes);
}

// Save and Save As run under the wait cursor, and a box they show has none
// over it: the box suspends the very cursor the command shows.
TEST_F(FrameTest, ASavesBoxShowsNoWaitCursor) {
  OpenDifferingPair();
  const struct {
    const char* name;
    int command;
  } cases[] = {{"Save", ID_KVX1_SAVE}, {"Save As", ID_KVX1_SAVEAS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Save writes to the tune's own path and Save As to the scripted one, so both point into a
    // folder that doesn't exist to make either command show its box.
    doc->kvx1.path = dir.File("no such folder/x.kora");
    dialogs.Script(dir.File("no such folder/y.kora"));
    messages.cursorAtBox.clear();
    // Opening the pair may have shown the cursor already, so the count is compared with its value
    // just before the command.
    const int shows = cursor.shows;
    frame->Action(c.command)->trigger();
    ASSERT_EQ(messages.cursorAtBox.size(), 1u);
    EXPECT_EQ(messages.shown.back().caption, "DWX Not Saved");
    // A depth of at least 1 says the command's wait was still running when the box came up; onShow
    // false says it was suspended meanwhile. Both are needed, as a box shown after the wait had
    // ended would pass the second check alone.
    EXPECT_GE(messages.cursorAtBox[0].depth, 1) << "the box came outside the command's wait";
    EXPECT_FALSE(messages.cursorAtBox[0].onShow) << "a wait cursor over the box";
    EXPECT_GT(cursor.shows, shows);
    // Every show and suspend must be undone by now, or the next case would start under a leftover
    // wait cursor.
    EXPECT_EQ(cursor.depth, 0);
    EXPECT_EQ(cursor.suspended, 0);
  }
}

TEST_F(FrameTest, StatusBarSaysReadyBetweenPrompts) {
  QStatusBar* bar = frame->statusBar();
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("Ready"));
  bar->showMessage(frame->Action(ID_KVX1_SAVEAS)->statusTip());
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("Save KVX1 As.."));
  bar->clearMessage();
  // A QStatusBar goes blank on clearMessage by itself, so the frame has to put "Ready" back.
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("Ready"));
  EXPECT_EQ(frame->Action(ID_TOOLS_COPY2TO1)->toolTip(), QStringLiteral("Copy KVX2 to KVX1"));
}

TEST_F(FrameTest, TreeStartsAHundredPixelsWideAndF6MovesBetweenThePanes) {
  frame->resize(1000, 700);
  frame->show();
  // Qt gives keyboard focus to widgets of the active window, so the frame is activated and the
  // events are processed before hasFocus is asked.
  QApplication::setActiveWindow(frame.get());
  QApplication::processEvents();
  EXPECT_EQ(frame->Splitter()->sizes().front(), 100);
  frame->Tree()->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(frame->Tree()->hasFocus());
  frame->NextPane();
  QApplication::processEvents();
  EXPECT_TRUE(view->hasFocus());
  frame->PrevPane();
  QApplication::processEvents();
  EXPECT_TRUE(frame->Tree()->hasFocus());
}

TEST(AboutBox, LaysOutItsControlsInsideTheBoxWithoutOverlap) {
  CAboutDlg about;
  const QRect box = about.rect();
  const QRect text = about.versionText()->geometry();
  const QRect ok = about.okButton()->geometry();
  EXPECT_TRUE(box.contains(text)) << "text outside the box";
  EXPECT_TRUE(box.contains(ok)) << "OK outside the box";
  EXPECT_FALSE(text.intersects(ok));
  EXPECT_GT(ok.left(), text.left());
  EXPECT_TRUE(about.okButton()->isDefault());
  EXPECT_EQ(about.versionText()->textFormat(), Qt::PlainText);
}

TEST(SaveAsTarget, KeepsATuneEndingAndAddsOneOtherwise) {
  using platform::WithSuffix;
  EXPECT_EQ(WithSuffix("/t/a.kora", ".kora"), "/t/a.kora");
  // The ending is compared without regard to case and the name keeps its own spelling. The dot
  // belongs to the ending, so "/t/kora" below gets one added, and a different ending such as ".v2"
  // is kept in front of it. An empty path stays empty and doesn't turn into a file named ".kora".
  EXPECT_EQ(WithSuffix("/t/a.KORA", ".kora"), "/t/a.KORA");
  EXPECT_EQ(WithSuffix("/t/a.kor", ".kora"), "/t/a.kor.kora");
  EXPECT_EQ(WithSuffix("/t/kora", ".kora"), "/t/kora.kora");
  EXPECT_EQ(WithSuffix("/t/dup.v2", ".kora"), "/t/dup.v2.kora");
  EXPECT_EQ(WithSuffix("", ".kora"), "");
}

// Save As starts in the file's folder, given with its final "/" (the dialog
// then starts inside it); a bare name gives no folder.
TEST(SaveAsTarget, StartsInTheFilesFolder) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {{"/t/u/a.kora", "/t/u/"}, {"/a.kora", "/"},     {"a.kora", ""},
               {"t//a.kora", "t//"},     {"/t/u/", "/t/u/"}, {"", ""}};
  for (const auto& c : cases) {
    const std::string folder = files::FolderPrefix(c.path);
    EXPECT_EQ(folder, c.folder) << c.path;
    // Nothing is lost or tidied between the two parts: "t//a.kora" splits into "t//" and "a.kora",
    // and "/t/u/" is all folder with an empty title.
    EXPECT_EQ(folder + platform::FileTitle(c.path), c.path) << "the prefix and the file's title make the path";
  }
}

TEST_F(FrameTest, ClosingWithBothFilesModifiedAsksTwiceFileOneFirst) {
  OpenDifferingPair();
  doc->kvx1.modified = 1;
  doc->kvx2.modified = 1;
  messages.shown.clear();
  EXPECT_TRUE(frame->close());
  ASSERT_EQ(messages.shown.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(messages.shown[i].text, "This KVX has changed. Would you like to save it?");
    EXPECT_EQ(messages.shown[i].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(messages.shown[i].owner, platform::Owner::None);
  }
  // The captions are the file paths, and they are what shows that file 1 is asked about before
  // file 2.
  EXPECT_EQ(messages.shown[0].caption, path1);
  EXPECT_EQ(messages.shown[1].caption, path2);
}

TEST_F(FrameTest, AFailedSaveOnCloseKeepsTheWindowOpen) {
  OpenDifferingPair();
  doc->kvx1.modified = 1;
  doc->kvx1.path = dir.File("gone/first.kora");
  frame->show();
  messages.Script({Answer::Yes});
  // close() returns false when the window turns the close event down. The modified flag stays set
  // too, so the changes still count as unsaved.
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(doc->kvx1.modified, 1);
}

}  // namespace

namespace {

// The status bar's CAP, NUM and SCRL panes show their text while the lock is
// on and stand empty and unlit while it is off.
TEST(StatusBarLocks, IndicatorsFollowTheLockKeys) {
  tune::doc::CKORAKVXComparerDoc doc;
  platform::ScriptedFileDialog dialogs;
  platform::FakeLockKeys locks;
  locks.Set({false, true, false});  // Num Lock on before the window exists
  CMainFrame frame(
      doc, dialogs,
      [](tune::doc::CKORAKVXComparerDoc& d, QWidget* parent) { return new RecordingPageView(d, parent); }, &locks);
  // Gives each pane a sign for enabled, its text and a blank. Num Lock alone reads "- +NUM - ":
  // the two unlit panes contribute a bare "-".
  auto shown = [&frame] {
    std::string s;
    for (int i = 0; i < 3; ++i)
      s += std::string(frame.Indicator(i)->isEnabled() ? "+" : "-") + frame.Indicator(i)->text().toStdString() + " ";
    return s;
  };
  EXPECT_EQ(shown(), "- +NUM - ");
  // No events are processed between this call and the check, so the panes have to follow the
  // change at once.
  locks.Set({true, true, true});
  EXPECT_EQ(shown(), "+CAP +NUM +SCRL ");
  locks.Set({});
  EXPECT_EQ(shown(), "- - - ");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame.Indicator(i)->parentWidget(), frame.statusBar());
}

}  // namespace
