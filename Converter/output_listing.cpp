/*
 * Appends each folder entry's name, type and inode number to the caller's vector, without clearing
 * it.
 */
#include "Converter/output_listing.h"

#include "Comparison/tunefile/folder_entries.h"

namespace converter {

bool ListOutputFolder(int fd, std::vector<ListedEntry>& entries) {
  return tune::ForEachFolderEntry(
      fd, [&](const dirent64& e) { entries.push_back(ListedEntry{e.d_name, e.d_type, e.d_ino}); });
}

}  // namespace converter
