#pragma once
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "platform/status_note.h"

namespace platform {

// The note in the main window's status bar. The wait runs on the UI thread:
// Show paints the whole window there and then, and KeepPainted lets it
// repaint what needs it between the wait's pauses, handling no input
// meanwhile: what the user does waits for the note's Clear, and a close of
// the window for the return of the command that waited to the event loop.
// Clear puts back what the status bar said before.
class QtStatusNote : public IStatusNote {
 public:
  QtStatusNote() = default;
  QtStatusNote(const QtStatusNote&) = delete;
  QtStatusNote& operator=(const QtStatusNote&) = delete;

  void SetWindow(QMainWindow* window) { window_ = window; }
  void Show(const std::string& text) override;
  void KeepPainted() override;
  void Clear() override;

 private:
  // An event held back during the wait, for its receiver once it is over.
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  class Holder;  // the application's event filter while the window is kept painted

  QPointer<QMainWindow> window_;
  bool onShow_ = false;
  QString before_;  // the status bar's message when the note came
  std::vector<Held> held_;  // in the order they came
};

}  // namespace platform
