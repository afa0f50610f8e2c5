#pragma once
// New files made without a name (O_TMPFILE) and named by a link once they
// are complete, so that a crash while one is written leaves nothing behind.
#include <sys/types.h>

#include <string>

#include "Comparison/tunefile/unique_fd.h"

namespace tune {

// A new file without a name in the open folder `folder`, open for writing
// with `mode`. Asks nothing of /proc, without which it cannot be named: the
// caller asks once (ProcListsOpenFiles) for all the files it makes.
UniqueFd OpenUnnamed(int folder, mode_t mode);

// Whether `error`, from a failed OpenUnnamed, means that the file system
// makes no unnamed files here.
bool NoUnnamedFiles(int error);

// Gives the unnamed file `fd` the name `name` in `folder` by a link, which
// never replaces an entry: false with errno EEXIST when the name is taken.
bool LinkUnnamed(int fd, int folder, const std::string& name);

// Whether `error`, from a failed LinkUnnamed, means that an unnamed file
// cannot be named here at all (a file system or a security module that
// refuses the link, no /proc), so a named temporary file must do.
bool UnnamedCannotBeNamed(int error);

}  // namespace tune
