#include "Comparison/tunefile/kept_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/file_contents_copy.h"
#include "Comparison/tunefile/file_replace.h"
#include "Comparison/tunefile/tune_file_name.h"
#include "platform/path_text.h"

namespace tune {
namespace {

// A copy ends as a tune file does, so that it opens as one.
constexpr std::string_view kCopySuffix = kTuneFileSuffix;
constexpr char kRecordSuffix[] = ".path";
constexpr size_t kLongestRecord = 4096;  // the longest path the kernel takes
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The folder of one file's copies: only digits and a dash of this program's
// own making, whatever the file is called.
std::string IdentityOf(const struct stat& st) { return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino); }

std::string RecordOf(const std::string& copyName) {
  return copyName.substr(0, copyName.size() - kCopySuffix.size()) + kRecordSuffix;
}

bool IsCopyName(const std::string& name) { return name.size() > kCopySuffix.size() && name.ends_with(kCopySuffix); }

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string Failed(const std::string& step) { return step + ": " + std::strerror(errno); }

// The open folder `fd` is this user's own and no one else may reach into it;
// with `close` one of the user's own that is open to others is closed first.
// Otherwise `why` says which it is not.
bool OwnAndClosed(int fd, const std::string& path, bool close, std::string& why) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return why = Failed("reading the status of " + platform::PathText(path)), false;
  if (st.st_uid != ::geteuid()) return why = platform::PathText(path) + " is another user's folder", false;
  if ((st.st_mode & 077) != 0 && (!close || ::fchmod(fd, 0700) != 0)) {
    return why = platform::PathText(path) + " is open to other users", false;
  }
  return true;
}

// Opens the folder `path` (relative to the open folder `at`; `shown` its
// full path, for a message), making it 0700 with whatever of its parents is
// missing; a folder's parent is synced only when a folder was made in it.
// With `noLink` the folder itself may not be a link; its parents may.
UniqueFd OpenOrMakeFolder(int at, const std::string& path, const std::string& shown, bool noLink, std::string& why) {
  const int flags = kFolderFlags | (noLink ? O_NOFOLLOW : 0);
  UniqueFd fd(Calls().openat(at, path.c_str(), flags, 0));
  if (!fd && noLink && (errno == ELOOP || errno == ENOTDIR)) {
    why = platform::PathText(shown) + " is a link or not a folder";
    return fd;
  }
  if (fd || errno != ENOENT) {
    if (!fd) why = Failed("opening " + platform::PathText(shown));
    return fd;
  }
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  UniqueFd parent;
  if (slash == std::string::npos) {
    parent.Reset(Calls().openat(at, ".", kFolderFlags, 0));
  } else {
    const std::string above = slash == 0 ? "/" : path.substr(0, slash);
    parent = OpenOrMakeFolder(at, above, above, false, why);
    if (!parent) return parent;
  }
  if (!parent) return why = Failed("opening the folder of " + platform::PathText(shown)), UniqueFd();
  if (Calls().mkdirat(parent.get(), name.c_str(), 0700) == 0) {
    if (Calls().syncFolder(parent.get()) != 0) {
      return why = Failed("syncing the folder that holds " + platform::PathText(shown)), UniqueFd();
    }
  } else if (errno != EEXIST) {
    return why = Failed("making " + platform::PathText(shown)), UniqueFd();
  }
  fd.Reset(Calls().openat(parent.get(), name.c_str(), flags, 0));
  if (!fd) why = Failed("opening " + platform::PathText(shown));
  return fd;
}

// The names in the open folder `fd` other than "." and "..", read through the
// file calls in force.
std::vector<std::string> NamesIn(int fd) {
  std::vector<std::string> names;
  alignas(dirent64) std::array<char, 8192> buffer;
  for (ssize_t n; (n = Calls().readFolder(fd, buffer.data(), buffer.size())) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer.data() + at);
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
      at += e->d_reclen;
    }
  }
  return names;
}

// A file of this user's own in the open folder `folder`, opened for reading.
UniqueFd OpenOwnFile(int folder, const std::string& name, struct stat& st) {
  UniqueFd fd(
      Calls().openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!fd) return fd;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return errno = EPERM, UniqueFd();
  return fd;
}

// What a copy's record holds: the path, ended by a zero byte (which no path
// holds), so that a record its save was stopped while writing shows as
// unfinished.
enum class Record { Missing, Unfinished, Complete, Unusable };

// Reads the record `name` in bounded memory into `path`. Unusable when it is
// not this user's own regular file, cannot be read or is too long.
Record ReadRecord(int folder, const std::string& name, std::string& path) {
  struct stat st {};
  const UniqueFd fd = OpenOwnFile(folder, name, st);
  if (!fd) return errno == ENOENT ? Record::Missing : Record::Unusable;
  path.assign(kLongestRecord + 2, '\0');
  size_t got = 0;
  for (ssize_t n; got < path.size() && (n = ::read(fd.get(), path.data() + got, path.size() - got)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Record::Unusable;
    got += static_cast<size_t>(n);
  }
  if (got > kLongestRecord + 1) return Record::Unusable;
  path.resize(got);
  if (path.empty() || path.back() != '\0') return Record::Unfinished;
  path.pop_back();
  return path.empty() || path.find('\0') != std::string::npos ? Record::Unusable : Record::Complete;
}

// Whether the two open files hold the same bytes, compared in bounded memory.
bool SameBytes(int a, int b) {
  struct stat sa {}, sb {};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
  constexpr size_t kChunk = 64 * 1024;
  const auto bufferA = std::make_unique_for_overwrite<char[]>(kChunk);
  const auto bufferB = std::make_unique_for_overwrite<char[]>(kChunk);
  for (off_t at = 0; at < sa.st_size;) {
    const ssize_t n = ::pread(a, bufferA.get(), kChunk, at);
    if (n <= 0) return false;
    for (ssize_t got = 0; got < n;) {
      const ssize_t m = ::pread(b, bufferB.get() + got, static_cast<size_t>(n - got), at + got);
      if (m <= 0) return false;
      got += m;
    }
    if (std::memcmp(bufferA.get(), bufferB.get(), static_cast<size_t>(n)) != 0) return false;
    at += n;
  }
  return true;
}

// Removes a copy and its record, the record first.
void RemoveCopy(int folder, const std::string& name) {
  (void)Calls().unlinkat(folder, RecordOf(name).c_str(), 0);
  (void)Calls().unlinkat(folder, name.c_str(), 0);
}

}  // namespace

std::optional<std::string> KeptCopiesFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return WithoutTrailingSlashes(state) + "/tunediff";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return WithoutTrailingSlashes(home) + "/.local/state/tunediff";
  return std::nullopt;
}

KeptCopy::~KeptCopy() {
  if (!kept_) Drop();
}

bool KeptCopy::Make(int file, const struct stat& st, const std::string& filePath, std::string& why) {
  const std::optional<std::string> folder = KeptCopiesFolder();
  if (!folder) {
    why = "there is no home folder: neither XDG_STATE_HOME nor HOME is set";
    return false;
  }
  const UniqueFd state = OpenOrMakeFolder(AT_FDCWD, *folder, *folder, true, why);
  if (!state || !OwnAndClosed(state.get(), *folder, true, why)) return false;
  const std::string identity = IdentityOf(st);
  const std::string own = *folder + "/" + identity;
  UniqueFd made = OpenOrMakeFolder(state.get(), identity, own, true, why);
  if (!made || !OwnAndClosed(made.get(), own, true, why)) return false;
  UniqueFd copy = CreateExclusive(made.get(), "", std::string(kCopySuffix), 0600, name_);
  if (!copy) return why = Failed("making the copy in " + platform::PathText(own)), false;
  // From here on Drop removes what is made.
  folder_ = std::move(made);
  fd_ = std::move(copy);
  path_ = own + "/" + name_;
  if (!CopyContents(file, fd_.get())) return why = Failed("copying the file"), Drop(), false;
  if (Calls().syncFile(fd_.get()) != 0) return why = Failed("syncing the copy"), Drop(), false;
  UniqueFd record(Calls().openat(folder_.get(), RecordOf(name_).c_str(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!record) return why = Failed("making the copy's record"), Drop(), false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(filePath.c_str());
  if (!WriteAllAt(record.get(), {bytes, filePath.size() + 1})) {  // the path and its ending zero byte
    return why = Failed("writing the copy's record"), Drop(), false;
  }
  if (Calls().syncFile(record.get()) != 0) return why = Failed("syncing the copy's record"), Drop(), false;
  if (!record.Close()) return why = Failed("closing the copy's record"), Drop(), false;
  if (Calls().syncFolder(folder_.get()) != 0) {
    return why = Failed("syncing " + platform::PathText(own)), Drop(), false;
  }
  return true;
}

void KeptCopy::Drop() {
  if (folder_ && !name_.empty()) RemoveCopy(folder_.get(), name_);
  fd_.Reset();
  folder_.Reset();
  name_.clear();
  path_.clear();
}

KeptCopies FindKeptCopies(int file, const struct stat& st, Tidy tidy) {
  KeptCopies found;
  const std::optional<std::string> folder = KeptCopiesFolder();
  if (!folder) return found;
  const std::string identity = IdentityOf(st);
  const std::string own = *folder + "/" + identity;
  const UniqueFd copies(Calls().openat(AT_FDCWD, own.c_str(), kFolderFlags | O_NOFOLLOW, 0));
  if (!copies) return found;  // the common case: one failed lookup
  // The folder opened must be the entry of a state folder of the user's own.
  const UniqueFd state(Calls().openat(AT_FDCWD, folder->c_str(), kFolderFlags | O_NOFOLLOW, 0));
  struct stat opened {}, entry {};
  std::string why;
  if (!state || !OwnAndClosed(state.get(), *folder, false, why) || !OwnAndClosed(copies.get(), own, false, why) ||
      ::fstat(copies.get(), &opened) != 0 ||
      ::fstatat(state.get(), identity.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(opened, entry)) {
    return found;
  }
  struct Found {
    struct timespec made;
    std::string name;
  };
  std::vector<Found> kept;
  for (const std::string& name : NamesIn(copies.get())) {
    if (!IsCopyName(name)) continue;
    struct stat copySt {}, named {};
    const UniqueFd copy = OpenOwnFile(copies.get(), name, copySt);
    if (!copy) continue;
    std::string recorded;
    const Record record = ReadRecord(copies.get(), RecordOf(name), recorded);
    if (record == Record::Missing || record == Record::Unfinished) {
      // Its save was stopped before the record was complete; none runs now.
      if (tidy == Tidy::Yes) RemoveCopy(copies.get(), name);
      continue;
    }
    if (record != Record::Complete || ::stat(recorded.c_str(), &named) != 0 || !SameFile(named, st)) continue;
    if (SameBytes(copy.get(), file)) {
      if (tidy == Tidy::Yes) RemoveCopy(copies.get(), name);
      continue;
    }
    kept.push_back({copySt.st_mtim, name});
  }
  std::sort(kept.begin(), kept.end(), [](const Found& a, const Found& b) {
    if (a.made.tv_sec != b.made.tv_sec) return a.made.tv_sec > b.made.tv_sec;
    if (a.made.tv_nsec != b.made.tv_nsec) return a.made.tv_nsec > b.made.tv_nsec;
    return a.name > b.name;
  });
  found.folder = own;
  for (const Found& f : kept) found.newestFirst.push_back(own + "/" + f.name);
  return found;
}

}  // namespace tune
