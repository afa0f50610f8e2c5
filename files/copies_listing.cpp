#include "files/copies_listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/folder_entries.h"

namespace files {

std::vector<std::string> NamesIn(int fd, bool& whole, int* error) {
  std::vector<std::string> names;
  // From the folder's start, whatever an earlier listing through `fd` read;
  // where a signal cut it short, again from the start.
  whole = RetryInterrupted([&] {
            names.clear();
            if (Calls().seek(fd, 0, SEEK_SET) != 0) return -1;
            return ForEachFolderEntry(fd, [&](const dirent64& e) { names.emplace_back(e.d_name); }) ? 0 : -1;
          }) == 0;
  // Nothing runs between the read of the folder that failed and this.
  if (!whole && error != nullptr) *error = errno;
  return names;
}

std::vector<Listed> CopiesNewestFirst(int copies, std::string_view suffix, bool& whole, int* error,
                                      std::vector<Unstated>* unstated) {
  return CopiesNewestFirst(copies, NamesIn(copies, whole, error), suffix, unstated);
}

std::vector<Listed> CopiesNewestFirst(int copies, std::vector<std::string> names, std::string_view suffix,
                                      std::vector<Unstated>* unstated) {
  std::vector<Listed> listed;
  for (std::string& name : names) {
    if (!IsCopyName(name, suffix)) continue;
    struct stat copySt {};
    if (RetryInterrupted([&] { return Calls().fstatat(copies, name.c_str(), &copySt, AT_SYMLINK_NOFOLLOW); }) != 0) {
      // One gone since the listing is no copy; one that could not be looked at may be.
      if (errno != ENOENT && unstated != nullptr) unstated->push_back({std::move(name), errno});
      continue;
    }
    listed.push_back({copySt.st_mtim, std::move(name), copySt});
  }
  std::sort(listed.begin(), listed.end());
  return listed;
}

}  // namespace files
