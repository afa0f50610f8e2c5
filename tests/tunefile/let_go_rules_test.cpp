// What the check before a tune is let go rests on: a status that could not
// be read, or a size that changed, proves nothing unchanged; a whole file
// whose lock another program holds is not taken as whole; the box goes to
// the window asked for; a copy kept while the tune was read may have been
// kept after it; and Yes to removing copies removes none while another
// program holds the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "files/file_calls.h"
#include "platform/doubles/recording_message_box.h"
#include "support/fd_path.h"
#include "support/temp_dir.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

namespace fs = std::filesystem;
using namespace save_child;
using platform::Answer;
using testing_support::PathOf;
using testing_support::TempDir;

// Another program cuts the file short.
void CutShort(const std::string& file) { fs::resize_file(file, fs::file_size(file) / 2); }

struct timespec Now() {
  struct timespec t {};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

// The clock files are dated by standing at `at`.
files::FileCalls ClockAt(struct timespec at) {
  files::FileCalls c = files::RealFileCalls();
  c.fileClock = [at] { return files::FileMoment{at, at}; };
  return c;
}

// KVX1 shows car.kora, read by a clock ten seconds past the file's last
// change: its status then proves it unchanged while it stays so.
struct Shown : Window {
  explicit Shown(TempDir& d) : Window(d), file(d.File("car.kora")) {
    WriteBytes(file, OtherTune("Car"));
    struct timespec at = StatOf(file).st_ctim;
    at.tv_sec += 10;
    const files::ScopedFileCalls clock(ClockAt(at));
    EXPECT_TRUE(Open(kvx1, dialog1, file));
    box.shown.clear();
  }
  // KVX1's Open over its tune, No to its question, its dialog cancelled.
  std::vector<std::string> OpenOver() {
    box.Script({Answer::No});
    dialog1.Script(std::nullopt);
    EXPECT_FALSE(kvx1.Open());
    return Texts();
  }
  std::string file;
};

// The path's status, as the check reads it, altered by `alter` (which may
// fail the read); every other call is real. Opens of the file are counted.
files::FileCalls PathStatus(const std::string& file, int& opens,
                            std::function<int(struct stat*)> alter) {
  files::FileCalls c = files::RealFileCalls();
  c.fstatat = [file, alter](int at, const char* name, struct stat* st, int flags) {
    const int r = ::fstatat(at, name, st, flags);
    return r == 0 && name == file ? alter(st) : r;
  };
  c.openat = [file, &opens](int at, const char* name, int flags, mode_t mode) {
    if (name == file) ++opens;
    return ::openat(at, name, flags, mode);
  };
  return c;
}

// A status of the path that could not be read, or that differs in size
// alone, proves nothing: the file is looked at (opened and read where its
// status tells it is a regular file; said not checked where no status of it
// can be read).
TEST(LetGoRules, OnlyAStatusReadAndTheSameInSizeProvesTheFileUnchanged) {
  const struct {
    const char* name;
    std::function<int(struct stat*)> alter;
    bool opened;
    bool notChecked;
  } cases[] = {
      {"the same status", [](struct stat*) { return 0; }, false, false},
      {"its status read fails", [](struct stat*) { return errno = EIO, -1; }, false, true},
      {"one byte larger, all else the same",
       [](struct stat* st) {
         ++st->st_size;
         return 0;
       },
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Shown w(dir);
    int opens = 0;
    const files::ScopedFileCalls status(PathStatus(w.file, opens, c.alter));

    const std::vector<std::string> letGo = w.OpenOver();

    EXPECT_EQ(opens > 0, c.opened);
    if (c.notChecked) {
      ASSERT_EQ(letGo.size(), 2u);
      EXPECT_EQ(letGo[0].find(w.file + " could not be checked: reading its status failed: Input/output error."), 0u)
          << letGo[0];
    } else {
      EXPECT_TRUE(letGo.empty()) << "the file reads whole";
    }
  }
}

// The file removed from its path, well past the tick of its read: its tune
// is not let go unasked.
TEST(LetGoRules, AFileRemovedSinceItsReadIsSaidGone) {
  TempDir dir;
  Shown w(dir);
  fs::remove(w.file);

  EXPECT_EQ(w.OpenOver(), (std::vector<std::string>{GoneBox(w.file, {"KVX1"}, SaveCan::WriteAnew,
                                                             CopiesSeen::Then::SaveQuestion),
                                                     kOpenQuestion}));
  EXPECT_EQ(w.kvx1.modified, 1);
}

// A whole file, changed since its read, whose lock another program holds
// past the wait: it may be in the middle of a save, and is not taken as
// whole.
TEST(LetGoRules, AWholeFileAnotherProgramHoldsIsNotTakenAsWhole) {
  TempDir dir;
  Shown w(dir);
  ASSERT_EQ(::chmod(w.file.c_str(), 0640), 0);  // a change of status alone
  files::FileCalls held = files::RealFileCalls();
  held.lock = [](int, int) { return errno = EWOULDBLOCK, -1; };
  held.lockPause = [] {};
  const files::ScopedFileCalls holding(held);

  const std::vector<std::string> letGo = w.OpenOver();

  ASSERT_EQ(letGo.size(), 2u);
  EXPECT_EQ(letGo[0], w.file + " could not be checked: another program holds its lock, reading or saving it. " +
                          OnShow({"KVX1"}, SaveCan::WriteBack, false, CopiesSeen::Then::SaveQuestion) +
                          kCopiesHeldOff);
  EXPECT_EQ(w.kvx1.modified, 1);
}

// The box of the check goes to the window the caller names.
TEST(LetGoRules, TheBoxGoesToTheWindowAskedFor) {
  for (const platform::Owner owner : {platform::Owner::None, platform::Owner::View}) {
    TempDir dir;
    Shown w(dir);
    CutShort(w.file);

    w.kvx1.CheckBeforeLetGo(owner);

    ASSERT_EQ(w.box.shown.size(), 1u);
    EXPECT_EQ(w.box.shown[0].owner, owner);
  }
}

// A copy kept while the tune was read, between the moment before the
// file's status was read and the end of the read, may have been kept after
// it: the read is a span, not a moment.
TEST(LetGoRules, ACopyKeptWhileTheTuneWasReadMayHaveBeenKeptAfterIt) {
  TempDir dir;
  Window w(dir);
  const std::string file = dir.File("car.kora");
  WriteBytes(file, OtherTune("Car"));
  // The read starts an hour ago and ends twenty seconds later, by the clock.
  struct timespec start = Now();
  start.tv_sec -= 3600;
  auto calls = std::make_shared<int>(0);
  files::FileCalls clock = files::RealFileCalls();
  clock.fileClock = [start, calls] {
    struct timespec t = start;
    if ((*calls)++ > 0) t.tv_sec += 20;
    return files::FileMoment{t, t};
  };
  {
    const files::ScopedFileCalls reading(clock);
    ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
  }
  const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
  PlantCopy(own, "kept", OldTune(), file, 0);
  const struct timespec kept[2] = {{start.tv_sec + 10, 0}, {start.tv_sec + 10, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (own + "/kept.kora").c_str(), kept, 0), 0);
  CutShort(file);
  w.box.shown.clear();

  w.kvx1.Reload();

  ASSERT_EQ(w.box.shown.size(), 1u);
  const std::string& text = w.box.shown[0].text;
  EXPECT_NE(text.find("\nThat copy may have been kept after the tune on show in KVX1 was read.\n"), std::string::npos)
      << text;
}

// A box that asks whether to remove the copies, and answers Yes; from then
// on another program holds the file's lock.
class YesThenHeld : public platform::IMessageBox {
 public:
  platform::Answer Show(const platform::MessageRequest& request) override {
    shown.push_back(request);
    if (request.buttons != platform::Buttons::YesNoDefaultNo) return platform::Answer::Ok;
    held = true;
    return platform::Answer::Yes;
  }
  std::vector<platform::MessageRequest> shown;
  bool held = false;
};

// Yes to removing the copies of a whole file: where another program holds
// the file's lock by then (EWOULDBLOCK past the wait), that program may be
// saving it, and no copy is removed.
TEST(LetGoRules, YesRemovesNoCopyWhileAnotherProgramHoldsTheFile) {
  TempDir dir;
  testing_support::StateHomeSet state(dir.File("home/state"));
  const std::string file = dir.File("car.kora");
  WriteBytes(file, OtherTune("Car"));
  const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
  PlantCopy(own, "kept", OldTune(), file, 3600);
  YesThenHeld box;
  files::FileCalls calls = files::RealFileCalls();
  calls.lock = [&box](int fd, int op) { return box.held ? (errno = EWOULDBLOCK, -1) : ::flock(fd, op); };
  calls.lockPause = [] {};
  const files::ScopedFileCalls holding(calls);
  platform::ScriptedFileDialog dialog;
  CKVX kvx({&box, &dialog});
  dialog.Script(file);

  ASSERT_TRUE(kvx.Open());

  ASSERT_TRUE(box.held) << "no question was asked";
  EXPECT_TRUE(fs::exists(own + "/kept.kora"));
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[1].text, "The copies of " + file + " were not removed: another program holds it, reading or "
                               "saving it. They stay in " + own + ".");
}

}  // namespace
}  // namespace tune
