#include "files/temporary_name.h"

#include <cctype>

namespace files {

bool TemporaryName::Matches(std::string_view name) const {
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
    return false;
  const std::string_view random = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // Longer than any name FileCalls::pickName makes is not ours.
  if (random.size() > 32) return false;
  for (const char c : random)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace files
