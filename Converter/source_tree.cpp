#include "Converter/source_tree.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Comparison/tunefile/folder_stream.h"

namespace converter {
namespace {

// A folder's path must leave room for one more name below it; deeper folders
// cannot be read or written through a path.
constexpr size_t kFolderPathLimit = PATH_MAX - NAME_MAX - 2;
constexpr int kMaxDepth = 1000;

FileId IdFrom(const struct stat& st) { return {st.st_dev, st.st_ino}; }

class Scanner {
 public:
  Scanner(SourceTree& tree, const std::optional<FileId>& output) : tree_(tree), output_(output) {}

  // One descriptor open at a time: a deep tree never runs out of them.
  void Scan(const std::string& path, SourceFolder& folder, size_t destinationLength, int depth) {
    {
      tune::FolderStream dir(tune::UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
      if (!dir.ok()) {
        folder.readable = false;
        return;
      }
      while (const dirent* e = dir.Next()) folder.entries.push_back(SourceEntry{e->d_name, EntryKind::Unreadable, nullptr});
      if (errno != 0) folder.readable = false;
      std::sort(folder.entries.begin(), folder.entries.end(),
                [](const SourceEntry& a, const SourceEntry& b) { return a.name < b.name; });
      for (SourceEntry& entry : folder.entries) Classify(dir.fd(), entry, path, destinationLength, depth);
    }  // closed before the subfolders are read

    for (SourceEntry& entry : folder.entries) {
      if (entry.kind != EntryKind::Folder) continue;
      Scan(path + "/" + entry.name, *entry.folder, destinationLength + 1 + entry.name.size(), depth + 1);
    }
  }

 private:
  void Classify(int dirFd, SourceEntry& entry, const std::string& path, size_t destinationLength, int depth) {
    struct stat st {};
    if (::fstatat(dirFd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      entry.kind = EntryKind::Unreadable;
      return;
    }
    if (S_ISLNK(st.st_mode)) {
      struct stat target {};
      if (::fstatat(dirFd, entry.name.c_str(), &target, 0) != 0) {
        entry.kind = errno == ELOOP ? EntryKind::LoopingLink
                     : (errno == ENOENT || errno == ENOTDIR) ? EntryKind::DanglingLink
                                                             : EntryKind::Unreadable;
        return;
      }
      if (S_ISDIR(target.st_mode)) {
        entry.kind = EntryKind::FolderLink;
      } else if (S_ISREG(target.st_mode)) {
        entry.kind = EntryKind::File;
        tree_.ids.insert(IdFrom(target));
      } else {
        entry.kind = EntryKind::Special;
      }
      return;
    }
    if (S_ISREG(st.st_mode)) {
      entry.kind = EntryKind::File;
      tree_.ids.insert(IdFrom(st));
      return;
    }
    if (!S_ISDIR(st.st_mode)) {
      entry.kind = EntryKind::Special;
      return;
    }
    if (output_ && IdFrom(st) == *output_) {
      entry.kind = EntryKind::OutputFolder;
      tree_.outputMet = path + "/" + entry.name;
      return;
    }
    const size_t longest = std::max(path.size(), destinationLength) + 1 + entry.name.size();
    if (longest > kFolderPathLimit || depth + 1 > kMaxDepth) {
      entry.kind = EntryKind::TooDeep;
      return;
    }
    entry.kind = EntryKind::Folder;
    entry.folder = std::make_unique<SourceFolder>();
    tree_.ids.insert(IdFrom(st));
  }

  SourceTree& tree_;
  std::optional<FileId> output_;
};

}  // namespace

std::optional<FileId> IdOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdFrom(st);
}

const SourceEntry* SourceFolder::Find(std::string_view name) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), name,
                             [](const SourceEntry& e, std::string_view n) { return e.name < n; });
  return it != entries.end() && it->name == name ? &*it : nullptr;
}

SourceTree ScanSourceTree(const fs::path& source, const std::optional<FileId>& output, const fs::path& destination) {
  SourceTree tree;
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    tree.root.readable = false;
    return tree;
  }
  tree.ids.insert(IdFrom(st));
  tree.rootId = IdFrom(st);
  Scanner(tree, output).Scan(source.native(), tree.root, destination.native().size(), 0);
  return tree;
}

}  // namespace converter
