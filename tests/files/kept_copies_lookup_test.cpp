// A lookup of a file's kept copies that could not look never reads as "no
// copies": where one call of it fails, it finds the copies, or says which
// folder it could not read and why; a call interrupted by a signal is made
// again. A lookup of a file without copies reads each status once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/content_hash.h"
#include "files/copies_folder.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/kept_copies_lookup.h"
#include "files/save_mark.h"
#include "save_process.h"
#include "support/planted_copy.h"
#include "support/state_home_set.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace save_process;
using testing_support::FilesUnder;
using testing_support::PlantCopy;
using testing_support::StateHomeSet;
using testing_support::StatOf;

const std::vector<uint8_t> kOlderBytes(30000, 0x11);

// "<dev>-<ino>" of the open file `fd`, read past the file calls.
std::string KeyOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return "?";
  return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
}

std::string KeyOf(const std::string& path) {
  const struct stat st = StatOf(path);
  return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
}

// A file holding kNewBytes with two kept copies of other bytes, each with a
// record that names it: the newer by the file's birth, the older (as an
// earlier version wrote it) by its path alone.
struct FileWithTwoCopies {
  TempDir dir;
  std::string file = dir.File("t.kora");
  std::string home = dir.File("state");
  StateHomeSet state{home};
  std::string folder = home + "/" + std::string(kSaveNames.stateFolder);
  std::string own;
  UniqueFd fd;
  struct stat st {};

  FileWithTwoCopies() {
    WriteBytes(file, kNewBytes, 0600);
    fd.Reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(::fstat(fd.get(), &st), 0);
    own = folder + "/" + IdentityOf(st);
    PlantCopy(own, "newer", kSaveNames.copySuffix, kOldBytes, std::nullopt, 100);
    std::ofstream(own + "/newer.path", std::ios::binary) << RecordBytes(file, BirthOf(fd.get()));
    PlantCopy(own, "older", kSaveNames.copySuffix, kOlderBytes, file, 200);
  }
  std::string Copy(const char* name) const { return own + "/" + name + std::string(kSaveNames.copySuffix); }
  std::string Record(const char* name) const { return own + "/" + name + ".path"; }
  // A lookup as an open makes it, every copy read whole by the program's check.
  KeptCopies Find() const {
    return FindKeptCopies(kSaveNames, fd.get(), st, Tidy::No, [](int) { return true; });
  }
};

// One call of a lookup: the kind, and which of them.
struct Step {
  const char* name;
  enum class Call { Open, Status, Seek, ReadFolder, Read } call;
  // Open, Status: the name the call is given, or, led by '*', its ending.
  std::string named;
  // Status, Read of an open file (Status: with no name): the files it may be.
  std::vector<std::string> files;
};

std::vector<Step> StepsOf(const FileWithTwoCopies& f) {
  using C = Step::Call;
  const std::string identity = IdentityOf(f.st);
  return {
      {"the open of the folder that holds the state folder", C::Open, f.home, {}},
      {"the status read of the folder that holds the state folder", C::Status, "", {f.home}},
      {"the status lookup of the folder of copies by its name", C::Status,
       std::string(kSaveNames.stateFolder) + "/" + identity, {}},
      {"the open of the folder of copies", C::Open, f.own, {}},
      {"the open of the state folder", C::Open, f.folder, {}},
      {"the status read of the state folder", C::Status, "", {f.folder}},
      {"the status read of the folder of copies", C::Status, "", {f.own}},
      {"the status read of the folder of copies' entry", C::Status, identity, {}},
      {"the seek to the folder's start", C::Seek, "", {}},
      {"the first read of the folder", C::ReadFolder, "", {}},
      {"a copy's status read as listed", C::Status, "*.copy", {}},
      {"a record's open", C::Open, "*.path", {}},
      {"a record's status read", C::Status, "", {f.Record("newer"), f.Record("older")}},
      {"a record's read", C::Read, "", {f.Record("newer"), f.Record("older")}},
      {"the status read of the path a record names", C::Status, f.file, {}},
      {"a copy's open", C::Open, "*.copy", {}},
      {"a copy's status read once open", C::Status, "", {f.Copy("newer"), f.Copy("older")}},
  };
}

bool NameMatches(const std::string& named, const char* name) {
  if (named.empty() || name == nullptr) return false;
  if (named.front() == '*') return std::string_view(name).ends_with(std::string_view(named).substr(1));
  return named == name;
}

// The real calls, but for the first call of `step`, which fails with `error`;
// `failed` says whether it came.
FileCalls FailingOnce(const Step& step, int error, const std::shared_ptr<bool>& failed) {
  std::vector<std::string> keys;
  for (const std::string& file : step.files) keys.push_back(KeyOf(file));
  const auto fails = [step, keys, failed](Step::Call call, const char* name, int fd) {
    if (*failed || call != step.call) return false;
    const bool isFile = name == nullptr || name[0] == '\0';
    const bool matches = !keys.empty() ? isFile && std::find(keys.begin(), keys.end(), KeyOf(fd)) != keys.end()
                                       : step.named.empty() || NameMatches(step.named, name);
    return *failed = matches;
  };
  FileCalls c = RealFileCalls();
  c.openat = [fails, error, real = c.openat](int folder, const char* name, int flags, mode_t mode) {
    if (fails(Step::Call::Open, name, -1)) return errno = error, -1;
    return real(folder, name, flags, mode);
  };
  c.fstatat = [fails, error, real = c.fstatat](int folder, const char* name, struct stat* st, int flags) {
    if (fails(Step::Call::Status, name, folder)) return errno = error, -1;
    return real(folder, name, st, flags);
  };
  c.seek = [fails, error, real = c.seek](int fd, off_t offset, int whence) -> off_t {
    if (fails(Step::Call::Seek, nullptr, fd)) return errno = error, -1;
    return real(fd, offset, whence);
  };
  c.readFolder = [fails, error, real = c.readFolder](int fd, void* buffer, size_t size) -> ssize_t {
    if (fails(Step::Call::ReadFolder, nullptr, fd)) return errno = error, -1;
    return real(fd, buffer, size);
  };
  c.read = [fails, error, real = c.read](int fd, void* bytes, size_t count) -> ssize_t {
    if (fails(Step::Call::Read, nullptr, fd)) return errno = error, -1;
    return real(fd, bytes, count);
  };
  return c;
}

std::vector<std::string> NamesOf(const KeptCopies& k) {
  std::vector<std::string> names;
  for (const KeptCopies::Copy& c : k.newestFirst) names.push_back(c.name);
  return names;
}

std::string Said(const KeptCopies& k) {
  return "folder " + k.folder + "; unlisted: " + k.unlisted + "; " + std::to_string(k.unreadable) +
         " not read: " + k.unreadableWhy + "; found " + ::testing::PrintToString(NamesOf(k));
}

// A file with two whole copies, one call of the lookup failing once: an
// interrupted call is made again and the copies are found as without it;
// any other failure finds them, or leaves the lookup incomplete with that
// call's error, never empty and complete.
TEST(KeptCopiesLookup, OneFailingCallFindsTheCopiesOrSaysWhyNot) {
  const std::vector<std::string> expected{"newer.copy", "older.copy"};
  {
    const FileWithTwoCopies f;
    ForgetStateParent();
    const KeptCopies found = f.Find();
    ASSERT_EQ(NamesOf(found), expected) << Said(found);
    ASSERT_TRUE(found.complete()) << Said(found);
    ASSERT_EQ(found.newestFirst[0].reads, KeptCopies::Reads::Whole);
  }
  for (const int error : {EIO, EACCES, EMFILE, EINTR}) {
    for (size_t i = 0;; ++i) {
      const FileWithTwoCopies f;
      const std::vector<Step> steps = StepsOf(f);
      if (i == steps.size()) break;
      const Step& step = steps[i];
      SCOPED_TRACE(std::string(step.name) + ", " + std::strerror(error));
      // The folder held from one lookup to the next is opened afresh, as by
      // the first lookup of a run.
      ForgetStateParent();
      auto failed = std::make_shared<bool>(false);
      const KeptCopies found = [&] {
        const ScopedFileCalls calls(FailingOnce(step, error, failed));
        return f.Find();
      }();

      ASSERT_TRUE(*failed) << "the lookup made no such call";
      EXPECT_FALSE(found.empty() && found.complete()) << Said(found);
      if (error == EINTR || found.complete()) {
        EXPECT_TRUE(found.complete()) << Said(found);
        EXPECT_EQ(NamesOf(found), expected) << Said(found);
      } else {
        EXPECT_EQ(found.folder, f.own) << Said(found);
        EXPECT_NE((found.unlisted + "|" + found.unreadableWhy).find(std::strerror(error)), std::string::npos)
            << Said(found);
      }
    }
  }
}

// The real calls, but the records of the copies named fail to read, each
// with its error; and a close that works leaves errno changed, as it may.
FileCalls RecordsFailing(const std::map<std::string, int>& errors) {
  FileCalls c = RealFileCalls();
  c.read = [errors](int fd, void* bytes, size_t count) -> ssize_t {
    const std::string path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).filename().string();
    if (const auto failing = errors.find(path); failing != errors.end()) return errno = failing->second, -1;
    return ::read(fd, bytes, count);
  };
  c.close = [](int fd) {
    const int closed = ::close(fd);
    if (closed == 0) errno = EXDEV;
    return closed;
  };
  return c;
}

// Copies whose records could not be read are counted, and the first of
// them, the newest, is said with the error of its own read. A lookup that
// tidies leaves them where they are, with the folder and its mark: whose
// they are is not known.
TEST(KeptCopiesLookup, CopiesThatCouldNotBeReadAreCountedAndKept) {
  for (const Tidy tidy : {Tidy::No, Tidy::Yes}) {
    SCOPED_TRACE(tidy == Tidy::Yes ? "a lookup that tidies" : "a lookup that does not");
    const FileWithTwoCopies f;
    std::ofstream(f.own + "/" + kFolderMarkName) << "a mark";
    ForgetStateParent();
    const KeptCopies found = [&] {
      const ScopedFileCalls calls(RecordsFailing({{"newer.path", EIO}, {"older.path", EACCES}}));
      return FindKeptCopies(kSaveNames, f.fd.get(), f.st, tidy, [](int) { return true; });
    }();

    EXPECT_EQ(found.unreadable, 2u) << Said(found);
    EXPECT_FALSE(found.complete());
    EXPECT_EQ(found.unreadableWhy, std::string("reading newer.path: ") + std::strerror(EIO));
    for (const std::string& name : {f.Copy("newer"), f.Record("newer"), f.Copy("older"), f.Record("older"),
                                    f.own + "/" + kFolderMarkName}) {
      EXPECT_TRUE(fs::exists(name)) << name << " went";
    }
  }
}

// The lookup's status read of the file itself, interrupted by a signal, is
// made again: the file's change is known, and a copy that holds what the
// file holds is told apart by it.
TEST(KeptCopiesLookup, AnInterruptedStatusReadOfTheFileIsMadeAgain) {
  const FileWithTwoCopies f;
  PlantCopy(f.own, "same", kSaveNames.copySuffix, kNewBytes, f.file, 300);
  ForgetStateParent();
  const std::string key = KeyOf(f.fd.get());
  auto interrupted = std::make_shared<bool>(false);
  FileCalls c = RealFileCalls();
  c.fstatat = [key, interrupted](int folder, const char* name, struct stat* st, int flags) {
    if (!*interrupted && name[0] == '\0' && KeyOf(folder) == key) {
      *interrupted = true;
      return errno = EINTR, -1;
    }
    return ::fstatat(folder, name, st, flags);
  };
  const KeptCopies found = [&] {
    const ScopedFileCalls calls(c);
    return f.Find();
  }();

  ASSERT_TRUE(*interrupted) << "the file's status was not read";
  EXPECT_EQ(NamesOf(found), (std::vector<std::string>{"newer.copy", "older.copy"})) << Said(found);
  EXPECT_EQ(found.fileChanged.tv_sec, f.st.st_ctim.tv_sec);
  EXPECT_EQ(found.fileChanged.tv_nsec, f.st.st_ctim.tv_nsec);
}

// A folder of copies that went between the lookup of its name and its open,
// or became what no folder of copies can be, is no folder: the lookup finds
// no copy, and is complete.
TEST(KeptCopiesLookup, AFolderGoneOrNoFolderBeforeItsOpenIsNoFolder) {
  struct Case {
    const char* name;
    std::function<void(const std::string& own)> becomes;
  };
  const Case cases[] = {
      {"gone", [](const std::string&) {}},
      {"a regular file", [](const std::string& own) { WriteBytes(own, kOldBytes, 0600); }},
      {"a FIFO", [](const std::string& own) { ASSERT_EQ(::mkfifo(own.c_str(), 0600), 0); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const FileWithTwoCopies f;
    ForgetStateParent();
    FileCalls c = RealFileCalls();
    c.openat = [own = f.own, becomes = k.becomes](int folder, const char* name, int flags, mode_t mode) {
      if (name == own) {
        fs::remove_all(own);
        becomes(own);
      }
      return ::openat(folder, name, flags, mode);
    };
    const KeptCopies found = [&] {
      const ScopedFileCalls calls(c);
      return f.Find();
    }();

    EXPECT_TRUE(found.empty()) << Said(found);
    EXPECT_TRUE(found.complete()) << Said(found);
  }
}

// "status of <dev>-<ino>" for an open file, "status of <folder>/<name>" for
// a name looked up in a folder (the working folder: "."), "statx of ...".
std::string StatusKey(int folder, const char* name, int flags) {
  if ((flags & AT_EMPTY_PATH) != 0 && name[0] == '\0') return "status of " + KeyOf(folder);
  return "status of " + (folder == AT_FDCWD ? std::string(".") : KeyOf(folder)) + "/" + name;
}

// One lookup of a file without copies reads each status once: the folder
// held for the state folder's home (which tells a folder removed and whose
// it is) and the name of the file's folder of copies, whether the folder is
// opened afresh or held from the lookup before; where that home is another
// user's, the user database is asked once, and the home it names read once.
TEST(KeptCopiesLookup, ALookupOfAFileWithoutCopiesReadsEachStatusOnce) {
  struct Case {
    const char* name;
    bool held, anotherUsers;
  };
  for (const Case& k : {Case{"the first lookup", false, false}, Case{"a lookup after another", true, false},
                        Case{"the state folder's home another user's", false, true},
                        Case{"another user's, after another lookup", true, true}}) {
    SCOPED_TRACE(k.name);
    if (k.anotherUsers && ::geteuid() != 0) {
      GTEST_SKIP() << "needs root to give a folder to another user";
    }
    TempDir dir;
    const std::string named = dir.File("state"), database = dir.File("db");
    fs::create_directories(named + "/" + std::string(kSaveNames.stateFolder) + "/1-2");
    fs::create_directories(database + "/.local/state");
    if (k.anotherUsers) {
      ASSERT_EQ(::chown(named.c_str(), 5002, 5002), 0);
    }
    const std::string looked = k.anotherUsers ? database + "/.local/state" : named;
    const StateHomeSet home(named);
    const std::string file = dir.File("t.kora");
    WriteBytes(file, kNewBytes, 0600);
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    const struct stat st = StatOf(file);
    FileCalls c = RealFileCalls();
    c.homeOf = [database](uid_t) -> std::optional<std::string> { return database; };
    ForgetStateParent();
    if (k.held) {
      const ScopedFileCalls calls(c);
      ASSERT_TRUE(FindKeptCopies(kSaveNames, fd.get(), st, Tidy::No, {}).empty());
    }
    auto seen = std::make_shared<std::map<std::string, int>>();
    auto asked = std::make_shared<int>(0);
    c.fstatat = [seen](int folder, const char* name, struct stat* s, int flags) {
      ++(*seen)[StatusKey(folder, name, flags)];
      return ::fstatat(folder, name, s, flags);
    };
    c.statx = [seen, real = c.statx](int fd, unsigned mask, struct statx* s) {
      ++(*seen)["statx of " + KeyOf(fd)];
      return real(fd, mask, s);
    };
    c.homeOf = [asked, database](uid_t uid) -> std::optional<std::string> {
      ++*asked;
      EXPECT_EQ(uid, ::geteuid());
      return database;
    };

    const KeptCopies found = [&] {
      const ScopedFileCalls calls(c);
      return FindKeptCopies(kSaveNames, fd.get(), st, Tidy::No, {});
    }();

    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(found.complete()) << found.unlisted;
    EXPECT_EQ(seen->count("status of " + KeyOf(looked)), 1u) << "the folder held was not read";
    for (const auto& [what, times] : *seen) EXPECT_EQ(times, 1) << what;
    EXPECT_EQ(*asked, k.anotherUsers ? 1 : 0);
  }
}

// A file whose open failed after its status was read is known by that
// status alone: its copies are found and named as for an open file, but
// nothing is compared with the file, none is tidied (not one without a
// record, nor one that holds what the file holds), and none is judged by the
// newest save, whose file cannot be told from the file now. The file itself
// is never opened.
TEST(KeptCopiesLookup, AFileKnownByItsStatusAloneHasItsCopiesNamedAndNoneRemoved) {
  const FileWithTwoCopies f;
  PlantCopy(f.own, "same", kSaveNames.copySuffix, kNewBytes, f.file, 300);
  PlantCopy(f.own, "unrecorded", kSaveNames.copySuffix, kOlderBytes, std::nullopt, 400);
  // The newest save that worked, after every copy: an open file's copies are
  // older than it.
  {
    const UniqueFd folder(::open(f.own.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    SaveMark m;
    const time_t now = ::time(nullptr);
    m.tuneRead = {now - 10, 0};
    m.ended = {now - 5, 0};
    m.file = FileIdOf(f.fd.get(), f.st);
    m.size = kNewBytes.size();
    m.hash = HashOf(kNewBytes);
    ASSERT_TRUE(WriteSaveMark(folder.get(), m));
  }
  const std::vector<std::string> before = FilesUnder(f.own);
  ForgetStateParent();
  auto opensOfTheFile = std::make_shared<int>(0);
  FileCalls c = RealFileCalls();
  c.openat = [file = f.file, opensOfTheFile](int folder, const char* name, int flags, mode_t mode) {
    if (name == file) ++*opensOfTheFile;
    return ::openat(folder, name, flags, mode);
  };

  const KeptCopies found = [&] {
    const ScopedFileCalls calls(c);
    return FindKeptCopies(kSaveNames, f.st, [](int) { return true; });
  }();

  EXPECT_EQ(NamesOf(found), (std::vector<std::string>{"newer.copy", "older.copy", "same.copy"})) << Said(found);
  EXPECT_TRUE(found.complete()) << Said(found);
  EXPECT_EQ(found.folder, f.own);
  EXPECT_EQ(found.newestFirst[0].reads, KeptCopies::Reads::Whole);
  for (const KeptCopies::Copy& copy : found.newestFirst) {
    SCOPED_TRACE(copy.name);
    EXPECT_FALSE(copy.savedAfter.has_value());
    EXPECT_FALSE(copy.changedSince);
    EXPECT_FALSE(copy.mayHoldMore);
  }
  EXPECT_EQ(found.fileChanged.tv_sec, f.st.st_ctim.tv_sec);
  EXPECT_EQ(found.fileChanged.tv_nsec, f.st.st_ctim.tv_nsec);
  EXPECT_EQ(*opensOfTheFile, 0);
  EXPECT_EQ(FilesUnder(f.own), before) << "a copy went";

  // The same copies looked up through the open file that tidies: the copy
  // without a record and the one that holds what the file holds go, and the
  // others are older than the save.
  const KeptCopies opened = FindKeptCopies(kSaveNames, f.fd.get(), f.st, Tidy::Yes, [](int) { return true; });
  EXPECT_EQ(NamesOf(opened), (std::vector<std::string>{"newer.copy", "older.copy"})) << Said(opened);
  EXPECT_TRUE(opened.newestFirst[0].savedAfter.has_value());
  EXPECT_FALSE(fs::exists(f.Copy("unrecorded")));
  EXPECT_FALSE(fs::exists(f.Copy("same")));
}

}  // namespace
}  // namespace files
