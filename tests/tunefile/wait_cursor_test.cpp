// A save or an open that waits for another program's save of the file shows
// the wait cursor all through the wait, and never over a message box, and the
// status bar says all through the wait that it waits for that program.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "files/file_calls.h"
#include "platform/doubles/recording_status_note.h"
#include "platform/doubles/recording_wait_cursor.h"
#include "support/temp_dir.h"

namespace tune {
namespace {

using namespace files;

using testing_support::TempDir;

// Answers every box, noting whether the wait cursor was on show over it.
class CursorCheckingBoxes : public platform::IMessageBox {
 public:
  explicit CursorCheckingBoxes(const platform::RecordingWaitCursor& cursor) : cursor_(cursor) {}
  platform::Answer Show(const platform::MessageRequest& request) override {
    shown.push_back(request.text);
    depthAtBox.push_back(cursor_.depth);
    return platform::Answer::Ok;
  }
  std::vector<std::string> shown;
  std::vector<int> depthAtBox;

 private:
  const platform::RecordingWaitCursor& cursor_;
};

// The lock is another program's, held exclusively, for `busyTries` tries;
// every pause between tries notes the cursor.
FileCalls LockBusyFor(int busyTries, const platform::RecordingWaitCursor& cursor, std::vector<int>& depthAtPause,
                      const platform::RecordingStatusNote& note, std::vector<bool>& noteAtPause) {
  FileCalls calls = RealFileCalls();
  calls.lock = [busyTries, real = calls.lock](int fd, int op) mutable {
    if ((op & (LOCK_EX | LOCK_SH)) != 0 && busyTries > 0) {
      --busyTries;
      return errno = EWOULDBLOCK, -1;
    }
    return real(fd, op);
  };
  calls.lockPause = [&cursor, &depthAtPause, &note, &noteAtPause] {
    depthAtPause.push_back(cursor.depth);
    noteAtPause.push_back(note.onShow);
  };
  return calls;
}

struct WaitCase {
  const char* name;
  int busyTries;       // a number past the bound: the lock is never had
  bool save;           // a save; otherwise an open of the file again
  bool expectMessage;  // the save is refused as busy
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitCursorWhileLocked : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitCursorWhileLocked, ShowsThroughTheWaitAndNeverOverABox) {
  const WaitCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("tune.kora");
  platform::RecordingWaitCursor cursor;
  CursorCheckingBoxes boxes(cursor);
  platform::RecordingStatusNote note;
  KvxPorts ports;
  ports.messages = &boxes;
  ports.waitCursor = &cursor;
  ports.statusNote = &note;
  CKVX kvx(ports);
  ASSERT_TRUE(kvx.SaveAs(file));
  kvx.path = file;
  kvx.loaded = 1;
  std::vector<int> depthAtPause;
  std::vector<bool> noteAtPause;
  {
    const ScopedFileCalls calls(LockBusyFor(c.busyTries, cursor, depthAtPause, note, noteAtPause));
    if (c.save) {
      kvx.modified = 1;
      EXPECT_EQ(kvx.SaveAs(file), !c.expectMessage);
    } else {
      kvx.Reload();
    }
  }
  EXPECT_FALSE(note.onShow) << "the status bar still says that it waits";
  if (c.busyTries == 0) {
    EXPECT_TRUE(depthAtPause.empty());
    EXPECT_TRUE(note.shown.empty()) << "a wait spoken of where there was none";
    return;
  }
  ASSERT_FALSE(depthAtPause.empty()) << "the lock was never waited for";
  for (const int depth : depthAtPause) EXPECT_EQ(depth, 1) << "the wait cursor during the wait";
  for (const bool shown : noteAtPause) EXPECT_TRUE(shown) << "the status bar silent during the wait";
  ASSERT_FALSE(note.shown.empty());
  EXPECT_EQ(note.shown.front(),
            "Tunediff is waiting for another program that holds " + file + " to let it go.");
  EXPECT_EQ(cursor.depth, 0) << "the cursor is back";
  EXPECT_EQ(boxes.shown.size(), c.expectMessage ? 1u : 0u);
  for (const int depth : boxes.depthAtBox) EXPECT_EQ(depth, 0) << "the wait cursor over a box";
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitCursorWhileLocked,
                         ::testing::Values(WaitCase{"a_save_that_gets_the_lock_at_once", 0, true, false},
                                           WaitCase{"a_save_that_gets_the_lock", 3, true, false},
                                           WaitCase{"a_save_refused_as_busy", 100000, true, true},
                                           WaitCase{"an_open_that_gets_the_lock", 3, false, false},
                                           WaitCase{"an_open_that_reads_anyway", 100000, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tune
