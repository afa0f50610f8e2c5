// The copies an in-place save keeps: found by one lookup, trusted only in a
// state folder of the user's own, shown in one box that says what the tuner
// can do, tidied when no save can own them, and made with every step synced
// or the save refused with the step named.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tunefile/global_layout.h"
#include "tunefile/kvx.h"
#include "tunefile/tune_file_format.h"
#include "files/file_calls.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using namespace files;

namespace fs = std::filesystem;
using namespace save_child;
using testing_support::ReadWholeFile;
using testing_support::TempDir;

// The boxes about kept copies of `file` among the messages.
std::vector<std::string> CopyBoxes(const Outcome& o, const std::string& file) {
  std::vector<std::string> texts;
  for (const auto& m : o.messages) {
    if (NewestCopyIn(m.text, file)) texts.push_back(m.text);
  }
  return texts;
}

// The messages of the reader alone, reading `file` with no state folder at all.
std::vector<platform::MessageRequest> ReaderMessages(const std::string& file) {
  platform::RecordingMessageBox box;
  CKVX kvx({&box});
  (void)kvx.Read(file);
  return box.shown;
}

struct BoxCase {
  const char* name;
  std::function<std::vector<uint8_t>()> file;                    // what the file holds
  std::vector<std::function<std::vector<uint8_t>()>> copies = {};  // copies planted, oldest first
  bool whole = true;                                               // the file reads whole
};

const BoxCase kBoxCases[] = {
    {"no copy", OldTune},
    {"a file holding the new bytes, one copy", NewTune, {OldTune}},
    {"three copies", NewTune, {OldTune, [] { return OtherTune("Second"); }, [] { return OtherTune("Third"); }}},
    {"a copy equal to the file", OldTune, {OldTune}},
    {"a torn file", TornTune, {OldTune}, false},
    {"a torn file without a copy", TornTune, {}, false},
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class KeptCopyBoxes : public ::testing::TestWithParam<BoxCase> {};

// Opening a file shows one box at most about its kept copies, first of all:
// it names the newest copy with the time it was kept, counts the older ones
// and names their folder, and says whether the file reads whole; where it
// does, the box asks whether to remove the copies, and where it does not, it
// says so in its caption. A save that worked shows none while the file reads
// whole. A copy equal to the file goes without a word; where there is no copy
// the reader's messages are its own, and where the box says the file does not
// read whole the reader adds nothing.
TEST_P(KeptCopyBoxes, OneBoxNamingTheNewestCopyFirst) {
  const BoxCase& c = GetParam();
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    TempDir dir;
    const std::string file = dir.File("t.kora");
    WriteBytes(file, c.file());
    const std::string folder = dir.File("home/state/tunediff/" + IdentityOf(file));
    std::vector<std::string> planted;
    for (size_t i = 0; i < c.copies.size(); ++i) {
      const std::string name = "copy" + std::to_string(i);
      PlantCopy(folder, name, c.copies[i](), file, static_cast<int>(100 - i));
      planted.push_back(folder + "/" + name + ".kora");
    }
    const std::vector<platform::MessageRequest> reader = ReaderMessages(file);
    const ChildRun how{{}, {}, {}, dir.File("home/state")};

    const Outcome o = save ? SaveInChild(file, how) : OpenInChild(file, how);

    const bool equal = !planted.empty() && c.copies[0]() == c.file();
    const std::vector<std::string> boxes = CopyBoxes(o, file);
    if (planted.empty() || equal || save) {
      EXPECT_TRUE(boxes.empty()) << boxes.front();
      if (!save) {
        EXPECT_EQ(o.messages, reader) << "the reader's messages, as they are without copies";
      }
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      const platform::MessageRequest& box = o.messages.front();
      EXPECT_EQ(box.text, boxes[0]) << "the box about the copies comes first";
      CopiesSeen seen{folder, planted.back()};
      seen.older = planted.size() - 1;
      EXPECT_EQ(box.text, CopiesBox(file, seen, c.whole, c.whole ? Ending::Asks : Ending::Stays));
      EXPECT_EQ(box.caption, c.whole ? "Earlier Versions Kept" : "File Does Not Read Whole");
      EXPECT_EQ(box.buttons, c.whole ? platform::Buttons::YesNoDefaultNo : platform::Buttons::Ok);
      EXPECT_EQ(box.icon, c.whole ? platform::Icon::Question : platform::Icon::Stop);
      const std::vector<platform::MessageRequest> after(o.messages.begin() + 1, o.messages.end());
      if (c.whole) {
        EXPECT_EQ(after, reader) << "then the reader's own";
      } else {
        EXPECT_TRUE(after.empty()) << "the reader repeats that the file does not read: " << after.front().text;
      }
    }
    EXPECT_EQ(KeptCopyFiles(dir), equal ? std::vector<std::string>() : planted) << "copies left";
    if (save) {
      EXPECT_TRUE(o.result);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptCopyBoxes, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return CaseNameOf(info.param.name); });

// Where the file system grants no lock, a copy written within the last
// minute may still be a running save's, and no removal would take it: the
// open does not ask to remove it, and says that it stays. An older copy is
// asked about.
TEST(KeptCopyQuestion, AskedOnlyWhereARemovalCouldRemoveACopy) {
  for (const int age : {0, 100}) {
    SCOPED_TRACE("a copy " + std::to_string(age) + " s old");
    TempDir dir;
    const std::string file = dir.File("t.kora");
    WriteBytes(file, NewTune());
    const StateHomeSet state(dir.File("home/state"));
    const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
    PlantCopy(own, "kept", OldTune(), file, age);
    FileCalls noLocks = RealFileCalls();
    noLocks.lock = [](int, int) { return errno = ENOLCK, -1; };
    const ScopedFileCalls calls(noLocks);
    platform::RecordingMessageBox box;
    platform::ScriptedFileDialog dialog;
    CKVX kvx({&box, &dialog});
    box.Script({platform::Answer::Yes});
    dialog.Script(file);
    const bool asks = age > 0;
    const std::string expected =
        CopiesBox(file, CopiesSeen{own, own + "/kept.kora"}, true, asks ? Ending::AsksUnguarded : Ending::Unguarded);

    EXPECT_TRUE(kvx.Open());

    ASSERT_FALSE(box.shown.empty());
    EXPECT_EQ(box.shown[0].text, expected);
    EXPECT_EQ(box.shown[0].buttons, asks ? platform::Buttons::YesNoDefaultNo : platform::Buttons::Ok);
    EXPECT_EQ(KeptCopyFiles(dir).empty(), asks) << "Yes removes the copy asked about";
  }
}

// A file whose open fails after its path's status was read is known by its
// device and inode: a Rescan names its copies, after the tune on show, which
// counts as not saved, and removes none of them.
TEST(KeptCopyQuestion, AFileThatCannotBeOpenedHasItsCopiesNamed) {
  TempDir dir;
  const std::string file = dir.File("t.kora");
  WriteBytes(file, NewTune());
  const StateHomeSet state(dir.File("home/state"));
  const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog;
  CKVX kvx({&box, &dialog});
  dialog.Script(file);
  ASSERT_TRUE(kvx.Open());
  PlantCopy(own, "kept", OldTune(), file, 100);
  box.shown.clear();
  FileCalls refused = RealFileCalls();
  refused.openat = [file](int at, const char* name, int flags, mode_t mode) {
    return name == file ? (errno = EACCES, -1) : ::openat(at, name, flags, mode);
  };
  const ScopedFileCalls calls(refused);

  kvx.Reload();

  ASSERT_EQ(box.shown.size(), 1u);
  const std::string& text = box.shown[0].text;
  EXPECT_TRUE(text.starts_with(file + " could not be checked: opening it failed: Permission denied.\n\nThe tune on "
                                      "show for it in Tunediff is whole, and counts as not saved"))
      << text;
  EXPECT_NE(text.find("reads as a whole tune file, kept on "), std::string::npos) << text;
  EXPECT_NE(text.find(own + "/kept.kora"), std::string::npos) << text;
  EXPECT_EQ(text.find("copy it over"), std::string::npos) << text;
  EXPECT_EQ(kvx.modified, 1);
  EXPECT_EQ(KeptCopyFiles(dir).size(), 1u);
}

}  // namespace
}  // namespace tune
