#include "Converter/unfinished_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_lock.h"

namespace converter {
namespace {

int Status(int folder, const std::string& name, struct stat& st) {
  return files::Calls().fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
}

int TryLock(int fd) {
  return files::RetryInterrupted([&] { return files::Calls().lock(fd, LOCK_EX | LOCK_NB); });
}

}  // namespace

bool UnfinishedLock::Take(int fd) {
  held_.Reset();
  if (TryLock(fd) != 0) return errno != EWOULDBLOCK;
  // The lock belongs to the open description: this descriptor keeps it when
  // the writer closes its own before the rename.
  held_.Reset(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  return held_.valid();
}

bool RemoveIfLeft(int folder, const std::string& name, const DevInos& source) {
  // Only a regular file is opened: opening a FIFO or a device may act on it.
  struct stat named {};
  if (Status(folder, name, named) != 0 || !S_ISREG(named.st_mode)) return false;
  const files::UniqueFd fd = files::OpenToLock(folder, name.c_str(), O_NOFOLLOW);
  struct stat st {};
  if (!fd || files::FileStatus(fd.get(), st) != 0 || !S_ISREG(st.st_mode) || !files::SameFile(st, named)) return false;
  // A hard link of a source file is never removed.
  if (source.count(DevIno{st.st_dev, st.st_ino}) != 0) return false;
  // Held: a live run is writing it.
  if (TryLock(fd.get()) != 0) return false;
  // The name may have gone to another file between the open and the lock.
  struct stat now {};
  if (Status(folder, name, now) != 0 || !files::SameFile(now, st)) return false;
  return files::Calls().unlinkat(folder, name.c_str(), 0) == 0;
}

}  // namespace converter
