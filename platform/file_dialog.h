#pragma once
#include <optional>
#include <string>

namespace platform {

// Paths are the file system's own bytes (UTF-8 on these machines).
struct OpenFileRequest {
  std::string title;       // Windows-1252
  std::string filterName;  // e.g. "Tarvex EFI Global (*.kora)"
  std::string pattern;     // e.g. "*.kora"; matched without regard to case
  std::string startFolder;
  bool mustExist = true;
};

struct SaveFileRequest {
  std::string title;
  std::string filterName;
  std::string pattern;
  std::string startPath;  // folder or proposed file
};

class IFileDialog {
 public:
  virtual ~IFileDialog() = default;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<std::string> GetOpenFileName(const OpenFileRequest& request) = 0;
  virtual std::optional<std::string> GetSaveFileName(const SaveFileRequest& request) = 0;
};

}  // namespace platform
