#pragma once
#include <string>
#include <string_view>

namespace platform {

// The file's name without its folders, extension kept; empty for an empty
// path or a path that ends in a folder separator.
std::string FileTitle(std::string_view path);

}  // namespace platform
