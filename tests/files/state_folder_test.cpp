// Root run with another user's HOME (sudo -E) makes no folder of its own in
// that user's home or state folder, which the user could then no longer
// write: where the state folder's home, or while it is not there the nearest
// folder above it, is another user's, the running user's own home in the user
// database is used, and making and looking up go there alike. A user whose
// state folder is their own is not affected.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/copies_folder.h"
#include "files/file_calls.h"
#include "files/kept_copy.h"
#include "support/temp_dir.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

constexpr SaveNames kNames{"state-test", ".copy", {".state-test-unfinished-", ""}};
constexpr uid_t kOtherUser = 5002;

// An environment variable set (or unset, with nullopt) for its lifetime.
class EnvSet {
 public:
  EnvSet(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* was = std::getenv(name)) before_ = was;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvSet() {
    if (before_) {
      ::setenv(name_, before_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvSet(const EnvSet&) = delete;
  EnvSet& operator=(const EnvSet&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// Every entry under `root`, relative, sorted.
std::vector<std::string> EntriesUnder(const std::string& root) {
  std::vector<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    entries.push_back(fs::relative(e.path(), root).string());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

struct Case {
  const char* name;
  std::optional<std::string> stateHome;  // XDG_STATE_HOME, in the test's folder
  std::optional<std::string> home;       // HOME, in the test's folder
  std::vector<std::string> others;       // folders made and given to another user
  std::optional<std::string> userDbHome;  // the running user's home in the user database
  std::optional<std::string> expected;    // the state folder's home; none: there is none
  std::string why = {};                   // then why, with the test's folder as <dir>
};

const Case kCases[] = {
    {"XDG_STATE_HOME the user's own", "mine/state", "theirs", {"theirs"}, "db", "mine/state"},
    {"XDG_STATE_HOME not there yet below a folder of the user's own", "mine/not/yet", std::nullopt, {}, "db",
     "mine/not/yet"},
    {"XDG_STATE_HOME another user's", "theirs/state", std::nullopt, {"theirs", "theirs/state"}, "db",
     "db/.local/state"},
    {"XDG_STATE_HOME not there yet below another user's folder", "theirs/state", std::nullopt, {"theirs"}, "db",
     "db/.local/state"},
    {"HOME another user's", std::nullopt, "theirs", {"theirs"}, "db", "db/.local/state"},
    {"HOME another user's, with its state folder", std::nullopt, "theirs", {"theirs", "theirs/.local",
     "theirs/.local/state"}, "db", "db/.local/state"},
    {"HOME another user's, and no home in the user database", std::nullopt, "theirs", {"theirs"}, std::nullopt,
     std::nullopt,
     "there is no state folder of your own: <dir>/theirs is another user's folder, and the user database names no "
     "home folder for you"},
    {"HOME and the user database's home other users'", std::nullopt, "theirs", {"theirs", "theirs2"}, "theirs2",
     std::nullopt,
     "there is no state folder of your own: <dir>/theirs is another user's folder, and so is <dir>/theirs2 (your "
     "home in the user database)"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StateFolderOwner : public ::testing::TestWithParam<Case> {};

TEST_P(StateFolderOwner, MadeAndLookedUpOnlyInFoldersOfTheUsersOwn) {
  const Case& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  TempDir dir;
  const auto in = [&](const std::optional<std::string>& p) -> std::optional<std::string> {
    if (!p) return std::nullopt;
    return dir.File(*p);
  };
  fs::create_directories(dir.File("mine"));
  fs::create_directories(dir.File("db"));
  for (const std::string& other : c.others) {
    fs::create_directories(dir.File(other));
    ASSERT_EQ(::chown(dir.File(other).c_str(), kOtherUser, kOtherUser), 0);
  }
  const EnvSet stateHome("XDG_STATE_HOME", in(c.stateHome));
  const EnvSet home("HOME", in(c.home));
  auto asked = std::make_shared<int>(0);
  FileCalls calls = RealFileCalls();
  const std::optional<std::string> dbHome = in(c.userDbHome);
  calls.homeOf = [asked, dbHome](uid_t uid) {
    ++*asked;
    EXPECT_EQ(uid, ::geteuid());
    return dbHome;
  };
  const ScopedFileCalls scoped(calls);
  const std::string file = dir.File("t.tune");
  std::ofstream(file) << "bytes";
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  ASSERT_EQ(::fstat(fd.get(), &st), 0);
  const std::vector<std::string> othersBefore =
      fs::exists(dir.File("theirs")) ? EntriesUnder(dir.File("theirs")) : std::vector<std::string>{};

  std::string why;
  const std::optional<std::string> found = StateHome(why);
  KeptCopy copy;
  std::string madeWhy;
  const bool made = copy.Make(kNames, fd.get(), st, file, madeWhy);

  EXPECT_EQ(found, in(c.expected));
  EXPECT_EQ(made, c.expected.has_value()) << madeWhy;
  if (c.expected) {
    EXPECT_EQ(copy.path().rfind(*in(c.expected) + "/state-test/", 0), 0u) << copy.path();
    EXPECT_EQ(*asked > 0, !c.expected->starts_with("mine")) << "the user database asked for no cause";
  } else {
    std::string expectedWhy = c.why;
    expectedWhy.replace(expectedWhy.find("<dir>"), 5, dir.path());
    if (const size_t second = expectedWhy.find("<dir>"); second != std::string::npos) {
      expectedWhy.replace(second, 5, dir.path());
    }
    EXPECT_EQ(why, expectedWhy);
    EXPECT_EQ(madeWhy, expectedWhy);
  }
  if (fs::exists(dir.File("theirs"))) {
    EXPECT_EQ(EntriesUnder(dir.File("theirs")), othersBefore) << "made in another user's folder";
  }
  // A lookup goes where the copy was made.
  std::string own, openWhy;
  const UniqueFd copies = OpenCopiesFolder(kNames, st, own, openWhy);
  EXPECT_EQ(copies.valid(), made) << openWhy;
}

INSTANTIATE_TEST_SUITE_P(Cases, StateFolderOwner, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

}  // namespace
}  // namespace files
