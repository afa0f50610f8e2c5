#pragma once
#include "platform/lock_keys.h"

namespace platform {

// Lock keys a test turns on and off.
class FakeLockKeys : public ILockKeys {
 public:
  LockState State() override { return state_; }
  void Follow(std::function<void(const LockState&)> changed) override { changed_ = std::move(changed); }
  void Set(const LockState& state) {
    state_ = state;
    if (changed_) changed_(state_);
  }

 private:
  LockState state_;
  std::function<void(const LockState&)> changed_;
};

}  // namespace platform
