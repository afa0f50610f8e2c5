// What the box about kept copies says is true as it is shown: copies are
// called whole only when they read whole, they are judged under the file's
// lock after a save has written, matched to their file by what tells it from
// a later file with its number, and no process without the exclusive lock
// removes one; a tuner whose file reads whole can remove them and be done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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
#include "tunefile/tune_save_names.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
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
  // What the box finds, given the copies planted (oldest first) and their folder.
  std::function<CopiesSeen(const std::vector<std::string>& copies, const std::string& folder)> seen;
  bool whole = false;  // the file reads whole
  int fileAge = 0;     // seconds since the file last changed; the copies were kept 80 to 100 s ago
};

const TornCase kTornCases[] = {
    {"three kills in a row: only the oldest copy is whole", [] { return TornAt(0.5); },
     {OldTune, [] { return TornAt(0.3); }, [] { return TornAt(0.7); }},
     [](const std::vector<std::string>& c, const std::string& folder) {
       CopiesSeen s{folder, c[0]};
       s.newer = 2;
       return s;
     }},
    {"no copy reads whole: no advice to copy one back", [] { return TornAt(0.5); },
     {[] { return TornAt(0.3); }, [] { return TornAt(0.7); }},
     [](const std::vector<std::string>&, const std::string& folder) {
       CopiesSeen s{folder};
       s.newer = 2;
       return s;
     }},
    {"a file unchanged since its copy was kept: no word of a change", [] { return TornAt(0.5); },
     {OldTune}, [](const std::vector<std::string>& c, const std::string& folder) { return CopiesSeen{folder, c[0]}; },
     false, 200},
    {"the file put right: whole, the copy offered to look at, not to copy back", OldTune,
     {[] { return OtherTune("Earlier"); }, [] { return TornAt(0.7); }},
     [](const std::vector<std::string>& c, const std::string& folder) {
       CopiesSeen s{folder, c[0]};
       s.newer = 1;
       return s;
     },
     true},
};

void PrintTo(const TornCase& c, std::ostream* os) { *os << c.name; }

class KeptCopyJudged : public ::testing::TestWithParam<TornCase> {};

// The box names the newest copy that reads whole with the time it was kept,
// says where the file changed since, counts the newer copies that do not read
// whole; with no whole copy it says so and advises nothing; where the file
// reads whole it advises nothing that would overwrite it. The reader's own box
// does not follow the box of a file that does not read whole.
TEST_P(KeptCopyJudged, TheBoxNamesOnlyACopyThatReadsWhole) {
  const TornCase& c = GetParam();
  Fixture f;
  f.Write(c.file());
  std::vector<std::string> planted;
  for (size_t i = 0; i < c.copies.size(); ++i) {
    planted.push_back(f.Plant("copy" + std::to_string(i), c.copies[i](), static_cast<int>(100 - 10 * i)));
  }
  if (c.fileAge > 0) {
    const timespec times[2] = {{::time(nullptr) - c.fileAge, 0}, {::time(nullptr) - c.fileAge, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.file.c_str(), times, 0), 0);
  }

  const Outcome o = OpenInChild(f.file, f.Run());

  ASSERT_EQ(o.messages.size(), 1u) << o.text();
  EXPECT_EQ(o.text(), CopiesBox(f.file, c.seen(planted, f.own), c.whole, c.whole ? Ending::Asks : Ending::Stays));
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

// Copies are read newest first until one reads whole, however many newer
// ones do not. The clock the time bound is read from stands still, so that
// all are read however slowly the machine runs.
TEST(KeptCopyMany, TheOldestOfThreeHundredIsNamedWhereOnlyItReadsWhole) {
  Fixture f;
  f.Write(TornAt(0.5));
  const std::string whole = f.Plant("oldest", OtherTune("Oldest"), 1000);
  for (int i = 0; i < 299; ++i) f.Plant(testing_support::Numbered("c", i), {static_cast<uint8_t>(i), 1, 2}, 999 - i);
  FileCalls c = RealFileCalls();
  c.now = [start = std::chrono::steady_clock::now()] { return start; };

  const Outcome o = OpenInChild(f.file, f.Run(c));

  ASSERT_EQ(o.messages.size(), 1u);
  CopiesSeen seen{f.own, whole};
  seen.newer = 299;
  EXPECT_EQ(o.text(), CopiesBox(f.file, seen, false));
}

// A lookup reads copies for a bounded time, newest first, all of them sorted
// before any is read; the copies it had no time for are counted, not named.
TEST(KeptCopyMany, CopiesPastTheTimeBoundAreCountedNotRead) {
  Fixture f;
  f.Write(TornAt(0.5));
  const std::string newest = f.Plant("newest", OldTune(), 10);
  for (int i = 0; i < 40; ++i) f.Plant(testing_support::Numbered("c", i), OtherTune("Older"), 100 + i);
  // The clock jumps past the bound once three copies were read: each copy
  // read has its record read (a copy itself is opened only where its bytes
  // are read).
  auto opened = std::make_shared<int>(0);
  FileCalls c = RealFileCalls();
  c.openat = [opened](int folder, const char* name, int flags, mode_t mode) {
    const std::string_view n(name);
    if (n.find('/') == std::string_view::npos && n.ends_with(".path")) ++*opened;
    return ::openat(folder, name, flags, mode);
  };
  const auto start = std::chrono::steady_clock::now();
  c.now = [opened, start] { return start + (*opened >= 3 ? std::chrono::hours(1) : std::chrono::hours(0)); };

  const Outcome o = OpenInChild(f.file, f.Run(c));

  ASSERT_EQ(o.messages.size(), 1u);
  CopiesSeen seen{f.own, newest};
  seen.older = 2;
  seen.notRead = 38;
  EXPECT_EQ(o.text(), CopiesBox(f.file, seen, false));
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
// removes that copy without a word, as the save itself judges it; opening the
// file then shows nothing.
TEST(KeptCopyRestore, SavingACopyOverTheFileLeavesNoBox) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const TornOfNobody torn = TornFileOfNobodyWithCopy(dir, "kept");
  const std::string &file = torn.file, &own = torn.own;
  ChildRun how{{}, {}, kNobodyUser, dir.File("home/state")};

  const Outcome restored = RunInChild(how, [&](CKVX& kvx) {
    return Reopen(own + "/kept.kora", kvx) && kvx.loaded && kvx.SaveAs(file);
  });

  EXPECT_TRUE(restored.result);
  EXPECT_TRUE(restored.messages.empty()) << restored.text();
  EXPECT_TRUE(ReadWholeFile(file) == OldTune());
  const Outcome opened = OpenInChild(file, how);
  EXPECT_TRUE(opened.messages.empty()) << opened.text();
  // The save reads no copy; the open, which holds the file's lock, removes
  // the one that holds what the file holds.
  EXPECT_TRUE(KeptCopyFiles(dir).empty()) << "a copy that holds what the file holds stayed after the open";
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

// Every write of the file fails; the old bytes are put back.
FileCalls WriteFails(const std::string& file) {
  FileCalls c = RealFileCalls();
  c.pwrite = [file](int fd, const void* p, size_t n, off_t at) {
    return PathOf(fd) == file ? (errno = EIO, -1) : ::pwrite(fd, p, n, at);
  };
  return c;
}

const FailedSaveCase kFailedSaves[] = {
    {"the write and the sync of the restore fail: damaged", WriteAndRestoreSyncFail, true},
    {"no copy can be kept: refused", NoCopyCanBeMade, false},
    {"the write fails, the old bytes are put back", WriteFails, false},
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }

class KeptCopyAfterAFailedSave : public ::testing::TestWithParam<FailedSaveCase> {};

// A save that fails says what the file is after it, not what it was: a torn
// file still does not read whole; a damaged save names its own copy as the
// newest in its one box, the whole copy from before named beside it with the
// change since. A copy that holds what the failed save meant to write is no
// copy of what the file held, and stays.
TEST_P(KeptCopyAfterAFailedSave, TheBoxSaysTheFileDoesNotReadWhole) {
  const FailedSaveCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const TornOfNobody torn = TornFileOfNobodyWithCopy(dir, "earlier");
  const std::string &file = torn.file, &own = torn.own;
  PlantCopy(own, "meant", NewTune(), file, 200);
  GiveTo(dir.File("home"), kNobodyUser);

  const Outcome o = SaveInChild(file, {{}, c.calls(file), kNobodyUser, dir.File("home/state")});

  EXPECT_FALSE(o.result);
  std::vector<std::string> kept = KeptCopyFiles(dir);
  EXPECT_EQ(std::erase(kept, own + "/meant.kora"), 1u) << "the copy of the bytes the save meant to write went";
  EXPECT_EQ(std::erase(kept, own + "/earlier.kora"), 1u);
  CopiesSeen seen{own, own + "/earlier.kora"};
  seen.older = 1;
  if (c.damaged) {
    ASSERT_EQ(kept.size(), 1u) << o.text();
    ASSERT_EQ(o.messages.size(), 1u) << "one box";
    seen.newer = 1;
    EXPECT_EQ(o.text(), "Saving " + file + " failed. The file is damaged: it does not read as a whole tune file." +
                            CopiesLines(file, seen, false));
  } else {
    EXPECT_TRUE(kept.empty());
    ASSERT_EQ(o.messages.size(), 2u);
    EXPECT_EQ(o.messages[1].text, CopiesBox(file, seen, false));
    EXPECT_EQ(o.messages[1].caption, "File Does Not Read Whole");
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

// Where the file system grants no lock at all, an open of a file that does
// not read whole still names its copies instead of the reader's box, says
// that this holds only while no other program saves the file, asks nothing
// and removes nothing.
TEST(KeptCopyWithoutTheLock, NoLockAtAllStillNamesTheCopies) {
  Fixture f;
  f.Write(TornAt(0.5));
  const std::string kept = f.Plant("kept", OldTune(), 100);
  PlantCopy(f.own, "orphan", NewTune(), std::nullopt);
  const std::vector<std::string> all = KeptCopyFiles(f.dir);
  FileCalls c = RealFileCalls();
  c.lock = [](int, int) {
    errno = ENOLCK;
    return -1;
  };

  const Outcome o = OpenInChild(f.file, f.Run(c));

  ASSERT_EQ(o.messages.size(), 1u) << o.messages.back().text;
  EXPECT_EQ(o.text(), CopiesBox(f.file, CopiesSeen{f.own, kept}, false, Ending::Unguarded));
  EXPECT_EQ(o.messages[0].buttons, platform::Buttons::Ok);
  EXPECT_EQ(KeptCopyFiles(f.dir), all);
}

// Another program that only reads the file (a shared lock): the open judges
// the file and its copies and says so, the save replaces the file; neither
// removes a copy, though one has no record.
TEST(KeptCopySharedHolder, JudgedButNotTidied) {
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    Fixture f;
    f.Write(TornAt(0.5));
    const std::string kept = f.Plant("kept", OldTune(), 100);
    PlantCopy(f.own, "orphan", NewTune(), std::nullopt);
    const std::vector<std::string> all = KeptCopyFiles(f.dir);
    const UniqueFd reader(::open(f.file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(reader.get(), LOCK_SH), 0);

    const Outcome o = save ? SaveInChild(f.file, f.Run(NoWaitForTheLock()))
                           : OpenInChild(f.file, f.Run(NoWaitForTheLock()));

    if (save) {
      EXPECT_TRUE(o.result) << o.text();
      EXPECT_TRUE(o.messages.empty()) << o.text();
    } else {
      ASSERT_FALSE(o.messages.empty());
      EXPECT_EQ(o.text(), CopiesBox(f.file, CopiesSeen{f.own, kept}, false));
    }
    EXPECT_EQ(KeptCopyFiles(f.dir), all) << "a holder of a shared lock removed a copy";
  }
}

// A save refused because the file is read-only still judges the file and its
// copies: where the file does not read whole, the box about them follows the
// refusal; where it reads whole, the refusal alone is shown.
TEST(KeptCopyRefusedSave, AReadOnlyFileIsJudged) {
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "the file reads whole" : "the file is torn");
    Fixture f;
    f.Write(whole ? OtherTune("Now") : TornAt(0.5));
    const std::string kept = f.Plant("kept", OldTune(), 100);
    ASSERT_EQ(::chmod(f.file.c_str(), 0444), 0);

    const Outcome o = SaveInChild(f.file, f.Run());

    EXPECT_FALSE(o.result);
    ASSERT_EQ(o.messages.size(), whole ? 1u : 2u) << o.messages.back().text;
    EXPECT_EQ(o.messages[0].text, "There was a problem saving " + f.file + ".\n\nThe file is read-only.");
    if (!whole) {
      EXPECT_EQ(o.messages[1].text, CopiesBox(f.file, CopiesSeen{f.own, kept}, false));
    }
  }
}

// A file that reads whole: the open asks whether to remove its copies. Yes
// removes them under the file's exclusive lock, and the next open asks
// nothing; No keeps them, and the next open asks again; a Rescan asks
// nothing. A copy that cannot be removed is counted; where the lock cannot be
// had when the tuner answers, none is removed.
TEST(KeptCopyRemoval, TheOpenOfAWholeFileOffersToRemoveItsCopies) {
  struct Case {
    const char* name;
    platform::Answer answer;
    std::function<FileCalls(const std::string& own)> calls;
    size_t left;           // copies left
    std::string box;       // what is said after the answer; empty: nothing
  };
  const auto lockedAtTheAnswer = [](const std::string&) {
    auto tries = std::make_shared<int>(0);
    FileCalls c = RealFileCalls();
    c.lock = [tries](int fd, int operation) {
      if ((operation & LOCK_EX) != 0 && ++*tries > 1) {
        errno = EWOULDBLOCK;
        return -1;
      }
      return ::flock(fd, operation);
    };
    c.lockPause = [] {};
    return c;
  };
  const auto oneCannotGo = [](const std::string& own) {
    FileCalls c = RealFileCalls();
    c.unlinkat = [own](int folder, const char* name, int flags) {
      if (std::string_view(name) == "b.path") {
        errno = EACCES;
        return -1;
      }
      return ::unlinkat(folder, name, flags);
    };
    return c;
  };
  for (const Case& k : {Case{"yes", platform::Answer::Yes, nullptr, 0, ""},
                        Case{"no", platform::Answer::No, nullptr, 2, ""},
                        Case{"yes, one copy cannot go", platform::Answer::Yes, oneCannotGo, 1, "1 copy of "},
                        Case{"yes, another program holds the file by then", platform::Answer::Yes, lockedAtTheAnswer,
                             2, "The copies of "}}) {
    SCOPED_TRACE(k.name);
    Fixture f;
    f.Write(OtherTune("Now"));
    const std::string a = f.Plant("a", OldTune(), 100);
    f.Plant("b", TornAt(0.5), 50);
    ChildRun how = f.Run(k.calls ? std::optional(k.calls(f.own)) : std::nullopt);
    how.answers = {k.answer};
    CopiesSeen seen{f.own, a};
    seen.newer = 1;
    const std::string asked = CopiesBox(f.file, seen, true, Ending::Asks);

    const Outcome o = OpenInChild(f.file, how);

    EXPECT_TRUE(o.result);
    ASSERT_EQ(o.messages.size(), k.box.empty() ? 1u : 2u) << o.messages.back().text;
    EXPECT_EQ(o.messages[0].text, asked);
    EXPECT_EQ(o.messages[0].buttons, platform::Buttons::YesNoDefaultNo);
    if (!k.box.empty()) {
      EXPECT_TRUE(o.messages[1].text.starts_with(k.box + f.file)) << o.messages[1].text;
      EXPECT_EQ(o.messages[1].caption, "Copies Not Removed");
    }
    EXPECT_EQ(KeptCopyFiles(f.dir).size(), k.left);
    ASSERT_TRUE(fs::is_directory(f.own)) << "the folder of copies stays";

    const Outcome rescan = RescanInChild(f.file, f.Run());
    EXPECT_TRUE(rescan.messages.empty()) << "a Rescan of a whole file: " << rescan.text();
    const Outcome again = OpenInChild(f.file, f.Run());
    EXPECT_EQ(again.messages.size(), k.left > 0 ? 1u : 0u) << again.text();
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
      EXPECT_EQ(o.text(), CopiesBox(moved, CopiesSeen{f.own, copy}, false));
      EXPECT_EQ(KeptCopyFiles(f.dir), std::vector<std::string>{copy});
    }
  }
}

// What tells a file from a later one with its number: the birth time where
// the file system gives one (to the nanosecond), otherwise the inode's
// generation. A record and a file whose births are of one kind are matched by
// them; where they are of two kinds (statx failed once), the record is
// matched by its path, as a record of the path alone, so that no copy hides.
TEST(KeptCopyIdentity, BirthTimeGenerationOrPath) {
  struct Case {
    const char* name;
    const char* record;  // the birth recorded; "real": BirthOf the file as it is
    int statx;           // 0: real; 1: fails; 2: no birth time in its mask; 3: a nanosecond later
    int generation;      // -1: real
    bool named;
  };
  for (const Case& k : {
           Case{"statx fails at the lookup: matched by path", "real", 1, -1, true},
           Case{"no birth time from this file system: the generation tells the file", "g1", 2, 2, false},
           Case{"no birth time, the same generation", "g2", 2, 2, true},
           Case{"a birth time one nanosecond apart", "real", 3, -1, false},
           Case{"statx fails: the generation tells", "g6", 1, 7, false},
       }) {
    SCOPED_TRACE(k.name);
    Fixture f;
    f.Write(TornAt(0.5));
    const std::string copy = f.Plant("kept", OldTune(), 100);
    if (std::string_view(k.record) == "real") {
      RecordWithBirth(f.own, "kept", f.file);
    } else {
      std::ofstream(f.own + "/kept.path", std::ios::binary) << f.file << '\0' << k.record << '\0';
    }
    FileCalls c = RealFileCalls();
    c.statx = [mode = k.statx](int fd, unsigned mask, struct statx* st) {
      if (mode == 1) {
        errno = ENOSYS;
        return -1;
      }
      const int r = RealFileCalls().statx(fd, mask, st);
      if (mode == 2) {
        st->stx_mask &= ~STATX_BTIME;
        st->stx_btime = {5, 0, 0};
      }
      if (mode == 3) st->stx_btime.tv_nsec = (st->stx_btime.tv_nsec + 1) % 1000000000;
      return r;
    };
    if (k.generation >= 0) {
      c.generation = [g = k.generation](int, int* generation) {
        *generation = g;
        return 0;
      };
    }

    const Outcome o = OpenInChild(f.file, f.Run(c));

    std::vector<std::string> named;
    for (const auto& m : o.messages) {
      if (auto n = NewestCopyIn(m.text, f.file)) named.push_back(*n);
    }
    EXPECT_EQ(named, k.named ? std::vector<std::string>{copy} : std::vector<std::string>{});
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

}  // namespace
}  // namespace tune
