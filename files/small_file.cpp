#include "files/small_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "files/effective_user.h"
#include "files/file_calls.h"

namespace files {

UniqueFd OpenOwnFile(int folder, const std::string& name, struct stat* status) {
  UniqueFd fd(RetryInterrupted([&] {
    return Calls().openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  }));
  if (!fd) return fd;
  struct stat st {};
  // Closed before errno is set: a close that works may still change it.
  if (RetryInterrupted([&] { return FileStatus(fd.get(), st); }) != 0) {
    const int error = errno;
    fd.Reset();
    errno = error;  // that read's
    return fd;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != EffectiveUser()) {
    fd.Reset();
    errno = EPERM;
    return fd;
  }
  if (status != nullptr) *status = st;
  return fd;
}

SmallFile ReadSmallFile(int folder, const std::string& name, size_t longest, std::string& bytes, int* error) {
  const auto unreadable = [error] {
    if (error != nullptr) *error = errno;
    return SmallFile::Unreadable;
  };
  struct stat st {};
  const UniqueFd fd = OpenOwnFile(folder, name, &st);
  if (!fd) {
    if (errno == ENOENT) return SmallFile::Missing;
    return errno == EPERM || errno == ELOOP ? SmallFile::Unusable : unreadable();
  }
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > longest) return SmallFile::Unusable;
  bytes.assign(longest + 1, '\0');
  size_t got = 0;
  // To the size it has (a file of this user's own that no save writes now),
  // or to an early end; no read more to find the end.
  while (got < bytes.size() && got < static_cast<size_t>(st.st_size)) {
    const ssize_t n = RetryInterrupted([&] { return Calls().read(fd.get(), bytes.data() + got, bytes.size() - got); });
    if (n == 0) break;
    if (n < 0) return unreadable();
    got += static_cast<size_t>(n);
  }
  if (got > longest) return SmallFile::Unusable;
  bytes.resize(got);
  return SmallFile::Read;
}

}  // namespace files
