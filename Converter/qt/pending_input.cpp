#include "Converter/qt/pending_input.h"

#include <QApplication>
#include <QEvent>

namespace converter {
namespace {

bool IsInput(const QObject* receiver, QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      return true;
    // The window system's close request comes to the window; the program
    // closing a widget itself sends its close to the widget.
    case QEvent::Close:
      return receiver->isWindowType();
    default:
      return false;
  }
}

class InputDropper : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override { return IsInput(receiver, event->type()); }
};

}  // namespace

void DropPendingInput() {
  InputDropper dropper;
  qApp->installEventFilter(&dropper);
  // One pass reads the window system's queue, sends the posted events and
  // delivers the window system's events: all that waited so far.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(&dropper);
}

}  // namespace converter
