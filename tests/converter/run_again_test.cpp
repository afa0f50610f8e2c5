// A run over an output that already holds what it writes: every file is
// replaced by a whole new one, never rewritten in place or left as it was,
// and each output folder and file costs only the opens and status reads its
// checks need.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "Converter/converter.h"
#include "files/file_calls.h"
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

// The path a descriptor was opened for, as the kernel tells it.
std::string PathOf(int fd) {
  if (fd == AT_FDCWD) return fs::current_path().string();
  char buffer[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string PathAt(int folder, const char* name) {
  if (name[0] == '/') return name;
  return PathOf(folder) + "/" + name;
}

struct Cost {
  int opens = 0;
  int statuses = 0;  // by name or through a descriptor
};

// The file calls, counting the opens and status reads of every path.
files::FileCalls Counting(std::map<std::string, Cost>& costs) {
  files::FileCalls calls = files::RealFileCalls();
  calls.openat = [&costs, real = calls.openat](int folder, const char* name, int flags, mode_t mode) {
    const int fd = real(folder, name, flags, mode);
    if ((flags & O_TMPFILE) != O_TMPFILE) ++costs[PathAt(folder, name)].opens;
    return fd;
  };
  calls.fstatat = [&costs, real = calls.fstatat](int folder, const char* name, struct stat* st, int flags) {
    ++costs[name[0] == '\0' && (flags & AT_EMPTY_PATH) != 0 ? PathOf(folder) : PathAt(folder, name)].statuses;
    return real(folder, name, st, flags);
  };
  return calls;
}

// A first run of the example tree into a fresh output, with or without
// DWXs converted; the test runs again.
struct FirstRun {
  testing_support::TempDir dir;
  fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
  platform::RecordingMessageBox messages;
  converter::Converter conv{{&messages, nullptr, nullptr}};
  bool convertDWX;
  explicit FirstRun(bool dwx) : convertDWX(dwx) {
    converter::WriteExampleLegacyTree(src);
    legacy_fixture::RunConverter(conv, src, out, convertDWX);
  }
  void Again() { legacy_fixture::RunConverter(conv, src, out, convertDWX); }
};

// The replaced files are let go of while the run goes on, and every one of
// them by the time it ends.
TEST(RunAgain, ReplacesEveryFileWithAWholeNewOne) {
  for (const bool convertDWX : {false, true}) {
    SCOPED_TRACE(convertDWX ? "Convert DWXs" : "tunes and notes");
    FirstRun run(convertDWX);
    const converter::Converter& conv = run.conv;
    const fs::path& out = run.out;
    ASSERT_EQ(conv.filesFailed(), 0);
    const int tunes = conv.tunesWritten();
    const auto first = HoldEveryFile(out);
    ASSERT_GE(first.size(), 5u);
    const int open = OpenDescriptors();

    run.Again();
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

// A folder of the output below its top is opened and read once by the
// check before the run and once by the run; a file replaced is opened once,
// to lend its attributes, and its status is read once through it, once by
// the check (which follows links) and once for the new file in its place.
TEST(RunAgainCalls, EachFolderAndReplacedFileCostsOnlyWhatItsChecksRead) {
  for (const bool convertDWX : {false, true}) {
    SCOPED_TRACE(convertDWX ? "Convert DWXs" : "tunes and notes");
    FirstRun run(convertDWX);
    ASSERT_EQ(run.conv.filesFailed(), 0);

    std::map<std::string, Cost> costs;
    {
      const files::ScopedFileCalls calls(Counting(costs));
      run.Again();
    }
    ASSERT_EQ(run.conv.filesFailed(), 0);
    const fs::path top = fs::canonical(run.out);
    int folders = 0, files = 0;
    for (const auto& e : fs::recursive_directory_iterator(top)) {
      SCOPED_TRACE(e.path().string());
      const Cost cost = costs[e.path().string()];
      if (e.is_directory()) {
        ++folders;
        EXPECT_EQ(cost.opens, 2);
        EXPECT_EQ(cost.statuses, 2);
      } else {
        ++files;
        EXPECT_EQ(cost.opens, 1);
        EXPECT_EQ(cost.statuses, 3);
      }
    }
    EXPECT_GE(folders, 1);
    EXPECT_GE(files, 5);
  }
}

}  // namespace
