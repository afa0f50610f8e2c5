// A replacing save killed before its rename leaves its new file beside the
// target, under its temporary name. The next save into that folder removes
// such files, and only those no live save holds: never the new file of a save
// about to rename it, never what merely looks like one (a FIFO, a link, a
// folder, another user's file), and nothing where the file system grants no
// lock.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_calls.h"
#include "files/file_save.h"
#include "files/left_temporaries.h"
#include "save_process.h"
#include "support/fd_path.h"
#include "support/temp_dir.h"
#include "support/test_users.h"

namespace {

namespace fs = std::filesystem;
using namespace files;
using namespace files::save_process;

// A name a save of these tests gives its new file.
std::string Unfinished(const std::string& random) { return std::string(kUnfinishedSave.prefix) + random; }

void Plant(const std::string& path) { std::ofstream(path, std::ios::binary) << "left"; }

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

using Outcome = SaveResult::Outcome;

Outcome SavedIn(const TempDir& d, const std::string& name) {
  return SaveFile(kSaveNames, d.File(name), kNewBytes).outcome;
}

// A child that holds the lock of the file at `path` until `Release`, as a
// live save holds its new file's.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) {
    int ready[2], done[2];
    if (::pipe(ready) != 0 || ::pipe(done) != 0) return;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(60);
      ::close(ready[0]);
      ::close(done[1]);
      const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      char c = 1;
      if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(ready[1], &c, 1) != 1) ::_exit(1);
      (void)::read(done[0], &c, 1);  // until the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char c = 0;
    held_ = pid > 0 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    pid_ = pid;
    release_ = done[1];
  }
  ~LockHolder() { Release(); }
  bool held() const { return held_; }
  void Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

TEST(LeftTemporaries, TheNextSaveIntoTheFolderRemovesWhatKilledSavesLeftAndNoLiveOnesFile) {
  struct Case {
    const char* name;
    bool unnamed;  // the killed save's folder makes unnamed files
  };
  for (const Case& c : {Case{"unnamed, killed once named", true}, Case{"named from the start", false}}) {
    SCOPED_TRACE(c.name);
    TempDir d;
    FileCalls killed = RealFileCalls();
    if (!c.unnamed) killed = WithoutUnnamedFiles(killed);
    killed.beforeRename = [](int) { ::raise(SIGKILL); };
    EXPECT_FALSE(SaveInChild(d.File("a.kora"), {killed}).has_value()) << "the save was not killed";
    ASSERT_EQ(TemporaryFilesIn(d.path()).size(), 1u) << "the killed save left nothing to remove";
    // One planted as a killed save leaves it (named, unlocked), one a live
    // save holds, and names of another shape.
    Plant(d.File(Unfinished("Ab3dE9")));
    Plant(d.File(Unfinished("L1ve00")));
    const std::vector<std::string> others = {Unfinished("Ab-dE9"), Unfinished(""), ".other-unfinished-Ab3dE9",
                                             Unfinished("Ab3dE9") + ".kora"};
    for (const std::string& o : others) Plant(d.File(o));
    LockHolder live(d.File(Unfinished("L1ve00")));
    ASSERT_TRUE(live.held());

    EXPECT_EQ(SavedIn(d, "b.kora"), Outcome::Saved);
    EXPECT_EQ(TemporaryFilesIn(d.path()), std::vector<std::string>{Unfinished("L1ve00")});
    for (const std::string& o : others) EXPECT_TRUE(Exists(d.File(o))) << o;
    EXPECT_EQ(ReadWholeFile(d.File("b.kora")), kNewBytes);

    // Once no save holds it, it is a leftover as any other.
    live.Release();
    EXPECT_EQ(SavedIn(d, "b.kora"), Outcome::Saved);
    EXPECT_TRUE(TemporaryFilesIn(d.path()).empty());
  }
}

// A save stopped just before its rename while another save into the folder
// tidies it: the stopped save's new file is its own to the end.
TEST(LeftTemporaries, ASaveAboutToRenameItsNewFileNeverLosesItToAnothersTidy) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "made unnamed" : "named from the start");
    TempDir d;
    int stopped[2], go[2];
    ASSERT_EQ(::pipe(stopped), 0);
    ASSERT_EQ(::pipe(go), 0);
    FileCalls calls = unnamed ? RealFileCalls() : WithoutUnnamedFiles(RealFileCalls());
    calls.beforeRename = [stopped, go](int) {
      char c = 1;
      if (::write(stopped[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(kSetupFailed);
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(60);
      const ScopedFileCalls scoped(calls);
      ::_exit(static_cast<int>(SaveFile(kSaveNames, d.File("a.kora"), kNewBytes).outcome));
    }
    char c = 0;
    const bool reached = ::read(stopped[0], &c, 1) == 1;
    EXPECT_TRUE(reached) << "the save did not come to its rename";
    EXPECT_EQ(TemporaryFilesIn(d.path()).size(), reached ? 1u : 0u);
    EXPECT_EQ(SavedIn(d, "b.kora"), Outcome::Saved);
    EXPECT_EQ(TemporaryFilesIn(d.path()).size(), reached ? 1u : 0u) << "the tidy took a live save's new file";
    EXPECT_EQ(::write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (const int fd : {stopped[0], stopped[1], go[0], go[1]}) ::close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(Outcome::Saved));
    EXPECT_EQ(ReadWholeFile(d.File("a.kora")), kNewBytes);
    EXPECT_TRUE(TemporaryFilesIn(d.path()).empty());
  }
}

// A file made under its temporary name has it for an instant before it is
// locked: a tidy that takes it then (removes it before the lock is tried, or
// between the file's second open and its lock) costs the save a fresh name,
// never the save.
TEST(LeftTemporaries, ANamedFileTakenBeforeItsLockIsMadeAgainUnderAnotherName) {
  enum class When { Made, Locking };
  for (const When when : {When::Made, When::Locking}) {
    SCOPED_TRACE(when == When::Made ? "just made" : "as it is locked");
    TempDir d;
    const UniqueFd folder(::open(d.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    auto tidied = std::make_shared<int>(0);
    auto inTidy = std::make_shared<bool>(false);
    const auto tidy = [tidied, inTidy, fd = folder.get()] {
      if (*inTidy || *tidied > 0) return;
      *inTidy = true;
      RemoveLeftTemporaries(fd, kUnfinishedSave);
      *inTidy = false;
      ++*tidied;
    };
    auto made = std::make_shared<std::vector<std::string>>();  // the random parts of the names made
    // Whether `fd` is the file last made under a temporary name.
    const auto isNew = [made, at = folder.get()](int fd) {
      struct stat open {}, named {};
      return !made->empty() && ::fstat(fd, &open) == 0 &&
             ::fstatat(at, Unfinished(made->back()).c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
             open.st_dev == named.st_dev && open.st_ino == named.st_ino;
    };
    FileCalls calls = WithoutUnnamedFiles(RealFileCalls());
    calls.openat = [real = calls.openat, tidy, when, isNew](int at, const char* name, int flags, mode_t mode) {
      const int fd = real(at, name, flags, mode);
      if (when == When::Made && fd >= 0 && (flags & O_EXCL) != 0 && isNew(fd)) tidy();
      return fd;
    };
    calls.lock = [real = calls.lock, tidy, when, inTidy, isNew](int fd, int operation) {
      if (when == When::Locking && !*inTidy && isNew(fd)) tidy();
      return real(fd, operation);
    };
    calls.pickName = [made, real = calls.pickName] { return made->emplace_back(real()); };
    Outcome saved = Outcome::Failed;
    {
      const ScopedFileCalls scoped(calls);
      saved = SaveFile(kSaveNames, d.File("a.kora"), kNewBytes).outcome;
    }
    EXPECT_EQ(*tidied, 1);
    EXPECT_EQ(made->size(), 2u) << "not made again";
    EXPECT_EQ(saved, Outcome::Saved);
    EXPECT_EQ(ReadWholeFile(d.File("a.kora")), kNewBytes);
    EXPECT_TRUE(TemporaryFilesIn(d.path()).empty());
  }
}

// The entries of a folder's listing with no type, as some file systems list them.
FileCalls ListingWithoutTypes(FileCalls calls) {
  calls.readFolder = [real = calls.readFolder](int folder, void* buffer, size_t size) {
    const ssize_t n = real(folder, buffer, size);
    for (ssize_t at = 0; at < n;) {
      auto* e = reinterpret_cast<dirent64*>(static_cast<char*>(buffer) + at);
      e->d_type = DT_UNKNOWN;
      at += e->d_reclen;
    }
    return n;
  };
  return calls;
}

// Where the file system lists no entry's type, a leftover is judged by what
// its open finds, and goes as one listed with its type does.
TEST(LeftTemporaries, ALeftoverListedWithoutItsTypeGoesAsAnyOther) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "listed with its type" : "listed without types");
    TempDir d;
    Plant(d.File(Unfinished("Ab3dE9")));
    Outcome saved = Outcome::Failed;
    {
      const ScopedFileCalls scoped(typed ? RealFileCalls() : ListingWithoutTypes(RealFileCalls()));
      saved = SavedIn(d, "t.kora");
    }
    EXPECT_EQ(saved, Outcome::Saved);
    EXPECT_TRUE(TemporaryFilesIn(d.path()).empty()) << "the leftover stayed";
  }
}

// Another save's tidy that holds the lock of this save's new file, taken in
// the instant the file had its name and no lock, is about to remove it: the
// file is the tidy's. The save makes its new file again under another name
// and leaves the taken one where it is; where every file it makes is taken
// so, it fails without writing its target. A file it goes on with unlocked,
// or removes, would be lost to the tidy or taken from it.
TEST(LeftTemporaries, ANewFileWhoseLockATidyHoldsIsLeftToTheTidy) {
  struct Case {
    int taken;  // how many of the files the save makes a tidy takes
    Outcome outcome;
  };
  for (const Case& c : {Case{1, Outcome::Saved}, Case{3, Outcome::Failed}}) {
    SCOPED_TRACE(std::to_string(c.taken) + " taken");
    TempDir d;
    // The tidy's own descriptions of the files it took, each holding its lock.
    auto held = std::make_shared<std::vector<UniqueFd>>();
    FileCalls calls = WithoutUnnamedFiles(RealFileCalls());
    calls.lock = [real = calls.lock, held, taken = c.taken](int fd, int operation) {
      const std::string path = testing_support::PathOf(fd);
      if (static_cast<int>(held->size()) < taken &&
          kUnfinishedSave.Matches(fs::path(path).filename().string())) {
        UniqueFd tidy(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (tidy && ::flock(tidy.get(), LOCK_EX | LOCK_NB) == 0) held->push_back(std::move(tidy));
      }
      return real(fd, operation);
    };
    Outcome saved = Outcome::Failed;
    {
      const ScopedFileCalls scoped(calls);
      saved = SavedIn(d, "t.kora");
    }

    ASSERT_EQ(static_cast<int>(held->size()), c.taken) << "the tidy took fewer files";
    EXPECT_EQ(saved, c.outcome);
    if (c.outcome == Outcome::Saved) {
      EXPECT_EQ(ReadWholeFile(d.File("t.kora")), kNewBytes);
    } else {
      EXPECT_FALSE(Exists(d.File("t.kora"))) << "a target was written";
    }
    EXPECT_EQ(TemporaryFilesIn(d.path()).size(), static_cast<size_t>(c.taken))
        << "a file the tidy took was not left to it";
  }
}

TEST(LeftTemporaries, WhatOnlyLooksLikeALeftoverIsNeitherOpenedNorRemoved) {
  enum class Kind { Fifo, Link, Folder, OtherUsersFile, SecondName };
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {{"a FIFO", Kind::Fifo},
                        {"a link to a file", Kind::Link},
                        {"a folder", Kind::Folder},
                        {"another user's file", Kind::OtherUsersFile},
                        {"a second name of a file", Kind::SecondName}};
  for (const bool typed : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (typed ? ", listed with its type" : ", listed without types"));
      TempDir d;
      const std::string planted = d.File(Unfinished("Ab3dE9"));
      // What an open of the planted entry would reach.
      std::string reached = planted;
      switch (c.kind) {
        case Kind::Fifo: ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0); break;
        case Kind::Link:
          fs::create_directory(d.File("elsewhere"));
          reached = d.File("elsewhere/" + Unfinished("Ab3dE9"));
          Plant(reached);
          fs::create_symlink(reached, planted);
          break;
        case Kind::Folder: fs::create_directory(planted); break;
        case Kind::OtherUsersFile:
          Plant(planted);
          ASSERT_EQ(::chown(planted.c_str(), testing_support::kNobody, testing_support::kNobody), 0);
          break;
        case Kind::SecondName:
          Plant(d.File("kept.kora"));
          ASSERT_EQ(::link(d.File("kept.kora").c_str(), planted.c_str()), 0);
          break;
      }
      struct stat target {};
      ASSERT_EQ(::stat(reached.c_str(), &target), 0);
      // Any open of it but one that reads and writes nothing is refused and
      // noted, so that a FIFO opened to be read cannot hang the test.
      auto opened = std::make_shared<std::vector<int>>();
      FileCalls calls = RealFileCalls();
      if (!typed) calls = ListingWithoutTypes(calls);
      calls.openat = [real = calls.openat, target, opened](int at, const char* name, int flags, mode_t mode) {
        struct stat st {};
        if ((flags & O_PATH) == 0 &&
            ::fstatat(at, name, &st, (flags & O_NOFOLLOW) != 0 ? AT_SYMLINK_NOFOLLOW : 0) == 0 &&
            st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
          opened->push_back(flags);
          return errno = EACCES, -1;
        }
        return real(at, name, flags, mode);
      };
      Outcome saved = Outcome::Failed;
      {
        const ScopedFileCalls scoped(calls);
        saved = SavedIn(d, "t.kora");
      }
      EXPECT_EQ(saved, Outcome::Saved);
      EXPECT_TRUE(opened->empty()) << "opened with flags " << std::oct << opened->front();
      struct stat after {};
      EXPECT_EQ(::lstat(planted.c_str(), &after), 0) << "removed";
      EXPECT_TRUE(Exists(reached)) << "removed through the link";
    }
  }
}

// What is removed is the file judged and locked, under the name it was
// listed by: not another file the name has gone to before the lock, nor a
// leftover whose second open reached another file.
TEST(LeftTemporaries, OnlyTheFileJudgedAndLockedIsRemoved) {
  enum class Fault { NameGoesElsewhere, OpenReachesElsewhere };
  for (const Fault fault : {Fault::NameGoesElsewhere, Fault::OpenReachesElsewhere}) {
    SCOPED_TRACE(fault == Fault::NameGoesElsewhere ? "the name goes to another file before the lock"
                                                   : "the second open reaches another file");
    TempDir d;
    const std::string left = d.File(Unfinished("Ab3dE9")), other = d.File("other");
    Plant(left);
    std::ofstream(other, std::ios::binary) << "other";
    struct stat planted {};
    ASSERT_EQ(::stat(left.c_str(), &planted), 0);
    const auto isPlanted = [planted](const struct stat& st) {
      return st.st_dev == planted.st_dev && st.st_ino == planted.st_ino;
    };
    FileCalls calls = RealFileCalls();
    if (fault == Fault::NameGoesElsewhere) {
      calls.lock = [real = calls.lock, isPlanted, left, other](int fd, int operation) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && isPlanted(st)) ::rename(other.c_str(), left.c_str());
        return real(fd, operation);
      };
    } else {
      calls.openat = [real = calls.openat, isPlanted, other](int at, const char* name, int flags, mode_t mode) {
        struct stat st {};
        if (std::string_view(name).starts_with("/proc/self/fd/") && ::stat(name, &st) == 0 && isPlanted(st))
          return real(AT_FDCWD, other.c_str(), flags, mode);
        return real(at, name, flags, mode);
      };
    }
    Outcome saved = Outcome::Failed;
    {
      const ScopedFileCalls scoped(calls);
      saved = SavedIn(d, "t.kora");
    }
    EXPECT_EQ(saved, Outcome::Saved);
    const std::vector<uint8_t> at = ReadWholeFile(left);
    EXPECT_EQ(std::string(at.begin(), at.end()), fault == Fault::NameGoesElsewhere ? "other" : "left");
  }
}

// One handle of the folder for many saves, as a caller that writes many
// files keeps it: each looks through the whole folder.
TEST(LeftTemporaries, EachSaveThroughOneFolderHandleLooksFromTheFoldersStart) {
  TempDir d;
  const UniqueFd folder(::open(d.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const char* random : {"Ab3dE9", "Zy8xW7"}) {
    SCOPED_TRACE(random);
    Plant(d.File(Unfinished(random)));
    EXPECT_TRUE(ReplaceFileAt(folder.get(), "t.kora", kNewBytes, Durability::Now, kUnfinishedSave));
    EXPECT_TRUE(TemporaryFilesIn(d.path()).empty());
  }
}

// The calls of a save whose tidy's lock does not meet another save's (per-host
// locks of a network file system): just before each rename, while `tries`
// lasts, another save's tidy of the folder takes the new file (Taking::Tidy),
// or its name goes to another file (Taking::Name), holding "other".
enum class Taking { Tidy, Name };
FileCalls NameTakenBeforeRename(Taking taking, std::shared_ptr<int> tries, std::shared_ptr<std::string> other) {
  FileCalls calls = RealFileCalls();
  auto tidying = std::make_shared<bool>(false);
  calls.lock = [tidying, real = calls.lock](int fd, int operation) { return *tidying ? 0 : real(fd, operation); };
  calls.beforeRename = [taking, tries, other, tidying](int folder) {
    if (*tries == 0) return;
    --*tries;
    if (taking == Taking::Tidy) {
      *tidying = true;
      RemoveLeftTemporaries(folder, kUnfinishedSave);
      *tidying = false;
      return;
    }
    const std::vector<std::string> named = TemporaryFilesIn(testing_support::PathOf(folder));
    if (named.size() != 1) return;
    *other = named[0];
    ::unlinkat(folder, named[0].c_str(), 0);
    const UniqueFd fd(::openat(folder, named[0].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    EXPECT_EQ(::write(fd.get(), "other", 5), 5);
  };
  return calls;
}

struct TakenCase {
  const char* name;
  Taking taking;
  bool existing;  // the target is there before the save
};

const TakenCase kTaken[] = {
    {"a tidy takes a new file's new file", Taking::Tidy, false},
    {"a tidy takes the new file of a file's save", Taking::Tidy, true},
    {"another file gets the new file's name", Taking::Name, true},
};

// A save whose new file goes from its name just before its rename writes it
// again under a fresh name: the save ends saved, the target holding the
// bytes saved, and nothing of the save's left beside it (another file at its
// name is not the save's to rename or remove).
TEST(LeftTemporaries, ANewFileWhoseNameWentBeforeItsRenameIsWrittenAgain) {
  for (const TakenCase& c : kTaken) {
    SCOPED_TRACE(c.name);
    TempDir d;
    if (c.existing) WriteBytes(d.File("t.kora"), kOldBytes, 0644);
    auto other = std::make_shared<std::string>();
    SaveResult saved;
    {
      const ScopedFileCalls scoped(NameTakenBeforeRename(c.taking, std::make_shared<int>(1), other));
      saved = SaveFile(kSaveNames, d.File("t.kora"), kNewBytes);
    }
    EXPECT_EQ(saved.outcome, Outcome::Saved) << saved.why;
    EXPECT_EQ(ReadWholeFile(d.File("t.kora")), kNewBytes);
    if (c.taking == Taking::Tidy) {
      EXPECT_TRUE(TemporaryFilesIn(d.path()).empty());
    } else {
      ASSERT_FALSE(other->empty()) << "no name was taken";
      EXPECT_EQ(TemporaryFilesIn(d.path()), std::vector<std::string>{*other});
      const std::vector<uint8_t> at = ReadWholeFile(d.File(*other));
      EXPECT_EQ(std::string(at.begin(), at.end()), "other");
    }
  }
}

// Where every new file the save writes goes from its name before its rename,
// the save fails, leaves the target as it was, and says at which step and why.
TEST(LeftTemporaries, ASaveWhoseEveryNewFileWentFailsSayingWhy) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "a file's save" : "a new file's");
    TempDir d;
    if (existing) WriteBytes(d.File("t.kora"), kOldBytes, 0644);
    SaveResult saved;
    {
      const ScopedFileCalls scoped(NameTakenBeforeRename(Taking::Tidy, std::make_shared<int>(1000), nullptr));
      saved = SaveFile(kSaveNames, d.File("t.kora"), kNewBytes);
    }
    EXPECT_EQ(saved.outcome, Outcome::Failed);
    EXPECT_EQ(saved.why, "another program removed the new file before it could be renamed over the file");
    EXPECT_EQ(Exists(d.File("t.kora")), existing);
    if (existing) {
      EXPECT_EQ(ReadWholeFile(d.File("t.kora")), kOldBytes);
    }
    EXPECT_TRUE(TemporaryFilesIn(d.path()).empty());
  }
}

TEST(LeftTemporaries, WhereTheFileSystemGrantsNoLockNothingIsRemoved) {
  TempDir d;
  Plant(d.File(Unfinished("Ab3dE9")));
  FileCalls calls = RealFileCalls();
  calls.lock = [](int, int) { return errno = ENOLCK, -1; };
  Outcome saved = Outcome::Failed;
  {
    const ScopedFileCalls scoped(calls);
    saved = SavedIn(d, "t.kora");
  }
  EXPECT_EQ(saved, Outcome::Saved);
  EXPECT_EQ(ReadWholeFile(d.File("t.kora")), kNewBytes);
  EXPECT_EQ(TemporaryFilesIn(d.path()), std::vector<std::string>{Unfinished("Ab3dE9")});
}

}  // namespace
