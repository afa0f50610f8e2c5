// What a run again costs each output folder and each file it replaces, in
// opens and status reads through the file calls: every one of them reads
// something a check needs, and none is read twice where once would do.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "Converter/converter.h"
#include "files/file_calls.h"
#include "legacy_fixture.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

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

// A folder of the output below its top is opened and read once by the
// check before the run and once by the run; a file replaced is opened once,
// to lend its attributes, and its status is read once through it, once by
// the check (which follows links) and once for the new file in its place.
TEST(RunAgainCalls, EachFolderAndReplacedFileCostsOnlyWhatItsChecksRead) {
  for (const bool convertDWX : {false, true}) {
    SCOPED_TRACE(convertDWX ? "Convert DWXs" : "tunes and notes");
    testing_support::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
    converter::WriteExampleLegacyTree(src);
    platform::RecordingMessageBox messages;
    converter::Converter conv({&messages, nullptr, nullptr});
    legacy_fixture::RunConverter(conv, src, out, convertDWX);
    ASSERT_EQ(conv.filesFailed(), 0);

    std::map<std::string, Cost> costs;
    {
      const files::ScopedFileCalls calls(Counting(costs));
      legacy_fixture::RunConverter(conv, src, out, convertDWX);
    }
    ASSERT_EQ(conv.filesFailed(), 0);
    const fs::path top = fs::canonical(out);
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
