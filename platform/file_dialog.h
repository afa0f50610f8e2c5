#pragma once
#include <cctype>
#include <optional>
#include <string>

namespace platform {

// Paths are the file system's own bytes (UTF-8 on these machines).
struct OpenFileRequest {
  std::string title;       // Windows-1252
  std::string filterName;  // e.g. "Tarvex EFI Global (*.kora)"
  std::string pattern;     // e.g. "*.kora"; matched without regard to case
  // The folder to start in; when it does not exist, the nearest existing
  // folder above it. The file name starts empty.
  std::string startFolder;
  bool mustExist = true;
};

struct SaveFileRequest {
  std::string title;
  std::string filterName;
  std::string pattern;
  std::string startPath;  // folder or proposed file
  // Added to a chosen name that does not end in it (any case), e.g. ".kora".
  // The answer is the name with it, and a question before replacing an
  // existing file is about that name.
  std::string requiredSuffix;
};

class IFileDialog {
 public:
  virtual ~IFileDialog() = default;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<std::string> GetOpenFileName(const OpenFileRequest& request) = 0;
  virtual std::optional<std::string> GetSaveFileName(const SaveFileRequest& request) = 0;
};

// path as it will be written: with suffix added unless it already ends in it,
// compared without regard to case.
inline std::string WithSuffix(const std::string& path, const std::string& suffix) {
  if (path.empty() || suffix.empty()) return path;
  if (path.size() >= suffix.size()) {
    bool same = true;
    for (size_t i = 0; i < suffix.size() && same; ++i) {
      const auto a = static_cast<unsigned char>(path[path.size() - suffix.size() + i]);
      same = std::tolower(a) == std::tolower(static_cast<unsigned char>(suffix[i]));
    }
    if (same) return path;
  }
  return path + suffix;
}

}  // namespace platform
