#pragma once
// One run into an output at a time. A run holds its output folder for as long
// as it goes on, by an advisory lock (flock) on the folder: a second run into
// the same folder, whatever path leads it there, waits a while for the first
// to end and then refuses. What a killed run left in the output is removed
// only while the output is held, since a run that is still writing has files
// of the same names.
//
// On a file system that grants no lock on a folder (an NFS mount without its
// lock service, for one), a run goes on unheld: it cannot keep another run
// out, so it removes nothing that a run leaves, and says so.

#include <functional>

namespace converter {

// How often a run tries for its output: at once, then after each pause of
// FileCalls::lockPause (50 ms), about five seconds in all.
inline constexpr int kOutputHoldTries = 100;

enum class OutputHold {
  Held,       // no other run holds the output until the folder's descriptor goes
  Busy,       // another run held it all through the wait
  Ungranted,  // the file system grants no lock (errno set)
};

// Takes the lock of the open output folder `folder` through the file calls in
// force, as OutputHold says; an interrupted try is tried again a bounded
// number of times. `waiting`, when given, is called before each pause: the
// caller's chance to say that it waits, and to keep its window painted.
OutputHold HoldOutput(int folder, const std::function<void()>& waiting = {});

}  // namespace converter
