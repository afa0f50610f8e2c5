// What a look found, whoever looked, becomes its box in one place: a table
// of what was found (the file whole, not whole, gone, not checked; its
// copies, dated by a save or not; a lookup that could not look) against
// what the box says for each caller, and what it must never say.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tunefile/look_box.h"
#include "files/file_calls.h"
#include "files/kept_copies_lookup.h"

namespace tune {
namespace {

using File = LookFound::File;
using files::KeptCopies;

// No test here creates either path on disk; both are text that goes into the findings and comes
// back inside the expected sentences.
const std::string kFile = "/t/car.kora";
const std::string kFolder = "/s/tunediff/1-2";

// Long before now, so that no box calls it later than now.
constexpr struct timespec kKept {1750000000, 0};

// A lookup that found one copy, which reads whole. savedAfter is left unset, and that is what
// "dated by no save" means in the rows below.
KeptCopies OneWholeCopy() {
  KeptCopies k;
  k.folder = kFolder;
  KeptCopies::Copy c;
  c.path = kFolder + "/kept.kora";
  c.name = "kept.kora";
  c.reads = KeptCopies::Reads::Whole;
  c.kept = kKept;
  k.newestFirst.push_back(c);
  return k;
}

// The same copy with a save sixty seconds after it was kept, at 1750000060 against 1750000000. Its
// row expects the copy to be called older than that save, and kMayHold to be left out.
KeptCopies DatedBySave() {
  KeptCopies k = OneWholeCopy();
  k.newestFirst[0].savedAfter = timespec{kKept.tv_sec + 60, 0};
  return k;
}

// A lookup that could not open the folder of copies: none is known.
KeptCopies FolderNotRead() {
  // newestFirst stays empty, as when there are no copies; the filled unlisted sets the two apart.
  // For a whole file at Open, no copies means no box, while this finding gives one that names the
  // folder and the reason.
  KeptCopies k;
  k.folder = kFolder;
  k.unlisted = "opening " + kFolder + ": Permission denied";
  return k;
}

// The tune on show in KVX1, read long after the copy was kept: it comes first.
const std::vector<TuneOnShow> kKvx1 = {
    TuneOnShow{"KVX1", files::FileMoment{{kKept.tv_sec + 3600, 0}, {kKept.tv_sec + 3600, 0}}}};

// The defaults stand for no tune on show and copies that were looked up. saveThere keeps what
// LookFound starts with, so the helpers below set it where their rows turn on it.
LookFound Found(File file, KeptCopies copies, std::vector<TuneOnShow> onShow = {}, bool lookedUp = true) {
  LookFound f;
  f.file = file;
  // The box quotes this after "could not be checked:", so NotAFile and StatusNotRead put their own
  // reason in its place after the call.
  if (file == File::NotChecked) f.why = "another program holds its lock, reading or saving it";
  f.copies = std::move(copies);
  f.copiesLookedUp = lookedUp;
  f.onShow = std::move(onShow);
  return f;
}

// The rows using this differ only in saveThere and the looker: SaveAsOnly (a closed folder) leaves
// Save As alone, WritesAnew (an open one) lets a save write the file anew.
LookFound Gone(SaveThere there) {
  LookFound f = Found(File::Gone, {}, kKvx1, false);
  f.saveThere = there;
  return f;
}

// A folder stands at the tune's path: nothing was opened.
LookFound NotAFile() {
  // The file is NotChecked, not Gone; saveThere is what keeps the box from promising a save at the
  // path.
  LookFound f = Found(File::NotChecked, {}, kKvx1, false);
  f.why = "it is a folder, not a tune file";
  f.saveThere = SaveThere::NotAFile;
  return f;
}

// The path's status could not be read: what stands there is not known.
LookFound StatusNotRead() {
  // Unlike NotAFile, NotKnown does not rule a save out: its row expects that saving there may
  // fail, with Save As offered beside it.
  LookFound f = Found(File::NotChecked, {}, kKvx1, false);
  f.why = "reading its status failed: Input/output error";
  f.saveThere = SaveThere::NotKnown;
  return f;
}

// Another program held the file's lock past the wait: no copy looked up.
LookFound HeldByAnother() {
  // With copiesLookedUp false alone, the box is expected to keep silent about copies.
  // copiesHeldOff beside it makes the box say that they were not looked up and that one may hold
  // changes.
  LookFound f = Found(File::NotChecked, {}, kKvx1, false);
  f.copiesHeldOff = true;
  return f;
}

// Expected for a copy with no later save, beside a whole file or one not checked. Forbidden where
// a save came after the copy, and where the file is not whole, since the copy is then the way
// back.
const std::string kMayHold =
    "No save of the file is known to have worked since that copy was kept, so it may hold changes the file lacks.";
const std::string kCopyOver = "copy it over";
const std::string kSaveAs = "Save As";

// One row of the table. A row with no caption expects no box, so its says and never stay empty.
struct Case {
  const char* name;
  LookFound found;
  Looker looker;
  // Goes to BoxOf as its last argument and also picks the expected buttons. Only the first row
  // sets it, the one whose text asks whether to remove the copy.
  bool asks = false;
  // The caption of the box; none: no box at all.
  std::optional<std::string> caption;
  // Each string must occur somewhere in the text; their order is not checked. Where two parts must
  // touch, a row joins them in one string with the blank line between, as the first row does after
  // kMayHold.
  std::vector<std::string> says = {};
  std::vector<std::string> never = {};
};

// Rows with the same finding show what the looker alone changes: for a file not whole, with no
// copy and a tune on show, a Rescan offers both a save and Save As, while the check before let go
// may speak only of the save.
TEST(LookBox, WhatWasFoundIsSaidTheSameByEveryCallerAndNoMore) {
  const Case cases[] = {
      {"a whole file opened, its copy dated by no save: it may hold more, and the question says so",
       Found(File::Whole, OneWholeCopy()), Looker::Open, true, "Earlier Versions Kept",
       {kFile + " reads as a whole tune file.", kMayHold + "\n\nTo look at it, open that copy",
        "\n\nRemove the copy now?"},
       {kCopyOver}},
      {"a whole file opened, its copy older than a save that worked after it",
       Found(File::Whole, DatedBySave()), Looker::Open, false, "Earlier Versions Kept",
       {"so that copy is older than that save.", "The copy stays until you remove it."},
       {kMayHold, "Remove"}},
      {"a whole file opened, no copy found where none could be missed", Found(File::Whole, {}), Looker::Open, false,
       std::nullopt},
      {"a whole file opened, the folder of copies not read", Found(File::Whole, FolderNotRead()), Looker::Open,
       false, "Earlier Versions Kept",
       {"The folder " + kFolder + " could not be read (opening " + kFolder +
        ": Permission denied): copies of earlier versions of the file may be kept there."},
       {"Remove", "stays"}},
      {"a whole file at a Rescan", Found(File::Whole, OneWholeCopy(), kKvx1), Looker::Rescan, false, std::nullopt},
      {"a whole file before it is let go", Found(File::Whole, OneWholeCopy(), kKvx1), Looker::LetGo, false,
       std::nullopt},
      {"a whole file after a save that did not save", Found(File::Whole, OneWholeCopy(), kKvx1), Looker::Save, false,
       std::nullopt},
      {"a file not whole at a Rescan: save or Save As", Found(File::NotWhole, {}, kKvx1), Looker::Rescan, false,
       "File Does Not Read Whole",
       {kFile + " does not read as a whole tune file. The tune on show for it in KVX1 is whole, and counts as not "
                "saved: saving it writes the file back whole, or Save As writes it under another name."}},
      {"a file not whole before it is let go: only what the question's Yes does",
       Found(File::NotWhole, {}, kKvx1), Looker::LetGo, false, "File Does Not Read Whole",
       {"counts as not saved: saving it writes the file back whole."}, {kSaveAs}},
      {"a file not whole after a save to it failed: the folder it could not read, and Save As alone",
       Found(File::NotWhole, FolderNotRead(), kKvx1), Looker::Save, false, "File Does Not Read Whole",
       {"counts as not saved: Save As writes it under another name.",
        "could not be read (opening " + kFolder + ": Permission denied)"},
       {"writes the file back"}},
      {"a file not whole, its way back a copy: copied over it", Found(File::NotWhole, OneWholeCopy()),
       Looker::Rescan, false, "File Does Not Read Whole", {"To go back to it, open that copy or copy it over " + kFile},
       {kMayHold}},
      {"a file not whole whose copies were not looked up: they are not told",
       Found(File::NotWhole, OneWholeCopy(), kKvx1, false), Looker::Rescan, false, "File Does Not Read Whole",
       {"saving it writes the file back whole"}, {"kept.kora"}},
      {"a file not whole, no copy and no tune on show: nothing to say", Found(File::NotWhole, {}), Looker::LetGo,
       false, std::nullopt},
      {"a file not checked, with a copy: no copy advised over a file that may be whole",
       Found(File::NotChecked, OneWholeCopy(), kKvx1), Looker::LetGo, false, "File Not Checked",
       {kFile + " could not be checked: another program holds its lock, reading or saving it.",
        "To look at it, open that copy", kMayHold},
       {kCopyOver, kSaveAs}},
      {"a file not checked, no copy, a tune on show", Found(File::NotChecked, {}, kKvx1), Looker::Rescan, false,
       "File Not Checked", {"could not be checked: another program holds its lock, reading or saving it. The tune"}},
      {"a file gone, its folder closed, before it is let go: what the question's Yes does there",
       Gone(SaveThere::SaveAsOnly), Looker::LetGo, false, "File Not Found",
       {kFile + ": there is no file at that path now.",
        "its folder takes no new file, so it cannot be saved at that path: Yes leaves it on show, where Save As can "
        "save it under another name."},
       {"writes the file"}},
      {"a folder at the path, before it is let go: no save is promised there", NotAFile(), Looker::LetGo, false,
       "File Not Checked",
       {kFile + " could not be checked: it is a folder, not a tune file. The tune on show for it in KVX1 is whole, "
                "and counts as not saved: nothing but a tune file can be written there, so it cannot be saved at that "
                "path: Yes leaves it on show, where Save As can save it under another name."},
       {"writes the file", "copies"}},
      {"a folder at the path at a Rescan: Save As alone", NotAFile(), Looker::Rescan, false, "File Not Checked",
       {"nothing but a tune file can be written there, so only Save As can save it, under another name."},
       {"writes the file"}},
      {"a path whose status could not be read, at a Rescan: no save promised there", StatusNotRead(),
       Looker::Rescan, false, "File Not Checked",
       {"counts as not saved: what stands at that path could not be checked, so saving it there may fail; Save As "
        "writes it under another name."},
       {"writes the file back", "copies"}},
      {"a file another program holds, before it is let go: its copies were not looked up, and the box says so",
       HeldByAnother(), Looker::LetGo, false, "File Not Checked",
       {"saving it writes the file back whole.\n\nIts kept copies were not looked up while another program holds "
        "it, so none is named here; one may hold changes the file lacks."},
       {kSaveAs}},
      {"a file gone, its folder closed, at a Rescan", Gone(SaveThere::SaveAsOnly), Looker::Rescan, false,
       "File Not Found", {"its folder takes no new file, so only Save As can save it, under another name."}},
      {"a file gone, its folder open, before it is let go", Gone(SaveThere::WritesAnew), Looker::LetGo, false,
       "File Not Found", {"saving it writes the file there anew."}, {kSaveAs}},
      {"a save that failed midway, its check of the file not read: nothing copied over it",
       Found(File::NotChecked, OneWholeCopy(), kKvx1), Looker::Damaging, false, "DWX Not Saved",
       {"Saving " + kFile + " failed. The file could not be checked: ", "Save As writes it under another name."},
       {kCopyOver, "writes the file back"}},
      {"a save that failed midway and damaged the file", Found(File::NotWhole, OneWholeCopy(), kKvx1),
       Looker::Damaging, false, "DWX Not Saved",
       {"The file is damaged: it does not read as a whole tune file.", "open that copy or copy it over"},
       {kMayHold}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<LookBox> box = BoxOf(kFile, c.found, c.looker, c.asks);
    // An assert, because the lines below read through both: once it holds, a box implies a
    // caption. A mismatch ends the test, and the later rows are not run.
    ASSERT_EQ(box.has_value(), c.caption.has_value());
    if (!box) continue;
    EXPECT_EQ(box->caption, *c.caption);
    for (const std::string& said : c.says) EXPECT_NE(box->text.find(said), std::string::npos) << said << "\nin:\n" << box->text;
    // The search is case-sensitive: the row of the dated copy forbids "Remove", the question,
    // while it expects "until you remove it".
    for (const std::string& not_said : c.never) {
      EXPECT_EQ(box->text.find(not_said), std::string::npos) << not_said << "\nin:\n" << box->text;
    }
    EXPECT_EQ(box->buttons, c.asks ? platform::Buttons::YesNoDefaultNo : platform::Buttons::Ok);
  }
}

// A copy is dated "later than now" only where it was stamped after the
// latest now can be: within the tick of now it was kept then.
TEST(LookBox, ACopyIsLaterThanNowOnlyPastNowsLatestBound) {
  // ahead is how many seconds the copy's stamp lies past the latest now: -5 is still short of that
  // bound, 5 is beyond it.
  for (const long ahead : {-5L, 5L}) {
    SCOPED_TRACE(ahead < 0 ? "within the tick of now" : "past now");
    files::FileCalls calls = files::RealFileCalls();
    // Now spans ten seconds about the copy, or lies wholly before it.
    calls.fileClock = [ahead] {
      // The copy is kept at 1750000000. With -5, now runs from 1749999995 to 1750000005 and the
      // copy lies inside; with 5, it runs from 1749999985 to 1749999995 and the copy lies after
      // both bounds.
      return files::FileMoment{{kKept.tv_sec - 5 - (ahead > 0 ? 10 : 0), 0}, {kKept.tv_sec - ahead, 0}};
    };
    // Must stand before BoxOf is called, and lasts to the end of this pass; the next pass starts
    // again from the real calls.
    const files::ScopedFileCalls clock(calls);

    // The copy is what brings up a box here: for a file not whole with no copy and no tune on
    // show, the table expects none.
    const std::optional<LookBox> box = BoxOf(kFile, Found(File::NotWhole, OneWholeCopy()), Looker::Rescan);

    ASSERT_TRUE(box);
    EXPECT_NE(box->text.find(ahead < 0 ? ", kept on " : ", later than now, is:"), std::string::npos) << box->text;
  }
}

}  // namespace
}  // namespace tune
