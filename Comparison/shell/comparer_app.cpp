/*
 * Wires the program together in dependency order. The preferences come first because the document
 * gets a raw pointer to them, then the document, then the frame that works on it. Message boxes,
 * file dialog and status note get their owner windows last, once the frame exists.
 */
#include "Comparison/shell/comparer_app.h"

#include <QApplication>

#include "Comparison/shell/about_dlg.h"

namespace shell {

void CKORAKVXComparerApp::SetSettingsNames() {
  QApplication::setOrganizationName(QStringLiteral("Tarvex EFI V4 Comparer"));
  QApplication::setApplicationName(QStringLiteral("Tunediff"));
}

bool CKORAKVXComparerApp::InitInstance(CMainFrame::PageViewFactory makePageView) {
  SetSettingsNames();
  thePrefs = std::make_unique<CPrefs>();
  doc_ = std::make_unique<tune::doc::CKORAKVXComparerDoc>(
      tune::KvxPorts{&messages_, &fileDialog_, thePrefs.get(), nullptr, &waitCursor_, &statusNote_});
  frame_ = std::make_unique<CMainFrame>(*doc_, fileDialog_, std::move(makePageView), &lockKeys_, &waitCursor_);
  messages_.SetOwner(platform::Owner::MainWindow, frame_.get());
  messages_.SetOwner(platform::Owner::View, frame_->Pane()->Widget());
  fileDialog_.SetOwner(frame_.get());
  statusNote_.SetWindow(frame_.get());
  frame_->showMaximized();
  return true;
}

int CKORAKVXComparerApp::ExitInstance(int result) {
  // Reverse of the start-up order, so nothing outlives what it points to.
  frame_.reset();
  doc_.reset();
  thePrefs.reset();
  return result;
}

void CKORAKVXComparerApp::OnAppAbout() { CAboutDlg::Run(frame_.get()); }

}  // namespace shell
