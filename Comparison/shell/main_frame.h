#pragma once
// Tunediff's main window: the menu, toolbar and status bar built from the
// command tables, and the splitter with the tree on the left and the page
// pane on the right. Every command reads or changes the document, then asks
// the tree to rebuild and to reselect the current page.
#include <QMainWindow>
#include <functional>
#include <map>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/commands.h"
#include "Comparison/view/page_view.h"
#include "platform/file_dialog.h"
#include "platform/lock_keys.h"
#include "platform/wait_cursor.h"

class QAction;
class QLabel;
class QSplitter;
class QToolBar;

namespace shell {

class CLeftView;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  // Makes the right-hand pane inside the splitter.
  using PageViewFactory = std::function<tune::view::IPageView*(tune::doc::CKORAKVXComparerDoc&, QWidget* parent)>;

  // saveDialog asks for Save As's new path; makePageView makes the right-hand
  // pane; the status bar's indicators follow lockKeys (unlit without one);
  // saves and rebuilds show waitCursor (none without one).
  CMainFrame(tune::doc::CKORAKVXComparerDoc& doc, platform::IFileDialog& saveDialog, PageViewFactory makePageView,
             platform::ILockKeys* lockKeys = nullptr, platform::IWaitCursor* waitCursor = nullptr);

  // The commands as the menu, toolbar and keys run them.
  void OnOpenKVX1();
  void OnOpenKVX2();
  void OnSaveKVX1();
  void OnSaveKVX2();
  void OnSaveAsKVX1();
  void OnSaveAsKVX2();
  void OnShowDifferencesOnly();
  void OnCopy1To2();
  void OnCopy2To1();
  void OnRescanFiles();
  void NextPane();
  void PrevPane();

  // Re-reads the enable and check rules of every command.
  void UpdateCommandStates();

  QAction* Action(int id) const;
  CLeftView* Tree() const { return tree_; }
  tune::view::IPageView* Pane() const { return pane_; }
  QSplitter* Splitter() const { return splitter_; }
  QToolBar* ToolBar() const { return toolBar_; }
  // The status bar's lock indicators: 0 "CAP", 1 "NUM", 2 "SCRL".
  QLabel* Indicator(int index) const { return indicators_[index]; }

  // What Help > About runs: the About box, owned by this window.
  std::function<void()> onAbout;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildCommands();
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar(platform::ILockKeys* lockKeys);
  void ShowLocks(const platform::LockState& state);
  void BuildPanes(PageViewFactory makePageView);
  void Run(int id);
  void OpenFile(tune::CKVX& kvx, int file);
  void SaveFile(tune::CKVX& kvx);
  void SaveFileAs(tune::CKVX& kvx, int file);
  void ShowFileLabel(const tune::CKVX& kvx, int file);
  void Copy(tune::CKVX& source, tune::CKVX& destination);
  bool BothLoaded() const;
  void RebuildAndReselect();
  CommandFlags Flags() const;

  tune::doc::CKORAKVXComparerDoc& doc_;
  platform::IFileDialog& saveDialog_;
  platform::IWaitCursor* waitCursor_;
  std::map<int, QAction*> actions_;
  QToolBar* toolBar_ = nullptr;
  QSplitter* splitter_ = nullptr;
  CLeftView* tree_ = nullptr;
  tune::view::IPageView* pane_ = nullptr;
  QLabel* indicators_[3] = {};
  bool shownOnce_ = false;
};

// The file's label: "KVX1: " or "KVX2: ", the title of its path, and the path.
tune::view::FileCaption FileCaptionOf(const tune::CKVX& kvx, int file);

}  // namespace shell
