#pragma once
// The path an open descriptor leads to, as the kernel names it: for a fake
// call that acts on one file only.
#include <filesystem>
#include <string>

namespace testing_support {

inline std::string PathOf(int fd) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

}  // namespace testing_support
