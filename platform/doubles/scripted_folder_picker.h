#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_picker.h"

namespace platform {

// Records every request and answers from a script; with an empty script the
// user cancels.
class ScriptedFolderPicker : public IFolderPicker {
 public:
  struct Request {
    std::string title;
    std::string startFolder;
    bool operator==(const Request&) const = default;
  };
  std::optional<std::string> PickFolder(const std::string& title, const std::string& startFolder) override {
    requests.push_back({title, startFolder});
    if (script.empty()) return std::nullopt;
    auto a = script.front();
    script.pop_front();
    return a;
  }
  std::deque<std::optional<std::string>> script;
  std::vector<Request> requests;
};

}  // namespace platform
