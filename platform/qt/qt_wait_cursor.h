#pragma once
#include "platform/wait_cursor.h"

namespace platform {

// The application's override cursor: the wait cursor over every window. One
// object serves the whole program, so that a suspension takes off every
// wait cursor that is on.
class QtWaitCursor : public IWaitCursor {
 public:
  void Show() override;
  void Restore() override;
  void Suspend() override;
  void Resume() override;

 private:
  int shows_ = 0;     // Shows not restored yet: the wait cursors it owes
  int suspends_ = 0;  // Suspends not resumed yet
};

}  // namespace platform
