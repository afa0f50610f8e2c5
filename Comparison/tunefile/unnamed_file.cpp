/*
 * Opens nameless files and later links them into a folder, with two errno tests that tell callers
 * when to fall back to a named file.
 */
#include "Comparison/tunefile/unnamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/proc_fd.h"

namespace tune {

UniqueFd OpenUnnamed(int folder, mode_t mode) {
  // O_TMPFILE takes a directory, so "." names the open folder itself.
  return UniqueFd(Calls().openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
}

UniqueFd CreateUnnamed(int folder, mode_t mode) {
  // Without /proc the file could not be named: it is not made.
  if (!ProcListsOpenFiles()) return errno = EOPNOTSUPP, UniqueFd();
  return OpenUnnamed(folder, mode);
}

bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool LinkUnnamed(int fd, int folder, const std::string& name) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  // AT_SYMLINK_FOLLOW links the open file behind the /proc entry rather than the entry itself.
  return Calls().linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool UnnamedCannotBeNamed(int error) {
  return error == EPERM || error == EXDEV || error == EOPNOTSUPP || error == ENOSYS || error == ENOENT;
}

}  // namespace tune
