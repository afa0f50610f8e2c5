// A save writes the file the user means, or nothing: never the wrong file,
// never a read-only file, never a half-written one, and no temporary file is
// left behind. Each save runs in a child process, so that a case can limit the
// size of the files it may write, make a system call fail, kill the save
// midway or save as a user who is not root.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tunefile/global_layout.h"
#include "tunefile/kvx.h"
#include "tunefile/tune_file_format.h"
#include "tunefile/tune_save_names.h"
#include "files/file_calls.h"
#include "files/unique_fd.h"
#include "platform/doubles/recording_message_box.h"
#include "support/owned_file.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using namespace files;

namespace fs = std::filesystem;
using namespace save_child;
using testing_support::FileInOpenFolder;
using testing_support::OwnedFile;
using testing_support::ReadWholeFile;
using testing_support::TempDir;

// Where the child keeps the copies of files it writes in place.
enum class StateHome {
  Own,          // XDG_STATE_HOME is a folder of its own (StateFolder)
  None,         // neither XDG_STATE_HOME nor HOME is set
  Unwritable,   // XDG_STATE_HOME lies in a folder it may not write
};

// Why this machine cannot run a save without /proc, or empty.
std::string NoProcUnsupported() {
  if (::geteuid() != 0) return "needs root to unmount /proc in a namespace of its own";
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(LeaveProc() ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "cannot unmount /proc in a mount namespace here";
}

// The sync of the new file, or of its folder, fails with EIO.
FileCalls FailingSync(bool file, bool folder) {
  FileCalls c = RealFileCalls();
  if (file) c.syncFile = [](int) { return errno = EIO, -1; };
  if (folder) c.syncFolder = [](int) { return errno = EIO, -1; };
  return c;
}

FileCalls FailingRename() {
  FileCalls c = RealFileCalls();
  c.renameat = [](int, const char*, int, const char*) { return errno = EIO, -1; };
  return c;
}

// The file system has no unnamed files: the save falls back to a named one.
FileCalls NoUnnamedFiles() {
  FileCalls c = RealFileCalls();
  c.openat = [](int folder, const char* name, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) return errno = EOPNOTSUPP, -1;
    return ::openat(folder, name, flags, mode);
  };
  return c;
}

// The first sync of the file at `path` fails with EIO.
FileCalls FirstSyncOfFails(const std::string& path) {
  FileCalls c = RealFileCalls();
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return c;
  auto failed = std::make_shared<bool>(false);
  c.syncFile = [file, failed](int fd) {
    struct stat st {};
    if (*failed || ::fstat(fd, &st) != 0 || st.st_dev != file.st_dev || st.st_ino != file.st_ino) return ::fsync(fd);
    *failed = true;
    return errno = EIO, -1;
  };
  return c;
}

// The first write of the new bytes goes through in part, the second fails;
// later writes (putting the old bytes back) go through.
FileCalls WriteFailsMidway() {
  FileCalls c = RealFileCalls();
  auto count = std::make_shared<int>(0);
  c.pwrite = [count](int fd, const void* p, size_t n, off_t at) -> ssize_t {
    switch (++*count) {
      case 1: return ::pwrite(fd, p, std::min<size_t>(n, 1000), at);
      case 2: return errno = EIO, -1;
      default: return ::pwrite(fd, p, n, at);
    }
  };
  return c;
}

// The process is killed in the middle of writing the new bytes.
FileCalls KilledWhileWriting() {
  FileCalls c = RealFileCalls();
  c.pwrite = [](int fd, const void* p, size_t n, off_t at) -> ssize_t {
    if (at > 0) ::raise(SIGKILL);
    return ::pwrite(fd, p, std::min<size_t>(n, 2000), at);
  };
  return c;
}

// The folder is renamed after the new file is written and before it is
// renamed over the target.
FileCalls FolderRenamedMidSave(const std::string& from, const std::string& to) {
  FileCalls c = RealFileCalls();
  c.beforeRename = [from, to](int) {
    if (::rename(from.c_str(), to.c_str()) != 0) ::_exit(5);
  };
  return c;
}

bool IsFile(int fd, const struct stat& file) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino;
}

// The first name a temporary file (or a kept copy) gets is "taken"; later
// ones are free.
FileCalls FirstNameTaken(bool unnamedFiles) {
  FileCalls c = unnamedFiles ? RealFileCalls() : NoUnnamedFiles();
  auto count = std::make_shared<int>(0);
  c.pickName = [count] { return (*count)++ == 0 ? std::string("taken") : "free" + std::to_string(*count); };
  return c;
}

// The temporary name a save makes of the name "taken".
std::string TakenName() { return std::string(kUnfinishedSave.prefix) + "taken"; }

// Every other write, and every other kernel copy, is interrupted by a signal
// before it writes anything.
FileCalls InterruptedWrites() {
  FileCalls c = RealFileCalls();
  auto count = std::make_shared<int>(0);
  c.pwrite = [count](int fd, const void* p, size_t n, off_t at) -> ssize_t {
    if (++*count % 2 == 1) return errno = EINTR, -1;
    return ::pwrite(fd, p, n, at);
  };
  c.copyRange = [count, real = c.copyRange](int from, int to, off_t at, size_t n) -> ssize_t {
    if (++*count % 2 == 1) return errno = EINTR, -1;
    return real(from, to, at, n);
  };
  return c;
}

// Writes into `path` (every write, when empty) write nothing and say so.
FileCalls WritesNothing(const std::string& path) {
  FileCalls c = RealFileCalls();
  const std::optional<struct stat> only = path.empty() ? std::nullopt : std::optional(StatOf(path));
  c.pwrite = [only](int fd, const void* p, size_t n, off_t at) -> ssize_t {
    if (!only || IsFile(fd, *only)) return 0;
    return ::pwrite(fd, p, n, at);
  };
  return c;
}

// The disk under `path` fails for good after the first 1000 bytes written
// into it: every later write, copy into it and cut fails with EIO.
FileCalls WritesFailForGood(const std::string& path) {
  FileCalls c = RealFileCalls();
  const struct stat file = StatOf(path);
  auto failing = std::make_shared<bool>(false);
  c.pwrite = [file, failing](int fd, const void* p, size_t n, off_t at) -> ssize_t {
    if (!IsFile(fd, file)) return ::pwrite(fd, p, n, at);
    if (*failing) return errno = EIO, -1;
    *failing = true;
    return ::pwrite(fd, p, std::min<size_t>(n, 1000), at);
  };
  c.copyRange = [file, real = c.copyRange](int from, int to, off_t at, size_t n) -> ssize_t {
    return IsFile(to, file) ? (errno = EIO, -1) : real(from, to, at, n);
  };
  c.truncate = [file](int fd, off_t length) { return IsFile(fd, file) ? (errno = EIO, -1) : ::ftruncate(fd, length); };
  return c;
}

// Under a umask that would let others read a new file, no file the save
// writes may be readable by others while it is written: the child ends with
// status 7 when one is.
FileCalls PrivateWhileWritten() {
  FileCalls c = RealFileCalls();
  c.openat = [](int folder, const char* name, int flags, mode_t mode) {
    ::umask(022);
    return ::openat(folder, name, flags, mode);
  };
  auto check = [](int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_mode & 077) != 0) ::_exit(7);
  };
  c.pwrite = [check](int fd, const void* p, size_t n, off_t at) {
    check(fd);
    return ::pwrite(fd, p, n, at);
  };
  c.copyRange = [check, real = c.copyRange](int from, int to, off_t at, size_t n) {
    check(to);
    return real(from, to, at, n);
  };
  return c;
}

// POSIX ACL entries as the kernel's access-ACL attribute holds them.
std::vector<char> AclBytes(std::initializer_list<std::array<uint32_t, 3>> entries) {  // {tag, perm, id}
  std::vector<char> out;
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  put(2, 4);  // version
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return out;
}
constexpr uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr uint32_t kNoId = 0xFFFFFFFFu;
const char kAccessAcl[] = "system.posix_acl_access";
const char kDefaultAcl[] = "system.posix_acl_default";

// Another user may write the file though its group may only read it: the mode
// bits show the mask (rw) in the group's place.
const std::vector<char> kOtherUserWrites = AclBytes(
    {{kUserObj, 6, kNoId}, {kUser, 6, 4321}, {kGroupObj, 4, kNoId}, {kMask, 6, kNoId}, {kOther, 4, kNoId}});

std::optional<std::vector<char>> Attribute(const std::string& path, const char* name) {
  std::vector<char> v(4096);
  const ssize_t n = ::getxattr(path.c_str(), name, v.data(), v.size());
  if (n < 0) return std::nullopt;
  v.resize(static_cast<size_t>(n));
  return v;
}

// Empty where the temporary folder's file system takes user attributes and
// ACLs; otherwise why not.
std::string AttributesUnsupported() {
  TempDir d;
  const std::string f = d.File("probe");
  std::ofstream(f).put('x');
  if (::setxattr(f.c_str(), "user.probe", "1", 1, 0) != 0) return "no user extended attributes here";
  if (::setxattr(f.c_str(), kAccessAcl, kOtherUserWrites.data(), kOtherUserWrites.size(), 0) != 0) {
    return "no ACLs here";
  }
  return "";
}

// Turns the kernel's link protection on for its lifetime where this test may,
// and puts back what it found however the test ends. The setting is the
// machine's: ctest runs these cases one at a time (a resource lock), and a
// lock on a fixed file keeps two runs at once (two builds' tests) apart. The
// lock file holds the value to put back while the setting is changed, so a
// run killed meanwhile is mended by the next one.
class ProtectedSymlinks {
 public:
  ProtectedSymlinks() {
    if (::geteuid() != 0) return;
    for (const char* lock : {"/run/lock/tunediff-tests-protected_symlinks.lock",
                             "/tmp/tunediff-tests-protected_symlinks.lock"}) {
      if (!lock_) lock_.Reset(::open(lock, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    }
    if (!lock_ || ::flock(lock_.get(), LOCK_EX) != 0) return;
    if (const std::string left = Left(); !left.empty()) (void)Write(left);  // a killed run's
    std::ifstream in(kPath);
    if (!(in >> before_)) return;
    if (::pwrite(lock_.get(), before_.data(), before_.size(), 0) != static_cast<ssize_t>(before_.size()) ||
        ::fsync(lock_.get()) != 0) {
      return;
    }
    changed_ = true;
    on_ = Write("1");
  }
  ~ProtectedSymlinks() {
    if (changed_ && Write(before_)) (void)::ftruncate(lock_.get(), 0);
  }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;
  bool on() const { return on_; }

 private:
  static constexpr const char* kPath = "/proc/sys/fs/protected_symlinks";
  std::string Left() const {
    char buf[16] = {};
    const ssize_t n = ::pread(lock_.get(), buf, sizeof buf - 1, 0);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  }
  static bool Write(const std::string& v) {
    std::ofstream out(kPath);
    out << v << "\n";
    out.close();
    std::string now;
    std::ifstream in(kPath);
    return static_cast<bool>(in >> now) && now == v;
  }
  UniqueFd lock_;
  std::string before_;
  bool changed_ = false;
  bool on_ = false;
};

// t.kora, of this user, with `mode`.
std::function<std::pair<std::string, std::string>(TempDir&)> PlainFile(mode_t mode) {
  return [mode](TempDir& d) {
    WriteOld(d.File("t.kora"), mode);
    return std::pair{d.File("t.kora"), d.File("t.kora")};
  };
}

std::pair<std::string, std::string> InClosedFolder(TempDir& d) {
  return {WritableFileInClosedFolder(d), d.File("closed/t.kora")};
}

// 0666 less the umask, which the saving child shares with this process.
void ExpectModeOfANewFile(TempDir&, const std::string& target, const Outcome&) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
}

// A chain of `count` links, link0 -> link1 -> ... -> t.kora.
std::string LinkChain(TempDir& d, int count) {
  WriteOld(d.File("t.kora"), 0644);
  for (int i = 0; i < count; ++i) {
    const std::string next = i + 1 == count ? "t.kora" : "link" + std::to_string(i + 1);
    fs::create_symlink(next, d.File("link" + std::to_string(i)));
  }
  return d.File("link0");
}

std::string NeedsRoot() { return ::geteuid() == 0 ? "" : "needs root to give a file to another owner"; }

// t.kora beside the temporary name "taken", a hard link to an unrelated file of the user's.
const std::vector<uint8_t> kOtherBytes(3000, 0x0E);
std::pair<std::string, std::string> TargetBesideATakenName(TempDir& d) {
  WriteOld(d.File("t.kora"), 0644);
  testing_support::TuneFileBuilder().Raw(kOtherBytes).WriteTo(d.File("other"));
  EXPECT_EQ(::link(d.File("other").c_str(), d.File(TakenName()).c_str()), 0);
  return {d.File("t.kora"), d.File("t.kora")};
}

void ExpectTheOtherFileUntouched(TempDir& d, const std::string&, const Outcome&) {
  EXPECT_TRUE(ReadWholeFile(d.File("other")) == kOtherBytes) << "the file at the taken name was written";
  EXPECT_EQ(fs::hard_link_count(d.File("other")), 2u) << "the taken name was removed";
  fs::remove(d.File(TakenName()));
}

// An attribute in a namespace that only root may set.
const char kRootsAttribute[] = "security.tunetest";

std::string RootsAttributesUnsupported() {
  if (::geteuid() != 0) return "needs root to set a security attribute";
  TempDir d;
  const std::string f = d.File("probe");
  std::ofstream(f).put('x');
  return ::setxattr(f.c_str(), kRootsAttribute, "1", 1, 0) == 0 ? "" : "no security attributes here";
}

struct SaveCase {
  const char* name;
  // Makes the files; returns {the path saved to, the file that must hold the result}.
  std::function<std::pair<std::string, std::string>(TempDir&)> setup;
  bool saved;
  std::optional<rlim_t> fileSizeLimit = {};
  std::vector<std::string> links = {};  // names in the folder that must still be symbolic links
  // The system calls the save makes, failing or acting where the case says.
  std::function<FileCalls(TempDir&)> calls = {};
  std::optional<User> as = {};   // root saves as this user (the case needs root)
  bool killed = false;           // the save is killed midway
  bool newBytesKept = false;     // the target holds the new bytes though the save failed
  bool inPlace = false;          // the target keeps its inode (written over, not replaced)
  bool replaced = false;         // the target is a new file (an atomic replace)
  bool protectedLinks = false;   // runs with the kernel's link protection on (root only)
  bool noProc = false;           // runs without /proc (root only)
  StateHome stateHome = StateHome::Own;
  bool noCopy = false;           // refused: the file must be written in place and no copy could be kept
  bool damaged = false;          // in place and failed for good: the target may hold anything, a kept copy its old bytes
  std::function<std::string()> unsupported = {};  // why the case cannot run here, or empty
  // More to check afterwards.
  std::function<void(TempDir&, const std::string& target, const Outcome&)> check = {};
};

const SaveCase kSaves[] = {
    {"regular file, mode kept", PlainFile(0640), true, {}, {}},
    {"a write fails after the temporary file exists", PlainFile(0644), false, rlim_t{1000}, {}},
    {"through a relative link to a file in another folder",
     [](TempDir& d) {
       fs::create_directory(d.File("real"));
       WriteOld(d.File("real/t.kora"), 0600);
       fs::create_symlink("real/t.kora", d.File("link.kora"));
       return std::pair{d.File("link.kora"), d.File("real/t.kora")};
     },
     true, {}, {"link.kora"}},
    {"through a chain of links, one absolute",
     [](TempDir& d) {
       fs::create_directory(d.File("real"));
       WriteOld(d.File("real/t.kora"), 0644);
       fs::create_symlink(d.File("real/t.kora"), d.File("b.kora"));
       fs::create_symlink("b.kora", d.File("a.kora"));
       return std::pair{d.File("a.kora"), d.File("real/t.kora")};
     },
     true, {}, {"a.kora", "b.kora"}},
    {.name = "a new file is made as any other",
     .setup = [](TempDir& d) { return std::pair{d.File("new.kora"), d.File("new.kora")}; },
     .saved = true,
     .check = ExpectModeOfANewFile},
    {.name = "a dangling link creates the file it names",
     .setup =
         [](TempDir& d) {
           fs::create_symlink("new.kora", d.File("link.kora"));
           return std::pair{d.File("link.kora"), d.File("new.kora")};
         },
     .saved = true,
     .links = {"link.kora"},
     .check = ExpectModeOfANewFile},
    {"a loop of links is refused",
     [](TempDir& d) {
       fs::create_symlink("b.kora", d.File("a.kora"));
       fs::create_symlink("a.kora", d.File("b.kora"));
       return std::pair{d.File("a.kora"), std::string()};
     },
     false, {}, {"a.kora", "b.kora"}},
    {"read-only file", PlainFile(0444), false, {}, {}},
    {"owner may not write though others may", PlainFile(0466), false, {}, {}},
    {"read-only file through a link",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0444);
       fs::create_symlink("t.kora", d.File("link.kora"));
       return std::pair{d.File("link.kora"), d.File("t.kora")};
     },
     false, {}, {"link.kora"}},
    {"a name of 255 bytes",
     [](TempDir& d) {
       const std::string name = std::string(250, 'n') + ".kora";
       WriteOld(d.File(name), 0644);
       return std::pair{d.File(name), d.File(name)};
     },
     true, {}, {}},
    {"owner and group kept where they can be set",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0664);
       // Succeeds for root (as in CI); elsewhere the file stays the user's own.
       if (::chown(d.File("t.kora").c_str(), 4321, 4322) != 0) {
         EXPECT_NE(::geteuid(), 0u);
       }
       return std::pair{d.File("t.kora"), d.File("t.kora")};
     },
     true, {}, {}},
    {"a chain of 40 links, the kernel's limit", [](TempDir& d) { return std::pair{LinkChain(d, 40), d.File("t.kora")}; },
     true, {}, {"link0", "link39"}},
    {"a chain of 41 links is refused", [](TempDir& d) { return std::pair{LinkChain(d, 41), d.File("t.kora")}; },
     false, {}, {"link0", "link40"}},
    {.name = "ACL and extended attributes kept",
     .setup =
         [](TempDir& d) {
           WriteOld(d.File("t.kora"), 0644);
           const std::string f = d.File("t.kora");
           EXPECT_EQ(::setxattr(f.c_str(), "user.tuner", "kept", 4, 0), 0);
           EXPECT_EQ(::setxattr(f.c_str(), kAccessAcl, kOtherUserWrites.data(), kOtherUserWrites.size(), 0), 0);
           return std::pair{f, f};
         },
     .saved = true,
     .unsupported = AttributesUnsupported,
     .check =
         [](TempDir&, const std::string& target, const Outcome&) {
           EXPECT_EQ(Attribute(target, "user.tuner"), std::vector<char>({'k', 'e', 'p', 't'}));
           EXPECT_EQ(Attribute(target, kAccessAcl), kOtherUserWrites)
               << "the other user keeps write and the group stays read-only";
         }},
    {.name = "a folder's default ACL does not widen a file that had none",
     .setup =
         [](TempDir& d) {
           fs::create_directory(d.File("shared"));
           WriteOld(d.File("shared/t.kora"), 0640);
           const std::vector<char> everyone = AclBytes(
               {{kUserObj, 6, kNoId}, {kUser, 6, 4321}, {kGroupObj, 6, kNoId}, {kMask, 6, kNoId}, {kOther, 6, kNoId}});
           EXPECT_EQ(::setxattr(d.File("shared").c_str(), kDefaultAcl, everyone.data(), everyone.size(), 0), 0);
           return std::pair{d.File("shared/t.kora"), d.File("shared/t.kora")};
         },
     .saved = true,
     .unsupported = AttributesUnsupported,
     .check = [](TempDir&, const std::string& target, const Outcome&) { EXPECT_EQ(Attribute(target, kAccessAcl), std::nullopt); }},
    {.name = "the folder renamed while the save writes",
     .setup =
         [](TempDir& d) {
           fs::create_directory(d.File("before"));
           WriteOld(d.File("before/t.kora"), 0644);
           return std::pair{d.File("before/t.kora"), d.File("after/t.kora")};
         },
     .saved = true,
     .calls = [](TempDir& d) { return FolderRenamedMidSave(d.File("before"), d.File("after")); },
     .check = [](TempDir& d, const std::string&, const Outcome&) { EXPECT_FALSE(fs::exists(d.File("before"))); }},
    {.name = "killed while writing leaves nothing",
     .setup = PlainFile(0644),
     .saved = false,
     .calls = [](TempDir&) { return KilledWhileWriting(); },
     .killed = true},
    {.name = "no unnamed files: a named temporary file",
     .setup = PlainFile(0640),
     .saved = true,
     .calls = [](TempDir&) { return NoUnnamedFiles(); }},
    {.name = "no unnamed files and a write fails",
     .setup = PlainFile(0644),
     .saved = false,
     .fileSizeLimit = rlim_t{1000},
     .calls = [](TempDir&) { return NoUnnamedFiles(); }},
    {.name = "the rename fails",
     .setup = PlainFile(0644),
     .saved = false,
     .calls = [](TempDir&) { return FailingRename(); }},
    {.name = "the new file's sync fails",
     .setup = PlainFile(0644),
     .saved = false,
     .calls = [](TempDir&) { return FailingSync(true, false); }},
    // The new name may not survive a crash: reported, though the bytes are there.
    {.name = "the folder's sync fails after the rename",
     .setup = PlainFile(0644),
     .saved = false,
     .calls = [](TempDir&) { return FailingSync(false, true); },
     .newBytesKept = true},
    {.name = "a writable file in a folder closed to the user is written in place",
     .setup = InClosedFolder,
     .saved = true,
     .as = kNobodyUser,
     .inPlace = true},
    {.name = "in place where the file system takes no lock: saved without it",
     .setup = InClosedFolder,
     .saved = true,
     .calls =
         [](TempDir&) {
           FileCalls c = RealFileCalls();
           c.lock = [](int, int) { return errno = ENOLCK, -1; };
           return c;
         },
     .as = kNobodyUser,
     .inPlace = true},
    {.name = "in place, a write fails: the old bytes are put back",
     .setup = InClosedFolder,
     .saved = false,
     .calls = [](TempDir&) { return WriteFailsMidway(); },
     .as = kNobodyUser,
     .inPlace = true},
    {.name = "in place, the sync fails: the old bytes are put back",
     .setup = InClosedFolder,
     .saved = false,
     .calls = [](TempDir& d) { return FirstSyncOfFails(d.File("closed/t.kora")); },
     .as = kNobodyUser,
     .inPlace = true},
    {.name = "read-only file in a folder closed to the user",
     .setup =
         [](TempDir& d) {
           const std::string f = WritableFileInClosedFolder(d);
           EXPECT_EQ(::chmod(f.c_str(), 0444), 0);
           return std::pair{f, f};
         },
     .saved = false,
     .as = kNobodyUser},
    {.name = "a set-group-id file of another owner keeps its mode: owner first, then mode",
     .setup =
         [](TempDir& d) {
           OwnedFile(d, "t.kora", kOldBytes, 02770, 4321, 4322);
           return std::pair{d.File("t.kora"), d.File("t.kora")};
         },
     .saved = true,
     .unsupported = NeedsRoot},
    {.name = "a failed save through a dangling link leaves nothing where it points",
     .setup =
         [](TempDir& d) {
           fs::create_symlink("new.kora", d.File("link.kora"));
           return std::pair{d.File("link.kora"), std::string()};
         },
     .saved = false,
     .fileSizeLimit = rlim_t{1000},
     .links = {"link.kora"},
     .check = [](TempDir& d, const std::string&, const Outcome&) { EXPECT_FALSE(fs::exists(d.File("new.kora"))); }},
    {.name = "the temporary name is taken by a link to another file: the next name is used",
     .setup = TargetBesideATakenName,
     .saved = true,
     .calls = [](TempDir&) { return FirstNameTaken(false); },
     .check = ExpectTheOtherFileUntouched},
    {.name = "the name for the unnamed file is taken by a link to another file: the next name is used",
     .setup = TargetBesideATakenName,
     .saved = true,
     .calls = [](TempDir&) { return FirstNameTaken(true); },
     .check = ExpectTheOtherFileUntouched},
    {.name = "interrupted writes are tried again",
     .setup = PlainFile(0644),
     .saved = true,
     .calls = [](TempDir&) { return InterruptedWrites(); }},
    {.name = "in place, interrupted writes and copies are tried again",
     .setup = InClosedFolder,
     .saved = true,
     .calls = [](TempDir&) { return InterruptedWrites(); },
     .as = kNobodyUser,
     .inPlace = true},
    {.name = "writes that write nothing fail the save",
     .setup = PlainFile(0644),
     .saved = false,
     .calls = [](TempDir&) { return WritesNothing(""); }},
    {.name = "in place, writes that write nothing: the old bytes are put back",
     .setup = InClosedFolder,
     .saved = false,
     .calls = [](TempDir& d) { return WritesNothing(d.File("closed/t.kora")); },
     .as = kNobodyUser,
     .inPlace = true},
    {.name = "a private file is never readable by others while it is written",
     .setup = PlainFile(0600),
     .saved = true,
     .calls = [](TempDir&) { return PrivateWhileWritten(); }},
    {.name = "in place, the copy of a private file is never readable by others",
     .setup =
         [](TempDir& d) {
           const std::string f = WritableFileInClosedFolder(d);
           EXPECT_EQ(::chmod(f.c_str(), 0600), 0);
           return std::pair{f, f};
         },
     .saved = true,
     .calls = [](TempDir&) { return PrivateWhileWritten(); },
     .as = kNobodyUser,
     .inPlace = true},
    // A new file could not carry who may read or write the file: in place.
    {.name = "own file of a group the user is not in is written in place",
     .setup = [](TempDir& d) { return FileInOpenFolder(d, kOldBytes, 0664, kTuner, kOtherTuner); },
     .saved = true,
     .as = kTunerUser,
     .inPlace = true},
    {.name = "another user's file in an open folder is written in place, not taken over",
     .setup = [](TempDir& d) { return FileInOpenFolder(d, kOldBytes, 0666, kOtherTuner, kOtherTuner); },
     .saved = true,
     .as = kTunerUser,
     .inPlace = true},
    {.name = "another user's file in a sticky folder is written in place",
     .setup =
         [](TempDir& d) {
           auto paths = FileInOpenFolder(d, kOldBytes, 0666, kOtherTuner, kOtherTuner);
           EXPECT_EQ(::chmod(d.File("open").c_str(), 01777), 0);
           return paths;
         },
     .saved = true,
     .as = kTunerUser,
     .inPlace = true},
    {.name = "another user's file of a group the saver is in keeps that group",
     .setup = [](TempDir& d) { return FileInOpenFolder(d, kOldBytes, 0664, kThirdTuner, kOtherTuner); },
     .saved = true,
     .as = kTunerInOtherGroup,
     .inPlace = true},
    {.name = "own file of a supplementary group is replaced and keeps that group",
     .setup = [](TempDir& d) { return FileInOpenFolder(d, kOldBytes, 0664, kTuner, kOtherTuner); },
     .saved = true,
     .as = kTunerInOtherGroup,
     .replaced = true},
    {.name = "own file with an attribute only root may set is written in place and keeps it",
     .setup =
         [](TempDir& d) {
           auto paths = FileInOpenFolder(d, kOldBytes, 0644, kTuner, kTuner);
           EXPECT_EQ(::setxattr(paths.first.c_str(), kRootsAttribute, "kept", 4, 0), 0);
           return paths;
         },
     .saved = true,
     .as = kTunerUser,
     .inPlace = true,
     .unsupported = RootsAttributesUnsupported,
     .check =
         [](TempDir&, const std::string& target, const Outcome&) {
           EXPECT_EQ(Attribute(target, kRootsAttribute), std::vector<char>({'k', 'e', 'p', 't'}));
         }},
    // In place: the copy first, bounded memory, and what a failure tells.
    {.name = "in place, the disk fails for good: the message names the copy of the old bytes",
     .setup = InClosedFolder,
     .saved = false,
     .calls = [](TempDir& d) { return WritesFailForGood(d.File("closed/t.kora")); },
     .as = kNobodyUser,
     .inPlace = true,
     .damaged = true},
    {.name = "in place, no space for the copy: refused, the file untouched",
     .setup = InClosedFolder,
     .saved = false,
     .fileSizeLimit = rlim_t{1000},
     .as = kNobodyUser,
     .inPlace = true,
     .noCopy = true},
    {.name = "in place, no home folder: refused, the file untouched",
     .setup = InClosedFolder,
     .saved = false,
     .as = kNobodyUser,
     .inPlace = true,
     .stateHome = StateHome::None,
     .noCopy = true},
    {.name = "in place, the state folder cannot be made: refused, the file untouched",
     .setup = InClosedFolder,
     .saved = false,
     .as = kNobodyUser,
     .inPlace = true,
     .stateHome = StateHome::Unwritable,
     .noCopy = true},
    {.name = "in place over a sparse file of 1 GiB, in bounded memory",
     .setup =
         [](TempDir& d) {
           const std::string f = WritableFileInClosedFolder(d);
           EXPECT_EQ(::truncate(f.c_str(), off_t{1} << 30), 0);
           return std::pair{f, f};
         },
     .saved = true,
     .as = kNobodyUser,
     .inPlace = true,
     .check =
         [](TempDir&, const std::string&, const Outcome& o) {
           EXPECT_LT(o.peakGrowthKb, 64 * 1024) << "the save's peak memory grew by " << o.peakGrowthKb << " KiB";
         }},
    // Without /proc the folder is found by resolving the path's links.
    {.name = "without proc, a file is replaced",
     .setup = [](TempDir& d) { return FileInOpenFolder(d, kOldBytes, 0644, kTuner, kTuner); },
     .saved = true,
     .as = kTunerUser,
     .replaced = true,
     .noProc = true,
     .unsupported = NoProcUnsupported},
    {.name = "without proc, a file is replaced through a link in another folder",
     .setup =
         [](TempDir& d) {
           auto paths = FileInOpenFolder(d, kOldBytes, 0644, kTuner, kTuner);
           fs::create_symlink("open/t.kora", d.File("link.kora"));
           return std::pair{d.File("link.kora"), paths.second};
         },
     .saved = true,
     .links = {"link.kora"},
     .as = kTunerUser,
     .replaced = true,
     .noProc = true,
     .unsupported = NoProcUnsupported},
    {.name = "without proc, a new file is made",
     .setup =
         [](TempDir& d) {
           fs::create_directory(d.File("open"));
           EXPECT_EQ(::chmod(d.File("open").c_str(), 0777), 0);
           return std::pair{d.File("open/new.kora"), d.File("open/new.kora")};
         },
     .saved = true,
     .as = kTunerUser,
     .noProc = true,
     .unsupported = NoProcUnsupported},
    {.name = "without proc, a file in a closed folder is written in place",
     .setup = InClosedFolder,
     .saved = true,
     .as = kNobodyUser,
     .inPlace = true,
     .noProc = true,
     .unsupported = NoProcUnsupported},
};

// These change a setting of the whole machine (see ProtectedSymlinks).
const SaveCase kProtectedLinkSaves[] = {
    {.name = "a link another user planted in a sticky folder is not followed",
     .setup =
         [](TempDir& d) {
           fs::create_directory(d.File("private"));
           WriteOld(d.File("private/t.kora"), 0600);
           fs::create_directory(d.File("sticky"));
           EXPECT_EQ(::chmod(d.File("sticky").c_str(), 01777), 0);
           fs::create_symlink("../private/t.kora", d.File("sticky/link.kora"));
           EXPECT_EQ(::lchown(d.File("sticky/link.kora").c_str(), kNobody, kNobody), 0);
           return std::pair{d.File("sticky/link.kora"), d.File("private/t.kora")};
         },
     .saved = false,
     .links = {"sticky/link.kora"},
     .protectedLinks = true},
    {.name = "a dangling link another user planted in a sticky folder creates nothing",
     .setup =
         [](TempDir& d) {
           fs::create_directory(d.File("private"));
           fs::create_directory(d.File("sticky"));
           EXPECT_EQ(::chmod(d.File("sticky").c_str(), 01777), 0);
           fs::create_symlink("../private/new.kora", d.File("sticky/link.kora"));
           EXPECT_EQ(::lchown(d.File("sticky/link.kora").c_str(), kNobody, kNobody), 0);
           return std::pair{d.File("sticky/link.kora"), std::string()};
         },
     .saved = false,
     .links = {"sticky/link.kora"},
     .protectedLinks = true,
     .check = [](TempDir& d, const std::string&, const Outcome&) { EXPECT_FALSE(fs::exists(d.File("private/new.kora"))); }},
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveFaultTable : public ::testing::TestWithParam<SaveCase> {};

std::string StateHomeFor(StateHome h, TempDir& d) {
  switch (h) {
    case StateHome::Own: return d.File("home/state");
    case StateHome::None: return "";
    case StateHome::Unwritable:
      fs::create_directory(d.File("rootonly"));
      EXPECT_EQ(::chmod(d.File("rootonly").c_str(), 0755), 0);
      return d.File("rootonly/state");
  }
  return "";
}

void ExpectMessage(const SaveCase& c, const Outcome& o, const std::string& savePath,
                   const std::vector<std::string>& kept) {
  if (c.saved) {
    EXPECT_EQ(o.modified, 0);
    EXPECT_TRUE(o.messages.empty()) << o.text();
    return;
  }
  EXPECT_EQ(o.modified, 1);
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(o.messages[0].caption, "DWX Not Saved");
  const std::string& text = o.text();
  if (c.noCopy) {
    const std::string head = savePath + " was not saved. It can only be written in place, and a copy of its present "
                                        "contents could not be kept first (";
    const std::string tail = "). The file is unchanged.";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_TRUE(text.size() > head.size() + tail.size() && text.substr(text.size() - tail.size()) == tail) << text;
  } else if (c.damaged) {
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(text, DamagedSaveBox(savePath, kept[0], false, false)) << "the old bytes are no tune";
  } else {
    // Every failed save says, in a paragraph of its own, the step that
    // failed and why, or what stands at the path where no tune file can be.
    const std::string head = "There was a problem saving " + savePath + ".";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    ASSERT_GT(text.size(), head.size() + 2) << "no step and no reason: " << text;
    const std::string why = text.substr(head.size());
    EXPECT_TRUE(why.starts_with("\n\n") && why.ends_with(".") && why.find('\n', 2) == std::string::npos) << text;
    const bool said = std::isupper(static_cast<unsigned char>(why[2])) && why.size() > 4;
    const bool standing = why.substr(2).starts_with(savePath + " is ") && why.ends_with(", not a tune file.");
    EXPECT_TRUE(said || standing) << text;
  }
}

TEST_P(SaveFaultTable, ResultMessageTargetAndNoTemporaryFile) {
  const SaveCase& c = GetParam();
  if (c.unsupported) {
    if (const std::string why = c.unsupported(); !why.empty()) GTEST_SKIP() << why;
  }
  if ((c.as || c.noProc) && ::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  std::optional<ProtectedSymlinks> protection;
  if (c.protectedLinks && !protection.emplace().on()) GTEST_SKIP() << "needs root and fs.protected_symlinks";
  TempDir dir;
  const User saver = c.as.value_or(User{::geteuid(), ::getegid()});
  fs::create_directory(dir.File("home"));
  if (c.as) {
    EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(::chown(dir.File("home").c_str(), saver.uid, saver.gid), 0);
  }
  const auto [savePath, target] = c.setup(dir);
  struct stat before {};
  const bool existed = !target.empty() && ::stat(target.c_str(), &before) == 0;
  ChildRun how{c.fileSizeLimit, std::nullopt, c.as, StateHomeFor(c.stateHome, dir), c.noProc};
  if (c.calls) how.calls = c.calls(dir);

  const Outcome o = SaveInChild(savePath, how);

  const std::vector<std::string> kept = KeptCopyFiles(dir);
  EXPECT_EQ(o.killed, c.killed);
  EXPECT_EQ(o.result, c.saved);
  if (!c.killed) ExpectMessage(c, o, savePath, kept);
  EXPECT_EQ(kept.size(), c.damaged ? 1u : 0u) << "copies kept";
  if (c.damaged && kept.size() == 1) {
    EXPECT_TRUE(ReadWholeFile(kept[0]) == kOldBytes) << "the copy holds the old bytes";
    how.calls.reset();
    const Outcome opened = OpenInChild(target, how);
    ASSERT_FALSE(opened.messages.empty());
    // First, before the reader's own message about the damaged file.
    CopiesSeen seen{fs::path(kept[0]).parent_path()};
    seen.newer = 1;
    EXPECT_EQ(opened.messages.front().text, CopiesBox(target, seen, false));
    EXPECT_EQ(opened.messages.front().caption, "File Does Not Read Whole");
  }
  if (!target.empty()) {
    CKVX blank;
    const bool holdsNew = c.saved || c.newBytesKept;
    const std::vector<uint8_t> expected = holdsNew ? SerializeTune(blank.data()) : kOldBytes;
    if (!c.damaged) {
      EXPECT_TRUE(ReadWholeFile(target) == expected) << "the target holds the " << (holdsNew ? "new" : "old") << " bytes";
    }
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    if (existed) {
      EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      if (c.inPlace) {
        EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
      }
      if (c.replaced) {
        EXPECT_NE(after.st_ino, before.st_ino) << "replaced";
      }
    }
  }
  for (const std::string& link : c.links) EXPECT_TRUE(fs::is_symlink(dir.File(link))) << link;
  if (c.check) c.check(dir, target, o);
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename().string().rfind(std::string(kUnfinishedSave.prefix), 0), std::string::npos)
        << "left behind: " << e.path();
    if (!c.damaged) {
      EXPECT_NE(e.path().extension(), ".path") << "a copy's record left behind: " << e.path();
    }
    // Open again for the folder's removal.
    if (fs::is_directory(e.symlink_status())) ::chmod(e.path().c_str(), 0755);
  }
}

std::string CaseName(const ::testing::TestParamInfo<SaveCase>& info) { return CaseNameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Cases, SaveFaultTable, ::testing::ValuesIn(kSaves), CaseName);
// Registered with a resource lock of their own (tests/CMakeLists.txt).
INSTANTIATE_TEST_SUITE_P(ProtectedLinks, SaveFaultTable, ::testing::ValuesIn(kProtectedLinkSaves), CaseName);

// The save is killed just before its step `step` (EachStep).
FileCalls KilledAtStep(int step) {
  auto count = std::make_shared<int>(0);
  return EachStep(
      [count, step] {
        if (++*count == step) ::raise(SIGKILL);
      },
      4096);
}

// An in-place save killed at each of its steps in turn leaves the file whole,
// old or new, or else a kept copy of the old bytes that opening the file
// names, in the first box it shows; a copy named is always the old bytes.
// Saving a torn file again makes it whole without a box about the copy.
// Opening the file names one copy at most, removes a copy without a record
// and a copy equal to the file without a word.
TEST(InPlaceSaveKilled, AtEveryStepTheFileIsWholeOrItsCopyIsNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  CKVX old;  // larger than the blank tune saved over it, so the save also cuts the file
  old.data().global.SetText(global::kName, global::kNameSize, "Old");
  for (int slot = 0; slot < kSlotCount; ++slot) old.data().global.Set<int32_t>(global::SlotPresent(slot), 1);
  const std::vector<uint8_t> oldBytes = SerializeTune(old.data()), newBytes = SerializeTune(CKVX().data());
  int leftDamaged = 0;
  for (int step = 1; step < 1000; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    fs::create_directory(dir.File("home"));
    ASSERT_EQ(::chown(dir.File("home").c_str(), kNobody, kNobody), 0);
    const std::string target = WritableFileInClosedFolder(dir);
    ::chmod(dir.File("closed").c_str(), 0755);
    testing_support::TuneFileBuilder().Raw(oldBytes).WriteTo(target);
    ::chmod(dir.File("closed").c_str(), 0555);
    ChildRun how{std::nullopt, KilledAtStep(step), kNobodyUser, dir.File("home/state")};

    const Outcome saved = SaveInChild(target, how);

    const std::vector<uint8_t> now = ReadWholeFile(target);
    if (!saved.killed) {  // past the last step
      EXPECT_TRUE(saved.result);
      EXPECT_TRUE(now == newBytes);
      EXPECT_TRUE(KeptCopyFiles(dir).empty());
      EXPECT_GT(leftDamaged, 0) << "no kill fell while the file was neither old nor new";
      ::chmod(dir.File("closed").c_str(), 0755);
      return;
    }
    how.calls.reset();
    const Outcome opened = OpenInChild(target, how);
    int named = 0;
    for (const auto& m : opened.messages) {
      const std::optional<std::string> copy = NewestCopyIn(m.text, target);
      if (!copy) continue;
      ++named;
      EXPECT_TRUE(ReadWholeFile(*copy) == oldBytes) << "the copy named holds the old bytes: " << *copy;
    }
    EXPECT_LE(named, 1);
    for (const std::string& copy : KeptCopyFiles(dir)) {
      EXPECT_TRUE(fs::exists(copy.substr(0, copy.size() - 5) + ".path")) << "a copy without a record stays: " << copy;
    }
    if (now == oldBytes) {
      EXPECT_EQ(named, 0) << "a copy equal to the file is named";
      EXPECT_TRUE(KeptCopyFiles(dir).empty()) << "a copy equal to the file stays";
    }
    if (now != oldBytes && now != newBytes) {
      ++leftDamaged;
      EXPECT_EQ(named, 1) << "the file is neither old nor new, and opening it names no copy";
      if (named == 1) {
        EXPECT_TRUE(NewestCopyIn(opened.messages.front().text, target)) << "not the first box";
      }
      // Saving it again makes it whole, and a save that worked says nothing
      // of the copy of a file that reads whole.
      const Outcome again = SaveInChild(target, how);
      EXPECT_TRUE(again.result);
      EXPECT_TRUE(ReadWholeFile(target) == newBytes);
      EXPECT_TRUE(again.messages.empty()) << again.text();
      EXPECT_EQ(KeptCopyFiles(dir).size(), 1u) << "the copy stays until the tuner removes it";
    }
    ::chmod(dir.File("closed").c_str(), 0755);
  }
  ADD_FAILURE() << "the save never finished";
}

}  // namespace
}  // namespace tune
