#pragma once
// The application: the settings' names, the platform services, the
// preferences (thePrefs), the one document and the main window, made in
// start-up order and kept for the run.
#include <memory>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/main_frame.h"
#include "Comparison/shell/prefs.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_status_note.h"
#include "platform/qt/qt_wait_cursor.h"
#include "platform/qt/x11_lock_keys.h"

namespace shell {

class CKORAKVXComparerApp {
 public:
  // Settings live under organisation "Tarvex EFI V4 Comparer", application "Tunediff".
  static void SetSettingsNames();

  // Builds the document and the main window and shows it maximised. The
  // QApplication must exist. makePageView makes the right-hand pane.
  bool InitInstance(CMainFrame::PageViewFactory makePageView);
  int ExitInstance(int result);

  void OnAppAbout();

  CMainFrame* MainFrame() const { return frame_.get(); }
  platform::IMessageBox& Messages() { return messages_; }
  tune::doc::CKORAKVXComparerDoc* Document() const { return doc_.get(); }

 private:
  // The one wait cursor of the program, which every box suspends.
  platform::QtWaitCursor waitCursor_;
  platform::QtMessageBox messages_{&waitCursor_};
  platform::QtFileDialog fileDialog_;
  // What an open or a save that waits for another program's lock says, in
  // the main window's status bar.
  platform::QtStatusNote statusNote_;
  platform::X11LockKeys lockKeys_;
  std::unique_ptr<tune::doc::CKORAKVXComparerDoc> doc_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace shell
