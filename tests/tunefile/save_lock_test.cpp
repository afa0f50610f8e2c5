// A save of a file that exists holds the file's lock from before it looks for
// copies or copies anything until its own copy is gone; a second save waits
// for it a while and is then refused, the file unchanged; an open reads
// anyway when it cannot have it and leaves every copy alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tunefile/global_layout.h"
#include "tunefile/kvx.h"
#include "tunefile/tune_file_format.h"
#include "files/file_calls.h"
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

std::string BusyText(const std::string& file) {
  return file + " was not saved: another program holds its lock, reading or saving it. The file is unchanged.";
}

// Saves a tune named "Second" over `path`.
bool SaveSecond(const std::string& path, CKVX& kvx) {
  kvx.data().global.SetText(global::kName, global::kNameSize, "Second");
  kvx.modified = 1;
  return kvx.SaveAs(path);
}

// A lock held by another process is not waited for.
FileCalls NoWaitForTheLock() {
  FileCalls c = RealFileCalls();
  c.lockPause = [] {};
  return c;
}

// One byte through a pipe, waited for at most two minutes: false when the
// writer closed its end (or never wrote) instead.
bool Await(int fd) {
  pollfd p{fd, POLLIN, 0};
  char byte = 0;
  return ::poll(&p, 1, 120000) == 1 && ::read(fd, &byte, 1) == 1;
}

void Tell(int fd) {
  const char byte = 1;
  EXPECT_EQ(::write(fd, &byte, 1), 1);
}

// A pipe, both ends owned.
struct Pipe {
  UniqueFd read, write;
  Pipe() {
    int fds[2];
    if (::pipe(fds) == 0) read.Reset(fds[0]), write.Reset(fds[1]);
  }
};

// At its step `step` (EachStep) the child tells `told` and waits for a byte
// from `resume` before it takes it.
FileCalls PausedAtStep(int step, int told, int resume) {
  auto count = std::make_shared<int>(0);
  return EachStep(
      [count, step, told, resume] {
        if (++*count != step) return;
        char byte = 1;
        if (::write(told, &byte, 1) != 1 || ::read(resume, &byte, 1) != 1) ::_exit(8);
      },
      16384);
}

// A file of `nobody`'s in a folder closed to `nobody`, with its home, in `dir`.
std::string SharedFile(TempDir& dir) {
  const std::string file = InPlaceFileOfNobody(dir);
  ::chmod(dir.File("closed").c_str(), 0755);
  WriteBytes(file, OldTune());
  ::chmod(dir.File("closed").c_str(), 0555);
  return file;
}

// An in-place save stopped at each of its steps in turn: meanwhile a second
// in-place save and a replacing one are refused and leave the file as it
// is, and an open leaves every copy where it is; the first save then ends
// saved, the file whole and no copy left.
TEST(SaveLock, OverlappingSavesAtEveryStepOfTheFirst) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  for (int step = 1; step < 1000; ++step) {
    SCOPED_TRACE("the first save stopped at step " + std::to_string(step));
    TempDir dir;
    const std::string file = SharedFile(dir);
    Pipe told, resume;
    Child first = StartChild({{}, PausedAtStep(step, told.write.get(), resume.read.get()), kNobodyUser,
                              dir.File("home/state")},
                             [&file](CKVX& kvx) { return SaveBlank(file, kvx); });
    told.write.Reset();
    resume.read.Reset();
    const bool paused = Await(told.read.get());
    if (paused) {
      const std::vector<uint8_t> during = ReadWholeFile(file);
      const std::vector<std::string> copies = KeptCopyFiles(dir);
      for (const std::optional<User>& as : {std::optional<User>(kNobodyUser), std::optional<User>()}) {
        SCOPED_TRACE(as ? "in place" : "replacing");
        const Outcome o = RunInChild({{}, NoWaitForTheLock(), as, dir.File("home/state")},
                                     [&file](CKVX& kvx) { return SaveSecond(file, kvx); });
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.text(), BusyText(file));
        EXPECT_TRUE(ReadWholeFile(file) == during) << "the second save wrote the file";
      }
      const Outcome opened = OpenInChild(file, {{}, NoWaitForTheLock(), kNobodyUser, dir.File("home/state")});
      EXPECT_EQ(KeptCopyFiles(dir), copies) << "the open touched a copy a running save holds";
      Tell(resume.write.get());
    }
    const Outcome o = FinishChild(first);
    EXPECT_TRUE(o.result) << o.text();
    EXPECT_TRUE(ReadWholeFile(file) == NewTune()) << "the file is not the first save's";
    EXPECT_TRUE(KeptCopyFiles(dir).empty());
    ::chmod(dir.File("closed").c_str(), 0755);
    if (!paused) return;  // past the first save's last step
  }
  ADD_FAILURE() << "the first save never finished";
}

// Waits at the lock tell `waiting` the first time the lock is busy.
FileCalls TellsWhenItWaits(int waiting) {
  FileCalls c = RealFileCalls();
  auto told = std::make_shared<bool>(false);
  c.lock = [waiting, told](int fd, int operation) {
    const int r = ::flock(fd, operation);
    if (r != 0 && errno == EWOULDBLOCK && !*told) {
      *told = true;
      const char byte = 1;
      if (::write(waiting, &byte, 1) != 1) ::_exit(8);
      errno = EWOULDBLOCK;
    }
    return r;
  };
  return c;
}

// A second in-place save waits while the first holds the lock and saves once
// it is let go, over the file at the name by then: the same file after an
// in-place save, a new one after a replacing save.
TEST(SaveLock, ASecondSaveWaitsAndSavesOverTheFileThere) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  CKVX second;
  second.data().global.SetText(global::kName, global::kNameSize, "Second");
  const std::vector<uint8_t> secondBytes = SerializeTune(second.data());
  for (const bool firstReplaces : {false, true}) {
    SCOPED_TRACE(firstReplaces ? "the first replaces the file" : "the first writes it in place");
    TempDir dir;
    const std::string file = SharedFile(dir);
    const ino_t before = StatOf(file).st_ino;
    Pipe told, resume, waiting;
    // A save by root replaces the file; nobody's writes it in place. Either
    // is stopped midway, holding the lock.
    const int step = firstReplaces ? 2 : 26;
    Child first = StartChild(
        {{}, PausedAtStep(step, told.write.get(), resume.read.get()),
         firstReplaces ? std::nullopt : std::optional<User>(kNobodyUser), dir.File("home/state")},
        [&file](CKVX& kvx) { return SaveBlank(file, kvx); });
    told.write.Reset();
    resume.read.Reset();
    ASSERT_TRUE(Await(told.read.get())) << "the first save did not stop";
    Child waiter = StartChild({{}, TellsWhenItWaits(waiting.write.get()), kNobodyUser, dir.File("home/state")},
                              [&file](CKVX& kvx) { return SaveSecond(file, kvx); });
    waiting.write.Reset();
    EXPECT_TRUE(Await(waiting.read.get())) << "the second save did not wait";
    Tell(resume.write.get());
    const Outcome o1 = FinishChild(first);
    const Outcome o2 = FinishChild(waiter);

    EXPECT_TRUE(o1.result) << o1.text();
    EXPECT_TRUE(o2.result) << o2.text();
    EXPECT_TRUE(ReadWholeFile(file) == secondBytes) << "the second save's bytes are not at the name";
    EXPECT_EQ(StatOf(file).st_ino != before, firstReplaces);
    EXPECT_TRUE(KeptCopyFiles(dir).empty());
    ::chmod(dir.File("closed").c_str(), 0755);
  }
}

// Writes go in pieces of 1000 bytes; the first write past the start of a
// file (a save's second piece of its new bytes) tells `told` and waits for a byte from `resume`.
FileCalls PausedOnceTheFileIsTorn(int told, int resume) {
  FileCalls c = RealFileCalls();
  auto paused = std::make_shared<bool>(false);
  c.pwrite = [paused, told, resume](int fd, const void* p, size_t n, off_t at) {
    if (at > 0 && !*paused) {
      *paused = true;
      char byte = 1;
      if (::write(told, &byte, 1) != 1 || ::read(resume, &byte, 1) != 1) ::_exit(8);
    }
    return ::pwrite(fd, p, std::min<size_t>(n, 1000), at);
  };
  return c;
}

// An open while an in-place save has the file half written waits for the
// save and then reads the file whole: no message at all.
TEST(SaveLock, AnOpenWaitsForASaveAndReadsTheFileWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const std::string file = SharedFile(dir);
  Pipe told, resume, waiting;
  Child save = StartChild({{}, PausedOnceTheFileIsTorn(told.write.get(), resume.read.get()), kNobodyUser,
                           dir.File("home/state")},
                          [&file](CKVX& kvx) { return SaveBlank(file, kvx); });
  told.write.Reset();
  resume.read.Reset();
  if (!Await(told.read.get())) {
    const Outcome o = FinishChild(save);
    FAIL() << "the save did not stop: " << o.result << " " << o.text();
  }
  const std::vector<uint8_t> torn = ReadWholeFile(file);
  EXPECT_TRUE(torn != OldTune() && torn != NewTune()) << "the file is whole while the save is stopped";
  Child open = StartChild({{}, TellsWhenItWaits(waiting.write.get()), kNobodyUser, dir.File("home/state")},
                          [&file](CKVX& kvx) { return Reopen(file, kvx); });
  waiting.write.Reset();
  EXPECT_TRUE(Await(waiting.read.get())) << "the open did not wait";
  Tell(resume.write.get());
  const Outcome saved = FinishChild(save);
  const Outcome opened = FinishChild(open);

  EXPECT_TRUE(saved.result) << saved.text();
  EXPECT_TRUE(opened.messages.empty()) << opened.text();
  ::chmod(dir.File("closed").c_str(), 0755);
}

// With the file's lock held by another process (a running save), neither a
// copy without a record nor one whose record is unfinished is removed, an
// open shows no box about copies and a save is refused; once the lock is
// free, an open removes both and names the copy that has its record.
TEST(SaveLock, CopiesWithoutARecordGoOnlyWhenNoSaveHoldsTheFile) {
  TempDir dir;
  const std::string file = dir.File("t.kora");
  WriteBytes(file, OldTune());
  const std::string own = dir.File("home/state/tunediff/" + IdentityOf(file));
  PlantCopy(own, "orphan", NewTune(), std::nullopt);
  PlantCopy(own, "unfinished", NewTune(), file, 0, false);
  PlantCopy(own, "kept", OtherTune("Kept"), file, 10);
  const std::vector<std::string> all = KeptCopyFiles(dir);
  const ChildRun how{{}, NoWaitForTheLock(), {}, dir.File("home/state")};
  {
    const UniqueFd holder(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);

    const Outcome opened = OpenInChild(file, how);
    const Outcome saved = SaveInChild(file, how);

    EXPECT_EQ(KeptCopyFiles(dir), all) << "a copy a running save may hold was removed";
    EXPECT_TRUE(fs::exists(own + "/unfinished.path"));
    EXPECT_TRUE(opened.messages.empty()) << "a box while a save may be writing the file: " << opened.text();
    EXPECT_FALSE(saved.result);
    EXPECT_EQ(saved.text(), BusyText(file));
    EXPECT_TRUE(ReadWholeFile(file) == OldTune()) << "the file is unchanged";
  }
  const Outcome opened = OpenInChild(file, how);

  EXPECT_EQ(KeptCopyFiles(dir), std::vector<std::string>{own + "/kept.kora"});
  EXPECT_FALSE(fs::exists(own + "/unfinished.path"));
  ASSERT_EQ(opened.messages.size(), 1u);
  EXPECT_EQ(opened.messages[0].text, CopiesBox(file, CopiesSeen{own, own + "/kept.kora"}, true, Ending::Asks));
}

}  // namespace
}  // namespace tune
