#include "Converter/output_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Comparison/tunefile/read_only_file.h"
#include "Converter/file_names.h"

namespace converter {
namespace {

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace

OutputTree::OutputTree(const fs::path& root, const FileIds& source) : source_(source), rootPath_(root) {
  int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  fs::path shown = "/";
  for (const fs::path& part : root.relative_path()) {
    if (part.empty()) continue;
    shown /= part;
    const int next = Step(fd, part.native(), shown, rootWhy_);
    ::close(fd);
    fd = next;
    if (fd < 0) break;
  }
  if (fd >= 0 && IsSource(fd)) {
    rootWhy_ = "the output folder " + LogText(rootPath_) + " belongs to the source tree";
    ::close(fd);
    fd = -1;
  }
  if (fd < 0 && rootWhy_.empty()) rootWhy_ = "the output folder " + LogText(rootPath_) + " cannot be opened";
  root_ = fd;
}

OutputTree::~OutputTree() {
  if (cached_ >= 0) ::close(cached_);
  if (root_ >= 0) ::close(root_);
}

bool OutputTree::IsSource(int fd) const {
  struct stat st {};
  return ::fstat(fd, &st) != 0 || source_.count({st.st_dev, st.st_ino}) != 0;
}

// One step down, opened without following a link; made first when missing
// (a folder the run creates), then opened the same way, whatever stands
// there by then.
int OutputTree::Step(int parent, const std::string& name, const fs::path& shown, std::string& why) const {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  if (parent < 0) return -1;
  int fd = ::openat(parent, name.c_str(), kFlags);
  if (fd >= 0) return fd;
  if (errno == ENOENT) {
    if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) {
      why = "the folder " + LogText(shown) + " cannot be made: " + ErrorText(errno);
      return -1;
    }
    fd = ::openat(parent, name.c_str(), kFlags);
    if (fd >= 0) return fd;
  }
  const int error = errno;
  struct stat st {};
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    why = "the output folder " + LogText(shown) + " is a link";
  else if (error == ENOTDIR)
    why = LogText(shown) + " is not a folder";
  else
    why = "the folder " + LogText(shown) + " cannot be opened: " + ErrorText(error);
  return -1;
}

int OutputTree::Folder(const std::vector<std::string>& names, std::string& why) {
  if (root_ < 0) {
    why = rootWhy_;
    return -1;
  }
  if (names.empty()) return root_;
  if (cached_ >= 0 && names == cachedNames_) return cached_;
  if (cached_ >= 0) ::close(cached_);
  cached_ = -1;
  cachedNames_.clear();
  int fd = root_;
  fs::path shown = rootPath_;
  for (const std::string& name : names) {
    shown /= name;
    const int next = Step(fd, name, shown, why);
    if (fd != root_) ::close(fd);
    fd = next;
    if (fd < 0) return -1;
    // A source folder moved or bind-mounted into the output is never written into.
    if (IsSource(fd)) {
      ::close(fd);
      why = "the output folder " + LogText(shown) + " belongs to the source tree";
      return -1;
    }
  }
  cached_ = fd;
  cachedNames_ = names;
  return fd;
}

bool OutputTree::MayReplace(int folder, const std::string& name, std::string& why) const {
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  // A link itself is replaced, never what it names, so only the entry counts.
  if (source_.count({st.st_dev, st.st_ino}) != 0) {
    why = "it is a file of the source tree";
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = "a folder of that name is in the way";
    return false;
  }
  if (tune::IsReadOnlyFile(st)) {
    why = "the file there is read-only";
    return false;
  }
  return true;
}

int OutputTree::OldFile(int folder, const std::string& name) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace converter
