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
// when neither variable holds an absolute path. It holds one folder per file,
// named after the file's device and inode ("2049-1234"), made when a copy of
// that file is first kept; in it each copy ("<random>.kora") has a record
// ("<random>.path") of the path the file was saved to.
std::optional<std::string> KeptCopiesFolder();

// A copy of a file's contents, kept while the file is written in place. It is
// removed when it goes unless Keep() was called, as a temporary file is.
class KeptCopy {
 public:
  KeptCopy() = default;
  ~KeptCopy();
  KeptCopy(const KeptCopy&) = delete;
  KeptCopy& operator=(const KeptCopy&) = delete;

  // Copies the open regular file `file` (`st` its status), reached at
  // `filePath`, into the file's folder in the state folder, with mode 0600
  // from its creation: the folders missing are made 0700 (each one's parent
  // synced), the copy is synced, then its record is written, synced and
  // closed, and the file's folder synced. The caller holds the file's lock
  // (LockFile). False with `why` naming the step that failed; nothing is then
  // left but the folders.
  bool Make(int file, const struct stat& st, const std::string& filePath, std::string& why);
  // The copy stays when this object goes: it holds what the file lost.
  void Keep() { kept_ = true; }

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }  // the copy's full path

 private:
  // Removes the record and then the copy (no folder sync: a copy that comes
  // back after a crash is only shown again).
  void Drop();

  UniqueFd folder_, fd_;
  std::string name_, path_;
  bool kept_ = false;
};

// The copies kept of one file by saves that did not finish.
struct KeptCopies {
  std::string folder;                    // the folder that holds them
  std::vector<std::string> newestFirst;  // their full paths
  bool empty() const { return newestFirst.empty(); }
};

// Whether the caller holds the file's lock, so that no save of it runs and
// the copies no record names, and those equal to the file, may go.
enum class Tidy { Yes, No };

// The copies kept of the open file `file` (`st` its status) whose record names
// a path that is still that file and whose bytes differ from the file's. A
// file without copies costs one failed lookup; only when its folder is there
// are the state folder and that folder checked (this user's own, closed to
// others, not links) and listed. With Tidy::Yes, copies without a record and
// copies equal to the file are removed.
KeptCopies FindKeptCopies(int file, const struct stat& st, Tidy tidy);

}  // namespace tune
