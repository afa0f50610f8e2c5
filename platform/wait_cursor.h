#pragma once

namespace platform {

// The wait cursor, shown while the program does something the user has to
// wait for and takes no input meanwhile. Shows nest: the cursor goes back
// when every Show has had its Restore. While a box waits for the user the
// cursor is suspended: no wait cursor whatever the Shows, and Resume puts
// back what the Shows and Restores meanwhile leave. Suspends nest too.
class IWaitCursor {
 public:
  virtual ~IWaitCursor() = default;
  virtual void Show() = 0;
  virtual void Restore() = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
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

// No wait cursor for the life of the scope, as a box that waits for the user
// shows its own arrow; nothing without a cursor.
class WaitCursorSuspension {
 public:
  explicit WaitCursorSuspension(IWaitCursor* cursor) : cursor_(cursor) {
    if (cursor_ != nullptr) cursor_->Suspend();
  }
  ~WaitCursorSuspension() {
    if (cursor_ != nullptr) cursor_->Resume();
  }
  WaitCursorSuspension(const WaitCursorSuspension&) = delete;
  WaitCursorSuspension& operator=(const WaitCursorSuspension&) = delete;

 private:
  IWaitCursor* cursor_;
};

}  // namespace platform
