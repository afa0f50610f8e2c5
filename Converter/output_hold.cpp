#include "Converter/output_hold.h"

#include <sys/file.h>

#include <cerrno>

#include "Comparison/tunefile/file_calls.h"

namespace converter {

OutputHold HoldOutput(int folder) {
  for (int attempt = 1;; ++attempt) {
    if (tune::RetryInterrupted([&] { return tune::Calls().lock(folder, LOCK_EX | LOCK_NB); }) == 0)
      return OutputHold::Held;
    if (errno != EWOULDBLOCK) return OutputHold::Ungranted;
    if (attempt == kOutputHoldTries) return OutputHold::Busy;
    tune::Calls().lockPause();
  }
}

}  // namespace converter
