#pragma once
// The one call of the output tree that the tune files' seam (file_calls.h)
// lacks: reading an entry's or an open file's status. A test puts its own in
// place to play a file system that folds names and numbers each spelling
// apart, which no file system of a test machine does.
#include <sys/stat.h>

#include <functional>

namespace converter {

struct OutputCalls {
  // fstatat(folder, name, st, flags); with AT_EMPTY_PATH and "" the open file `folder` itself.
  std::function<int(int folder, const char* name, struct stat* st, int flags)> fstatat;
};

// The calls in force: the real ones, or a test's.
const OutputCalls& OutputFileCalls();

// Puts `calls` in force for its lifetime (tests only; not thread safe).
class ScopedOutputCalls {
 public:
  explicit ScopedOutputCalls(OutputCalls calls);
  ~ScopedOutputCalls();
  ScopedOutputCalls(const ScopedOutputCalls&) = delete;
  ScopedOutputCalls& operator=(const ScopedOutputCalls&) = delete;

 private:
  OutputCalls previous_;
};

}  // namespace converter
