/*
 * Drives the document's close, rescan and new-document calls with a scripted message box answering
 * for the user and tune files in a temporary folder. The tests set path, loaded and modified on
 * the two tunes directly, and script the answers before the call that asks for them. Afterwards
 * they check the boxes shown, the flags, and the files on disk. The name stored in a tune tells an
 * edited copy in memory from the one on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "support/temp_dir.h"

namespace tune::doc {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::MessageRequest;
using platform::Owner;
using testing::DocFixture;
using testing_support::TempDir;

const char* const kCloseQuestion = "This KVX has changed. Would you like to save it?";

std::string TuneName(const CKVX& kvx) { return kvx.data().global.Text(global::kName, global::kNameSize); }

// A tune file on disk whose name tells it apart.
void WriteTune(const std::string& path, const std::string& name) {
  CKVX t;
  t.data().global.SetText(global::kName, global::kNameSize, name);
  t.SaveAs(path);
  // A fatal assertion in a helper returns from the helper only; the calling test goes on.
  ASSERT_TRUE(std::filesystem::exists(path));
}

// Writes nothing to disk, so a file found at the path later was put there by a save.
void MarkLoadedAndChanged(CKVX& kvx, const std::string& path, const std::string& name) {
  kvx.path = path;
  kvx.loaded = 1;
  kvx.modified = 1;
  kvx.data().global.SetText(global::kName, global::kNameSize, name);
}

TEST(ComparerDoc, StartsWithTwoBlankFilesAndNoPage) {
  DocFixture f;
  const CKVX blank;
  EXPECT_EQ(f.doc.currentPage, -1);
  EXPECT_EQ(f.doc.showDifferencesOnly, 0);
  EXPECT_FALSE(f.doc.IsModified());
  for (const CKVX* k : {&f.doc.kvx1, &f.doc.kvx2}) {
    EXPECT_EQ(k->loaded, 0);
    EXPECT_EQ(k->modified, 0);
    EXPECT_EQ(k->path, "");
    EXPECT_EQ(testing::Snapshot(k->data()), testing::Snapshot(blank.data()));
  }

  // A new-document request of the frame leaves everything as it was.
  f.doc.currentPage = 3013;
  // Values other than the starting ones, so that a reset of any of them would show.
  f.doc.showDifferencesOnly = 1;
  f.doc.kvx1.path = "/a.kora";
  f.doc.kvx2.modified = 1;
  EXPECT_TRUE(f.doc.OnNewDocument());
  EXPECT_EQ(f.doc.currentPage, 3013);
  EXPECT_EQ(f.doc.showDifferencesOnly, 1);
  EXPECT_EQ(f.doc.kvx1.path, "/a.kora");
  EXPECT_EQ(f.doc.kvx2.modified, 1);
}

TEST(ComparerDoc, CloseAsksForEachChangedFileFileOneFirst) {
  struct Row {
    const char* name;
    bool loaded1, modified1, loaded2, modified2;
    std::vector<Answer> answers;
    std::vector<int> askedFor;  // which files were asked about, in order
    bool saved1, saved2;
  };
  // The two rows without questions show that a modified flag alone is not enough: a tune must also
  // be loaded to be asked about.
  const Row rows[] = {
      {"both changed, no to both", true, true, true, true, {Answer::No, Answer::No}, {1, 2}, false, false},
      {"both changed, yes to both", true, true, true, true, {Answer::Yes, Answer::Yes}, {1, 2}, true, true},
      {"both changed, yes to file 2 only", true, true, true, true, {Answer::No, Answer::Yes}, {1, 2}, false, true},
      {"only file 2 changed", true, false, true, true, {Answer::Yes}, {2}, false, true},
      {"changed but not loaded", false, true, false, true, {}, {}, false, false},
      {"nothing loaded", false, false, false, false, {}, {}, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    // A new folder and document for each row keep files and recorded boxes of one row out of the
    // next.
    DocFixture f;
    const std::string p1 = dir.File("one.kora"), p2 = dir.File("two.kora");
    MarkLoadedAndChanged(f.doc.kvx1, p1, "First");
    MarkLoadedAndChanged(f.doc.kvx2, p2, "Second");
    // Replaces the flags the helper has just set; path and name stay, also for a tune that counts
    // as not loaded.
    f.doc.kvx1.loaded = r.loaded1;
    f.doc.kvx1.modified = r.modified1;
    f.doc.kvx2.loaded = r.loaded2;
    f.doc.kvx2.modified = r.modified2;
    // An unedited tune's file is on disk, whole, as it was read: the close's
    // check of it finds it untouched.
    const bool onDisk1 = r.loaded1 && !r.modified1, onDisk2 = r.loaded2 && !r.modified2;
    if (onDisk1) WriteTune(p1, "First");
    if (onDisk2) WriteTune(p2, "Second");
    f.box.Script(r.answers);

    EXPECT_TRUE(f.doc.OnCloseDocument());

    std::vector<MessageRequest> expected;
    // The caption carries the path, so comparing the whole list checks which file was asked about
    // as well as the order.
    for (int file : r.askedFor)
      expected.push_back({Owner::None, kCloseQuestion, file == 1 ? p1 : p2, Buttons::YesNo, Icon::None});
    EXPECT_EQ(f.box.shown, expected);
    // With "yes to file 2 only", p1 must be absent and p2 present: answering No writes nothing.
    EXPECT_EQ(std::filesystem::exists(p1), r.saved1 || onDisk1);
    EXPECT_EQ(std::filesystem::exists(p2), r.saved2 || onDisk2);
    if (r.saved1) {
      CKVX back;
      ASSERT_TRUE(back.Read(p1));
      EXPECT_EQ(TuneName(back), "First");
      EXPECT_EQ(f.doc.kvx1.modified, 0);
    }
    if (r.saved2) {
      CKVX back;
      ASSERT_TRUE(back.Read(p2));
      EXPECT_EQ(TuneName(back), "Second");
      EXPECT_EQ(f.doc.kvx2.modified, 0);
    }
  }
}

// A save the user asked for that fails keeps the program open: the close is
// refused and the file keeps its changes.
TEST(ComparerDoc, FailedSaveAtCloseCancelsTheClose) {
  struct Row {
    const char* name;
    bool file1Fails;
    std::vector<Answer> answers;
    int questions;  // close questions asked before the close stopped
  };
  // In the first row the last Yes is left for a question about file 2; a count of 1 shows that the
  // close stopped before asking it. In the second row file 1 saves, so both questions come up.
  const Row rows[] = {
      {"file 1 fails", true, {Answer::Yes, Answer::Ok, Answer::Yes}, 1},
      {"file 2 fails", false, {Answer::Yes, Answer::Yes}, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    DocFixture f;
    const std::string good = dir.File("good.kora");
    // Nothing creates missing-folder, so a save to this path has no directory to write into.
    const std::string bad = dir.File("missing-folder/bad.kora");
    MarkLoadedAndChanged(f.doc.kvx1, r.file1Fails ? bad : good, "First");
    MarkLoadedAndChanged(f.doc.kvx2, r.file1Fails ? good : bad, "Second");
    f.box.Script(r.answers);

    EXPECT_FALSE(f.doc.OnCloseDocument());

    CKVX& failed = r.file1Fails ? f.doc.kvx1 : f.doc.kvx2;
    EXPECT_EQ(failed.modified, 1);
    EXPECT_EQ(TuneName(failed), r.file1Fails ? "First" : "Second");
    int questions = 0;
    // Counts by text because the list also holds the box that reports the failed save.
    for (const MessageRequest& m : f.box.shown) questions += m.text == kCloseQuestion;
    EXPECT_EQ(questions, r.questions);
    ASSERT_FALSE(f.box.shown.empty());
    EXPECT_EQ(f.box.shown.back().caption, "DWX Not Saved");
    EXPECT_FALSE(std::filesystem::exists(bad));
  }
}

TEST(ComparerDoc, RescanReadsBothFilesAgain) {
  TempDir dir;
  const std::string p1 = dir.File("one.kora"), p2 = dir.File("two.kora");
  WriteTune(p1, "Disk One");
  WriteTune(p2, "Disk Two");

  // Unchanged files: no question, both as on disk.
  {
    DocFixture f;
    // Each pair holds a pointer to the document's own tune, so the writes reach it. The names in
    // memory stay blank, and "Disk One" can only come from reading the file.
    for (auto [k, p] : {std::pair{&f.doc.kvx1, p1}, std::pair{&f.doc.kvx2, p2}}) {
      k->path = p;
      k->loaded = 1;
    }
    f.doc.RescanFiles();
    EXPECT_TRUE(f.box.shown.empty());
    EXPECT_EQ(TuneName(f.doc.kvx1), "Disk One");
    EXPECT_EQ(TuneName(f.doc.kvx2), "Disk Two");
    EXPECT_EQ(f.doc.kvx1.loaded, 1);
    EXPECT_EQ(f.doc.kvx2.modified, 0);
  }
  // File 1 changed, answer No: its changes are dropped for the file on disk.
  {
    DocFixture f;
    MarkLoadedAndChanged(f.doc.kvx1, p1, "Edited");
    f.doc.kvx2.path = p2;
    f.doc.kvx2.loaded = 1;
    // One answer is enough: file 2 is loaded but unchanged, so it is read again without a
    // question.
    f.box.Script({Answer::No});
    f.doc.RescanFiles();
    ASSERT_EQ(f.box.shown.size(), 1u);
    EXPECT_EQ(f.box.shown[0].caption, p1);
    EXPECT_EQ(TuneName(f.doc.kvx1), "Disk One");
    EXPECT_EQ(f.doc.kvx1.modified, 0);
    EXPECT_EQ(TuneName(f.doc.kvx2), "Disk Two");
  }
}

}  // namespace
}  // namespace tune::doc
