#include "Converter/background_close.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace converter {
namespace {

// A sixteenth of the descriptors the process may open, and at most 32.
size_t OpenLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur == RLIM_INFINITY) return 32;
  return std::min<size_t>(static_cast<size_t>(limit.rlim_cur) / 16, 32);
}

}  // namespace

BackgroundClose::BackgroundClose(Hooks hooks)
    : limit_(OpenLimit()), batch_(std::max<size_t>(limit_ / 2, 1)), hooks_(std::move(hooks)) {}

BackgroundClose::~BackgroundClose() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void BackgroundClose::Close(files::UniqueFd fd) {
  if (!fd || limit_ == 0) return;  // closed here as it goes
  bool full = false;
  {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Work(); });
      } catch (const std::system_error&) {
        return;
      }
    }
    if (open_ >= limit_) {
      if (hooks_.waiting) hooks_.waiting();
      room_.wait(lock, [this] { return open_ < limit_; });
    }
    queue_.push_back(fd.Release());
    ++open_;
    full = queue_.size() >= batch_;
  }
  if (full) wake_.notify_one();
}

void BackgroundClose::Work() {
  std::vector<int> taken;
  std::unique_lock lock(mutex_);
  for (;;) {
    // No caller is left waiting for room meanwhile: with nothing taken, a
    // full count of open descriptors is a queue of at least a batch.
    wake_.wait(lock, [this] { return stopping_ || queue_.size() >= batch_; });
    if (queue_.empty()) return;  // stopping, and nothing is left
    taken.swap(queue_);
    lock.unlock();
    // Not through the file calls a test may put in place: those are made
    // for the run's own thread, and nothing here acts on what a close says.
    for (const int fd : taken) {
      if (hooks_.close) hooks_.close(fd);
      else ::close(fd);
    }
    lock.lock();
    open_ -= taken.size();
    taken.clear();
    room_.notify_all();
  }
}

}  // namespace converter
