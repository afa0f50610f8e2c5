// Copies are spoken of only where a folder of copies can be. Where something
// on the way to the file's folder of copies is no folder (HOME a file, a FIFO
// where the state folder should be), or the folder there is no folder or is
// another user's, no save of this user's can have kept a copy there: the
// lookup finds none, and is complete. A folder of the user's own that cannot
// be read is still said, with why. Nothing at or below a FIFO is opened,
// but the state folder's home itself, which is opened as a folder only and
// without blocking; the lookup runs in a child with a time limit, so an open
// that blocks fails the case instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/copies_folder.h"
#include "files/file_calls.h"
#include "files/kept_copies_lookup.h"
#include "files/unique_fd.h"
#include "save_process.h"
#include "support/planted_copy.h"
#include "support/test_users.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace save_process;
using testing_support::BecomeUser;
using testing_support::kOtherTuner;
using testing_support::kTuner;
using testing_support::kTunerUser;
using testing_support::PlantCopy;

// The paths of one case: the tuner's file, and where its copies would be
// with XDG_STATE_HOME at `state`.
struct Paths {
  std::string dir, file, state, stateFolder, own;
};

// `path` and everything below it given to `uid`.
void Give(const std::string& path, uid_t uid) {
  ASSERT_EQ(::lchown(path.c_str(), uid, uid), 0) << path;
  if (!fs::is_directory(fs::symlink_status(path))) return;
  for (const auto& e : fs::recursive_directory_iterator(path)) {
    ASSERT_EQ(::lchown(e.path().c_str(), uid, uid), 0) << e.path();
  }
}

// A copy of the file as a save keeps it, in `folder`, the tuner's: it holds
// what the file held before (kNewBytes; the file holds kOldBytes now).
void KeptIn(const Paths& p, const std::string& folder) {
  PlantCopy(folder, "kept", kSaveNames.copySuffix, kNewBytes, p.file, 3600);
  Give(p.state, kTuner);
}

void Fifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }

void Regular(const std::string& path) { WriteBytes(path, kOldBytes, 0600); }

struct Case {
  const char* name;
  std::function<void(const Paths&)> shape;  // made as root, before the tuner looks
  bool homeOnly = false;                    // XDG_STATE_HOME unset, HOME `dir`/home
  std::function<void(FileCalls&)> calls = {};
  // What the lookup finds: the copies, or, where `said` is not empty, that
  // it could not look and why (a part of it); otherwise none, complete.
  size_t found = 0;
  const char* said = "";
  std::string Paths::*fifo = nullptr;  // the FIFO the shape put on the way
};

const Case kCases[] = {
    {"a copy kept in the tuner's own folder", [](const Paths& p) { KeptIn(p, p.own); }, false, {}, 1},
    {"HOME a regular file", [](const Paths& p) { Regular(p.dir + "/home"); }, true},
    {"XDG_STATE_HOME a FIFO", [](const Paths& p) { Fifo(p.state); }, false, {}, 0, "", &Paths::state},
    {"the state folder a FIFO",
     [](const Paths& p) {
       fs::create_directory(p.state);
       Fifo(p.stateFolder);
       Give(p.state, kTuner);
     },
     false, {}, 0, "", &Paths::stateFolder},
    {"the state folder a regular file",
     [](const Paths& p) {
       fs::create_directory(p.state);
       Regular(p.stateFolder);
       Give(p.state, kTuner);
     }},
    {"the folder of copies a regular file",
     [](const Paths& p) {
       fs::create_directories(p.stateFolder);
       Regular(p.own);
       Give(p.state, kTuner);
     }},
    {"the folder of copies a FIFO",
     [](const Paths& p) {
       fs::create_directories(p.stateFolder);
       Fifo(p.own);
       Give(p.state, kTuner);
     },
     false, {}, 0, "", &Paths::own},
    // A save makes no copy through a link, so none is looked for through one.
    {"the folder of copies a link to a folder with a copy",
     [](const Paths& p) {
       KeptIn(p, p.state + "/elsewhere");
       fs::create_directories(p.stateFolder);
       fs::create_directory_symlink(p.state + "/elsewhere", p.own);
       Give(p.state, kTuner);
     }},
    {"the state folder a link to a folder with copies",
     [](const Paths& p) {
       KeptIn(p, p.state + "/elsewhere/" + fs::path(p.own).filename().string());
       fs::create_directory_symlink(p.state + "/elsewhere", p.stateFolder);
       Give(p.state, kTuner);
     }},
    {"the state folder another user's, closed",
     [](const Paths& p) {
       KeptIn(p, p.own);
       Give(p.stateFolder, kOtherTuner);
     }},
    {"the state folder another user's, open to look into",
     [](const Paths& p) {
       KeptIn(p, p.own);
       ASSERT_EQ(::chown(p.stateFolder.c_str(), kOtherTuner, kOtherTuner), 0);
       ASSERT_EQ(::chmod(p.stateFolder.c_str(), 0711), 0);
     }},
    {"the state folder another user's, open to read",
     [](const Paths& p) {
       KeptIn(p, p.own);
       ASSERT_EQ(::chown(p.stateFolder.c_str(), kOtherTuner, kOtherTuner), 0);
       ASSERT_EQ(::chmod(p.stateFolder.c_str(), 0755), 0);
     }},
    {"the folder of copies another user's",
     [](const Paths& p) {
       KeptIn(p, p.own);
       Give(p.own, kOtherTuner);
     }},
    {"the tuner's own state folder, closed",
     [](const Paths& p) {
       KeptIn(p, p.own);
       ASSERT_EQ(::chmod(p.stateFolder.c_str(), 0), 0);
     },
     false, {}, 0, "Permission denied"},
    {"the tuner's own folder of copies, closed",
     [](const Paths& p) {
       KeptIn(p, p.own);
       ASSERT_EQ(::chmod(p.own.c_str(), 0), 0);
     },
     false, {}, 0, "Permission denied"},
    {"the tuner's own folder of copies, its listing failing", [](const Paths& p) { KeptIn(p, p.own); }, false,
     [](FileCalls& c) { c.readFolder = [](int, void*, size_t) -> ssize_t { return errno = EIO, -1; }; }, 0,
     "Input/output error"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What the lookup found, as the child reports it.
std::string Report(const KeptCopies& k) {
  return "found " + std::to_string(k.newestFirst.size() + k.unread.size()) + (k.complete() ? ", complete" : "") +
         "; " + k.unlisted + k.unreadableWhy;
}

// Runs the tuner's lookup of the copies of `p.file` in a child; what it
// reported, with every open asked at or below the case's FIFO (but the state
// folder's home as a folder, without blocking), or why there is no report.
std::string LookupAsTheTuner(const Case& c, const Paths& p) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return "no pipe";
  UniqueFd from(fds[0]), to(fds[1]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(30);  // a blocked open ends the child
    from.Reset();
    if (!BecomeUser(kTunerUser)) ::_exit(1);
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", (p.dir + "/home").c_str(), 1);
    if (!c.homeOnly) ::setenv("XDG_STATE_HOME", p.state.c_str(), 1);
    ForgetStateParent();
    FileCalls calls = RealFileCalls();
    if (c.calls) c.calls(calls);
    auto opened = std::make_shared<std::string>();
    if (c.fifo != nullptr) {
      calls.openat = [opened, fifo = p.*c.fifo, home = p.state, real = calls.openat](int at, const char* name,
                                                                                        int flags, mode_t mode) {
        const std::string_view n(name);
        const bool asFolder = (flags & (O_DIRECTORY | O_NONBLOCK)) == (O_DIRECTORY | O_NONBLOCK);
        if ((n == fifo || n.starts_with(fifo + "/")) && !(n == home && asFolder)) *opened += "; opened " + std::string(n);
        return real(at, name, flags, mode);
      };
    }
    const ScopedFileCalls scoped(calls);
    const UniqueFd fd(::open(p.file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) ::_exit(2);
    const std::string report = Report(FindKeptCopies(kSaveNames, fd.get(), st, Tidy::No, {})) + *opened;
    ::_exit(::write(to.get(), report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 3);
  }
  to.Reset();
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(from.get(), buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return "no child";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed (a blocked open?)";
  return report;
}

class CopiesFolderShape : public ::testing::TestWithParam<Case> {};

TEST_P(CopiesFolderShape, CopiesAreSpokenOfOnlyWhereAFolderOfCopiesCanBe) {
  const Case& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the tuner and give folders to another user";
  TempDir dir;
  Paths p{dir.path(), dir.File("t.kora"), dir.File("state"), dir.File("state/") + std::string(kSaveNames.stateFolder),
          ""};
  Regular(p.file);
  Give(p.dir, kTuner);
  p.own = p.stateFolder + "/" + testing_support::IdentityOf(p.file);
  if (c.homeOnly) p.state = p.dir + "/home/.local/state";
  c.shape(p);

  const std::string report = LookupAsTheTuner(c, p);

  if (*c.said == '\0') {
    EXPECT_EQ(report, "found " + std::to_string(c.found) + ", complete; ");
  } else {
    EXPECT_TRUE(report.rfind("found 0; opening ", 0) == 0 || report.rfind("found 0; listing ", 0) == 0)
        << report;
    EXPECT_NE(report.find(c.said), std::string::npos) << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CopiesFolderShape, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return NameOfCase(info); });

}  // namespace
}  // namespace files
