// Before Open lets an unedited tune go, its file is judged as a Rescan judges
// it: the same lookup of kept copies, the same order of newest, the same
// words. A file that could not be looked at is never taken as whole, and a
// file provably unchanged since its tune was read is judged by its status
// alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tunefile/global_layout.h"
#include "tunefile/kvx.h"
#include "tunefile/shown_tunes.h"
#include "files/file_calls.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/busy_lock.h"
#include "support/fd_path.h"
#include "support/temp_dir.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

namespace fs = std::filesystem;
using namespace save_child;
using platform::Answer;
using testing_support::TempDir;

using testing_support::PathOf;

// One window: KVX1 shows tunes/car.kora, unedited; KVX2 is empty.
struct CarWindow : Window {
  explicit CarWindow(TempDir& d) : Window(d), dir(d) {
    fs::create_directory(d.File("tunes"));
    WriteBytes(file, OtherTune("Car"));
    EXPECT_TRUE(Open(kvx1, dialog1, file));
  }
  TempDir& dir;
  std::string file = dir.File("tunes/car.kora");

  std::string CopiesFolder() const { return dir.File("home/state/tunediff/" + IdentityOf(file)); }
  // KVX1's Open, answered No at its question and cancelled at its dialog:
  // the tune stays on show.
  std::vector<std::string> OpenOverKvx1() {
    box.shown.clear();
    box.Script({Answer::No});
    dialog1.Script(std::nullopt);
    EXPECT_FALSE(kvx1.Open());
    return Texts();
  }
  std::string Name() const { return kvx1.data().global.Text(global::kName, global::kNameSize); }
};

void CutShort(const std::string& file) { fs::resize_file(file, fs::file_size(file) / 2); }

// The file calls with the clock files are dated by standing at `at`.
files::FileCalls ClockAt(struct timespec at) {
  files::FileCalls c = files::RealFileCalls();
  c.fileClock = [at] { return files::FileMoment{at, at}; };
  return c;
}

// A whole copy of the file, kept after KVX1's tune was read, or long before
// it, and the file cut short: Open over
// KVX1 names the newer way back first, in the words a Rescan uses, and the
// save question comes after.
TEST(LetGoCheck, NamesTheNewestWayBackFirstAsRescanDoes) {
  for (const bool copyNewer : {true, false}) {
    SCOPED_TRACE(copyNewer ? "copy kept after the read" : "copy kept before the read");
    TempDir dir;
    CarWindow w(dir);
    // KVX1 reads the file again by a clock an hour behind: a copy kept now
    // was kept after that read, beyond any tick, and is dated no later than now.
    {
      struct timespec behind {};
      ::clock_gettime(CLOCK_REALTIME, &behind);
      behind.tv_sec -= 3600;
      const files::ScopedFileCalls clock(ClockAt(behind));
      w.dialog1.Script(w.file);
      ASSERT_TRUE(w.kvx1.Open());
    }
    PlantCopy(w.CopiesFolder(), "kept", OtherTune("Kept"), w.file, copyNewer ? 0 : 7200);
    CutShort(w.file);

    const std::vector<std::string> letGo = w.OpenOverKvx1();

    CopiesSeen seen{w.CopiesFolder(), w.CopiesFolder() + "/kept.kora"};
    (copyNewer ? seen.onShowAfter : seen.onShowFirst) = {"KVX1"};
    seen.then = CopiesSeen::Then::SaveQuestion;  // its advice is the question's Yes alone
    EXPECT_EQ(letGo, (std::vector<std::string>{CopiesBox(w.file, seen, false), kOpenQuestion}));
    EXPECT_EQ(w.kvx1.modified, 1) << "the tune counts as not saved";
    EXPECT_EQ(w.Name(), "Car");

    // A Rescan of the same file, its question answered No, says the same,
    // and names Save As too: the tuner is back at the window after it.
    w.box.shown.clear();
    w.box.Script({Answer::No});
    w.kvx1.Reload();
    ASSERT_EQ(w.box.shown.size(), 2u);
    seen.then = CopiesSeen::Then::SaveOrSaveAs;
    EXPECT_EQ(w.box.shown[1].text, CopiesBox(w.file, seen, false));
  }
}

// The calls of the file at `file` fail as `how` says; every other call is real.
struct FailingCall {
  const char* name;
  std::function<void(files::FileCalls&, const std::string& file)> install;
  const char* why;  // what the box says could not be done
  // Another program held the file: its copies were not looked up.
  bool heldOff = false;
  // What saving the tune there can do: not known where the path's own
  // status could not be read.
  SaveCan can = SaveCan::WriteBack;
};

files::FileCalls Failing(const FailingCall& c, const std::string& file) {
  files::FileCalls calls = files::RealFileCalls();
  c.install(calls, file);
  return calls;
}

const FailingCall kCouldNotLook[] = {
    {"another program holds its lock past the wait",
     [](files::FileCalls& c, const std::string&) {
       c.lock = [](int, int) { return errno = EWOULDBLOCK, -1; };
       c.lockPause = [] {};
     },
     "another program holds its lock, reading or saving it", true},
    {"its open is refused",
     [](files::FileCalls& c, const std::string& file) {
       c.openat = [file](int at, const char* name, int flags, mode_t mode) {
         return name == file ? (errno = EACCES, -1) : ::openat(at, name, flags, mode);
       };
     },
     "opening it failed: Permission denied"},
    {"its status cannot be read",
     [](files::FileCalls& c, const std::string& file) {
       c.statx = [file](int fd, unsigned mask, struct statx* st) {
         return PathOf(fd) == file ? (errno = EIO, -1) : ::statx(fd, "", AT_EMPTY_PATH, mask, st);
       };
     },
     "reading its status failed: Input/output error"},
    {"its path's status cannot be read",
     [](files::FileCalls& c, const std::string& file) {
       c.fstatat = [file](int fd, const char* name, struct stat* st, int flags) {
         return name == file ? (errno = EIO, -1) : ::fstatat(fd, name, st, flags);
       };
     },
     "reading its status failed: Input/output error", false, SaveCan::NotKnown},
    {"it cannot be read",
     [](files::FileCalls& c, const std::string& file) {
       c.pread = [file](int fd, void* p, size_t n, off_t at) {
         return PathOf(fd) == file ? (errno = EIO, -1) : ::pread(fd, p, n, at);
       };
       c.preadv = [file](int fd, const struct iovec* parts, int count, off_t at) {
         return PathOf(fd) == file ? (errno = EIO, -1) : ::preadv(fd, parts, count, at);
       };
     },
     "reading it failed: Input/output error"},
};

// A file the check could not look at (another program holds its lock past
// the wait, a call fails) is never taken as whole: one box says so, with
// why, names the tune on show, and the save question comes; the tune counts
// as not saved. The file was cut short, so that its status proves nothing.
TEST(LetGoCheck, AFileThatCouldNotBeLookedAtIsNotTakenAsWhole) {
  for (const FailingCall& c : kCouldNotLook) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CarWindow w(dir);
    CutShort(w.file);
    const files::ScopedFileCalls failing(Failing(c, w.file));

    const std::vector<std::string> letGo = w.OpenOverKvx1();

    EXPECT_EQ(letGo, (std::vector<std::string>{w.file + " could not be checked: " + c.why + ". " +
                                                   OnShow({"KVX1"}, c.can, false, CopiesSeen::Then::SaveQuestion) +
                                                   (c.heldOff ? kCopiesHeldOff : ""),
                                               kOpenQuestion}));
    ASSERT_FALSE(w.box.shown.empty());
    EXPECT_EQ(w.box.shown[0].caption, "File Not Checked");
    EXPECT_EQ(w.kvx1.modified, 1);
    EXPECT_EQ(w.Name(), "Car");
  }
}

// What a check of the file costs, by the calls of the file itself.
struct FileCallsSeen {
  int opens = 0, reads = 0, locks = 0;
};

// `otherInode`: the status of the path names another inode, all else the same.
files::FileCalls Counting(const std::string& file, FileCallsSeen& seen, bool otherInode = false) {
  files::FileCalls c = files::RealFileCalls();
  c.fstatat = [file, otherInode](int at, const char* name, struct stat* st, int flags) {
    const int r = ::fstatat(at, name, st, flags);
    if (r == 0 && otherInode && name == file) ++st->st_ino;
    return r;
  };
  c.openat = [file, &seen](int at, const char* name, int flags, mode_t mode) {
    if (name == file) ++seen.opens;
    return ::openat(at, name, flags, mode);
  };
  c.pread = [file, &seen](int fd, void* p, size_t n, off_t at) {
    if (PathOf(fd) == file) ++seen.reads;
    return ::pread(fd, p, n, at);
  };
  c.preadv = [file, &seen](int fd, const struct iovec* parts, int count, off_t at) {
    if (PathOf(fd) == file) ++seen.reads;
    return ::preadv(fd, parts, count, at);
  };
  c.lock = [&seen](int fd, int op) {
    ++seen.locks;
    return ::flock(fd, op);
  };
  return c;
}

// A file whose identity, size and status change time are as when its tune
// was read, that change stamped before the read for certain, is judged by
// its status alone: no open, no lock, no byte read. A file changed since,
// even to the same size, is read, and so is one whose last change may fall
// in the tick of the read, where a change after the read could have left
// its change time as it was.
TEST(LetGoCheck, AnUnchangedFileIsJudgedByItsStatusAlone) {
  struct Case {
    const char* name;
    bool sameTick;  // the read's moment stands at the file's last change
    std::function<void(const std::string&)> change;
    bool read;     // the file is opened and read
    bool damaged;  // and found not whole
    bool otherInode = false;  // its path leads to another inode of the same status
  };
  const auto untouched = [](const std::string&) {};
  const Case cases[] = {
      {"untouched", false, untouched, false, false},
      {"untouched, its last change in the tick of the read", true, untouched, true, false},
      {"its mode set again", false, [](const std::string& f) { ::chmod(f.c_str(), 0644); }, true, false},
      {"one byte changed, the same size", false,
       [](const std::string& f) {
         const int fd = ::open(f.c_str(), O_WRONLY);
         const uint8_t b = 0x5A;
         EXPECT_EQ(::pwrite(fd, &b, 1, 100), 1);
         ::close(fd);
       },
       true, true},
      {"replaced by a whole tune of the same size", false,
       [](const std::string& f) {
         WriteBytes(f + ".new", OtherTune("Rac"));
         fs::rename(f + ".new", f);
       },
       true, false},
      {"another file, its size and change time the same", false, untouched, true, false, true},
  };
  for (const bool saved : {false, true}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (saved ? ", the tune saved to it" : ", the tune read from it"));
    TempDir dir;
    CarWindow w(dir);
    // KVX1 reads the file again (or saves its tune to it), the clock
    // standing at the file's last change, or ten seconds after it: well
    // past any tick.
    if (saved) {
      ASSERT_TRUE(w.kvx1.SaveAs(w.file));
    }
    struct timespec at = StatOf(w.file).st_ctim;
    if (!c.sameTick) at.tv_sec += 10;
    {
      const files::ScopedFileCalls clock(ClockAt(at));
      if (saved) {
        ASSERT_TRUE(w.kvx1.SaveAs(w.file));
      } else {
        w.dialog1.Script(w.file);
        ASSERT_TRUE(w.kvx1.Open());
      }
    }
    // A save stamps the file afresh: the clock stood well past it, or at it.
    if (saved && !c.sameTick) {
      ASSERT_TRUE(files::StampedBefore(StatOf(w.file).st_ctim, {at, at}));
    }
    c.change(w.file);
    FileCallsSeen seen;
    const files::ScopedFileCalls counting(Counting(w.file, seen, c.otherInode));

    const std::vector<std::string> letGo = w.OpenOverKvx1();

    EXPECT_EQ(seen.opens > 0, c.read);
    EXPECT_EQ(seen.reads > 0, c.read);
    EXPECT_EQ(seen.locks > 0, c.read);
    EXPECT_EQ(letGo.size(), c.damaged ? 2u : 0u);
    EXPECT_EQ(w.kvx1.modified, c.damaged ? 1 : 0);
  }
  }
}

}  // namespace
}  // namespace tune
