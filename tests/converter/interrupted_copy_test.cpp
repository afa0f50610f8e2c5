// A note's copy through the kernel's copy call goes on when a call is
// interrupted by a signal or copies less than it was asked to: every byte
// reaches the copy and nothing is reported as failed. The call is replaced
// for this test program by one that can be told to do either.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "Converter/converter.h"
#include "legacy_fixture.h"
#include "support/temp_dir.h"

namespace {

std::atomic<int> interruptionsLeft{0};  // calls still to fail with EINTR
std::atomic<size_t> mostPerCall{0};     // nonzero: no call copies more bytes than this

}  // namespace

extern "C" ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t count,
                                   unsigned int flags) noexcept {
  if (interruptionsLeft > 0) {
    --interruptionsLeft;
    errno = EINTR;
    return -1;
  }
  if (mostPerCall > 0) count = std::min(count, mostPerCall.load());
  return ::syscall(SYS_copy_file_range, in, inAt, out, outAt, count, flags);
}

namespace {

namespace fs = std::filesystem;

TEST(InterruptedCopy, ANoteIsCopiedWholeAfterInterruptedAndShortKernelCopies) {
  struct Case {
    const char* name;
    int interruptions;
    size_t mostPerCall;
  };
  const Case cases[] = {
      {"interrupted calls", 3, 0},
      {"short calls", 0, 4096},
      {"both", 2, 1000},
  };
  std::vector<uint8_t> note(100000);
  for (size_t i = 0; i < note.size(); ++i) note[i] = static_cast<uint8_t>((i * 2654435761u) >> 11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
    legacy_fixture::WriteFile(src / "note.txt", note);
    converter::Converter conv({nullptr, nullptr, nullptr});
    interruptionsLeft = c.interruptions;
    mostPerCall = c.mostPerCall;
    legacy_fixture::RunConverter(conv, src, out, false);
    const int left = interruptionsLeft.exchange(0);
    mostPerCall = 0;
    EXPECT_EQ(left, 0) << "the copy never asked the kernel";
    EXPECT_TRUE(legacy_fixture::Logged(conv, "TryTextFiles " + (src / "note.txt").string() + " Copied"));
    EXPECT_EQ(conv.filesFailed(), 0);
    EXPECT_TRUE(legacy_fixture::ReadFile(out / "note.txt") == note) << "the copy differs";
  }
}

}  // namespace
