// The lock keys read from a private X server: skipped where the build has no
// X11 or the machine no Xvfb.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/qt/x11_lock_keys.h"

#ifdef TUNE_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {

#ifdef TUNE_HAVE_X11

// An Xvfb of the test's own, on a display number no one else uses.
class PrivateXServer {
 public:
  PrivateXServer() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    for (int n = 90 + getpid() % 100, tries = 0; tries < 20 && dpy_ == nullptr; ++n, ++tries) {
      name_ = std::to_string(n);
      name_.insert(name_.begin(), ':');
      server_.start(QStringLiteral("/usr/bin/Xvfb"),
                    {QString::fromStdString(name_), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
      if (!server_.waitForStarted()) return;
      // Wait for it to take connections, or to give up on a busy number.
      for (int i = 0; i < 100 && dpy_ == nullptr && server_.state() == QProcess::Running; ++i) {
        dpy_ = XOpenDisplay(name_.c_str());
        if (dpy_ == nullptr) QThread::msleep(50);
      }
      if (dpy_ == nullptr) {
        server_.kill();
        server_.waitForFinished();
      }
    }
  }
  ~PrivateXServer() {
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished()) server_.kill();
    }
  }
  Display* display() const { return dpy_; }
  const std::string& name() const { return name_; }

 private:
  QProcess server_;
  std::string name_;
  Display* dpy_ = nullptr;
};

// Locks or unlocks modifiers as the lock keys do, and waits for the keys
// object to report a change.
bool LockAndWait(Display* dpy, unsigned mask, bool on, const bool& reported) {
  XkbLockModifiers(dpy, XkbUseCoreKbd, mask, on ? mask : 0);
  XSync(dpy, False);
  for (int i = 0; i < 200 && !reported; ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!reported) QThread::msleep(10);
  }
  return reported;
}

TEST(X11LockKeys, FollowTheServersLockIndicators) {
  PrivateXServer x;
  if (x.display() == nullptr) GTEST_SKIP() << "no Xvfb to start";
  const char* before = std::getenv("DISPLAY");
  const std::string saved = before ? before : "";
  setenv("DISPLAY", x.name().c_str(), 1);
  platform::X11LockKeys keys;
  if (before) setenv("DISPLAY", saved.c_str(), 1); else unsetenv("DISPLAY");
  ASSERT_TRUE(keys.Available());
  EXPECT_EQ(keys.State(), platform::LockState{});

  platform::LockState seen;
  bool reported = false;
  keys.Follow([&](const platform::LockState& s) {
    seen = s;
    reported = true;
  });
  ASSERT_TRUE(LockAndWait(x.display(), LockMask, true, reported));
  EXPECT_EQ(seen, (platform::LockState{true, false, false}));
  EXPECT_EQ(keys.State(), seen);

  reported = false;
  ASSERT_TRUE(LockAndWait(x.display(), LockMask, false, reported));
  EXPECT_EQ(seen, platform::LockState{});
}

#endif

TEST(X11LockKeys, WithoutADisplayEveryLockIsOff) {
  const char* before = std::getenv("DISPLAY");
  const std::string saved = before ? before : "";
  setenv("DISPLAY", ":" "65000", 1);  // no server there
  platform::X11LockKeys keys;
  if (before) setenv("DISPLAY", saved.c_str(), 1); else unsetenv("DISPLAY");
  EXPECT_FALSE(keys.Available());
  EXPECT_EQ(keys.State(), platform::LockState{});
}

}  // namespace
