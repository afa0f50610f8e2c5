/*
 * Tests whether /proc/self/fd can be reached and builds the path there for an open descriptor.
 */
#include "Comparison/tunefile/proc_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include "Comparison/tunefile/file_calls.h"

namespace tune {

bool ProcListsOpenFiles() { return Calls().faccessat(AT_FDCWD, "/proc/self/fd", F_OK, 0) == 0; }

std::string ProcFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace tune
