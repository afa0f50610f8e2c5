#pragma once
// The entries of an open folder, read through a stream that owns the
// folder's descriptor from the moment it is handed over, so that no path
// through the code leaks it or closes it twice.
#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "Comparison/tunefile/unique_fd.h"

namespace tune {

class FolderStream {
 public:
  // Takes the open folder `fd`; when no stream can be made on it, it is
  // closed with `fd` and the stream is not ok().
  explicit FolderStream(UniqueFd fd) : dir_(fd ? ::fdopendir(fd.get()) : nullptr) {
    if (dir_ != nullptr) fd.Release();
  }
  ~FolderStream() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  FolderStream(const FolderStream&) = delete;
  FolderStream& operator=(const FolderStream&) = delete;

  bool ok() const { return dir_ != nullptr; }
  // The folder's descriptor, lent for calls relative to it.
  int fd() const { return ::dirfd(dir_); }
  // The next entry other than "." and "..", nullptr at the end; errno is
  // then nonzero when the folder could not be read to its end.
  const dirent* Next() {
    errno = 0;
    while (const dirent* e = ::readdir(dir_)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) return e;
    }
    return nullptr;
  }

 private:
  DIR* dir_;
};

}  // namespace tune
