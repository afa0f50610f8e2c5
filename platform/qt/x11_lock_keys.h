#pragma once
#include <memory>

#include "platform/lock_keys.h"

class QSocketNotifier;

namespace platform {

// The lock keys as the X server's keyboard extension (XKB) reports its
// indicators, followed through the extension's indicator events on a
// connection of its own. Without an X display (a Wayland session with no X
// server, or a build without X11) every lock reads off.
class X11LockKeys : public ILockKeys {
 public:
  X11LockKeys();
  ~X11LockKeys() override;
  X11LockKeys(const X11LockKeys&) = delete;
  X11LockKeys& operator=(const X11LockKeys&) = delete;

  // Whether an X display with the keyboard extension answered.
  bool Available() const;
  LockState State() override;
  void Follow(std::function<void(const LockState&)> changed) override;

 private:
  void Drain();

  struct Display;
  std::unique_ptr<Display> x_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void(const LockState&)> changed_;
  LockState last_;
};

}  // namespace platform
