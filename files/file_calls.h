#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace files {

// A moment, or a span of time, as the file system's stamps can be ordered
// against it: a file time stamped after it is no earlier than `earliest`,
// and one stamped before it no later than `latest`. A file time between the
// two (within one tick of the file system's clock, or within the span) may
// have been stamped on either side of it.
struct FileMoment {
  struct timespec earliest {};
  struct timespec latest {};
};

// The system calls a save makes where a failure changes what the save does.
// They are the real calls unless a test puts its own in place, to make a call
// fail, to act between two steps or to stop the save at one of them.
struct FileCalls {
  std::function<int(int folder, const char* name, int flags, mode_t mode)> openat;
  std::function<ssize_t(int fd, const void* bytes, size_t count, off_t offset)> pwrite;
  // copy_file_range from one offset to the same offset of another file.
  std::function<ssize_t(int from, int to, off_t offset, size_t count)> copyRange;
  std::function<int(int fd, off_t length)> truncate;
  std::function<int(int fd)> syncFile;
  std::function<int(int folder)> syncFolder;
  std::function<int(int fromFolder, const char* from, int toFolder, const char* to)> renameat;
  std::function<int(int folder, const char* name, int flags)> unlinkat;
  // fstatat(folder, name, st, flags); with AT_EMPTY_PATH and "" the open file `folder` itself.
  std::function<int(int folder, const char* name, struct stat* st, int flags)> fstatat;
  // faccessat(folder, name, mode, flags).
  std::function<int(int folder, const char* name, int mode, int flags)> faccessat;
  std::function<ssize_t(int fd, void* bytes, size_t count)> read;
  std::function<ssize_t(int fd, void* bytes, size_t count, off_t offset)> pread;
  std::function<int(int folder, const char* name, mode_t mode)> mkdirat;
  // linkat(fromFolder, from, toFolder, to, flags).
  std::function<int(int fromFolder, const char* from, int toFolder, const char* to, int flags)> linkat;
  std::function<int(int fd, const char* name, const void* value, size_t size, int flags)> fsetxattr;
  // flistxattr(fd, names, size): the names of the file's extended attributes.
  std::function<ssize_t(int fd, char* names, size_t size)> flistxattr;
  // fgetxattr(fd, name, value, size).
  std::function<ssize_t(int fd, const char* name, void* value, size_t size)> fgetxattr;
  // fremovexattr(fd, name).
  std::function<int(int fd, const char* name)> fremovexattr;
  // flock(fd, operation).
  std::function<int(int fd, int operation)> lock;
  // The pause before a lock that another process holds is tried again.
  std::function<void()> lockPause;
  // getdents64: reads a folder's next entries into `buffer`.
  std::function<ssize_t(int folder, void* buffer, size_t size)> readFolder;
  // The close whose result a caller checks (UniqueFd::Close); a descriptor is
  // closed by it even when it reports an error, as the kernel does.
  std::function<int(int fd)> close;
  // Called once the new file is complete and named, just before it is renamed
  // over the target.
  std::function<void(int folder)> beforeRename;
  // A new random name for a temporary file (or a kept copy), tried in turn
  // until one is free.
  std::function<std::string()> pickName;
  // statx(fd, "", AT_EMPTY_PATH, mask, st): the open file's status with what
  // fstat lacks (its birth time).
  std::function<int(int fd, unsigned mask, struct statx* st)> statx;
  // ioctl(fd, FS_IOC_GETVERSION): the inode's generation.
  std::function<int(int fd, int* generation)> generation;
  // fchmod(fd, mode).
  std::function<int(int fd, mode_t mode)> chmod;
  // fchown(fd, owner, group).
  std::function<int(int fd, uid_t owner, gid_t group)> chown;
  // readlink(path, buffer, size).
  std::function<ssize_t(const char* path, char* buffer, size_t size)> readlink;
  // realpath(path): the path with every link resolved; nothing (errno set) when it cannot be.
  std::function<std::optional<std::string>(const char* path)> realpath;
  // preadv(fd, parts, count, offset).
  std::function<ssize_t(int fd, const struct iovec* parts, int count, off_t offset)> preadv;
  // lseek(fd, offset, whence).
  std::function<off_t(int fd, off_t offset, int whence)> seek;
  // The monotonic clock, for the bound of time a lookup of kept copies reads for.
  std::function<std::chrono::steady_clock::time_point()> now;
  // Now, as file times can be ordered against it (FileMomentNow): the coarse
  // clock the file system stamps by (CLOCK_REALTIME_COARSE), read first, and
  // the fine real-time clock read after it, since a file system may stamp by
  // either.
  std::function<FileMoment()> fileClock;
  // The home folder the user database (getpwuid_r) gives the user `uid`;
  // nothing where it names none.
  std::function<std::optional<std::string>(uid_t uid)> homeOf;
};

// The calls in force: the real ones, or a test's.
const FileCalls& Calls();

// The status of the open file `fd`, through the calls in force.
inline int FileStatus(int fd, struct stat& st) { return Calls().fstatat(fd, "", &st, AT_EMPTY_PATH); }

// Whether `a` is later than `b`.
inline bool IsLater(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// A file's status as it was read, and the moment just before: a file whose
// status is still that, its change certainly stamped before that moment
// (StampedBefore), has not changed since.
struct StatusSeen {
  struct stat st {};
  FileMoment before;
};

// Now: the coarse clock the file system stamps by, read first, then the fine
// real-time clock, which no stamp made before it is later than
// (FileCalls::fileClock).
inline FileMoment FileMomentNow() { return Calls().fileClock(); }

// From the start of `from` to the end of `to`: a span that holds both.
inline FileMoment Spanning(const FileMoment& from, const FileMoment& to) { return {from.earliest, to.latest}; }

// Whether the file time `t` was stamped before the moment `m`, for certain:
// earlier than any stamp made after it could be. A time of whole seconds may
// come from a file system that stamps by the second or by two (FAT): it is
// certain only two seconds before.
bool StampedBefore(const struct timespec& t, const FileMoment& m);

// Whether the file time `t` was stamped after the moment `m`, for certain:
// later than any stamp made before it could be.
inline bool StampedAfter(const struct timespec& t, const FileMoment& m) { return IsLater(t, m.latest); }

// How many interrupted calls in a row a loop retries before it takes the
// interruption for a failure: a signal storm cannot keep a save spinning.
inline constexpr int kInterruptRetries = 100;

// `call()` again while it fails with EINTR; after kInterruptRetries
// interruptions in a row its failure stands, with errno EINTR.
template <class Call>
auto RetryInterrupted(const Call& call) -> decltype(call()) {
  for (int interrupted = 1;; ++interrupted) {
    const auto result = call();
    if (result >= 0 || errno != EINTR || interrupted == kInterruptRetries) return result;
  }
}

// Writes all of `bytes` at offset `at` through the calls in force, going on
// after a short write or an interrupted one; false with errno set when a
// write fails or writes nothing.
bool WriteAllAt(int fd, std::span<const uint8_t> bytes, off_t at = 0);

// The real calls, for a test to start from.
FileCalls RealFileCalls();

// Puts `calls` in force for its lifetime (tests only; not thread safe).
class ScopedFileCalls {
 public:
  explicit ScopedFileCalls(FileCalls calls);
  ~ScopedFileCalls();
  ScopedFileCalls(const ScopedFileCalls&) = delete;
  ScopedFileCalls& operator=(const ScopedFileCalls&) = delete;

 private:
  FileCalls previous_;
};

}  // namespace files
