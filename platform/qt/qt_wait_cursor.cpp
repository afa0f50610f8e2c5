#include "platform/qt/qt_wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

// Qt offers only the top of the override stack. The stack, bottom first,
// taken off whole, to be put back changed where the wait cursor lies.
std::vector<QCursor> TakeStack() {
  std::vector<QCursor> stack;
  while (const QCursor* top = QGuiApplication::overrideCursor()) {
    stack.push_back(*top);
    QGuiApplication::restoreOverrideCursor();
  }
  std::reverse(stack.begin(), stack.end());
  return stack;
}

void PutBack(const std::vector<QCursor>& stack) {
  for (const QCursor& cursor : stack) QGuiApplication::setOverrideCursor(cursor);
}

}  // namespace

// The override stack holds one wait cursor of this object's while a Show is
// not restored and no suspension is on, and none otherwise.
void QtWaitCursor::Show() {
  if (shows_++ > 0) return;
  // Above the cursors on show now, below any pushed later.
  at_ = SIZE_MAX;
  if (suspends_ == 0) {
    PutIn();
  } else {
    const std::vector<QCursor> stack = TakeStack();
    PutBack(stack);
    at_ = stack.size();
  }
}

void QtWaitCursor::Restore() {
  if (shows_ == 0) return;
  const bool was = On();
  --shows_;
  if (was && !On()) TakeOut();
}

void QtWaitCursor::Suspend() {
  const bool was = On();
  ++suspends_;
  if (was) TakeOut();
}

void QtWaitCursor::Resume() {
  if (suspends_ == 0) return;
  if (--suspends_ == 0 && shows_ > 0) PutIn();
}

void QtWaitCursor::PutIn() {
  std::vector<QCursor> stack = TakeStack();
  // Cursors below it that went meanwhile leave it lower.
  at_ = std::min(at_, stack.size());
  stack.insert(stack.begin() + static_cast<std::ptrdiff_t>(at_), QCursor(Qt::WaitCursor));
  PutBack(stack);
}

void QtWaitCursor::TakeOut() {
  std::vector<QCursor> stack = TakeStack();
  // Code that popped a cursor not its own may have taken it already: then
  // nothing else goes in its stead.
  if (at_ < stack.size() && stack[at_].shape() == Qt::WaitCursor)
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(at_));
  PutBack(stack);
}

}  // namespace platform
