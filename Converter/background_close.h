#pragma once
// Closes descriptors on a thread of its own. Closing the last descriptor of a
// file that a rename has just replaced frees that file, and where the file
// system discards freed blocks at once, that close waits for the disk; the
// run goes on meanwhile. Only descriptors whose close says nothing the run
// acts on (a replaced file, opened to read its attributes) are handed over.
//
// At most a sixteenth of the descriptors the process may open, and at most 32,
// are handed over and not yet closed at any time, those the thread is closing
// among them: the run's own opens never run short for them, and the files
// they hold on to never take much room on the disk. The thread is woken once
// for a batch of half that many, not for each descriptor, so that it costs the
// run few switches between threads; what is left when the closer goes is
// closed then.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "files/unique_fd.h"

namespace converter {

class BackgroundClose {
 public:
  // What a test watches: the close the thread makes (::close when not given),
  // and a call each time a caller has to wait for room.
  struct Hooks {
    std::function<void(int fd)> close;
    std::function<void()> waiting;
  };

  BackgroundClose() : BackgroundClose(Hooks{}) {}
  explicit BackgroundClose(Hooks hooks);
  ~BackgroundClose();  // closes what is left, then ends the thread
  BackgroundClose(const BackgroundClose&) = delete;
  BackgroundClose& operator=(const BackgroundClose&) = delete;

  // Closes `fd` on the closing thread, started at the first call; it waits
  // while the most that may be open already are. Where no thread can be
  // started, or none may wait, `fd` is closed here.
  void Close(files::UniqueFd fd);
  // How many may be handed over and not yet closed at once.
  size_t limit() const { return limit_; }

 private:
  void Work();

  const size_t limit_;
  const size_t batch_;  // how many wait before the thread is woken
  const Hooks hooks_;
  std::mutex mutex_;
  std::condition_variable wake_;  // for the closing thread: a batch, or time to stop
  std::condition_variable room_;  // for the caller: fewer than limit_ open
  std::vector<int> queue_;
  size_t open_ = 0;  // handed over and not yet closed: the queue and what the thread took
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace converter
