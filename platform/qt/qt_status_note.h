#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "platform/status_note.h"

namespace platform {

// The note in the main window's status bar. The wait that follows a Show
// runs on the UI thread and handles no events, so Show paints the whole
// window there and then: a dialog that has just closed over it would stay
// drawn on it otherwise. Clear puts back what the status bar said before.
class QtStatusNote : public IStatusNote {
 public:
  void SetWindow(QMainWindow* window) { window_ = window; }
  void Show(const std::string& text) override;
  void Clear() override;

 private:
  QPointer<QMainWindow> window_;
  bool onShow_ = false;
  QString before_;  // the status bar's message when the note came
};

}  // namespace platform
