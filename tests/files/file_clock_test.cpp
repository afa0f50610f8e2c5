// Now, as file times are ordered against it (FileCalls::fileClock, as the
// real calls read it): the coarse clock the file system stamps by is read
// first, for the earliest bound, and the fine real-time clock after it, for
// the latest, so that no stamp made before the call is later than the latest
// bound. The clocks are played by the test: this program's clock_gettime
// answers from a script while one is set, and asks the kernel otherwise.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "files/file_calls.h"

namespace {

// The clocks while a test plays them: what each one reads, and which were read in turn.
struct PlayedClocks {
  struct timespec coarse {};
  struct timespec fine {};
  std::vector<clockid_t> read;
};

PlayedClocks* played = nullptr;

}  // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* t) noexcept {
  if (played != nullptr && (id == CLOCK_REALTIME_COARSE || id == CLOCK_REALTIME)) {
    played->read.push_back(id);
    *t = id == CLOCK_REALTIME_COARSE ? played->coarse : played->fine;
    return 0;
  }
  return static_cast<int>(::syscall(SYS_clock_gettime, id, t));
}

namespace files {
namespace {

// Plays the clocks for its lifetime.
class PlayClocks {
 public:
  explicit PlayClocks(PlayedClocks& clocks) { played = &clocks; }
  ~PlayClocks() { played = nullptr; }
  PlayClocks(const PlayClocks&) = delete;
  PlayClocks& operator=(const PlayClocks&) = delete;
};

bool Same(const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::string Text(const struct timespec& t) { return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec); }

TEST(FileClock, TheCoarseClockIsReadFirstForTheEarliestBoundThenTheFineOneForTheLatest) {
  struct Case {
    const char* name;
    struct timespec coarse, fine;
    struct timespec earliest, latest;
  };
  const Case cases[] = {
      {"the fine clock within the coarse one's tick", {1800000000, 0}, {1800000000, 3000000}, {1800000000, 0},
       {1800000000, 3000000}},
      {"the fine clock a second on", {1800000000, 996000000}, {1800000001, 1000}, {1800000000, 996000000},
       {1800000001, 1000}},
      // A clock set back between the two reads: the span is never empty.
      {"the fine clock behind the coarse one", {1800000000, 500}, {1800000000, 100}, {1800000000, 500},
       {1800000000, 500}},
  };
  const FileCalls real = RealFileCalls();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayedClocks clocks{c.coarse, c.fine, {}};
    FileMoment now;
    {
      const PlayClocks play(clocks);
      now = real.fileClock();
    }
    EXPECT_EQ(clocks.read, (std::vector<clockid_t>{CLOCK_REALTIME_COARSE, CLOCK_REALTIME}))
        << "not the coarse clock first, then the fine one";
    EXPECT_TRUE(Same(now.earliest, c.earliest)) << Text(now.earliest);
    EXPECT_TRUE(Same(now.latest, c.latest)) << Text(now.latest);
  }
}

}  // namespace
}  // namespace files
