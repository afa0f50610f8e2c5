// A copy is called older than a save only where a save that worked, its tune
// read after the copy was kept, left the folder's mark; and the file is said
// to have changed since only where its bytes or its identity are not what
// that save left, whatever its times say.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "tunefile/tune_save_names.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_save.h"
#include "files/kept_copy.h"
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
      return SaveFile(kTuneSaveNames, file, bytes, {}, {}, FileClockNow()).outcome ==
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

// The mark is the save's own: a lookup after a save that worked finds the
// copies it left older than it, as of when it ended, and a later lookup reads
// that back from the folder's mark. The mark an earlier version left beside a
// copy is not believed, and goes with its copy.
TEST(KeptCopyMarks, AMarkIsReadBackAndGoesWithItsCopy) {
  TempDir dir;
  const std::string file = dir.File("t.kora");
  WriteBytes(file, OtherTune("Now"));
  const StateHomeSet state(dir.File("home/state"));
  const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
  PlantCopy(own, "kept", OldTune(), file, 100);
  std::ofstream(own + "/kept.saved") << ::time(nullptr) << ".0";
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  const struct stat st = StatOf(file);
  const std::vector<uint8_t> now = OtherTune("Now");
  const struct timespec ended{::time(nullptr) - 10, 5};
  FileCalls c = RealFileCalls();
  c.fileClock = [ended] { return ended; };
  const ScopedFileCalls calls(c);

  const KeptCopies beforeSave = FindKeptCopies(kTuneSaveNames, fd.get(), st, Tidy::Yes, {});
  MarkSaveWorked(kTuneSaveNames, fd.get(), st, now, timespec{ended.tv_sec - 50, 0});
  const KeptCopies afterSave = FindKeptCopies(kTuneSaveNames, fd.get(), st, Tidy::Yes, {});
  const KeptCopies onOpen = FindKeptCopies(kTuneSaveNames, fd.get(), st, Tidy::Yes, {});

  ASSERT_EQ(beforeSave.newestFirst.size(), 1u);
  EXPECT_FALSE(beforeSave.newestFirst[0].savedAfter.has_value()) << "the copy's own mark was believed";
  for (const KeptCopies* k : {&afterSave, &onOpen}) {
    ASSERT_EQ(k->newestFirst.size(), 1u);
    ASSERT_TRUE(k->newestFirst[0].savedAfter.has_value());
    EXPECT_EQ(k->newestFirst[0].savedAfter->tv_sec, ended.tv_sec);
    EXPECT_EQ(k->newestFirst[0].savedAfter->tv_nsec, ended.tv_nsec);
    EXPECT_FALSE(k->newestFirst[0].changedSince);
  }
  EXPECT_TRUE(RemoveKeptCopies(kTuneSaveNames, fd.get(), st, onOpen, RemovalGuard::Locked).left.empty());
  EXPECT_FALSE(fs::exists(own + "/kept.kora"));
  EXPECT_FALSE(fs::exists(own + "/kept.saved")) << "a copy's own mark outlived it";
}

}  // namespace
}  // namespace tune
