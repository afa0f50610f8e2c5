#pragma once
// Closes descriptors on a thread of its own. Closing the last descriptor of a
// file that a rename has just replaced frees that file, and where the file
// system discards freed blocks at once, that close waits for the disk; the
// run goes on meanwhile. Only descriptors whose close says nothing the run
// acts on (a replaced file, opened to read its attributes) are handed over.
//
// At most a few are waiting at any time, fewer where the process may open
// few files: the run's own opens never run short for them, and the files
// they hold on to never take much room on the disk.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "Comparison/tunefile/unique_fd.h"

namespace converter {

class BackgroundClose {
 public:
  BackgroundClose();
  ~BackgroundClose();  // closes what is left, then ends the thread
  BackgroundClose(const BackgroundClose&) = delete;
  BackgroundClose& operator=(const BackgroundClose&) = delete;

  // Closes `fd` soon on the closing thread, started at the first call; it
  // waits while the most that may be waiting already are. Where no thread can
  // be started, or none may wait, `fd` is closed here.
  void Close(tune::UniqueFd fd);
 private:
  void Work();

  const size_t limit_;  // how many may wait to be closed
  std::mutex mutex_;
  std::condition_variable wake_;     // for the closing thread: work, or time to stop
  std::condition_variable room_;     // for the caller: room in the queue
  std::vector<int> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace converter
