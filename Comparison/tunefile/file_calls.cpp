#include "Comparison/tunefile/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <utility>

namespace tune {
namespace {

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

ScopedFileCalls::ScopedFileCalls(FileCalls calls) : previous_(std::exchange(InForce(), std::move(calls))) {}

ScopedFileCalls::~ScopedFileCalls() { InForce() = std::move(previous_); }

}  // namespace tune
