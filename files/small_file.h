#pragma once
// Reading a small file of this user's own whole, such as a copy's record or
// the folder's mark.
#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "files/unique_fd.h"

namespace files {

// A file of this user's own in the open folder `folder`, opened for reading;
// its status is put in `st` where given. Where it is not this user's own
// regular file, errno is EPERM; an open or status read interrupted by a
// signal is made again.
UniqueFd OpenOwnFile(int folder, const std::string& name, struct stat* status = nullptr);

// Reads this user's own regular file `name` whole into `bytes`, `longest`
// bytes at most, to the size its status gives (no save writes it meanwhile).
// Unusable where it is longer or not this user's own regular file;
// Unreadable where it cannot be opened, its status read or it read, with
// `error` (where given) the errno of the call that failed.
enum class SmallFile { Read, Missing, Unusable, Unreadable };
SmallFile ReadSmallFile(int folder, const std::string& name, size_t longest, std::string& bytes,
                        int* error = nullptr);

}  // namespace files
