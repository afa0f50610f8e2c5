// A contents copy holds every byte of its source at the same offset, keeps the
// source's holes, and tells a source that ended early (cut while it was
// copied) from a kernel that would not copy: the first follows the caller's
// policy, the second is copied through the buffer instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/file_contents_copy.h"
#include "files/unique_fd.h"
#include "support/temp_dir.h"

namespace files {
namespace {

using testing_support::ReadWholeFile;
using testing_support::TempDir;

constexpr size_t kBuffer = 64 * 1024;
// Several buffers and a part of one.
constexpr size_t kSourceSize = 3 * kBuffer + 1234;

// Every offset's byte differs from its neighbours' and from the byte one
// buffer further, so a piece written at the wrong offset shows.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 251 + i / kBuffer * 17);
  return bytes;
}

// A source file and an empty target, both open.
struct CopyFiles {
  TempDir dir;
  std::string source = dir.File("source");
  std::string target = dir.File("target");
  UniqueFd from, to;

  explicit CopyFiles(const std::vector<uint8_t>& bytes) {
    std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    Open();
  }
  CopyFiles() = default;
  void Open() {
    from.Reset(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    to.Reset(::open(target.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  }
};

std::vector<uint8_t> Head(const std::vector<uint8_t>& bytes, size_t size) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)};
}

// The kernel's copy answers every call with this error.
FileCalls KernelCopyRefused(int error) {
  FileCalls c = RealFileCalls();
  c.copyRange = [error](int, int, off_t, size_t) -> ssize_t { return errno = error, -1; };
  return c;
}

struct WholeCopyCase {
  const char* name;
  std::function<FileCalls()> calls;
  bool buffered;  // bytes go through the buffer
};

void PrintTo(const WholeCopyCase& c, std::ostream* os) { *os << c.name; }

const WholeCopyCase kWholeCopies[] = {
    {"the kernel copies", RealFileCalls, false},
    {"the kernel copies 1000 bytes a call",
     [] {
       FileCalls c = RealFileCalls();
       c.copyRange = [real = c.copyRange](int from, int to, off_t at, size_t n) {
         return real(from, to, at, std::min<size_t>(n, 1000));
       };
       return c;
     },
     false},
    {"every other kernel copy is interrupted",
     [] {
       FileCalls c = RealFileCalls();
       auto calls = std::make_shared<int>(0);
       c.copyRange = [calls, real = c.copyRange](int from, int to, off_t at, size_t n) -> ssize_t {
         if (++*calls % 2 == 1) return errno = EINTR, -1;
         return real(from, to, at, std::min<size_t>(n, 5000));
       };
       return c;
     },
     false},
    {"another file system (EXDEV)", [] { return KernelCopyRefused(EXDEV); }, true},
    {"a file system that cannot (EINVAL)", [] { return KernelCopyRefused(EINVAL); }, true},
    {"a kernel without the call (ENOSYS)", [] { return KernelCopyRefused(ENOSYS); }, true},
    {"a file system without it (EOPNOTSUPP)", [] { return KernelCopyRefused(EOPNOTSUPP); }, true},
    {"the kernel copies a part, then answers EXDEV",
     [] {
       FileCalls c = RealFileCalls();
       auto calls = std::make_shared<int>(0);
       c.copyRange = [calls, real = c.copyRange](int from, int to, off_t at, size_t n) -> ssize_t {
         if (++*calls > 1) return errno = EXDEV, -1;
         return real(from, to, at, std::min<size_t>(n, 10000));
       };
       return c;
     },
     true},
    // Some file systems answer 0 for files they cannot copy; the source is
    // whole, so the copy must be too.
    {"the kernel copies nothing from a source that did not shrink",
     [] {
       FileCalls c = RealFileCalls();
       c.copyRange = [](int, int, off_t, size_t) -> ssize_t { return 0; };
       return c;
     },
     true},
};

class WholeCopy : public ::testing::TestWithParam<WholeCopyCase> {};

TEST_P(WholeCopy, EveryByteAtItsOffsetWhateverTheShrinkPolicy) {
  const std::vector<uint8_t> bytes = Pattern(kSourceSize);
  for (const WhenSourceShrinks policy : {WhenSourceShrinks::Fail, WhenSourceShrinks::CopyWhatIsLeft}) {
    SCOPED_TRACE(policy == WhenSourceShrinks::Fail ? "policy: fail" : "policy: copy what is left");
    CopyFiles files(bytes);
    FileCalls calls = GetParam().calls();
    auto largestWrite = std::make_shared<size_t>(0);
    calls.pwrite = [largestWrite](int fd, const void* p, size_t n, off_t at) {
      *largestWrite = std::max(*largestWrite, n);
      return ::pwrite(fd, p, n, at);
    };
    const ScopedFileCalls scoped(calls);

    ASSERT_TRUE(CopyContents(files.from.get(), files.to.get(), policy)) << std::strerror(errno);

    EXPECT_TRUE(ReadWholeFile(files.target) == bytes) << "the target differs from the source";
    if (GetParam().buffered) {
      EXPECT_GT(*largestWrite, 0u) << "the bytes went through the buffer";
      EXPECT_LE(*largestWrite, kBuffer) << "one buffer at a time, whatever the file's size";
    } else {
      EXPECT_EQ(*largestWrite, 0u) << "the kernel copied it all";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeCopy, ::testing::ValuesIn(kWholeCopies),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// A failure that is not the kernel declining the copy fails it, with its
// errno.
TEST(CopyContents, AFailingCopyOrWriteFailsWithItsError) {
  struct Case {
    const char* name;
    std::function<FileCalls()> calls;
    int error;
  };
  const Case cases[] = {
      {"the kernel copy fails", [] { return KernelCopyRefused(EIO); }, EIO},
      {"a buffered write fails",
       [] {
         FileCalls c = KernelCopyRefused(EXDEV);
         c.pwrite = [](int, const void*, size_t, off_t) -> ssize_t { return errno = ENOSPC, -1; };
         return c;
       },
       ENOSPC},
      {"a buffered write writes nothing",
       [] {
         FileCalls c = KernelCopyRefused(EXDEV);
         c.pwrite = [](int, const void*, size_t, off_t) -> ssize_t { return 0; };
         return c;
       },
       EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyFiles files(Pattern(kSourceSize));
    const ScopedFileCalls scoped(c.calls());
    errno = 0;
    EXPECT_FALSE(CopyContents(files.from.get(), files.to.get(), WhenSourceShrinks::CopyWhatIsLeft));
    EXPECT_EQ(errno, c.error);
  }
}

// The first `interruptions` calls of one kind fail with EINTR.
FileCalls Interrupted(const char* which, int interruptions, std::shared_ptr<int> calls) {
  FileCalls c = KernelCopyRefused(EXDEV);  // pread and pwrite copy; the kernel's copy is tried first
  auto interrupt = [=]() {
    return ++*calls <= interruptions;
  };
  if (std::string(which) == "copyRange") {
    c.copyRange = [interrupt, real = RealFileCalls().copyRange](int from, int to, off_t at, size_t n) -> ssize_t {
      return interrupt() ? (errno = EINTR, -1) : real(from, to, at, n);
    };
  } else if (std::string(which) == "pread") {
    c.pread = [interrupt, real = c.pread](int fd, void* bytes, size_t n, off_t at) -> ssize_t {
      return interrupt() ? (errno = EINTR, -1) : real(fd, bytes, n, at);
    };
  } else {
    c.pwrite = [interrupt, real = c.pwrite](int fd, const void* bytes, size_t n, off_t at) -> ssize_t {
      return interrupt() ? (errno = EINTR, -1) : real(fd, bytes, n, at);
    };
  }
  return c;
}

// A few interruptions in a row are retried and the copy is whole; a storm
// of them ends the copy as a failure with EINTR after the bound, not a hang.
TEST(CopyContents, RetriesAFewInterruptionsAndFailsInAStorm) {
  for (const char* which : {"copyRange", "pread", "pwrite"}) {
    for (const int interruptions : {3, kInterruptRetries - 1, 1 << 30}) {
      SCOPED_TRACE(std::string(which) + " interrupted " + std::to_string(interruptions) + " times");
      const auto bytes = Pattern(kSourceSize);
      CopyFiles files(bytes);
      auto calls = std::make_shared<int>(0);
      const ScopedFileCalls scoped(Interrupted(which, interruptions, calls));
      errno = 0;
      const bool copied = CopyContents(files.from.get(), files.to.get(), WhenSourceShrinks::Fail);
      if (interruptions < kInterruptRetries) {
        EXPECT_TRUE(copied);
        EXPECT_EQ(ReadWholeFile(files.target), bytes);
      } else {
        EXPECT_FALSE(copied);
        EXPECT_EQ(errno, EINTR);
        EXPECT_EQ(*calls, kInterruptRetries) << "tries before the storm counts as a failure";
      }
    }
  }
}

// The source is cut to kLeft bytes once the first piece is copied: a copy
// that must be whole fails, one that takes what is there ends where the
// source now ends.
TEST(CopyContents, ASourceCutWhileCopiedFailsOrIsCopiedAsFarAsItGoes) {
  constexpr size_t kLeft = kBuffer + 34464;
  const std::vector<uint8_t> bytes = Pattern(kSourceSize);
  for (const bool kernel : {true, false}) {
    for (const WhenSourceShrinks policy : {WhenSourceShrinks::Fail, WhenSourceShrinks::CopyWhatIsLeft}) {
      const bool fail = policy == WhenSourceShrinks::Fail;
      SCOPED_TRACE(std::string(kernel ? "kernel copy" : "buffered copy") + (fail ? ", fail" : ", copy what is left"));
      CopyFiles files(bytes);
      FileCalls calls = RealFileCalls();
      auto cut = [source = files.source, done = std::make_shared<bool>(false)] {
        if (!*done) *done = ::truncate(source.c_str(), static_cast<off_t>(kLeft)) == 0;
      };
      if (kernel) {
        calls.copyRange = [cut, real = calls.copyRange](int from, int to, off_t at, size_t n) {
          const ssize_t copied = real(from, to, at, std::min(n, kBuffer));
          cut();
          return copied;
        };
      } else {
        calls.copyRange = [](int, int, off_t, size_t) -> ssize_t { return errno = EXDEV, -1; };
        calls.pwrite = [cut](int fd, const void* p, size_t n, off_t at) {
          const ssize_t written = ::pwrite(fd, p, n, at);
          cut();
          return written;
        };
      }
      const ScopedFileCalls scoped(calls);
      errno = 0;

      const bool copied = CopyContents(files.from.get(), files.to.get(), policy);

      if (fail) {
        EXPECT_FALSE(copied) << "a copy that must be whole does not claim to be";
        EXPECT_EQ(errno, EIO);
      } else {
        ASSERT_TRUE(copied) << std::strerror(errno);
        EXPECT_TRUE(ReadWholeFile(files.target) == Head(bytes, kLeft)) << "the target holds what the source held";
      }
    }
  }
}

// 4 KiB of data, a hole to 1 MiB, 4 KiB of data, and a hole to 3 MiB: the
// copy holds the same bytes, the same length, and no more blocks than the
// source's data needs.
TEST(CopyContents, KeepsHolesAndTheLengthAfterTheLastOne) {
  constexpr off_t kSecond = off_t{1} << 20, kLength = off_t{3} << 20;
  const std::vector<uint8_t> data = Pattern(4096);
  for (const bool kernel : {true, false}) {
    SCOPED_TRACE(kernel ? "kernel copy" : "buffered copy");
    CopyFiles files;
    {
      const UniqueFd source(::open(files.source.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
      ASSERT_EQ(::pwrite(source.get(), data.data(), data.size(), 0), 4096);
      ASSERT_EQ(::pwrite(source.get(), data.data(), data.size(), kSecond), 4096);
      ASSERT_EQ(::ftruncate(source.get(), kLength), 0);
    }
    struct stat source {};
    ASSERT_EQ(::stat(files.source.c_str(), &source), 0);
    if (source.st_blocks * 512 >= kSecond) GTEST_SKIP() << "the temporary folder's file system keeps no holes";
    files.Open();
    const ScopedFileCalls scoped(kernel ? RealFileCalls() : KernelCopyRefused(EXDEV));

    ASSERT_TRUE(CopyContents(files.from.get(), files.to.get()));

    struct stat target {};
    ASSERT_EQ(::stat(files.target.c_str(), &target), 0);
    EXPECT_EQ(target.st_size, kLength);
    EXPECT_LT(target.st_blocks * 512, kSecond) << "the holes were written as zeros";
    EXPECT_TRUE(ReadWholeFile(files.target) == ReadWholeFile(files.source));
  }
}

}  // namespace
}  // namespace files
