#include "Comparison/tunefile/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "Comparison/tunefile/file_attributes.h"
#include "Comparison/tunefile/file_calls.h"

namespace tune {
namespace {

// A short name of its own beside the target (whose own name may already be as
// long as the file system allows).
std::string TemporaryName(std::mt19937& pick) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<size_t> index(0, sizeof kChars - 2);
  std::string name = ".tune-";
  for (int i = 0; i < 6; ++i) name += kChars[index(pick)];
  return name;
}

// A file without a name in the folder: a crash or kill while it is written
// leaves nothing behind. -1 with errno EOPNOTSUPP, EISDIR or EINVAL where the
// file system has no such files.
int CreateUnnamed(int folder, mode_t mode) {
  return Calls().openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// Where there are no unnamed files: a temporary name, created exclusively so
// nothing that is there, a planted link included, is ever opened.
int CreateNamed(int folder, mode_t mode, std::string& name) {
  std::mt19937 pick(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName(pick);
    const int fd = Calls().openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the complete unnamed file a temporary name, so that it can be renamed
// over the target.
bool NameUnnamed(int fd, int folder, std::string& name) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  std::mt19937 pick(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName(pick);
    if (::linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    // Without /proc: by the handle itself, where this user may.
    if (errno == ENOENT && ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

bool ReplaceFileWith(int folder, const std::string& name, const std::function<bool(int fd)>& fill,
                     Durability durability, int attributesFrom) {
  const bool syncNow = durability == Durability::Now;
  // A copy of an existing file stays private until it has that file's mode; a
  // new file is made as any other (umask, or the folder's default ACL).
  const mode_t createMode = attributesFrom >= 0 ? 0600 : 0666;
  std::string tmp;
  int fd = CreateUnnamed(folder, createMode);
  bool named = false;
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    fd = CreateNamed(folder, createMode, tmp);
    named = fd >= 0;
  }
  if (fd < 0) return false;
  bool ok = fill(fd) && (attributesFrom < 0 || CopyAttributes(attributesFrom, fd)) &&
            (!syncNow || Calls().syncFile(fd) == 0);
  if (ok && !named) ok = named = NameUnnamed(fd, folder, tmp);
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    Calls().beforeRename(folder);
    ok = Calls().renameat(folder, tmp.c_str(), folder, name.c_str()) == 0;
    error = errno;
  }
  if (!ok) {
    if (named) ::unlinkat(folder, tmp.c_str(), 0);
    errno = error;
    return false;
  }
  // The target now holds the new bytes, but until the folder reaches the disk
  // a crash may bring the old name back: a folder that cannot be synced makes
  // the save a failure, so the user is told and the file stays marked changed.
  return !syncNow || Calls().syncFolder(folder) == 0;
}

bool ReplaceFileAt(int folder, const std::string& name, std::span<const uint8_t> bytes, Durability durability,
                   int attributesFrom) {
  return ReplaceFileWith(folder, name, [bytes](int fd) { return WriteAllAt(fd, bytes); }, durability, attributesFrom);
}

}  // namespace tune
