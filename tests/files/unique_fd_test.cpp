// A descriptor has one owner, which closes it exactly once: never a number it
// has handed on (by then another file may have it), never fd 0 left open, and
// a close that reports an error still leaves nothing open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "files/file_calls.h"
#include "files/unique_fd.h"

namespace files {
namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

// The file calls in force, with every checked close recorded.
struct RecordedCloses {
  std::shared_ptr<std::vector<int>> closed = std::make_shared<std::vector<int>>();
  FileCalls calls(int result, int error) const {
    FileCalls c = RealFileCalls();
    c.close = [closed = closed, result, error](int fd) {
      closed->push_back(fd);
      ::close(fd);
      if (result != 0) errno = error;
      return result;
    };
    return c;
  }
};

// Each way an owner lets its descriptor go. After it, the number is free: a
// file opened next takes it, and the owner that let it go (`from`) must then
// not close that file when it goes.
struct HandOver {
  const char* name;
  // Returns the descriptor's new owner (empty where it was closed).
  std::function<UniqueFd(UniqueFd& from)> handOver;
};

const HandOver kHandOvers[] = {
    {"moved into a new owner", [](UniqueFd& from) { return UniqueFd(std::move(from)); }},
    {"moved onto an empty owner",
     [](UniqueFd& from) {
       UniqueFd to;
       to = std::move(from);
       return to;
     }},
    {"moved onto an owner of another descriptor",
     [](UniqueFd& from) {
       UniqueFd to(OpenNull());
       const int other = to.get();
       to = std::move(from);
       EXPECT_FALSE(IsOpen(other)) << "the descriptor it held before is closed";
       return to;
     }},
    {"released to a caller who closes it", [](UniqueFd& from) {
       ::close(from.Release());
       return UniqueFd();
     }},
    {"closed and checked", [](UniqueFd& from) {
       EXPECT_TRUE(from.Close());
       return UniqueFd();
     }},
    {"reset", [](UniqueFd& from) {
       from.Reset();
       return UniqueFd();
     }},
};

// An owner that goes closes through the file calls in force, like Close.
TEST(UniqueFd, ClosesThroughTheFileCalls) {
  RecordedCloses closes;
  const ScopedFileCalls scoped(closes.calls(0, 0));
  int fd = -1;
  {
    const UniqueFd owner(OpenNull());
    fd = owner.get();
  }
  EXPECT_EQ(*closes.closed, std::vector<int>{fd});
  EXPECT_FALSE(IsOpen(fd));
}

TEST(UniqueFd, AnOwnerThatLetItsDescriptorGoNeverClosesItAgain) {
  for (const HandOver& h : kHandOvers) {
    SCOPED_TRACE(h.name);
    const int fd = OpenNull();
    ASSERT_GE(fd, 0);
    std::optional<UniqueFd> from(std::in_place, fd);
    {
      UniqueFd to = h.handOver(*from);
      EXPECT_FALSE(from->valid());
      if (to) {
        EXPECT_EQ(to.get(), fd);
        EXPECT_TRUE(IsOpen(fd));
      }
    }
    EXPECT_FALSE(IsOpen(fd)) << "the last owner closed it";
    const int next = OpenNull();
    ASSERT_EQ(next, fd) << "the lowest free number is taken again";
    from.reset();
    EXPECT_TRUE(IsOpen(next)) << "the old owner closed a descriptor that is no longer its own";
    ::close(next);
  }
}

// An owner given the descriptor it already holds keeps it, open, and closes
// it once when it goes: a move onto itself, a move from another owner of the
// same number, a reset to its own number.
TEST(UniqueFd, GivenTheDescriptorItOwnsKeepsItOpenAndClosesItOnce) {
  const std::pair<const char*, std::function<void(UniqueFd&)>> cases[] = {
      {"moved onto itself",
       [](UniqueFd& owner) {
         UniqueFd& same = owner;
         owner = std::move(same);
       }},
      {"moved from another owner of the same number",
       [](UniqueFd& owner) {
         UniqueFd second(owner.get());
         owner = std::move(second);
         EXPECT_FALSE(second.valid());
       }},
      {"reset to its own number", [](UniqueFd& owner) { owner.Reset(owner.get()); }},
  };
  for (const auto& [name, give] : cases) {
    SCOPED_TRACE(name);
    const int fd = OpenNull();
    ASSERT_GE(fd, 0);
    {
      UniqueFd owner(fd);
      give(owner);
      EXPECT_EQ(owner.get(), fd);
      EXPECT_TRUE(IsOpen(fd)) << "closed while its owner still holds it";
    }
    EXPECT_FALSE(IsOpen(fd)) << "left open when its owner went";
  }
}

// Puts the process's standard input back however the test ends.
class StandardInputSaved {
 public:
  StandardInputSaved() : saved_(::fcntl(0, F_DUPFD_CLOEXEC, 3)) {}
  ~StandardInputSaved() {
    if (saved_ >= 0) {
      ::dup2(saved_, 0);
      ::close(saved_);
    }
  }
  StandardInputSaved(const StandardInputSaved&) = delete;
  StandardInputSaved& operator=(const StandardInputSaved&) = delete;

 private:
  int saved_;
};

// Descriptor 0 is a descriptor like any other: owned, handed on, closed.
TEST(UniqueFd, DescriptorZeroIsOwnedHandedOnAndClosed) {
  const StandardInputSaved input;
  const std::pair<const char*, std::function<void(UniqueFd)>> cases[] = {
      {"closed when its owner goes", [](UniqueFd) {}},
      {"closed when its owner is reset", [](UniqueFd owner) { owner.Reset(); }},
      {"moved, then closed by its new owner",
       [](UniqueFd owner) {
         UniqueFd next(std::move(owner));
         EXPECT_TRUE(next.valid());
         EXPECT_EQ(next.get(), 0);
       }},
      {"closed and checked",
       [](UniqueFd owner) {
         const RecordedCloses closes;
         const ScopedFileCalls calls(closes.calls(0, 0));
         EXPECT_TRUE(owner.Close());
         EXPECT_EQ(*closes.closed, std::vector<int>{0});
       }},
  };
  for (const auto& [name, use] : cases) {
    SCOPED_TRACE(name);
    ::close(0);
    ASSERT_EQ(OpenNull(), 0);
    UniqueFd owner(0);
    EXPECT_TRUE(owner.valid());
    EXPECT_TRUE(static_cast<bool>(owner));
    use(std::move(owner));
    EXPECT_FALSE(IsOpen(0));
  }
}

// The checked close says what close said; either way the descriptor is gone,
// and the owner holds none.
TEST(UniqueFd, CloseReportsTheCloseErrorAndLeavesNothingOpen) {
  struct Case {
    const char* name;
    int result, error;
  };
  for (const Case& c : {Case{"close succeeds", 0, 0}, Case{"close fails with EIO", -1, EIO}}) {
    SCOPED_TRACE(c.name);
    const int fd = OpenNull();
    ASSERT_GE(fd, 0);
    UniqueFd owner(fd);
    const RecordedCloses closes;
    {
      const ScopedFileCalls calls(closes.calls(c.result, c.error));
      errno = 0;
      EXPECT_EQ(owner.Close(), c.result == 0);
      if (c.result != 0) {
        EXPECT_EQ(errno, c.error);
      }
    }
    EXPECT_EQ(*closes.closed, std::vector<int>{fd}) << "closed once, through the file calls";
    EXPECT_FALSE(owner.valid());
    EXPECT_FALSE(IsOpen(fd));
  }
  // Nothing to close is no error, and closes nothing.
  const RecordedCloses closes;
  const ScopedFileCalls calls(closes.calls(-1, EIO));
  UniqueFd none;
  EXPECT_TRUE(none.Close());
  EXPECT_TRUE(closes.closed->empty());
}

}  // namespace
}  // namespace files
