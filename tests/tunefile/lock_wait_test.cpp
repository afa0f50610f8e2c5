// The note of a wait for another program's lock of a file, so that the
// window stays painted all through it: the note comes at the first pause and
// the window is kept painted at every later one, under one note however many
// locks the wait takes.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <functional>
#include <string>
#include <vector>

#include "tunefile/lock_wait_note.h"
#include "files/file_calls.h"
#include "files/file_lock.h"
#include "platform/doubles/recording_status_note.h"
#include "support/busy_lock.h"

namespace tune {
namespace {

using namespace files;

using testing_support::BusyLock;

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
