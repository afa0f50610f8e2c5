#pragma once
// The output folders' entries, read once a run: the check that the run stays
// out of the source tree lists each output folder it looks into and keeps the
// listing, by the folder's identity, for the write walk, which goes into the
// same folder later and needs its names too.
#include <unordered_map>
#include <vector>

#include "Converter/source_tree.h"

namespace converter {

// Every entry of the open folder `fd` but "." and "..", read through the file
// calls in force from the folder's current offset; false when it could not be
// read to its end (what was read is in `entries`).
inline bool ListOutputFolder(int fd, std::vector<ListedEntry>& entries) {
  return ListEntries(fd, entries, files::FolderReading::ThroughFileCalls);
}

// Listings of output folders, by the identity of the folder listed.
using OutputListings = std::unordered_map<DevIno, std::vector<ListedEntry>, DevInoHash>;

}  // namespace converter
