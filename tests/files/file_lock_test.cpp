// Taking a file's lock: an interrupted try is tried again, boundedly; a lock
// another program holds is tried a hundred times, a pause between each two,
// and the wait is said before every pause, not only the first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "files/file_calls.h"
#include "files/file_lock.h"
#include "files/unique_fd.h"
#include "save_process.h"
#include "support/busy_lock.h"
#include "support/temp_dir.h"

namespace files {
namespace {

using namespace save_process;
using testing_support::BusyLock;
using testing_support::TempDir;

std::string Repeat(const std::string& part, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

TEST(LockWait, TheWaitIsSaidBeforeEveryPause) {
  const struct {
    const char* name;
    int busy;
    int interruptions;
    FileLock expected;
    std::string log;  // "w": the waiting callback
  } cases[] = {
      {"had at once", 0, 0, FileLock::Held, "t"},
      {"interrupted, then had: no wait", 0, 2, FileLock::Held, "ttt"},
      {"had after one pause", 1, 0, FileLock::Held, "twpt"},
      {"had after three pauses", 3, 0, FileLock::Held, "twptwptwpt"},
      // 100 tries of the exclusive lock, a pause between each two, then one of the shared.
      {"held by another throughout", -1, 0, FileLock::Busy, Repeat("twp", 99) + "tt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    const ScopedFileCalls calls(BusyLock(c.busy, log, c.interruptions));
    EXPECT_EQ(LockFile(-1, [&log] { log += 'w'; }), c.expected);
    EXPECT_EQ(log, c.log);
  }
}

// An interrupted try for the lock is tried again, boundedly; a lock held
// throughout is tried a hundred times, fifty milliseconds apart.
TEST(KeptCopyLockTries, InterruptionsAreRetriedAndTheWaitIsAHundredTries) {
  TempDir dir;
  const std::string file = dir.File("t.kora");
  WriteBytes(file, kOldBytes, 0644);
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct Case {
    const char* name;
    int interruptions;  // before the lock is had; -1: forever
    bool busy;
    FileLock expected;
    int pauses;
  };
  for (const Case& k : {Case{"interrupted thrice", 3, false, FileLock::Held, 0},
                        Case{"interrupted forever", -1, false, FileLock::Failed, 0},
                        Case{"held by another throughout", 0, true, FileLock::Busy, 99}}) {
    SCOPED_TRACE(k.name);
    auto left = std::make_shared<int>(k.interruptions);
    auto pauses = std::make_shared<int>(0);
    FileCalls c = RealFileCalls();
    c.lock = [left, busy = k.busy](int f, int op) {
      if (*left != 0) {
        if (*left > 0) --*left;
        errno = EINTR;
        return -1;
      }
      if (busy) {
        errno = EWOULDBLOCK;
        return -1;
      }
      return ::flock(f, op);
    };
    c.lockPause = [pauses] { ++*pauses; };
    const ScopedFileCalls calls(c);

    EXPECT_EQ(LockFile(fd.get()), k.expected);
    EXPECT_EQ(*pauses, k.pauses);
  }
}

}  // namespace
}  // namespace files
