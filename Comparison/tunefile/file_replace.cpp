#include "Comparison/tunefile/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace tune {
namespace {

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// A short name of its own beside the target (whose own name may already be as
// long as the file system allows), created exclusively so nothing that is
// there, a planted link included, is ever opened.
int CreateTemporary(int folder, std::string& name) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<size_t> index(0, sizeof kChars - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ".tune-";
    for (int i = 0; i < 6; ++i) name += kChars[index(pick)];
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool ReplaceFileAt(int folder, const std::string& name, std::span<const uint8_t> bytes, Durability durability,
                   int attributesFrom) {
  const bool syncNow = durability == Durability::Now;
  std::string tmp;
  const int fd = CreateTemporary(folder, tmp);
  if (fd < 0) return false;
  mode_t mode = 0;
  struct stat old {};
  if (attributesFrom >= 0 && ::fstat(attributesFrom, &old) == 0) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && (!syncNow || ::fsync(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::renameat(folder, tmp.c_str(), folder, name.c_str()) == 0;
  if (!ok) {
    ::unlinkat(folder, tmp.c_str(), 0);
    return false;
  }
  if (syncNow) (void)::fsync(folder);
  return true;
}

}  // namespace tune
