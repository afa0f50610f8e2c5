/*
 * Polls for an exclusive lock without blocking, so `waiting` gets its turn between tries.
 */
#include "Converter/output_hold.h"

#include <sys/file.h>

#include <cerrno>

#include "files/file_calls.h"

namespace converter {

OutputHold HoldOutput(int folder, const std::function<void()>& waiting) {
  for (int attempt = 1;; ++attempt) {
    if (files::RetryInterrupted([&] { return files::Calls().lock(folder, LOCK_EX | LOCK_NB); }) == 0)
      return OutputHold::Held;
    if (errno != EWOULDBLOCK) return OutputHold::Ungranted;
    // Checked before the pause: 100 tries make 99 pauses, none after the last.
    if (attempt == kOutputHoldTries) return OutputHold::Busy;
    if (waiting) waiting();
    files::Calls().lockPause();
  }
}

}  // namespace converter
