#pragma once
#include <string_view>

namespace files {

// The name a new file has from when it is named until it is renamed over
// its target: what is left in the folder when the program is killed
// between the two. A prefix that says whose and what it is, a random part
// of letters and digits (FileCalls::pickName), and a suffix.
struct TemporaryName {
  std::string_view prefix;
  std::string_view suffix;
  // Whether `name` is of exactly this shape.
  bool Matches(std::string_view name) const;
};

}  // namespace files
