#pragma once
#include <string>
#include <vector>

#include "platform/log_view.h"

namespace platform {

// Keeps every text the log was given, in order.
class RecordingLogView : public ILogView {
 public:
  void ShowLog(const std::string& text) override { shown.push_back(text); }
  const std::string& Current() const {
    static const std::string kEmpty;
    return shown.empty() ? kEmpty : shown.back();
  }
  std::vector<std::string> shown;
};

}  // namespace platform
