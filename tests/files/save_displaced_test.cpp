// A program of the same user that takes a save's new file from its name in
// the instant before its rename, and at once puts a file of its own there,
// makes the rename move its file over the target: the save then says that
// the file at the name is not the one it wrote, never that it saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
using Outcome = SaveResult::Outcome;

const std::vector<uint8_t> kOtherBytes = {'o', 't', 'h', 'e', 'r'};

// The first rename of a new file: the new file is first renamed to `away`,
// and a file holding kOtherBytes made at its name; then the rename is made.
FileCalls SwappedBeforeRename(FileCalls c, const std::string& away) {
  c.renameat = [real = c.renameat, away, swapped = std::make_shared<bool>(false)](
                   int fromFolder, const char* from, int toFolder, const char* to) {
    if (!*swapped && kUnfinishedSave.Matches(from)) {
      *swapped = true;
      if (::renameat(fromFolder, from, AT_FDCWD, away.c_str()) != 0) return errno = EPERM, -1;
      const int fd = ::openat(fromFolder, from, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      const bool written = fd >= 0 && ::write(fd, kOtherBytes.data(), kOtherBytes.size()) ==
                                          static_cast<ssize_t>(kOtherBytes.size());
      if (fd >= 0) ::close(fd);
      if (!written) return errno = EPERM, -1;
    }
    return real(fromFolder, from, toFolder, to);
  };
  return c;
}

TEST(SaveDisplaced, AFileAnotherProgramPutAtTheNewFilesNameIsNotCalledSaved) {
  struct Case {
    const char* name;
    bool existing;  // the target is there before the save
    bool unnamed;   // the new file is made without a name
  };
  for (const Case& c : {Case{"a new file, made unnamed", false, true}, Case{"a new file, named", false, false},
                        Case{"a file replaced by an unnamed new file", true, true},
                        Case{"a file replaced by a named new file", true, false}}) {
    SCOPED_TRACE(c.name);
    TempDir d;
    const testing_support::StateHomeSet state(d.File("state"));
    if (c.existing) WriteBytes(d.File("t.kora"), kOldBytes, 0644);
    const FileCalls base = c.unnamed ? RealFileCalls() : WithoutUnnamedFiles(RealFileCalls());
    SaveResult saved;
    {
      const ScopedFileCalls scoped(SwappedBeforeRename(base, d.File("away")));
      saved = SaveFile(kSaveNames, d.File("t.kora"), kNewBytes);
    }
    ASSERT_TRUE(ReadWholeFile(d.File("away")) == kNewBytes) << "the new file was not taken";
    EXPECT_TRUE(ReadWholeFile(d.File("t.kora")) == kOtherBytes);
    EXPECT_EQ(saved.outcome, Outcome::Displaced);
    EXPECT_EQ(saved.why,
              "the file renamed over the old one was not the one this save wrote: another program put its own file "
              "at the new file's name, or took the file from its name at once");
    EXPECT_FALSE(saved.savedFile.has_value());
    EXPECT_FALSE(saved.savedStatus.has_value());
    EXPECT_FALSE(saved.fileWhole);
    EXPECT_FALSE(saved.judged);
    EXPECT_EQ(saved.standing, c.existing ? Standing::File : Standing::Nothing);
  }
}

}  // namespace
}  // namespace files
