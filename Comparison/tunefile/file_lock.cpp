/*
 * Polls for an exclusive lock without blocking, so the wait stays bounded.
 */
#include "Comparison/tunefile/file_lock.h"

#include <sys/file.h>

#include <cerrno>

#include "Comparison/tunefile/file_calls.h"

namespace tune {
namespace {

// 100 tries, 50 ms apart.
constexpr int kTries = 100;

}  // namespace

FileLock LockFile(int fd) {
  for (int attempt = 0; attempt < kTries;) {
    if (Calls().lock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock::Held;
    // An interrupted call does not use up a try.
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return FileLock::Failed;
    // No pause follows the last try: 99 pauses, about 4.95 seconds.
    if (++attempt < kTries) Calls().lockPause();
  }
  return FileLock::Busy;
}

}  // namespace tune
