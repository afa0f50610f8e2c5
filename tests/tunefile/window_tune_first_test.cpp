// The tune on show comes first: where the file it was read from or saved to
// no longer reads whole, that tune is the newest way back, counts as not
// saved, and the box names it before any kept copy; and a copy is called
// older than a save only where a save that worked marked it so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tunefile/global_layout.h"
#include "tunefile/kvx.h"
#include "tunefile/shown_tunes.h"
#include "tunefile/tune_file_format.h"
#include "tunefile/tune_save_names.h"
#include "files/file_calls.h"
#include "files/unique_fd.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/fd_path.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using namespace files;

namespace fs = std::filesystem;
using namespace save_child;
using platform::Answer;
using testing_support::ReadWholeFile;
using testing_support::TempDir;

using testing_support::PathOf;

// Another program cuts the file short.
void CutShort(const std::string& file) { fs::resize_file(file, fs::file_size(file) / 2); }

// A tuner who opened `file` in this process, his state folder in the test's.
struct Tuner {
  explicit Tuner(TempDir& dir) : state(dir.File("home/state")), kvx({&box, &dialog}) {}
  StateHomeSet state;
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog;
  CKVX kvx;
  bool Open(const std::string& file) {
    dialog.Script(file);
    return kvx.Open();
  }
};

// A Rescan, or an open again, of the window's file cut short by another
// program: the tune on show stays, counts as not saved, and the box names it
// first, then the kept copy. Following the box then costs nothing: opening
// that copy first asks to save the tune on show, and Yes writes it back whole.
TEST(WindowTune, ItsFileCutShortNamesTheTuneFirst) {
  for (const bool rescan : {true, false}) {
    SCOPED_TRACE(rescan ? "Rescan" : "opened again");
    TempDir dir;
    const std::string file = dir.File("t.kora");
    WriteBytes(file, OtherTune("Newer"));
    Tuner t(dir);
    ASSERT_TRUE(t.Open(file));
    const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
    PlantCopy(own, "kept", OldTune(), file, 100);
    const std::string copy = own + "/kept.kora";
    CutShort(file);

    if (rescan) {
      t.kvx.Reload();
    } else {
      EXPECT_FALSE(t.Open(file));
    }

    CopiesSeen seen{own, copy};
    seen.windowHolds = true;
    // Open first checks the file of the unedited tune it would let go, as a
    // Rescan does, and asks (No, here) before its dialog.
    // That check's box names only what the question's Yes does.
    std::vector<std::string> expected;
    if (!rescan) {
      CopiesSeen letGo = seen;
      letGo.then = CopiesSeen::Then::SaveQuestion;
      expected = {CopiesBox(file, letGo, false), "The KVX has changed. Would you like to save it?"};
    }
    expected.push_back(CopiesBox(file, seen, false));
    std::vector<std::string> shown;
    for (const auto& m : t.box.shown) shown.push_back(m.text);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(t.kvx.data().global.Text(global::kName, global::kNameSize), "Newer");
    EXPECT_EQ(t.kvx.modified, 1) << "the tune on show counts as not saved";

    // The box's advice, followed: open the copy.
    t.box.shown.clear();
    t.box.Script({Answer::Yes});
    t.dialog.Script(copy);
    EXPECT_TRUE(t.kvx.Open());
    ASSERT_GE(t.box.shown.size(), 1u);
    EXPECT_EQ(t.box.shown[0].text, "The KVX has changed. Would you like to save it?");
    CKVX reread;
    ASSERT_TRUE(reread.Read(file));
    EXPECT_EQ(reread.data().global.Text(global::kName, global::kNameSize), "Newer") << "the newer tune, saved whole";
  }
}

// The real calls, but the clock the program reads stands `*ahead` seconds
// from now (negative: behind): a file the file system stamps now is then
// certainly before or after what the program reads, whatever the clock's
// grain.
FileCalls ClockAhead(const std::shared_ptr<const time_t>& ahead) {
  FileCalls calls = RealFileCalls();
  calls.fileClock = [ahead] {
    const struct timespec t{::time(nullptr) + *ahead, 0};
    return FileMoment{t, t};
  };
  return calls;
}

// A file holding `bytes` that nobody saves in place (InPlaceFileOfNobody).
std::string NobodysFile(TempDir& dir, const std::vector<uint8_t>& bytes) {
  const std::string file = InPlaceFileOfNobody(dir);
  ::chmod(dir.File("closed").c_str(), 0755);
  WriteBytes(file, bytes);
  ::chmod(dir.File("closed").c_str(), 0555);
  return file;
}

// The writes to `file` fail (its bytes cannot be put back), after a part
// unlike what the save writes is written where `part`; its cut fails too.
// The other calls are `calls`.
FileCalls WritesFailTo(const std::string& file, bool part, FileCalls calls = RealFileCalls()) {
  auto written = std::make_shared<bool>(false);
  calls.pwrite = [file, written, part](int fd, const void* p, size_t n, off_t at) -> ssize_t {
    if (PathOf(fd) != file) return ::pwrite(fd, p, n, at);
    if (part && !*written) {
      *written = true;
      // A part unlike the file's bytes, whatever the tune saved, whose time
      // moves the file's past its copy's, clearly.
      std::vector<uint8_t> spoilt(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n / 2);
      for (uint8_t& b : spoilt) b = static_cast<uint8_t>(~b);
      const ssize_t w = ::pwrite(fd, spoilt.data(), spoilt.size(), at);
      const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 60, 0}};
      ::futimens(fd, times);
      return w;
    }
    errno = EIO;
    return -1;
  };
  calls.truncate = [file](int fd, off_t length) {
    return PathOf(fd) == file ? (errno = EIO, -1) : ::ftruncate(fd, length);
  };
  return calls;
}

// What a save that fails leaves in the window: where the file is damaged,
// the tune the save was writing is named first, and counts as not saved,
// edited or not; where the file still reads whole, it is not called damaged
// and no copy is advised over it. The file's change is the failed save's
// own: no word of a save that worked after its copy. The program's clock
// runs an hour ahead, so that the save's copy is certainly kept before the
// save was judged, whatever the clock's grain.
TEST(WindowTune, AFailedSaveOfTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  struct Case {
    const char* name;
    bool writesPart;  // the save writes part of the file before it fails
    bool edited;      // the tune saved was edited
  };
  for (const Case& c : {Case{"a part is written: damaged", true, true}, Case{"nothing is written: still whole", false, true},
                        Case{"an unedited tune, damaged", true, false},
                        Case{"an unedited tune, still whole", false, false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = NobodysFile(dir, OldTune());
    GiveTo(dir.File("home"), kNobodyUser);
    const ChildRun how{
        {}, WritesFailTo(file, c.writesPart, ClockAhead(std::make_shared<time_t>(3600))), kNobodyUser,
        dir.File("home/state")};

    const Outcome o = RunInChild(how, [&](CKVX& kvx) {
      if (!OpenChosen(file, kvx)) return false;
      if (c.edited) {
        kvx.data().global.SetText(global::kName, global::kNameSize, "Edited");
        kvx.modified = 1;
      }
      return kvx.SaveAs(file);
    });

    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.modified, c.edited || c.writesPart ? 1 : 0);
    const std::vector<std::string> kept = KeptCopyFiles(dir);
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(o.messages.size(), 1u) << o.text();
    EXPECT_EQ(o.text(), DamagedSaveBox(file, kept[0], !c.writesPart, true, c.writesPart));
    ::chmod(dir.File("closed").c_str(), 0755);
  }
}

// Two slots show one file, both read an hour before KVX1's save fails,
// damaging the file. Only the tune this save was writing is newer than the
// copy it kept, by which copy it is, though that copy was kept an hour after
// it was read; KVX2's tune, read before that copy was kept, comes after it,
// without what it holds.
TEST(WindowTune, OnlyTheSavingSlotsTuneIsNewerThanItsSavesCopy) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const std::string file = NobodysFile(dir, OldTune());
  GiveTo(dir.File("home"), kNobodyUser);
  const auto ahead = std::make_shared<time_t>(-3600);
  const FileCalls clocked = ClockAhead(ahead);
  const ChildRun how{{}, clocked, kNobodyUser, dir.File("home/state")};
  const FileCalls failing = WritesFailTo(file, true, clocked);

  // The child's own checks: what a failed assertion there would not show.
  const Outcome o = RunInChild(how, [&](CKVX&) {
    platform::RecordingMessageBox box;
    platform::ScriptedFileDialog dialog;
    ShownTunes shown;
    KvxPorts ports{&box, &dialog};
    ports.shownTunes = &shown;
    CKVX kvx1(ports), kvx2(ports);
    shown.Add(kvx1, "KVX1");
    shown.Add(kvx2, "KVX2");
    dialog.Script(file);
    if (!kvx2.Open()) return false;
    dialog.Script(file);
    if (!kvx1.Open()) return false;
    *ahead = 3600;
    kvx1.data().global.SetText(global::kName, global::kNameSize, "Edited");
    kvx1.modified = 1;
    {
      const ScopedFileCalls calls(failing);
      if (kvx1.SaveAs(file) || box.shown.size() != 1) return false;
    }
    const std::string& text = box.shown[0].text;
    // The save to that path just failed: only Save As is named.
    const size_t first = text.find("\n\nThe tune on show for it in KVX1 is whole, and counts as not saved: Save As "
                                   "writes it under another name.");
    const size_t copy = text.find("\n\nIts newest earlier version that reads as a whole tune file");
    const size_t after = text.find("\nThat copy was kept after the tune on show in KVX2 was read.\n\nThe tune on show "
                                   "for it in KVX2 is whole, and counts as not saved: Save As writes it under another "
                                   "name, but without what that copy holds.");
    return first != std::string::npos && copy != std::string::npos && after != std::string::npos && first < copy &&
           copy < after && kvx1.modified == 1 && kvx2.modified == 1;
  });

  EXPECT_TRUE(o.result);
  ::chmod(dir.File("closed").c_str(), 0755);
}

// A Save As onto another file that fails and damages it names no way back
// for that file: the tune on show is of its own file, which is whole.
TEST(WindowTune, AFailedSaveAsOntoAnotherFileNamesNoWayBackForIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const std::string other = NobodysFile(dir, OldTune());
  const std::string own = dir.File("own.kora");
  WriteBytes(own, OtherTune("Own"));
  GiveTo(dir.File("home"), kNobodyUser);
  const ChildRun how{{}, WritesFailTo(other, true), kNobodyUser, dir.File("home/state")};

  const Outcome o = RunInChild(how, [&](CKVX& kvx) { return OpenChosen(own, kvx) && kvx.SaveAs(other); });

  EXPECT_FALSE(o.result);
  EXPECT_EQ(o.modified, 0) << "the tune's own file is whole";
  const std::vector<std::string> kept = KeptCopyFiles(dir);
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(o.messages.size(), 1u) << o.text();
  EXPECT_EQ(o.text(), DamagedSaveBox(other, kept[0], false, true, false));
  ::chmod(dir.File("closed").c_str(), 0755);
}

// Another window, B, saves NEW in place, then NEWER with `failing`: it
// fails midway, leaving its copy of NEW and a torn file. Whether both went
// so.
bool NewThenNewerFails(const std::string& file, const FileCalls& failing) {
  CKVX b;
  b.data().global.SetText(global::kName, global::kNameSize, "New");
  if (!SaveBlank(file, b)) return false;
  b.data().global.SetText(global::kName, global::kNameSize, "Newer");
  const ScopedFileCalls calls(failing);
  return !SaveBlank(file, b);
}

// Two windows of one file, A and B (two Tunediffs): A reads OLD; B saves NEW
// in place, then B's next save fails midway, leaving its copy of NEW and a
// torn file. A's Rescan names that copy first, as kept after A's tune was
// read, and A's tune second, as not saved and without what the copy holds.
// A saves as advised; the next open does not call the copy of NEW older than
// that save, which wrote a tune read before NEW was kept. The clock the
// program reads is an hour behind until A has read the file and an hour
// ahead after, so that the copy of NEW, dated by the file system, is
// certainly after A's read and certainly before A's save ended, whatever
// the clock's grain.
TEST(WindowTune, ACopyKeptAfterTheTuneWasReadComesFirst) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const std::string file = NobodysFile(dir, OtherTune("Old"));
  GiveTo(dir.File("home"), kNobodyUser);
  const auto ahead = std::make_shared<time_t>(-3600);
  const FileCalls clocked = ClockAhead(ahead);
  const ChildRun how{{}, clocked, kNobodyUser, dir.File("home/state")};
  const FileCalls failing = WritesFailTo(file, true, clocked);

  const Outcome o = RunInChild(how, [&](CKVX& a) {
    if (!OpenChosen(file, a)) return false;
    *ahead = 3600;
    if (!NewThenNewerFails(file, failing)) return false;
    a.Reload();
    if (a.modified != 1 || a.data().global.Text(global::kName, global::kNameSize) != "Old") return false;
    a.Save();
    return OpenChosen(file, a);
  });

  EXPECT_TRUE(o.result);
  const std::vector<std::string> kept = KeptCopyFiles(dir);
  ASSERT_EQ(kept.size(), 1u) << "B's copy of NEW";
  EXPECT_TRUE(ReadWholeFile(kept[0]) == OtherTune("New"));
  ASSERT_EQ(o.messages.size(), 2u) << o.text();
  CopiesSeen rescan{fs::path(kept[0]).parent_path(), kept[0]};
  rescan.onShowAfter = {"Tunediff"};
  EXPECT_EQ(o.messages[0].text, CopiesBox(file, rescan, false));
  CopiesSeen opened{fs::path(kept[0]).parent_path(), kept[0]};
  opened.mayHoldMore = true;
  EXPECT_EQ(o.messages[1].text, CopiesBox(file, opened, true, Ending::Asks));
}

// As above, but A's file is then made read-only and A is let go: the check
// names B's copy of NEW first, kept after A's tune was read, and Yes to the
// question fails. The box after the failed save says the same of that copy:
// a save that kept no copy itself makes no copy older than the tune it was
// handed, whatever its own moment.
TEST(WindowTune, AFailedSaveKeepsTheWarningOfACopyKeptAfterItsTuneWasRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const std::string file = NobodysFile(dir, OtherTune("Old"));
  GiveTo(dir.File("home"), kNobodyUser);
  const auto ahead = std::make_shared<time_t>(-3600);
  const FileCalls clocked = ClockAhead(ahead);
  ChildRun how{{}, clocked, kNobodyUser, dir.File("home/state")};
  how.answers = {platform::Answer::Ok, platform::Answer::Yes};  // the let-go box, the question to save
  const FileCalls failing = WritesFailTo(file, true, clocked);

  const Outcome o = RunInChild(how, [&](CKVX& a) {
    if (!OpenChosen(file, a)) return false;
    *ahead = 3600;
    if (!NewThenNewerFails(file, failing)) return false;
    if (::chmod(file.c_str(), 0444) != 0) return false;
    a.CheckBeforeLetGo(platform::Owner::None);
    return !a.SaveIfModified() && a.modified == 1;
  });

  EXPECT_TRUE(o.result);
  const std::vector<std::string> kept = KeptCopyFiles(dir);
  ASSERT_EQ(kept.size(), 1u) << "B's copy of NEW";
  ASSERT_EQ(o.messages.size(), 4u) << o.text();
  CopiesSeen letGo{fs::path(kept[0]).parent_path(), kept[0]};
  letGo.onShowAfter = {"Tunediff"};
  letGo.then = CopiesSeen::Then::SaveQuestion;
  EXPECT_EQ(o.messages[0].text, CopiesBox(file, letGo, false));
  EXPECT_TRUE(o.messages[2].text.starts_with("There was a problem saving " + file + ".\n\n")) << o.messages[2].text;
  CopiesSeen afterSave = letGo;
  afterSave.then = CopiesSeen::Then::SaveAs;
  EXPECT_EQ(o.messages[3].text, CopiesBox(file, afterSave, false));
  ::chmod(dir.File("closed").c_str(), 0755);
}

}  // namespace
}  // namespace tune

namespace tune {
namespace {

// A save that must write in place (its folder takes no new file, by the file
// calls), where the folder of the file's copies is there but cannot be
// opened: the save keeps no copy and fails, and the box after it tells what
// its lookup could not read, as the open's did, and names Save As alone as
// the way to save the tune on show: a save to that path just failed. Where
// the save's read of the file fails, the file is said not to be checked, not
// to be damaged.
TEST(WindowTune, AFailedSaveTellsTheFolderItCouldNotReadAndNamesSaveAsAlone) {
  for (const bool readFails : {false, true}) {
    SCOPED_TRACE(readFails ? "the file cannot be read" : "the file cut short");
    TempDir dir;
    const std::string file = dir.File("t.kora");
    WriteBytes(file, OtherTune("Car"));
    const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
    PlantCopy(own, "kept", OldTune(), file, 100);
    bool failReads = false;
    FileCalls calls = RealFileCalls();
    calls.faccessat = [](int at, const char* name, int mode, int flags) {
      return std::string(name) == "." && (mode & W_OK) != 0 ? (errno = EACCES, -1) : ::faccessat(at, name, mode, flags);
    };
    calls.openat = [own](int at, const char* name, int flags, mode_t mode) {
      const std::string asked = at == AT_FDCWD ? name : PathOf(at) + "/" + name;
      return asked == own ? (errno = EACCES, -1) : ::openat(at, name, flags, mode);
    };
    const auto failing = [&](int fd) { return failReads && PathOf(fd) == file; };
    calls.pread = [&](int fd, void* p, size_t n, off_t at) { return failing(fd) ? (errno = EIO, -1) : ::pread(fd, p, n, at); };
    calls.preadv = [&](int fd, const struct iovec* v, int count, off_t at) {
      return failing(fd) ? (errno = EIO, -1) : ::preadv(fd, v, count, at);
    };
    const ScopedFileCalls closed(calls);
    Tuner t(dir);
    ASSERT_TRUE(t.Open(file));
    const std::string notRead =
        "The folder " + own + " could not be read (opening " + own +
        ": Permission denied): copies of earlier versions of the file may be kept there.";
    ASSERT_EQ(t.box.shown.size(), 1u);
    EXPECT_NE(t.box.shown[0].text.find(notRead), std::string::npos) << t.box.shown[0].text;
    if (readFails) {
      failReads = true;
    } else {
      CutShort(file);
    }
    t.box.shown.clear();

    EXPECT_FALSE(t.kvx.SaveAs(file));

    ASSERT_EQ(t.box.shown.size(), 2u);
    EXPECT_EQ(t.box.shown[0].text, file + " was not saved. It can only be written in place, and a copy of its present "
                                          "contents could not be kept first (opening " +
                                       own + ": Permission denied). The file is unchanged.");
    const std::string state = readFails ? file + " could not be checked: reading it failed: Input/output error."
                                        : file + " does not read as a whole tune file.";
    EXPECT_EQ(t.box.shown[1].text, state + "\n\nThe tune on show for it in Tunediff is whole, and counts as not saved: "
                                           "Save As writes it under another name.\n\n" +
                                       notRead);
    EXPECT_EQ(t.box.shown[1].caption, readFails ? "File Not Checked" : "File Does Not Read Whole");
    EXPECT_EQ(t.box.shown[1].owner, platform::Owner::MainWindow);
    EXPECT_EQ(t.kvx.modified, 1);
  }
}

}  // namespace
}  // namespace tune
