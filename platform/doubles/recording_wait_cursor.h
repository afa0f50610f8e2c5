#pragma once
#include "platform/wait_cursor.h"

namespace platform {

// Counts the shows and tells whether the wait cursor is on show now.
class RecordingWaitCursor : public IWaitCursor {
 public:
  void Show() override {
    ++depth;
    ++shows;
  }
  void Restore() override { --depth; }

  int depth = 0;  // Shows not restored yet
  int shows = 0;
};

}  // namespace platform
