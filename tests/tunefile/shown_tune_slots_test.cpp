// Every tune on show of a file counts, whichever slot read it: where any slot
// finds that a file no longer reads whole, each whole tune on show of that
// file (the same file, by whatever path) counts as not saved and is named
// first, with its slot; and before an unedited tune is let go its file is
// checked, so that nothing whole is let go unasked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tunefile/global_layout.h"
#include "tunefile/kvx.h"
#include "tunefile/shown_tunes.h"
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

void CutShort(const std::string& file) { fs::resize_file(file, fs::file_size(file) / 2); }

std::string NameOf(const CKVX& kvx) { return kvx.data().global.Text(global::kName, global::kNameSize); }

// The messages of the reader alone, reading `file`.
std::vector<std::string> ReaderTexts(const std::string& file) {
  platform::RecordingMessageBox box;
  CKVX kvx({&box});
  (void)kvx.Read(file);
  std::vector<std::string> t;
  for (const auto& m : box.shown) t.push_back(m.text);
  return t;
}

// KVX1 shows car.kora, unedited, read from it or saved to it; another
// program cuts it short; KVX2 opens it, by its own path or through a linked
// folder: KVX1's whole tune is named first, with its slot, before an older
// kept copy, and counts as not saved, so that KVX1's next Open asks before
// its dialog.
TEST(ShownTuneSlots, AnotherSlotFindingTheFileCutShortNamesTheTuneOnShowFirst) {
  for (const bool saved : {false, true}) {
    for (const bool linked : {false, true}) {
      for (const bool withCopy : {false, true}) {
      SCOPED_TRACE(std::string(saved ? "saved to it" : "read from it") +
                   (linked ? ", through a linked folder" : ", by its path") +
                   (withCopy ? ", an older copy kept" : ", no copy"));
      TempDir dir;
      const std::string file = dir.File("car.kora");
      WriteBytes(saved ? dir.File("first.kora") : file, OtherTune("Car"));
      fs::create_directory_symlink(dir.path(), dir.File("linked"));
      const std::string spelled = linked ? dir.File("linked/car.kora") : file;
      Window w(dir);
      if (saved) {
        // Save As, as the window does it: the file saved is the tune's file from now on.
        ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, dir.File("first.kora")));
        ASSERT_TRUE(w.kvx1.SaveAs(file));
        w.kvx1.path = file;
      } else {
        ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
      }
      const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
      if (withCopy) PlantCopy(own, "kept", OldTune(), file, 100);
      CutShort(file);
      const std::vector<std::string> reader = ReaderTexts(file);

      EXPECT_FALSE(w.Open(w.kvx2, w.dialog2, spelled));

      EXPECT_EQ(w.kvx1.modified, 1) << "KVX1's tune counts as not saved";
      EXPECT_EQ(w.kvx2.loaded, 0);
      if (withCopy) {
        CopiesSeen seen{own, own + "/kept.kora"};
        seen.onShowFirst = {"KVX1"};
        EXPECT_EQ(w.Texts(), std::vector<std::string>{CopiesBox(spelled, seen, false)});
      } else {
        std::vector<std::string> expected = reader;
        expected.push_back(NotWholeBox(spelled, {"KVX1"}));
        EXPECT_EQ(w.Texts(), expected);
      }

      // KVX1's Open asks first; No, then a cancelled dialog, keeps the tune.
      w.box.shown.clear();
      w.box.Script({Answer::No});
      w.dialog1.Script(std::nullopt);
      EXPECT_FALSE(w.kvx1.Open());
      EXPECT_EQ(w.Texts(), std::vector<std::string>{kOpenQuestion});
      EXPECT_EQ(NameOf(w.kvx1), "Car");
      }
    }
  }
}

// Whichever slot finds the file cut short, the box names the slot whose
// tune is on show of it: KVX2's when KVX1 opens the file, and no other slot's
// tune of another file counts as not saved; where a slot's own file is gone,
// only that slot's tune counts.
TEST(ShownTuneSlots, TheBoxNamesTheSlotThatShowsTheFileAndNoOther) {
  TempDir dir;
  const std::string car = dir.File("car.kora"), bike = dir.File("bike.kora");
  WriteBytes(car, OtherTune("Car"));
  WriteBytes(bike, OtherTune("Bike"));
  Window w(dir);
  ASSERT_TRUE(w.Open(w.kvx2, w.dialog2, car));
  ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, bike));
  CutShort(car);
  const std::vector<std::string> reader = ReaderTexts(car);

  w.box.Script({Answer::No});  // KVX1's bike tune is let go unedited: its file is whole
  EXPECT_FALSE(w.Open(w.kvx1, w.dialog1, car));

  std::vector<std::string> expected = reader;
  expected.push_back(NotWholeBox(car, {"KVX2"}));
  EXPECT_EQ(w.Texts(), expected);
  EXPECT_EQ(w.kvx2.modified, 1);
  EXPECT_EQ(NameOf(w.kvx1), "Bike") << "the failed open keeps KVX1's tune";
  EXPECT_EQ(w.kvx1.modified, 0);

  // KVX1's own file gone: a Rescan marks KVX1's tune alone, not KVX2's of another file.
  w.box.shown.clear();
  w.kvx2.modified = 0;
  fs::remove(bike);
  w.kvx1.Reload();
  EXPECT_EQ(w.Texts(), std::vector<std::string>{GoneBox(bike, {"KVX1"}, SaveCan::WriteAnew)});
  EXPECT_EQ(w.kvx1.modified, 1);
  EXPECT_EQ(w.kvx2.modified, 0);
}

// Removing one slot's tune from the tunes on show, or letting that tune go,
// takes that one away and leaves every other with its slot.
TEST(ShownTuneSlots, RemovingASlotsTuneLeavesEveryOther) {
  CKVX one{KvxPorts{}}, two{KvxPorts{}}, three{KvxPorts{}};
  CKVX* const tunes[] = {&one, &two, &three};
  const std::string slots[] = {"KVX1", "KVX2", "KVX3"};
  for (size_t removed = 0; removed < 3; ++removed) {
    SCOPED_TRACE(slots[removed]);
    ShownTunes shown;
    for (size_t i = 0; i < 3; ++i) shown.Add(*tunes[i], slots[i]);

    shown.Remove(*tunes[removed]);

    std::vector<std::string> left, expected;
    for (const ShownTunes::Shown& s : shown.All()) left.push_back(s.slot);
    for (size_t i = 0; i < 3; ++i) {
      if (i != removed) expected.push_back(slots[i]);
      EXPECT_EQ(shown.SlotOf(*tunes[i]), i == removed ? std::string() : slots[i]);
    }
    EXPECT_EQ(left, expected);
  }
  // A tune let go takes itself away.
  ShownTunes shown;
  KvxPorts ports;
  ports.shownTunes = &shown;
  CKVX stays{ports};
  shown.Add(stays, "KVX1");
  {
    CKVX goes{ports};
    shown.Add(goes, "KVX2");
  }
  ASSERT_EQ(shown.All().size(), 1u);
  EXPECT_EQ(shown.All().front().kvx, &stays);
  EXPECT_EQ(shown.SlotOf(stays), "KVX1");
}

// A slot that never loaded a tune shows none, even where it saved to the
// file: a Rescan that finds that file cut short names the slot whose tune
// is on show of it, and counts the empty slot as nothing.
TEST(ShownTuneSlots, ASlotThatNeverLoadedATuneIsNoTuneOnShow) {
  TempDir dir;
  const std::string file = dir.File("car.kora");
  Window w(dir);
  ASSERT_TRUE(w.kvx2.SaveAs(file));
  ASSERT_EQ(w.kvx2.loaded, 0);
  ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
  CutShort(file);
  std::vector<std::string> expected = ReaderTexts(file);
  expected.push_back(NotWholeBox(file, {"KVX1"}));
  w.box.shown.clear();

  w.kvx1.Reload();

  EXPECT_EQ(w.Texts(), expected);
  EXPECT_EQ(w.kvx1.modified, 1);
  EXPECT_EQ(w.kvx2.modified, 0) << "the empty slot counts as a tune not saved";
}

// A folder that takes no new file, by the file calls: the tuner may not
// write it.
files::FileCalls FolderClosed(const std::string& folder) {
  files::FileCalls c = files::RealFileCalls();
  c.faccessat = [folder](int at, const char* name, int mode, int flags) {
    std::string asked = name;
    while (asked.size() > 1 && asked.back() == '/') asked.pop_back();
    if ((mode & W_OK) != 0 && asked == folder) {
      errno = EACCES;
      return -1;
    }
    return ::faccessat(at, name, mode, flags);
  };
  return c;
}

struct LetGoCase {
  const char* name;
  // What happens to the file (at the path given) after KVX1 read it.
  std::function<void(TempDir&, const std::string&)> change;
  bool folderClosed = false;
  // The box before the question, by the file's path; empty: no box, no question.
  std::function<std::string(const std::string&)> box = {};
};

// The question to save follows the box: it advises nothing else.
constexpr CopiesSeen::Then kQuestion = CopiesSeen::Then::SaveQuestion;

const LetGoCase kLetGoCases[] = {
    {"untouched", [](TempDir&, const std::string&) {}},
    {"replaced by another whole tune",
     [](TempDir& d, const std::string& f) {
       WriteBytes(d.File("other.kora"), OtherTune("Other"));
       fs::rename(d.File("other.kora"), f);
     }},
    {"cut short", [](TempDir&, const std::string& f) { CutShort(f); }, false,
     [](const std::string& f) { return NotWholeBox(f, {"KVX1"}, kQuestion); }},
    {"replaced by a file that does not read whole",
     [](TempDir& d, const std::string& f) {
       WriteBytes(d.File("other.kora"), TornTune());
       fs::rename(d.File("other.kora"), f);
     },
     false, [](const std::string& f) { return NotWholeBox(f, {"KVX1"}, kQuestion); }},
    {"deleted, its folder writable", [](TempDir&, const std::string& f) { fs::remove(f); }, false,
     [](const std::string& f) { return GoneBox(f, {"KVX1"}, SaveCan::WriteAnew, kQuestion); }},
    {"moved away, its folder closed", [](TempDir& d, const std::string& f) { fs::rename(f, d.File("moved.kora")); },
     true, [](const std::string& f) { return GoneBox(f, {"KVX1"}, SaveCan::SaveAsOnly, kQuestion); }},
};

// Before Open lets an unedited tune go, its file is checked once by its path:
// where it does not read whole, or is gone, one box says so and what saving
// can do there, and the question comes; the tune is kept on No and a
// cancelled dialog. A file that reads whole, whichever it is, asks nothing.
TEST(ShownTuneSlots, OpenChecksTheFileOfAnUneditedTuneBeforeLettingItGo) {
  for (const LetGoCase& c : kLetGoCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = CarTune(dir);
    const std::string folder = dir.File("tunes");
    Window w(dir);
    ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
    c.change(dir, file);
    std::optional<files::ScopedFileCalls> closed;
    if (c.folderClosed) closed.emplace(FolderClosed(folder));
    w.box.Script({Answer::No});
    w.dialog1.Script(std::nullopt);

    EXPECT_FALSE(w.kvx1.Open());

    EXPECT_EQ(w.dialog1.opened.size(), 2u) << "the dialog comes after";
    if (c.box) {
      EXPECT_EQ(w.Texts(), (std::vector<std::string>{c.box(file), kOpenQuestion}));
      EXPECT_EQ(w.kvx1.modified, 1);
    } else {
      EXPECT_TRUE(w.box.shown.empty()) << w.box.shown.front().text;
      EXPECT_EQ(w.kvx1.modified, 0);
    }
    EXPECT_EQ(NameOf(w.kvx1), "Car");
    EXPECT_EQ(w.kvx1.path, file);
  }
}

// A Rescan of a file deleted or moved away says there is no file at that
// path now, and what saving the tune on show can do there.
TEST(ShownTuneSlots, RescanOfAFileGoneFromItsPath) {
  for (const bool closedFolder : {false, true}) {
    for (const bool moved : {false, true}) {
      SCOPED_TRACE(std::string(moved ? "moved" : "deleted") + (closedFolder ? ", folder closed" : ""));
      TempDir dir;
      const std::string file = CarTune(dir);
      const std::string folder = dir.File("tunes");
      Window w(dir);
      ASSERT_TRUE(w.Open(w.kvx1, w.dialog1, file));
      if (moved) {
        fs::rename(file, dir.File("moved.kora"));
      } else {
        fs::remove(file);
      }
      std::optional<files::ScopedFileCalls> closed;
      if (closedFolder) closed.emplace(FolderClosed(folder));

      w.kvx1.Reload();

      EXPECT_EQ(w.Texts(), std::vector<std::string>{GoneBox(
                               file, {"KVX1"}, closedFolder ? SaveCan::SaveAsOnly : SaveCan::WriteAnew)});
      EXPECT_EQ(w.kvx1.modified, 1);
      EXPECT_EQ(NameOf(w.kvx1), "Car");
    }
  }
}

// The kept reader holds nothing of one check into the next: a whole file, a
// torn one and a whole one again, each read as it is.
TEST(ShownTuneSlots, EachCheckOfAFileReadsItAfresh) {
  TempDir dir;
  const std::string whole = dir.File("whole.kora"), torn = dir.File("torn.kora");
  WriteBytes(whole, OtherTune("Whole"));
  WriteBytes(torn, TornTune());
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog;
  CKVX kvx({&box, &dialog});
  for (const std::string& f : {whole, torn, whole, torn}) {
    SCOPED_TRACE(f);
    // An unedited tune of `f` let go: its file is checked by the kept reader.
    kvx.path = f;
    kvx.loaded = 1;
    kvx.modified = 0;
    box.shown.clear();
    box.Script({Answer::No});
    dialog.Script(std::nullopt);
    EXPECT_FALSE(kvx.Open());
    EXPECT_EQ(kvx.modified, f == torn ? 1 : 0);
    EXPECT_EQ(box.shown.size(), f == torn ? 2u : 0u);
  }
}

}  // namespace
}  // namespace tune
