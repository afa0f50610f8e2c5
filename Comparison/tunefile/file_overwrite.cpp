#include "Comparison/tunefile/file_overwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "Comparison/tunefile/file_calls.h"

namespace tune {
namespace {

bool ReadAll(int fd, std::vector<uint8_t>& out) {
  out.clear();
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.insert(out.end(), buf, buf + n);
  }
}

// The file holds `bytes` and no more: written from the start, which extends a
// shorter file, then cut to their length where the old file was longer.
bool SetContents(int fd, std::span<const uint8_t> bytes, bool sync) {
  return WriteAllAt(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
         (!sync || Calls().syncFile(fd) == 0);
}

}  // namespace

bool OverwriteInPlace(int folder, const std::string& name, int same, std::span<const uint8_t> bytes,
                      Durability durability) {
  const int fd = ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat before {}, now {};
  std::vector<uint8_t> old;
  bool ok = ::fstat(same, &before) == 0 && ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) &&
            now.st_dev == before.st_dev && now.st_ino == before.st_ino && ReadAll(fd, old);
  if (ok && !SetContents(fd, bytes, durability == Durability::Now)) {
    (void)SetContents(fd, old, true);  // the old bytes back, as far as the file takes them
    ok = false;
  }
  return (::close(fd) == 0) && ok;
}

}  // namespace tune
