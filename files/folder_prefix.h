#pragma once
#include <string>

namespace files {

// The path up to and including its last "/" ("/t/u/a.kora" gives "/t/u/",
// "/a.kora" gives "/"); empty when the path has no "/" at all. What follows
// the prefix is the file's own name: FolderPrefix(p) + name == p.
std::string FolderPrefix(const std::string& path);

}  // namespace files
