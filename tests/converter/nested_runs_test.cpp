// Two runs side by side whose outputs nest, one inside the other: each holds
// only its own output folder, so both write into the folder they share. A
// run stopped while one of its files there is under its temporary name (just
// named, or about to be renamed over its target) has the other run go
// through that folder meanwhile: the other run must take the live file for
// no leftover, so that it neither removes it nor says that a stopped run
// left it, and the stopped run then ends as a clean run does. The stop is
// made through the file calls, and the other run runs inside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Converter/converter.h"
#include "Converter/output_tree.h"
#include "files/file_calls.h"
#include "files/unique_fd.h"
#include "legacy_fixture.h"

namespace {

namespace fs = std::filesystem;
using legacy_fixture::EntriesUnder;
using legacy_fixture::Logged;
using legacy_fixture::RunConverter;
using Tree = legacy_fixture::SmallTree;

// The two outputs, below one folder: the stopped run's, the other run's, and
// the folder both write into (as paths below that folder).
struct Nesting {
  const char* name;
  const char* stopped;
  const char* other;
};
// The other run's output is a folder of the stopped run's output, or the
// other way round. Either run writes a file into "sub/T2": the stopped run's
// tune of src/sub/T2 or its note.
constexpr Nesting kNestings[] = {
    {"a run into a folder inside the running one's output", "out", "out/sub/T2"},
    {"a run into a folder above the running one's output", "out/sub/T2", "out"},
};
constexpr const char* kShared = "out/sub/T2";

// Where the stopped run is stopped, with the file under its temporary name.
enum class Stop { AfterNaming, BeforeRename };

// The names of the run's temporaries in `folder`.
std::vector<std::string> Unfinished(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (converter::kUnfinishedFile.Matches(e.path().filename().native())) names.push_back(e.path().filename());
  return names;
}

// Whether the open folder `fd` is the folder `path`.
bool IsFolder(int fd, const fs::path& path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the two runs write, one after the other, below a fresh folder.
std::map<std::string, std::string> BothOneAfterTheOther(const Tree& t, const Nesting& n, bool earlierOutput) {
  const fs::path root = t.root / "expected";
  for (int pass = earlierOutput ? 0 : 1; pass < 2; ++pass) {
    for (const char* out : {n.stopped, n.other}) {
      if (pass == 0 && out == n.other) continue;
      converter::Converter conv({nullptr, nullptr, nullptr});
      RunConverter(conv, t.src, root / out, false);
      EXPECT_EQ(conv.filesFailed(), 0);
    }
  }
  return EntriesUnder(root / "out");
}

TEST(NestedRuns, ARunNeverRemovesTheFileAnotherRunIsWritingAboveOrBelowItsOutput) {
  struct Temporaries {
    const char* name;
    bool earlierOutput;  // files replace an earlier run's: made unnamed, then given their temporary name
    bool named;          // new files cannot be linked: made under their temporary name
  };
  const Temporaries kinds[] = {
      {"an earlier run's files replaced", true, false},
      {"new files named from the start", false, true},
  };
  struct Case {
    const Temporaries* kind;
    Stop stop;
    const char* name;
  };
  const Case cases[] = {
      {&kinds[0], Stop::AfterNaming, "just named"},
      {&kinds[0], Stop::BeforeRename, "about to be renamed"},
      {&kinds[1], Stop::BeforeRename, "about to be renamed"},
  };
  for (const Nesting& n : kNestings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(n.name) + ", " + c.kind->name + ", " + c.name);
      Tree t;
      const auto want = BothOneAfterTheOther(t, n, c.kind->earlierOutput);
      const fs::path stoppedOut = t.root / n.stopped, otherOut = t.root / n.other, shared = t.root / kShared;
      if (c.kind->earlierOutput) {
        converter::Converter earlier({nullptr, nullptr, nullptr});
        RunConverter(earlier, t.src, stoppedOut, false);
        ASSERT_EQ(earlier.filesFailed(), 0);
      }

      converter::Converter stopped({nullptr, nullptr, nullptr}), other({nullptr, nullptr, nullptr});
      bool ran = false;
      std::vector<std::string> live, left;
      // The other run, once, while the stopped one has its file in the shared folder.
      const auto runOther = [&](int folder) {
        if (ran || !IsFolder(folder, shared)) return;
        ran = true;
        live = Unfinished(shared);
        RunConverter(other, t.src, otherOut, false);
        left = Unfinished(shared);
      };
      files::FileCalls calls = files::RealFileCalls();
      if (c.kind->named) calls.linkat = [](int, const char*, int, const char*, int) { return errno = EPERM, -1; };
      if (c.stop == Stop::AfterNaming) {
        calls.linkat = [&](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
          const int result = ::linkat(fromFolder, from, toFolder, to, flags);
          if (result == 0 && converter::kUnfinishedFile.Matches(to)) runOther(toFolder);
          return result;
        };
      } else {
        calls.beforeRename = runOther;
      }
      {
        const files::ScopedFileCalls scoped(calls);
        RunConverter(stopped, t.src, stoppedOut, false);
      }
      ASSERT_TRUE(ran) << "the other run was not started";
      ASSERT_EQ(live.size(), 1u) << "the stopped run had no file under its temporary name";
      EXPECT_EQ(left, live) << "the other run removed the file the stopped run was writing";
      for (const converter::Converter* run : {&stopped, &other}) {
        EXPECT_EQ(run->filesFailed(), 0);
        EXPECT_FALSE(Logged(*run, "FAILED"));
        EXPECT_FALSE(Logged(*run, "Removed ")) << "a live run's file was taken for a stopped run's";
        EXPECT_EQ(run->log().lines().back(), "Conversion Complete");
      }
      EXPECT_EQ(EntriesUnder(t.root / "out"), want);
    }
  }
}

// Where new files cannot be made unnamed, a file has its temporary name for
// an instant before its writer locks it. The other run's tidy may take it
// then; the writer finds that out and writes the file again under a fresh
// name, so that its run still ends as a clean run does.
TEST(NestedRuns, AFileTakenBeforeItsWriterLockedItIsWrittenAgain) {
  for (const Nesting& n : kNestings) {
    SCOPED_TRACE(n.name);
    Tree t;
    const auto want = BothOneAfterTheOther(t, n, false);
    const fs::path stoppedOut = t.root / n.stopped, otherOut = t.root / n.other, shared = t.root / kShared;
    converter::Converter stopped({nullptr, nullptr, nullptr}), other({nullptr, nullptr, nullptr});
    bool ran = false;
    files::FileCalls calls = files::RealFileCalls();
    calls.linkat = [](int, const char*, int, const char*, int) { return errno = EPERM, -1; };
    // Stopped just after its temporary is made, before its lock.
    calls.openat = [&](int folder, const char* name, int flags, mode_t mode) {
      const int fd = ::openat(folder, name, flags, mode);
      if (fd >= 0 && (flags & O_CREAT) != 0 && converter::kUnfinishedFile.Matches(name) && !ran &&
          IsFolder(folder, shared)) {
        ran = true;
        RunConverter(other, t.src, otherOut, false);
      }
      return fd;
    };
    {
      const files::ScopedFileCalls scoped(calls);
      RunConverter(stopped, t.src, stoppedOut, false);
    }
    ASSERT_TRUE(ran) << "the other run was not started";
    EXPECT_TRUE(Logged(other, "Removed 1 file")) << "the tidy did not take the file: nothing was tried";
    for (const converter::Converter* run : {&stopped, &other}) {
      EXPECT_EQ(run->filesFailed(), 0);
      EXPECT_FALSE(Logged(*run, "FAILED"));
    }
    EXPECT_EQ(EntriesUnder(t.root / "out"), want);
    EXPECT_TRUE(Unfinished(shared).empty());
  }
}

// Where new files cannot be made unnamed, another run's tidy may open and
// lock a file in the instant it has its temporary name, before its writer
// locks it. The writer, refused the lock, writes the file again under a
// fresh name, whether the tidy then removes the file or lets it go, and the
// file ends whole. The tidy is played here by the file calls.
TEST(NestedRuns, AFileWhoseLockATidyHoldsIsWrittenAgainUnderAFreshName) {
  for (const bool tidyRemoves : {true, false}) {
    SCOPED_TRACE(tidyRemoves ? "the tidy removes the file" : "the tidy lets the file go");
    Tree t;
    const fs::path expected = t.root / "expected", out = t.root / "out";
    converter::Converter clean({nullptr, nullptr, nullptr});
    RunConverter(clean, t.src, expected, false);
    ASSERT_EQ(clean.filesFailed(), 0);
    const auto want = EntriesUnder(expected);

    files::UniqueFd tidy;  // the tidy's descriptor of the first file made under its temporary name
    int heldIn = -1;       // the folder it was made in
    std::string held;      // its name
    std::vector<std::string> made;  // every temporary name made, in turn
    files::FileCalls calls = files::RealFileCalls();
    calls.linkat = [](int, const char*, int, const char*, int) { return errno = EPERM, -1; };
    calls.openat = [&](int folder, const char* name, int flags, mode_t mode) {
      const int fd = ::openat(folder, name, flags, mode);
      if (fd >= 0 && (flags & O_CREAT) != 0 && converter::kUnfinishedFile.Matches(name)) {
        made.emplace_back(name);
        if (held.empty()) {
          held = name;
          heldIn = folder;
          tidy.Reset(::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
          EXPECT_EQ(::flock(tidy.get(), LOCK_EX | LOCK_NB), 0);
        }
      }
      return fd;
    };
    calls.lock = [&](int fd, int operation) {
      const int result = ::flock(fd, operation);
      const int error = errno;
      struct stat a {}, b {};
      if (result != 0 && tidy && ::fstat(fd, &a) == 0 && ::fstat(tidy.get(), &b) == 0 && a.st_ino == b.st_ino &&
          a.st_dev == b.st_dev) {
        // The writer was refused: the tidy, holding the file, removes it or not, and lets it go.
        if (tidyRemoves) {
          EXPECT_EQ(::unlinkat(heldIn, held.c_str(), 0), 0);
        }
        tidy.Reset();
      }
      errno = error;
      return result;
    };
    converter::Converter conv({nullptr, nullptr, nullptr});
    {
      const files::ScopedFileCalls scoped(calls);
      RunConverter(conv, t.src, out, false);
    }
    ASSERT_FALSE(held.empty()) << "no file was made under its temporary name";
    EXPECT_FALSE(tidy.valid()) << "the writer never asked for the lock the tidy held";
    EXPECT_EQ(std::count(made.begin(), made.end(), held), 1) << "the name was used again";
    EXPECT_EQ(conv.filesFailed(), 0);
    EXPECT_FALSE(Logged(conv, "FAILED"));
    EXPECT_EQ(EntriesUnder(out), want);
  }
}

}  // namespace
