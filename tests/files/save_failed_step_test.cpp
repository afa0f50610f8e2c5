// A save that fails says which step failed and why, in words for the user,
// whether it was writing a new file or the file in place; the file is left
// as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "files/file_calls.h"
#include "files/file_save.h"
#include "save_process.h"
#include "support/state_home_set.h"

namespace files {
namespace {

using namespace save_process;

struct FailedStepCase {
  const char* name;
  bool existing;                         // the target is there before the save
  std::function<void(FileCalls&, const std::string&)> fail;  // makes one step of a save to the path fail
  std::string why;                       // what the save says
};

std::string Because(const char* step, int error) { return std::string(step) + ": " + std::strerror(error); }

const FailedStepCase kFailedSteps[] = {
    {"the new file's sync", true,
     [](FileCalls& c, const std::string&) { c.syncFile = [](int) { return errno = EIO, -1; }; },
     Because("flushing the new file to disk", EIO)},
    {"the making of a new file", false,
     [](FileCalls& c, const std::string&) {
       c.openat = [real = c.openat](int folder, const char* name, int flags, mode_t mode) {
         return (flags & O_CREAT) == O_CREAT || (flags & O_TMPFILE) == O_TMPFILE ? (errno = EDQUOT, -1)
                                                                                   : real(folder, name, flags, mode);
       };
     },
     Because("making the new file", EDQUOT)},
    {"the cut to length of a file written in place", true,
     [](FileCalls& c, const std::string& path) {
       c = InPlaceOnly(c);
       // Only the file's first cut, to its new length: those that put the old bytes back work.
       c.truncate = [file = LinkStat(path), cut = std::make_shared<bool>(false)](int fd, off_t length) {
         struct stat st {};
         const bool target = ::fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino;
         if (!target || std::exchange(*cut, true)) return ::ftruncate(fd, length);
         return errno = EIO, -1;
       };
     },
     Because("cutting the file to its length", EIO)},
};

TEST(SaveFailedStep, TheFailedStepAndItsErrorAreSaid) {
  for (const FailedStepCase& c : kFailedSteps) {
    SCOPED_TRACE(c.name);
    TempDir d;
    const testing_support::StateHomeSet state(d.File("state"));
    if (c.existing) WriteBytes(d.File("t.kora"), kOldBytes, 0644);
    FileCalls calls = RealFileCalls();
    c.fail(calls, d.File("t.kora"));
    SaveResult saved;
    {
      const ScopedFileCalls scoped(calls);
      saved = SaveFile(kSaveNames, d.File("t.kora"), kNewBytes);
    }
    EXPECT_EQ(saved.outcome, SaveResult::Outcome::Failed);
    EXPECT_EQ(saved.why, c.why);
    EXPECT_EQ(std::filesystem::exists(d.File("t.kora")), c.existing);
    if (c.existing) {
      EXPECT_EQ(ReadWholeFile(d.File("t.kora")), kOldBytes);
    }
    EXPECT_TRUE(TemporaryFilesIn(d.path()).empty());
  }
}

}  // namespace
}  // namespace files
