// Descriptors handed over to be closed on the closing thread: all of them
// are closed by the time the closer goes, however many are handed over at
// once; no more than the limit are open at any time, those the thread is
// closing among them; the thread is woken for batches, not for each one;
// where the process may open few files, each is closed at once.
#include "Converter/background_close.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A pipe whose write end the closer is given: its read end then sees the end
// of the data.
struct Pipe {
  files::UniqueFd read, write;
  Pipe() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      read.Reset(ends[0]);
      write.Reset(ends[1]);
    }
  }
  bool WriteEndClosed() const {
    pollfd p{read.get(), POLLIN, 0};
    char c = 0;
    return ::poll(&p, 1, 0) == 1 && ::read(read.get(), &c, 1) == 0;
  }
};

int StillOpen(const std::vector<std::unique_ptr<Pipe>>& pipes) {
  int open = 0;
  for (const auto& p : pipes) open += p->WriteEndClosed() ? 0 : 1;
  return open;
}

TEST(BackgroundClose, EveryDescriptorHandedOverIsClosedByTheTimeTheCloserGoes) {
  // More than may wait at once, so that handing over waits for room too.
  std::vector<std::unique_ptr<Pipe>> pipes;
  for (int i = 0; i < 300; ++i) pipes.push_back(std::make_unique<Pipe>());
  {
    converter::BackgroundClose closer;
    for (auto& p : pipes) {
      ASSERT_TRUE(p->write);
      closer.Close(std::move(p->write));
      ASSERT_FALSE(p->write) << "the descriptor is still the caller's";
    }
  }
  EXPECT_EQ(StillOpen(pipes), 0);
}

files::UniqueFd DevNull() { return files::UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC)); }

// The state the kernel shows for the thread `tid` of this process: 'S' while
// it sleeps (in a wait), 'R' while it runs or may run.
char StateOf(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t name = line.rfind(')');
  return name == std::string::npos || name + 2 >= line.size() ? '?' : line[name + 2];
}

// The thread's first close is held back until the caller sleeps, waiting for
// room: by then as many are open as may be, and no more, counting those the
// thread has taken.
TEST(BackgroundClose, NoMoreThanTheLimitAreOpenAtOnceCountingThoseBeingClosed) {
  const pid_t caller = ::gettid();
  std::atomic<int> handedOver{0}, closed{0}, most{0};
  bool first = true;
  converter::BackgroundClose::Hooks hooks;
  hooks.close = [&](int fd) {
    if (std::exchange(first, false)) {
      ASSERT_NE(StateOf(caller), '?');
      while (StateOf(caller) != 'S') std::this_thread::yield();
    }
    // Those whose Close returned, less those closed: never more than were open.
    most = std::max<int>(most, handedOver - closed);
    ::close(fd);
    ++closed;
  };
  int limit = 0;
  {
    converter::BackgroundClose closer(hooks);
    limit = static_cast<int>(closer.limit());
    ASSERT_GT(limit, 1) << "no descriptor limit to test";
    for (int i = 0; i < 4 * limit; ++i) {
      files::UniqueFd fd = DevNull();
      ASSERT_TRUE(fd);
      closer.Close(std::move(fd));
      ++handedOver;
    }
  }
  EXPECT_EQ(closed, 4 * limit);
  EXPECT_EQ(most, limit);
}

// The closing thread sleeps between batches: it is switched out (counted by
// the kernel for the thread itself) about twice for each batch of half the
// limit, once while it waits for the batch and at most once for the lock that
// the caller holds, not once for each descriptor. The descriptors are handed
// over a short pause apart, as a run hands them over between its writes, so
// that a thread woken for each one would sleep before each one.
TEST(BackgroundClose, TheThreadIsWokenForABatchNotForEachDescriptor) {
  std::atomic<long> switches{0};
  converter::BackgroundClose::Hooks hooks;
  hooks.close = [&](int fd) {
    rusage usage {};
    if (::getrusage(RUSAGE_THREAD, &usage) == 0) switches = usage.ru_nvcsw;
    ::close(fd);
  };
  constexpr int kHandedOver = 640;
  int batch = 0;
  {
    converter::BackgroundClose closer(hooks);
    batch = static_cast<int>(closer.limit() / 2);
    ASSERT_GT(batch, 1) << "no descriptor limit to test";
    for (int i = 0; i < kHandedOver; ++i) {
      closer.Close(DevNull());
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  EXPECT_LE(switches, 2 * (kHandedOver / batch) + 2);
}

// With 15 descriptors to open, none may wait: each is closed before Close
// returns. Measured in a child, which an alarm ends if it ever hangs.
TEST(BackgroundClose, ClosesAtOnceWhereTheProcessMayOpenFewFiles) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);
    std::vector<std::unique_ptr<Pipe>> pipes;
    for (int i = 0; i < 3; ++i) pipes.push_back(std::make_unique<Pipe>());
    const rlimit limit{15, 15};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(2);
    converter::BackgroundClose closer;
    for (auto& p : pipes) {
      closer.Close(std::move(p->write));
      if (!p->WriteEndClosed()) ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the closer hung or died";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not closed at once, 2: no descriptor limit";
}

}  // namespace
