#pragma once
#include "platform/wait_cursor.h"

namespace platform {

// The application's override cursor: the wait cursor over every window.
class QtWaitCursor : public IWaitCursor {
 public:
  void Show() override;
  void Restore() override;
};

}  // namespace platform
