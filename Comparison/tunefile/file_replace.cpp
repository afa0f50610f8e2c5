#include "Comparison/tunefile/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Comparison/tunefile/file_attributes.h"
#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/unique_fd.h"

namespace tune {
namespace {

constexpr char kTemporaryPrefix[] = ".tune-";

// An unnamed file is named through /proc (any user) or by its handle alone
// (only with a capability root may lack): without /proc the save does not
// make one, so that it never writes a file it cannot then name.
bool UnnamedFilesCanBeNamed() { return ::access("/proc/self/fd", F_OK) == 0; }

}  // namespace

UniqueFd CreateUnnamed(int folder, mode_t mode) {
  if (!UnnamedFilesCanBeNamed()) return errno = EOPNOTSUPP, UniqueFd();
  return UniqueFd(Calls().openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
}

bool LinkUnnamed(int fd, int folder, const std::string& name) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return Calls().linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

UniqueFd CreateExclusive(int folder, const std::string& prefix, const std::string& suffix, mode_t mode,
                         std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix + Calls().pickName() + suffix;
    UniqueFd fd(Calls().openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd || errno != EEXIST) return fd;
  }
  return UniqueFd();
}

namespace {

// Gives the complete unnamed file a temporary name, so that it can be renamed
// over the target.
bool NameUnnamed(int fd, int folder, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = kTemporaryPrefix + Calls().pickName();
    if (LinkUnnamed(fd, folder, name)) return true;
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
  UniqueFd fd = CreateUnnamed(folder, createMode);
  bool named = false;
  if (!fd && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // Where there are no unnamed files: a temporary name, created exclusively
    // so nothing that is there, a planted link included, is ever opened.
    fd = CreateExclusive(folder, kTemporaryPrefix, "", createMode, tmp);
    named = fd.valid();
  }
  if (!fd) return false;
  bool ok = fill(fd.get()) && (attributesFrom < 0 || CopyAttributes(attributesFrom, fd.get())) &&
            (!syncNow || Calls().syncFile(fd.get()) == 0);
  if (ok && !named) ok = named = NameUnnamed(fd.get(), folder, tmp);
  int error = ok ? 0 : errno;
  if (!fd.Close() && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    Calls().beforeRename(folder);
    ok = Calls().renameat(folder, tmp.c_str(), folder, name.c_str()) == 0;
    error = errno;
  }
  if (!ok) {
    if (named) Calls().unlinkat(folder, tmp.c_str(), 0);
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
