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
    const ssize_t n = RetryInterrupted(
        [&] { return Calls().pread(fd, bytes + got, count - got, at + static_cast<off_t>(got)); });
    if (n < 0) return false;
    if (n == 0) {
      errno = 0;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

// Compares `one`, of `size` bytes, with what `other` gives of each chunk
// (false with errno set, or 0 at an early end).
template <class Other>
BytesCompared CompareWith(int one, off_t size, const Other& other) {
  struct stat st {};
  if (FileStatus(one, st) != 0) return {false, errno};
  if (st.st_size != size) return {};
  const auto mine = std::make_unique_for_overwrite<char[]>(kChunk);
  for (off_t at = 0; at < size;) {
    const size_t n = static_cast<size_t>(std::min<off_t>(size - at, kChunk));
    const char* theirs = nullptr;
    if (!ReadAllAt(one, mine.get(), n, at) || (theirs = other(n, at)) == nullptr) return {false, errno};
    if (std::memcmp(mine.get(), theirs, n) != 0) return {};
    at += static_cast<off_t>(n);
  }
  return {true, 0};
}

}  // namespace

BytesCompared CompareBytes(int one, int other) {
  struct stat st {};
  if (FileStatus(other, st) != 0) return {false, errno};
  const auto theirs = std::make_unique_for_overwrite<char[]>(kChunk);
  return CompareWith(one, st.st_size, [&](size_t n, off_t at) -> const char* {
    return ReadAllAt(other, theirs.get(), n, at) ? theirs.get() : nullptr;
  });
}

BytesCompared CompareBytes(int one, std::span<const uint8_t> bytes) {
  return CompareWith(one, static_cast<off_t>(bytes.size()), [&](size_t, off_t at) -> const char* {
    return reinterpret_cast<const char*>(bytes.data()) + at;
  });
}

}  // namespace files
