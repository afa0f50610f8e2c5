#include "platform/qt/qt_wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {
namespace {

void Push(int count) {
  for (int i = 0; i < count; ++i) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void Pop(int count) {
  for (int i = 0; i < count; ++i) QGuiApplication::restoreOverrideCursor();
}

}  // namespace

// While suspended the override stack holds none of this object's cursors;
// otherwise one per Show not yet restored.
void QtWaitCursor::Show() {
  ++shows_;
  if (suspends_ == 0) Push(1);
}

void QtWaitCursor::Restore() {
  if (shows_ == 0) return;
  --shows_;
  if (suspends_ == 0) Pop(1);
}

void QtWaitCursor::Suspend() {
  if (suspends_++ == 0) Pop(shows_);
}

void QtWaitCursor::Resume() {
  if (suspends_ == 0) return;
  if (--suspends_ == 0) Push(shows_);
}

}  // namespace platform
