#include "Converter/output_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_set>
#include <utility>

#include "tunefile/tune_file_name.h"
#include "Converter/file_names.h"
#include "Converter/output_listing.h"
#include "files/file_calls.h"
#include "files/unique_fd.h"

namespace converter {
namespace {

using files::Calls;

bool InTree(const SourceTree& tree, const struct stat& st) { return tree.ids.count({st.st_dev, st.st_ino}) != 0; }

// An entry of the open output folder `fd` (listed as `entries`, its path
// `folder`) that a write of the run would replace or follow into the tree: a
// link or a hard link named like an entry of the matching source folder, or
// like a tune file. Names are matched without regard to case, as a
// case-insensitive file system would.
std::optional<fs::path> EntryIntoTree(const SourceTree& tree, const SourceFolder& source, int fd,
                                      const std::vector<ListedEntry>& entries, const fs::path& folder) {
  std::unordered_set<std::string> names;
  for (const SourceEntry& e : source.entries) names.insert(FoldCase(e.name));
  for (const ListedEntry& e : entries) {
    if (e.type == DT_DIR) continue;  // a mirror folder: checked on its own
    if (names.count(FoldCase(e.name)) == 0 && !EndsWithNoCase(e.name, tune::kTuneFileSuffix)) continue;
    struct stat target {};
    if (Calls().fstatat(fd, e.name.c_str(), &target, 0) == 0 && InTree(tree, target)) return folder / e.name;
  }
  return std::nullopt;
}

// The output's mirror `mirror` of the source folder `source`: the entry
// `name` of the open folder `parent` (links followed, as a write's path would
// be), or with `parent` -1 the output folder itself. Each folder listed is
// kept in `listings` for the walk.
std::optional<fs::path> Check(const SourceTree& tree, const SourceFolder& source, int parent, const std::string& name,
                              const fs::path& mirror, OutputListings* listings) {
  struct stat st {};
  const bool top = parent < 0;
  // The output folder itself by its (absolute) path, one below it by its
  // name in its parent.
  const int from = top ? AT_FDCWD : parent;
  const char* at = top ? mirror.c_str() : name.c_str();
  // Opened first, and its status read through it: a folder costs an open and
  // a status, as in the walk. O_DIRECTORY opens nothing but a folder.
  const files::UniqueFd folder(Calls().openat(from, at, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC, 0));
  if (!folder) {
    // Not there (made by the run: nothing below it exists yet), not a folder,
    // or a folder that cannot be opened: that holds nothing a write could
    // reach, as the walk cannot open it either and reports each write into
    // it. Only what it is itself counts.
    if (errno == ENOENT) return std::nullopt;
    return Calls().fstatat(from, at, &st, 0) == 0 && InTree(tree, st) ? std::optional<fs::path>(mirror)
                                                                       : std::nullopt;
  }
  if (files::FileStatus(folder.get(), st) != 0) return std::nullopt;
  if (InTree(tree, st)) return mirror;
  std::vector<ListedEntry> entries;
  const bool whole = ListOutputFolder(folder.get(), entries);
  if (auto entry = EntryIntoTree(tree, source, folder.get(), entries, mirror)) return entry;
  if (listings != nullptr && whole) listings->insert_or_assign(DevIno{st.st_dev, st.st_ino}, std::move(entries));
  for (const SourceEntry& e : source.entries) {
    if (e.kind != EntryKind::Folder) continue;
    if (auto hit = Check(tree, *e.folder, folder.get(), e.name, mirror / e.name, listings)) return hit;
  }
  return std::nullopt;
}

// Each level keeps its folder open while the one below it is read, so the
// walk holds one descriptor (and one stack frame) per level. 100 levels stay
// far below the usual limit of 1024 descriptors a process may hold; a chain
// of folders deeper than that is not shown to be empty, and the run is
// refused rather than risk writing among source entries.
constexpr int kMaxEmptyFolderDepth = 100;

// The first entry below the open folder `folder` that is not a folder (links
// are not followed). Folders alone hold nothing of the source: the run would
// make them anyway. The folder's entries are read whole before any folder
// below it is opened, so each level holds its descriptor and its names only.
std::optional<fs::path> FirstNonFolder(const files::UniqueFd& folder, const fs::path& shown, int depth) {
  std::vector<ListedEntry> entries;
  if (!ListOutputFolder(folder.get(), entries)) return shown;  // unreadable: cannot be shown to be empty
  for (const ListedEntry& e : entries) {
    const fs::path entry = shown / e.name;
    struct stat st {};
    if (Calls().fstatat(folder.get(), e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        depth > kMaxEmptyFolderDepth)
      return entry;
    const files::UniqueFd sub(
        Calls().openat(folder.get(), e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!sub) return entry;
    if (auto found = FirstNonFolder(sub, entry, depth + 1)) return found;
  }
  return std::nullopt;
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

std::optional<Overlap> FindOverlap(const SourceTree& tree, const fs::path& output, OutputListings* listings) {
  struct stat st {};
  if (Calls().fstatat(AT_FDCWD, output.c_str(), &st, 0) == 0 && InTree(tree, st))
    return Overlap{output, DevIno{st.st_dev, st.st_ino} == tree.rootId ? OverlapKind::OutputIsSource
                                                                       : OverlapKind::ThroughEntry};
  if (tree.outputMet) {
    const files::UniqueFd folder(Calls().openat(AT_FDCWD, output.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    const auto held = folder ? FirstNonFolder(folder, output, 0) : std::optional<fs::path>(output);
    if (held) return Overlap{*held, OverlapKind::HoldsSourceEntries};
  }
  if (auto hit = Check(tree, tree.root, -1, "", output, listings)) return Overlap{*hit, OverlapKind::ThroughEntry};
  return std::nullopt;
}

}  // namespace converter
