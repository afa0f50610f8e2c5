#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "Comparison/tunefile/kept_copy.h"

namespace tune {

// How a save ended, for the message the user sees.
struct SaveResult {
  enum class Outcome {
    Saved,    // the file holds the new bytes, on disk
    Failed,   // nothing changed
    NoCopy,   // the file must be written in place, and no copy of it could be kept first: nothing changed
    Damaged,  // written in place, failed, and the old bytes could not be put back: `copy` holds them
    Busy,     // another program held the file's lock all the while the save waited: nothing changed
  };
  Outcome outcome = Outcome::Failed;
  std::string why;   // NoCopy: what kept the copy from being made (display text)
  std::string copy;  // Damaged: the copy that holds the file's previous contents
  // Copies of the file's earlier contents that saves which did not finish
  // left, found (FindKeptCopies, tidied) before this save wrote anything.
  KeptCopies keptCopies;
};

// Saves `bytes` to the file at `path`: `path` itself or, when it is a link,
// the file at the end of its chain of links as the kernel follows it (created
// there if the link dangles; the links stay links; a link the kernel refuses
// to follow, a loop or a chain longer than the kernel's 40 links is refused).
// A read-only target (no owner write bit, or not writable by this user) or one
// that is not a regular file is refused.
//
// An existing file's lock (LockFile) is taken before anything else and held
// until the save is over, its kept copy gone (where the file system cannot
// lock the file at all, the save goes on without); a save that finds the entry a
// new file once it holds the lock (one that another save just replaced)
// starts again. A new file replaces the target atomically (ReplaceFileAt),
// taking its mode, owner, group, ACL and extended attributes: a failure never
// leaves a half-written target. Where a new file could not carry all of that
// exactly (NewFileCouldCarry: another owner's file, which a sticky folder also
// would not let this user rename over; a group this user is not in;
// security.* attributes) or cannot be made (a folder this user may not
// write), the target is written in place instead, after a synced copy of its
// old bytes (OverwriteInPlace), so it stays the same file with everything
// about it.
SaveResult SaveFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace tune
