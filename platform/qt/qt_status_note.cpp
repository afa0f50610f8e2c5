#include "platform/qt/qt_status_note.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>

#include "platform/qt/qt_close_on_return.h"
#include "platform/qt/qt_text.h"

namespace platform {
namespace {

// What the user asks for, which waits for the end of the wait: every input
// event (keys and the shortcuts they make, the mouse, the wheel, touch,
// tablets, context menus, what an input method types) and a window's close,
// the one way the program ends other than by a command.
bool HeldBack(const QEvent& event) {
  if (event.isInputEvent()) return true;
  switch (event.type()) {
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Holds back, while it is installed, what HeldBack names, whatever way it
// comes: input the window system sends stays queued there during the wait
// (ExcludeUserInputEvents, the window manager's close among it) until the
// note's Clear takes it, but an event posted or sent to a widget meanwhile,
// or a close() called from a queued call, would reach its receiver here, in
// the middle of a save or an open. A close is refused for now and asked for
// again once the command that waited is over, so that the window's own close
// still asks about modified files; the rest is posted again as it came.
class QtStatusNote::Holder : public QObject {
 public:
  explicit Holder(std::vector<Held>& held) : held_(held) { QCoreApplication::instance()->installEventFilter(this); }
  ~Holder() override { QCoreApplication::instance()->removeEventFilter(this); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!HeldBack(*event)) return false;
    // A key's shortcut check is answered "the widget takes the key", so that
    // no shortcut runs its command now; the press that follows is held and
    // finds its shortcut after the wait.
    if (event->type() != QEvent::ShortcutOverride) held_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    // Accepted, an input event goes no further (to the parent widgets, which
    // would hold it twice); a close is refused.
    event->setAccepted(event->type() != QEvent::Close);
    return true;
  }

 private:
  std::vector<Held>& held_;
};

void QtStatusNote::Show(const std::string& text) {
  if (window_ == nullptr) return;
  QStatusBar* bar = window_->statusBar();
  if (!onShow_) before_ = bar->currentMessage();
  onShow_ = true;
  bar->showMessage(DisplayToQString(text));
  // Paints now, the window and all in it, where update() would wait for the
  // first KeepPainted; no input is handled meanwhile. The window's repaint()
  // alone leaves out the children it holds painted already (the views'
  // viewports), and the screen there would go on showing a dialog that has
  // just closed over them.
  for (QWidget* child : window_->findChildren<QWidget*>())
    if (child->isVisible() && !child->isWindow()) child->update();
  window_->repaint();
}

void QtStatusNote::KeepPainted() {
  if (!onShow_ || window_ == nullptr) return;
  // Handles what the window system says (a window that came and went over
  // this one leaves it to repaint) and what was posted: paint and layout
  // requests, which are the point, but also queued calls and deferred
  // deletes, which Qt has no way to keep for later. Those start nothing the
  // user could: the program's queued calls only move a view (a grid's
  // scroll, columns that follow another grid's, the tree's highlight, the
  // splitter's first sizes), and a deferred delete is carried out only for
  // an event loop that has ended (a dialog's), never for the save or the
  // open, which own no Qt object. What could start a command or end the
  // program does not run: no input (the holder), no timer (a grid's
  // auto-scroll, a pending tool tip), no socket notifier (the session
  // manager's save-and-quit).
  const Holder holder(held_);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                  QEventLoop::X11ExcludeTimers);
}

void QtStatusNote::Clear() {
  if (!onShow_) return;
  onShow_ = false;
  if (window_ != nullptr) {
    QStatusBar* bar = window_->statusBar();
    if (before_.isEmpty())
      bar->clearMessage();
    else
      bar->showMessage(before_);
  }
  {
    // What the window system still holds from the wait is held here too.
    // Left there, it would reach the window in whatever event loop runs
    // next, which may be a box the command shows after the wait: Qt drops a
    // close the window manager sends to a window a box blocks, and the close
    // box clicked during the wait would be lost.
    const Holder holder(held_);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
  }
  // What the user did during the wait, for the event loop that runs next,
  // as input that the window system still holds from then arrives too. A
  // close waits longer: until the command that waited has returned to the
  // event loop, past any box it shows after the wait. The window stays
  // shown until then, and a close asked for more than once is asked once.
  std::vector<Held> held;
  held.swap(held_);
  std::vector<QObject*> closes;
  for (Held& h : held) {
    QObject* receiver = h.receiver.data();
    if (receiver == nullptr) continue;  // gone during the wait
    if (h.event->type() != QEvent::Close)
      QCoreApplication::postEvent(receiver, h.event.release());
    else if (std::find(closes.begin(), closes.end(), receiver) == closes.end())
      closes.push_back(receiver);
  }
  for (QObject* receiver : closes) CloseOnReturnToEventLoop(receiver);
}

}  // namespace platform
