#pragma once
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "Comparison/tunefile/unique_fd.h"

namespace tune {

// The folder of the user's own, which only the user may read, where a save
// that must write a file in place first keeps a copy of the file's present
// contents: $XDG_STATE_HOME/tunediff, or ~/.local/state/tunediff. Nothing
// when neither variable holds an absolute path.
std::optional<std::string> KeptCopiesFolder();

// A copy of a file's contents, kept while the file is written in place. Each
// copy is named after the device and inode of its file, with a record of the
// path the file was saved to beside it: the record is made only once the copy
// is complete and synced, so a copy without one is never shown to the user.
class KeptCopy {
 public:
  // Copies the open regular file `file` (`st` its status), reached at
  // `filePath`, into the folder (made 0700 when missing), with mode 0600 from
  // its creation, and syncs the copy, its record, the folder and its parent.
  // False with `why` saying what failed (no home, no space, ...); nothing is
  // then left.
  bool Make(int file, const struct stat& st, const std::string& filePath, std::string& why);
  // Removes the record and then the copy.
  void Drop();

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }  // the copy's full path

 private:
  UniqueFd folder_, fd_;
  std::string name_, path_;
};

// The copies kept of the file `st` by saves that did not finish: the full
// paths of those whose record names a path that is still that file.
std::vector<std::string> KeptCopiesOf(const struct stat& st);

}  // namespace tune
