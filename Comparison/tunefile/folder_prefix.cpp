/*
 * Cuts a path after its last slash: "a/b.kora" gives "a/", "b.kora" gives "".
 */
#include "Comparison/tunefile/folder_prefix.h"

namespace tune {

std::string FolderPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace tune
