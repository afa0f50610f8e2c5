// Where kept copies live: a state folder of the user's own, found as it may
// already be, trusted only when no one else can reach into it; its folders
// made only where missing, every step of a copy synced (a failing one named
// and the save refused), and a file without copies found by one lookup.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/kept_copy.h"
#include "Comparison/tunefile/kvx.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

namespace fs = std::filesystem;
using namespace save_child;
using testing_support::ReadWholeFile;
using testing_support::TempDir;

std::string NameOf(std::string n) {
  for (char& ch : n) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
}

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
    {"the state folder another user's", false,
     [](TempDir&, const Paths& p) { ASSERT_EQ(::chown(p.state.c_str(), kOtherTuner, kOtherTuner), 0); }, true},
    {"the state folder open to others", false,
     [](TempDir&, const Paths& p) { ASSERT_EQ(::chmod(p.state.c_str(), 0705), 0); }},
    {"the state folder a link", false, [](TempDir&, const Paths& p) { ReplaceByLink(p.state); }},
    {"the file's folder another user's", false,
     [](TempDir&, const Paths& p) { ASSERT_EQ(::chown(p.own.c_str(), kOtherTuner, kOtherTuner), 0); }, true},
    {"the file's folder open to others", false,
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
// copy and its record are the user's own, no one else may reach into the
// folders, neither folder is a link, and the record names the file.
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
  } else {
    EXPECT_TRUE(named.empty()) << named.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptCopyLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return NameOf(info.param.name); });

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

// An in-place save makes its copy only in folders of the user's own, closed
// to others (closing one of the user's own that is open), never through a
// link; otherwise it refuses, says why and leaves the file as it was.
TEST_P(KeptCopyMade, OnlyInFoldersOfTheUsersOwn) {
  const MakeCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  fs::create_directory(dir.File("home"));
  GiveTo(dir.File("home"), kNobodyUser);
  const std::string file = WritableFileInClosedFolder(dir);
  const Paths p{file, StateFolderFor(c.env, dir), StateFolderFor(c.env, dir) + "/" + IdentityOf(file)};
  c.alter(dir, p);
  ChildRun how = RunFor(c.env, dir);
  how.as = kNobodyUser;
  const std::string cwd = fs::current_path();
  fs::current_path(dir.path());

  const Outcome o = SaveInChild(file, how);

  fs::current_path(cwd);
  EXPECT_EQ(o.result, c.refusedFor.empty());
  if (c.refusedFor.empty()) {
    EXPECT_TRUE(o.messages.empty()) << o.text();
    EXPECT_TRUE(ReadWholeFile(file) == NewTune());
    for (const std::string& folder : {p.state, p.own}) {
      EXPECT_EQ(ModeOf(folder), 0700u) << folder;
      EXPECT_EQ(StatOf(folder).st_uid, kNobody) << folder;
    }
  } else {
    EXPECT_NE(o.text().find("could not be kept first ("), std::string::npos) << o.text();
    EXPECT_NE(o.text().find(c.refusedFor), std::string::npos) << o.text();
    EXPECT_TRUE(ReadWholeFile(file) == kOldBytes) << "the file is untouched";
  }
  EXPECT_TRUE(KeptCopyFiles(dir).empty());
  ::chmod(dir.File("closed").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptCopyMade, ::testing::ValuesIn(kMakes),
                         [](const auto& info) { return NameOf(info.param.name); });

}  // namespace
}  // namespace tune
