/*
 * Compares two open files chunk by chunk with positioned reads, which leave both file offsets
 * where they were. CompareBytes settles unequal sizes without reading and stops at the first
 * difference or failed read.
 */
#include "files/same_bytes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "files/file_calls.h"

namespace files {
namespace {

constexpr size_t kChunk = 64 * 1024;

// Reads `count` bytes at `at` in full. False at an early end (errno 0) or a
// failing read (errno as it left it).
bool ReadAllAt(int fd, char* bytes, size_t count, off_t at) {
  for (size_t got = 0; got < count;) {
    // A read may return less than asked: 40960 of 65536 bytes leaves 24576 to read.
    const ssize_t n = RetryInterrupted(
        [&] { return Calls().pread(fd, bytes + got, count - got, at + static_cast<off_t>(got)); });
    if (n < 0) return false;
    if (n == 0) {
      // pread sets no errno at the end of a file; 0 makes CompareBytes report a difference, not an
      // error.
      errno = 0;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

BytesCompared CompareBytes(int one, int other) {
  struct stat mine {}, theirs {};
  if (FileStatus(one, mine) != 0 || FileStatus(other, theirs) != 0) return {false, errno};
  if (mine.st_size != theirs.st_size) return {};
  const auto a = std::make_unique_for_overwrite<char[]>(kChunk);
  const auto b = std::make_unique_for_overwrite<char[]>(kChunk);
  for (off_t at = 0; at < theirs.st_size;) {
    // For 150000 bytes the chunks are 65536, 65536 and 18928.
    const size_t n = static_cast<size_t>(std::min<off_t>(theirs.st_size - at, kChunk));
    if (!ReadAllAt(one, a.get(), n, at) || !ReadAllAt(other, b.get(), n, at)) return {false, errno};
    if (std::memcmp(a.get(), b.get(), n) != 0) return {};
    at += static_cast<off_t>(n);
  }
  return {true, 0};
}

}  // namespace files
