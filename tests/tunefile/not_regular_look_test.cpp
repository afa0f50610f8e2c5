// Where something else than a regular file (a FIFO, a folder) is put at the
// path of a tune on show, the check before the tune is let go and a Rescan
// say so and never open it: a writer waiting on a FIFO is not let go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tunefile/global_layout.h"
#include "tunefile/kvx.h"
#include "files/file_calls.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/temp_dir.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

namespace fs = std::filesystem;
using namespace save_child;
using platform::Answer;
using testing_support::TempDir;

// A writer in a child process, blocked in its open of the FIFO at `path`
// until a reader opens it.
class BlockedWriter {
 public:
  explicit BlockedWriter(std::string path) : path_(std::move(path)) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      ::_exit(fd >= 0 ? 0 : 1);
    }
    // Until the kernel says it waits in that open (or it ended, which fails the test).
    while (pid_ > 0 && !InOpen()) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ADD_FAILURE() << "the writer ended before it waited";
        pid_ = -1;
      }
      ::sched_yield();
    }
  }
  ~BlockedWriter() {
    if (pid_ <= 0) return;
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    if (reader >= 0) ::close(reader);
  }
  BlockedWriter(const BlockedWriter&) = delete;
  BlockedWriter& operator=(const BlockedWriter&) = delete;

  // Whether it still waits in its open: no reader has opened the FIFO since.
  bool InOpen() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
    long call = -1;
    return static_cast<bool>(in >> call) && call == SYS_openat;
  }

 private:
  std::string path_;
  pid_t pid_ = -1;
};

// Whether the kernel shows which call a process waits in (BlockedWriter
// waits for that): where it does not, the blocked writer is left out, and the
// opens through the file calls still tell.
bool SyscallsShown() {
  std::ifstream in("/proc/self/syscall");
  long call = -1;
  return static_cast<bool>(in >> call);
}

// Whether a writer that will not wait finds no reader of the FIFO at `path`.
bool NoReader(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return fd < 0 && errno == ENXIO;
}

// The opens of `file` other than by a descriptor that opens nothing (O_PATH).
files::FileCalls CountingOpens(const std::string& file, const std::shared_ptr<int>& opens) {
  files::FileCalls c = files::RealFileCalls();
  c.openat = [file, opens](int at, const char* name, int flags, mode_t mode) {
    if (name == file && (flags & O_PATH) == 0) ++*opens;
    return ::openat(at, name, flags, mode);
  };
  return c;
}

// The file calls with the clock files are dated by standing ten seconds
// after `t`: a file changed at `t` was certainly changed before the read.
files::FileCalls ClockAfter(struct timespec t) {
  files::FileCalls c = files::RealFileCalls();
  t.tv_sec += 10;
  c.fileClock = [t] { return files::FileMoment{t, t}; };
  return c;
}

// The check before let go reads the path's status first where the tune was
// read well after the file's last change (it may prove the file unchanged),
// and only opens otherwise: both find what is there without opening it.
TEST(NotRegularLook, TheCheckBeforeLetGoAndRescanSaySoAndOpenNothing) {
  enum class Put { Fifo, Folder };
  enum class By { LetGoCheck, LetGoCheckAfterItsStatus, Rescan };
  for (const Put put : {Put::Fifo, Put::Folder}) {
    for (const By by : {By::LetGoCheck, By::LetGoCheckAfterItsStatus, By::Rescan}) {
      SCOPED_TRACE(std::string(put == Put::Fifo ? "a FIFO" : "a folder") +
                   (by == By::Rescan                     ? ", a Rescan"
                    : by == By::LetGoCheckAfterItsStatus ? ", the check before let go, by its status first"
                                                         : ", the check before let go"));
      TempDir dir;
      Window w(dir);
      const std::string file = dir.File("car.kora");
      WriteBytes(file, OtherTune("Car"));
      if (by == By::LetGoCheckAfterItsStatus) {
        const files::ScopedFileCalls clock(ClockAfter(StatOf(file).st_ctim));
        ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
      } else {
        ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
      }
      fs::remove(file);
      if (put == Put::Fifo) {
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
      } else {
        fs::create_directory(file);
      }
      std::unique_ptr<BlockedWriter> writer;
      if (put == Put::Fifo && SyscallsShown()) {
        ASSERT_TRUE(NoReader(file));
        writer = std::make_unique<BlockedWriter>(file);
        ASSERT_TRUE(writer->InOpen());
      }
      w.box.shown.clear();
      auto opens = std::make_shared<int>(0);
      {
        const files::ScopedFileCalls counting(CountingOpens(file, opens));
        if (by != By::Rescan) {
          w.box.Script({Answer::No});
          w.dialog1.Script(std::nullopt);
          EXPECT_FALSE(w.kvx1.Open());
        } else {
          w.kvx1.Reload();
        }
      }
      EXPECT_EQ(*opens, 0) << "what is not a regular file was opened";
      if (writer) {
        EXPECT_TRUE(writer->InOpen()) << "the writer waiting on the FIFO was let go";
        EXPECT_TRUE(NoReader(file));
      }
      // One box, with what stands there, and no save promised at that path.
      const std::string box = file + " could not be checked: it is " + (put == Put::Fifo ? "a FIFO" : "a folder") +
                              ", not a tune file. " +
                              OnShow({"KVX1"}, SaveCan::NotAFile, false,
                                     by == By::Rescan ? CopiesSeen::Then::SaveOrSaveAs : CopiesSeen::Then::SaveQuestion);
      const std::vector<std::string> boxes =
          by == By::Rescan ? std::vector<std::string>{box}
                           : std::vector<std::string>{box, "The KVX has changed. Would you like to save it?"};
      EXPECT_EQ(w.Texts(), boxes);
      EXPECT_EQ(w.kvx1.data().global.Text(global::kName, global::kNameSize), "Car") << "the tune on show stays";
    }
  }
}

}  // namespace
}  // namespace tune
