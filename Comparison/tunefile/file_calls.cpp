/*
 * Keeps one replaceable set of file operations for the whole process, initially the system's own.
 * Code that asks for the current set, as the write loop here does, follows a scoped replacement
 * until that scope ends.
 */
#include "Comparison/tunefile/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <cerrno>
#include <unistd.h>

#include <utility>

namespace tune {
namespace {

// Built on first use, so it is ready even during static initialisation.
FileCalls& InForce() {
  static FileCalls calls = RealFileCalls();
  return calls;
}

}  // namespace

FileCalls RealFileCalls() {
  FileCalls c;
  c.openat = [](int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); };
  c.pwrite = [](int fd, const void* bytes, size_t count, off_t offset) { return ::pwrite(fd, bytes, count, offset); };
  c.syncFile = [](int fd) { return ::fsync(fd); };
  c.syncFolder = [](int folder) { return ::fsync(folder); };
  c.renameat = [](int fromFolder, const char* from, int toFolder, const char* to) {
    return ::renameat(fromFolder, from, toFolder, to);
  };
  c.beforeRename = [](int) {};
  return c;
}

const FileCalls& Calls() { return InForce(); }

bool WriteAllAt(int fd, std::span<const uint8_t> bytes, off_t at) {
  size_t done = 0;
  // A write may be short: after 4 of 10 bytes, the next starts at offset at + 4.
  while (done < bytes.size()) {
    const ssize_t w = Calls().pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Without this, a write making no progress would loop forever.
    if (w == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

// Nested replacements must end in reverse order, or a stale set is restored.
ScopedFileCalls::ScopedFileCalls(FileCalls calls) : previous_(std::exchange(InForce(), std::move(calls))) {}

ScopedFileCalls::~ScopedFileCalls() { InForce() = std::move(previous_); }

}  // namespace tune
