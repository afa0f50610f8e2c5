#pragma once
// Removing the copies kept of a file, as the tuner asked, under its lock.
#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "files/kept_copies_lookup.h"
#include "files/save_names.h"

namespace files {

// How long after it was last written a copy may still be in use by a save
// that runs now: where the file system grants no lock, a removal leaves such
// a copy where it is.
inline constexpr std::chrono::seconds kCopyInUseFor{60};

// Whether the removal holds the file's exclusive lock, or the file system
// grants none: then a copy a save may still be using stays (one kept within
// kCopyInUseFor, one dated later than now, one that holds what the file
// holds).
enum class RemovalGuard { Locked, NoLockGranted };

// What a removal of a file's copies did: how many of those it meant to remove
// stay, and why, each reason once with how many it held back.
struct CopiesRemoval {
  struct Reason {
    std::string why;        // display text, of one copy
    std::string whyOfMany;  // the same, of several
    size_t copies = 0;
    // As it reads of `copies` copies.
    std::string Text() const;
  };
  std::vector<Reason> left;
  size_t Left() const;
  // A reason said alike of one copy and of several (a failing folder's).
  void Add(const std::string& why, size_t copies = 1);
  void Add(const std::string& why, const std::string& whyOfMany, size_t copies = 1);
};

// Whether a removal under `guard` could remove any of the copies `asked`
// (their newest first and unread), by what is known of them without reading
// them: none where their folder may not be written (a read-only file system,
// or a folder this user may not write: one access check, made only where
// there are copies); otherwise, Locked, any; NoLockGranted, any neither kept
// within kCopyInUseFor nor dated later than now (FileMomentNow). Where none
// could go, the user is not asked.
bool AnyRemovable(const KeptCopies& asked, RemovalGuard guard);

// Removes exactly the copies `asked` names (those read and those unread, by
// name in the file's folder of copies) of the open file `file` (`st` its
// status), in the state folder `names` name, each with its record, and no
// other: a copy kept after the question may be the file's newest way back.
// The caller holds the file's exclusive lock (or the file system grants none:
// `guard`). A copy named that is gone is not counted; one whose record no
// longer names the file stays, and so, under NoLockGranted, does one a save
// may still be using (RemovalGuard). Every copy named that stays is counted,
// with why: a call that fails (a status read, a record read, an unlink) is
// named with its error. Then the file's folder of copies goes, with the marks
// in it, where no copy is left in it.
CopiesRemoval RemoveKeptCopies(const SaveNames& names, int file, const struct stat& st, const KeptCopies& asked,
                               RemovalGuard guard);

}  // namespace files
