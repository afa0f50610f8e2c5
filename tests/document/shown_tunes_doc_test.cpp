// The document's two slots know each other's tunes on show, by slot name;
// and its close checks each unedited tune's file before it lets it go.
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "tunefile/global_layout.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "files/file_calls.h"
#include "support/planted_copy.h"
#include "support/state_home_set.h"
#include "support/temp_dir.h"

namespace tune::doc {
namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::MessageRequest;
using platform::Owner;
using testing_support::TempDir;

const char* const kCloseQuestion = "This KVX has changed. Would you like to save it?";

// `letGo`: the question to save follows, and the box names only what its Yes does.
std::string NotWholeOnShow(const std::string& file, const char* slot, bool letGo = false) {
  return file + " does not read as a whole tune file. The tune on show for it in " + slot +
         " is whole, and counts as not saved: saving it writes the file back whole" +
         (letGo ? "." : ", or Save As writes it under another name.");
}

struct Fixture {
  TempDir dir;
  testing_support::StateHomeSet state{dir.File("state")};
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog;
  CKORAKVXComparerDoc doc{{&box, &dialog}};
  std::string file = dir.File("car.kora");

  Fixture() {
    CKVX t;
    t.data().global.SetText(global::kName, global::kNameSize, "Car");
    EXPECT_TRUE(t.SaveAs(file));
  }
  bool Open(CKVX& kvx) {
    dialog.Script(file);
    return kvx.Open();
  }
  void CutShort() { fs::resize_file(file, fs::file_size(file) / 2); }
};

// KVX2 opening the damaged file of KVX1's tune names KVX1 by its slot, and
// KVX1's tune counts as not saved.
TEST(ShownTunesDoc, TheSlotsAreNamedToEachOther) {
  Fixture f;
  ASSERT_TRUE(f.Open(f.doc.kvx1));
  f.CutShort();

  EXPECT_FALSE(f.Open(f.doc.kvx2));

  ASSERT_FALSE(f.box.shown.empty());
  EXPECT_EQ(f.box.shown.back().text, NotWholeOnShow(f.file, "KVX1"));
  EXPECT_EQ(f.doc.kvx1.modified, 1);
  EXPECT_EQ(f.doc.kvx2.loaded, 0);
}

// Leaving the program: an unedited tune whose file was cut short, which no
// open or Rescan read, is asked about after one box that says what was
// found; an untouched file asks nothing.
TEST(ShownTunesDoc, CloseChecksAnUneditedTunesFileFirst) {
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut short" : "untouched");
    Fixture f;
    ASSERT_TRUE(f.Open(f.doc.kvx1));
    if (cut) f.CutShort();
    f.box.Script({Answer::No});

    EXPECT_TRUE(f.doc.OnCloseDocument());

    std::vector<MessageRequest> expected;
    if (cut) {
      expected = {{Owner::None, NotWholeOnShow(f.file, "KVX1", true), "File Does Not Read Whole", Buttons::Ok,
                   Icon::Exclamation},
                  {Owner::None, kCloseQuestion, f.file, Buttons::YesNo, Icon::None}};
    }
    EXPECT_EQ(f.box.shown, expected);
    EXPECT_EQ(f.doc.kvx1.modified, cut ? 1 : 0);
  }
}

// Leaving the program judges an unedited tune's file as a Rescan does: a
// whole copy kept after KVX1's tune was read (read by a clock an hour
// behind: beyond any tick) is named first as the newest way back, and the
// tune after it, as not saved and without what that copy holds; then the
// question.
TEST(ShownTunesDoc, CloseNamesACopyKeptAfterTheTuneWasReadFirst) {
  Fixture f;
  {
    struct timespec behind {};
    ::clock_gettime(CLOCK_REALTIME, &behind);
    behind.tv_sec -= 3600;
    files::FileCalls calls = files::RealFileCalls();
    calls.fileClock = [behind] { return files::FileMoment{behind, behind}; };
    const files::ScopedFileCalls clock(calls);
    ASSERT_TRUE(f.Open(f.doc.kvx1));
  }
  const std::string folder = f.dir.File("state/tunediff/" + testing_support::IdentityOf(f.file));
  std::ifstream in(f.file, std::ios::binary);
  const std::vector<uint8_t> whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  testing_support::PlantCopy(folder, "kept", ".kora", whole, f.file, 0);
  f.CutShort();
  f.box.Script({Answer::No});

  EXPECT_TRUE(f.doc.OnCloseDocument());

  ASSERT_EQ(f.box.shown.size(), 2u);
  const std::string& text = f.box.shown[0].text;
  EXPECT_EQ(f.box.shown[0].caption, "File Does Not Read Whole");
  EXPECT_TRUE(text.starts_with(f.file + " does not read as a whole tune file.\n\nIts newest earlier version that "
                                        "reads as a whole tune file, kept on "))
      << text;
  const size_t copy = text.find(folder + "/kept.kora\nThat copy was kept after the tune on show in KVX1 was read.");
  const size_t tune = text.find("The tune on show for it in KVX1 is whole, and counts as not saved: saving it writes "
                                "the file back whole, but without what that copy holds");
  EXPECT_NE(copy, std::string::npos) << text;
  EXPECT_NE(tune, std::string::npos) << text;
  EXPECT_LT(copy, tune) << "the copy comes first";
  EXPECT_EQ(f.box.shown[1], (MessageRequest{Owner::None, kCloseQuestion, f.file, Buttons::YesNo, Icon::None}));
  EXPECT_EQ(f.doc.kvx1.modified, 1);
}

// Another program holds the file's lock past the wait after cutting the file
// short: the close does not take the file as whole; it says so, names the
// tune on show, and asks.
TEST(ShownTunesDoc, CloseAsksWhereAnotherProgramHoldsTheFile) {
  Fixture f;
  ASSERT_TRUE(f.Open(f.doc.kvx1));
  f.CutShort();
  files::FileCalls held = files::RealFileCalls();
  held.lock = [](int, int) { return errno = EWOULDBLOCK, -1; };
  held.lockPause = [] {};
  const files::ScopedFileCalls holding(held);
  f.box.Script({Answer::No});

  EXPECT_TRUE(f.doc.OnCloseDocument());

  const std::vector<MessageRequest> expected = {
      {Owner::None,
       f.file + " could not be checked: another program holds its lock, reading or saving it. The tune on show for "
                "it in KVX1 is whole, and counts as not saved: saving it writes the file back whole.\n\nIts kept "
                "copies were not looked up while another program holds it, so none is named here; one may hold "
                "changes the file lacks.",
       "File Not Checked", Buttons::Ok, Icon::Exclamation},
      {Owner::None, kCloseQuestion, f.file, Buttons::YesNo, Icon::None}};
  EXPECT_EQ(f.box.shown, expected);
  EXPECT_EQ(f.doc.kvx1.modified, 1);
}

}  // namespace
}  // namespace tune::doc
