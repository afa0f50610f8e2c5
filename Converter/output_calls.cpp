/*
 * Keeps one process-wide set of calls, read through a const reference and swapped by a scope
 * object.
 */
#include "Converter/output_calls.h"

#include <fcntl.h>

#include <utility>

namespace converter {
namespace {

OutputCalls Real() {
  OutputCalls c;
  c.fstatat = [](int folder, const char* name, struct stat* st, int flags) {
    return ::fstatat(folder, name, st, flags);
  };
  return c;
}

OutputCalls& InForce() {
  static OutputCalls calls = Real();
  return calls;
}

}  // namespace

const OutputCalls& OutputFileCalls() { return InForce(); }

// Scopes must end in reverse order, as each destructor puts back what its constructor found.
ScopedOutputCalls::ScopedOutputCalls(OutputCalls calls) : previous_(std::exchange(InForce(), std::move(calls))) {}
ScopedOutputCalls::~ScopedOutputCalls() { InForce() = std::move(previous_); }

}  // namespace converter
