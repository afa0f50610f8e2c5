// A file's folder of copies stays when its last copy goes, and the marks in
// it go: after an in-place save that worked and left no other copy, and
// after a tidy that left none. The file's next in-place save then makes no
// folder, and its next lookup lists an empty one and reads nothing else. A
// copy kept meanwhile stays, and a save that finds the folder gone (removed
// by an earlier version, or by hand) makes it again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/copies_folder.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_save.h"
#include "files/kept_copy.h"
#include "files/kept_copies_lookup.h"
#include "save_process.h"
#include "support/planted_copy.h"
#include "support/state_home_set.h"
#include "support/temp_dir.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace save_process;
using testing_support::PlantCopy;
using testing_support::StateHomeSet;

const std::vector<uint8_t> kOtherBytes(20000, 0x55);

// A file `t.tune` and its folder of copies in a state folder of the test's own.
struct FileWithFolder {
  TempDir dir;
  std::string file = dir.File("t.tune");
  StateHomeSet state{dir.File("state")};
  UniqueFd fd;
  struct stat st {};
  std::string own;

  FileWithFolder() {
    WriteBytes(file, kOldBytes, 0600);
    Open();
    own = dir.File("state/") + std::string(kSaveNames.stateFolder) + "/" + IdentityOf(st);
    fs::create_directories(own);
    fs::permissions(fs::path(own).parent_path(), fs::perms::owner_all);
    fs::permissions(own, fs::perms::owner_all);
  }
  void Open() {
    fd.Reset(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_EQ(::fstat(fd.get(), &st), 0);
  }
  // A copy of what the file holds now, kept as a save leaves it; its name.
  std::string Keep() {
    KeptCopy copy;
    std::string why;
    EXPECT_TRUE(copy.Make(kSaveNames, fd.get(), st, file, why)) << why;
    copy.Keep();
    return fs::path(copy.path()).filename().string();
  }
  // A copy whose record names another file, as a file once at this number left it.
  void KeepOfAnotherFile() {
    const std::string other = dir.File("other.tune");
    WriteBytes(other, kOtherBytes, 0600);
    PlantCopy(own, "other", kSaveNames.copySuffix, kOtherBytes, other);
  }
  bool FolderThere() const { return fs::exists(fs::symlink_status(own)); }
  std::vector<std::string> Left() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(own, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // An in-place save of `bytes`: no new file may be made beside the file.
  SaveResult SaveInPlace(const std::vector<uint8_t>& bytes, FileCalls calls = RealFileCalls()) {
    const ScopedFileCalls scoped(InPlaceOnly(std::move(calls)));
    return SaveFile(kSaveNames, file, bytes, {}, {}, FileMomentNow());
  }
};

// How much a lookup of the file's copies cost: opens of its folder of copies,
// folder reads, and reads of what judges a copy (records, the mark, the
// file's birth).
struct LookupCost {
  int folderOpens = 0, folderReads = 0, judgingReads = 0;
};

LookupCost CostOfALookup(FileWithFolder& f) {
  auto cost = std::make_shared<LookupCost>();
  FileCalls c = RealFileCalls();
  c.openat = [cost, own = f.own](int folder, const char* name, int flags, mode_t mode) {
    const std::string n(name);
    if (n == own) ++cost->folderOpens;
    if (n == kFolderMarkName || n.ends_with(".path")) ++cost->judgingReads;
    return ::openat(folder, name, flags, mode);
  };
  c.statx = [cost](int fd, unsigned mask, struct statx* st) {
    ++cost->judgingReads;
    return RealFileCalls().statx(fd, mask, st);
  };
  c.readFolder = [cost](int fd, void* buffer, size_t size) {
    ++cost->folderReads;
    return RealFileCalls().readFolder(fd, buffer, size);
  };
  const ScopedFileCalls scoped(c);
  (void)FindKeptCopies(kSaveNames, f.fd.get(), f.st, Tidy::No, {});
  return *cost;
}

// After an in-place save that worked, the folder stays; where no copy is
// left in it, any mark left by saves before goes, and the next lookup finds
// nothing at the cost of one open and one listing of the folder, reading no
// record, mark or birth; a copy another save left stays, with the save's mark.
TEST(CopiesFolderRemoval, AnInPlaceSaveThatWorkedKeepsTheFolderWithoutMarks) {
  struct Case {
    const char* name;
    bool markOfAnEarlierSave, copyOfAnotherSave;
  };
  for (const Case& k : {Case{"no copy but the save's own", false, false},
                        Case{"the marks of earlier saves only", true, false},
                        Case{"a copy another save left", false, true}}) {
    SCOPED_TRACE(k.name);
    FileWithFolder f;
    if (k.markOfAnEarlierSave) {
      WriteBytes(f.own + "/" + kFolderMarkName, kOtherBytes, 0600);
      WriteBytes(f.own + "/gone.saved", kOtherBytes, 0600);
    }
    const std::string left = k.copyOfAnotherSave ? f.Keep() : "";

    ASSERT_EQ(f.SaveInPlace(kNewBytes).outcome, SaveResult::Outcome::Saved);

    ASSERT_TRUE(ReadWholeFile(f.file) == kNewBytes);
    ASSERT_TRUE(f.FolderThere());
    const LookupCost cost = CostOfALookup(f);
    if (k.copyOfAnotherSave) {
      std::vector<std::string> expected{left, left.substr(0, left.size() - 5) + ".path", kFolderMarkName};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(f.Left(), expected);
      const KeptCopies found = FindKeptCopies(kSaveNames, f.fd.get(), f.st, Tidy::No, {});
      ASSERT_EQ(found.newestFirst.size(), 1u);
      EXPECT_EQ(found.newestFirst[0].name, left);
    } else {
      EXPECT_EQ(f.Left(), std::vector<std::string>{});
      const KeptCopies found = FindKeptCopies(kSaveNames, f.fd.get(), f.st, Tidy::Yes, {});
      EXPECT_TRUE(found.empty());
      EXPECT_TRUE(found.complete()) << found.unlisted << found.unreadableWhy;
      EXPECT_EQ(cost.folderOpens, 1);
      EXPECT_LE(cost.folderReads, 2) << "an empty folder is listed once";
      EXPECT_EQ(cost.judgingReads, 0);
    }
  }
}

// A tidy that leaves no copy takes the folder's mark away, and leaves the
// folder; one that may not tidy, or that leaves a copy of another file,
// leaves the mark too.
TEST(CopiesFolderRemoval, ATidyThatLeftNoCopyTakesTheMark) {
  struct Case {
    const char* name;
    Tidy tidy;
    bool withoutRecord, ofAnotherFile, somethingElse, markStays;
  };
  for (const Case& k : {Case{"the only copy holds what the file holds", Tidy::Yes, false, false, false, false},
                        Case{"the only copy has no record", Tidy::Yes, true, false, false, false},
                        Case{"no tidy", Tidy::No, false, false, false, true},
                        Case{"beside a copy of another file", Tidy::Yes, false, true, false, true},
                        Case{"beside a file that is no copy", Tidy::Yes, false, false, true, false}}) {
    SCOPED_TRACE(k.name);
    FileWithFolder f;
    const std::string copy = f.Keep();
    if (k.withoutRecord) fs::remove(f.own + "/" + copy.substr(0, copy.size() - 5) + ".path");
    if (k.ofAnotherFile) f.KeepOfAnotherFile();
    if (k.somethingElse) WriteBytes(f.own + "/notes.txt", kOtherBytes, 0600);
    WriteBytes(f.own + "/" + kFolderMarkName, kOtherBytes, 0600);

    const KeptCopies found = FindKeptCopies(kSaveNames, f.fd.get(), f.st, k.tidy, {});

    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(f.FolderThere());
    EXPECT_EQ(fs::exists(f.own + "/" + kFolderMarkName), k.markStays);
  }
}

// A save that keeps a copy between the listing that found no copy and the
// marks' removal leaves that copy, which the next lookup finds, whether the
// removal follows an in-place save or a tidy.
TEST(CopiesFolderRemoval, ACopyKeptJustBeforeTheMarksGoStaysAndIsFound) {
  for (const bool afterASave : {true, false}) {
    SCOPED_TRACE(afterASave ? "after an in-place save" : "after a tidy");
    FileWithFolder f;
    if (!afterASave) {
      f.Keep();
      WriteBytes(f.own + "/" + kFolderMarkName, kOtherBytes, 0600);
    }
    // The copy is kept as the listing before the removal ends: the save's
    // only listing, or the tidy's second.
    struct Seen {
      int listingsEnded = 0;
      std::string kept;
    };
    auto seen = std::make_shared<Seen>();
    const int keptAt = afterASave ? 1 : 2;
    FileCalls c = RealFileCalls();
    c.readFolder = [&f, seen, keptAt](int fd, void* buffer, size_t size) {
      const ssize_t n = RealFileCalls().readFolder(fd, buffer, size);
      if (n == 0 && ++seen->listingsEnded == keptAt) seen->kept = f.Keep();
      return n;
    };
    if (afterASave) {
      ASSERT_EQ(f.SaveInPlace(kNewBytes, c).outcome, SaveResult::Outcome::Saved);
    } else {
      const ScopedFileCalls scoped(c);
      (void)FindKeptCopies(kSaveNames, f.fd.get(), f.st, Tidy::Yes, {});
    }

    ASSERT_FALSE(seen->kept.empty()) << "no listing before the removal";
    ASSERT_TRUE(f.FolderThere());
    const KeptCopies found = FindKeptCopies(kSaveNames, f.fd.get(), f.st, Tidy::No, {}, CompareWith::Nothing());
    ASSERT_EQ(found.newestFirst.size(), 1u);
    EXPECT_EQ(found.newestFirst[0].name, seen->kept);
    EXPECT_TRUE(ReadWholeFile(found.newestFirst[0].path) == (afterASave ? kNewBytes : kOldBytes));
  }
}

// A save whose file's folder went between its making and its open, or
// between its open and the copy's making, makes the folder again and keeps
// its copy there; where it goes every time, the save ends, refused, with the
// step named.
TEST(CopiesFolderRemoval, ASaveWhoseFolderWentMakesItAgain) {
  enum class Gone { BeforeTheCopy, BeforeItsOpen };
  for (const Gone gone : {Gone::BeforeTheCopy, Gone::BeforeItsOpen}) {
    for (const int removals : {1, 1000}) {
      const bool beforeTheCopy = gone == Gone::BeforeTheCopy;
      SCOPED_TRACE(std::string(beforeTheCopy ? "before the copy's making" : "between its making and its open") +
                   (removals == 1 ? ", removed once" : ", removed every time"));
      FileWithFolder f;
      // Not there yet where it goes as it is made.
      if (!beforeTheCopy) {
        ASSERT_TRUE(fs::remove(f.own));
      }
      auto left = std::make_shared<int>(removals);
      FileCalls c = RealFileCalls();
      c.openat = [own = f.own, left, beforeTheCopy](int folder, const char* name, int flags, mode_t mode) {
        if (beforeTheCopy && (flags & O_CREAT) != 0 && std::string(name).ends_with(".copy") && *left > 0) {
          --*left;
          EXPECT_EQ(::rmdir(own.c_str()), 0) << "the folder was not empty";
        }
        return ::openat(folder, name, flags, mode);
      };
      c.mkdirat = [own = f.own, left, beforeTheCopy](int folder, const char* name, mode_t mode) {
        const int made = ::mkdirat(folder, name, mode);
        if (!beforeTheCopy && made == 0 && own.ends_with("/" + std::string(name)) && *left > 0) {
          --*left;
          EXPECT_EQ(::rmdir(own.c_str()), 0) << "the folder was not empty";
        }
        return made;
      };
      KeptCopy copy;
      std::string why;
      bool made = false;
      {
        const ScopedFileCalls scoped(c);
        made = copy.Make(kSaveNames, f.fd.get(), f.st, f.file, why);
      }

      if (removals == 1) {
        ASSERT_TRUE(made) << why;
        EXPECT_TRUE(copy.path().starts_with(f.own + "/")) << copy.path();
        EXPECT_TRUE(ReadWholeFile(copy.path()) == kOldBytes);
      } else {
        EXPECT_FALSE(made);
        EXPECT_EQ(why, (beforeTheCopy ? "making the copy in " : "opening ") + f.own + ": No such file or directory");
        EXPECT_GT(*left, 0) << "it tried without end";
      }
    }
  }
}

}  // namespace
}  // namespace files
