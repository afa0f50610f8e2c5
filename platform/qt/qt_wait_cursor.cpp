#include "platform/qt/qt_wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

void QtWaitCursor::Show() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void QtWaitCursor::Restore() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace platform
