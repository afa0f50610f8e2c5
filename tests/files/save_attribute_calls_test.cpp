// The steps that give a new file the old one's owner, group, mode and
// extended attributes, and the look at the old file that decides whether a
// new file could carry them at all, each failing in turn: a step the new file
// cannot do without fails the save and leaves the file as it was; the others
// fall back as they are meant to. Each save runs in a child (save_process.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "save_process.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace save_process;

constexpr uid_t kOwner = 4321;
constexpr gid_t kGroup = 4322;
constexpr uid_t kTuner = 5001;
constexpr char kAttribute[] = "user.tuner";
const std::vector<char> kAttributeValue = {'k', 'e', 'p', 't'};

// Empty where the temporary folder's file system takes user attributes and
// this test may give a file to another user; otherwise why not.
std::string Unsupported() {
  if (::geteuid() != 0) return "needs root to give a file to another user";
  TempDir d;
  const std::string f = d.File("probe");
  WriteBytes(f, {1}, 0644);
  return ::setxattr(f.c_str(), kAttribute, "1", 1, 0) == 0 ? "" : "no user attributes here";
}

bool IsInode(int fd, ino_t ino) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_ino == ino;
}

// A regular file other than the one saved: the new file.
bool IsNewFile(int fd, ino_t old) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino != old;
}

// t.kora with the old bytes, mode 0640 and a user attribute, of `uid` and
// `gid`, in a folder of theirs with a state folder of theirs.
struct SavedFile {
  TempDir dir;
  std::string path = dir.File("t.kora");
  struct stat before {};
  SavedFile(uid_t uid, gid_t gid) {
    fs::create_directory(dir.File("state"));
    WriteBytes(path, kOldBytes, 0640);
    EXPECT_EQ(::setxattr(path.c_str(), kAttribute, kAttributeValue.data(), kAttributeValue.size(), 0), 0);
    for (const std::string& p : {dir.path(), dir.File("state"), path}) EXPECT_EQ(::chown(p.c_str(), uid, gid), 0);
    EXPECT_EQ(::chmod(path.c_str(), 0640), 0);
    before = LinkStat(path);
  }
};

struct AttributeCase {
  const char* name;
  bool asTuner;  // saved by the file's owner, who is not root; otherwise root saves another user's file
  // Puts the fault in place; `old` is the saved file's inode.
  std::function<void(FileCalls&, ino_t old)> fault;
  const char* outcome;  // OutcomeName
  // The file afterwards: replaced by a new file (or written in place), its
  // owner and group, and whether it still has the user attribute.
  bool replaced = false;
  uid_t uid = kOwner;
  gid_t gid = kGroup;
  bool attributeKept = true;
  bool rootsFile = false;  // the saved file is root's own, and root saves it
};

// Every change of owner or group of a new file is refused.
void ChownRefused(FileCalls& c, ino_t old) {
  c.chown = [old, real = c.chown](int fd, uid_t uid, gid_t gid) {
    return IsNewFile(fd, old) ? (errno = EPERM, -1) : real(fd, uid, gid);
  };
}

// The old file's status fails once the new file is made.
void StatusFailsOnceTheNewFileIsMade(FileCalls& c, ino_t old) {
  auto made = std::make_shared<bool>(false);
  c.openat = [made, real = c.openat](int folder, const char* name, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE || (flags & O_CREAT) != 0) *made = true;
    return real(folder, name, flags, mode);
  };
  c.fstatat = [made, old, real = c.fstatat](int fd, const char* name, struct stat* st, int flags) {
    if (*made && *name == '\0' && IsInode(fd, old)) return errno = EIO, -1;
    return real(fd, name, st, flags);
  };
}

// The first status read of the old file after the check that its folder may
// be written fails: the one that judges whether a new file could carry all of it.
void StatusFailsWhileJudging(FileCalls& c, ino_t old) {
  auto next = std::make_shared<bool>(false);
  c.faccessat = [next, real = c.faccessat](int folder, const char* name, int mode, int flags) {
    if (std::strcmp(name, ".") == 0 && mode == W_OK) *next = true;
    return real(folder, name, mode, flags);
  };
  c.fstatat = [next, old, real = c.fstatat](int fd, const char* name, struct stat* st, int flags) {
    if (*next && *name == '\0' && IsInode(fd, old)) {
      *next = false;
      return errno = EIO, -1;
    }
    return real(fd, name, st, flags);
  };
}

// Each attribute call is made twice: once for the size (no buffer), then to
// read into a buffer of that size.
enum class Call { Sizing, Reading };

bool IsCall(Call call, const void* buffer) { return (buffer == nullptr) == (call == Call::Sizing); }

// The first `call` of flistxattr on the old file fails with `error`.
std::function<void(FileCalls&, ino_t)> ListingFails(Call call, int error) {
  return [call, error](FileCalls& c, ino_t old) {
    auto failed = std::make_shared<bool>(false);
    c.flistxattr = [call, error, old, failed, real = c.flistxattr](int fd, char* names, size_t size) -> ssize_t {
      if (!*failed && IsCall(call, names) && IsInode(fd, old)) {
        *failed = true;
        return errno = error, -1;
      }
      return real(fd, names, size);
    };
  };
}

// The first `call` of fgetxattr of the attribute `name` fails with `error`.
std::function<void(FileCalls&, ino_t)> ValueReadFails(const char* name, Call call, int error) {
  return [name, call, error](FileCalls& c, ino_t) {
    auto failed = std::make_shared<bool>(false);
    c.fgetxattr = [name, call, error, failed, real = c.fgetxattr](int fd, const char* asked, void* value,
                                                                  size_t size) -> ssize_t {
      if (!*failed && std::strcmp(asked, name) == 0 && IsCall(call, value)) {
        *failed = true;
        return errno = error, -1;
      }
      return real(fd, asked, value, size);
    };
  };
}

// Every listing of attributes fails.
void NoListing(FileCalls& c, ino_t) {
  c.flistxattr = [](int, char*, size_t) -> ssize_t { return errno = EIO, -1; };
}

const AttributeCase kCases[] = {
    {"the old file's status cannot be read", false, StatusFailsOnceTheNewFileIsMade, "failed"},
    // Root refused the owner (a share that maps root to nobody): a new file
    // would be root's, so the file is written in place and stays its owner's.
    {.name = "the owner cannot be given: written in place",
     .asTuner = false,
     .fault = ChownRefused,
     .outcome = "saved"},
    {.name = "the owner cannot be given but the new file has it already: replaced",
     .asTuner = false,
     .fault = ChownRefused,
     .outcome = "saved",
     .replaced = true,
     .uid = 0,
     .gid = 0,
     .rootsFile = true},
    {"the mode cannot be set", false,
     [](FileCalls& c, ino_t old) {
       c.chmod = [old, real = c.chmod](int fd, mode_t mode) {
         return IsNewFile(fd, old) ? (errno = EIO, -1) : real(fd, mode);
       };
     },
     "failed"},
    // Without knowing, the new file could keep an ACL of its folder's that
    // the old file never had.
    {"whether the old file has an access ACL cannot be read", false,
     ValueReadFails("system.posix_acl_access", Call::Sizing, EIO), "failed"},
    {"the new file cannot be cleared of an access ACL", false,
     [](FileCalls& c, ino_t old) {
       c.fremovexattr = [old, real = c.fremovexattr](int fd, const char* name) {
         return IsNewFile(fd, old) ? (errno = EIO, -1) : real(fd, name);
       };
     },
     "failed"},
    {"the size of the attribute names cannot be read", false, ListingFails(Call::Sizing, EIO), "failed"},
    {"the attribute names cannot be read", false, ListingFails(Call::Reading, EIO), "failed"},
    {.name = "the attribute names grow between the two calls: listed again",
     .asTuner = false,
     .fault = ListingFails(Call::Reading, ERANGE),
     .outcome = "saved",
     .replaced = true},
    {"an attribute's size cannot be read", false, ValueReadFails(kAttribute, Call::Sizing, EIO), "failed"},
    {"an attribute's value cannot be read", false, ValueReadFails(kAttribute, Call::Reading, EIO), "failed"},
    {.name = "an attribute removed after the list: left out",
     .asTuner = false,
     .fault = ValueReadFails(kAttribute, Call::Sizing, ENODATA),
     .outcome = "saved",
     .replaced = true,
     .attributeKept = false},
    {.name = "an attribute's value grows before it is read: read again",
     .asTuner = false,
     .fault = ValueReadFails(kAttribute, Call::Reading, ERANGE),
     .outcome = "saved",
     .replaced = true},
    // Not knowing whether a new file could carry everything, the save keeps
    // the file and writes it in place.
    {.name = "the owner's save cannot list the attributes: written in place",
     .asTuner = true,
     .fault = NoListing,
     .outcome = "saved",
     .uid = kTuner,
     .gid = kTuner},
    {.name = "the owner's save cannot read the file's status to judge it: written in place",
     .asTuner = true,
     .fault = StatusFailsWhileJudging,
     .outcome = "saved",
     .uid = kTuner,
     .gid = kTuner},
};

void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }

class SaveAttributeCalls : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(SaveAttributeCalls, EachFailureEndsAsACarefulSaveMust) {
  const AttributeCase& c = GetParam();
  if (const std::string why = Unsupported(); !why.empty()) GTEST_SKIP() << why;
  const uid_t owner = c.rootsFile ? 0 : c.asTuner ? kTuner : kOwner;
  const gid_t group = c.rootsFile ? 0 : c.asTuner ? kTuner : kGroup;
  SavedFile f(owner, group);
  // The state folder is the saving user's: root keeps no copy in another
  // user's folder.
  if (!c.asTuner) {
    ASSERT_EQ(::chown(f.dir.File("state").c_str(), 0, 0), 0);
  }
  FileCalls calls = RealFileCalls();
  c.fault(calls, f.before.st_ino);
  SaveRun run{.calls = calls, .stateHome = f.dir.File("state")};
  if (c.asTuner) run.as = std::pair{kTuner, kTuner};

  const auto outcome = SaveInChild(f.path, run);

  EXPECT_STREQ(OutcomeName(outcome), c.outcome);
  EXPECT_EQ(TemporaryFilesIn(f.dir.path()), std::vector<std::string>{}) << "left behind";
  const struct stat after = LinkStat(f.path);
  EXPECT_EQ(after.st_ino != f.before.st_ino, c.replaced) << (c.replaced ? "not replaced" : "replaced");
  EXPECT_EQ(after.st_uid, c.uid);
  EXPECT_EQ(after.st_gid, c.gid);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(AttributeOf(f.path, kAttribute), c.attributeKept ? std::optional(kAttributeValue) : std::nullopt);
  const bool saved = std::strcmp(c.outcome, "saved") == 0;
  EXPECT_TRUE(ReadWholeFile(f.path) == (saved ? kNewBytes : kOldBytes)) << "the file holds the wrong bytes";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveAttributeCalls, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return NameOfCase(info); });

}  // namespace
}  // namespace files
