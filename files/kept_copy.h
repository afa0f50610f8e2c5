#pragma once
#include <sys/stat.h>

#include <optional>
#include <string>

#include "files/save_names.h"
#include "files/unique_fd.h"

namespace files {

// The folder of the user's own, which only the user may read, where a save
// that must write a file in place first keeps a copy of the file's present
// contents: $XDG_STATE_HOME/<names.stateFolder>, or
// ~/.local/state/<names.stateFolder>; where that, or the nearest folder above
// it that exists, is another user's (root run with a user's HOME), the same
// in the running user's own home from the user database (StateHome). Nothing
// when there is none of the user's own. It holds one folder per file, named after the file's device
// and inode ("2049-1234"), made when a copy of that file is first kept and
// kept when its last copy goes; in it
// each copy ("<random><names.copySuffix>") has a record
// ("<random>.path") of the path the file was saved to and of what tells the
// file from a later one given its inode number (BirthOf). Beside them lies the
// folder's one mark ("saved", save_mark.h): what the newest in-place save of
// the file that worked, and left copies there, knew of itself.
std::optional<std::string> KeptCopiesFolder(const SaveNames& names);

// A copy of a file's contents, kept while the file is written in place. It is
// removed when it goes unless Keep() was called, as a temporary file is.
class KeptCopy {
 public:
  KeptCopy() = default;
  ~KeptCopy();
  KeptCopy(const KeptCopy&) = delete;
  KeptCopy& operator=(const KeptCopy&) = delete;

  // Copies the open regular file `file` (`st` its status), reached at
  // `filePath`, into the file's folder in the state folder `names` name
  // (KeptCopiesFolder), with mode 0600
  // from its creation: the folders missing are made 0700 (each one's parent
  // synced), the copy is synced, then its record is written, synced and
  // closed, and the file's folder synced. The caller holds the file's lock
  // (LockFile). False with `why` naming the step that failed, and errno its
  // error; nothing is then left but the folders.
  bool Make(const SaveNames& names, int file, const struct stat& st, const std::string& filePath, std::string& why);
  // The copy stays when this object goes: it holds what the file lost.
  void Keep() { kept_ = true; }

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }  // the copy's full path

 private:
  // Removes the record and then the copy (no folder sync: a copy that comes
  // back after a crash is only shown again).
  void Drop();

  UniqueFd folder_, fd_;
  std::string name_, path_, suffix_;
  bool kept_ = false;
};

}  // namespace files
