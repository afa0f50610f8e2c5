// The open of a file to be read under its lock: what is not a regular file
// is judged by its status and never opened, every way the open ends is told
// apart, the moment that proves its status current is taken before that
// status is read, and one statx gives the status and the birth.
#include "files/locked_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "files/file_calls.h"
#include "files/file_identity.h"
#include "support/fd_path.h"
#include "support/temp_dir.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using testing_support::PathOf;
using testing_support::TempDir;

// The calls an open makes, in order, each as "<call> <what>", over the real
// ones; `change` may alter the real calls first.
struct CallLog {
  std::shared_ptr<std::vector<std::string>> seen = std::make_shared<std::vector<std::string>>();

  FileCalls Calls(const std::string& file, const std::function<void(FileCalls&)>& change = {}) {
    FileCalls c = RealFileCalls();
    if (change) change(c);
    const auto log = seen;
    c.openat = [log, file, real = c.openat](int at, const char* name, int flags, mode_t mode) {
      log->push_back(std::string("openat ") + (name == file ? "the path" : name) +
                     ((flags & O_PATH) != 0 ? " (O_PATH)" : ""));
      return real(at, name, flags, mode);
    };
    c.fstatat = [log, file, real = c.fstatat](int at, const char* name, struct stat* st, int flags) {
      log->push_back(std::string("fstatat ") + (name[0] == '\0' ? "of an open file" : name == file ? "the path" : name));
      return real(at, name, st, flags);
    };
    c.statx = [log, real = c.statx](int fd, unsigned mask, struct statx* sx) {
      log->push_back("statx");
      return real(fd, mask, sx);
    };
    c.generation = [log, real = c.generation](int fd, int* generation) {
      log->push_back("generation");
      return real(fd, generation);
    };
    c.lock = [log, real = c.lock](int fd, int op) {
      log->push_back("lock");
      return real(fd, op);
    };
    return c;
  }
  // Whether the file was opened other than by a descriptor that opens nothing.
  bool Opened() const {
    for (const std::string& call : *seen) {
      if (call == "openat the path") return true;
    }
    return false;
  }
};

// `call`, once, fails with `error` before it is made; later calls are real.
template <class R, class... Args>
void FailsOnce(std::function<R(Args...)>& call, int error) {
  auto done = std::make_shared<bool>(false);
  call = [real = call, error, done](Args... args) -> R {
    if (!*done) {
      *done = true;
      errno = error;
      return -1;
    }
    return real(args...);
  };
}

// Every way an open ends, from what is at the path and which call fails:
// the outcome, the errno and the words, a descriptor only where opened, and
// nothing opened that is not a regular file.
TEST(LockedOpen, EveryWayAnOpenEndsIsToldApart) {
  enum class At { File, Nothing, PastAFile, Fifo, Folder };
  struct Case {
    const char* name;
    At at;
    std::function<void(FileCalls&, const std::string& path)> change;
    OpenOutcome outcome;
    int error;
    const char* why;
  };
  const auto none = [](FileCalls&, const std::string&) {};
  const auto pathStatusFails = [](int error) {
    return [error](FileCalls& c, const std::string&) { FailsOnce(c.fstatat, error); };
  };
  const auto openFails = [](int error) { return [error](FileCalls& c, const std::string&) { FailsOnce(c.openat, error); }; };
  const auto statxFails = [](int error) { return [error](FileCalls& c, const std::string&) { FailsOnce(c.statx, error); }; };
  const Case cases[] = {
      {"a regular file", At::File, none, OpenOutcome::Opened, 0, ""},
      {"nothing at the path", At::Nothing, none, OpenOutcome::Gone, ENOENT, ""},
      {"a path through a regular file", At::PastAFile, none, OpenOutcome::Gone, ENOTDIR, ""},
      {"a FIFO", At::Fifo, none, OpenOutcome::NotRegular, 0, "it is not a regular file"},
      {"a folder", At::Folder, none, OpenOutcome::NotRegular, 0, "it is not a regular file"},
      {"its open refused", At::File, openFails(EACCES), OpenOutcome::OpenFailed, EACCES,
       "opening it failed: Permission denied"},
      {"its path's status not read", At::File, pathStatusFails(EIO), OpenOutcome::StatusFailed, EIO,
       "reading its status failed: Input/output error"},
      {"its status under the lock not read", At::File, statxFails(EIO), OpenOutcome::StatusFailed, EIO,
       "reading its status failed: Input/output error"},
      {"its path's status interrupted once", At::File, pathStatusFails(EINTR), OpenOutcome::Opened, 0, ""},
      {"its open interrupted once", At::File, openFails(EINTR), OpenOutcome::Opened, 0, ""},
      {"its status under the lock interrupted once", At::File, statxFails(EINTR), OpenOutcome::Opened, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.File("t.kora");
    switch (c.at) {
      case At::File: std::ofstream(path) << "tune"; break;
      case At::Nothing: break;
      case At::PastAFile:
        std::ofstream(path) << "tune";
        path += "/t.kora";
        break;
      case At::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
      case At::Folder: fs::create_directory(path); break;
    }
    CallLog log;
    LockedFile f;
    {
      const ScopedFileCalls calls(log.Calls(path, [&](FileCalls& fc) { c.change(fc, path); }));
      f = OpenLocked(path, {});
    }
    EXPECT_EQ(f.outcome, c.outcome);
    EXPECT_EQ(f.error, c.error);
    EXPECT_EQ(f.why, c.why);
    EXPECT_EQ(f.fd.valid(), c.outcome == OpenOutcome::Opened);
    if (c.at == At::Fifo || c.at == At::Folder) {
      EXPECT_FALSE(log.Opened()) << "what is not a regular file was opened";
      EXPECT_TRUE(S_ISFIFO(f.st.st_mode) || S_ISDIR(f.st.st_mode)) << "the status that said so";
    }
    if (c.outcome == OpenOutcome::Opened) {
      EXPECT_EQ(PathOf(f.fd.get()), path);
      EXPECT_EQ(f.lock, FileLock::Held);
    }
  }
}

// The moment that proves the status current is taken after the lock is
// held and just before the status is read: no call comes between them.
TEST(LockedOpen, TheMomentIsTakenJustBeforeTheStatusRead) {
  TempDir dir;
  const std::string path = dir.File("t.kora");
  std::ofstream(path) << "tune";
  CallLog log;
  FileCalls calls = log.Calls(path);
  auto ticks = std::make_shared<long>(0);
  calls.fileClock = [log = log.seen, ticks] {
    ++*ticks;
    log->push_back("clock " + std::to_string(*ticks));
    return FileMoment{{*ticks, 0}, {*ticks, 1}};
  };
  LockedFile f;
  {
    const ScopedFileCalls scoped(calls);
    f = OpenLocked(path, {});
  }
  ASSERT_EQ(f.outcome, OpenOutcome::Opened);
  const std::vector<std::string>& seen = *log.seen;
  const auto statx = std::find(seen.begin(), seen.end(), "statx");
  ASSERT_NE(statx, seen.end());
  ASSERT_NE(statx, seen.begin());
  const std::string clock = "clock " + std::to_string(f.before.earliest.tv_sec);
  EXPECT_EQ(*(statx - 1), clock) << "the moment is not the one taken just before the status read";
  EXPECT_LT(std::find(seen.begin(), seen.end(), "lock") - seen.begin(), statx - 1 - seen.begin())
      << "the moment is taken before the lock is held";
  EXPECT_EQ(f.before.latest.tv_nsec, 1);
}

// The status and the birth come from one statx, the status whole (every
// field as fstat gives it, times to the nanosecond); the generation is read
// only where the file system keeps no birth time, and the status by fstat
// only where the statx lacks a field of it or the system has no statx.
TEST(LockedOpen, OneStatxGivesTheStatusAndTheBirth) {
  struct Case {
    const char* name;
    unsigned dropped;        // left out of what statx gives
    const char* generation;  // the generation's birth text, where it is read
    std::vector<std::string> calls;
    bool noStatx = false;  // the system has none
  };
  const Case cases[] = {
      {"a birth time", 0, nullptr, {"statx"}},
      {"no birth time: the generation", STATX_BTIME, "g7", {"statx", "generation"}},
      {"no change time: the status by fstat", STATX_CTIME, nullptr, {"statx", "fstatat of an open file"}},
      {"no statx: the status by fstat, the generation", 0, "g7", {"statx", "fstatat of an open file", "generation"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("t.kora");
    std::ofstream(path) << "tune";
    CallLog log;
    FileCalls calls = log.Calls(path, [&](FileCalls& fc) {
      fc.statx = [dropped = c.dropped, none = c.noStatx](int fd, unsigned mask, struct statx* sx) {
        if (none) return errno = ENOSYS, -1;
        const int r = ::statx(fd, "", AT_EMPTY_PATH, mask, sx);
        sx->stx_mask &= ~dropped;
        if ((dropped & STATX_CTIME) != 0) sx->stx_ctime = {};
        return r;
      };
      fc.generation = [](int, int* generation) {
        *generation = 7;
        return 0;
      };
    });
    LockedFile f;
    {
      const ScopedFileCalls scoped(calls);
      f = OpenLocked(path, {});
    }
    ASSERT_EQ(f.outcome, OpenOutcome::Opened);
    std::vector<std::string> afterTheLock;
    const auto lock = std::find(log.seen->begin(), log.seen->end(), "lock");
    ASSERT_NE(lock, log.seen->end());
    afterTheLock.assign(lock + 1, log.seen->end());
    EXPECT_EQ(afterTheLock, c.calls);

    struct stat real {};
    ASSERT_EQ(::fstat(f.fd.get(), &real), 0);
    EXPECT_EQ(f.st.st_dev, real.st_dev);
    EXPECT_EQ(f.st.st_ino, real.st_ino);
    EXPECT_EQ(f.st.st_mode, real.st_mode);
    EXPECT_EQ(f.st.st_nlink, real.st_nlink);
    EXPECT_EQ(f.st.st_uid, real.st_uid);
    EXPECT_EQ(f.st.st_gid, real.st_gid);
    EXPECT_EQ(f.st.st_rdev, real.st_rdev);
    EXPECT_EQ(f.st.st_size, real.st_size);
    EXPECT_EQ(f.st.st_blksize, real.st_blksize);
    EXPECT_EQ(f.st.st_blocks, real.st_blocks);
    for (const auto& [name, got, want] : {std::tuple{"atime", f.st.st_atim, real.st_atim},
                                          std::tuple{"mtime", f.st.st_mtim, real.st_mtim},
                                          std::tuple{"ctime", f.st.st_ctim, real.st_ctim}}) {
      EXPECT_EQ(got.tv_sec, want.tv_sec) << name;
      EXPECT_EQ(got.tv_nsec, want.tv_nsec) << name;
    }
    if (c.generation != nullptr) {
      EXPECT_EQ(f.birth, c.generation);
    } else {
      struct statx sx {};
      ASSERT_EQ(::statx(f.fd.get(), "", AT_EMPTY_PATH, STATX_BTIME, &sx), 0);
      ASSERT_NE(sx.stx_mask & STATX_BTIME, 0u) << "this file system keeps no birth time";
      // Built by appending: g++ 12 warns falsely of an overlap in "b" + ... in a release build.
      std::string birth = "b";
      birth += std::to_string(sx.stx_btime.tv_sec);
      birth += '.';
      birth += std::to_string(sx.stx_btime.tv_nsec);
      EXPECT_EQ(f.birth, birth);
    }
  }
}

}  // namespace
}  // namespace files
