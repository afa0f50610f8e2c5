// A save writes the file the user means, or nothing: never the wrong file,
// never a read-only file, never a half-written one, and no temporary file is
// left behind. Each save runs in a child process, so that a case can limit the
// size of the files it may write, make a system call fail, kill the save
// midway or save as a user who is not root.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/kvx.h"
#include "Comparison/tunefile/tune_file_format.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"

namespace tune {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadWholeFile;
using testing_support::TempDir;

const std::vector<uint8_t> kOldBytes(400000, 0xCC);

void WriteOld(const std::string& path, mode_t mode) {
  testing_support::TuneFileBuilder().Raw(kOldBytes).WriteTo(path);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// The user a save runs as where a folder must be closed to it.
constexpr uid_t kNobody = 65534;

// What the child's SaveAs did.
struct Outcome {
  bool killed = false;
  bool result = false;
  uint8_t modified = 0;
  std::string text, caption;
};

// How the child saves.
struct ChildSave {
  std::optional<rlim_t> fileSizeLimit;  // its files may grow to this many bytes at most
  std::optional<FileCalls> calls;       // the system calls the save makes
  bool asNobody = false;                // root gives up its rights first
};

// SaveAs of a blank tune with `modified` set, in a child process.
Outcome SaveInChild(const std::string& path, const ChildSave& how) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (how.fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      const rlimit lim{*how.fileSizeLimit, *how.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    if (how.asNobody && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0) {
        ::_exit(4);
      }
    }
    std::optional<ScopedFileCalls> calls;
    if (how.calls) calls.emplace(*how.calls);
    platform::RecordingMessageBox box;
    CKVX kvx({&box});
    kvx.modified = 1;
    const bool ok = kvx.SaveAs(path);
    std::string out = std::string(1, ok ? '1' : '0') + std::string(1, static_cast<char>('0' + kvx.modified));
    for (const auto& m : box.shown) out += "\n" + m.text + "\n" + m.caption;
    const ssize_t w = ::write(fds[1], out.data(), out.size());
    ::_exit(w == static_cast<ssize_t>(out.size()) ? 0 : 3);
  }
  ::close(fds[1]);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Outcome o;
  o.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (o.killed) return o;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saving " << path;
  if (got.size() < 2) return o;
  o.result = got[0] == '1';
  o.modified = static_cast<uint8_t>(got[1] - '0');
  const auto first = got.find('\n');
  if (first != std::string::npos) {
    const auto second = got.find('\n', first + 1);
    o.text = got.substr(first + 1, second - first - 1);
    o.caption = second == std::string::npos ? "" : got.substr(second + 1);
  }
  return o;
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

// Turns the kernel's link protection on for its lifetime where this test may.
class ProtectedSymlinks {
 public:
  ProtectedSymlinks() {
    if (::geteuid() != 0) return;
    std::ifstream in(kPath);
    if (!(in >> before_)) return;
    on_ = Write("1");
  }
  ~ProtectedSymlinks() {
    if (on_) Write(before_);
  }
  bool on() const { return on_; }

 private:
  static constexpr const char* kPath = "/proc/sys/fs/protected_symlinks";
  static bool Write(const std::string& v) {
    std::ofstream out(kPath);
    out << v << "\n";
    out.close();
    std::string now;
    std::ifstream in(kPath);
    return static_cast<bool>(in >> now) && now == v;
  }
  std::string before_;
  bool on_ = false;
};

// A folder closed to the saving user, holding a file he may write: as root the
// file goes to the unprivileged user who saves it; otherwise the folder is
// closed to its own owner.
std::string WritableFileInClosedFolder(TempDir& d) {
  const std::string file = d.File("closed/t.kora");
  fs::create_directory(d.File("closed"));
  WriteOld(file, 0644);
  if (::geteuid() == 0) {
    EXPECT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(::chmod(d.path().c_str(), 0755), 0);
  }
  EXPECT_EQ(::chmod(d.File("closed").c_str(), 0555), 0);
  return file;
}

// 0666 less the umask, which the saving child shares with this process.
void ExpectModeOfANewFile(TempDir&, const std::string& target) {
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

struct SaveCase {
  const char* name;
  // Makes the files; returns {the path saved to, the file that must hold the result}.
  std::function<std::pair<std::string, std::string>(TempDir&)> setup;
  bool saved;
  std::optional<rlim_t> fileSizeLimit = {};
  std::vector<std::string> links = {};  // names in the folder that must still be symbolic links
  // The system calls the save makes, failing or acting where the case says.
  std::function<FileCalls(TempDir&)> calls = {};
  bool asNobody = false;         // as root, saves as an unprivileged user
  bool killed = false;           // the save is killed midway
  bool newBytesKept = false;     // the target holds the new bytes though the save failed
  bool inPlace = false;          // the target keeps its inode (written over, not replaced)
  bool protectedLinks = false;   // runs with the kernel's link protection on (root only)
  std::function<std::string()> unsupported = {};  // why the case cannot run here, or empty
  std::function<void(TempDir&, const std::string& target)> check = {};  // more to check afterwards
};

const SaveCase kSaves[] = {
    {"regular file, mode kept",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0640);
       return std::pair{d.File("t.kora"), d.File("t.kora")};
     },
     true, {}, {}},
    {"a write fails after the temporary file exists",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0644);
       return std::pair{d.File("t.kora"), d.File("t.kora")};
     },
     false, rlim_t{1000}, {}},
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
    {"read-only file",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0444);
       return std::pair{d.File("t.kora"), d.File("t.kora")};
     },
     false, {}, {}},
    {"owner may not write though others may",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0466);
       return std::pair{d.File("t.kora"), d.File("t.kora")};
     },
     false, {}, {}},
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
     .check = [](TempDir& d, const std::string&) { EXPECT_FALSE(fs::exists(d.File("private/new.kora"))); }},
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
         [](TempDir&, const std::string& target) {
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
     .check = [](TempDir&, const std::string& target) { EXPECT_EQ(Attribute(target, kAccessAcl), std::nullopt); }},
    {.name = "the folder renamed while the save writes",
     .setup =
         [](TempDir& d) {
           fs::create_directory(d.File("before"));
           WriteOld(d.File("before/t.kora"), 0644);
           return std::pair{d.File("before/t.kora"), d.File("after/t.kora")};
         },
     .saved = true,
     .calls = [](TempDir& d) { return FolderRenamedMidSave(d.File("before"), d.File("after")); },
     .check = [](TempDir& d, const std::string&) { EXPECT_FALSE(fs::exists(d.File("before"))); }},
    {.name = "killed while writing leaves nothing",
     .setup =
         [](TempDir& d) {
           WriteOld(d.File("t.kora"), 0644);
           return std::pair{d.File("t.kora"), d.File("t.kora")};
         },
     .saved = false,
     .calls = [](TempDir&) { return KilledWhileWriting(); },
     .killed = true},
    {.name = "no unnamed files: a named temporary file",
     .setup =
         [](TempDir& d) {
           WriteOld(d.File("t.kora"), 0640);
           return std::pair{d.File("t.kora"), d.File("t.kora")};
         },
     .saved = true,
     .calls = [](TempDir&) { return NoUnnamedFiles(); }},
    {.name = "no unnamed files and a write fails",
     .setup =
         [](TempDir& d) {
           WriteOld(d.File("t.kora"), 0644);
           return std::pair{d.File("t.kora"), d.File("t.kora")};
         },
     .saved = false,
     .fileSizeLimit = rlim_t{1000},
     .calls = [](TempDir&) { return NoUnnamedFiles(); }},
    {.name = "the rename fails",
     .setup =
         [](TempDir& d) {
           WriteOld(d.File("t.kora"), 0644);
           return std::pair{d.File("t.kora"), d.File("t.kora")};
         },
     .saved = false,
     .calls = [](TempDir&) { return FailingRename(); }},
    {.name = "the new file's sync fails",
     .setup =
         [](TempDir& d) {
           WriteOld(d.File("t.kora"), 0644);
           return std::pair{d.File("t.kora"), d.File("t.kora")};
         },
     .saved = false,
     .calls = [](TempDir&) { return FailingSync(true, false); }},
    // The new name may not survive a crash: reported, though the bytes are there.
    {.name = "the folder's sync fails after the rename",
     .setup =
         [](TempDir& d) {
           WriteOld(d.File("t.kora"), 0644);
           return std::pair{d.File("t.kora"), d.File("t.kora")};
         },
     .saved = false,
     .calls = [](TempDir&) { return FailingSync(false, true); },
     .newBytesKept = true},
    {.name = "a writable file in a folder closed to the user is written in place",
     .setup = [](TempDir& d) { return std::pair{WritableFileInClosedFolder(d), d.File("closed/t.kora")}; },
     .saved = true,
     .asNobody = true,
     .inPlace = true},
    {.name = "in place, a write fails: the old bytes are put back",
     .setup = [](TempDir& d) { return std::pair{WritableFileInClosedFolder(d), d.File("closed/t.kora")}; },
     .saved = false,
     .calls = [](TempDir&) { return WriteFailsMidway(); },
     .asNobody = true,
     .inPlace = true},
    {.name = "in place, the sync fails: the old bytes are put back",
     .setup = [](TempDir& d) { return std::pair{WritableFileInClosedFolder(d), d.File("closed/t.kora")}; },
     .saved = false,
     .calls = [](TempDir&) { return FailingSync(true, false); },
     .asNobody = true,
     .inPlace = true},
    {.name = "read-only file in a folder closed to the user",
     .setup =
         [](TempDir& d) {
           const std::string f = WritableFileInClosedFolder(d);
           EXPECT_EQ(::chmod(f.c_str(), 0444), 0);
           return std::pair{f, f};
         },
     .saved = false,
     .asNobody = true},
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveFaultTable : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveFaultTable, ResultMessageTargetAndNoTemporaryFile) {
  const SaveCase& c = GetParam();
  if (c.unsupported) {
    if (const std::string why = c.unsupported(); !why.empty()) GTEST_SKIP() << why;
  }
  std::optional<ProtectedSymlinks> protection;
  if (c.protectedLinks && !protection.emplace().on()) GTEST_SKIP() << "needs root and fs.protected_symlinks";
  TempDir dir;
  const auto [savePath, target] = c.setup(dir);
  struct stat before {};
  const bool existed = !target.empty() && ::stat(target.c_str(), &before) == 0;
  ChildSave how{c.fileSizeLimit, std::nullopt, c.asNobody};
  if (c.calls) how.calls = c.calls(dir);

  const Outcome o = SaveInChild(savePath, how);

  EXPECT_EQ(o.killed, c.killed);
  if (!c.killed) {
    EXPECT_EQ(o.result, c.saved);
    if (c.saved) {
      EXPECT_EQ(o.modified, 0);
      EXPECT_EQ(o.text, "");
    } else {
      EXPECT_EQ(o.modified, 1);
      EXPECT_EQ(o.text, "There was a problem saving " + savePath + ".");
      EXPECT_EQ(o.caption, "DWX Not Saved");
    }
  }
  if (!target.empty()) {
    CKVX blank;
    const bool holdsNew = c.saved || c.newBytesKept;
    const std::vector<uint8_t> expected = holdsNew ? SerializeTune(blank.data) : kOldBytes;
    EXPECT_TRUE(ReadWholeFile(target) == expected) << "the target holds the " << (holdsNew ? "new" : "old") << " bytes";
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
    }
  }
  for (const std::string& link : c.links) EXPECT_TRUE(fs::is_symlink(dir.File(link))) << link;
  if (c.check) c.check(dir, target);
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename().string().rfind(".tune-", 0), std::string::npos) << "left behind: " << e.path();
    // Open again for the folder's removal.
    if (fs::is_directory(e.symlink_status())) ::chmod(e.path().c_str(), 0755);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFaultTable, ::testing::ValuesIn(kSaves), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
}  // namespace tune
