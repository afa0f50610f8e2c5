#pragma once
#include <functional>
#include <string>

#include "platform/status_note.h"

namespace tune {

// The status bar's word, while an open or a save of `shown` (display text)
// waits for another program's lock of the file, that it waits for that
// program; taken away when this goes. The window stays painted all through
// the wait. Nothing without a note.
class LockWaitNote {
 public:
  LockWaitNote(platform::IStatusNote* note, std::string shown) : note_(note), shown_(std::move(shown)) {}
  ~LockWaitNote() {
    if (onShow_) note_->Clear();
  }
  LockWaitNote(const LockWaitNote&) = delete;
  LockWaitNote& operator=(const LockWaitNote&) = delete;

  // What the lock calls before each pause of its wait: the first shows the
  // note, the others keep the window painted. One note for all the locks
  // taken under it (an open that tries again with the file open otherwise).
  std::function<void()> Waiting() {
    if (note_ == nullptr) return {};
    return [this] {
      if (onShow_) {
        note_->KeepPainted();
        return;
      }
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
