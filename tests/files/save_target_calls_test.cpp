// A save finds the folder of the file it replaces by the path the kernel
// opened it by (/proc), or where /proc lists no open files by the path with
// its links resolved; either way the entry found must be the file opened.
// Each way failing, or leading to another file: the save refuses and changes
// no file. Each save runs in a child (save_process.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "save_process.h"

namespace files {
namespace {

using namespace save_process;

constexpr char kProcFds[] = "/proc/self/fd";

// /proc lists no open files: the path of one cannot be read there.
void WithoutProcFds(FileCalls& c) {
  c.faccessat = [real = c.faccessat](int folder, const char* name, int mode, int flags) {
    if (std::strcmp(name, kProcFds) == 0) return errno = ENOENT, -1;
    return real(folder, name, mode, flags);
  };
  c.readlink = [real = c.readlink](const char* path, char* buffer, size_t size) -> ssize_t {
    if (std::strncmp(path, kProcFds, sizeof kProcFds - 1) == 0) return errno = ENOENT, -1;
    return real(path, buffer, size);
  };
}

// readlink of an open file's path says `said` (a path, or an error when empty).
std::function<void(FileCalls&, const std::string&)> ProcSays(std::function<std::string(const std::string&)> said,
                                                               int error = 0) {
  return [said, error](FileCalls& c, const std::string& other) {
    c.readlink = [said, error, other, real = c.readlink](const char* path, char* buffer, size_t size) -> ssize_t {
      if (std::strncmp(path, kProcFds, sizeof kProcFds - 1) != 0) return real(path, buffer, size);
      if (error != 0) return errno = error, -1;
      const std::string s = said(other);
      std::memcpy(buffer, s.data(), std::min(size, s.size()));
      return static_cast<ssize_t>(std::min(size, s.size()));
    };
  };
}

struct TargetCase {
  const char* name;
  // Puts the fault in place; `other` is the path of another file of the user's.
  std::function<void(FileCalls&, const std::string& other)> fault;
  bool saved;
};

const TargetCase kCases[] = {
    {"the opened file's path cannot be read", ProcSays({}, EIO), false},
    {"the opened file's path is not absolute", ProcSays([](const std::string&) { return std::string("t.kora"); }),
     false},
    {"the opened file's path names another file", ProcSays([](const std::string& other) { return other; }), false},
    {"no /proc: the path resolved here", [](FileCalls& c, const std::string&) { WithoutProcFds(c); }, true},
    {"no /proc: the path cannot be resolved",
     [](FileCalls& c, const std::string&) {
       WithoutProcFds(c);
       c.realpath = [](const char*) -> std::optional<std::string> { return errno = EIO, std::nullopt; };
     },
     false},
    {"no /proc: the path resolves to another file",
     [](FileCalls& c, const std::string& other) {
       WithoutProcFds(c);
       c.realpath = [other](const char*) -> std::optional<std::string> { return other; };
     },
     false},
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class SaveTargetCalls : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SaveTargetCalls, TheFolderFoundMustHoldTheFileOpened) {
  const TargetCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("t.kora"), other = dir.File("other.kora");
  WriteBytes(path, kOldBytes, 0644);
  WriteBytes(other, kOldBytes, 0644);
  const struct stat before = LinkStat(path), otherBefore = LinkStat(other);
  FileCalls calls = RealFileCalls();
  c.fault(calls, other);

  const auto outcome = SaveInChild(path, {.calls = calls, .stateHome = dir.File("state")});

  EXPECT_STREQ(OutcomeName(outcome), c.saved ? "saved" : "failed");
  EXPECT_TRUE(ReadWholeFile(path) == (c.saved ? kNewBytes : kOldBytes)) << "the file holds the wrong bytes";
  EXPECT_EQ(LinkStat(path).st_ino != before.st_ino, c.saved);
  EXPECT_TRUE(ReadWholeFile(other) == kOldBytes) << "the other file was written";
  EXPECT_EQ(LinkStat(other).st_ino, otherBefore.st_ino) << "the other file was replaced";
  EXPECT_EQ(TemporaryFilesIn(dir.path()), std::vector<std::string>{}) << "left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveTargetCalls, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return NameOfCase(info); });

}  // namespace
}  // namespace files
