#include "Comparison/tunefile/kept_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/file_contents_copy.h"
#include "Comparison/tunefile/file_replace.h"
#include "Comparison/tunefile/folder_stream.h"
#include "Comparison/tunefile/tune_file_name.h"
#include "platform/path_text.h"

namespace tune {
namespace {

// A copy ends as a tune file does, so that it opens as one.
constexpr std::string_view kCopySuffix = kTuneFileSuffix;
constexpr char kRecordSuffix[] = ".path";
constexpr size_t kLongestRecord = 4096;  // the longest path the kernel takes

// Every copy of one file starts with its device and inode: only digits and
// dashes of this program's own making, whatever the file is called.
std::string PrefixOf(const struct stat& st) {
  return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + "-";
}

std::string RecordOf(const std::string& copyName) {
  return copyName.substr(0, copyName.size() - kCopySuffix.size()) + kRecordSuffix;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folder and its missing parents, as the user's private state folders are made.
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    (void)::mkdir(path.substr(0, slash).c_str(), 0700);
  }
  (void)::mkdir(path.c_str(), 0700);
}

// The folder, when it is this user's own and no one else may write into it;
// with `makeOwn` made when missing and closed to others when it is open.
UniqueFd OpenOwnFolder(const std::string& path, bool makeOwn) {
  if (makeOwn) MakeFolders(path);
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0) return UniqueFd();
  if (st.st_uid != ::geteuid()) return errno = EPERM, UniqueFd();
  if ((st.st_mode & 077) != 0 && (!makeOwn || ::fchmod(fd.get(), 0700) != 0)) return errno = EPERM, UniqueFd();
  return fd;
}

// The path a copy's record holds, read in bounded memory; nothing when the
// record is missing, not this user's own regular file, or too long.
std::optional<std::string> ReadRecord(int folder, const std::string& name) {
  UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return std::nullopt;
  std::string path(kLongestRecord + 1, '\0');
  size_t got = 0;
  for (ssize_t n; got < path.size() && (n = ::read(fd.get(), path.data() + got, path.size() - got)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    got += static_cast<size_t>(n);
  }
  if (got == 0 || got > kLongestRecord) return std::nullopt;
  path.resize(got);
  return path;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::optional<std::string> KeptCopiesFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return WithoutTrailingSlashes(state) + "/tunediff";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return WithoutTrailingSlashes(home) + "/.local/state/tunediff";
  return std::nullopt;
}

bool KeptCopy::Make(int file, const struct stat& st, const std::string& filePath, std::string& why) {
  const std::optional<std::string> folder = KeptCopiesFolder();
  if (!folder) {
    why = "there is no home folder: neither XDG_STATE_HOME nor HOME is set";
    return false;
  }
  folder_ = OpenOwnFolder(*folder, true);
  if (folder_) fd_ = CreateExclusive(folder_.get(), PrefixOf(st), std::string(kCopySuffix), 0600, name_);
  bool ok = fd_.valid();
  if (ok) {
    path_ = *folder + "/" + name_;
    ok = CopyContents(file, fd_.get()) && Calls().syncFile(fd_.get()) == 0;
  }
  if (ok) {
    UniqueFd record(Calls().openat(folder_.get(), RecordOf(name_).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    const auto* bytes = reinterpret_cast<const uint8_t*>(filePath.data());
    // The folder's own entry too, for a folder made just now.
    const UniqueFd parent(::openat(folder_.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ok = record && WriteAllAt(record.get(), {bytes, filePath.size()}) && Calls().syncFile(record.get()) == 0 &&
         record.Close() && Calls().syncFolder(folder_.get()) == 0 && parent && Calls().syncFolder(parent.get()) == 0;
  }
  if (!ok) {
    why = platform::PathText(*folder) + ": " + std::strerror(errno);
    Drop();
  }
  return ok;
}

void KeptCopy::Drop() {
  if (folder_ && !name_.empty()) {
    (void)::unlinkat(folder_.get(), RecordOf(name_).c_str(), 0);
    (void)::unlinkat(folder_.get(), name_.c_str(), 0);
    (void)Calls().syncFolder(folder_.get());
  }
  fd_.Reset();
  folder_.Reset();
  name_.clear();
  path_.clear();
}

std::vector<std::string> KeptCopiesOf(const struct stat& file) {
  std::vector<std::string> found;
  const std::optional<std::string> folder = KeptCopiesFolder();
  if (!folder) return found;
  FolderStream dir(OpenOwnFolder(*folder, false));
  if (!dir.ok()) return found;
  const std::string prefix = PrefixOf(file);
  while (const dirent* e = dir.Next()) {
    const std::string name = e->d_name;
    if (!name.starts_with(prefix) || name.size() <= prefix.size() + kCopySuffix.size() ||
        !name.ends_with(kCopySuffix)) {
      continue;
    }
    struct stat copy {}, now {};
    if (::fstatat(dir.fd(), name.c_str(), &copy, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(copy.st_mode) ||
        copy.st_uid != ::geteuid()) {
      continue;
    }
    const std::optional<std::string> recorded = ReadRecord(dir.fd(), RecordOf(name));
    if (recorded && ::stat(recorded->c_str(), &now) == 0 && SameFile(now, file)) found.push_back(*folder + "/" + name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace tune
