#pragma once
#include <sys/stat.h>

namespace files {

// What stands at a path, by its status as the kernel follows links: what a
// save can do there follows from it (a regular file is written back; where
// nothing is, a new file is made if its folder takes one; anything else
// cannot be saved at that path).
enum class Standing { File, Nothing, Folder, Fifo, Socket, Device, Other };

// What the mode of a status says stands there.
constexpr Standing StandingOf(mode_t mode) {
  if (S_ISREG(mode)) return Standing::File;
  if (S_ISDIR(mode)) return Standing::Folder;
  if (S_ISFIFO(mode)) return Standing::Fifo;
  if (S_ISSOCK(mode)) return Standing::Socket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Standing::Device;
  return Standing::Other;
}

}  // namespace files
