#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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
// ("<random>.path") of the path the file was saved to and of what tells the
// file from a later one given its inode number (BirthOf).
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

// Whether the open file `fd` reads, from its start, as a whole tune file by
// the rules the tune file itself is read with.
using ReadsWholeCheck = std::function<bool(int fd)>;

// The most copies of one file that one open or save looks into (reads the
// record of, compares and reads whole), newest first: a folder of thousands
// costs no more than this.
inline constexpr size_t kMostCopiesRead = 200;

// The copies kept of one file by saves that did not finish.
struct KeptCopies {
  struct Copy {
    std::string path;    // full path
    bool whole = false;  // it was read whole (ReadsWholeCheck)
  };
  std::string folder;             // the folder that holds them
  std::vector<Copy> newestFirst;  // the copies of the file looked into
  size_t notRead = 0;             // copies in the folder past kMostCopiesRead, not looked into
  bool empty() const { return newestFirst.empty() && notRead == 0; }
  // The newest copy that reads whole; null when none does.
  const Copy* NewestWhole() const;
};

// Whether the caller holds the file's exclusive lock, so that no save of it
// runs and the copies no record names, and those equal to the file, may go.
enum class Tidy { Yes, No };

// The copies kept of the open file `file` (`st` its status) whose record names
// that file (by what tells it from a later file with its number, BirthOf, or
// for a record that holds none, by a path that is still that file) and whose
// bytes differ from the file's, or from `written` when given (the bytes a save
// just wrote), newest first, each read whole by `readsWhole` (none is called
// whole without it). A file without copies costs one failed lookup; only when
// its folder is there are the state folder and that folder checked (this
// user's own, not links, closed to others first where they are open) and
// listed. With Tidy::Yes, copies without a record and copies equal to the file
// are removed. No more than kMostCopiesRead copies are looked into.
KeptCopies FindKeptCopies(int file, const struct stat& st, Tidy tidy, const ReadsWholeCheck& readsWhole,
                          std::optional<std::span<const uint8_t>> written = std::nullopt);

}  // namespace tune
