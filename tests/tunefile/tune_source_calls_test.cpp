// A tune file is opened, measured, read and closed through the file calls in
// force; an interrupted read is retried a bounded number of times.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tunefile/tune_source.h"
#include "files/file_calls.h"
#include "support/temp_dir.h"

namespace tune {
namespace {

using namespace files;

// A ten-byte file in a folder of its own. dir must be declared before path, which is built from
// it, and the temporary stream closes at the end of its statement, so the bytes are on disk before
// a test opens the file.
struct SourceFile {
  testing_support::TempDir dir;
  std::string path = dir.File("t.kora");
  SourceFile() { std::ofstream(path, std::ios::binary) << "0123456789"; }
};

TEST(TuneSource, OpensMeasuresAndClosesThroughTheFileCalls) {
  SourceFile file;
  // Shared pointers let the test see what the lambdas record even after they are copied along with
  // the FileCalls.
  auto opened = std::make_shared<std::vector<std::string>>();
  auto closed = std::make_shared<int>(0);
  FileCalls c = RealFileCalls();
  // The capture takes the earlier call before the assignment replaces it, so the wrapper forwards
  // to that one and not to itself.
  c.openat = [opened, real = c.openat](int folder, const char* name, int flags, mode_t mode) {
    opened->push_back(name);
    return real(folder, name, flags, mode);
  };
  c.close = [closed, real = c.close](int fd) {
    ++*closed;
    return real(fd);
  };
  {
    const ScopedFileCalls scoped(c);
    auto source = OpenTuneFile(file.path);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Size(), 10u);
    // Reset inside the scope, while the counting close is still in force.
    source.reset();
    EXPECT_EQ(*opened, std::vector<std::string>{file.path});
    EXPECT_EQ(*closed, 1) << "the source's close";
  }
  // A file whose status cannot be read is no source.
  FileCalls noStatus = RealFileCalls();
  noStatus.fstatat = [](int, const char*, struct stat*, int) { return errno = EIO, -1; };
  const ScopedFileCalls scoped(noStatus);
  EXPECT_EQ(OpenTuneFile(file.path), nullptr);
}

TEST(TuneSource, RetriesAFewInterruptedReadsAndFailsInAStorm) {
  // Three interruptions succeed on the fourth call, kInterruptRetries - 1 on the last call
  // allowed, and 1 << 30 outlasts the bound.
  for (const int interruptions : {3, kInterruptRetries - 1, 1 << 30}) {
    SCOPED_TRACE(interruptions);
    SourceFile file;
    auto source = OpenTuneFile(file.path);
    ASSERT_NE(source, nullptr);
    auto calls = std::make_shared<int>(0);
    FileCalls c = RealFileCalls();
    c.read = [calls, interruptions, real = c.read](int fd, void* bytes, size_t n) -> ssize_t {
      return ++*calls <= interruptions ? (errno = EINTR, -1) : real(fd, bytes, n);
    };
    const ScopedFileCalls scoped(c);
    uint8_t buffer[16] = {};
    // Cleared so that the EINTR checked below can only come from this read.
    errno = 0;
    const long got = source->Read(buffer, sizeof buffer);
    if (interruptions < kInterruptRetries) {
      EXPECT_EQ(got, 10);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), "0123456789");
    } else {
      EXPECT_EQ(got, -1);
      EXPECT_EQ(errno, EINTR);
      // The bound counts calls, the first included, so the read gives up after exactly this many.
      EXPECT_EQ(*calls, kInterruptRetries);
    }
  }
}

}  // namespace
}  // namespace tune
