#include "Converter/output_guard.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "Converter/file_names.h"

namespace converter {
namespace {

bool InTree(const SourceTree& tree, const struct stat& st) { return tree.ids.count({st.st_dev, st.st_ino}) != 0; }

// A link in `folder` that a write of the run would follow into the tree: one
// named like an entry of the matching source folder, or like a tune file.
std::optional<fs::path> LinkIntoTree(const SourceTree& tree, const SourceFolder& source, const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<fs::path> found;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (source.Find(name) == nullptr && !EndsWithNoCase(name, ".kora")) continue;
    const fs::path p = folder / name;
    struct stat link {}, target {};
    if (::lstat(p.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) continue;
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
  if (auto link = LinkIntoTree(tree, source, mirror)) return link;
  for (const SourceEntry& e : source.entries) {
    if (e.kind != EntryKind::Folder) continue;
    if (auto hit = Check(tree, *e.folder, mirror / e.name)) return hit;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Overlap> FindOverlap(const SourceTree& tree, const fs::path& output) {
  auto hit = Check(tree, tree.root, output);
  if (!hit) return std::nullopt;
  return Overlap{*hit, *hit == output};
}

}  // namespace converter
