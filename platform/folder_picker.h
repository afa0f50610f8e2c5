#pragma once
#include <optional>
#include <string>

namespace platform {

// The system's folder picker: file-system folders only, no owner window.
class IFolderPicker {
 public:
  virtual ~IFolderPicker() = default;
  // title is Windows-1252 text; startFolder (a native path, may be empty) is
  // selected when the picker opens. Returns the picked folder's native path,
  // nothing when the user cancels.
  virtual std::optional<std::string> PickFolder(const std::string& title, const std::string& startFolder) = 0;
};

}  // namespace platform
