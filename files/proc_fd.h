#pragma once
// This process's list of open files under /proc, through which an unnamed
// file is named (any user; by its handle alone only with a capability root
// may lack) and an open file's path is read.

#include <string>

namespace files {

// Whether /proc lists this process's open files (it is mounted here).
bool ProcListsOpenFiles();

// The path under /proc of this process's open file `fd`.
std::string ProcFdPath(int fd);

}  // namespace files
