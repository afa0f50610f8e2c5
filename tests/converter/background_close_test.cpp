// Descriptors handed over to be closed on the closing thread: all of them
// are closed by the time the closer goes, however many are handed over at
// once; where the process may open few files, each is closed at once.
#include "Converter/background_close.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// A pipe whose write end the closer is given: its read end then sees the end
// of the data.
struct Pipe {
  tune::UniqueFd read, write;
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
