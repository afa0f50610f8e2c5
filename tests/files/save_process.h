#pragma once
// A save run in a child process, so that a test may put its own file calls in
// force, act as another user or in a namespace of its own, and lose nothing
// when the save goes wrong. The child has a time limit of its own: a save
// that blocks ends the child instead of hanging the test.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/effective_user.h"
#include "files/file_calls.h"
#include "files/file_replace.h"
#include "files/file_save.h"
#include "support/temp_dir.h"

namespace files::save_process {

using testing_support::ReadWholeFile;
using testing_support::TempDir;

// What these saves leave on disk: names of their own, none of a program's.
inline constexpr SaveNames kSaveNames{"saves-test", ".copy", {".saves-test-unfinished-", ""}};
inline constexpr TemporaryName kUnfinishedSave = kSaveNames.unfinished;

// The bytes a file holds before the save, and the bytes saved.
inline const std::vector<uint8_t> kOldBytes(50000, 0xCC);
inline const std::vector<uint8_t> kNewBytes(70000, 0x5A);

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ::chmod(path.c_str(), mode);
}

// The value of the extended attribute `name` of the file at `path`; nothing
// where it has none.
inline std::optional<std::vector<char>> AttributeOf(const std::string& path, const char* name) {
  std::vector<char> value(4096);
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  if (n < 0) return std::nullopt;
  value.resize(static_cast<size_t>(n));
  return value;
}

// A test's name made of a case's `name`.
template <class Info>
std::string NameOfCase(const Info& info) {
  std::string n = info.param.name;
  for (char& ch : n) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
}

inline struct stat LinkStat(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

// Temporary files a save left in `folder`.
inline std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (kUnfinishedSave.Matches(name)) left.push_back(name);
  }
  return left;
}

// `calls` on a file system without unnamed files: the save names its new file
// while it writes it.
inline FileCalls WithoutUnnamedFiles(FileCalls calls) {
  calls.openat = [real = calls.openat](int folder, const char* name, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) return errno = EOPNOTSUPP, -1;
    return real(folder, name, flags, mode);
  };
  return calls;
}

// `calls` where no new file may be made in the file's folder: a save writes
// the file in place.
inline FileCalls InPlaceOnly(FileCalls calls) {
  calls.faccessat = [real = calls.faccessat](int folder, const char* name, int mode, int flags) {
    if (std::string_view(name) == "." && mode == W_OK) return errno = EACCES, -1;
    return real(folder, name, mode, flags);
  };
  return calls;
}

// How the save in the child runs.
struct SaveRun {
  std::optional<FileCalls> calls = {};           // the file calls in force
  std::optional<std::pair<uid_t, gid_t>> as = {};  // root becomes this user first
  std::string stateHome = {};                    // XDG_STATE_HOME
  std::function<bool()> before = {};             // runs first, as root; false ends the child
};

constexpr int kSetupFailed = 100;

// Saves kNewBytes to `path` in a child; the save's outcome, or nothing when the
// child failed to set up, died or ran out of time.
inline std::optional<SaveResult::Outcome> SaveInChild(const std::string& path, const SaveRun& run) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(60);
    if (run.before && !run.before()) ::_exit(kSetupFailed);
    if (run.as && (::setgroups(0, nullptr) != 0 || ::setresgid(run.as->second, run.as->second, run.as->second) != 0 ||
                   ::setresuid(run.as->first, run.as->first, run.as->first) != 0)) {
      ::_exit(kSetupFailed);
    }
    if (run.as) ForgetEffectiveUser();
    ::setenv("XDG_STATE_HOME", run.stateHome.c_str(), 1);
    std::optional<ScopedFileCalls> calls;
    if (run.calls) calls.emplace(*run.calls);
    ::_exit(static_cast<int>(SaveFile(kSaveNames, path, kNewBytes).outcome));
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::nullopt;
  const int code = WEXITSTATUS(status);
  if (code > static_cast<int>(SaveResult::Outcome::Displaced)) return std::nullopt;
  return static_cast<SaveResult::Outcome>(code);
}

inline const char* OutcomeName(std::optional<SaveResult::Outcome> o) {
  if (!o) return "no outcome";
  switch (*o) {
    case SaveResult::Outcome::Saved: return "saved";
    case SaveResult::Outcome::Failed: return "failed";
    case SaveResult::Outcome::NoCopy: return "no copy";
    case SaveResult::Outcome::Damaged: return "damaged";
    case SaveResult::Outcome::Busy: return "busy";
    case SaveResult::Outcome::Displaced: return "displaced";
  }
  return "?";
}

}  // namespace files::save_process
