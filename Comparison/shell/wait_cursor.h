#pragma once
#include "platform/qt/qt_wait_cursor.h"

namespace shell {

// The wait cursor for the life of the object.
class WaitCursor {
 public:
  WaitCursor() : scope_(&cursor_) {}

 private:
  platform::QtWaitCursor cursor_;
  platform::WaitCursorScope scope_;
};

}  // namespace shell
