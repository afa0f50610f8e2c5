#pragma once
// What a killed save left beside the files it saves: its new file, under
// its temporary name, never renamed over its target. A save holds an
// advisory lock (flock) on its new file from before the file has that name
// until it is renamed; a file of such a name whose lock can be taken at once
// is one no live save writes, and may go.
#include "files/temporary_name.h"

namespace files {

// Removes from the open folder `folder` every entry named as `temporary`
// says that is a regular file of this user's, of no other name, and whose
// lock can be taken without waiting, while holding that lock and while the
// entry still is the file locked. Each entry is judged on what was opened, without following a
// link: a FIFO, a device, a folder or a link is never opened to be read or
// written. Where the file system grants no lock, nothing is removed. Says
// nothing: what it cannot list, open or remove stays as it is.
void RemoveLeftTemporaries(int folder, const TemporaryName& temporary);

}  // namespace files
