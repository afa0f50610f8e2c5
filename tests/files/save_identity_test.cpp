// A save writes the file it found and checked, or nothing: an entry that
// changes while the save finds it is found again, a name that another
// program takes meanwhile is left alone, a file planted where a link points is
// never removed, and a file swapped in before an in-place write is not
// written. Each save runs in a child (save_process.h); a file-call hook acts
// between two of its steps as another program would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_calls.h"
#include "files/file_replace.h"
#include "files/save_target.h"
#include "save_process.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace save_process;

const std::vector<uint8_t> kOtherBytes(30000, 0xEE);

std::string Canonical(const std::string& path) {
  std::error_code ec;
  return fs::canonical(path, ec).string();
}

// Which open a hook acts at.
using OpenMatch = std::function<bool(int folder, std::string_view name, int flags)>;

// The open of the folder `folder` (the path the save found it by).
OpenMatch FolderOpen(const std::string& folder) {
  return [folder = Canonical(folder)](int at, std::string_view name, int flags) {
    return at == AT_FDCWD && (flags & O_DIRECTORY) != 0 && name == folder;
  };
}

// The open of the entry `entry` in a folder found before, to take its lock.
OpenMatch Reopen(std::string entry) {
  return [entry](int at, std::string_view name, int flags) {
    return at != AT_FDCWD && name == entry && (flags & (O_PATH | O_CREAT)) == 0;
  };
}

// The first open of the path the save was given.
OpenMatch PathOpen() {
  return [](int at, std::string_view, int flags) { return at == AT_FDCWD && (flags & O_PATH) != 0; };
}

// The open that creates the file a dangling link names.
OpenMatch CreateThroughLink() {
  return [](int at, std::string_view, int flags) { return at == AT_FDCWD && (flags & O_CREAT) != 0; };
}

// The open, for writing, of the entry `entry` in a folder found before, once
// its lock is held: the second such open, the first being the one the lock
// is taken on.
OpenMatch WriteOpen(std::string entry) {
  auto seen = std::make_shared<int>(0);
  return [entry, seen](int at, std::string_view name, int flags) {
    return at != AT_FDCWD && name == entry && (flags & O_ACCMODE) != O_RDONLY && (flags & O_CREAT) == 0 &&
           ++*seen == 2;
  };
}

enum class When { BeforeTheFirst, BeforeEach, AfterTheFirst };

// The real calls, with `act` run at the opens `match` picks.
FileCalls OnOpen(OpenMatch match, std::function<void()> act, When when = When::BeforeTheFirst) {
  FileCalls c = RealFileCalls();
  auto acted = std::make_shared<bool>(false);
  c.openat = [=, real = c.openat](int folder, const char* name, int flags, mode_t mode) {
    const bool now = (when == When::BeforeEach || !*acted) && match(folder, name, flags);
    if (now && when != When::AfterTheFirst) {
      *acted = true;
      act();
    }
    const int fd = real(folder, name, flags, mode);
    if (now && when == When::AfterTheFirst) {
      const int error = errno;
      *acted = true;
      act();
      errno = error;
    }
    return fd;
  };
  return c;
}

void Exchange(const std::string& a, const std::string& b) {
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) ::_exit(kSetupFailed);
}

void Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ::_exit(kSetupFailed);
}

// Acts of another program, on names in the test's folder.
std::function<void()> Renames(const TempDir& d, const char* from, const char* to) {
  return [from = d.File(from), to = d.File(to)] { Rename(from, to); };
}
std::function<void()> Exchanges(const TempDir& d, const char* a, const char* b) {
  return [a = d.File(a), b = d.File(b)] { Exchange(a, b); };
}

void Plant(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode, uid_t uid = ::geteuid(),
           gid_t gid = ::getegid()) {
  WriteBytes(path, bytes, mode);
  if (::chown(path.c_str(), uid, gid) != 0) ::_exit(kSetupFailed);
}

mode_t ModeOf(const std::string& path) { return LinkStat(path).st_mode & 07777; }

// The file at `path` holds the new bytes and keeps `mode`: the save took
// the file that was there when it wrote as its target.
void ExpectSavedKeeping(const std::string& path, mode_t mode) {
  EXPECT_TRUE(ReadWholeFile(path) == kNewBytes) << path << " holds the new bytes";
  EXPECT_EQ(ModeOf(path), mode) << path;
}

// Both files are whole and unsaved: neither was written.
void ExpectNeitherWritten(const TempDir& d) {
  const std::vector<uint8_t> target = ReadWholeFile(d.File("t.kora")), other = ReadWholeFile(d.File("other.kora"));
  EXPECT_TRUE(target == kOldBytes || target == kOtherBytes);
  EXPECT_TRUE(other == kOldBytes || other == kOtherBytes);
  EXPECT_TRUE(target != other);
}

struct RaceCase {
  const char* name;
  std::function<void(const TempDir&)> setup;
  const char* path;  // the save's, in the folder
  std::function<FileCalls(const TempDir&)> calls;
  bool saved;
  std::function<void(const TempDir&)> check;
  bool needsRoot = false;  // plants a file of another owner, or reads one of mode 0
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

void TargetAndOther(const TempDir& d) {
  WriteBytes(d.File("t.kora"), kOldBytes, 0640);
  WriteBytes(d.File("other.kora"), kOtherBytes, 0604);
}

void DanglingLink(const TempDir& d) { fs::create_symlink("new.kora", d.File("link.kora")); }

// A file planted where the dangling link points just before the save creates
// it there: the save then opens that file, which is not the empty file it
// makes, and must not remove it.
std::function<FileCalls(const TempDir&)> PlantedAtCreation(std::vector<uint8_t> bytes, mode_t mode, uid_t uid) {
  return [=](const TempDir& d) {
    return OnOpen(CreateThroughLink(), [bytes, mode, uid, f = d.File("new.kora")] { Plant(f, bytes, mode, uid, uid); });
  };
}

// The planted file stays as it was: refused, since its owner may not write it.
std::function<void(const TempDir&)> PlantedKept(std::vector<uint8_t> bytes, uid_t uid) {
  return [=](const TempDir& d) {
    EXPECT_TRUE(fs::is_symlink(d.File("link.kora")));
    EXPECT_TRUE(ReadWholeFile(d.File("new.kora")) == bytes) << "the planted file keeps its bytes";
    EXPECT_EQ(ModeOf(d.File("new.kora")), 0u);
    EXPECT_EQ(LinkStat(d.File("new.kora")).st_uid, uid);
  };
}

const RaceCase kRaces[] = {
    {"the entry is swapped for another file while its folder is opened", TargetAndOther, "t.kora",
     [](const TempDir& d) {
       return OnOpen(FolderOpen(d.path()), Renames(d, "other.kora", "t.kora"));
     },
     true, [](const TempDir& d) { ExpectSavedKeeping(d.File("t.kora"), 0604); }},
    {"the entry is swapped for another file just before it is opened again", TargetAndOther, "t.kora",
     [](const TempDir& d) {
       return OnOpen(Reopen("t.kora"), Renames(d, "other.kora", "t.kora"));
     },
     true, [](const TempDir& d) { ExpectSavedKeeping(d.File("t.kora"), 0604); }},
    {"the file moves and a link to it takes its place just before it is opened again", TargetAndOther, "t.kora",
     [](const TempDir& d) {
       return OnOpen(Reopen("t.kora"), [moved = Renames(d, "t.kora", "moved.kora"), link = d.File("t.kora")] {
         moved();
         if (::symlink("moved.kora", link.c_str()) != 0) ::_exit(kSetupFailed);
       });
     },
     true,
     [](const TempDir& d) {
       EXPECT_TRUE(fs::is_symlink(d.File("t.kora"))) << "the link stays a link";
       ExpectSavedKeeping(d.File("moved.kora"), 0640);
     }},
    {"the entry changes at every try while its folder is opened: refused", TargetAndOther, "t.kora",
     [](const TempDir& d) {
       return OnOpen(FolderOpen(d.path()), Exchanges(d, "other.kora", "t.kora"),
                     When::BeforeEach);
     },
     false, ExpectNeitherWritten},
    {"the entry changes at every try before it is opened again: refused", TargetAndOther, "t.kora",
     [](const TempDir& d) {
       return OnOpen(Reopen("t.kora"), Exchanges(d, "other.kora", "t.kora"), When::BeforeEach);
     },
     false, ExpectNeitherWritten},
    {"a file appears where there was none", [](const TempDir&) {}, "t.kora",
     [](const TempDir& d) {
       return OnOpen(PathOpen(), [f = d.File("t.kora")] { Plant(f, kOtherBytes, 0604); }, When::AfterTheFirst);
     },
     true, [](const TempDir& d) { ExpectSavedKeeping(d.File("t.kora"), 0604); }},
    {"another file takes the place of the one a dangling link made",
     [](const TempDir& d) {
       DanglingLink(d);
       WriteBytes(d.File("other.kora"), kOtherBytes, 0604);
     },
     "link.kora",
     [](const TempDir& d) {
       return OnOpen(FolderOpen(d.path()), Renames(d, "other.kora", "new.kora"));
     },
     true,
     [](const TempDir& d) {
       EXPECT_TRUE(fs::is_symlink(d.File("link.kora")));
       ExpectSavedKeeping(d.File("new.kora"), 0604);
     }},
    {"a file with bytes planted where a dangling link points is kept", DanglingLink, "link.kora",
     PlantedAtCreation(kOtherBytes, 0, ::geteuid()), false, PlantedKept(kOtherBytes, ::geteuid()), true},
    {"an empty file of another mode planted where a dangling link points is kept", DanglingLink, "link.kora",
     PlantedAtCreation({}, 0604, ::geteuid()), true,
     [](const TempDir& d) {
       EXPECT_TRUE(fs::is_symlink(d.File("link.kora")));
       ExpectSavedKeeping(d.File("new.kora"), 0604);
     }},
    {"an empty file of another owner planted where a dangling link points is kept", DanglingLink, "link.kora",
     PlantedAtCreation({}, 0, 4321), false, PlantedKept({}, 4321), true},
};

std::string CaseName(const char* name) {
  std::string n = name;
  for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
}

class SaveRace : public ::testing::TestWithParam<RaceCase> {};

TEST_P(SaveRace, TheSaveWritesOnlyTheFileItFoundAndChecked) {
  const RaceCase& c = GetParam();
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root for a file of another owner or of mode 0";
  TempDir d;
  fs::create_directory(d.File("state"));
  c.setup(d);

  const auto outcome = SaveInChild(d.File(c.path), {.calls = c.calls(d), .stateHome = d.File("state")});

  EXPECT_STREQ(OutcomeName(outcome), OutcomeName(c.saved ? SaveResult::Outcome::Saved : SaveResult::Outcome::Failed));
  c.check(d);
  EXPECT_EQ(TemporaryFilesIn(d.path()), std::vector<std::string>{}) << "left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveRace, ::testing::ValuesIn(kRaces),
                         [](const auto& info) { return CaseName(info.param.name); });

// The name a new file is to get is taken by another program between the
// moment it is picked and the moment the file is made or named: the next
// name is used, and what was planted there is neither written nor removed.
TEST(SaveNameTaken, TheNextNameIsUsedAndWhatTookItIsLeftAlone) {
  struct Taker {
    const char* name;
    std::function<void(const TempDir&, const std::string& taken)> plant;
    std::function<void(const TempDir&, const std::string& taken)> check;
  };
  const Taker takers[] = {
      {"a hard link to another file",
       [](const TempDir& d, const std::string& taken) {
         if (::link(d.File("victim.kora").c_str(), taken.c_str()) != 0) ::_exit(kSetupFailed);
       },
       [](const TempDir& d, const std::string& taken) {
         EXPECT_EQ(LinkStat(taken).st_ino, LinkStat(d.File("victim.kora")).st_ino);
       }},
      {"a link to another file",
       [](const TempDir&, const std::string& taken) {
         if (::symlink("victim.kora", taken.c_str()) != 0) ::_exit(kSetupFailed);
       },
       [](const TempDir&, const std::string& taken) { EXPECT_TRUE(fs::is_symlink(taken)); }},
      {"a link to no file",
       [](const TempDir&, const std::string& taken) {
         if (::symlink("ghost.kora", taken.c_str()) != 0) ::_exit(kSetupFailed);
       },
       [](const TempDir& d, const std::string& taken) {
         EXPECT_TRUE(fs::is_symlink(taken));
         EXPECT_FALSE(fs::exists(d.File("ghost.kora"))) << "nothing is made where the link points";
       }},
  };
  for (const bool unnamed : {true, false}) {
    for (const Taker& t : takers) {
      SCOPED_TRACE(std::string(t.name) + (unnamed ? ", unnamed new file" : ", named new file"));
      TempDir d;
      fs::create_directory(d.File("state"));
      WriteBytes(d.File("t.kora"), kOldBytes, 0640);
      WriteBytes(d.File("victim.kora"), kOtherBytes, 0644);
      const std::string taken = d.File(std::string(kUnfinishedSave.prefix) + "taken");
      FileCalls calls = unnamed ? RealFileCalls() : WithoutUnnamedFiles(RealFileCalls());
      calls.pickName = [&d, &t, taken, picked = std::make_shared<int>(0)] {
        if (++*picked > 1) return std::string("free") + std::to_string(*picked);
        t.plant(d, taken);
        return std::string("taken");
      };

      const auto outcome = SaveInChild(d.File("t.kora"), {.calls = calls, .stateHome = d.File("state")});

      EXPECT_STREQ(OutcomeName(outcome), "saved");
      EXPECT_TRUE(ReadWholeFile(d.File("t.kora")) == kNewBytes);
      EXPECT_EQ(ModeOf(d.File("t.kora")), 0640u);
      EXPECT_TRUE(ReadWholeFile(d.File("victim.kora")) == kOtherBytes) << "the other file is untouched";
      t.check(d, taken);
      EXPECT_EQ(TemporaryFilesIn(d.path()), std::vector<std::string>{std::string(kUnfinishedSave.prefix) + "taken"});
    }
  }
}

// Why this machine cannot save in a root folder of the test's own (a private
// mount namespace and a changed root), or empty.
std::string OwnRootUnsupported() {
  if (::geteuid() != 0) return "needs root to change the root folder";
  TempDir d;
  fs::create_directory(d.File("proc"));
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(30);
    const std::string proc = d.File("proc");
    const bool ok = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount("proc", proc.c_str(), "proc", 0, nullptr) == 0 && ::chroot(d.path().c_str()) == 0;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "cannot mount /proc in a namespace and change root here";
}

// The save of a file in the root folder: the folder is "/", not "". The
// test's folder becomes the root of a child in a mount namespace of its own,
// with /proc mounted there or without it.
TEST(SaveInTheRootFolder, SavesAFileANewFileAndALinkedFile) {
  if (const std::string why = OwnRootUnsupported(); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* path;  // in the child's root
    const char* file;  // the file that holds the new bytes, in the test's folder
  };
  const Case cases[] = {{"/x.kora", "x.kora"}, {"/new.kora", "new.kora"}, {"/link.kora", "x.kora"}};
  for (const bool proc : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (proc ? " with /proc" : " without /proc"));
      TempDir d;
      fs::create_directory(d.File("state"));
      fs::create_directory(d.File("proc"));
      WriteBytes(d.File("x.kora"), kOldBytes, 0640);
      fs::create_symlink("x.kora", d.File("link.kora"));
      const auto into = [&d, proc] {
        const std::string procFolder = d.File("proc");
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               (!proc || ::mount("proc", procFolder.c_str(), "proc", 0, nullptr) == 0) &&
               ::chroot(d.path().c_str()) == 0 && ::chdir("/") == 0;
      };

      const auto outcome = SaveInChild(c.path, {.stateHome = "/state", .before = into});

      EXPECT_STREQ(OutcomeName(outcome), "saved");
      EXPECT_TRUE(ReadWholeFile(d.File(c.file)) == kNewBytes);
      EXPECT_TRUE(fs::is_symlink(d.File("link.kora")));
      EXPECT_EQ(TemporaryFilesIn(d.path()), std::vector<std::string>{}) << "left behind";
    }
  }
}

// What is not a regular file is no save target, whatever leads to it.
TEST(OpenSaveTarget, TakesOnlyARegularFile) {
  TempDir d;
  WriteBytes(d.File("t.kora"), kOldBytes, 0644);
  ASSERT_EQ(::mkfifo(d.File("fifo.kora").c_str(), 0644), 0);
  fs::create_directory(d.File("folder.kora"));
  fs::create_symlink("/dev/null", d.File("device.kora"));
  fs::create_symlink("fifo.kora", d.File("fifo-link.kora"));
  for (const char* name : {"fifo.kora", "folder.kora", "device.kora", "fifo-link.kora"}) {
    SCOPED_TRACE(name);
    SaveTarget t;
    EXPECT_FALSE(OpenSaveTarget(d.File(name), t));
    EXPECT_FALSE(t.existing.valid());
  }
  SaveTarget t;
  ASSERT_TRUE(OpenSaveTarget(d.File("t.kora"), t));
  EXPECT_EQ(t.name, "t.kora");
  EXPECT_EQ(t.path, Canonical(d.File("t.kora")));
  struct stat opened {};
  ASSERT_EQ(::fstat(t.existing.get(), &opened), 0);
  EXPECT_EQ(opened.st_ino, LinkStat(d.File("t.kora")).st_ino);
}

// Another owner's file, written in place by a tuner who may write it: a file
// of the tuner's own renamed over it just before the write is not written,
// and the file it replaced keeps its old bytes.
TEST(InPlaceSave, AFileSwappedInBeforeTheWriteIsNotWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  constexpr uid_t kTuner = 5001, kOwner = 5002;
  TempDir d;
  ASSERT_EQ(::chmod(d.path().c_str(), 0777), 0);
  fs::create_directory(d.File("state"));
  ASSERT_EQ(::chown(d.File("state").c_str(), kTuner, kTuner), 0);
  WriteBytes(d.File("t.kora"), kOldBytes, 0666);
  ASSERT_EQ(::chown(d.File("t.kora").c_str(), kOwner, kOwner), 0);
  ASSERT_EQ(::link(d.File("t.kora").c_str(), d.File("kept.kora").c_str()), 0);
  WriteBytes(d.File("other.kora"), kOtherBytes, 0644);
  ASSERT_EQ(::chown(d.File("other.kora").c_str(), kTuner, kTuner), 0);

  const auto outcome = SaveInChild(
      d.File("t.kora"),
      {.calls = OnOpen(WriteOpen("t.kora"), Renames(d, "other.kora", "t.kora")),
       .as = std::pair{kTuner, kTuner},
       .stateHome = d.File("state")});

  EXPECT_STREQ(OutcomeName(outcome), "failed");
  EXPECT_TRUE(ReadWholeFile(d.File("t.kora")) == kOtherBytes) << "the file swapped in is not written";
  EXPECT_TRUE(ReadWholeFile(d.File("kept.kora")) == kOldBytes) << "the file found keeps its old bytes";
}

}  // namespace
}  // namespace files
