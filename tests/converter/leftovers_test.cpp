// A run killed while a file was under its temporary name leaves that file in
// the output. The next run into the output removes such files, and only
// such files, from every folder it goes into, and logs how many went from
// which folder: its output is then what a clean run writes, and every entry
// that merely looks like one (another shape or length, another program's, not
// a regular file, a file of the source tree) stays.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>

#include "tunefile/tune_save_names.h"
#include "Converter/converter.h"
#include "Converter/output_tree.h"
#include "Converter/unfinished_lock.h"
#include "files/file_calls.h"
#include "files/file_replace.h"
#include "files/unique_fd.h"
#include "legacy_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using legacy_fixture::RunConverter;
using legacy_fixture::WriteLegacyTune;
using tune::SectionId;

using Tree = legacy_fixture::SmallTree;

using legacy_fixture::UnfinishedName;

// The run's lines that say what it removed.
std::vector<std::string> TidyLines(const converter::Converter& conv) {
  std::vector<std::string> lines;
  for (const std::string& line : conv.log().lines())
    if (line.starts_with("Removed ")) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The lines that say so of `removed` files in each folder.
std::vector<std::string> TidyLines(const std::map<fs::path, int>& removed) {
  std::vector<std::string> lines;
  for (const auto& [folder, count] : removed)
    lines.push_back("Removed " + std::to_string(count) + (count == 1 ? " file" : " files") +
                    " that a stopped run left unfinished in " + folder.string());
  std::sort(lines.begin(), lines.end());
  return lines;
}

// A run in a child process, killed by its own hand just before it renames
// its second file into place; with `unlinkable`, on a file system that makes
// unnamed files but cannot link them.
void KilledRun(const fs::path& src, const fs::path& out, bool unlinkable) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);
    files::FileCalls calls = files::RealFileCalls();
    if (unlinkable) calls.linkat = [](int, const char*, int, const char*, int) { return errno = EPERM, -1; };
    calls.beforeRename = [renames = std::make_shared<int>(0)](int) {
      if (++*renames == 2) ::raise(SIGKILL);
    };
    const files::ScopedFileCalls scoped(calls);
    converter::Converter conv({nullptr, nullptr, nullptr});
    RunConverter(conv, src, out, true);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run was not killed at a rename";
}

TEST(Leftovers, ARunRemovesWhatAKilledRunLeftAndNothingElse) {
  struct Case {
    const char* name;
    bool unlinkable;   // new files cannot be linked: every file goes through a temporary name
    bool outputFull;   // the killed run replaced the files of an earlier run
  };
  const Case cases[] = {
      {"new files that cannot be linked", true, false},
      {"files replaced in a full output", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    const fs::path expected = t.root / "expected", out = t.root / "out";
    converter::Converter clean({nullptr, nullptr, nullptr});
    RunConverter(clean, t.src, expected, true);
    ASSERT_EQ(clean.filesFailed(), 0);
    const auto cleanOutput = legacy_fixture::EntriesUnder(expected);

    if (c.outputFull) fs::copy(expected, out, fs::copy_options::recursive);
    KilledRun(t.src, out, c.unlinkable);
    // What each folder holds of them, as the run's log names the folder.
    std::map<fs::path, int> removed;
    for (const auto& [place, what] : legacy_fixture::EntriesUnder(out))
      if (converter::kUnfinishedFile.Matches(fs::path(place).filename().native()))
        ++removed[(out / place).parent_path()];
    ASSERT_EQ(removed.size(), 1u) << "the killed run left no file under its temporary name";

    // More of them in other folders, and entries that only look like one.
    legacy_fixture::WriteFile(out / UnfinishedName("Ab3dE9"), {'o', 'l', 'd'});
    legacy_fixture::WriteFile(out / "sub" / "T2" / UnfinishedName("zzzzzz"), {});
    ++removed[out];
    ++removed[out / "sub" / "T2"];
    std::map<std::string, std::string> stays = {
        {std::string(converter::kUnfinishedFile.prefix) + "Ab3dE9", "file a"},  // no suffix
        {UnfinishedName("Ab-dE9"), "file b"},                                   // not letters and digits
        {UnfinishedName(""), "file c"},                                         // no random part
        {"x" + UnfinishedName("Ab3dE9"), "file d"},                             // more before it
        {UnfinishedName("Ab3dE9") + "~", "file e"},                             // more after it
        {std::string(tune::kUnfinishedSave.prefix) + "Ab3dE9", "file f"},       // Tunediff's
        {"T1/" + UnfinishedName("Ab3dE9") + ".kora", "file g"},
        {"T1/" + UnfinishedName(std::string(33, 'a')), "file h"},               // longer than any made
    };
    for (const auto& [place, what] : stays) legacy_fixture::WriteFile(out / place, {uint8_t(what.back())});
    fs::create_directories(out / "T1" / UnfinishedName("Folder"));
    stays["T1/" + UnfinishedName("Folder")] = "folder";
    fs::create_symlink(t.root / "elsewhere", out / UnfinishedName("Link01"));
    stays[UnfinishedName("Link01")] = "link to " + (t.root / "elsewhere").string();
    ASSERT_EQ(::mkfifo((out / "sub" / UnfinishedName("Fifo01")).c_str(), 0644), 0);
    stays["sub/" + UnfinishedName("Fifo01")] = "other";
    // A file of the source tree under such a name: never removed.
    fs::create_hard_link(t.src / "note.txt", out / UnfinishedName("Source"));
    stays[UnfinishedName("Source")] = "file note";
    // Another user's file: left to its owner.
    if (::geteuid() == 0) {
      legacy_fixture::WriteFile(out / UnfinishedName("Other1"), {'o'});
      ASSERT_EQ(::chown((out / UnfinishedName("Other1")).c_str(), 5003, 5003), 0);
      stays[UnfinishedName("Other1")] = "file o";
    }

    converter::Converter again({nullptr, nullptr, nullptr});
    RunConverter(again, t.src, out, true);
    EXPECT_EQ(again.filesFailed(), 0);
    auto want = cleanOutput;
    want.insert(stays.begin(), stays.end());
    EXPECT_EQ(legacy_fixture::EntriesUnder(out), want);
    EXPECT_EQ(fs::hard_link_count(t.src / "note.txt"), 2u) << "the source file's second name was removed";
    EXPECT_EQ(TidyLines(again), TidyLines(removed));
  }
}

// A folder goes untidied nowhere: one whose listing the check before the run
// could not read, and one another program made after the check, are read
// by the walk and tidied all the same.
TEST(Leftovers, AFolderTheCheckDidNotListIsTidiedToo) {
  struct Case {
    const char* name;
    bool listingFails;  // else the folder is made after the check
  };
  for (const Case& c : {Case{"its listing failed the check", true}, Case{"made after the check", false}}) {
    SCOPED_TRACE(c.name);
    Tree t;
    const fs::path out = t.root / "out", folder = out / "sub" / "T2";
    converter::Converter first({nullptr, nullptr, nullptr});
    RunConverter(first, t.src, out, false);
    ASSERT_EQ(first.filesFailed(), 0);
    const auto cleanOutput = legacy_fixture::EntriesUnder(out);
    const std::string left = UnfinishedName("Ab3dE9");

    files::FileCalls calls = files::RealFileCalls();
    struct stat st {};
    if (c.listingFails) {
      legacy_fixture::WriteFile(folder / left, {'x'});
      ASSERT_EQ(::stat(folder.c_str(), &st), 0);
      // The folder's first reading fails, the check's; a later one is whole.
      calls.readFolder = [&, failed = false](int fd, void* buffer, size_t size) mutable {
        struct stat at {};
        if (!failed && ::fstat(fd, &at) == 0 && at.st_dev == st.st_dev && at.st_ino == st.st_ino) {
          failed = true;
          return errno = EIO, ssize_t{-1};
        }
        return ::getdents64(fd, buffer, size);
      };
    } else {
      fs::remove_all(folder);
    }
    converter::Converter again({nullptr, nullptr, nullptr});
    again.beforeEntry = [&](const fs::path& entry) {
      if (!c.listingFails && entry == t.src / "sub") legacy_fixture::WriteFile(folder / left, {'x'});
    };
    {
      const files::ScopedFileCalls scoped(calls);
      RunConverter(again, t.src, out, false);
    }
    EXPECT_EQ(again.filesFailed(), 0);
    EXPECT_EQ(legacy_fixture::EntriesUnder(out), cleanOutput);
    EXPECT_EQ(TidyLines(again), TidyLines({{folder, 1}}));
  }
}

// A user's own file is never taken for a leftover: a name that differs from
// the run's temporary names only in its prefix, or only in its ending, each
// of the same length, stays, while a leftover beside it goes.
TEST(Leftovers, AUsersFileOfTheSameShapeStays) {
  const std::string prefix(converter::kUnfinishedFile.prefix), ending(converter::kUnfinishedFile.suffix);
  ASSERT_EQ(prefix.size(), 21u);
  ASSERT_EQ(ending.size(), 8u);
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"another prefix of its length", "my-own-notes-of-2026-Ab3dE9" + ending},
      {"the prefix with one letter changed", ".tuneconv-unfinishes-Ab3dE9" + ending},
      {"another ending of its length", prefix + "Ab3dE9.partiaX"},
      {"the ending without its dot", prefix + "Ab3dE9_partial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.file.size(), UnfinishedName("Ab3dE9").size());
    Tree t;
    const fs::path out = t.root / "out";
    converter::Converter first({nullptr, nullptr, nullptr});
    RunConverter(first, t.src, out, false);
    ASSERT_EQ(first.filesFailed(), 0);
    auto want = legacy_fixture::EntriesUnder(out);
    legacy_fixture::WriteFile(out / c.file, {'u'});
    want[c.file] = "file u";
    legacy_fixture::WriteFile(out / UnfinishedName("Left01"), {'l'});

    converter::Converter again({nullptr, nullptr, nullptr});
    RunConverter(again, t.src, out, false);
    EXPECT_EQ(again.filesFailed(), 0);
    EXPECT_EQ(legacy_fixture::EntriesUnder(out), want);
    EXPECT_EQ(TidyLines(again), TidyLines({{out, 1}}));
  }
}

// A tidy removes a name only while it holds the lock of the file it opened
// there: where the name has gone to another file between its open and its
// lock (one that a live run is writing), that file stays.
TEST(Leftovers, ANameThatWentToAnotherFileBeforeTheLockStays) {
  Tree t;
  const fs::path out = t.root / "out";
  converter::Converter first({nullptr, nullptr, nullptr});
  RunConverter(first, t.src, out, false);
  ASSERT_EQ(first.filesFailed(), 0);
  const std::string name = UnfinishedName("Ab3dE9");
  legacy_fixture::WriteFile(out / name, {'l'});
  auto want = legacy_fixture::EntriesUnder(out);
  want[name] = "file w";

  files::UniqueFd live;
  files::FileCalls calls = files::RealFileCalls();
  calls.lock = [&](int fd, int operation) {
    struct stat st {};
    if (!live && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      // Between the tidy's open and its lock: the leftover goes, and a live
      // run's file, locked, takes its name.
      fs::remove(out / name);
      live.Reset(::open((out / name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
      EXPECT_EQ(::write(live.get(), "w", 1), 1);
      EXPECT_EQ(::flock(live.get(), LOCK_EX | LOCK_NB), 0);
    }
    return ::flock(fd, operation);
  };
  converter::Converter again({nullptr, nullptr, nullptr});
  {
    const files::ScopedFileCalls scoped(calls);
    RunConverter(again, t.src, out, false);
  }
  ASSERT_TRUE(live.valid()) << "the tidy took no lock";
  EXPECT_EQ(again.filesFailed(), 0);
  EXPECT_EQ(legacy_fixture::EntriesUnder(out), want);
  EXPECT_TRUE(TidyLines(again).empty());
}

// Only a regular file of the shape is opened to be tidied: a FIFO or a
// device of that name is never opened for reading or writing, since opening
// one may act on it (an O_PATH descriptor, which does neither, is no open of it).
TEST(Leftovers, AnEntryOfTheShapeThatIsNoFileIsNeverOpened) {
  Tree t;
  const fs::path out = t.root / "out";
  fs::create_directories(out);
  const std::string fifo = UnfinishedName("Fifo01");
  ASSERT_EQ(::mkfifo((out / fifo).c_str(), 0644), 0);
  std::vector<std::string> opened;
  files::FileCalls calls = files::RealFileCalls();
  calls.openat = [&](int folder, const char* name, int flags, mode_t mode) {
    if ((flags & O_PATH) == 0) opened.emplace_back(name);
    return ::openat(folder, name, flags, mode);
  };
  converter::Converter conv({nullptr, nullptr, nullptr});
  {
    const files::ScopedFileCalls scoped(calls);
    RunConverter(conv, t.src, out, false);
  }
  EXPECT_EQ(conv.filesFailed(), 0);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), fifo), 0);
  EXPECT_TRUE(fs::is_fifo(out / fifo));
}

// The tidy judges the entry it opened, never its name alone: while a FIFO or
// a device and a regular file trade places under a leftover's name before
// any one of the tidy's calls (or before each), nothing that is no regular
// file is opened for reading or writing, and the tidy ends.
TEST(Leftovers, AnEntrySwappedUnderTheNameBetweenTheTidysStepsIsOpenedOnlyIfAFile) {
  struct Special {
    const char* name;
    mode_t type;
  };
  std::vector<Special> specials = {{"a FIFO", S_IFIFO}};
  if (::geteuid() == 0) specials.push_back({"a device", S_IFCHR});  // only root makes one
  // Before which of the tidy's calls the two trade places: each in turn,
  // every one, or none. The tidy makes fewer calls than kPastTheLast.
  constexpr int kNever = -1, kEveryCall = 0, kPastTheLast = 9;
  const std::string name = UnfinishedName("Swap01"), aside = "aside";
  for (const Special& special : specials) {
    for (const bool fileFirst : {true, false}) {
      for (int swapAt = kNever; swapAt <= kPastTheLast; ++swapAt) {
        SCOPED_TRACE(std::string(special.name) + (fileFirst ? ", the file there first" : " there first") +
                     (swapAt == kNever      ? ", never swapped"
                      : swapAt == kEveryCall ? ", swapped before every call"
                                             : ", swapped before call " + std::to_string(swapAt)));
        testing_support::TempDir dir;
        const fs::path out = dir.path();
        legacy_fixture::WriteFile(out / (fileFirst ? name : aside), {'l'});
        ASSERT_EQ(::mknod((out / (fileFirst ? aside : name)).c_str(), special.type | 0644, ::makedev(1, 3)), 0);
        const files::UniqueFd folder(::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(folder.valid());
        int calls = 0;
        const auto step = [&] {
          if (++calls == swapAt || swapAt == kEveryCall) {
            EXPECT_EQ(::renameat2(folder.get(), name.c_str(), folder.get(), aside.c_str(), RENAME_EXCHANGE), 0);
          }
        };
        // What was opened for reading or writing that is no regular file (a
        // descriptor opened with O_PATH reads and writes nothing).
        std::string opened;
        files::FileCalls c = files::RealFileCalls();
        c.openat = [&](int at, const char* path, int flags, mode_t mode) {
          step();
          struct stat st {};
          if ((flags & O_PATH) == 0 &&
              ::fstatat(at, path, &st, (flags & O_NOFOLLOW) != 0 ? AT_SYMLINK_NOFOLLOW : 0) == 0 &&
              (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)))
            opened += std::string(" ") + path;
          return ::openat(at, path, flags, mode);
        };
        c.fstatat = [&](int at, const char* path, struct stat* st, int flags) {
          step();
          return ::fstatat(at, path, st, flags);
        };
        c.lock = [&](int fd, int operation) {
          step();
          return ::flock(fd, operation);
        };
        c.unlinkat = [&](int at, const char* path, int flags) {
          step();
          return ::unlinkat(at, path, flags);
        };
        bool removed = false;
        {
          const files::ScopedFileCalls scoped(c);
          removed = converter::RemoveLeftoverNotOfTheSource(folder.get(), name, {});
        }
        EXPECT_TRUE(opened.empty()) << "opened for reading or writing:" << opened;
        if (swapAt == kNever) {
          EXPECT_EQ(removed, fileFirst);
          EXPECT_EQ(fs::exists(fs::symlink_status(out / name)), !fileFirst);
        }
      }
    }
  }
}

// A file system that grants the output folder's lock but none on files:
// every file is still written, through a temporary that goes unlocked, and a
// leftover stays, since it cannot be told from a live run's file there.
TEST(Leftovers, WhereNoFileCanBeLockedEveryFileIsWrittenAndNoLeftoverRemoved) {
  struct Case {
    const char* name;
    int error;
    bool unlinkable;  // new files cannot be linked: made under their temporary name
    bool outputFull;  // the run replaces the files of an earlier run
  };
  const Case cases[] = {
      {"no lock (EOPNOTSUPP), new files made unnamed", EOPNOTSUPP, false, false},
      {"no lock service (ENOLCK), new files named from the start", ENOLCK, true, false},
      {"no lock (EOPNOTSUPP), an earlier run's files replaced", EOPNOTSUPP, false, true},
      {"no lock service (ENOLCK), an earlier run's files replaced", ENOLCK, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    const fs::path expected = t.root / "expected", out = t.root / "out";
    converter::Converter clean({nullptr, nullptr, nullptr});
    RunConverter(clean, t.src, expected, false);
    ASSERT_EQ(clean.filesFailed(), 0);
    auto want = legacy_fixture::EntriesUnder(expected);
    if (c.outputFull) fs::copy(expected, out, fs::copy_options::recursive);
    const std::string left = UnfinishedName("Left01");
    legacy_fixture::WriteFile(out / left, {'l'});
    want[left] = "file l";

    int refused = 0;
    files::FileCalls calls = files::RealFileCalls();
    calls.lock = [&](int fd, int operation) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ++refused;
        return errno = c.error, -1;
      }
      return ::flock(fd, operation);
    };
    if (c.unlinkable) calls.linkat = [](int, const char*, int, const char*, int) { return errno = EPERM, -1; };
    converter::Converter conv({nullptr, nullptr, nullptr});
    {
      const files::ScopedFileCalls scoped(calls);
      RunConverter(conv, t.src, out, false);
    }
    EXPECT_GT(refused, 0) << "no file was locked";
    EXPECT_EQ(conv.filesFailed(), 0);
    EXPECT_FALSE(legacy_fixture::Logged(conv, "FAILED"));
    EXPECT_EQ(legacy_fixture::EntriesUnder(out), want);
    EXPECT_TRUE(TidyLines(conv).empty());
  }
}

}  // namespace
