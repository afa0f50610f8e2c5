#pragma once
#include <cerrno>

#include "files/file_calls.h"

namespace files {

// RetryInterrupted for a step that is more than one call and tells only
// whether it worked (an open that gives an owned descriptor, a copy of a
// file's attributes): made again while it fails with errno EINTR. errno is
// cleared before each try, so an interruption that an earlier call of the
// step already retried is not taken for its failure.
template <class Step>
bool RetryInterruptedStep(const Step& step) {
  return RetryInterrupted([&] {
    errno = 0;
    return step() ? 0 : -1;
  }) == 0;
}

}  // namespace files
