#include "platform/qt/qt_close_on_return.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

// Qt carries out a deferred delete only once control has returned to the
// event loop it was asked in, past any loop a dialog ran meanwhile: the
// close rides on it. Owned by the application until then, so that one
// never carried out (the program ended first) is not leaked.
class CloseOnReturn : public QObject {
 public:
  explicit CloseOnReturn(QObject* receiver) : QObject(QCoreApplication::instance()), receiver_(receiver) {
    deleteLater();
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::DeferredDelete) Close();
    return QObject::event(event);
  }

 private:
  void Close() {
    QObject* receiver = receiver_.data();
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
      if (window->isVisible()) window->close();
    } else if (auto* widget = qobject_cast<QWidget*>(receiver)) {
      if (widget->isVisible()) widget->close();
    }
  }

  QPointer<QObject> receiver_;
};

}  // namespace

void CloseOnReturnToEventLoop(QObject* receiver) {
  if (receiver != nullptr) new CloseOnReturn(receiver);
}

}  // namespace platform
