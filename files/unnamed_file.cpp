/*
 * Creates a file that has no name and later links it into a folder, and sorts the errors of both
 * steps.
 */
#include "files/unnamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_calls.h"
#include "files/proc_fd.h"

namespace files {

UniqueFd OpenUnnamed(int folder, mode_t mode) {
  return UniqueFd(RetryInterrupted([&] { return Calls().openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); }));
}

bool LinkUnnamed(int fd, int folder, const std::string& name) {
  const std::string self = ProcFdPath(fd);
  // The /proc entry is a symbolic link; without AT_SYMLINK_FOLLOW the call would link that entry
  // itself, not the open file.
  return RetryInterrupted(
             [&] { return Calls().linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW); }) == 0;
}

bool UnnamedFilesUnusable(UnnamedCall call, int error) {
  switch (call) {
    case UnnamedCall::Open: return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
    case UnnamedCall::Link:
      return error == EPERM || error == EXDEV || error == EOPNOTSUPP || error == ENOSYS || error == ENOENT;
  }
  return false;
}

}  // namespace files
