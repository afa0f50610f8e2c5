#pragma once
#include <string>

#include "files/path_standing.h"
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
  // What OpenSaveTarget found at the path (following links): File where it
  // opened `existing`, Nothing where a new file is to be made, or the kind it
  // refused (Folder, Fifo, ...). File too where a step failed before the
  // save could tell (a loop of links, a folder this user may not search).
  Standing standing = Standing::Nothing;
  // Where OpenSaveTarget failed: the step and its reason ("opening the
  // folder of the file: Permission denied"), or the kind refused ("it is a
  // folder").
  std::string why;

  // Closes the folder and the file and forgets the entry (not `standing` nor `why`).
  void Reset();
};

// What is said of a path where `standing`, a kind a save refuses, stands:
// "it is a folder", ...
const char* RefusedKindWhy(Standing standing);

// Opens the folder and the existing file that a save to `path` replaces:
// `path` itself, or through a chain of links (at most the kernel's 40) the file
// at its end. A dangling link names the file to create. False for a loop of
// links, a link the kernel will not follow, a target that is not a regular
// file (never opened: its status is read through a handle that reads
// nothing), and anything that cannot be opened; `target.why` then says why,
// and `target.standing` what stands there. The folder is found through /proc
// where it is mounted, otherwise by resolving the path's links here; either
// way its entry must be the very file the kernel opened (what moved meanwhile
// is looked for again, a few times). Interrupted calls are made again.
bool OpenSaveTarget(const std::string& path, SaveTarget& target);

}  // namespace files
