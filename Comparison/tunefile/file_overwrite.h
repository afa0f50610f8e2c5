#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace tune {

// How an in-place write ended.
struct InPlaceResult {
  enum class Outcome {
    Written,    // the file holds the new bytes, on disk
    Unchanged,  // it failed, and the file holds its old bytes
    NoCopy,     // no copy of the old bytes could be kept: the file was not touched
    Damaged,    // it failed, the old bytes could not be put back: `copy` holds them
  };
  Outcome outcome = Outcome::Unchanged;
  std::string why;   // NoCopy: what kept the copy from being made
  std::string copy;  // Damaged: the kept copy's full path
};

// Writes `bytes` over the regular file `name` of the open folder `folder`, in
// place, for a file that no new file may replace (see SaveFile). `expected`
// is that file as found before, open: the entry must still be it. First the
// file's present contents are copied, in bounded memory, to a KeptCopy in the
// user's own folder and synced; only then is the file written, cut to length
// and synced, and the copy removed. When a write or the sync fails, the old
// bytes are put back from the copy. A kill at any point leaves the file whole,
// old or new, or the copy complete with a record that names the file. Every
// hard link of the file sees the new bytes. `filePath` is the file's path, for
// the copy's record.
InPlaceResult OverwriteInPlace(int folder, const std::string& name, int expected, const std::string& filePath,
                               std::span<const uint8_t> bytes);

}  // namespace tune
