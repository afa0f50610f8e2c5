// A save that worked gives the file it left and that file's status with the
// moment just before the status was read: a file whose status is still that
// has not changed since that moment, and only a moment taken before the read
// can say so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/file_save.h"
#include "save_process.h"
#include "support/state_home_set.h"

namespace files {
namespace {

using namespace save_process;

// What the clock and the status reads saw, in turn: the clock counts its
// reads (the nth read gives the moment n seconds), and each status read of
// an open file notes the file and how many clock reads came before it.
struct Seen {
  long clockReads = 0;
  struct Status {
    ino_t ino;
    long clockReadsBefore;
  };
  std::vector<Status> statuses;
};

FileCalls Counting(const std::shared_ptr<Seen>& seen) {
  FileCalls c = RealFileCalls();
  c.fileClock = [seen] {
    ++seen->clockReads;
    return FileMoment{{seen->clockReads, 0}, {seen->clockReads, 0}};
  };
  c.fstatat = [seen, real = c.fstatat](int folder, const char* name, struct stat* st, int flags) {
    const int r = real(folder, name, st, flags);
    if (r == 0 && (flags & AT_EMPTY_PATH) != 0 && name[0] == '\0') seen->statuses.push_back({st->st_ino, seen->clockReads});
    return r;
  };
  return c;
}

TEST(SavedFileStatus, TheMomentBeforeIsTakenBeforeTheStatusIsRead) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an existing file" : "a new file");
    TempDir dir;
    const testing_support::StateHomeSet home(dir.File("state"));
    const std::string file = dir.File("t.kora");
    if (existing) WriteBytes(file, kOldBytes, 0644);
    auto seen = std::make_shared<Seen>();
    SaveResult saved;
    {
      const ScopedFileCalls calls(Counting(seen));
      saved = SaveFile(kSaveNames, file, kNewBytes);
    }

    ASSERT_EQ(saved.outcome, SaveResult::Outcome::Saved);
    ASSERT_TRUE(saved.savedFile.has_value());
    ASSERT_TRUE(saved.savedStatus.has_value());
    EXPECT_EQ(saved.savedStatus->st.st_ino, saved.savedFile->ino);
    // The status given is the last one read of the file the save left.
    long readAfter = -1;
    for (const Seen::Status& s : seen->statuses) {
      if (s.ino == saved.savedFile->ino) readAfter = s.clockReadsBefore;
    }
    ASSERT_GE(readAfter, 0) << "the saved file's status was not read through the file calls";
    EXPECT_LE(saved.savedStatus->before.latest.tv_sec, readAfter)
        << "the moment was taken after the status was read";
  }
}

}  // namespace
}  // namespace files
