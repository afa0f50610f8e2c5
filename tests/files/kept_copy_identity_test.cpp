// A kept copy belongs to its file by the file's identity, not by its name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/kept_copy.h"
#include "files/kept_copies_lookup.h"
#include "files/unique_fd.h"
#include "save_process.h"
#include "support/state_home_set.h"
#include "support/temp_dir.h"

namespace files {
namespace {

using namespace save_process;
using testing_support::StateHomeSet;
using testing_support::TempDir;

// A copy's record holds the file's birth: the copy follows the file to
// another name, where the path it was kept for leads nowhere.
TEST(KeptCopyIdentity, ARecordHoldsTheBirthOfItsFile) {
  TempDir dir;
  const std::string file = dir.File("t.kora"), moved = dir.File("moved.kora");
  WriteBytes(file, kOldBytes, 0644);
  const StateHomeSet home(dir.File("state"));
  {
    const UniqueFd fd(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    struct stat st {};
    ASSERT_EQ(::fstat(fd.get(), &st), 0);
    KeptCopy copy;
    std::string why;
    ASSERT_TRUE(copy.Make(kSaveNames, fd.get(), st, file, why)) << why;
    copy.Keep();
    ASSERT_EQ(::pwrite(fd.get(), kNewBytes.data(), kNewBytes.size(), 0), static_cast<ssize_t>(kNewBytes.size()));
  }
  ASSERT_EQ(::rename(file.c_str(), moved.c_str()), 0);

  const UniqueFd fd(::open(moved.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  ASSERT_EQ(::fstat(fd.get(), &st), 0);
  EXPECT_EQ(FindKeptCopies(kSaveNames, fd.get(), st, Tidy::No, {}).newestFirst.size(), 1u)
      << "the copy does not follow its file to another name";
}

// One file is told by its device, its inode number and, where both have one
// of one kind, its birth: a birth time is never compared with a generation,
// as one file may be read with either.
TEST(FileIdentity, OneFileByDeviceInodeAndABirthOfOneKind) {
  struct Case {
    const char* name;
    FileId a, b;
    bool same;
  };
  const Case cases[] = {
      {"the same", {2049, 1234, "b1700000000.5"}, {2049, 1234, "b1700000000.5"}, true},
      {"another device", {2049, 1234, "b1700000000.5"}, {2050, 1234, "b1700000000.5"}, false},
      {"another device, no birth", {2049, 1234, ""}, {2050, 1234, ""}, false},
      {"another inode", {2049, 1234, "b1700000000.5"}, {2049, 1235, "b1700000000.5"}, false},
      {"another birth time", {2049, 1234, "b1700000000.5"}, {2049, 1234, "b1700000000.6"}, false},
      {"another generation", {2049, 1234, "g7"}, {2049, 1234, "g8"}, false},
      {"the same generation", {2049, 1234, "g7"}, {2049, 1234, "g7"}, true},
      {"a birth time and a generation", {2049, 1234, "b1700000000.5"}, {2049, 1234, "g7"}, true},
      {"a birth and none", {2049, 1234, "b1700000000.5"}, {2049, 1234, ""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSameFile(c.a, c.b), c.same);
    EXPECT_EQ(IsSameFile(c.b, c.a), c.same) << "the other way round";
  }
}

// Two statuses are of one file only where both the device and the inode
// number are the same: an inode number is only unique on its device.
TEST(FileIdentity, TwoStatusesAreOfOneFileByDeviceAndInode) {
  struct Case {
    const char* name;
    dev_t dev;
    ino_t ino;
    bool same;
  };
  struct stat a {};
  a.st_dev = 2049;
  a.st_ino = 1234;
  for (const Case& c : {Case{"the same", 2049, 1234, true}, Case{"another device", 2050, 1234, false},
                        Case{"another inode", 2049, 1235, false}}) {
    SCOPED_TRACE(c.name);
    struct stat b = a;
    b.st_dev = c.dev;
    b.st_ino = c.ino;
    EXPECT_EQ(SameFile(a, b), c.same);
    EXPECT_EQ(SameFile(b, a), c.same) << "the other way round";
  }
}

// The file at a name is told by what its open found: a link is followed
// unless the caller says O_NOFOLLOW, and a file whose status cannot be read
// is not told at all.
TEST(FileIdentity, TheFileAtANameIsToldByWhatItsOpenFound) {
  TempDir dir;
  const std::string file = dir.File("t.kora"), link = dir.File("link.kora");
  WriteBytes(file, kOldBytes, 0644);
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  struct stat fileSt {};
  ASSERT_EQ(::stat(file.c_str(), &fileSt), 0);

  struct stat seen {};
  const std::optional<FileId> followed = FileIdAt(AT_FDCWD, link, 0, &seen);
  ASSERT_TRUE(followed.has_value()) << "the link was not followed";
  EXPECT_EQ(followed->dev, fileSt.st_dev);
  EXPECT_EQ(followed->ino, fileSt.st_ino);
  EXPECT_EQ(seen.st_ino, fileSt.st_ino) << "not the status of the file found";
  EXPECT_FALSE(FileIdAt(AT_FDCWD, link, O_NOFOLLOW).has_value()) << "O_NOFOLLOW was not passed on";
  ASSERT_TRUE(FileIdAt(AT_FDCWD, file, O_NOFOLLOW).has_value());

  FileCalls calls = RealFileCalls();
  calls.fstatat = [](int, const char*, struct stat* st, int) {
    st->st_dev = 1;
    st->st_ino = 2;
    return errno = EIO, -1;
  };
  const ScopedFileCalls scoped(calls);
  EXPECT_FALSE(FileIdAt(AT_FDCWD, file).has_value()) << "a status that could not be read was taken";
}

// Only a regular file at the name is opened: a FIFO there (or a folder) is
// told from its status, and never opened.
TEST(FileIdentity, NothingButARegularFileAtTheNameIsOpened) {
  TempDir dir;
  const std::string fifo = dir.File("fifo.kora"), folder = dir.File("folder.kora");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  int opens = 0;
  FileCalls calls = RealFileCalls();
  calls.openat = [&](int at, const char* name, int flags, mode_t mode) {
    if (name == fifo || name == folder) ++opens;
    return ::openat(at, name, flags, mode);
  };
  const ScopedFileCalls scoped(calls);
  for (const int flags : {0, O_NOFOLLOW}) {
    EXPECT_FALSE(FileIdAt(AT_FDCWD, fifo, flags).has_value());
    EXPECT_FALSE(FileIdAt(AT_FDCWD, folder, flags).has_value());
  }
  EXPECT_EQ(opens, 0);
}

// What tells a file from a later one given its number: its birth time to the
// nanosecond where the file system gives one, otherwise its inode's
// generation, otherwise nothing.
TEST(FileIdentity, ABirthIsTheBirthTimeElseTheGeneration) {
  struct Case {
    const char* name;
    std::optional<struct statx_timestamp> btime;  // none: statx gives no birth time
    std::optional<int> generation;                // none: the ioctl fails
    std::string birth;
  };
  const Case cases[] = {
      {"a birth time", statx_timestamp{1700000000, 5, 0}, 7, "b1700000000.5"},
      {"a birth time of whole seconds", statx_timestamp{1700000000, 0, 0}, std::nullopt, "b1700000000.0"},
      {"no birth time", std::nullopt, 7, "g7"},
      {"no birth time, a generation past INT_MAX", std::nullopt, -2, "g4294967294"},
      {"neither", std::nullopt, std::nullopt, ""},
  };
  TempDir dir;
  const std::string file = dir.File("t.kora");
  WriteBytes(file, kOldBytes, 0644);
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileCalls calls = RealFileCalls();
    calls.statx = [btime = c.btime](int, unsigned, struct statx* sx) {
      *sx = {};
      sx->stx_mask = STATX_BASIC_STATS;
      if (btime) {
        sx->stx_mask |= STATX_BTIME;
        sx->stx_btime = *btime;
      }
      return 0;
    };
    calls.generation = [generation = c.generation](int, int* g) {
      if (!generation) return errno = ENOTTY, -1;
      *g = *generation;
      return 0;
    };
    const ScopedFileCalls scoped(calls);

    EXPECT_EQ(BirthOf(fd.get()), c.birth);
  }
}

}  // namespace
}  // namespace files
