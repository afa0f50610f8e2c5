// What stands at a tune's path decides what is said of it and what a save
// can do there: a tune opened through a link to its file is that file's, a
// tune's own path names it after its file was replaced, and a save to a path
// where no tune file can be written says what stands there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tunefile/global_layout.h"
#include "tunefile/kvx.h"
#include "tunefile/tune_save_names.h"
#include "files/file_calls.h"
#include "support/temp_dir.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

namespace fs = std::filesystem;
using namespace save_child;
using platform::Answer;
using testing_support::TempDir;

std::string NameOf(const CKVX& kvx) { return kvx.data().global.Text(global::kName, global::kNameSize); }

// The window with tunes/car.kora open in KVX1.
struct CarInKvx1 {
  CarInKvx1() { EXPECT_TRUE(w.Open(w.kvx1, w.dialog1, file)); }
  TempDir dir;
  const std::string file = CarTune(dir);
  Window w{dir};
};

// KVX1 opens car.kora through a link to it, KVX2 by its own path; another
// program cuts the file short. KVX1's Rescan, through the link, finds the
// file both show: both tunes count as not saved and are named. KVX1's save,
// through the link, writes the file back whole and leaves the link a link.
TEST(TunePathKinds, ATuneOpenedThroughALinkIsItsFilesTune) {
  TempDir dir;
  const std::string file = CarTune(dir);
  const std::string link = dir.File("car-link.kora");
  fs::create_symlink(file, link);
  Window w(dir);
  ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, link));
  ASSERT_TRUE(w.Open(w.kvx2, w.dialog2, file));
  fs::resize_file(file, fs::file_size(file) / 2);

  w.kvx1.Reload();

  // The reader's word of what is wrong, then the one box about the file.
  ASSERT_EQ(w.box.shown.size(), 2u);
  EXPECT_EQ(w.box.shown[1].text, NotWholeBox(link, {"KVX1", "KVX2"}));
  EXPECT_EQ(w.kvx1.modified, 1);
  EXPECT_EQ(w.kvx2.modified, 1);
  EXPECT_EQ(w.kvx1.path, link);

  w.box.shown.clear();
  w.kvx1.Save();

  EXPECT_TRUE(w.box.shown.empty()) << w.box.shown.front().text;
  EXPECT_EQ(w.kvx1.modified, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), file);
  CKVX reread;
  ASSERT_TRUE(reread.Read(file));
  EXPECT_EQ(NameOf(reread), "Car");
}

// The tune's file is replaced by a cut, read-only file (another file, by
// identity), then the tune is saved: the save is refused, and the box after
// it names the tune on show by its own path, not by the file it was read
// from, and names Save As alone.
TEST(TunePathKinds, AFailedSaveNamesItsOwnTuneByItsPath) {
  CarInKvx1 car;
  TempDir& dir = car.dir;
  const std::string& file = car.file;
  Window& w = car.w;
  const std::string cut = dir.File("tunes/cut.kora");
  WriteBytes(cut, OtherTune("Cut"));
  fs::resize_file(cut, fs::file_size(cut) / 2);
  ASSERT_EQ(::chmod(cut.c_str(), 0444), 0);
  fs::rename(cut, file);
  w.kvx1.data().global.SetText(global::kName, global::kNameSize, "Edited");
  w.kvx1.modified = 1;

  EXPECT_FALSE(w.kvx1.SaveAs(file));

  ASSERT_EQ(w.box.shown.size(), 2u);
  EXPECT_TRUE(w.box.shown[0].text.starts_with("There was a problem saving " + file + ".\n\n"))
      << w.box.shown[0].text;
  EXPECT_EQ(w.box.shown[1].text, NotWholeBox(file, {"KVX1"}, CopiesSeen::Then::SaveAs));
  EXPECT_EQ(w.kvx1.modified, 1);
}

// Where a folder, a FIFO or a socket stands at the tune's path, a Save says
// so, and the tune on show stays edited; a Save As to such a path too.
TEST(TunePathKinds, ASaveWhereNoTuneFileCanBeSaysWhatStandsThere) {
  struct Case {
    const char* name;
    const char* kind;
    void (*make)(const std::string&);
  };
  const Case cases[] = {
      {"a folder", "a folder", [](const std::string& p) { fs::create_directory(p); }},
      {"a FIFO", "a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a link to a folder", "a folder",
       [](const std::string& p) {
         fs::create_directory(p + ".d");
         fs::create_symlink(p + ".d", p);
       }},
  };
  for (const Case& c : cases) {
    for (const bool saveAs : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (saveAs ? ", Save As" : ", Save"));
      TempDir dir;
      const std::string file = CarTune(dir);
      const std::string target = saveAs ? dir.File("tunes/other.kora") : file;
      Window w(dir);
      ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
      w.kvx1.modified = 1;
      fs::remove(target);
      c.make(target);

      EXPECT_FALSE(w.kvx1.SaveAs(target));

      EXPECT_EQ(w.Texts(), std::vector<std::string>{"There was a problem saving " + target + ".\n\n" + target +
                                                    " is " + c.kind + ", not a tune file."});
      EXPECT_EQ(w.kvx1.modified, 1);
    }
  }
}

// Before an unedited tune is let go, a FIFO at its path is said in one box
// that promises no save there; Yes to the question then fails, saying what
// stands there, and the tune stays on show.
TEST(TunePathKinds, YesWhereAFifoStandsSaysWhyAndKeepsTheTune) {
  CarInKvx1 car;
  const std::string& file = car.file;
  Window& w = car.w;
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  w.box.Script({Answer::Ok, Answer::Yes});

  EXPECT_FALSE(w.kvx1.Open());

  EXPECT_EQ(w.Texts(),
            (std::vector<std::string>{
                file + " could not be checked: it is a FIFO, not a tune file. " +
                    OnShow({"KVX1"}, SaveCan::NotAFile, false, CopiesSeen::Then::SaveQuestion),
                kOpenQuestion, "There was a problem saving " + file + ".\n\n" + file + " is a FIFO, not a tune file."}));
  EXPECT_TRUE(w.dialog1.opened.size() == 1u) << "no dialog after a failed save";
  EXPECT_EQ(NameOf(w.kvx1), "Car");
  EXPECT_EQ(w.kvx1.modified, 1);
}

// The tune's file is gone and its folder takes no new file (this user may
// neither make nor name one there, by the file calls): the box before the
// question says what Yes does there, and Yes fails, saying the step and why.
TEST(TunePathKinds, YesWhereTheFolderTakesNoNewFileSaysWhy) {
  TempDir dir;
  const std::string file = CarTune(dir);
  const std::string folder = dir.File("tunes");
  Window w(dir);
  ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
  fs::remove(file);
  files::FileCalls closed = files::RealFileCalls();
  closed.faccessat = [folder](int at, const char* name, int mode, int flags) {
    std::string asked = name;
    while (asked.size() > 1 && asked.back() == '/') asked.pop_back();
    if ((mode & W_OK) != 0 && asked == folder) return errno = EACCES, -1;
    return ::faccessat(at, name, mode, flags);
  };
  closed.openat = [](int at, const char* name, int flags, mode_t mode) {
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) return errno = EACCES, -1;
    return ::openat(at, name, flags, mode);
  };
  const files::ScopedFileCalls calls(closed);
  w.box.Script({Answer::Ok, Answer::Yes});

  EXPECT_FALSE(w.kvx1.Open());

  const std::vector<std::string> texts = w.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], GoneBox(file, {"KVX1"}, SaveCan::SaveAsOnly, CopiesSeen::Then::SaveQuestion));
  EXPECT_EQ(texts[1], kOpenQuestion);
  const std::string head = "There was a problem saving " + file + ".\n\n";
  EXPECT_TRUE(texts[2].starts_with(head) && texts[2].ends_with(": Permission denied.") &&
              texts[2].size() > head.size() + 20)
      << texts[2];
  EXPECT_EQ(NameOf(w.kvx1), "Car");
  EXPECT_EQ(w.kvx1.modified, 1);
}

// Another program takes the save's new file from its name in the instant
// before its rename and puts a file of its own there: the rename moves that
// file over the tune's. The save says so, and the tune on show, unedited
// before, counts as not saved.
TEST(TunePathKinds, ASaveWhoseNameAnotherProgramFilledIsNotSaved) {
  CarInKvx1 car;
  TempDir& dir = car.dir;
  const std::string& file = car.file;
  Window& w = car.w;
  const std::string away = dir.File("away.kora");
  files::FileCalls swapped = files::RealFileCalls();
  swapped.renameat = [away, done = std::make_shared<bool>(false)](int fromFolder, const char* from, int toFolder,
                                                                  const char* to) {
    if (!*done && kTuneSaveNames.unfinished.Matches(from)) {
      *done = true;
      if (::renameat(fromFolder, from, AT_FDCWD, away.c_str()) != 0) return errno = EPERM, -1;
      const int fd = ::openat(fromFolder, from, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) return errno = EPERM, -1;
      ::close(fd);
    }
    return ::renameat(fromFolder, from, toFolder, to);
  };
  {
    const files::ScopedFileCalls calls(swapped);
    EXPECT_FALSE(w.kvx1.SaveAs(file));
  }

  ASSERT_TRUE(fs::exists(away)) << "the new file was not taken";
  EXPECT_EQ(fs::file_size(file), 0u) << "the other program's file is at the name";
  EXPECT_EQ(w.Texts(), std::vector<std::string>{"There was a problem saving " + file +
                                                ".\n\nThe file renamed over the old one was not the one this save "
                                                "wrote: another program put its own file at the new file's name, or "
                                                "took the file from its name at once."});
  EXPECT_EQ(w.kvx1.modified, 1);
}

}  // namespace
}  // namespace tune
