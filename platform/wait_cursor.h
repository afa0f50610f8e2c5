#pragma once

namespace platform {

// The wait cursor, shown while the program does something the user has to
// wait for and takes no input meanwhile. Shows nest: the cursor goes back
// when every Show has had its Restore.
class IWaitCursor {
 public:
  virtual ~IWaitCursor() = default;
  virtual void Show() = 0;
  virtual void Restore() = 0;
};

// The wait cursor for the life of the scope; nothing without a cursor.
class WaitCursorScope {
 public:
  explicit WaitCursorScope(IWaitCursor* cursor) : cursor_(cursor) {
    if (cursor_ != nullptr) cursor_->Show();
  }
  ~WaitCursorScope() {
    if (cursor_ != nullptr) cursor_->Restore();
  }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  IWaitCursor* cursor_;
};

}  // namespace platform
