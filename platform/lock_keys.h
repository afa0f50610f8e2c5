#pragma once
#include <functional>

namespace platform {

// The keyboard's lock keys as the status bar shows them.
struct LockState {
  bool caps = false;
  bool num = false;
  bool scroll = false;
  bool operator==(const LockState&) const = default;
};

class ILockKeys {
 public:
  virtual ~ILockKeys() = default;
  // The locks now; all off where the display gives no such state.
  virtual LockState State() = 0;
  // Calls changed with the new state whenever a lock goes on or off.
  virtual void Follow(std::function<void(const LockState&)> changed) = 0;
};

}  // namespace platform
