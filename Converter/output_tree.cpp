#include "Converter/output_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "Comparison/tunefile/read_only_file.h"
#include "Converter/file_names.h"

namespace converter {
namespace {

std::string ErrorText(int error) { return std::strerror(error); }

std::optional<FileId> IdOfOpen(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

fs::path Below(fs::path at, const std::vector<std::string>& names) {
  for (const std::string& name : names) at /= name;
  return at;
}

}  // namespace

OutputTree::OutputTree(const fs::path& root, const FileIds& source, fs::path sourceShown)
    : source_(source), sourceShown_(std::move(sourceShown)), rootPath_(root) {
  tune::UniqueFd fd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  fs::path shown = "/";
  for (const fs::path& part : root.relative_path()) {
    if (part.empty()) continue;
    shown /= part;
    fd = Step(fd.get(), part.native(), shown, rootWhy_);
    if (!fd) break;
  }
  if (fd && IsSource(fd.get())) {
    rootWhy_ = "the output folder " + LogText(rootPath_) + " belongs to the source tree";
    fd.Reset();
  }
  if (!fd && rootWhy_.empty()) rootWhy_ = "the output folder " + LogText(rootPath_) + " cannot be opened";
  if (const auto id = fd ? IdOfOpen(fd.get()) : std::nullopt) usedFolders_.emplace(*id, std::vector<std::string>{});
  root_ = std::move(fd);
}

bool OutputTree::IsSource(int fd) const {
  const auto id = IdOfOpen(fd);
  return !id || source_.count(*id) != 0;
}

bool OutputTree::UsedOnce(int fd, const std::vector<std::string>& names, const fs::path& shown, std::string& why) {
  const auto id = IdOfOpen(fd);
  if (!id) {
    why = "the folder " + LogText(shown) + " cannot be opened: " + ErrorText(errno);
    return false;
  }
  const auto [used, first] = usedFolders_.emplace(*id, names);
  if (first || used->second == names) return true;
  why = "the output folder " + LogText(shown) + " is the one already used for " +
        LogText(Below(sourceShown_, used->second));
  return false;
}

// One step down, opened without following a link; made first when missing
// (a folder the run creates), then opened the same way, whatever stands
// there by then.
tune::UniqueFd OutputTree::Step(int parent, const std::string& name, const fs::path& shown, std::string& why) const {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  if (parent < 0) return {};
  tune::UniqueFd fd(::openat(parent, name.c_str(), kFlags));
  if (fd) return fd;
  if (errno == ENOENT) {
    if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) {
      why = "the folder " + LogText(shown) + " cannot be made: " + ErrorText(errno);
      return {};
    }
    fd.Reset(::openat(parent, name.c_str(), kFlags));
    if (fd) return fd;
  }
  const int error = errno;
  struct stat st {};
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    why = "the output folder " + LogText(shown) + " is a link";
  else if (error == ENOTDIR)
    why = LogText(shown) + " is not a folder";
  else
    why = "the folder " + LogText(shown) + " cannot be opened: " + ErrorText(error);
  return {};
}

int OutputTree::Folder(const std::vector<std::string>& names, std::string& why) {
  if (!root_) {
    why = rootWhy_;
    return -1;
  }
  if (names.empty()) return root_.get();
  if (cached_ && names == cachedNames_) return cached_.get();
  cached_.Reset();
  cachedNames_.clear();
  tune::UniqueFd fd;
  std::vector<std::string> at;
  fs::path shown = rootPath_;
  for (const std::string& name : names) {
    shown /= name;
    at.push_back(name);
    fd = Step(at.size() == 1 ? root_.get() : fd.get(), name, shown, why);
    if (!fd) return -1;
    // A source folder moved or bind-mounted into the output is never written into.
    if (IsSource(fd.get())) {
      why = "the output folder " + LogText(shown) + " belongs to the source tree";
      return -1;
    }
    if (!UsedOnce(fd.get(), at, shown, why)) return -1;
  }
  cached_ = std::move(fd);
  cachedNames_ = names;
  return cached_.get();
}

bool OutputTree::MayReplace(int folder, const std::string& name, const fs::path& from, std::string& why) const {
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
  // The same source entry may write its file again (a note that is also a
  // legacy file is converted, then copied); another one may not.
  if (const auto wrote = written_.find({st.st_dev, st.st_ino}); wrote != written_.end() && wrote->second != from) {
    why = "the output already holds the file written for " + LogText(wrote->second) + " under that name";
    return false;
  }
  if (tune::IsReadOnlyFile(st)) {
    why = "the file there is read-only";
    return false;
  }
  return true;
}

void OutputTree::Wrote(int folder, const std::string& name, const fs::path& from, const tune::UniqueFd& replaced) {
  // The replaced file is gone: its inode number may come back for another file.
  if (replaced) {
    if (const auto old = IdOfOpen(replaced.get())) written_.erase(*old);
  }
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) written_[{st.st_dev, st.st_ino}] = from;
}

tune::UniqueFd OutputTree::OldFile(int folder, const std::string& name) {
  tune::UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd.Reset();
  return fd;
}

}  // namespace converter
