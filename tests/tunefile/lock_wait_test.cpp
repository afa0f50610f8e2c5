// A wait for another program's lock of a file is said before each of its
// pauses, not only the first, so that the window stays painted all through
// it: the note comes at the first pause and the window is kept painted at
// every later one, under one note however many locks the wait takes.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tunefile/lock_wait_note.h"
#include "files/file_calls.h"
#include "files/file_lock.h"
#include "platform/doubles/recording_status_note.h"

namespace tune {
namespace {

using namespace files;

// The lock answers EWOULDBLOCK (another program holds it) `busy` times, then
// grants it; -1: never. Each try is logged "t", each pause "p".
FileCalls BusyLock(int busy, std::string& log, int interruptions = 0) {
  FileCalls c = RealFileCalls();
  auto left = std::make_shared<int>(busy);
  auto interrupted = std::make_shared<int>(interruptions);
  c.lock = [left, interrupted, &log](int, int) {
    log += 't';
    if (*interrupted > 0) {
      --*interrupted;
      return errno = EINTR, -1;
    }
    if (*left == 0) return 0;
    if (*left > 0) --*left;
    return errno = EWOULDBLOCK, -1;
  };
  c.lockPause = [&log] { log += 'p'; };
  return c;
}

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

// The note through the recording port: shown at the first pause, the window
// kept painted at each later one, and the note cleared when it goes.
TEST(LockWait, TheNoteComesOnceAndTheWindowIsKeptPaintedAfter) {
  const struct {
    const char* name;
    std::vector<int> busy;  // per lock taken under the note (an open tries a second)
    size_t shown;
    int keptPainted;
  } cases[] = {
      {"had at once", {0}, 0, 0},
      {"one pause", {1}, 1, 0},
      {"four pauses", {4}, 1, 3},
      {"two locks, two pauses each", {2, 2}, 1, 3},
      {"the second lock waits alone", {0, 3}, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::RecordingStatusNote port;
    std::string log;
    {
      LockWaitNote note(&port, "/home/u/a.kora");
      const std::function<void()> waiting = note.Waiting();
      for (const int busy : c.busy) {
        const ScopedFileCalls calls(BusyLock(busy, log));
        EXPECT_EQ(LockFile(-1, waiting), FileLock::Held);
      }
      EXPECT_EQ(port.onShow, c.shown != 0);
    }
    EXPECT_FALSE(port.onShow) << "the note stays after the wait";
    ASSERT_EQ(port.shown.size(), c.shown);
    if (c.shown != 0) {
      EXPECT_EQ(port.shown.front(), "Tunediff is waiting for another program that holds /home/u/a.kora to let it go.");
    }
    EXPECT_EQ(port.keptPainted, c.keptPainted);
    EXPECT_EQ(port.keptPaintedWithoutNote, 0);
  }
}

}  // namespace
}  // namespace tune
