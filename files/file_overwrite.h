#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "files/save_names.h"

namespace files {

struct SaveTarget;

// How an in-place write ended.
struct InPlaceResult {
  enum class Outcome {
    Written,    // the file holds the new bytes, on disk
    Unchanged,  // it failed, and the file holds its old bytes
    NoCopy,     // no copy of the old bytes could be kept: the file was not touched
    Damaged,    // it failed, the old bytes could not be put back: the copy kept holds them
  };
  Outcome outcome = Outcome::Unchanged;
  // NoCopy: the step that kept the copy from being made, and why; Unchanged
  // and Damaged: the step that failed, and why, or (Unchanged) that another
  // file had the name by then.
  std::string why;
  // Damaged: the full path of the copy kept, which holds the old bytes; empty otherwise.
  std::string ownCopy;
};

// Writes `bytes` over the existing regular file of `target`, in place, for a
// file that no new file may replace (see SaveFile); the caller holds the
// file's lock (LockFile on target.existing). The entry must still be that
// file. First the file's present contents are copied, in bounded memory, to
// a KeptCopy in the user's own folder (`names`) and synced; only then is the file
// written, cut to length and synced, and the copy removed. When a write or
// the sync fails, the old bytes are put back from the copy. A kill at any
// point leaves the file whole, old or new, or the copy complete with a record
// that names the file (target.path). Every hard link of the file sees the new
// bytes. It writes through a descriptor of the very file found, so no other
// program's file can take its place as it can a new file's (ReplaceFileAt).
// Interrupted calls are made again.
InPlaceResult OverwriteInPlace(const SaveNames& names, const SaveTarget& target, std::span<const uint8_t> bytes);

}  // namespace files
