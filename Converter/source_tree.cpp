#include "Converter/source_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace converter {
namespace {

// A folder's path must leave room for one more name below it; deeper folders
// cannot be read or written through a path.
constexpr size_t kFolderPathLimit = PATH_MAX - NAME_MAX - 2;
constexpr int kMaxDepth = 1000;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

DevIno IdFrom(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// Scanned folders stay open for the walk while their descriptor numbers stay
// below a quarter of what the process may open (numbers are taken lowest
// first, so this counts what is open already): the run's own files and the
// output's checks never run short.
size_t KeptFolderBudget() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
  return std::min<size_t>(static_cast<size_t>(limit.rlim_cur) / 4, 4096);
}

// The source is read by the system's own calls, never the output's file
// calls, which a test may play as another file system.
class Scanner {
 public:
  Scanner(SourceTree& tree, const std::optional<DevIno>& output, const FolderListing& list)
      : tree_(tree), output_(output), list_(list), budget_(KeptFolderBudget()) {}

  // `parent`: the open folder holding `folder` (its scan kept it open), or -1
  // to open `path` itself. Folders beyond the budget are closed once read.
  void Scan(int parent, const std::string& name, const std::string& path, SourceFolder& folder, SourceEntry* entry,
            size_t destinationLength, int depth) {
    // The source folder itself may be reached through a link; nothing below it is.
    files::UniqueFd fd(parent >= 0   ? ::openat(parent, name.c_str(), kFolderFlags, 0)
                      : entry != nullptr ? ::openat(AT_FDCWD, path.c_str(), kFolderFlags, 0)
                                         : ::openat(AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    std::vector<ListedEntry> listed;
    ino_t self = 0;
    struct stat st {};
    if (!fd || !list_(fd.get(), listed, self) || ::fstat(fd.get(), &st) != 0) {
      folder.readable = false;
      return;
    }
    // Listing numbers are taken for the entries' inode numbers only where the
    // file system lists "." under the folder's own (some overlays do not);
    // elsewhere each entry is looked at.
    const bool listedNumbersHold = self == st.st_ino;
    // The folder is known by its open handle: a mount point, or a listing
    // number that is not the inode's, gave its parent's entry another.
    if (IdFrom(st) != folder.id) {
      tree_.ids.erase(folder.id);
      folder.id = IdFrom(st);
      tree_.ids.insert(folder.id);
      if (entry != nullptr && output_ && folder.id == *output_) {
        entry->kind = EntryKind::OutputFolder;
        entry->folder.reset();
        tree_.outputMet = path;
        return;
      }
    }
    std::sort(listed.begin(), listed.end(), [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
    folder.entries.reserve(listed.size());
    for (const ListedEntry& l : listed) {
      folder.entries.push_back(SourceEntry{l.name, EntryKind::Unreadable, false, nullptr});
      Classify(fd.get(), folder.id.dev, listedNumbersHold, l, folder.entries.back(), path, destinationLength, depth);
    }
    const bool keep = static_cast<size_t>(fd.get()) < budget_;
    if (!keep) fd.Reset();  // a deep tree never runs out of descriptors
    for (SourceEntry& e : folder.entries) {
      if (e.kind != EntryKind::Folder) continue;
      Scan(keep ? fd.get() : -1, e.name, path + "/" + e.name, *e.folder, &e, destinationLength + 1 + e.name.size(),
           depth + 1);
    }
    if (keep) folder.fd = std::move(fd);
  }

 private:
  // The entry's kind and number from the folder's listing where the file
  // system gives them; a link, an entry of no given type, or any entry of a
  // folder whose listing numbers are not the inodes', is looked at.
  void Classify(int dirFd, dev_t dev, bool listedNumbersHold, const ListedEntry& l, SourceEntry& entry,
                const std::string& path, size_t destinationLength, int depth) {
    struct stat st {};
    if (listedNumbersHold && (l.type == DT_REG || l.type == DT_DIR)) {
      st.st_mode = l.type == DT_REG ? S_IFREG : S_IFDIR;
      st.st_dev = dev;
      st.st_ino = l.ino;
    } else if (l.type == DT_REG || l.type == DT_DIR || l.type == DT_LNK || l.type == DT_UNKNOWN) {
      if (::fstatat(dirFd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.kind = EntryKind::Unreadable;
        return;
      }
    } else {
      entry.kind = EntryKind::Special;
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
        entry.link = true;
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
    entry.folder->id = IdFrom(st);
    tree_.ids.insert(IdFrom(st));
  }

  SourceTree& tree_;
  std::optional<DevIno> output_;
  const FolderListing& list_;
  size_t budget_;
};

}  // namespace

bool ListEntries(int fd, std::vector<ListedEntry>& entries, files::FolderReading reading, ino_t* self) {
  return files::ForEachFolderEntry(
      fd, [&](const dirent64& e) { entries.push_back(ListedEntry{e.d_name, e.d_type, e.d_ino}); }, reading, self);
}

bool ListFolder(int fd, std::vector<ListedEntry>& entries, ino_t& self) {
  return ListEntries(fd, entries, files::FolderReading::Direct, &self);
}

std::optional<DevIno> IdOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdFrom(st);
}

const SourceEntry* SourceFolder::Find(std::string_view name) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), name,
                             [](const SourceEntry& e, std::string_view n) { return e.name < n; });
  return it != entries.end() && it->name == name ? &*it : nullptr;
}

SourceTree ScanSourceTree(const fs::path& source, const std::optional<DevIno>& output, const fs::path& destination,
                          const FolderListing& list) {
  SourceTree tree;
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    tree.root.readable = false;
    return tree;
  }
  tree.ids.insert(IdFrom(st));
  tree.rootId = IdFrom(st);
  tree.root.id = IdFrom(st);
  Scanner(tree, output, list).Scan(-1, "", source.native(), tree.root, nullptr, destination.native().size(), 0);
  return tree;
}

}  // namespace converter
