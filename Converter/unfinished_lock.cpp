#include "Converter/unfinished_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_lock.h"
#include "files/proc_fd.h"

namespace converter {
namespace {

using files::Calls;

int Status(int folder, const std::string& name, struct stat& st) {
  return Calls().fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
}

int TryLock(int fd) {
  return files::RetryInterrupted([&] { return Calls().lock(fd, LOCK_EX | LOCK_NB); });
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
  // The entry is judged by what was opened, not by its name, which may go to
  // another entry between two calls. O_PATH opens no FIFO or device (an open
  // of one may act on it) and follows no link.
  const files::UniqueFd entry(Calls().openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
  struct stat st {};
  if (!entry || files::FileStatus(entry.get(), st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Another user's file is left to its owner.
  if (st.st_uid != ::geteuid()) return false;
  // A hard link of a source file is never removed.
  if (source.count(DevIno{st.st_dev, st.st_ino}) != 0) return false;
  // The lock needs a descriptor open for reading or writing: the same file
  // opened again through /proc, which opens what the O_PATH descriptor
  // holds whatever the name now leads to.
  const files::UniqueFd fd = files::OpenToLock(AT_FDCWD, files::ProcFdPath(entry.get()).c_str());
  struct stat opened {};
  if (!fd || files::FileStatus(fd.get(), opened) != 0 || !files::SameFile(opened, st)) return false;
  // Held: a live run is writing it.
  if (TryLock(fd.get()) != 0) return false;
  // The name may have gone to another file since the open.
  struct stat now {};
  if (Status(folder, name, now) != 0 || !files::SameFile(now, st)) return false;
  return Calls().unlinkat(folder, name.c_str(), 0) == 0;
}

}  // namespace converter
