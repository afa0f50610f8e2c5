/*
 * Reads the three lock indicators over a private X connection and reports changes to one callback.
 * The constructor connects, selects indicator events and takes a first reading; the socket
 * notifier then runs Drain from the Qt event loop, which compares a new reading with the last.
 * Without a connection State returns a default LockState and no notifier exists.
 */
#include "platform/qt/x11_lock_keys.h"

#include <QSocketNotifier>

#ifdef TUNE_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace platform {

#ifdef TUNE_HAVE_X11

struct X11LockKeys::Display {
  ::Display* dpy = nullptr;
  // The server assigns this number at run time; all XKB events arrive with it as their type.
  int xkbEvent = 0;
  Atom caps = None, num = None, scroll = None;
};

namespace {

bool Lit(::Display* dpy, Atom name) {
  Bool on = False;
  // A keyboard without an indicator of that name makes the call fail, and the lock reads off.
  if (name == None || !XkbGetNamedIndicator(dpy, name, nullptr, &on, nullptr, nullptr)) return false;
  return on != False;
}

}  // namespace

X11LockKeys::X11LockKeys() {
  int major = XkbMajorVersion, minor = XkbMinorVersion, error = 0, reason = 0, event = 0;
  ::Display* dpy = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, &reason);
  if (dpy == nullptr) return;
  x_ = std::make_unique<Display>();
  x_->dpy = dpy;
  x_->xkbEvent = event;
  x_->caps = XInternAtom(dpy, "Caps Lock", False);
  x_->num = XInternAtom(dpy, "Num Lock", False);
  x_->scroll = XInternAtom(dpy, "Scroll Lock", False);
  // The first mask says which selection bits to change, the second turns them on.
  XkbSelectEvents(dpy, XkbUseCoreKbd, XkbIndicatorStateNotifyMask, XkbIndicatorStateNotifyMask);
  XFlush(dpy);
  last_ = State();
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(dpy), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

X11LockKeys::~X11LockKeys() {
  // The notifier watches the connection's socket, so it must go before XCloseDisplay closes that
  // descriptor.
  notifier_.reset();
  if (x_) XCloseDisplay(x_->dpy);
}

bool X11LockKeys::Available() const { return x_ != nullptr; }

LockState X11LockKeys::State() {
  if (!x_) return {};
  return {Lit(x_->dpy, x_->caps), Lit(x_->dpy, x_->num), Lit(x_->dpy, x_->scroll)};
}

// Reads every waiting event; any indicator event means a fresh look.
void X11LockKeys::Drain() {
  bool changed = false;
  while (XPending(x_->dpy) > 0) {
    XEvent event;
    XNextEvent(x_->dpy, &event);
    if (event.type == x_->xkbEvent) changed = true;
  }
  if (!changed) return;
  const LockState now = State();
  // Caps Lock pressed on and off before Drain runs gives two events but an equal reading, so
  // nothing is reported.
  if (now == last_) return;
  last_ = now;
  if (changed_) changed_(now);
}

#else  // no X11 in this build: the locks read off

struct X11LockKeys::Display {};
X11LockKeys::X11LockKeys() = default;
X11LockKeys::~X11LockKeys() = default;
bool X11LockKeys::Available() const { return false; }
LockState X11LockKeys::State() { return {}; }
void X11LockKeys::Drain() {}

#endif

// Replaces any earlier callback and doesn't call the new one with the present state; an empty
// function ends the reports.
void X11LockKeys::Follow(std::function<void(const LockState&)> changed) { changed_ = std::move(changed); }

}  // namespace platform
