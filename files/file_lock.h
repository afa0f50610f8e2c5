#pragma once
#include <functional>

#include "files/unique_fd.h"

namespace files {

// How a try for a file's lock ended.
enum class FileLock {
  Held,    // the exclusive lock: no other process that asks for the lock reads or saves the file
  Shared,  // only a shared lock: other processes read the file, none saves it
  Busy,    // another process held the exclusive lock all through the wait
  Failed,  // the file cannot be locked at all (errno set)
};

// Takes the exclusive lock (flock) of the open file `fd`, which every save of
// the file holds while it writes and open holds while it reads: tried at once
// and then again after each pause, for about five seconds in all. Where other
// processes still hold it shared after the wait (reading the file, saving
// none), a shared lock is taken instead. An interrupted try is tried again a
// bounded number of times. The lock goes with the last descriptor of the open
// file. It is advisory: a program that does not ask for it is not kept out.
// `waiting`, when given, is called before each pause: the caller's chance to
// say that it waits, and to keep its window painted while it does.
FileLock LockFile(int fd, const std::function<void()>& waiting = {});

// Opens the file `name` in the open folder `folder` (or AT_FDCWD) to take its
// lock, with `flags` (O_NOFOLLOW, ...) beside the ones it always adds: for
// writing where this user may write it, since some file systems (NFS) grant an
// exclusive flock only on such a descriptor; for reading otherwise. Never
// waits on a FIFO, never becomes the controlling terminal.
UniqueFd OpenToLock(int folder, const char* name, int flags = 0);

}  // namespace files
