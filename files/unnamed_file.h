#pragma once
// New files made without a name (O_TMPFILE) and named by a link once they
// are complete, so that a crash while one is written leaves nothing behind.
#include <sys/types.h>

#include <string>

#include "files/unique_fd.h"

namespace files {

// A new file without a name in the open folder `folder`, open for writing
// with `mode`. Asks nothing of /proc, without which it cannot be named: the
// caller asks once (ProcListsOpenFiles) for all the files it makes.
UniqueFd OpenUnnamed(int folder, mode_t mode);

// Gives the unnamed file `fd` the name `name` in `folder` by a link, which
// never replaces an entry: false with errno EEXIST when the name is taken.
bool LinkUnnamed(int fd, int folder, const std::string& name);

// The two calls an unnamed file depends on.
enum class UnnamedCall { Open, Link };

// Whether `error`, from a failed OpenUnnamed or LinkUnnamed, means that
// unnamed files cannot be used here at all (a file system that makes none,
// or a file system, security module or missing /proc that refuses the link),
// so a named temporary file must do; any other error fails that one file.
bool UnnamedFilesUnusable(UnnamedCall call, int error);

}  // namespace files
