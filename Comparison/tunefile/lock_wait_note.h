#pragma once
#include <functional>
#include <string>

#include "platform/status_note.h"

namespace tune {

// The status bar's word, while an open or a save of `shown` (display text)
// waits for another program's lock of the file, that it waits for that
// program; taken away when this goes. Nothing without a note.
class LockWaitNote {
 public:
  LockWaitNote(platform::IStatusNote* note, std::string shown) : note_(note), shown_(std::move(shown)) {}
  ~LockWaitNote() {
    if (onShow_) note_->Clear();
  }
  LockWaitNote(const LockWaitNote&) = delete;
  LockWaitNote& operator=(const LockWaitNote&) = delete;

  // What the lock calls when it starts to wait.
  std::function<void()> Waiting() {
    if (note_ == nullptr) return {};
    return [this] {
      note_->Show("Tunediff is waiting for another program that holds " + shown_ + " to let it go.");
      onShow_ = true;
    };
  }

 private:
  platform::IStatusNote* note_;
  std::string shown_;
  bool onShow_ = false;
};

}  // namespace tune
