// A copy is called older than a save only where a save that worked, its tune
// read after the copy was kept, left the folder's mark; and the file is said
// to have changed since only where its bytes or its identity are not what
// that save left, whatever its times say.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "tunefile/tune_save_names.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_save.h"
#include "files/save_mark.h"
#include "support/temp_dir.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using namespace files;

namespace fs = std::filesystem;
using namespace save_child;
using testing_support::ReadWholeFile;
using testing_support::TempDir;

std::optional<SaveMark> MarkIn(const std::string& own) {
  const std::vector<uint8_t> bytes = ReadWholeFile(own + "/" + kFolderMarkName);
  return ParseSaveMark({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// A save that worked, its tune read after the copy was kept, leaves the
// folder's one mark and none of the copy's own. When another program then
// cuts the file short and sets its times back to what the save left, the box
// says that the copy is older than that save and that the file changed since
// (last on its status change time); where it only moved the file's times, no
// change is said.
TEST(KeptCopyMarks, ASaveThatWorkedMarksTheCopiesItLeaves) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  for (const bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "cut short, its times set back" : "only its times moved");
    TempDir dir;
    const std::string file = InPlaceFileOfNobody(dir);
    ::chmod(dir.File("closed").c_str(), 0755);
    WriteBytes(file, OtherTune("Now"));
    const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
    PlantCopy(own, "kept", OldTune(), file, 3600);
    ::chmod(dir.File("closed").c_str(), 0555);
    GiveTo(dir.File("home"), kNobodyUser);
    const ChildRun how{{}, {}, kNobodyUser, dir.File("home/state")};

    const Outcome saved = RunInChild(how, [&](CKVX&) {
      const std::vector<uint8_t> bytes = NewTune();
      return SaveFile(kTuneSaveNames, file, bytes, {}, {}, FileMomentNow()).outcome ==
             SaveResult::Outcome::Saved;
    });
    ASSERT_TRUE(saved.result) << saved.text();
    EXPECT_FALSE(fs::exists(own + "/kept.saved")) << "a mark of the copy's own";
    const std::optional<SaveMark> mark = MarkIn(own);
    ASSERT_TRUE(mark.has_value()) << "the save left no mark that parses";
    const struct stat left = StatOf(file);
    ::chmod(dir.File("closed").c_str(), 0755);
    if (cut) {
      fs::resize_file(file, fs::file_size(file) / 2);
      const struct timespec back[2] = {left.st_atim, left.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), back, 0), 0);
    } else {
      const struct timespec moved[2] = {{left.st_mtim.tv_sec + 7200, 0}, {left.st_mtim.tv_sec + 7200, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), moved, 0), 0);
    }

    const Outcome opened = OpenInChild(file, how);

    CopiesSeen seen{own, own + "/kept.kora"};
    seen.savedAfter = mark->ended;
    if (cut) seen.changedSince = StatOf(file).st_ctim;
    ASSERT_EQ(opened.messages.size(), 1u) << opened.text();
    EXPECT_EQ(opened.text(), CopiesBox(file, seen, !cut, cut ? Ending::Stays : Ending::Asks));
    ::chmod(dir.File("closed").c_str(), 0755);
  }
}

}  // namespace
}  // namespace tune
