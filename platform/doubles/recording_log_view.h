#pragma once
#include <string>
#include <vector>

#include "platform/log_view.h"

namespace platform {

// Holds the lines as the box would show them, and counts the clears.
class RecordingLogView : public ILogView {
 public:
  void Clear() override {
    lines.clear();
    ++clears;
  }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
  int clears = 0;
};

}  // namespace platform
