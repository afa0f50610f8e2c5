#include "Converter/unfinished_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_calls.h"
#include "files/file_lock.h"
#include "files/left_temporaries.h"

namespace converter {
namespace {

using files::Calls;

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

bool RemoveLeftoverNotOfTheSource(int folder, const std::string& name, const DevInos& source) {
  // A hard link of a source file is never removed.
  const auto ofTheSource = [&](const struct stat& st) { return source.count(DevIno{st.st_dev, st.st_ino}) != 0; };
  return files::RemoveIfLeft(folder, name, ofTheSource) == files::Leftover::Removed;
}

}  // namespace converter
