#pragma once
#include "platform/folder_picker.h"

namespace platform {

// QFileDialog in directory mode, without an owner window.
class QtFolderPicker : public IFolderPicker {
 public:
  std::optional<std::string> PickFolder(const std::string& title, const std::string& startFolder) override;
};

}  // namespace platform
