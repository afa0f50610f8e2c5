#pragma once
#include <dirent.h>
#include <sys/types.h>

#include <functional>

namespace files {

// Where a folder's entries are read from.
enum class FolderReading {
  // The file calls in force (FileCalls::readFolder), which a test may play as
  // another file system.
  ThroughFileCalls,
  // The system's own getdents64, for folders no test plays (a conversion's
  // source tree).
  Direct,
};

// Calls `each` for every entry of the open folder `fd` but "." and "..",
// read from the folder's current offset. With `self`, the number "." is
// listed under is put there. False when the folder could not be read to its
// end, with errno as the failing read left it (the entries read before are
// still given, and `each` is not called after that read): a caller reads it
// before any other call.
bool ForEachFolderEntry(int fd, const std::function<void(const dirent64& entry)>& each,
                        FolderReading reading = FolderReading::ThroughFileCalls, ino_t* self = nullptr);

}  // namespace files
