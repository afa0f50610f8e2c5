#pragma once
#include <string>
#include <vector>

#include "platform/status_note.h"

namespace platform {

// Records every note shown and whether one is on show now.
class RecordingStatusNote : public IStatusNote {
 public:
  void Show(const std::string& text) override {
    shown.push_back(text);
    onShow = true;
  }
  void Clear() override { onShow = false; }

  std::vector<std::string> shown;
  bool onShow = false;
};

}  // namespace platform
