#pragma once
#include <sys/stat.h>

#include <string>

namespace files {

// Whether two statuses are of one file: the same device and inode number.
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What tells the open file `fd` from a later file that is given its inode
// number once it is gone: "b<seconds>.<nanoseconds>", its birth time, where
// the file system keeps one; otherwise "g<generation>", the inode's
// generation; empty when it has neither. Read through the file calls in force.
std::string BirthOf(int fd);

}  // namespace files
