#pragma once
#include <string>
#include <vector>

#include "platform/status_note.h"

namespace platform {

// Records every note shown, whether one is on show now, and how often the
// window was kept painted while one was.
class RecordingStatusNote : public IStatusNote {
 public:
  void Show(const std::string& text) override {
    shown.push_back(text);
    onShow = true;
  }
  void KeepPainted() override {
    if (onShow) ++keptPainted;
    else ++keptPaintedWithoutNote;
  }
  void Clear() override { onShow = false; }

  std::vector<std::string> shown;
  bool onShow = false;
  int keptPainted = 0;
  int keptPaintedWithoutNote = 0;  // a wait that went on with no note said
};

}  // namespace platform
