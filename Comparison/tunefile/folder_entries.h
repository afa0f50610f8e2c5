#pragma once
#include <dirent.h>

#include <functional>

namespace tune {

// Calls `each` for every entry of the open folder `fd` but "." and "..",
// read from the folder's current offset through the file calls in force
// (FileCalls::readFolder). False when the folder could not be read to its
// end; the entries read before are still given.
bool ForEachFolderEntry(int fd, const std::function<void(const dirent64& entry)>& each);

}  // namespace tune
