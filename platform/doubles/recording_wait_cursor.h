#pragma once
#include "platform/wait_cursor.h"

namespace platform {

// Counts the shows and suspensions and tells whether the wait cursor is on
// show now.
class RecordingWaitCursor : public IWaitCursor {
 public:
  void Show() override {
    ++depth;
    ++shows;
  }
  void Restore() override { --depth; }
  void Suspend() override { ++suspended; }
  void Resume() override { --suspended; }

  bool OnShow() const { return depth > 0 && suspended == 0; }

  int depth = 0;  // Shows not restored yet
  int shows = 0;
  int suspended = 0;  // Suspends not resumed yet
};

}  // namespace platform
