// Where kept copies live: a state folder of the user's own, found as it may
// already be, trusted only when no one else can reach into it; its folders
// made only where missing, every step of a copy synced (a failing one named
// and the save refused), and a file without copies found by one lookup.
#include <fcntl.h>
#include <gtest/gtest.h>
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

#include "tunefile/kvx.h"
#include "files/file_calls.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using namespace files;

// A tune file object that opens a file as the tuner does, choosing it in its
// dialog; its boxes answer No to a question.
struct Opener {
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog;
  CKVX kvx{{&box, &dialog}};
  bool Open(const std::string& path) {
    dialog.Script(path);
    return kvx.Open();
  }
};

namespace fs = std::filesystem;
using namespace save_child;
using testing_support::ReadWholeFile;
using testing_support::TempDir;

mode_t ModeOf(const std::string& path) { return StatOf(path).st_mode & 07777; }

// Where a case's copies lie: the tune file (as opened) and its copies' folders.
struct Paths {
  std::string file, state, own;  // own: the folder of the file's copies in `state`
};

// The environment a child gets: XDG_STATE_HOME home/state, or only HOME
// (home), or a relative XDG_STATE_HOME beside HOME.
enum class Env { StateHome, HomeOnly, RelativeStateHome };

ChildRun RunFor(Env env, TempDir& d) {
  ChildRun how;
  if (env == Env::StateHome) how.stateHome = d.File("home/state");
  if (env == Env::RelativeStateHome) how.stateHome = "home/state";
  if (env != Env::StateHome) how.home = d.File("home");
  return how;
}

std::string StateFolderFor(Env env, TempDir& d) {
  return env == Env::StateHome ? d.File("home/state/tunediff") : d.File("home/.local/state/tunediff");
}

// Moves `path` aside and leaves a link to it in its place.
void ReplaceByLink(const std::string& path) {
  fs::rename(path, path + "-real");
  fs::create_symlink(path + "-real", path);
}

struct LookupCase {
  const char* name;
  bool named;  // opening the file names the planted copy
  std::function<void(TempDir&, const Paths&)> alter = {};
  bool needsRoot = false;  // to give a folder or file to another user
  Env env = Env::StateHome;
  const char* opened = "t.kora";  // the name the file is opened by
  std::function<FileCalls(const Paths&)> calls = {};
};

// Between the open of the file's folder and the check of the state folder,
// the state folder opened is moved away and one of the user's own, holding a
// folder of that name too, put in its place.
FileCalls StateFolderSwappedAfterTheLookup(const Paths& p) {
  FileCalls c = RealFileCalls();
  c.openat = [p](int folder, const char* name, int flags, mode_t mode) {
    const int fd = ::openat(folder, name, flags, mode);
    if (name == p.own) {
      fs::rename(p.state, p.state + "-open");
      fs::rename(p.state + "-closed", p.state);
    }
    return fd;
  };
  return c;
}

const LookupCase kLookups[] = {
    {"the user's own folders", true},
    {"copies of two files: only the file's own named", true,
     [](TempDir& d, const Paths& p) {
       WriteBytes(d.File("other.kora"), OldTune());
       PlantCopy(p.state + "/" + IdentityOf(d.File("other.kora")), "other", NewTune(), d.File("other.kora"));
     }},
    {"the state folder another user's", false,
     [](TempDir&, const Paths& p) { ASSERT_EQ(::chown(p.state.c_str(), kOtherTuner, kOtherTuner), 0); }, true},
    {"the state folder open to others: closed first", true,
     [](TempDir&, const Paths& p) { ASSERT_EQ(::chmod(p.state.c_str(), 0705), 0); }},
    {"the state folder a link", false, [](TempDir&, const Paths& p) { ReplaceByLink(p.state); }},
    {"the file's folder another user's", false,
     [](TempDir&, const Paths& p) { ASSERT_EQ(::chown(p.own.c_str(), kOtherTuner, kOtherTuner), 0); }, true},
    {"the file's folder open to others: closed first", true,
     [](TempDir&, const Paths& p) { ASSERT_EQ(::chmod(p.own.c_str(), 0770), 0); }},
    {"the file's folder a link", false, [](TempDir&, const Paths& p) { ReplaceByLink(p.own); }},
    {"the copy another user's", false,
     [](TempDir&, const Paths& p) { ASSERT_EQ(::chown((p.own + "/copy.kora").c_str(), kOtherTuner, kOtherTuner), 0); },
     true},
    {"the record another user's", false,
     [](TempDir&, const Paths& p) { ASSERT_EQ(::chown((p.own + "/copy.path").c_str(), kOtherTuner, kOtherTuner), 0); },
     true},
    {"the record naming another file", false,
     [](TempDir& d, const Paths& p) {
       WriteBytes(d.File("other.kora"), OldTune());
       std::ofstream(p.own + "/copy.path", std::ios::binary) << d.File("other.kora") << '\0';
     }},
    {.name = "the record naming a path whose file was since replaced",
     .named = false,
     .alter =
         [](TempDir& d, const Paths&) {
           // The file stays reachable by a second name; its first is a new file now.
           WriteBytes(d.File("new.kora"), OldTune());
           fs::rename(d.File("new.kora"), d.File("t.kora"));
         },
     .opened = "second.kora"},
    {.name = "HOME without XDG_STATE_HOME", .named = true, .env = Env::HomeOnly},
    {.name = "a relative XDG_STATE_HOME: HOME's", .named = true, .env = Env::RelativeStateHome},
    {.name = "the state folder swapped for another after the lookup",
     .named = false,
     .alter =
         [](TempDir&, const Paths& p) {
           ASSERT_EQ(::chmod(p.state.c_str(), 0777), 0);
           PlantCopy(p.state + "-closed/" + fs::path(p.own).filename().string(), "other", OtherTune("Other"), p.file);
         },
     .calls = StateFolderSwappedAfterTheLookup},
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class KeptCopyLookup : public ::testing::TestWithParam<LookupCase> {};

// A copy is named only where the state folder, the file's folder in it, the
// copy and its record are the user's own, neither folder is a link, and the
// record names the file; a folder of the user's own open to others is closed
// first.
TEST_P(KeptCopyLookup, NamesACopyOnlyInFoldersOfTheUsersOwn) {
  const LookupCase& c = GetParam();
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  TempDir dir;
  fs::create_directory(dir.File("home"));
  const std::string file = dir.File("t.kora");
  WriteBytes(file, OldTune());
  ASSERT_EQ(::link(file.c_str(), dir.File("second.kora").c_str()), 0);
  const Paths p{dir.File(c.opened), StateFolderFor(c.env, dir), StateFolderFor(c.env, dir) + "/" + IdentityOf(file)};
  PlantCopy(p.own, "copy", NewTune(), file);
  if (c.alter) c.alter(dir, p);
  ChildRun how = RunFor(c.env, dir);
  if (c.calls) how.calls = c.calls(p);
  const std::string cwd = fs::current_path();
  fs::current_path(dir.path());  // where a relative XDG_STATE_HOME would lead

  const Outcome o = OpenInChild(p.file, how);

  fs::current_path(cwd);
  std::vector<std::string> named;
  for (const auto& m : o.messages) {
    if (auto copy = NewestCopyIn(m.text, p.file)) named.push_back(*copy);
  }
  if (c.named) {
    EXPECT_EQ(named, std::vector<std::string>{p.own + "/copy.kora"});
    EXPECT_EQ(ModeOf(p.state) & 077, 0u) << "the state folder is still open to others";
    EXPECT_EQ(ModeOf(p.own) & 077, 0u) << "the file's folder is still open to others";
  } else {
    EXPECT_TRUE(named.empty()) << named.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptCopyLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return CaseNameOf(info.param.name); });

struct MakeCase {
  const char* name;
  std::function<void(TempDir&, const Paths&)> alter;  // the state folder as found
  // Empty: saved, the folders then the user's own and closed; otherwise
  // refused, and the reason given holds this.
  std::string refusedFor;
  Env env = Env::StateHome;
};

// The state folder, or the file's folder in it, as the user's own closed
// folder or as the case has it.
void MadeOwn(TempDir& d, const std::string& path, mode_t mode = 0700) {
  fs::create_directories(path);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  GiveTo(d.File("home"), kNobodyUser);
}

const MakeCase kMakes[] = {
    {"nothing there yet: every folder made", [](TempDir&, const Paths&) {}, ""},
    {"the state folder another user's",
     [](TempDir& d, const Paths& p) {
       MadeOwn(d, p.state, 0755);
       ASSERT_EQ(::chown(p.state.c_str(), kOtherTuner, kOtherTuner), 0);
     },
     "is another user's folder"},
    {"the state folder open to others: closed", [](TempDir& d, const Paths& p) { MadeOwn(d, p.state, 0777); }, ""},
    {"the state folder a link",
     [](TempDir& d, const Paths& p) {
       MadeOwn(d, p.state);
       ReplaceByLink(p.state);
       GiveTo(d.File("home"), kNobodyUser);
     },
     "is a link"},
    {"the file's folder another user's",
     [](TempDir& d, const Paths& p) {
       MadeOwn(d, p.own, 0755);
       ASSERT_EQ(::chown(p.own.c_str(), kOtherTuner, kOtherTuner), 0);
     },
     "is another user's folder"},
    {"the file's folder open to others: closed", [](TempDir& d, const Paths& p) { MadeOwn(d, p.own, 0777); }, ""},
    {"the file's folder a link",
     [](TempDir& d, const Paths& p) {
       MadeOwn(d, p.own);
       ReplaceByLink(p.own);
       GiveTo(d.File("home"), kNobodyUser);
     },
     "is a link"},
    {"HOME without XDG_STATE_HOME", [](TempDir&, const Paths&) {}, "", Env::HomeOnly},
    {"a relative XDG_STATE_HOME: HOME's", [](TempDir&, const Paths&) {}, "", Env::RelativeStateHome},
};

void PrintTo(const MakeCase& c, std::ostream* os) { *os << c.name; }

class KeptCopyMade : public ::testing::TestWithParam<MakeCase> {};

std::vector<std::string> LinesOf(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The mode and owner of each of `folders` ("<folder> <mode> <owner>") while
// the save writes the file in place, its copy kept in them, as the child
// writes them into `log`.
FileCalls LoggedFolders(const std::string& log, const std::vector<std::string>& folders) {
  FileCalls c = RealFileCalls();
  c.truncate = [log, folders](int fd, off_t length) {
    std::ofstream out(log, std::ios::app);
    for (const std::string& folder : folders) {
      struct stat st {};
      if (::lstat(folder.c_str(), &st) != 0) st = {};
      out << folder << " " << std::oct << (st.st_mode & 07777) << std::dec << " " << st.st_uid << "\n";
    }
    return ::ftruncate(fd, length);
  };
  return c;
}

// An in-place save makes its copy only in folders of the user's own, closed
// to others (closing one of the user's own that is open), never through a
// link; otherwise it refuses, says why and leaves the file as it was. The
// copy goes when the save has worked, and the file's folder stays, empty.
TEST_P(KeptCopyMade, OnlyInFoldersOfTheUsersOwn) {
  const MakeCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const std::string file = InPlaceFileOfNobody(dir);
  const Paths p{file, StateFolderFor(c.env, dir), StateFolderFor(c.env, dir) + "/" + IdentityOf(file)};
  c.alter(dir, p);
  ChildRun how = RunFor(c.env, dir);
  how.as = kNobodyUser;
  const std::string log = dir.File("folders.log");
  std::ofstream{log};
  GiveTo(log, kNobodyUser);
  how.calls = LoggedFolders(log, {p.state, p.own});
  const std::string cwd = fs::current_path();
  fs::current_path(dir.path());

  const Outcome o = SaveInChild(file, how);

  fs::current_path(cwd);
  EXPECT_EQ(o.result, c.refusedFor.empty());
  if (c.refusedFor.empty()) {
    EXPECT_TRUE(o.messages.empty()) << o.text();
    EXPECT_TRUE(ReadWholeFile(file) == NewTune());
    const std::string owner = " 700 " + std::to_string(kNobody);
    std::vector<std::string> seen = LinesOf(log);
    ASSERT_GE(seen.size(), 2u) << "the file was not cut to its length";
    seen.resize(2);
    EXPECT_EQ(seen, (std::vector<std::string>{p.state + owner, p.own + owner}));
    EXPECT_EQ(ModeOf(p.state), 0700u);
    EXPECT_TRUE(fs::is_empty(p.own)) << "the copy outlived the save";
  } else {
    EXPECT_NE(o.text().find("could not be kept first ("), std::string::npos) << o.text();
    EXPECT_NE(o.text().find(c.refusedFor), std::string::npos) << o.text();
    EXPECT_TRUE(ReadWholeFile(file) == kOldBytes) << "the file is untouched";
  }
  EXPECT_TRUE(KeptCopyFiles(dir).empty());
  ::chmod(dir.File("closed").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptCopyMade, ::testing::ValuesIn(kMakes),
                         [](const auto& info) { return CaseNameOf(info.param.name); });


// The path the open descriptor `fd` was opened by.
std::string PathOf(int fd) {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
  path.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return path;
}

bool InStateFolder(int fd) { return PathOf(fd).find("/tunediff/") != std::string::npos; }

// The `n`th sync of a folder fails.
FileCalls NthFolderSyncFails(int n) {
  FileCalls c = RealFileCalls();
  auto count = std::make_shared<int>(0);
  c.syncFolder = [count, n](int fd) { return ++*count == n ? (errno = EIO, -1) : ::fsync(fd); };
  return c;
}

// The sync of the copy (".kora") or of its record (".path") fails.
FileCalls SyncOfFails(std::string suffix) {
  FileCalls c = RealFileCalls();
  c.syncFile = [suffix](int fd) {
    return InStateFolder(fd) && PathOf(fd).ends_with(suffix) ? (errno = EIO, -1) : ::fsync(fd);
  };
  return c;
}

FileCalls CloseOfTheRecordFails() {
  FileCalls c = RealFileCalls();
  c.close = [](int fd) {
    const bool record = InStateFolder(fd) && PathOf(fd).ends_with(".path");
    ::close(fd);
    return record ? (errno = EIO, -1) : 0;
  };
  return c;
}

struct StepCase {
  const char* name;
  FileCalls (*calls)();
  // The step the refusal names, from the folders: home, state, own.
  std::function<std::string(const std::string& home, const std::string& state, const std::string& own)> step;
};

const StepCase kFailingSteps[] = {
    {"the sync of the folder that holds the made state home", [] { return NthFolderSyncFails(1); },
     [](auto& home, auto&, auto&) { return "syncing the folder that holds " + home + "/state"; }},
    {"the sync of the folder that holds the made state folder", [] { return NthFolderSyncFails(2); },
     [](auto&, auto& state, auto&) { return "syncing the folder that holds " + state; }},
    {"the sync of the folder that holds the file's made folder", [] { return NthFolderSyncFails(3); },
     [](auto&, auto&, auto& own) { return "syncing the folder that holds " + own; }},
    {"the sync of the file's folder once the record is there", [] { return NthFolderSyncFails(4); },
     [](auto&, auto&, auto& own) { return "syncing " + own; }},
    {"the sync of the copy", [] { return SyncOfFails(".kora"); },
     [](auto&, auto&, auto&) { return std::string("syncing the copy"); }},
    {"the sync of the record", [] { return SyncOfFails(".path"); },
     [](auto&, auto&, auto&) { return std::string("syncing the copy's record"); }},
    {"the close of the record", CloseOfTheRecordFails,
     [](auto&, auto&, auto&) { return std::string("closing the copy's record"); }},
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class KeptCopyStepFails : public ::testing::TestWithParam<StepCase> {};

// A step of the copy that fails refuses the save, names that step, leaves
// the file as it was and no copy or record behind.
TEST_P(KeptCopyStepFails, TheSaveIsRefusedWithTheStepNamed) {
  const StepCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const std::string file = InPlaceFileOfNobody(dir);
  const std::string state = dir.File("home/state/tunediff");
  ChildRun how{{}, c.calls(), kNobodyUser, dir.File("home/state")};

  const Outcome o = SaveInChild(file, how);

  EXPECT_FALSE(o.result);
  const std::string why = "(" + c.step(dir.File("home"), state, state + "/" + IdentityOf(file)) +
                          ": Input/output error). The file is unchanged.";
  EXPECT_TRUE(o.text().ends_with(why)) << o.text() << "\nnot ending in " << why;
  EXPECT_TRUE(ReadWholeFile(file) == kOldBytes) << "the file is untouched";
  for (const auto& e : fs::recursive_directory_iterator(dir.File("home"))) {
    EXPECT_FALSE(e.is_regular_file()) << "left behind: " << e.path();
  }
  ::chmod(dir.File("closed").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptCopyStepFails, ::testing::ValuesIn(kFailingSteps),
                         [](const auto& info) { return CaseNameOf(info.param.name); });

// Every sync and every failed folder made, as the child writes them into `log`.
FileCalls LoggedSyncs(const std::string& log, const std::string& target) {
  FileCalls c = RealFileCalls();
  const auto note = [log](const std::string& line) { std::ofstream(log, std::ios::app) << line << "\n"; };
  c.syncFile = [note, target](int fd) {
    const std::string path = PathOf(fd);
    note(path == target ? "target" : path.ends_with(".path") ? "record" : "copy");
    return ::fsync(fd);
  };
  c.syncFolder = [note](int fd) {
    note("folder " + PathOf(fd));
    return ::fsync(fd);
  };
  c.mkdirat = [note](int folder, const char* name, mode_t mode) {
    const int made = ::mkdirat(folder, name, mode);
    if (made != 0) note("failed to make " + std::string(name));
    return made;
  };
  return c;
}

// An in-place save of a file makes only the folders that are missing and
// syncs the parent of each: the first makes them all, a later one none, as
// the file's folder stays when its last copy goes. Each syncs the copy, its
// record, the file's folder and the file, and nothing after the copy is
// removed: four syncs.
TEST(KeptCopySyncs, MissingFoldersMadeAndFourSyncsASave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const std::string file = InPlaceFileOfNobody(dir);
  const std::string home = dir.File("home"), state = home + "/state", tunediff = state + "/tunediff";
  const std::string own = tunediff + "/" + IdentityOf(file);
  const std::vector<std::vector<std::string>> expected = {
      {"folder " + home, "folder " + state, "folder " + tunediff, "copy", "record", "folder " + own, "target"},
      {"copy", "record", "folder " + own, "target"},
  };
  for (const auto& syncs : expected) {
    const std::string log = home + "/log";
    std::ofstream{log};
    GiveTo(log, kNobodyUser);
    ChildRun how{{}, LoggedSyncs(log, file), kNobodyUser, state};

    const Outcome o = SaveInChild(file, how);

    EXPECT_TRUE(o.result) << o.text();
    EXPECT_EQ(LinesOf(log), syncs);
    fs::remove(log);
  }
  ::chmod(dir.File("closed").c_str(), 0755);
}

// Opening a file without copies costs one failed lookup of its folder of
// copies, made from the folder that holds the state folder, held open from
// one open to the next: no walk of the whole path, and no read of a folder,
// however many other files' folders the state folder holds; with a copy, only
// the file's own folder is read.
TEST(KeptCopyLookupCost, OneLookupForAFileWithoutCopies) {
  TempDir dir;
  const std::string file = dir.File("t.kora");
  WriteBytes(file, OldTune());
  const std::string stateHome = dir.File("state");
  const std::string state = stateHome + "/tunediff";
  fs::create_directories(state);
  ASSERT_EQ(::chmod(state.c_str(), 0700), 0);
  for (int i = 0; i < 3000; ++i) fs::create_directory(state + "/1-" + std::to_string(i));
  const StateHomeSet home(stateHome);
  struct Counts {
    int lookups = 0, walks = 0, folderReads = 0;
  };
  auto counts = std::make_shared<Counts>();
  const std::string identity = IdentityOf(file);
  FileCalls c = RealFileCalls();
  c.openat = [counts, stateHome, identity](int folder, const char* name, int flags, mode_t mode) {
    const std::string n(name);
    if (n.ends_with("/" + identity)) ++counts->lookups;
    if (folder == AT_FDCWD && n.starts_with(stateHome)) ++counts->walks;
    return ::openat(folder, name, flags, mode);
  };
  c.fstatat = [counts, identity](int folder, const char* name, struct stat* st, int flags) {
    if (std::string(name).ends_with("/" + identity)) ++counts->lookups;
    return ::fstatat(folder, name, st, flags);
  };
  c.readFolder = [counts](int fd, void* buffer, size_t size) {
    ++counts->folderReads;
    return RealFileCalls().readFolder(fd, buffer, size);
  };
  const ScopedFileCalls calls(c);
  for (const bool copy : {false, false, true}) {
    SCOPED_TRACE(copy ? "a copy" : "no copy");
    if (copy) PlantCopy(state + "/" + identity, "copy", NewTune(), file);
    *counts = {};
    Opener o;

    ASSERT_TRUE(o.Open(file));

    EXPECT_EQ(o.box.shown.size(), copy ? 1u : 0u);
    if (!copy) {
      EXPECT_EQ(counts->lookups, 1);
      EXPECT_LE(counts->walks, 1) << "the state folder's own folder, opened once to be held";
      EXPECT_EQ(counts->folderReads, 0);
    } else {
      EXPECT_LE(counts->folderReads, 2) << "more than the file's own folder read";
    }
  }
  *counts = {};
  Opener again;
  fs::remove_all(state + "/" + identity);
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(counts->lookups, 1);
  EXPECT_EQ(counts->walks, 0) << "the held folder was not kept from one open to the next";

  // No state folder yet, nor the folder that is to hold it: the nearest
  // folder above them is held instead.
  const StateHomeSet none(stateHome + "/not/yet");
  ASSERT_TRUE(again.Open(file));
  *counts = {};
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(counts->lookups, 1);
  EXPECT_EQ(counts->walks, 0) << "a missing state folder walked from the root each time";
}

// Only a lookup that finds nothing by the name says there are no copies: one
// that fails otherwise (no memory, an I/O error) leaves the copies to be
// looked for, and a file with one still shows its box.
TEST(KeptCopyLookupCost, ALookupThatFailsOtherwiseStillFindsTheCopies) {
  TempDir dir;
  const std::string file = dir.File("t.kora");
  WriteBytes(file, OldTune());
  const std::string state = dir.File("state") + "/tunediff";
  fs::create_directories(state);
  ASSERT_EQ(::chmod(state.c_str(), 0700), 0);
  const StateHomeSet home(dir.File("state"));
  const std::string identity = IdentityOf(file);
  PlantCopy(state + "/" + identity, "copy", NewTune(), file);
  for (const int error : {ENOMEM, EIO}) {
    SCOPED_TRACE(error);
    FileCalls c = RealFileCalls();
    c.fstatat = [identity, error](int folder, const char* name, struct stat* st, int flags) {
      if (std::string(name).ends_with("/" + identity)) return errno = error, -1;
      return ::fstatat(folder, name, st, flags);
    };
    const ScopedFileCalls calls(c);
    Opener o;
    ASSERT_TRUE(o.Open(file));
    EXPECT_EQ(o.box.shown.size(), 1u);
  }
}

// The folder held for the lookups follows the state folder: a state folder
// named anew, removed and made again, or made where there was none, with a
// copy in it, is looked up where it is now.
TEST(KeptCopyLookupCost, TheHeldFolderFollowsTheStateFolder) {
  TempDir dir;
  const std::string file = dir.File("t.kora");
  WriteBytes(file, OldTune());
  const std::string identity = IdentityOf(file);
  const auto plantIn = [&](const std::string& stateHome) {
    fs::create_directories(stateHome + "/tunediff");
    ASSERT_EQ(::chmod((stateHome + "/tunediff").c_str(), 0700), 0);
    PlantCopy(stateHome + "/tunediff/" + identity, "copy", NewTune(), file);
  };
  const auto boxes = [&] {
    Opener o;
    EXPECT_TRUE(o.Open(file));
    return o.box.shown.size();
  };
  {
    const StateHomeSet home(dir.File("first"));
    fs::create_directories(dir.File("first"));
    EXPECT_EQ(boxes(), 0u);
    fs::remove_all(dir.File("first"));
    plantIn(dir.File("first"));
    EXPECT_EQ(boxes(), 1u) << "a state folder removed and made again";
    fs::remove_all(dir.File("first/tunediff"));  // the folder held now holds no copies
  }
  {
    const StateHomeSet home(dir.File("second"));
    plantIn(dir.File("second"));
    EXPECT_EQ(boxes(), 1u) << "a state folder named anew";
  }
  const StateHomeSet home(dir.File("third/state"));
  EXPECT_EQ(boxes(), 0u);
  plantIn(dir.File("third/state"));
  EXPECT_EQ(boxes(), 1u) << "a state folder made where none was at the last lookup";
}

// A state home the user cannot reach: runs as nobody, whose home in the user
// database is home/ (their own, with a copy of the file kept in its state
// folder); theirs/ and theirs2/ are another tuner's, closed to everyone else
// (theirs/ holding copies of the file, as a run of that tuner's would).
struct UnreachableCase {
  const char* name;
  std::optional<std::string> stateHome, home;  // XDG_STATE_HOME, HOME, in the test's folder
  std::optional<std::string> dbHome;           // nobody's home in the user database, in the test's folder
  std::vector<std::string> closed = {};        // folders of nobody's own, closed to them (mode 0)
  enum { Named, NothingSaid, Said } expected;  // the copy in home/ named; no box; a box saying what failed
};

const UnreachableCase kUnreachable[] = {
    {"HOME another user's closed folder: the user database's home", std::nullopt, "theirs", "home", {},
     UnreachableCase::Named},
    {"XDG_STATE_HOME below another user's closed folder", "theirs/state", "theirs", "home", {},
     UnreachableCase::Named},
    {"HOME and the user database's home other users' closed folders", std::nullopt, "theirs", "theirs2", {},
     UnreachableCase::NothingSaid},
    {"HOME another user's closed folder, and no home in the user database", std::nullopt, "theirs", std::nullopt,
     {}, UnreachableCase::NothingSaid},
    {"the user's own state home closed to them", std::nullopt, "home", "home", {"home/.local/state"},
     UnreachableCase::Said},
    {"the user's own home closed to them", std::nullopt, "home", "theirs2", {"home"}, UnreachableCase::Said},
    {"the user's own folder of the file's copies closed to them", std::nullopt, "home", "home",
     {"home/.local/state/tunediff/<id>"}, UnreachableCase::Said},
};

void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.name; }

// The real calls, but the user database names `dbHome` (nothing: none) as
// the running user's home.
FileCalls WithUserDbHome(const std::optional<std::string>& dbHome) {
  FileCalls c = RealFileCalls();
  c.homeOf = [dbHome](uid_t) { return dbHome; };
  return c;
}

// theirs/ and theirs2/: another tuner's folders, closed to everyone else;
// theirs/ holds a copy of `file` in each state folder it could be looked for in.
void MakeTheirs(TempDir& d, const std::string& file) {
  for (const char* state : {"theirs/.local/state/tunediff/", "theirs/state/tunediff/"}) {
    PlantCopy(d.File(state) + IdentityOf(file), "theirs", NewTune(), file);
  }
  fs::create_directory(d.File("theirs2"));
  for (const char* folder : {"theirs", "theirs2"}) {
    GiveTo(d.File(folder), {kOtherTuner, kOtherTuner});
    ASSERT_EQ(::chmod(d.File(folder).c_str(), 0700), 0);
  }
}

class KeptCopyUnreachableHome : public ::testing::TestWithParam<UnreachableCase> {};

// A folder on the way to the state folder that the user cannot enter and
// another user owns holds no copy of theirs: the user database's home is
// looked in instead, and where that does not serve either there are no
// copies and nothing is said. A folder of the user's own that they cannot
// enter is said.
TEST_P(KeptCopyUnreachableHome, AnotherUsersClosedFolderIsPassedOverTheUsersOwnIsSaid) {
  const UnreachableCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string file = dir.File("t.kora");
  WriteBytes(file, OldTune());
  const std::string own = dir.File("home/.local/state/tunediff/") + IdentityOf(file);
  PlantCopy(own, "copy", NewTune(), file);
  GiveTo(dir.File("home"), kNobodyUser);
  MakeTheirs(dir, file);
  for (std::string closed : c.closed) {
    if (const size_t id = closed.find("<id>"); id != std::string::npos) closed.replace(id, 4, IdentityOf(file));
    ASSERT_EQ(::chmod(dir.File(closed).c_str(), 0), 0);
  }
  const auto in = [&](const std::optional<std::string>& p) { return p ? std::optional(dir.File(*p)) : std::nullopt; };
  ChildRun how;
  how.as = kNobodyUser;
  how.stateHome = c.stateHome ? dir.File(*c.stateHome) : "";
  how.home = in(c.home);
  how.calls = WithUserDbHome(in(c.dbHome));

  const Outcome o = OpenInChild(file, how);

  EXPECT_TRUE(o.result);
  switch (c.expected) {
    case UnreachableCase::Named:
      ASSERT_EQ(o.messages.size(), 1u);
      EXPECT_EQ(NewestCopyIn(o.text(), file), own + "/copy.kora") << o.text();
      break;
    case UnreachableCase::NothingSaid:
      EXPECT_TRUE(o.messages.empty()) << o.text();
      break;
    case UnreachableCase::Said:
      ASSERT_EQ(o.messages.size(), 1u);
      EXPECT_NE(o.text().find(" could not be read (opening "), std::string::npos) << o.text();
      EXPECT_NE(o.text().find(": Permission denied)"), std::string::npos) << o.text();
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptCopyUnreachableHome, ::testing::ValuesIn(kUnreachable),
                         [](const auto& info) { return CaseNameOf(info.param.name); });

// The copies under `folder`, by full path, sorted.
std::vector<std::string> CopiesUnder(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
    if (e.path().extension() == ".kora") found.push_back(e.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// With HOME another user's closed folder, an in-place save keeps its copy in
// the user database's home, and the next open finds it there: here a save
// whose cut of the file and whose putting back both fail, so that its copy
// stays.
TEST(KeptCopyUnreachableHome, ACopyKeptByAnInPlaceSaveIsFoundByTheNextLookup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  const std::string file = InPlaceFileOfNobody(dir);
  WriteBytes(file, OldTune());
  MakeTheirs(dir, file);
  const std::vector<std::string> theirsBefore = CopiesUnder(dir.File("theirs"));
  ChildRun how;
  how.as = kNobodyUser;
  how.home = dir.File("theirs");
  how.calls = WithUserDbHome(dir.File("home"));
  FileCalls cutFails = *how.calls;
  const struct stat target = StatOf(file);
  cutFails.truncate = [target](int fd, off_t length) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino
               ? (errno = EIO, -1)
               : ::ftruncate(fd, length);
  };
  ChildRun saving = how;
  saving.calls = cutFails;

  const Outcome saved = SaveInChild(file, saving);
  const Outcome opened = OpenInChild(file, how);

  const std::vector<std::string> kept = CopiesUnder(dir.File("home/.local/state/tunediff"));
  ASSERT_EQ(kept.size(), 1u) << saved.text();
  EXPECT_FALSE(saved.result);
  EXPECT_NE(saved.text().find(kept[0]), std::string::npos) << saved.text();
  EXPECT_EQ(StatOf(kept[0]).st_uid, kNobody);
  ASSERT_EQ(opened.messages.size(), 1u);
  EXPECT_EQ(NewestCopyIn(opened.text(), file), kept[0]) << opened.text();
  EXPECT_EQ(CopiesUnder(dir.File("theirs")), theirsBefore);
  ::chmod(dir.File("closed").c_str(), 0755);
}

}  // namespace
}  // namespace tune
