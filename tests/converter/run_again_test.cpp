// A run over an output that already holds what it writes: every file is
// replaced by a whole new one, never rewritten in place or left as it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "Converter/converter.h"
#include "files/unique_fd.h"
#include "legacy_fixture.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What a run left at one place of the output, and the file itself held open,
// so that its inode cannot come back for a file written later.
struct Written {
  std::vector<uint8_t> bytes;
  files::UniqueFd held;
};

std::map<fs::path, Written> HoldEveryFile(const fs::path& out) {
  std::map<fs::path, Written> files;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    files[e.path().lexically_relative(out)] =
        Written{legacy_fixture::ReadFile(e.path()), files::UniqueFd(::open(e.path().c_str(), O_RDONLY | O_CLOEXEC))};
  }
  return files;
}

std::vector<uint8_t> ReadFrom(int fd) {
  std::vector<uint8_t> bytes(1 << 20);
  const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// The replaced files are let go of while the run goes on, and every one of
// them by the time it ends.
TEST(RunAgain, ReplacesEveryFileWithAWholeNewOne) {
  for (const bool convertDWX : {false, true}) {
    SCOPED_TRACE(convertDWX ? "Convert DWXs" : "tunes and notes");
    testing_support::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
    converter::WriteExampleLegacyTree(src);
    platform::RecordingMessageBox messages;
    converter::Converter conv({&messages, nullptr, nullptr});
    legacy_fixture::RunConverter(conv, src, out, convertDWX);
    ASSERT_EQ(conv.filesFailed(), 0);
    const int tunes = conv.tunesWritten();
    const auto first = HoldEveryFile(out);
    ASSERT_GE(first.size(), 5u);
    const int open = OpenDescriptors();

    legacy_fixture::RunConverter(conv, src, out, convertDWX);
    EXPECT_EQ(conv.filesFailed(), 0);
    EXPECT_EQ(OpenDescriptors(), open) << "a replaced file is still held";
    EXPECT_EQ(conv.tunesWritten(), tunes);
    std::map<fs::path, Written> second = HoldEveryFile(out);
    ASSERT_EQ(second.size(), first.size()) << "the run left a file of its own or lost one";
    for (const auto& [place, was] : first) {
      SCOPED_TRACE(place.string());
      const auto now = second.find(place);
      ASSERT_NE(now, second.end());
      struct stat old {}, fresh {};
      ASSERT_EQ(::fstat(was.held.get(), &old), 0);
      ASSERT_EQ(::fstat(now->second.held.get(), &fresh), 0);
      EXPECT_NE(old.st_ino, fresh.st_ino) << "the file was not replaced";
      EXPECT_EQ(old.st_nlink, 0u) << "the first run's file is still named";
      EXPECT_EQ(ReadFrom(was.held.get()), was.bytes) << "the first run's file was written into";
      EXPECT_EQ(now->second.bytes, was.bytes) << "the new file is not what the first run wrote";
    }
  }
}

}  // namespace
