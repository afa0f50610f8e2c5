#include "files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "files/file_calls.h"

namespace files {
namespace {

// 100 tries, 50 ms apart.
constexpr int kTries = 100;

// One try of `operation` | LOCK_NB, an interruption tried again a bounded
// number of times; errno set when it fails.
int TryLock(int fd, int operation) {
  return RetryInterrupted([&] { return Calls().lock(fd, operation | LOCK_NB); }) == 0 ? 0 : -1;
}

}  // namespace

FileLock LockFile(int fd, const std::function<void()>& waiting) {
  for (int attempt = 1;; ++attempt) {
    if (TryLock(fd, LOCK_EX) == 0) return FileLock::Held;
    if (errno != EWOULDBLOCK) return FileLock::Failed;
    if (attempt == kTries) break;
    if (waiting) waiting();
    Calls().lockPause();
  }
  return TryLock(fd, LOCK_SH) == 0 ? FileLock::Shared : FileLock::Busy;
}

UniqueFd OpenToLock(int folder, const char* name, int flags) {
  flags |= O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  UniqueFd fd(Calls().openat(folder, name, flags | O_RDWR, 0));
  if (!fd && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY || errno == EISDIR)) {
    fd.Reset(Calls().openat(folder, name, flags | O_RDONLY, 0));
  }
  return fd;
}

}  // namespace files
