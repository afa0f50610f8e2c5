/*
 * Routes system calls through one process-wide table of functions, which starts as the real calls
 * and can be swapped for a while. Code that asks Calls() gets whatever table is in force at that
 * moment, and WriteAllAt goes through it too. ScopedFileCalls exchanges the table and puts the
 * earlier one back, without any locking. StampedBefore stands apart: it only compares times it is
 * given.
 */
#include "files/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <dirent.h>
#include <pwd.h>
#include <cerrno>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace files {
namespace {

// Built on first use, so it is ready even for a caller that runs during static initialization. The
// reference is not const because ScopedFileCalls replaces the contents in place.
FileCalls& InForce() {
  static FileCalls calls = RealFileCalls();
  return calls;
}

}  // namespace

bool StampedBefore(const struct timespec& t, const FileMoment& m) {
  // With `t` at 10 s exactly, `earliest` at 11.9 s is not enough, but 12.0 s is.
  if (t.tv_nsec == 0) return t.tv_sec <= m.earliest.tv_sec - 2;
  // An equal time is not certain: a change made after `m` within the same clock tick could carry
  // it.
  return IsLater(m.earliest, t);
}

// Every member is given a function, since calling an empty std::function throws. A member added to
// FileCalls needs its real call here.
FileCalls RealFileCalls() {
  FileCalls c;
  c.openat = [](int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); };
  c.pwrite = [](int fd, const void* bytes, size_t count, off_t offset) { return ::pwrite(fd, bytes, count, offset); };
  c.copyRange = [](int from, int to, off_t offset, size_t count) {
    // The kernel advances the offsets it is handed, so each side gets its own variable, and the
    // descriptors' own positions do not move. The result may be less than `count`.
    off_t in = offset, out = offset;
    return ::copy_file_range(from, &in, to, &out, count, 0);
  };
  c.truncate = [](int fd, off_t length) { return ::ftruncate(fd, length); };
  c.syncFile = [](int fd) { return ::fsync(fd); };
  c.syncFolder = [](int folder) { return ::fsync(folder); };
  c.renameat = [](int fromFolder, const char* from, int toFolder, const char* to) {
    return ::renameat(fromFolder, from, toFolder, to);
  };
  c.unlinkat = [](int folder, const char* name, int flags) { return ::unlinkat(folder, name, flags); };
  c.fstatat = [](int folder, const char* name, struct stat* st, int flags) {
    return ::fstatat(folder, name, st, flags);
  };
  c.faccessat = [](int folder, const char* name, int mode, int flags) {
    return ::faccessat(folder, name, mode, flags);
  };
  c.read = [](int fd, void* bytes, size_t count) { return ::read(fd, bytes, count); };
  c.pread = [](int fd, void* bytes, size_t count, off_t offset) { return ::pread(fd, bytes, count, offset); };
  c.mkdirat = [](int folder, const char* name, mode_t mode) { return ::mkdirat(folder, name, mode); };
  c.linkat = [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    return ::linkat(fromFolder, from, toFolder, to, flags);
  };
  c.fsetxattr = [](int fd, const char* name, const void* value, size_t size, int flags) {
    return ::fsetxattr(fd, name, value, size, flags);
  };
  c.flistxattr = [](int fd, char* names, size_t size) { return ::flistxattr(fd, names, size); };
  c.fgetxattr = [](int fd, const char* name, void* value, size_t size) { return ::fgetxattr(fd, name, value, size); };
  c.fremovexattr = [](int fd, const char* name) { return ::fremovexattr(fd, name); };
  c.lock = [](int fd, int operation) { return ::flock(fd, operation); };
  c.lockPause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
  c.readFolder = [](int folder, void* buffer, size_t size) { return ::getdents64(folder, buffer, size); };
  c.close = [](int fd) { return ::close(fd); };
  c.seek = [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); };
  // Does nothing, but must be callable.
  c.beforeRename = [](int) {};
  c.preadv = [](int fd, const struct iovec* parts, int count, off_t offset) {
    return ::preadv(fd, parts, count, offset);
  };
  c.pickName = [] {
    // Short, so that it fits beside a name as long as the file system allows.
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 pick(std::random_device{}());
    // Both bounds are included and sizeof counts the ending zero: 62 characters make sizeof 63 and
    // the last index 61.
    std::uniform_int_distribution<size_t> index(0, sizeof kChars - 2);
    std::string name;
    // Six characters give about 57 billion names, so a clash is rare but possible.
    for (int i = 0; i < 6; ++i) name += kChars[index(pick)];
    return name;
  };
  c.statx = [](int fd, unsigned mask, struct statx* st) { return ::statx(fd, "", AT_EMPTY_PATH, mask, st); };
  c.generation = [](int fd, int* generation) { return ::ioctl(fd, FS_IOC_GETVERSION, generation); };
  c.chmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); };
  c.now = [] { return std::chrono::steady_clock::now(); };
  c.fileClock = [] {
    FileMoment m;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &m.earliest);
    ::clock_gettime(CLOCK_REALTIME, &m.latest);
    // The real-time clock can be set back between the two reads. With `earliest` 100.004 and
    // `latest` 99.9, `latest` becomes 100.004, so the moment never ends before it starts.
    if (IsLater(m.earliest, m.latest)) m.latest = m.earliest;
    return m;
  };
  c.homeOf = [](uid_t uid) -> std::optional<std::string> {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 where it has no size to suggest.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error = 0;
    // ERANGE means the entry did not fit. The buffer doubles until it has reached 1 MiB; from 1024
    // bytes that is ten doublings, and if the last try fails too, the error stands.
    while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
    }
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null.
    if (error != 0 || found == nullptr || found->pw_dir == nullptr) return std::nullopt;
    // Copied, because `pw_dir` points into `buffer`, which ends with this call.
    return std::string(found->pw_dir);
  };
  c.chown = [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); };
  c.readlink = [](const char* path, char* buffer, size_t size) { return ::readlink(path, buffer, size); };
  c.realpath = [](const char* path) -> std::optional<std::string> {
    // Given no buffer, realpath allocates the result with malloc, so it must go back through free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
  };
  return c;
}

const FileCalls& Calls() { return InForce(); }

bool WriteAllAt(int fd, std::span<const uint8_t> bytes, off_t at) {
  size_t done = 0;
  // If 10 bytes go to offset 100 and the first write takes 4, the next writes the other 6 at 104.
  // Empty `bytes` succeed without a call.
  while (done < bytes.size()) {
    const ssize_t w = RetryInterrupted(
        [&] { return Calls().pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done)); });
    if (w < 0) return false;
    // A write of nothing sets no errno and would repeat forever, so it is made a failure with an
    // error of its own.
    if (w == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

// The table in force moves into `previous_` as the new one takes its place, so scopes can nest.
ScopedFileCalls::ScopedFileCalls(FileCalls calls) : previous_(std::exchange(InForce(), std::move(calls))) {}

// Nested scopes must end in reverse order, or a table already retired would come back into force.
ScopedFileCalls::~ScopedFileCalls() { InForce() = std::move(previous_); }

}  // namespace files
