#pragma once
// What a killed save left beside the files it saves: its new file, under
// its temporary name, never renamed over its target. A save holds an
// advisory lock (flock) on its new file from before the file has that name
// until it is renamed; a file of such a name whose lock can be taken at once
// is one no live save writes, and may go.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "files/temporary_name.h"

namespace files {

// How one leftover fared (RemoveIfLeft): removed, kept (not a leftover of
// this user's, one a live writer holds, or one `keep` keeps), or kept as the
// file system grants no lock at all.
enum class Leftover { Removed, Kept, NoLocks };

// Removes the entry `name` of the open folder `folder` where it is a regular
// file of this user's that `keep` (where given, asked of its status) does
// not keep, and whose lock can be taken without waiting: while holding that
// lock, and while the entry still is the file locked. It is judged on what
// its open found, without following a link: a FIFO, a device, a folder or a
// link is never opened to be read or written.
Leftover RemoveIfLeft(int folder, const std::string& name,
                      const std::function<bool(const struct stat&)>& keep = {});

// Removes from the open folder `folder` every entry named as `temporary`
// says that is a regular file of this user's, of no other name, and whose
// lock can be taken without waiting, while holding that lock and while the
// entry still is the file locked. Each entry is judged on what was opened, without following a
// link: a FIFO, a device, a folder or a link is never opened to be read or
// written. Where the file system grants no lock, nothing is removed. Says
// nothing: what it cannot list, open or remove stays as it is.
void RemoveLeftTemporaries(int folder, const TemporaryName& temporary);

}  // namespace files
