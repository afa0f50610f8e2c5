// A save that replaces its file does so only with a new file that carries
// everything the old one had and that was written, closed and named without
// an error: root, who can give a new file any owner, always replaces; an
// access ACL that cannot be set or a close that fails leaves the old file as
// it was and nothing beside it. Each save runs in a child (save_process.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "save_process.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace save_process;

constexpr char kAccessAcl[] = "system.posix_acl_access";

// An access ACL in the kernel's form (version 2, then tag, rights and id per
// entry): the owner reads and writes, user 4321 too, the group and others
// read, the mask lets through read and write.
std::vector<char> UserMayWriteAcl() {
  std::vector<char> out;
  auto put = [&out](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(2, 4);
  const uint32_t entries[][3] = {{0x01, 6, ~0u}, {0x02, 6, 4321}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return out;
}

// t.kora, of root with the old bytes, in a fresh folder with a state folder.
struct SavedFile {
  TempDir dir;
  std::string path = dir.File("t.kora");
  explicit SavedFile(mode_t mode) {
    fs::create_directory(dir.File("state"));
    WriteBytes(path, kOldBytes, mode);
  }
  std::optional<SaveResult::Outcome> Save(std::optional<FileCalls> calls = std::nullopt) const {
    return SaveInChild(path, {.calls = std::move(calls), .stateHome = dir.File("state")});
  }
};

// Root saving a file of another owner and group replaces it with a new file
// that keeps them: a write in place, which would not, is never needed.
TEST(SaveAsRoot, ReplacesAnotherUsersFileKeepingOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  struct Case {
    const char* name;
    mode_t mode, folderMode;
  };
  const Case cases[] = {
      {"shared with its group", 0664, 0755},
      {"private, in the owner's closed folder", 0600, 0500},
      {"set-group-id, group-only folder", 02770, 0070},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SavedFile f(c.mode);
    ASSERT_EQ(::chown(f.path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(f.path.c_str(), c.mode), 0);
    ASSERT_EQ(::chown(f.dir.path().c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(f.dir.path().c_str(), c.folderMode), 0);
    const struct stat before = LinkStat(f.path);

    const auto outcome = f.Save();

    ::chmod(f.dir.path().c_str(), 0700);
    EXPECT_STREQ(OutcomeName(outcome), "saved");
    const struct stat after = LinkStat(f.path);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 4322u);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_TRUE(ReadWholeFile(f.path) == kNewBytes);
  }
}

// Empty where the temporary folder's file system takes ACLs and user
// attributes; otherwise why not.
std::string AttributesUnsupported() {
  TempDir d;
  const std::string f = d.File("probe");
  WriteBytes(f, {1}, 0644);
  const std::vector<char> acl = UserMayWriteAcl();
  if (::setxattr(f.c_str(), kAccessAcl, acl.data(), acl.size(), 0) != 0) return "no ACLs here";
  if (::setxattr(f.c_str(), "user.probe", "1", 1, 0) != 0) return "no user attributes here";
  return "";
}

// The new file may not be given an attribute: the access ACL is required (it
// holds who else may write the file), so the save fails and leaves the file as
// it was; any other attribute this user may not set is left out.
TEST(SaveAttributes, AnAccessAclThatCannotBeSetFailsTheSave) {
  if (const std::string why = AttributesUnsupported(); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* name;
    const char* refused;  // the attribute the new file may not have
    int error;
    bool unnamed;
    bool saved;
  };
  const Case cases[] = {
      {"ACL refused (EPERM), unnamed new file", kAccessAcl, EPERM, true, false},
      {"ACL refused (EACCES), named new file", kAccessAcl, EACCES, false, false},
      {"ACLs unsupported (ENOTSUP), unnamed new file", kAccessAcl, ENOTSUP, true, false},
      {"ACLs unsupported (ENOTSUP), named new file", kAccessAcl, ENOTSUP, false, false},
      {"a user attribute refused (EPERM) is left out", "user.tuner", EPERM, false, true},
  };
  const std::vector<char> acl = UserMayWriteAcl();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SavedFile f(0664);
    ASSERT_EQ(::setxattr(f.path.c_str(), kAccessAcl, acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(::setxattr(f.path.c_str(), "user.tuner", "kept", 4, 0), 0);
    const struct stat before = LinkStat(f.path);
    FileCalls calls = c.unnamed ? RealFileCalls() : WithoutUnnamedFiles(RealFileCalls());
    calls.fsetxattr = [refused = std::string(c.refused), error = c.error, real = calls.fsetxattr](
                          int fd, const char* name, const void* value, size_t size, int flags) {
      if (name == refused) return errno = error, -1;
      return real(fd, name, value, size, flags);
    };

    const auto outcome = f.Save(calls);

    EXPECT_EQ(TemporaryFilesIn(f.dir.path()), std::vector<std::string>{}) << "left behind";
    EXPECT_EQ(AttributeOf(f.path, kAccessAcl), acl) << "the file's ACL is there as before";
    if (c.saved) {
      EXPECT_STREQ(OutcomeName(outcome), "saved");
      EXPECT_TRUE(ReadWholeFile(f.path) == kNewBytes);
      EXPECT_EQ(AttributeOf(f.path, c.refused), std::nullopt);
    } else {
      EXPECT_STREQ(OutcomeName(outcome), "failed");
      EXPECT_EQ(LinkStat(f.path).st_ino, before.st_ino) << "the file was not replaced";
      EXPECT_TRUE(ReadWholeFile(f.path) == kOldBytes);
      EXPECT_EQ(AttributeOf(f.path, "user.tuner"), std::vector<char>({'k', 'e', 'p', 't'}));
    }
  }
}

// The close of the new file reports an error (a write the disk could not
// take shows only there): the save fails, the file keeps its old bytes, and
// the new file is gone.
TEST(SaveClose, TheNewFilesCloseFailingFailsTheSave) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed new file" : "named new file");
    SavedFile f(0644);
    const struct stat before = LinkStat(f.path);
    FileCalls calls = unnamed ? RealFileCalls() : WithoutUnnamedFiles(RealFileCalls());
    // Only a regular file other than the one saved: the new file.
    calls.close = [before](int fd) {
      struct stat st {};
      const bool newFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino != before.st_ino;
      const int result = ::close(fd);
      if (!newFile) return result;
      return errno = EIO, -1;
    };

    const auto outcome = f.Save(calls);

    EXPECT_STREQ(OutcomeName(outcome), "failed");
    EXPECT_EQ(LinkStat(f.path).st_ino, before.st_ino) << "the file was not replaced";
    EXPECT_TRUE(ReadWholeFile(f.path) == kOldBytes);
    EXPECT_EQ(TemporaryFilesIn(f.dir.path()), std::vector<std::string>{}) << "left behind";
  }
}

}  // namespace
}  // namespace files
