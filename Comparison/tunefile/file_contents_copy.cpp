#include "Comparison/tunefile/file_contents_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "Comparison/tunefile/file_calls.h"

namespace tune {
namespace {

constexpr off_t kKernelStep = off_t{8} << 20;

// [at, end) through the one buffer.
bool CopyBuffered(int from, int to, off_t at, off_t end) {
  std::array<uint8_t, 64 * 1024> buffer;
  while (at < end) {
    const ssize_t n = ::pread(from, buffer.data(), static_cast<size_t>(std::min<off_t>(end - at, buffer.size())), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? (errno = EIO, false) : false;  // cut short under the copy
    if (!WriteAllAt(to, {buffer.data(), static_cast<size_t>(n)}, at)) return false;
    at += n;
  }
  return true;
}

// [at, end) by the kernel; through the buffer where this pair of file systems
// cannot.
bool CopyRange(int from, int to, off_t at, off_t end) {
  while (at < end) {
    const ssize_t n = Calls().copyRange(from, to, at, static_cast<size_t>(std::min(end - at, kKernelStep)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      return CopyBuffered(from, to, at, end);
    }
    if (n <= 0) return n == 0 ? (errno = EIO, false) : false;
    at += n;
  }
  return true;
}

}  // namespace

bool CopyContents(int from, int to) {
  struct stat st {};
  if (::fstat(from, &st) != 0) return false;
  const off_t size = st.st_size;
  for (off_t at = 0; at < size;) {
    off_t data = ::lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // only a hole is left
    off_t hole = data < 0 ? size : ::lseek(from, data, SEEK_HOLE);
    if (data < 0) data = at;  // no hole support: all of it is data
    if (hole < 0 || hole > size) hole = size;
    if (!CopyRange(from, to, data, hole)) return false;
    at = hole;
  }
  return Calls().truncate(to, size) == 0;
}

}  // namespace tune
