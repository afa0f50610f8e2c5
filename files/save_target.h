#pragma once
#include <string>

#include "files/unique_fd.h"

namespace files {

// Where a save to a path lands, found as the kernel finds it, so that its
// protections (a link planted in a sticky world-writable folder, with
// fs.protected_symlinks) hold for the save as for any other program.
struct SaveTarget {
  UniqueFd folder;    // the open folder that holds the entry
  std::string name;   // the entry: the file itself, never a link
  std::string path;   // the folder's path and the entry, as found
  UniqueFd existing;  // the file there, open to take its lock (OpenToLock); invalid when there is none yet

  void Reset();
};

// Opens the folder and the existing file that a save to `path` replaces:
// `path` itself, or through a chain of links (at most the kernel's 40) the file
// at its end. A dangling link names the file to create. False for a loop of
// links, a link the kernel will not follow, a target that is not a regular
// file, and anything that cannot be opened. The folder is found through /proc
// where it is mounted, otherwise by resolving the path's links here; either
// way its entry must be the very file the kernel opened.
bool OpenSaveTarget(const std::string& path, SaveTarget& target);

}  // namespace files
