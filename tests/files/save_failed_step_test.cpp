// A save that fails says which step failed and why, in words for the user,
// whether it failed before it held the file, while writing a new file or
// while writing the file in place, and what stood at the path; the file is
// left as it was. What a save refuses (a folder, a FIFO, ...) is said, and
// never opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_calls.h"
#include "files/file_save.h"
#include "files/unique_fd.h"
#include "save_process.h"
#include "support/fd_path.h"
#include "support/state_home_set.h"

namespace files {
namespace {

using namespace save_process;

namespace fs = std::filesystem;

struct FailedStepCase {
  const char* name;
  bool existing;                         // the target is there before the save
  std::function<void(FileCalls&, const std::string&)> fail;  // makes one step of a save to the path fail
  std::string why;                       // what the save says
  Standing standing = existing ? Standing::File : Standing::Nothing;
  mode_t mode = 0644;                    // the target's, where it is there
};

std::string Because(const char* step, int error) { return std::string(step) + ": " + std::strerror(error); }

// `calls.openat` failing with `error` where `match` says so of its name and flags.
void OpenFails(FileCalls& c, std::function<bool(std::string_view name, int flags)> match, int error) {
  c.openat = [real = c.openat, match, error](int folder, const char* name, int flags, mode_t mode) {
    if (match(name, flags)) return errno = error, -1;
    return real(folder, name, flags, mode);
  };
}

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
    // Before the save holds the file.
    {"the path of the opened file, read through /proc", true,
     [](FileCalls& c, const std::string&) {
       c.readlink = [](const char*, char*, size_t) -> ssize_t { return errno = EIO, -1; };
     },
     Because("reading the path of the open file", EIO)},
    {"the path of the opened file", true,
     [](FileCalls& c, const std::string&) {
       OpenFails(c, [](std::string_view, int flags) { return (flags & O_PATH) == O_PATH; }, EACCES);
     },
     Because("opening the file", EACCES)},
    {"the status of the opened path", true,
     [](FileCalls& c, const std::string&) {
       c.fstatat = [real = c.fstatat](int fd, const char* name, struct stat* st, int flags) {
         if (name[0] == '\0') return errno = EIO, -1;
         return real(fd, name, st, flags);
       };
     },
     Because("reading the status of the file", EIO)},
    {"the folder of the file", true,
     [](FileCalls& c, const std::string&) {
       OpenFails(c, [](std::string_view, int flags) { return (flags & O_DIRECTORY) == O_DIRECTORY; }, EACCES);
     },
     Because("opening the folder of the file", EACCES)},
    {"the folder of a new file", false,
     [](FileCalls& c, const std::string&) {
       OpenFails(c, [](std::string_view, int flags) { return (flags & O_DIRECTORY) == O_DIRECTORY; }, EACCES);
     },
     Because("opening the folder of the file", EACCES)},
    {"the file, opened to take its lock", true,
     [](FileCalls& c, const std::string&) {
       OpenFails(c, [](std::string_view name, int) { return name == "t.kora"; }, EIO);
     },
     Because("opening the file", EIO)},
    {"the entry, once the lock is held", true,
     [](FileCalls& c, const std::string&) {
       const auto locked = std::make_shared<bool>(false);
       c.lock = [real = c.lock, locked](int fd, int operation) {
         *locked = true;
         return real(fd, operation);
       };
       // The look before the lock finds the entry, the one after cannot read it.
       c.fstatat = [real = c.fstatat, locked](int fd, const char* name, struct stat* st, int flags) {
         if (*locked && std::string_view(name) == "t.kora" && (flags & AT_SYMLINK_NOFOLLOW) != 0) {
           return errno = EIO, -1;
         }
         return real(fd, name, st, flags);
       };
     },
     Because("reading the status of the file's entry in its folder", EIO)},
    {"whether this user may write the file: may not", true,
     [](FileCalls& c, const std::string&) {
       c.faccessat = [real = c.faccessat](int folder, const char* name, int mode, int flags) {
         if (std::string_view(name) == "t.kora") return errno = EACCES, -1;
         return real(folder, name, mode, flags);
       };
     },
     "this user may not write the file"},
    {"whether this user may write the file: the check fails", true,
     [](FileCalls& c, const std::string&) {
       c.faccessat = [real = c.faccessat](int folder, const char* name, int mode, int flags) {
         if (std::string_view(name) == "t.kora") return errno = EIO, -1;
         return real(folder, name, mode, flags);
       };
     },
     Because("checking whether this user may write the file", EIO)},
    {"a read-only file", true, [](FileCalls&, const std::string&) {}, "the file is read-only", Standing::File, 0444},
    {"a file another save replaces each time this one has its lock", true,
     [](FileCalls& c, const std::string& path) {
       // Each exclusive lock of the file found: another file is renamed over it.
       c.lock = [real = c.lock, path](int fd, int operation) {
         struct stat held {};
         if ((operation & LOCK_EX) != 0 && ::fstat(fd, &held) == 0 && held.st_ino == LinkStat(path).st_ino) {
           WriteBytes(path + ".other", kOldBytes, 0644);
           ::rename((path + ".other").c_str(), path.c_str());
         }
         return real(fd, operation);
       };
     },
     "other saves replaced the file each time this one had taken its lock"},
    {"another file at the name before the write in place", true,
     [](FileCalls& c, const std::string& path) {
       c = InPlaceOnly(c);
       // The second open of the file, the write's: another file (with the
       // same bytes) was renamed over it.
       c.openat = [real = c.openat, path, opens = std::make_shared<int>(0)](int folder, const char* name, int flags,
                                                                            mode_t mode) {
         if (std::string_view(name) == "t.kora" && ++*opens == 2) {
           WriteBytes(path + ".other", kOldBytes, 0644);
           ::rename((path + ".other").c_str(), path.c_str());
         }
         return real(folder, name, flags, mode);
       };
     },
     "another file had taken the file's name before it could be written"},
    {"every new file taken before its rename", false,
     [](FileCalls& c, const std::string&) {
       c.beforeRename = [](int folder) {
         for (const std::string& name : TemporaryFilesIn(testing_support::PathOf(folder))) {
           ::unlinkat(folder, name.c_str(), 0);
         }
       };
       c = WithoutUnnamedFiles(c);
     },
     "another program removed the new file before it could be renamed over the file"},
};

TEST(SaveFailedStep, TheFailedStepAndItsErrorAreSaid) {
  for (const FailedStepCase& c : kFailedSteps) {
    SCOPED_TRACE(c.name);
    TempDir d;
    const testing_support::StateHomeSet state(d.File("state"));
    if (c.existing) WriteBytes(d.File("t.kora"), kOldBytes, c.mode);
    FileCalls calls = RealFileCalls();
    c.fail(calls, d.File("t.kora"));
    SaveResult saved;
    {
      const ScopedFileCalls scoped(calls);
      saved = SaveFile(kSaveNames, d.File("t.kora"), kNewBytes);
    }
    EXPECT_EQ(saved.outcome, SaveResult::Outcome::Failed);
    EXPECT_EQ(saved.why, c.why);
    EXPECT_EQ(saved.standing, c.standing);
    EXPECT_EQ(std::filesystem::exists(d.File("t.kora")), c.existing);
    if (c.existing) {
      EXPECT_TRUE(ReadWholeFile(d.File("t.kora")) == kOldBytes);
    }
    EXPECT_TRUE(TemporaryFilesIn(d.path()).empty());
  }
}

// A file written in place whose write fails and whose old bytes cannot be
// put back: the save names the copy it kept of them, and the step that failed.
TEST(SaveFailedStep, ADamagedSaveNamesItsOwnCopy) {
  TempDir d;
  const testing_support::StateHomeSet state(d.File("state"));
  WriteBytes(d.File("t.kora"), kOldBytes, 0644);
  FileCalls calls = InPlaceOnly(RealFileCalls());
  // Every cut of the file fails: to its new length, and to put the old bytes back.
  calls.truncate = [file = LinkStat(d.File("t.kora"))](int fd, off_t length) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) return errno = EIO, -1;
    return ::ftruncate(fd, length);
  };
  SaveResult saved;
  {
    const ScopedFileCalls scoped(calls);
    saved = SaveFile(kSaveNames, d.File("t.kora"), kNewBytes);
  }
  ASSERT_EQ(saved.outcome, SaveResult::Outcome::Damaged);
  EXPECT_EQ(saved.why, Because("cutting the file to its length", EIO));
  EXPECT_TRUE(saved.ownCopy.starts_with(d.File("state/") + std::string(kSaveNames.stateFolder) + "/")) << saved.ownCopy;
  EXPECT_TRUE(ReadWholeFile(saved.ownCopy) == kOldBytes) << "the copy named holds the old bytes";
  std::vector<std::string> copies;
  for (const auto& e : fs::recursive_directory_iterator(d.File("state"))) {
    if (e.path().string().ends_with(kSaveNames.copySuffix)) copies.push_back(e.path().string());
  }
  EXPECT_EQ(copies, std::vector<std::string>{saved.ownCopy}) << "the one copy kept";
}

// A socket bound at `path` (its descriptor stays open for the test).
int SocketAt(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  std::strncpy(at.sun_path, path.c_str(), sizeof at.sun_path - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
  return fd;
}

struct RefusedCase {
  const char* name;
  const char* path;  // saved to, in the folder
  Standing standing;
  const char* why;
};

const RefusedCase kRefused[] = {
    {"a folder", "folder.kora", Standing::Folder, "it is a folder"},
    {"a link to a folder", "folder-link.kora", Standing::Folder, "it is a folder"},
    {"a folder's path, ending in a slash", "folder.kora/", Standing::Folder, "it is a folder"},
    {"a FIFO", "fifo.kora", Standing::Fifo, "it is a FIFO (a named pipe)"},
    {"a link to a FIFO", "fifo-link.kora", Standing::Fifo, "it is a FIFO (a named pipe)"},
    {"a socket", "socket.kora", Standing::Socket, "it is a socket"},
    {"a link to a socket", "socket-link.kora", Standing::Socket, "it is a socket"},
    {"a link to a device", "device-link.kora", Standing::Device, "it is a device"},
};

// Nothing but a regular file is saved to, nor opened: what stands at the
// path is told, and why the save was refused.
TEST(SaveFailedStep, WhatIsNoFileIsToldAndNeverOpened) {
  TempDir d;
  const testing_support::StateHomeSet state(d.File("state"));
  fs::create_directory(d.File("folder.kora"));
  fs::create_directory_symlink("folder.kora", d.File("folder-link.kora"));
  ASSERT_EQ(::mkfifo(d.File("fifo.kora").c_str(), 0666), 0);
  fs::create_symlink("fifo.kora", d.File("fifo-link.kora"));
  const UniqueFd socket(SocketAt(d.File("socket.kora")));
  fs::create_symlink("socket.kora", d.File("socket-link.kora"));
  fs::create_symlink("/dev/null", d.File("device-link.kora"));
  // Every open that reaches something other than a regular file or a
  // folder, unless it opens a handle that reads nothing.
  auto opened = std::make_shared<std::vector<std::string>>();
  FileCalls calls = RealFileCalls();
  calls.openat = [real = calls.openat, opened](int folder, const char* name, int flags, mode_t mode) {
    struct stat st {};
    if ((flags & O_PATH) == 0 && ::fstatat(folder, name, &st, 0) == 0 && !S_ISREG(st.st_mode) &&
        !S_ISDIR(st.st_mode)) {
      opened->push_back(name);
    }
    return real(folder, name, flags, mode);
  };
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(c.name);
    SaveResult saved;
    {
      const ScopedFileCalls scoped(calls);
      saved = SaveFile(kSaveNames, d.File(c.path), kNewBytes);
    }
    EXPECT_EQ(saved.outcome, SaveResult::Outcome::Failed);
    EXPECT_EQ(saved.standing, c.standing);
    EXPECT_EQ(saved.why, c.why);
    EXPECT_EQ(*opened, std::vector<std::string>{}) << "opened";
    opened->clear();
  }
  EXPECT_TRUE(fs::is_empty(d.File("folder.kora")));
  EXPECT_TRUE(TemporaryFilesIn(d.path()).empty());
}

}  // namespace
}  // namespace files
