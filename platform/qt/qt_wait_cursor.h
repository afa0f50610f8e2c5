#pragma once
#include <cstddef>

#include "platform/wait_cursor.h"

namespace platform {

// The application's override cursor: the wait cursor over every window. One
// object serves the whole program, so that a suspension takes off every
// wait cursor that is on.
//
// Other code may push override cursors of its own while a wait is on; each
// stays where its owner put it, above or below the wait cursor, however the
// wait cursor comes and goes meanwhile.
class QtWaitCursor : public IWaitCursor {
 public:
  void Show() override;
  void Restore() override;
  void Suspend() override;
  void Resume() override;

 private:
  bool On() const { return shows_ > 0 && suspends_ == 0; }
  // The wait cursor into the override stack at `at_`, or out of it.
  void PutIn();
  void TakeOut();

  int shows_ = 0;     // Shows not restored yet
  int suspends_ = 0;  // Suspends not resumed yet
  // The wait cursor's place in the override stack, counted from the bottom:
  // where it lies while on, where it goes back when a suspension ends.
  size_t at_ = 0;
};

}  // namespace platform
