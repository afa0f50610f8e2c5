#include "Converter/output_listing.h"

#include <dirent.h>

#include <array>
#include <cstring>

#include "Comparison/tunefile/file_calls.h"

namespace converter {

bool ListOutputFolder(int fd, std::vector<ListedEntry>& entries) {
  alignas(dirent64) std::array<char, 32768> buffer;
  ssize_t n = 0;
  while ((n = tune::Calls().readFolder(fd, buffer.data(), buffer.size())) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += e->d_reclen;
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        entries.push_back(ListedEntry{e->d_name, e->d_type, e->d_ino});
    }
  }
  return n == 0;
}

}  // namespace converter
