/*
 * Builds a descriptor's /proc/self/fd path as text, unchecked, and probes whether that folder
 * exists.
 */
#include "files/proc_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include "files/file_calls.h"

namespace files {

bool ProcListsOpenFiles() { return Calls().faccessat(AT_FDCWD, "/proc/self/fd", F_OK, 0) == 0; }

std::string ProcFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace files
