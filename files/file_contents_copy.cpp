#include "files/file_contents_copy.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "files/file_calls.h"

namespace files {
namespace {

constexpr off_t kKernelStep = off_t{8} << 20;

// The source ended at `at`, before the end it had when the copy began.
bool CutShort(off_t at, off_t& end, WhenSourceShrinks shrinks) {
  if (shrinks == WhenSourceShrinks::Fail) {
    errno = EIO;
    return false;
  }
  end = at;
  return true;
}

// [at, end) through the one buffer; `end` becomes where the source ended when
// it shrank meanwhile.
bool CopyBuffered(int from, int to, off_t at, off_t& end, WhenSourceShrinks shrinks) {
  std::array<uint8_t, 64 * 1024> buffer;
  while (at < end) {
    const size_t want = static_cast<size_t>(std::min<off_t>(end - at, buffer.size()));
    const ssize_t n = RetryInterrupted([&] { return Calls().pread(from, buffer.data(), want, at); });
    if (n < 0) return false;
    if (n == 0) return CutShort(at, end, shrinks);
    if (!WriteAllAt(to, {buffer.data(), static_cast<size_t>(n)}, at)) return false;
    at += n;
  }
  return true;
}

// [at, end) by the kernel; through the buffer where this pair of file systems
// cannot.
bool CopyRange(int from, int to, off_t at, off_t& end, WhenSourceShrinks shrinks) {
  while (at < end) {
    const size_t want = static_cast<size_t>(std::min(end - at, kKernelStep));
    const ssize_t n = RetryInterrupted([&] { return Calls().copyRange(from, to, at, want); });
    if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      return CopyBuffered(from, to, at, end, shrinks);
    }
    if (n < 0) return false;
    // Some file systems copy nothing from a file they cannot copy, though it
    // still has bytes there: the buffer reads what is left, or finds the end.
    if (n == 0) return CopyBuffered(from, to, at, end, shrinks);
    at += n;
  }
  return true;
}

}  // namespace

bool CopyContents(int from, int to, WhenSourceShrinks shrinks) {
  struct stat st {};
  if (FileStatus(from, st) != 0) return false;
  off_t size = st.st_size;
  for (off_t at = 0; at < size;) {
    off_t data = Calls().seek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // only a hole is left
    off_t hole = data < 0 ? size : Calls().seek(from, data, SEEK_HOLE);
    if (data < 0) data = at;  // no hole support: all of it is data
    if (hole < 0 || hole > size) hole = size;
    off_t end = hole;
    if (!CopyRange(from, to, data, end, shrinks)) return false;
    if (end < hole) {
      size = end;
      break;
    }
    at = hole;
  }
  return Calls().truncate(to, size) == 0;
}

}  // namespace files
