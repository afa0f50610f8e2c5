#pragma once
// The source tree as the walk meets it, read once before anything is
// written: every entry's kind, and the identity (device, inode) of every
// folder and file, so that a run can prove its writes stay out of the tree.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "files/folder_entries.h"
#include "files/unique_fd.h"

namespace converter {

namespace fs = std::filesystem;

// A file's device and inode number: which file an entry is now, within
// one run (files::FileId also tells it from a later file given the number).
struct DevIno {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const DevIno&) const = default;
};
struct DevInoHash {
  size_t operator()(const DevIno& f) const { return std::hash<uint64_t>()(uint64_t(f.ino) * 1000003u ^ uint64_t(f.dev)); }
};
using DevInos = std::unordered_set<DevIno, DevInoHash>;

// The identity of what `path` names, following links; nothing when it names nothing.
std::optional<DevIno> IdOf(const fs::path& path);

enum class EntryKind {
  Folder,        // walked
  File,          // a regular file, or a link to one
  OutputFolder,  // the run's output folder: skipped
  FolderLink,    // skipped, so that a link can never lead the walk in circles
  DanglingLink,  // names nothing
  LoopingLink,   // resolving it loops
  Special,       // FIFO, socket or device (or a link to one): never opened
  TooDeep,       // a folder whose paths would pass the system's limit
  Unreadable,    // its kind cannot be told
};

struct SourceFolder;

struct SourceEntry {
  std::string name;  // the name's bytes on disk
  EntryKind kind = EntryKind::Unreadable;
  bool link = false;  // a link the scan followed (to a file): only such an entry is opened through a link
  std::unique_ptr<SourceFolder> folder;  // for EntryKind::Folder
};

struct SourceFolder {
  bool readable = true;
  std::vector<SourceEntry> entries;  // sorted by name's bytes: repeatable runs
  DevIno id;
  // The folder as the scan opened it, kept for the walk while descriptors
  // allow (invalid otherwise: the walk opens it again and checks its id).
  files::UniqueFd fd;
  const SourceEntry* Find(std::string_view name) const;
};

struct SourceTree {
  SourceFolder root;
  DevInos ids;  // every walked folder and every file
  std::optional<DevIno> rootId;
  std::optional<fs::path> outputMet;  // where the walk met the output folder, when it lies inside
};

// One entry of a folder's listing, as the file system gives it.
struct ListedEntry {
  std::string name;
  unsigned char type;  // DT_REG and the like
  ino_t ino;           // the listing's number, which some file systems do not take from the inode
};
// Every entry of the open folder `fd` but "." and "..", read from its
// current offset as `reading` says (with `self`, the number "." is listed
// under); false when it could not be read to its end (what was read is in
// `entries`).
bool ListEntries(int fd, std::vector<ListedEntry>& entries, files::FolderReading reading, ino_t* self = nullptr);
// Reads the open folder `fd`: every entry but "." and "..", and the number
// "." is listed under; false when the folder cannot be read.
using FolderListing = std::function<bool(int fd, std::vector<ListedEntry>& entries, ino_t& self)>;
// The system's own listing.
bool ListFolder(int fd, std::vector<ListedEntry>& entries, ino_t& self);

// Reads the tree under `source`. `output`, when met as a folder, is skipped;
// `destination` is where the root's entries go, for the path limit. Each
// folder is read through `list`.
SourceTree ScanSourceTree(const fs::path& source, const std::optional<DevIno>& output,
                          const fs::path& destination, const FolderListing& list = ListFolder);

}  // namespace converter
