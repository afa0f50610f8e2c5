#pragma once
// Kept copies as an in-place save leaves them in the folder of a file's
// copies, planted by a test, and what it looks them up by.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// "<prefix><n>", built by appending: "c" + std::to_string(n) draws a false
// -Wrestrict from g++ 12 in a release build.
inline std::string Numbered(const char* prefix, int n) {
  std::string name = prefix;
  name += std::to_string(n);
  return name;
}

// The status of what is at `path`; a failure to read it fails the test.
struct stat StatOf(const std::string& path);

// The name of the folder of a file's copies: its device and inode.
std::string IdentityOf(const std::string& file);

// A copy as a save leaves it in the folder `folder` (it and its parent, the
// state folder, made 0700): <name><copySuffix> holding `bytes`, made `age`
// seconds ago, and <name>.path naming `recorded` with the zero byte that ends
// a record (none when nullopt; without the zero byte when `finished` is false).
void PlantCopy(const std::string& folder, const std::string& name, std::string_view copySuffix,
               const std::vector<uint8_t>& bytes, const std::optional<std::string>& recorded, int age = 0,
               bool finished = true);

}  // namespace testing_support
