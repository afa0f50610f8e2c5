/*
 * Builds the main window from the command tables and carries out its commands. Menu and toolbar
 * share one QAction per command, and each action leads to Run, which dispatches by id and then
 * refreshes the enabled and checked states. Commands that change a tune or the filter work on the
 * document, then rebuild the tree and reselect the current page, which draws it again. The
 * document holds the loaded flags, the filter and the current page; the frame keeps only widgets
 * and actions.
 */
#include "Comparison/shell/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "Comparison/shell/about_dlg.h"
#include "Comparison/shell/left_view.h"
#include "tunefile/tune_file_name.h"
#include "files/folder_prefix.h"
#include "platform/qt/qt_text.h"

namespace shell {
namespace {

// The toolbar strip, one image per index of CommandInfo::image.
constexpr const char* kToolbarImages[] = {"open1", "save1", "open2", "save2",
                                          "diffonly", "copy1to2", "copy2to1", "rescan"};

// In pixels; also the least width showEvent gives the right-hand pane.
constexpr int kTreeStartWidth = 100;

// Splits at the first newline: part 0 is the status text, part 1 the tooltip. For the Exit
// command's prompt, part 1 is "Exit". A prompt without a newline is all status text and has an
// empty tooltip.
QString PromptPart(const char* prompt, int part) {
  const std::string p(prompt);
  const size_t nl = p.find('\n');
  if (nl == std::string::npos) return part == 0 ? platform::ToQString(p) : QString();
  return platform::ToQString(part == 0 ? p.substr(0, nl) : p.substr(nl + 1));
}

}  // namespace

tune::view::FileCaption FileCaptionOf(const tune::CKVX& kvx, int file) {
  return {file == 1 ? "KVX1: " : "KVX2: ", tune::PathForMessage(kvx.GetTitle()), tune::PathForMessage(kvx.path)};
}

CMainFrame::CMainFrame(tune::doc::CKORAKVXComparerDoc& doc, platform::IFileDialog& saveDialog,
                       PageViewFactory makePageView, platform::ILockKeys* lockKeys,
                       platform::IWaitCursor* waitCursor)
    : doc_(doc), saveDialog_(saveDialog), waitCursor_(waitCursor) {
  // The caption never carries a document name.
  setWindowTitle(platform::ToQString("KORA KVX Comparer"));
  setWindowIcon(QIcon(QStringLiteral(":/tunediff/icon.xpm")));
  // The actions must exist before the menus and the toolbar, which look them up with at() and
  // would throw on a missing id. UpdateCommandStates comes last because Flags reads the toolbar
  // and the status bar.
  BuildCommands();
  BuildMenus();
  BuildToolBar();
  BuildStatusBar(lockKeys);
  BuildPanes(std::move(makePageView));
  onAbout = [this] { CAboutDlg::Run(this); };
  UpdateCommandStates();
}

void CMainFrame::BuildCommands() {
  for (const CommandInfo& c : kCommands) {
    auto* action = new QAction(platform::ToQString(c.text), this);
    action->setStatusTip(PromptPart(c.prompt, 0));
    action->setToolTip(PromptPart(c.prompt, 1));
    if (c.image >= 0) action->setIcon(QIcon(QStringLiteral(":/tunediff/toolbar/%1.xpm").arg(kToolbarImages[c.image])));
    action->setCheckable(c.check != CheckRule::None);
    // Copied for the lambda, which outlives this loop's variables.
    const int id = c.id;
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    actions_[id] = action;
  }
  // The pane keys. The framework's New, Open, Save and edit keys are left
  // out: the document holds nothing they could act on.
  auto* next = new QShortcut(QKeySequence(Qt::Key_F6), this);
  connect(next, &QShortcut::activated, this, &CMainFrame::NextPane);
  auto* prev = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
  connect(prev, &QShortcut::activated, this, &CMainFrame::PrevPane);
}

void CMainFrame::BuildMenus() {
  for (const MenuInfo& m : kMenus) {
    QMenu* menu = menuBar()->addMenu(platform::ToQString(m.title));
    for (const int id : m.items) {
      if (id == 0)
        menu->addSeparator();
      else
        menu->addAction(actions_.at(id));
    }
    // States are refreshed just before a menu shows, so it reflects changes made outside Run.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  }
}

void CMainFrame::BuildToolBar() {
  toolBar_ = addToolBar(QStringLiteral("Toolbar"));
  toolBar_->setObjectName(QStringLiteral("toolbar"));
  toolBar_->setIconSize(QSize(16, 15));
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  for (const int id : kToolbar) {
    if (id == 0)
      toolBar_->addSeparator();
    else
      toolBar_->addAction(actions_.at(id));
  }
  // The toolbar can also be hidden without the View command, for instance from the window's
  // context menu; its check mark has to follow.
  connect(toolBar_, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
}

void CMainFrame::BuildStatusBar(platform::ILockKeys* lockKeys) {
  QStatusBar* bar = statusBar();
  // Between prompts the status bar says the program is idle.
  connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& text) {
    // Showing the idle text emits messageChanged again, but with text that is not empty, so this
    // does not loop.
    if (text.isEmpty()) bar->showMessage(platform::ToQString(kIdleStatusText));
  });
  bar->showMessage(platform::ToQString(kIdleStatusText));

  // The lock indicators: each pane keeps the room of its text and shows the
  // text while its lock is on.
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(bar);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(platform::ToQString(kIndicatorTexts[i])) + 8);
    bar->addPermanentWidget(label);
    indicators_[i] = label;
  }
  // Without a source of lock states, all three indicators stay blank.
  if (lockKeys == nullptr) {
    ShowLocks({});
    return;
  }
  ShowLocks(lockKeys->State());
  lockKeys->Follow([this](const platform::LockState& state) { ShowLocks(state); });
}

// The array follows the order of kIndicatorTexts: Caps, Num, Scroll. Changing one means changing
// the other.
void CMainFrame::ShowLocks(const platform::LockState& state) {
  const bool on[3] = {state.caps, state.num, state.scroll};
  for (int i = 0; i < 3; ++i) {
    indicators_[i]->setEnabled(on[i]);
    indicators_[i]->setText(on[i] ? platform::ToQString(kIndicatorTexts[i]) : QString());
  }
}

// Both panes get the splitter as parent. The addWidget calls fix the tree at index 0 and the page
// pane at index 1, which the stretch factors rely on: with 0 and 1, extra width goes to the page
// pane.
void CMainFrame::BuildPanes(PageViewFactory makePageView) {
  splitter_ = new QSplitter(Qt::Horizontal, this);
  tree_ = new CLeftView(doc_, waitCursor_, splitter_);
  pane_ = makePageView(doc_, splitter_);
  splitter_->addWidget(tree_);
  splitter_->addWidget(pane_->Widget());
  splitter_->setChildrenCollapsible(false);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  // Provisional sizes; showEvent sets them again once the real width is known.
  splitter_->setSizes({kTreeStartWidth, 1000});
  // The tree is made before the pane, so the link is set here, before any selection can need it.
  tree_->SetPageView(pane_);
  setCentralWidget(splitter_);
}

QAction* CMainFrame::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// isHidden() speaks of the bar itself. isVisible() would also be false while the whole window is
// not yet shown, as when the constructor first asks.
CommandFlags CMainFrame::Flags() const {
  return {doc_.kvx1.loaded != 0, doc_.kvx2.loaded != 0, doc_.showDifferencesOnly != 0, !toolBar_->isHidden(),
          !statusBar()->isHidden()};
}

// setChecked emits toggled but not triggered, so correcting a check mark here does not run its
// command again. A click flips a checkable action by itself; this puts it back in step with the
// real state.
void CMainFrame::UpdateCommandStates() {
  const CommandFlags flags = Flags();
  for (const CommandInfo& c : kCommands) {
    QAction* action = actions_.at(c.id);
    const CommandState s = CommandStateOf(c, flags);
    action->setEnabled(s.enabled);
    if (action->isCheckable()) action->setChecked(s.checked);
  }
}

void CMainFrame::Run(int id) {
  switch (id) {
    case ID_KVX1_OPEN: OnOpenKVX1(); break;
    case ID_KVX1_SAVE: OnSaveKVX1(); break;
    case ID_KVX1_SAVEAS: OnSaveAsKVX1(); break;
    case ID_KVX2_OPEN: OnOpenKVX2(); break;
    case ID_KVX2_SAVE: OnSaveKVX2(); break;
    case ID_KVX2_SAVEAS: OnSaveAsKVX2(); break;
    case ID_TOOLS_SHOWDIFFERENCESONLY: OnShowDifferencesOnly(); break;
    case ID_TOOLS_COPY1TO2: OnCopy1To2(); break;
    case ID_TOOLS_COPY2TO1: OnCopy2To1(); break;
    case ID_TOOLS_RESCANFILES: OnRescanFiles(); break;
    case ID_APP_EXIT: close(); return;  // the frame may be gone after this
    // isHidden() is true exactly when the bar should now appear, so this flips it.
    case ID_VIEW_TOOLBAR: toolBar_->setVisible(toolBar_->isHidden()); break;
    case ID_VIEW_STATUS_BAR: statusBar()->setVisible(statusBar()->isHidden()); break;
    case ID_APP_ABOUT:
      if (onAbout) onAbout();
      break;
    default: break;
  }
  UpdateCommandStates();
}

bool CMainFrame::BothLoaded() const { return doc_.kvx1.loaded != 0 && doc_.kvx2.loaded != 0; }

// The current page is kept in the document, so it survives the tree being emptied. If the filter
// has left its item out, SelectCurrentPage clears the pane instead.
void CMainFrame::RebuildAndReselect() {
  tree_->RebuildTree();
  tree_->SelectCurrentPage();
}

void CMainFrame::ShowFileLabel(const tune::CKVX& kvx, int file) { pane_->SetFileLabel(file, FileCaptionOf(kvx, file)); }

void CMainFrame::OpenFile(tune::CKVX& kvx, int file) {
  // A cancelled or refused open still refreshes the label and the tree.
  kvx.Open();
  ShowFileLabel(kvx, file);
  // With only one tune loaded there is nothing to compare, so the tree stays as it was.
  if (BothLoaded()) RebuildAndReselect();
}

void CMainFrame::OnOpenKVX1() { OpenFile(doc_.kvx1, 1); }
void CMainFrame::OnOpenKVX2() { OpenFile(doc_.kvx2, 2); }

void CMainFrame::SaveFile(tune::CKVX& kvx) {
  // The action is disabled in this state, but direct calls are guarded too.
  if (kvx.loaded == 0) return;
  const platform::WaitCursorScope wait(waitCursor_);
  kvx.Save();
}

void CMainFrame::OnSaveKVX1() { SaveFile(doc_.kvx1); }
void CMainFrame::OnSaveKVX2() { SaveFile(doc_.kvx2); }

// Asks for a name starting in the folder of the present file, completes the suffix, writes, and
// takes over the new path only on success. After a failed write, Save and Rescan still refer to
// the old file. Cancelling changes nothing.
void CMainFrame::SaveFileAs(tune::CKVX& kvx, int file) {
  if (kvx.loaded == 0) return;
  const auto chosen = saveDialog_.GetSaveFileName({file == 1 ? "Save KVX1 As" : "Save KVX2 As",
                                                   tune::TuneFileFilterName(), tune::TuneFilePattern(),
                                                   files::FolderPrefix(kvx.path), std::string(tune::kTuneFileSuffix)});
  if (!chosen || chosen->empty()) return;
  // The open command reads back only names that end in the suffix.
  const std::string target = platform::WithSuffix(*chosen, std::string(tune::kTuneFileSuffix));
  bool written = false;
  {
    // The inner scope ends the wait cursor as soon as the write returns.
    const platform::WaitCursorScope wait(waitCursor_);
    written = kvx.SaveAs(target);  // a failure has been reported
  }
  // The file just written is the file from now on: label, Save and Rescan.
  if (written) kvx.path = target;
  ShowFileLabel(kvx, file);
}

void CMainFrame::OnSaveAsKVX1() { SaveFileAs(doc_.kvx1, 1); }
void CMainFrame::OnSaveAsKVX2() { SaveFileAs(doc_.kvx2, 2); }

// Flips the flag between 0 and 1. Until both tunes are loaded only the flag changes, and the next
// rebuild applies it.
void CMainFrame::OnShowDifferencesOnly() {
  doc_.showDifferencesOnly = doc_.showDifferencesOnly == 0 ? 1 : 0;
  if (BothLoaded()) RebuildAndReselect();
}

void CMainFrame::Copy(tune::CKVX& source, tune::CKVX& destination) {
  // When DoCopy returns false, the tree and the page stay as they are.
  if (doc_.DoCopy(source, destination)) RebuildAndReselect();
}

void CMainFrame::OnCopy1To2() { Copy(doc_.kvx1, doc_.kvx2); }
void CMainFrame::OnCopy2To1() { Copy(doc_.kvx2, doc_.kvx1); }

void CMainFrame::OnRescanFiles() {
  if (!BothLoaded()) return;
  doc_.RescanFiles();
  RebuildAndReselect();
}

// Focus anywhere but in the tree, the toolbar included, goes to the tree; from the tree it goes to
// the page pane.
void CMainFrame::NextPane() {
  QWidget* paneWidget = pane_->Widget();
  if (tree_->hasFocus())
    paneWidget->setFocus(Qt::TabFocusReason);
  else
    tree_->setFocus(Qt::TabFocusReason);
}

// With two panes the previous pane is the next one.
void CMainFrame::PrevPane() { NextPane(); }

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events come again when the window is hidden and reshown; acting on them would undo the
  // user's own bar position.
  if (shownOnce_) return;
  shownOnce_ = true;
  // The tree starts 100 pixels wide once the window has its real size; the
  // pane takes the rest, and the user moves the bar from there.
  QTimer::singleShot(0, this, [this] {
    // With a splitter 1200 wide and a handle of 5, rest is 1200 - 100 - 5 = 1095. At a width of
    // 180 it would be 75, so the pane gets 100 instead.
    const int rest = splitter_->width() - kTreeStartWidth - splitter_->handleWidth();
    splitter_->setSizes({kTreeStartWidth, rest > kTreeStartWidth ? rest : kTreeStartWidth});
  });
}

// The Exit command's close() and the window's own close button both arrive here.
void CMainFrame::closeEvent(QCloseEvent* event) {
  // The document's close asks about each modified file; a save the user
  // asked for that failed keeps the window open.
  if (!doc_.OnCloseDocument()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace shell
