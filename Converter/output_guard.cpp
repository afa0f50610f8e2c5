#include "Converter/output_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <unordered_set>

#include "Converter/file_names.h"

namespace converter {
namespace {

bool InTree(const SourceTree& tree, const struct stat& st) { return tree.ids.count({st.st_dev, st.st_ino}) != 0; }

// An entry of `folder` that a write of the run would replace or follow into
// the tree: a link or a hard link named like an entry of the matching source
// folder, or like a tune file. Names are matched without regard to case, as
// a case-insensitive file system would.
std::optional<fs::path> EntryIntoTree(const SourceTree& tree, const SourceFolder& source, const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::unordered_set<std::string> names;
  for (const SourceEntry& e : source.entries) names.insert(FoldCase(e.name));
  std::optional<fs::path> found;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_type == DT_DIR) continue;  // a mirror folder: checked on its own
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (names.count(FoldCase(name)) == 0 && !EndsWithNoCase(name, ".kora")) continue;
    const fs::path p = folder / name;
    struct stat target {};
    if (::stat(p.c_str(), &target) == 0 && InTree(tree, target)) {
      found = p;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::optional<fs::path> Check(const SourceTree& tree, const SourceFolder& source, const fs::path& mirror) {
  struct stat st {};
  if (::stat(mirror.c_str(), &st) != 0) return std::nullopt;  // made by the run: nothing below it exists yet
  if (InTree(tree, st)) return mirror;
  if (!S_ISDIR(st.st_mode)) return std::nullopt;
  if (auto entry = EntryIntoTree(tree, source, mirror)) return entry;
  for (const SourceEntry& e : source.entries) {
    if (e.kind != EntryKind::Folder) continue;
    if (auto hit = Check(tree, *e.folder, mirror / e.name)) return hit;
  }
  return std::nullopt;
}

// The first entry below the open folder `fd` that is not a folder (links are
// not followed). Folders alone hold nothing of the source: the run would
// make them anyway.
std::optional<fs::path> FirstNonFolder(int fd, const fs::path& shown, int depth) {
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return shown;  // unreadable: cannot be shown to be empty
  }
  std::optional<fs::path> found;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) || depth > 100) {
      found = shown / e->d_name;
      break;
    }
    const int sub = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    found = sub < 0 ? std::optional<fs::path>(shown / e->d_name) : FirstNonFolder(sub, shown / e->d_name, depth + 1);
    if (found) break;
  }
  ::closedir(dir);
  return found;
}

}  // namespace

fs::path NormalOutputPath(const fs::path& output) {
  std::error_code ec;
  fs::path p = fs::absolute(output, ec);
  if (ec) p = output;
  p = p.lexically_normal();
  if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();  // "a/b/" is "a/b"
  const fs::path resolved = fs::weakly_canonical(p, ec);
  return ec ? p : resolved;
}

std::optional<Overlap> FindOverlap(const SourceTree& tree, const fs::path& output) {
  struct stat st {};
  if (::stat(output.c_str(), &st) == 0 && InTree(tree, st))
    return Overlap{output, FileId{st.st_dev, st.st_ino} == tree.rootId ? OverlapKind::OutputIsSource
                                                                       : OverlapKind::ThroughEntry};
  if (tree.outputMet) {
    const int fd = ::open(output.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto held = fd < 0 ? std::optional<fs::path>(output) : FirstNonFolder(fd, output, 0);
    if (held) return Overlap{*held, OverlapKind::HoldsSourceEntries};
  }
  if (auto hit = Check(tree, tree.root, output)) return Overlap{*hit, OverlapKind::ThroughEntry};
  return std::nullopt;
}

}  // namespace converter
