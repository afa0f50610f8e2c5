/*
 * Cuts a path by position: a last slash at index 4 keeps 5 characters.
 */
#include "files/folder_prefix.h"

namespace files {

std::string FolderPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace files
