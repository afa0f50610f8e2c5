// An open of a file that does not read whole, with two whole kept copies,
// where one call of the open fails once: whichever call it is, the boxes name
// the newest copy or say what could not be read, and why; an interrupted
// call is made again, and the copy is named.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "files/copies_folder.h"
#include "files/file_calls.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/temp_dir.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

namespace fs = std::filesystem;
using namespace save_child;
using testing_support::TempDir;

// The calls an open makes that may fail, by name.
const char* const kCalls[] = {"openat", "fstatat", "statx", "seek", "readFolder", "pread", "preadv"};

// Counts each call by name; the one named `failing`, at its `at`th call
// (from 1), fails once with `error`. Every other call is real.
struct OneFailure {
  std::string failing;
  int at = 0;
  int error = 0;
  bool failed = false;
  std::map<std::string, int> seen;

  bool Fails(const char* call) {
    const int n = ++seen[call];
    if (failed || call != failing || n != at) return false;
    failed = true;
    errno = error;
    return true;
  }
  files::FileCalls Calls() {
    files::FileCalls c = files::RealFileCalls();
    c.openat = [this](int at, const char* name, int flags, mode_t mode) {
      return Fails("openat") ? -1 : ::openat(at, name, flags, mode);
    };
    c.fstatat = [this](int fd, const char* name, struct stat* st, int flags) {
      return Fails("fstatat") ? -1 : ::fstatat(fd, name, st, flags);
    };
    const auto statx = c.statx;
    c.statx = [this, statx](int fd, unsigned mask, struct statx* st) { return Fails("statx") ? -1 : statx(fd, mask, st); };
    c.seek = [this](int fd, off_t at, int whence) { return Fails("seek") ? off_t{-1} : ::lseek(fd, at, whence); };
    const auto readFolder = c.readFolder;
    c.readFolder = [this, readFolder](int fd, void* b, size_t n) {
      return Fails("readFolder") ? ssize_t{-1} : readFolder(fd, b, n);
    };
    c.pread = [this](int fd, void* b, size_t n, off_t at) { return Fails("pread") ? ssize_t{-1} : ::pread(fd, b, n, at); };
    c.preadv = [this](int fd, const struct iovec* v, int n, off_t at) {
      return Fails("preadv") ? ssize_t{-1} : ::preadv(fd, v, n, at);
    };
    return c;
  }
};

struct Opened {
  std::string text;  // every box, one after the other
  std::map<std::string, int> calls;
  bool failed = false;
};

// Opens `file` into a new slot with one call failing as `failure` says.
Opened OpenWith(const std::string& file, OneFailure failure) {
  // Each open finds the state folder afresh, as the first does.
  files::ForgetStateParent();
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog;
  CKVX kvx({&box, &dialog});
  dialog.Script(file);
  {
    const files::ScopedFileCalls calls(failure.Calls());
    EXPECT_FALSE(kvx.Open());
  }
  Opened o{{}, failure.seen, failure.failed};
  for (const auto& m : box.shown) o.text += m.text + "\n--\n";
  return o;
}

TEST(OpenFailingCall, NamesTheNewestCopyOrSaysWhatCouldNotBeRead) {
  TempDir dir;
  const StateHomeSet state(dir.File("home/state"));
  const std::string file = dir.File("t.kora");
  WriteBytes(file, TornTune());
  const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
  PlantCopy(own, "older", OtherTune("Older"), file, 200);
  PlantCopy(own, "newer", OtherTune("Newer"), file, 100);
  const std::string newest = own + "/newer.kora";

  const Opened clean = OpenWith(file, {});
  ASSERT_NE(clean.text.find(newest), std::string::npos) << clean.text;
  int cases = 0;
  for (const char* call : kCalls) {
    const auto made = clean.calls.find(call);
    if (made == clean.calls.end()) continue;
    for (int at = 1; at <= made->second; ++at) {
      for (const int error : {EIO, EACCES, EMFILE, EINTR}) {
        SCOPED_TRACE(std::string(call) + " #" + std::to_string(at) + " fails with " + std::strerror(error));
        OneFailure failure;
        failure.failing = call;
        failure.at = at;
        failure.error = error;
        const Opened o = OpenWith(file, failure);
        ASSERT_TRUE(o.failed) << "the call is made as in the clean open";
        ++cases;
        const bool namesCopy = o.text.find(newest) != std::string::npos;
        if (error == EINTR) {
          EXPECT_TRUE(namesCopy) << "an interrupted call is made again\n" << o.text;
        } else {
          EXPECT_TRUE(namesCopy || o.text.find(std::strerror(error)) != std::string::npos) << o.text;
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace tune
