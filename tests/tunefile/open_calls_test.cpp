// The system calls an Open over an unedited tune makes, each counted by
// kind: no more than the rules ask for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tunefile/kvx.h"
#include "files/file_calls.h"
#include "support/planted_copy.h"
#include "support/temp_dir.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using namespace save_child;
using testing_support::TempDir;

using Counts = std::map<std::string, int>;

// `call` counted under `name` in `counts`, then made.
template <class R, class... Args>
void Count(std::function<R(Args...)>& call, const std::string& name, const std::shared_ptr<Counts>& counts) {
  call = [real = call, name, counts](Args... args) {
    ++(*counts)[name];
    return real(args...);
  };
}

// Every system call through the file calls counted by kind; the opens and
// status reads also by what they are of (the tune's path `file`, an open
// file, a name in an open folder). The file clock stands ten seconds after
// `changed`, the file's last change.
files::FileCalls Counting(const std::string& file, struct timespec changed, const std::shared_ptr<Counts>& counts) {
  files::FileCalls c = files::RealFileCalls();
  c.openat = [file, counts](int at, const char* name, int flags, mode_t mode) {
    ++(*counts)[std::string("openat ") + (name == file ? "of the tune" : "of another") +
                ((flags & O_PATH) != 0 ? " (O_PATH)" : "")];
    return ::openat(at, name, flags, mode);
  };
  c.fstatat = [file, counts](int at, const char* name, struct stat* st, int flags) {
    ++(*counts)[std::string("fstatat ") + (name[0] == '\0'  ? "of an open file"
                                           : name == file ? "of the tune's path"
                                                          : "of a name in a folder")];
    return ::fstatat(at, name, st, flags);
  };
  Count(c.pwrite, "pwrite", counts);
  Count(c.copyRange, "copyRange", counts);
  Count(c.truncate, "truncate", counts);
  Count(c.syncFile, "syncFile", counts);
  Count(c.syncFolder, "syncFolder", counts);
  Count(c.renameat, "renameat", counts);
  Count(c.unlinkat, "unlinkat", counts);
  Count(c.faccessat, "faccessat", counts);
  Count(c.read, "read", counts);
  Count(c.pread, "pread", counts);
  Count(c.mkdirat, "mkdirat", counts);
  Count(c.linkat, "linkat", counts);
  Count(c.fsetxattr, "fsetxattr", counts);
  Count(c.flistxattr, "flistxattr", counts);
  Count(c.fgetxattr, "fgetxattr", counts);
  Count(c.fremovexattr, "fremovexattr", counts);
  Count(c.lock, "lock", counts);
  Count(c.lockPause, "lockPause", counts);
  Count(c.readFolder, "readFolder", counts);
  Count(c.close, "close", counts);
  Count(c.statx, "statx", counts);
  Count(c.generation, "generation", counts);
  Count(c.chmod, "chmod", counts);
  Count(c.chown, "chown", counts);
  Count(c.readlink, "readlink", counts);
  Count(c.realpath, "realpath", counts);
  Count(c.preadv, "preadv", counts);
  Count(c.seek, "seek", counts);
  Count(c.homeOf, "homeOf", counts);
  changed.tv_sec += 10;
  c.fileClock = [changed] { return files::FileMoment{changed, changed}; };
  return c;
}

// Open over the tune on show, unedited, of the same file, as a tuner opens
// one file after another: the file let go is judged by its path's status
// alone (it is provably unchanged); the chosen file's status says it is a
// regular file before it is opened; it is locked, and its status and birth
// read under the lock in one call; the state folder held open is checked
// and the folder of the file's copies looked up; one read, one close. Where
// that folder is there but empty (its last copy went, and it stayed), it and
// the state folder are opened and checked and it is listed, and nothing else
// is read: no mark, no record.
TEST(OpenCalls, AnOpenOverAnUneditedTuneMakesTheCallsItNeedsAndNoMore) {
  struct Case {
    const char* name;
    bool emptyFolder;
    Counts counts;
  };
  const Counts noFolder{
      {"fstatat of the tune's path", 2},
      {"openat of the tune", 1},
      {"lock", 1},
      {"statx", 1},
      {"fstatat of an open file", 1},
      {"fstatat of a name in a folder", 1},
      {"preadv", 1},
      {"close", 1},
  };
  Counts emptyFolder = noFolder;
  emptyFolder["openat of another"] += 2;     // the folder of copies, the state folder
  emptyFolder["fstatat of an open file"] += 2;  // whose each is
  emptyFolder["fstatat of a name in a folder"] += 1;  // the folder opened is the one named
  emptyFolder["seek"] += 1;
  emptyFolder["readFolder"] += 2;  // its two entries, then its end
  emptyFolder["close"] += 2;
  for (const Case& k : {Case{"no folder of copies", false, noFolder},
                        Case{"an empty folder of copies", true, emptyFolder}}) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    Window w(dir);
    const std::string file = dir.File("car.kora");
    WriteBytes(file, OtherTune("Car"));
    if (k.emptyFolder) {
      const std::filesystem::path own =
          dir.File("home/state/tunediff/") + testing_support::IdentityOf(file);
      std::filesystem::create_directories(own);
      std::filesystem::permissions(own.parent_path(), std::filesystem::perms::owner_all);
      std::filesystem::permissions(own, std::filesystem::perms::owner_all);
    }
    const struct timespec changed = StatOf(file).st_ctim;
    {
      const files::ScopedFileCalls first(Counting(file, changed, std::make_shared<Counts>()));
      ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
    }
    auto counts = std::make_shared<Counts>();
    {
      const files::ScopedFileCalls counting(Counting(file, changed, counts));
      ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
    }
    EXPECT_EQ(w.Texts(), std::vector<std::string>{});
    EXPECT_EQ(*counts, k.counts);
  }
}

}  // namespace
}  // namespace tune
