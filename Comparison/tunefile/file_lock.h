#pragma once

namespace tune {

// How a try for a file's lock ended.
enum class FileLock { Held, Busy, Failed };

// Takes the exclusive lock (flock) of the open file `fd`, which every save of
// the file holds while it writes and open holds while it reads: tried at once
// and then again after each pause, for about five seconds in all. Busy when
// another process held it all that time; Failed (errno set) when the file
// cannot be locked at all. The lock goes with the last descriptor of the open
// file. It is advisory: a program that does not ask for it is not kept out.
FileLock LockFile(int fd);

}  // namespace tune
