#include "platform/file_title.h"

namespace platform {

// For "a/b.kora" this gives "b.kora"; without a slash the whole path returns.
std::string FileTitle(std::string_view path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return std::string(path);
  return std::string(path.substr(slash + 1));
}

}  // namespace platform
