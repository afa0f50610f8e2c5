// The tuner's Yes removes exactly the copies the question named, and the
// answer counts every one of them that stays, each with the error of the call
// that failed, read as it failed. Where the file system grants no lock, a
// copy a save may still be using stays: one that holds what the file holds,
// whatever its age, one kept within kCopyInUseFor, one dated later than now.
// The folder of copies goes, with its marks, when its last copy goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/copies_folder.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/kept_copy.h"
#include "files/kept_copies_removal.h"
#include "support/state_home_set.h"
#include "support/temp_dir.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using testing_support::StateHomeSet;
using testing_support::TempDir;

constexpr SaveNames kNames{"removal-test", ".copy", {".removal-test-unfinished-", ""}};
const std::vector<uint8_t> kFileBytes(70000, 0x11);  // more than one chunk of a comparison
const std::vector<uint8_t> kOlderBytes(70000, 0x22);

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
}

std::string PathOf(int fd) {
  std::error_code ec;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

// The time every test's clock stands at (FileCalls::fileClock): copies are
// dated against it, never against a clock that moves.
constexpr time_t kNow = 1'800'000'000;

// A file with a folder of copies in a state folder of the test's own, and
// the copies the question named.
struct CopiesOf {
  TempDir dir;
  std::string file = dir.File("t.tune");
  StateHomeSet state{dir.File("state")};
  UniqueFd fd;
  struct stat st {};
  std::string own;
  KeptCopies asked;

  CopiesOf() {
    Write(file, kFileBytes);
    fd.Reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(::fstat(fd.get(), &st), 0);
    own = dir.File("state/removal-test/") + IdentityOf(st);
    fs::create_directories(own);
    fs::permissions(dir.File("state/removal-test"), fs::perms::owner_all);
    fs::permissions(own, fs::perms::owner_all);
    asked.folder = own;
  }
  // A copy `name` as a save leaves it, last written `offset` seconds and
  // `ns` nanoseconds from kNow (negative: before), with a record naming the
  // file.
  KeptCopies::Copy Plant(const std::string& name, const std::vector<uint8_t>& bytes, time_t offset, long ns = 0) {
    const std::string copy = own + "/" + name + ".copy";
    Write(copy, bytes);
    const struct timespec times[2] = {{kNow + offset, ns}, {kNow + offset, ns}};
    EXPECT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
    const std::string record = file + '\0' + BirthOf(fd.get()) + '\0';
    std::ofstream(own + "/" + name + ".path", std::ios::binary) << record;
    KeptCopies::Copy c;
    c.path = copy;
    c.name = name + ".copy";
    c.kept = times[1];
    return c;
  }
  // Planted and named in the question, read or (`unread`) not.
  void Named(const std::string& name, const std::vector<uint8_t>& bytes, time_t offset, bool unread = false) {
    (unread ? asked.unread : asked.newestFirst).push_back(Plant(name, bytes, offset));
  }
  // Now is kNow, the fine clock `tickNs` ahead of the coarse one.
  static FileCalls Clocked(long tickNs = 0) {
    FileCalls c = RealFileCalls();
    c.fileClock = [tickNs] { return FileMoment{{kNow, 0}, {kNow, tickNs}}; };
    return c;
  }
  CopiesRemoval Remove(RemovalGuard guard, FileCalls calls = Clocked()) {
    const ScopedFileCalls scoped(std::move(calls));
    return RemoveKeptCopies(kNames, fd.get(), st, asked, guard);
  }
  // The names left in the folder of copies; none where it is gone.
  std::vector<std::string> Left() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(own, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

using Reasons = std::vector<std::pair<std::string, size_t>>;

Reasons ReasonsOf(const CopiesRemoval& r) {
  Reasons reasons;
  for (const CopiesRemoval::Reason& why : r.left) reasons.emplace_back(why.why, why.copies);
  return reasons;
}

// A copy kept after the question (another save, killed just after its
// write while the question was up) is the file's newest way back: Yes
// leaves it, and removes those named, read or not.
TEST(KeptCopiesRemoval, OnlyTheCopiesNamedGo) {
  CopiesOf c;
  c.Named("read", kOlderBytes, -3600);
  c.Named("unread", kOlderBytes, -7200, true);
  c.Plant("later", kOlderBytes, -10);

  const CopiesRemoval removal = c.Remove(RemovalGuard::Locked);

  EXPECT_TRUE(removal.left.empty()) << removal.left.front().why;
  EXPECT_EQ(c.Left(), (std::vector<std::string>{"later.copy", "later.path"}));
}

// Each copy named that stays is counted: two that stay for one reason, one
// read and one not, are two copies of that reason.
TEST(KeptCopiesRemoval, TwoCopiesThatStayForOneReasonAreCountedTwice) {
  CopiesOf c;
  c.Named("read", kOlderBytes, -3600);
  c.Named("unread", kOlderBytes, -7200, true);
  FileCalls calls = CopiesOf::Clocked();
  calls.unlinkat = [](int folder, const char* name, int flags) {
    if (std::string_view(name).ends_with(".copy")) return errno = EPERM, -1;
    return ::unlinkat(folder, name, flags);
  };

  const CopiesRemoval removal = c.Remove(RemovalGuard::Locked, calls);

  EXPECT_EQ(ReasonsOf(removal), (Reasons{{"removing it failed: Operation not permitted", 2}}));
  EXPECT_EQ(c.Left(), (std::vector<std::string>{"read.copy", "unread.copy"}));
}

// A reason reads of as many copies as it holds back: of one, "its record",
// of two, "their record".
TEST(KeptCopiesRemoval, AReasonReadsOfAsManyCopiesAsItHoldsBack) {
  struct Case {
    const char* name;
    RemovalGuard guard;
    time_t kept;           // from kNow
    const char* failing;   // the ending of the names whose removal fails; none: none fails
    const char* one;
    const char* many;
  };
  const Case cases[] = {
      {"their records cannot be removed", RemovalGuard::Locked, -3600, ".path",
       "removing its record failed: Operation not permitted", "removing their record failed: Operation not permitted"},
      {"they cannot be removed", RemovalGuard::Locked, -3600, ".copy", "removing it failed: Operation not permitted",
       "removing them failed: Operation not permitted"},
      {"kept in the last minute, no lock granted", RemovalGuard::NoLockGranted, -30, nullptr,
       "it was kept in the last minute, and a save may still be using it",
       "they were kept in the last minute, and a save may still be using them"},
  };
  for (const Case& k : cases) {
    for (const size_t copies : {1u, 2u}) {
      SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(copies) + " copies");
      CopiesOf c;
      c.Named("a", kOlderBytes, k.kept);
      if (copies == 2) c.Named("b", kOlderBytes, k.kept, true);
      FileCalls calls = CopiesOf::Clocked();
      calls.unlinkat = [failing = k.failing](int folder, const char* name, int flags) {
        if (failing != nullptr && std::string_view(name).ends_with(failing)) return errno = EPERM, -1;
        return ::unlinkat(folder, name, flags);
      };

      const CopiesRemoval removal = c.Remove(k.guard, calls);

      ASSERT_EQ(removal.left.size(), 1u);
      EXPECT_EQ(removal.left[0].copies, copies);
      EXPECT_EQ(removal.left[0].Text(), copies == 1 ? k.one : k.many);
    }
  }
}

// Where the folder of copies cannot be opened at Yes, every copy named
// stays and is counted, those read and those left unread alike.
TEST(KeptCopiesRemoval, WhereTheFolderCannotBeOpenedEveryCopyNamedIsCounted) {
  CopiesOf c;
  c.Named("read", kOlderBytes, -3600);
  c.Named("unread", kOlderBytes, -7200, true);
  c.Named("unread-too", kOlderBytes, -7300, true);
  FileCalls calls = CopiesOf::Clocked();
  calls.openat = [own = c.own](int folder, const char* name, int flags, mode_t mode) {
    if (name == own) return errno = EACCES, -1;
    return ::openat(folder, name, flags, mode);
  };

  const CopiesRemoval removal = c.Remove(RemovalGuard::Locked, calls);

  EXPECT_EQ(ReasonsOf(removal), (Reasons{{"opening " + c.own + ": Permission denied", 3}}));
  EXPECT_EQ(c.Left().size(), 6u) << "three copies, each with its record";
}

// A status read of a named copy, or any read of its record, that fails after
// the answer keeps that copy, counted with the error of that very call; the
// other copy goes.
TEST(KeptCopiesRemoval, AFailingReadOfACopyIsCountedWithItsError) {
  enum class Call { CopyStatus, RecordOpen, RecordStatus, RecordRead };
  struct Case {
    const char* name;
    Call call;
    const char* reason;
  };
  const Case cases[] = {{"the copy's status", Call::CopyStatus, "reading its status failed"},
                        {"opening the record", Call::RecordOpen, "reading its record failed"},
                        {"the record's status", Call::RecordStatus, "reading its record failed"},
                        {"reading the record", Call::RecordRead, "reading its record failed"}};
  for (const Case& k : cases) {
    for (const int error : {EIO, ENOMEM, EACCES, ESTALE}) {
      SCOPED_TRACE(std::string(k.name) + ": " + std::strerror(error));
      CopiesOf c;
      c.Named("failing", kOlderBytes, -3600);
      c.Named("other", kOlderBytes, -7200);
      FileCalls calls = CopiesOf::Clocked();
      const Call call = k.call;
      calls.fstatat = [call, error](int folder, const char* name, struct stat* st, int flags) {
        const bool copy = call == Call::CopyStatus && std::string_view(name) == "failing.copy";
        const bool record = call == Call::RecordStatus && (flags & AT_EMPTY_PATH) != 0 &&
                            PathOf(folder).ends_with("/failing.path");
        if (copy || record) return errno = error, -1;
        return ::fstatat(folder, name, st, flags);
      };
      calls.openat = [call, error](int folder, const char* name, int flags, mode_t mode) {
        if (call == Call::RecordOpen && std::string_view(name) == "failing.path") return errno = error, -1;
        return ::openat(folder, name, flags, mode);
      };
      calls.read = [call, error](int fd, void* bytes, size_t count) -> ssize_t {
        if (call == Call::RecordRead && PathOf(fd).ends_with("/failing.path")) return errno = error, -1;
        return ::read(fd, bytes, count);
      };
      // A close that works may leave errno changed: the error said is the failing call's.
      calls.close = [](int fd) {
        const int closed = ::close(fd);
        if (closed == 0) errno = EXDEV;
        return closed;
      };

      const CopiesRemoval removal = c.Remove(RemovalGuard::Locked, calls);

      EXPECT_EQ(ReasonsOf(removal), (Reasons{{std::string(k.reason) + ": " + std::strerror(error), 1}}));
      EXPECT_EQ(c.Left(), (std::vector<std::string>{"failing.copy", "failing.path"}));
    }
  }
}

// A folder of copies that is gone by the answer took every copy named with
// it: none stays, and nothing is counted.
TEST(KeptCopiesRemoval, WhereTheFolderIsGoneNoCopyIsCounted) {
  CopiesOf c;
  c.Named("read", kOlderBytes, -3600);
  c.Named("unread", kOlderBytes, -7200, true);
  fs::remove_all(c.own);

  const CopiesRemoval removal = c.Remove(RemovalGuard::Locked);

  EXPECT_EQ(ReasonsOf(removal), Reasons{});
  EXPECT_EQ(removal.Left(), 0u);
}

// What a named copy has become by the answer: one gone is not counted as
// staying; one whose record no longer names the file stays, counted.
TEST(KeptCopiesRemoval, ACopyNoLongerTheFilesStaysAndOneGoneIsNotCounted) {
  struct Case {
    const char* name;
    std::function<void(CopiesOf&)> meanwhile;
    Reasons reasons;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"gone", [](CopiesOf& c) {
         fs::remove(c.own + "/named.copy");
         fs::remove(c.own + "/named.path");
       }, {}, {}},
      {"its record names another file",
       [](CopiesOf& c) {
         Write(c.dir.File("other.tune"), kOlderBytes);
         std::ofstream(c.own + "/named.path", std::ios::binary) << c.dir.File("other.tune") << '\0';
       },
       {{"its record no longer names this file", 1}},
       {"named.copy", "named.path"}},
      {"its record is gone", [](CopiesOf& c) { fs::remove(c.own + "/named.path"); },
       {{"its record no longer names this file", 1}},
       {"named.copy"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CopiesOf c;
    c.Named("named", kOlderBytes, -3600);
    k.meanwhile(c);

    const CopiesRemoval removal = c.Remove(RemovalGuard::Locked);

    EXPECT_EQ(ReasonsOf(removal), k.reasons);
    EXPECT_EQ(c.Left(), k.left);
  }
}

// Without any lock, a copy that holds what the file holds stays whatever its
// age (a save that has copied and not yet written holds the file's way back
// in it), and so does one kept in the last minute, and one dated later than
// now, each with its own reason; an old copy that differs goes. With the
// lock, every one goes.
TEST(KeptCopiesRemoval, WithoutALockACopyASaveMayBeUsingStays) {
  for (const RemovalGuard guard : {RemovalGuard::NoLockGranted, RemovalGuard::Locked}) {
    const bool locked = guard == RemovalGuard::Locked;
    SCOPED_TRACE(locked ? "locked" : "no lock granted");
    CopiesOf c;
    c.Named("same", kFileBytes, -86400);
    c.Named("ahead", kOlderBytes, 2 * 3600);
    c.Named("recent", kOlderBytes, -30);
    c.Named("old", kOlderBytes, -61, true);

    const CopiesRemoval removal = c.Remove(guard);

    if (locked) {
      EXPECT_TRUE(removal.left.empty()) << removal.left.front().why;
      EXPECT_TRUE(c.Left().empty());
      continue;
    }
    EXPECT_EQ(ReasonsOf(removal),
              (Reasons{{"it holds what the file holds now, and a save may still be using it", 1},
                       {"it is dated later than now, and a save may still be using it", 1},
                       {"it was kept in the last minute, and a save may still be using it", 1}}));
    EXPECT_EQ(c.Left(), (std::vector<std::string>{"ahead.copy", "ahead.path", "recent.copy", "recent.path",
                                                  "same.copy", "same.path"}));
  }
}

// Without a lock, a copy that could not be opened, or compared with the
// file, may be one a save is using: it stays, counted with the failing
// call's error, though it is old; an old copy that differs beside it goes.
TEST(KeptCopiesRemoval, WithoutALockACopyThatCouldNotBeComparedStays) {
  struct Case {
    const char* name;
    std::function<void(FileCalls&)> fail;
    const char* reason;
  };
  const auto opening = [](int error) {
    return [error](FileCalls& c) {
      c.openat = [error](int folder, const char* name, int flags, mode_t mode) {
        if (std::string_view(name) == "failing.copy") return errno = error, -1;
        return ::openat(folder, name, flags, mode);
      };
    };
  };
  const Case cases[] = {
      {"its open is refused", opening(EACCES), "opening it failed: Permission denied"},
      {"its open fails", opening(EIO), "opening it failed: Input/output error"},
      {"reading it fails",
       [](FileCalls& c) {
         c.pread = [](int fd, void* bytes, size_t count, off_t at) -> ssize_t {
           if (PathOf(fd).ends_with("/failing.copy")) return errno = EIO, -1;
           return ::pread(fd, bytes, count, at);
         };
       },
       "comparing it with the file failed: Input/output error"},
      {"its status cannot be read once open",
       [](FileCalls& c) {
         c.fstatat = [](int fd, const char* name, struct stat* st, int flags) {
           if ((flags & AT_EMPTY_PATH) != 0 && PathOf(fd).ends_with("/failing.copy")) return errno = ENOMEM, -1;
           return ::fstatat(fd, name, st, flags);
         };
       },
       "comparing it with the file failed: Cannot allocate memory"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CopiesOf c;
    c.Named("failing", kOlderBytes, -3600);
    c.Named("other", kOlderBytes, -7200);
    FileCalls calls = CopiesOf::Clocked();
    k.fail(calls);

    const CopiesRemoval removal = c.Remove(RemovalGuard::NoLockGranted, calls);

    EXPECT_EQ(ReasonsOf(removal), (Reasons{{k.reason, 1}}));
    EXPECT_EQ(c.Left(), (std::vector<std::string>{"failing.copy", "failing.path"}));
  }
}

// Without a lock, a copy's time is weighed against now on the side where it
// stays: now's fine clock reads 4 ms past its coarse one, and a copy dated
// within that tick is not called dated later than now but kept in the last
// minute, as is one dated within that tick a minute before; only one dated
// before it a minute before goes, and only one past it is dated later.
TEST(KeptCopiesRemoval, WithoutALockACopyNearNowIsWeighedOnTheSideWhereItStays) {
  constexpr long kMs = 1000000;
  struct Case {
    const char* name;
    time_t seconds;
    long ns;           // when it was kept, from kNow
    const char* stays;  // why; empty: it goes
  };
  const char* const kLastMinute = "it was kept in the last minute, and a save may still be using it";
  const Case cases[] = {
      {"within now's tick", 0, 2 * kMs, kLastMinute},
      {"as the fine clock reads now", 0, 4 * kMs, kLastMinute},
      {"past now's tick", 0, 4 * kMs + 1, "it is dated later than now, and a save may still be using it"},
      {"a minute before, within now's tick", -60, 2 * kMs, kLastMinute},
      {"a minute and a nanosecond before", -61, 1000000000 - 1, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CopiesOf c;
    c.asked.newestFirst.push_back(c.Plant("kept", kOlderBytes, k.seconds, k.ns));

    const bool removable = [&] {
      const ScopedFileCalls clocked(CopiesOf::Clocked(4 * kMs));
      return AnyRemovable(c.asked, RemovalGuard::NoLockGranted);
    }();
    const CopiesRemoval removal = c.Remove(RemovalGuard::NoLockGranted, CopiesOf::Clocked(4 * kMs));

    EXPECT_EQ(removable, std::string(k.stays).empty());
    EXPECT_EQ(ReasonsOf(removal), std::string(k.stays).empty() ? Reasons{} : (Reasons{{k.stays, 1}}));
  }
}

// Whether Yes could remove any copy asked about, as the question needs to
// know before it is asked: with the lock, any; without, any neither kept in
// the last minute nor dated later than now, read or not.
TEST(KeptCopiesRemoval, AnyRemovableByTheGuard) {
  struct Case {
    const char* name;
    std::vector<std::pair<time_t, bool>> copies;  // offset from now, unread
    bool locked, removable;
  };
  const Case cases[] = {
      {"locked, none", {}, true, false},
      {"locked, a recent one", {{-5, false}}, true, true},
      {"no lock, none", {}, false, false},
      {"no lock, recent and ahead", {{-5, false}, {-59, false}, {7200, true}}, false, false},
      {"no lock, one a minute old", {{-5, false}, {-60, false}}, false, true},
      {"no lock, an old one unread", {{-5, false}, {-3600, true}}, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    KeptCopies asked;
    for (const auto& [offset, unread] : k.copies) {
      KeptCopies::Copy copy;
      copy.kept = {kNow + offset, 0};
      (unread ? asked.unread : asked.newestFirst).push_back(copy);
    }
    const ScopedFileCalls clocked(CopiesOf::Clocked());

    EXPECT_EQ(AnyRemovable(asked, k.locked ? RemovalGuard::Locked : RemovalGuard::NoLockGranted), k.removable);
  }
}

// Yes is asked only where a copy can go: where the folder of copies may not
// be written (a read-only file system, a folder the user may not write),
// none can, whatever the guard and however old the copies; a check that
// fails otherwise is no answer, and the guard's rules stand. The folder
// checked is the copies' own, and only where there are copies.
TEST(KeptCopiesRemoval, NoneIsRemovableWhereTheFolderOfCopiesMayNotBeWritten) {
  struct Case {
    const char* name;
    int error;  // of the check; 0: the real check
    bool removable;
  };
  const Case cases[] = {
      {"a folder that may be written", 0, true},
      {"a read-only file system", EROFS, false},
      {"a folder the user may not write", EACCES, false},
      {"a folder no one may change", EPERM, false},
      {"the check failing otherwise", EIO, true},
  };
  for (const Case& k : cases) {
    for (const RemovalGuard guard : {RemovalGuard::Locked, RemovalGuard::NoLockGranted}) {
      SCOPED_TRACE(std::string(k.name) + (guard == RemovalGuard::Locked ? ", locked" : ", no lock granted"));
      CopiesOf c;
      c.Named("old", kOlderBytes, -3600);
      auto checked = std::make_shared<std::vector<std::string>>();
      FileCalls calls = CopiesOf::Clocked();
      calls.faccessat = [checked, error = k.error](int folder, const char* name, int mode, int flags) {
        checked->push_back(name);
        if (error != 0) return errno = error, -1;
        return ::faccessat(folder, name, mode, flags);
      };
      const ScopedFileCalls scoped(calls);

      EXPECT_EQ(AnyRemovable(c.asked, guard), k.removable);
      EXPECT_EQ(*checked, std::vector<std::string>{c.own});

      checked->clear();
      EXPECT_FALSE(AnyRemovable(KeptCopies{}, guard));
      EXPECT_TRUE(checked->empty()) << "checked a folder where there is no copy";
    }
  }
}

// On a real read-only mount (the folder of copies bound read-only over
// itself, in a mount namespace of a child's own) no copy is removable, and
// a removal asked all the same says why each stays; bound as it was, the
// copy is removable and goes.
TEST(KeptCopiesRemoval, NoneIsRemovableOnAReadOnlyMount) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount in a namespace of its own";
  constexpr int kNoMount = 100;
  enum : int { kLockedRemovable = 1, kUnlockedRemovable = 2, kStaysReadOnly = 4, kRemoved = 8 };
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    CopiesOf c;
    c.Named("old", kOlderBytes, -3600);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(60);
      const char* own = c.own.c_str();
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount(own, own, nullptr, MS_BIND, nullptr) != 0 ||
          (readOnly && ::mount(nullptr, own, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)) {
        ::_exit(kNoMount);
      }
      const ScopedFileCalls clocked(CopiesOf::Clocked());
      int seen = 0;
      if (AnyRemovable(c.asked, RemovalGuard::Locked)) seen |= kLockedRemovable;
      if (AnyRemovable(c.asked, RemovalGuard::NoLockGranted)) seen |= kUnlockedRemovable;
      const CopiesRemoval removal = RemoveKeptCopies(kNames, c.fd.get(), c.st, c.asked, RemovalGuard::Locked);
      if (ReasonsOf(removal) == Reasons{{"removing its record failed: Read-only file system", 1}}) {
        seen |= kStaysReadOnly;
      }
      if (removal.left.empty()) seen |= kRemoved;
      ::_exit(seen);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoMount) GTEST_SKIP() << "cannot bind a folder read-only in a mount namespace here";

    EXPECT_EQ(WEXITSTATUS(status), readOnly ? kStaysReadOnly : kLockedRemovable | kUnlockedRemovable | kRemoved);
  }
}

// The folder's mark (whole or unfinished) and the marks copies had in
// earlier versions (which go when no copy is left, not with their copies) go
// with the last copy; the folder stays, empty, for the file's next in-place
// save. Where a copy is left, or the folder cannot be listed to its end, it
// stays with all it holds, and no copy is counted for it.
TEST(KeptCopiesRemoval, TheMarksGoWithTheLastCopyAndTheFolderStays) {
  struct Case {
    const char* name;
    bool copyLeft;
    bool listingFails;
  };
  for (const Case& k : {Case{"the last copy goes", false, false}, Case{"a copy not named is left", true, false},
                        Case{"the listing fails after its first batch", false, true}}) {
    SCOPED_TRACE(k.name);
    CopiesOf c;
    c.Named("named", kOlderBytes, -3600);
    if (k.copyLeft) c.Plant("later", kOlderBytes, -10);
    for (const char* mark : {"saved", "saved-Ab12Cd.new", "named.saved", "gone.saved"}) {
      std::ofstream(c.own + "/" + mark) << "1.2";
    }
    FileCalls calls = CopiesOf::Clocked();
    if (k.listingFails) {
      // Past its first batch, which holds every entry there is here, the
      // listing fails: a copy may lie beyond.
      auto batches = std::make_shared<int>(0);
      calls.readFolder = [batches](int folder, void* buffer, size_t size) -> ssize_t {
        if (++*batches > 1) return errno = EIO, -1;
        return RealFileCalls().readFolder(folder, buffer, size);
      };
    }

    const CopiesRemoval removal = c.Remove(RemovalGuard::Locked, calls);

    EXPECT_TRUE(removal.left.empty()) << removal.left.front().why;
    ASSERT_TRUE(fs::is_directory(c.own));
    if (!k.copyLeft && !k.listingFails) {
      EXPECT_EQ(c.Left(), std::vector<std::string>{});
      continue;
    }
    std::vector<std::string> left = {"gone.saved", "named.saved", "saved", "saved-Ab12Cd.new"};
    if (k.copyLeft) left.insert(left.end(), {"later.copy", "later.path"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(c.Left(), left);
  }
}

// A copy as a save keeps it (its record says what it held, as well as the
// file's path and birth), found by the lookup and removed at Yes: the record
// a save writes is read by the removal as the lookup reads it.
TEST(KeptCopiesRemoval, ACopyASaveKeptIsFoundAndRemoved) {
  CopiesOf c;
  {
    KeptCopy copy;
    std::string why;
    ASSERT_TRUE(copy.Make(kNames, c.fd.get(), c.st, c.file, why)) << why;
    copy.Keep();
  }
  Write(c.file, kOlderBytes);  // the file changed since: the copy is not its equal
  const KeptCopies found = FindKeptCopies(kNames, c.fd.get(), c.st, Tidy::No, {});
  ASSERT_EQ(found.newestFirst.size(), 1u);

  const CopiesRemoval r = RemoveKeptCopies(kNames, c.fd.get(), c.st, found, RemovalGuard::Locked);

  EXPECT_TRUE(ReasonsOf(r).empty()) << r.left.front().why;
  EXPECT_EQ(c.Left(), std::vector<std::string>{}) << "the copy and its record went";
}

}  // namespace
}  // namespace files
