// Every call a save makes, made to fail once (each call of each kind in
// turn, in saves of every shape): a save whose call fails with an error
// either ends saved, the file holding the bytes saved, or says the step that
// failed and the error, the file as it was; a call interrupted once (EINTR)
// is made again, and the save ends saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/file_save.h"
#include "save_process.h"
#include "support/state_home_set.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace save_process;
using Outcome = SaveResult::Outcome;

// Which call of which kind fails, with which error; every call of a kind
// counted, whether it fails or not.
struct Fault {
  std::string kind;  // empty: none fails
  int nth = 0;
  int error = 0;
  std::map<std::string, int> counted;
};

// `call` counted under `kind`, its `fault->nth` one failing with `fault->error`.
template <class R, class... A>
void Faulted(std::function<R(A...)>& call, const char* kind, const std::shared_ptr<Fault>& fault) {
  call = [real = call, kind = std::string(kind), fault](A... a) -> R {
    const int n = ++fault->counted[kind];
    if (kind == fault->kind && n == fault->nth) {
      // A close is a close even where it fails.
      if (kind == "close") real(a...);
      errno = fault->error;
      return static_cast<R>(-1);
    }
    return real(a...);
  };
}

FileCalls FaultyCalls(FileCalls c, const std::shared_ptr<Fault>& fault) {
  Faulted(c.openat, "openat", fault);
  Faulted(c.pwrite, "pwrite", fault);
  Faulted(c.copyRange, "copyRange", fault);
  Faulted(c.truncate, "truncate", fault);
  Faulted(c.syncFile, "syncFile", fault);
  Faulted(c.syncFolder, "syncFolder", fault);
  Faulted(c.renameat, "renameat", fault);
  Faulted(c.unlinkat, "unlinkat", fault);
  Faulted(c.fstatat, "fstatat", fault);
  Faulted(c.faccessat, "faccessat", fault);
  Faulted(c.read, "read", fault);
  Faulted(c.pread, "pread", fault);
  Faulted(c.mkdirat, "mkdirat", fault);
  Faulted(c.linkat, "linkat", fault);
  Faulted(c.fsetxattr, "fsetxattr", fault);
  Faulted(c.flistxattr, "flistxattr", fault);
  Faulted(c.fgetxattr, "fgetxattr", fault);
  Faulted(c.fremovexattr, "fremovexattr", fault);
  Faulted(c.lock, "lock", fault);
  Faulted(c.readFolder, "readFolder", fault);
  Faulted(c.close, "close", fault);
  Faulted(c.statx, "statx", fault);
  Faulted(c.generation, "generation", fault);
  Faulted(c.chmod, "chmod", fault);
  Faulted(c.chown, "chown", fault);
  Faulted(c.readlink, "readlink", fault);
  Faulted(c.preadv, "preadv", fault);
  Faulted(c.seek, "seek", fault);
  return c;
}

// The shapes of a save: what is at the path, and how the file is written.
struct Shape {
  const char* name;
  std::function<void(TempDir&)> setup;  // makes what the save finds
  const char* path;                     // saved to, in the folder
  const char* file;                     // the file that gets the bytes
  std::function<FileCalls(FileCalls)> how = [](FileCalls c) { return c; };
};

const Shape kShapes[] = {
    {"a new file", [](TempDir&) {}, "t.kora", "t.kora"},
    {"a file replaced by an unnamed new file", [](TempDir& d) { WriteBytes(d.File("t.kora"), kOldBytes, 0644); },
     "t.kora", "t.kora"},
    {"a file replaced by a named new file", [](TempDir& d) { WriteBytes(d.File("t.kora"), kOldBytes, 0644); },
     "t.kora", "t.kora", WithoutUnnamedFiles},
    {"a file written in place", [](TempDir& d) { WriteBytes(d.File("t.kora"), kOldBytes, 0644); }, "t.kora",
     "t.kora", InPlaceOnly},
    {"a file through a link",
     [](TempDir& d) {
       WriteBytes(d.File("t.kora"), kOldBytes, 0644);
       fs::create_symlink("t.kora", d.File("link.kora"));
     },
     "link.kora", "t.kora"},
    {"a new file through a dangling link", [](TempDir& d) { fs::create_symlink("t.kora", d.File("link.kora")); },
     "link.kora", "t.kora"},
};

struct SaveRunSeen {
  SaveResult result;
  std::map<std::string, int> counted;
};

SaveRunSeen SaveShape(const Shape& shape, TempDir& d, const std::shared_ptr<Fault>& fault) {
  const testing_support::StateHomeSet state(d.File("state"));
  shape.setup(d);
  SaveRunSeen run;
  {
    const ScopedFileCalls calls(FaultyCalls(shape.how(RealFileCalls()), fault));
    run.result = SaveFile(kSaveNames, d.File(shape.path), kNewBytes);
  }
  run.counted = fault->counted;
  return run;
}

// Each call of each kind that a save of `shape` makes, in turn failing with
// `error`; `check` is given what came of the save.
void ForEachCallFailing(const Shape& shape, int error,
                        const std::function<void(const SaveRunSeen&, TempDir&, const std::string&)>& check) {
  std::map<std::string, int> counted;
  {
    TempDir d;
    const SaveRunSeen clean = SaveShape(shape, d, std::make_shared<Fault>());
    ASSERT_EQ(clean.result.outcome, Outcome::Saved) << clean.result.why;
    counted = clean.counted;
  }
  for (const auto& [kind, count] : counted) {
    for (int nth = 1; nth <= count; ++nth) {
      const std::string which = kind + " #" + std::to_string(nth);
      SCOPED_TRACE(which);
      TempDir d;
      auto fault = std::make_shared<Fault>();
      fault->kind = kind;
      fault->nth = nth;
      fault->error = error;
      check(SaveShape(shape, d, fault), d, which);
    }
  }
}

TEST(SaveEveryCallFault, AFailedCallEndsSavedOrSaysItsStepAndError) {
  const std::string because = std::string(": ") + std::strerror(EIO);
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    const bool existed = std::string(shape.name) != "a new file" &&
                         std::string(shape.name) != "a new file through a dangling link";
    ForEachCallFailing(shape, EIO, [&](const SaveRunSeen& run, TempDir& d, const std::string&) {
      const SaveResult& r = run.result;
      const std::string file = d.File(shape.file);
      // File also where a step failed before the save could tell.
      if (existed || r.outcome == Outcome::Saved || r.standing != Standing::File) {
        EXPECT_EQ(r.standing, existed ? Standing::File : Standing::Nothing);
      }
      if (r.outcome == Outcome::Saved) {
        EXPECT_TRUE(ReadWholeFile(file) == kNewBytes) << "saved, but the file does not hold the bytes saved";
        EXPECT_TRUE(r.why.empty()) << r.why;
        return;
      }
      // The step, then the error.
      EXPECT_TRUE(r.why.size() > because.size() && r.why.ends_with(because))
          << "outcome " << OutcomeName(r.outcome) << ", why \"" << r.why << "\"";
      if (r.outcome == Outcome::Damaged) {
        ASSERT_FALSE(r.ownCopy.empty());
        EXPECT_TRUE(ReadWholeFile(r.ownCopy) == kOldBytes) << "the save's own copy holds the old bytes";
      } else if (r.why.starts_with("flushing the folder to disk: ")) {
        // The rename is done, but a crash could still undo it.
        EXPECT_TRUE(ReadWholeFile(file) == kNewBytes);
      } else if (r.outcome != Outcome::Displaced) {
        EXPECT_TRUE(r.ownCopy.empty());
        if (existed) {
          EXPECT_TRUE(ReadWholeFile(file) == kOldBytes) << "not saved, but the file was changed";
        } else if (fs::exists(file)) {
          // The file a dangling link names, made through it, is left where a
          // step failed before it could be found in its folder and removed:
          // empty, as the kernel made it.
          EXPECT_EQ(std::string(shape.path), "link.kora") << "not saved, but a file was made";
          EXPECT_EQ(fs::file_size(file), 0u);
        }
      }
      EXPECT_TRUE(TemporaryFilesIn(d.path()).empty()) << "left behind";
    });
  }
}

TEST(SaveEveryCallFault, AnInterruptedCallIsMadeAgain) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    ForEachCallFailing(shape, EINTR, [&](const SaveRunSeen& run, TempDir& d, const std::string& which) {
      // A close that reports EINTR has closed the file, and what it would
      // have told of the file's last writes is lost: a failure, never made again.
      if (which.starts_with("close ")) return;
      EXPECT_EQ(run.result.outcome, Outcome::Saved) << run.result.why;
      EXPECT_TRUE(ReadWholeFile(d.File(shape.file)) == kNewBytes);
      EXPECT_TRUE(TemporaryFilesIn(d.path()).empty()) << "left behind";
    });
  }
}

}  // namespace
}  // namespace files
