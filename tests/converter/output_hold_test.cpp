// One run into an output at a time. A run holds its output folder for as long
// as it goes on: a second run into the same folder, by whatever path, says
// at once that it waits, tries for it a bounded number of times, then refuses
// with one log line and writes nothing, and the first run's output is what a clean run writes. Where the
// file system grants no lock, a run goes on unheld and removes nothing that a
// run leaves. The lock's pauses are the file calls', made instant here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "Converter/converter.h"
#include "Converter/output_hold.h"
#include "files/file_calls.h"
#include "files/unique_fd.h"
#include "legacy_fixture.h"

namespace {

namespace fs = std::filesystem;
using legacy_fixture::EntriesUnder;
using legacy_fixture::Logged;
using legacy_fixture::RunConverter;
using legacy_fixture::UnfinishedName;
using Tree = legacy_fixture::SmallTree;

// The lock's calls on folders (the output's hold), counted; a pause takes no
// time and may act.
struct LockCalls {
  int tries = 0;
  int pauses = 0;
  std::function<void()> onPause;
  // What each try answers instead of the real lock, when set.
  std::function<int()> answer;

  files::FileCalls Calls() {
    files::FileCalls c = files::RealFileCalls();
    c.lock = [this](int fd, int operation) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) ++tries;
      return answer ? answer() : ::flock(fd, operation);
    };
    c.lockPause = [this] {
      ++pauses;
      if (onPause) onPause();
    };
    return c;
  }
};

// The output a clean run of the tree writes.
std::map<std::string, std::string> CleanOutput(const Tree& t) {
  const fs::path expected = t.root / "expected";
  converter::Converter clean({nullptr, nullptr, nullptr});
  RunConverter(clean, t.src, expected, false);
  EXPECT_EQ(clean.filesFailed(), 0);
  return EntriesUnder(expected);
}

TEST(OutputHold, ASecondRunIntoTheOutputOfARunningOneWaitsThenRefusesAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& out)> path;  // the second run's output path
  };
  const Case cases[] = {
      {"by the same path", [](const fs::path& out) { return out; }},
      {"through a link to the output folder",
       [](const fs::path& out) {
         const fs::path link = out.parent_path() / "link";
         fs::create_directory_symlink(out, link);
         return link;
       }},
      {"by a path through its parent", [](const fs::path& out) { return out / ".." / out.filename(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    const fs::path out = t.root / "out";
    const auto clean = CleanOutput(t);
    converter::Converter first({nullptr, nullptr, nullptr}), second({nullptr, nullptr, nullptr});
    LockCalls lock;
    std::map<std::string, std::string> before, after;
    int secondTries = -1;
    fs::path secondPath;
    // The second run's log when it first pauses: it says at once that it waits.
    std::deque<std::string> whileWaiting;
    lock.onPause = [&] {
      if (lock.pauses == 1) whileWaiting = second.log().lines();
    };
    // The second run starts while the first one is halfway, writing a file
    // under its temporary name: the second one must not take it for a leftover.
    const std::string writing = UnfinishedName("Busy01");
    first.beforeEntry = [&](const fs::path& entry) {
      if (entry != t.src / "sub") return;
      legacy_fixture::WriteFile(out / writing, {'w'});
      secondPath = c.path(out);
      before = EntriesUnder(out);
      const int tries = lock.tries;
      RunConverter(second, t.src, secondPath, false);
      secondTries = lock.tries - tries;
      after = EntriesUnder(out);
      fs::remove(out / writing);
    };
    {
      const files::ScopedFileCalls scoped(lock.Calls());
      RunConverter(first, t.src, out, false);
    }
    ASSERT_FALSE(secondPath.empty()) << "the second run was not started";
    const std::string waiting = "waiting for another run writing into " + secondPath.string();
    EXPECT_EQ(whileWaiting, (std::deque<std::string>{"Starting Conversion", waiting}));
    EXPECT_EQ(second.log().lines(),
              (std::deque<std::string>{"Starting Conversion", waiting,
                                       "Conversion refused: another run is writing into " + secondPath.string() +
                                           "; nothing was written"}));
    EXPECT_EQ(after, before) << "the second run changed the output";
    EXPECT_EQ(second.tunesWritten(), 0);
    // A bounded wait: a try at once, then one after each pause.
    EXPECT_EQ(secondTries, converter::kOutputHoldTries);
    EXPECT_EQ(lock.pauses, converter::kOutputHoldTries - 1);

    EXPECT_EQ(first.filesFailed(), 0);
    EXPECT_FALSE(Logged(first, "FAILED"));
    EXPECT_EQ(EntriesUnder(out), clean);
    // The first run let go of its output when it ended.
    RunConverter(second, t.src, secondPath, false);
    EXPECT_EQ(second.filesFailed(), 0);
    EXPECT_EQ(second.log().lines().back(), "Conversion Complete");
    EXPECT_EQ(EntriesUnder(out), clean);
  }
}

// Another run that ends within the wait lets this one go on: it then holds
// the output, and so removes what a killed run left.
TEST(OutputHold, ARunWhoseOutputIsLetGoDuringTheWaitGoesOn) {
  Tree t;
  const fs::path out = t.root / "out";
  const auto clean = CleanOutput(t);
  fs::create_directories(out);
  legacy_fixture::WriteFile(out / UnfinishedName("Left01"), {'l'});
  files::UniqueFd other(::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
  LockCalls lock;
  lock.onPause = [&] {
    if (lock.pauses == 3) other.Reset();
  };
  converter::Converter conv({nullptr, nullptr, nullptr});
  {
    const files::ScopedFileCalls scoped(lock.Calls());
    RunConverter(conv, t.src, out, false);
  }
  EXPECT_EQ(lock.tries, 4);
  EXPECT_EQ(conv.filesFailed(), 0);
  EXPECT_FALSE(Logged(conv, "refused"));
  EXPECT_TRUE(Logged(conv, "Removed 1 file that a stopped run left unfinished in " + out.string()));
  EXPECT_EQ(EntriesUnder(out), clean);
}

// A file system that grants no lock: the run goes on, says once that it
// cannot keep another run out, and leaves what looks like a killed run's file,
// since a run still writing has such files too.
TEST(OutputHold, WhereNoLockIsGrantedARunGoesOnAndRemovesNothingARunLeaves) {
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {
      {"no lock service (an NFS mount without its lock daemon)", ENOLCK},
      {"no exclusive lock on a folder open only for reading", EBADF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    const fs::path out = t.root / "out";
    auto want = CleanOutput(t);
    const std::string left = UnfinishedName("Left01");
    legacy_fixture::WriteFile(out / left, {'l'});
    want[left] = "file l";
    LockCalls lock;
    lock.answer = [&] { return errno = c.error, -1; };
    converter::Converter conv({nullptr, nullptr, nullptr});
    {
      const files::ScopedFileCalls scoped(lock.Calls());
      RunConverter(conv, t.src, out, false);
    }
    EXPECT_EQ(lock.tries, 1) << "a lock that is not granted is waited for";
    EXPECT_EQ(conv.filesFailed(), 0);
    EXPECT_TRUE(Logged(conv, "The file system of " + out.string() + " grants no lock (" + std::strerror(c.error) +
                                 "): another run into it is not kept out, and no file that a run left unfinished "
                                 "is removed"));
    EXPECT_EQ(EntriesUnder(out), want);
  }
}

}  // namespace
