/*
 * Walks a folder block by block through one stack buffer, so an entry given to the callback must
 * be copied to outlive that call.
 */
#include "files/folder_entries.h"

#include <array>
#include <cstring>

#include "files/file_calls.h"

namespace files {

bool ForEachFolderEntry(int fd, const std::function<void(const dirent64& entry)>& each, FolderReading reading,
                        ino_t* self) {
  alignas(dirent64) std::array<char, 32768> buffer;
  const auto read = [&] {
    return reading == FolderReading::Direct ? ::getdents64(fd, buffer.data(), buffer.size())
                                            : Calls().readFolder(fd, buffer.data(), buffer.size());
  };
  ssize_t n = 0;
  while ((n = read()) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer.data() + at);
      // Records vary in length, so each one's own d_reclen leads to the next.
      at += e->d_reclen;
      if (std::strcmp(e->d_name, ".") == 0) {
        if (self != nullptr) *self = e->d_ino;
      } else if (std::strcmp(e->d_name, "..") != 0) {
        each(*e);
      }
    }
  }
  // 0 is the folder's end, -1 a failed read.
  return n == 0;
}

}  // namespace files
