// What the box about kept copies says is true as it is shown: copies are
// called whole only when they read whole, they are judged under the file's
// lock after a save has written, matched to their file by what tells it from
// a later file with its number, and no process without the lock removes one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/file_identity.h"
#include "Comparison/tunefile/file_lock.h"
#include "Comparison/tunefile/global_layout.h"
#include "Comparison/tunefile/kept_copy.h"
#include "Comparison/tunefile/kvx.h"
#include "Comparison/tunefile/tune_file_format.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

namespace fs = std::filesystem;
using namespace save_child;
using testing_support::ReadWholeFile;
using testing_support::TempDir;

// The new tune's bytes over the first `part` of the old: a save killed midway.
std::vector<uint8_t> TornAt(double part) {
  std::vector<uint8_t> torn = OldTune();
  const std::vector<uint8_t> now = NewTune();
  std::copy(now.begin(), now.begin() + static_cast<long>(static_cast<double>(now.size()) * part), torn.begin());
  return torn;
}

// A lock held by another process is not waited for.
FileCalls NoWaitForTheLock() {
  FileCalls c = RealFileCalls();
  c.lockPause = [] {};
  return c;
}

std::string PathOf(int fd) {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
  path.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return path;
}

// A record as this version writes it: the path, then what tells the file
// from a later one with its number.
void RecordWithBirth(const std::string& folder, const std::string& name, const std::string& file) {
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  std::ofstream(folder + "/" + name + ".path", std::ios::binary) << file << '\0' << BirthOf(fd.get()) << '\0';
}

struct Fixture {
  TempDir dir;
  std::string file = dir.File("t.kora");
  std::string own;  // the folder of the file's copies
  Fixture() { fs::create_directory(dir.File("home")); }
  void Write(const std::vector<uint8_t>& bytes) {
    WriteBytes(file, bytes);
    own = dir.File("home/state/tunediff/" + IdentityOf(file));
  }
  std::string Plant(const std::string& name, const std::vector<uint8_t>& bytes, int age) {
    PlantCopy(own, name, bytes, file, age);
    return own + "/" + name + ".kora";
  }
  ChildRun Run(std::optional<FileCalls> calls = std::nullopt) const {
    ChildRun how;
    how.stateHome = dir.File("home/state");
    how.calls = std::move(calls);
    return how;
  }
};

struct TornCase {
  const char* name;
  std::function<std::vector<uint8_t>()> file;
  std::vector<std::function<std::vector<uint8_t>()>> copies;  // oldest first
  std::function<std::string(const std::string& file, const std::vector<std::string>& copies,
                            const std::string& folder)>
      box;
};

const TornCase kTornCases[] = {
    {"three kills in a row: only the oldest copy is whole", [] { return TornAt(0.5); },
     {OldTune, [] { return TornAt(0.3); }, [] { return TornAt(0.7); }},
     [](const std::string& f, const std::vector<std::string>& c, const std::string& folder) {
       return FileState(f, false) + KeptCopiesLines(f, c[0], 2, folder, 2);
     }},
    {"no copy reads whole: no advice to copy one back", [] { return TornAt(0.5); },
     {[] { return TornAt(0.3); }, [] { return TornAt(0.7); }},
     [](const std::string& f, const std::vector<std::string>&, const std::string& folder) {
       return FileState(f, false) + NoWholeCopyLines(2, folder);
     }},
    {"the file put right: whole, with earlier versions kept", OldTune,
     {[] { return OtherTune("Earlier"); }, [] { return TornAt(0.7); }},
     [](const std::string& f, const std::vector<std::string>& c, const std::string& folder) {
       return FileState(f, true) + KeptCopiesLines(f, c[0], 1, folder, 1);
     }},
};

void PrintTo(const TornCase& c, std::ostream* os) { *os << c.name; }

class KeptCopyJudged : public ::testing::TestWithParam<TornCase> {};

// The box names the newest copy that reads whole, counts the others and
// those of them that do not read whole; with no whole copy it says so and
// advises nothing; the reader's own box does not follow a damaged file's.
TEST_P(KeptCopyJudged, TheBoxNamesOnlyACopyThatReadsWhole) {
  const TornCase& c = GetParam();
  Fixture f;
  f.Write(c.file());
  std::vector<std::string> planted;
  for (size_t i = 0; i < c.copies.size(); ++i) {
    planted.push_back(f.Plant("copy" + std::to_string(i), c.copies[i](), static_cast<int>(100 - 10 * i)));
  }

  const Outcome o = OpenInChild(f.file, f.Run());

  ASSERT_EQ(o.messages.size(), 1u) << o.text();
  EXPECT_EQ(o.text(), c.box(f.file, planted, f.own));
  EXPECT_EQ(KeptCopyFiles(f.dir).size(), planted.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptCopyJudged, ::testing::ValuesIn(kTornCases),
                         [](const auto& info) { return CaseNameOf(info.param.name); });

// Copies made within one second are ordered by the nanosecond they were made.
TEST(KeptCopyOrder, CopiesOfOneSecondByTheirNanoseconds) {
  Fixture f;
  f.Write(TornAt(0.5));
  const std::string older = f.Plant("b", OtherTune("Older"), 0), newer = f.Plant("a", OtherTune("Newer"), 0);
  const time_t second = ::time(nullptr) - 5;
  for (const auto& [copy, ns] : {std::pair{older, 100L}, std::pair{newer, 900L}}) {
    const timespec times[2] = {{second, ns}, {second, ns}};
    ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
  }

  const Outcome o = OpenInChild(f.file, f.Run());

  ASSERT_FALSE(o.messages.empty());
  EXPECT_EQ(NewestCopyIn(o.text(), f.file), newer);
}

// More copies than one open reads: the newest are read, the rest counted.
TEST(KeptCopyBound, CopiesPastTheBoundAreCountedNotRead) {
  Fixture f;
  f.Write(OldTune());
  for (size_t i = 0; i < kMostCopiesRead + 3; ++i) {
    std::string name = "c";
    name += std::to_string(i);
    f.Plant(name, {static_cast<uint8_t>(i), 1, 2}, static_cast<int>(i));
  }

  const Outcome o = OpenInChild(f.file, f.Run());

  ASSERT_EQ(o.messages.size(), 1u);
  const std::string lines = NoWholeCopyLines(kMostCopiesRead, f.own);
  EXPECT_EQ(o.text(), FileState(f.file, true) + lines.substr(0, lines.find("\n\n", 2) + 1) +
                          "There are 3 more copies in " + f.own + " that were not read.\n\n" +
                          "The copies stay until you remove them.");
}

// A file of nobody's in a folder closed to nobody, torn by a save killed
// midway, with one whole copy named `copy` kept in nobody's state folder.
struct TornOfNobody {
  std::string file, own;  // the file and its folder of copies
};
TornOfNobody TornFileOfNobodyWithCopy(TempDir& dir, const std::string& copy) {
  TornOfNobody t;
  t.file = InPlaceFileOfNobody(dir);
  ::chmod(dir.File("closed").c_str(), 0755);
  WriteBytes(t.file, TornAt(0.5));
  ::chmod(dir.File("closed").c_str(), 0555);
  t.own = dir.File("home/state/tunediff/" + IdentityOf(t.file));
  PlantCopy(t.own, copy, OldTune(), t.file, 100);
  GiveTo(dir.File("home"), kNobodyUser);
  return t;
}

// A save whose bytes equal a copy's (the tuner put the file back from it)
// removes that copy without a word; opening the file then shows nothing.
TEST(KeptCopyRestore, SavingACopyOverTheFileLeavesNoBox) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const TornOfNobody torn = TornFileOfNobodyWithCopy(dir, "kept");
  const std::string &file = torn.file, &own = torn.own;
  ChildRun how{{}, {}, kNobodyUser, dir.File("home/state")};

  const Outcome restored = RunInChild(how, [&](CKVX& kvx) {
    return Reopen(own + "/kept.kora", kvx) && kvx.loaded && kvx.SaveAs(file);
  });
  const Outcome opened = OpenInChild(file, how);

  EXPECT_TRUE(restored.result);
  EXPECT_TRUE(restored.messages.empty()) << restored.text();
  EXPECT_TRUE(ReadWholeFile(file) == OldTune());
  EXPECT_TRUE(KeptCopyFiles(dir).empty());
  EXPECT_TRUE(opened.messages.empty()) << opened.text();
  ::chmod(dir.File("closed").c_str(), 0755);
}

// In-place saves of a torn file with a whole copy, nobody's: how each ends.
struct FailedSaveCase {
  const char* name;
  std::function<FileCalls(const std::string& file)> calls;
  bool damaged;  // the save's own copy is kept, the newest
};

// Every write of the file fails, and so does the sync of the bytes put back.
FileCalls WriteAndRestoreSyncFail(const std::string& file) {
  FileCalls c = RealFileCalls();
  c.pwrite = [file](int fd, const void* p, size_t n, off_t at) {
    return PathOf(fd) == file ? (errno = EIO, -1) : ::pwrite(fd, p, n, at);
  };
  c.syncFile = [file](int fd) { return PathOf(fd) == file ? (errno = EIO, -1) : ::fsync(fd); };
  return c;
}

// The copy cannot be kept: the state folder cannot be written.
FileCalls NoCopyCanBeMade(const std::string&) {
  FileCalls c = RealFileCalls();
  c.pickName = [] { return std::string("/"); };
  return c;
}

const FailedSaveCase kFailedSaves[] = {
    {"the write and the sync of the restore fail: damaged", WriteAndRestoreSyncFail, true},
    {"no copy can be kept: refused", NoCopyCanBeMade, false},
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }

class KeptCopyAfterAFailedSave : public ::testing::TestWithParam<FailedSaveCase> {};

// A save that fails says what the file is after it, not what it was: a torn
// file is damaged still; a damaged save names its own copy as the newest in
// its one box, the copy from before counted beside it.
TEST_P(KeptCopyAfterAFailedSave, TheBoxSaysTheFileIsDamaged) {
  const FailedSaveCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const TornOfNobody torn = TornFileOfNobodyWithCopy(dir, "earlier");
  const std::string &file = torn.file, &own = torn.own;

  const Outcome o = SaveInChild(file, {{}, c.calls(file), kNobodyUser, dir.File("home/state")});

  EXPECT_FALSE(o.result);
  std::vector<std::string> kept = KeptCopyFiles(dir);
  std::erase(kept, own + "/earlier.kora");
  if (c.damaged) {
    ASSERT_EQ(kept.size(), 1u) << o.text();
    ASSERT_EQ(o.messages.size(), 1u) << "one box";
    EXPECT_EQ(o.text(), "Saving " + file + " failed. The file is damaged: it does not read as a whole tune file." +
                            KeptCopiesLines(file, own + "/earlier.kora", 1, own, 1));
  } else {
    EXPECT_TRUE(kept.empty());
    ASSERT_EQ(o.messages.size(), 2u);
    EXPECT_EQ(o.messages[1].text, KeptCopiesBox(file, own + "/earlier.kora", 0, own, false));
  }
  ::chmod(dir.File("closed").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptCopyAfterAFailedSave, ::testing::ValuesIn(kFailedSaves),
                         [](const auto& info) { return CaseNameOf(info.param.name); });

// An open that cannot have the lock (a save holds it) judges neither the
// file nor its copies: no box about them, none removed; a read that fails is
// put down to that save.
TEST(KeptCopyWithoutTheLock, AnOpenPastTheWaitBlamesTheRunningSave) {
  Fixture f;
  f.Write(TornAt(0.5));
  f.Plant("kept", OldTune(), 100);
  PlantCopy(f.own, "orphan", NewTune(), std::nullopt);
  const std::vector<std::string> all = KeptCopyFiles(f.dir);
  const UniqueFd holder(::open(f.file.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);

  const Outcome o = OpenInChild(f.file, f.Run(NoWaitForTheLock()));

  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(o.text(), f.file + " could not be read whole: another program is saving it now. Open it again when "
                               "that save has ended.");
  EXPECT_EQ(KeptCopyFiles(f.dir), all);
}

// Where the file system takes no lock, nothing removes a copy; where it takes
// an exclusive lock only on a file open for writing (NFS), opens and saves
// still have it.
TEST(KeptCopyWithoutTheLock, NoCopyGoesWhereTheLockFails) {
  for (const bool nfs : {false, true}) {
    SCOPED_TRACE(nfs ? "exclusive only when open for writing" : "no lock at all");
    Fixture f;
    f.Write(OldTune());
    PlantCopy(f.own, "orphan", NewTune(), std::nullopt);
    FileCalls c = RealFileCalls();
    c.lock = [nfs](int fd, int operation) {
      if (nfs && ((operation & LOCK_SH) != 0 || (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY)) {
        return ::flock(fd, operation);
      }
      errno = nfs ? EBADF : ENOLCK;
      return -1;
    };

    const Outcome opened = OpenInChild(f.file, f.Run(c));
    EXPECT_TRUE(opened.messages.empty()) << opened.text();
    EXPECT_EQ(KeptCopyFiles(f.dir).empty(), nfs) << "the open: only a holder of the lock removes a copy";

    PlantCopy(f.own, "orphan", NewTune(), std::nullopt);
    const Outcome saved = SaveInChild(f.file, f.Run(c));
    EXPECT_TRUE(saved.result) << saved.text();
    EXPECT_EQ(KeptCopyFiles(f.dir).empty(), nfs) << "the save: only a holder of the lock removes a copy";
  }
}

// A copy whose record names the file by its birth follows the file where it
// moves; a file given a removed file's inode number is told nothing of that
// file's copies, and removes none of them.
TEST(KeptCopyIdentity, CopiesFollowTheFileNotItsInodeNumber) {
  for (const bool reused : {false, true}) {
    SCOPED_TRACE(reused ? "the inode number comes back with another birth time" : "the file moved");
    Fixture f;
    f.Write(TornAt(0.5));
    const std::string copy = f.Plant("kept", OldTune(), 100);
    RecordWithBirth(f.own, "kept", f.file);
    const std::string equal = f.Plant("equal", TornAt(0.5), 50);
    RecordWithBirth(f.own, "equal", f.file);
    const std::string moved = f.dir.File("moved.kora");
    fs::rename(f.file, moved);
    FileCalls c = RealFileCalls();
    if (reused) {
      c.statx = [](int fd, unsigned mask, struct statx* st) {
        const int r = RealFileCalls().statx(fd, mask, st);
        st->stx_btime.tv_sec += 1;
        return r;
      };
    }

    const Outcome o = OpenInChild(moved, f.Run(c));

    if (reused) {
      for (const auto& m : o.messages) EXPECT_FALSE(NewestCopyIn(m.text, moved) || m.text.starts_with(moved)) << m.text;
      EXPECT_EQ(KeptCopyFiles(f.dir), (std::vector<std::string>{equal, copy}));
    } else {
      ASSERT_EQ(o.messages.size(), 1u);
      EXPECT_EQ(o.text(), KeptCopiesBox(moved, copy, 0, f.own, false));
      EXPECT_EQ(KeptCopyFiles(f.dir), std::vector<std::string>{copy});
    }
  }
}

// Copies whose record cannot be trusted to name the file stay, though the
// open holds the lock and they hold the file's bytes.
TEST(KeptCopyTidy, ACopyWhoseRecordDoesNotNameTheFileStays) {
  Fixture f;
  f.Write(OldTune());
  WriteBytes(f.dir.File("other.kora"), OtherTune("Other"));
  f.Plant("other", OldTune(), 10);
  std::ofstream(f.own + "/other.path", std::ios::binary) << f.dir.File("other.kora") << '\0';
  f.Plant("long", OldTune(), 10);
  std::ofstream(f.own + "/long.path", std::ios::binary) << std::string(5000, 'x') << '\0';
  f.Plant("theirs", OldTune(), 10);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((f.own + "/theirs.path").c_str(), kOtherTuner, kOtherTuner), 0);
  }
  const std::vector<std::string> all = KeptCopyFiles(f.dir);

  const Outcome opened = OpenInChild(f.file, f.Run());

  EXPECT_TRUE(opened.messages.empty()) << opened.text();
  std::vector<std::string> expected = all;
  if (::geteuid() != 0) std::erase(expected, f.own + "/theirs.kora");  // the user's own, naming the file
  EXPECT_EQ(KeptCopyFiles(f.dir), expected);
}

// Another program that only reads the file (a shared lock) lets a save that
// replaces the file go on, but not one that writes it in place.
TEST(KeptCopySharedHolder, AReplaceGoesOnAnInPlaceSaveIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "replacing");
    TempDir dir;
    const std::string file = InPlaceFileOfNobody(dir);
    const std::vector<uint8_t> before = ReadWholeFile(file);
    const UniqueFd reader(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(reader.get(), LOCK_SH), 0);
    ChildRun how{{}, NoWaitForTheLock(), {}, dir.File("home/state")};
    if (inPlace) how.as = kNobodyUser;

    const Outcome o = SaveInChild(file, how);

    EXPECT_EQ(o.result, !inPlace) << o.text();
    if (inPlace) {
      EXPECT_EQ(o.text(),
                file + " was not saved: another program holds its lock, reading or saving it. The file is unchanged.");
      EXPECT_TRUE(ReadWholeFile(file) == before);
    } else {
      EXPECT_TRUE(o.messages.empty()) << o.text();
      EXPECT_TRUE(ReadWholeFile(file) == NewTune());
    }
    ::chmod(dir.File("closed").c_str(), 0755);
  }
}

// An open reads the very file whose lock it took, not whatever is at the
// path by the time it reads.
TEST(KeptCopyLockedRead, TheOpenReadsTheFileItLocked) {
  Fixture f;
  f.Write(OldTune());
  WriteBytes(f.dir.File("other.kora"), OtherTune("Other"));
  FileCalls c = RealFileCalls();
  const std::string file = f.file, other = f.dir.File("other.kora");
  c.openat = [file, other](int folder, const char* name, int flags, mode_t mode) {
    const int fd = ::openat(folder, name, flags, mode);
    if (name == file && (flags & O_PATH) == 0) ::rename(other.c_str(), file.c_str());
    return fd;
  };
  const ScopedFileCalls calls(c);
  CKVX kvx;

  ASSERT_TRUE(Reopen(file, kvx));

  EXPECT_EQ(kvx.data().global.Text(global::kName, global::kNameSize), "Old");
}

// An interrupted try for the lock is tried again, boundedly; a lock held
// throughout is tried a hundred times, fifty milliseconds apart.
TEST(KeptCopyLockTries, InterruptionsAreRetriedAndTheWaitIsAHundredTries) {
  TempDir dir;
  const std::string file = dir.File("t.kora");
  WriteBytes(file, OldTune());
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct Case {
    const char* name;
    int interruptions;  // before the lock is had; -1: forever
    bool busy;
    FileLock expected;
    int pauses;
  };
  for (const Case& k : {Case{"interrupted thrice", 3, false, FileLock::Held, 0},
                        Case{"interrupted forever", -1, false, FileLock::Failed, 0},
                        Case{"held by another throughout", 0, true, FileLock::Busy, 99}}) {
    SCOPED_TRACE(k.name);
    auto left = std::make_shared<int>(k.interruptions);
    auto pauses = std::make_shared<int>(0);
    FileCalls c = RealFileCalls();
    c.lock = [left, busy = k.busy](int f, int op) {
      if (*left != 0) {
        if (*left > 0) --*left;
        errno = EINTR;
        return -1;
      }
      if (busy) {
        errno = EWOULDBLOCK;
        return -1;
      }
      return ::flock(f, op);
    };
    c.lockPause = [pauses] { ++*pauses; };
    const ScopedFileCalls calls(c);

    EXPECT_EQ(LockFile(fd.get()), k.expected);
    EXPECT_EQ(*pauses, k.pauses);
  }
}

}  // namespace
}  // namespace tune
