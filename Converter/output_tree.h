#pragma once
// Where a run writes: the output tree, reached only through folder handles
// opened step by step from its root without following links, each checked
// against the identities of the source tree read at the start. A link or a
// source folder that turns up in the output, even while the run is busy,
// makes that one write fail instead of leading it into the source.
//
// The tree also keeps the identity of every folder it used and every file
// it wrote. A file system that folds names (letter case on FAT or a
// casefolded volume) opens a second source name as the entry made for the
// first; such an entry is refused instead of merging two source entries
// into one output file or folder.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "Comparison/tunefile/unique_fd.h"
#include "Converter/source_tree.h"

namespace converter {

namespace fs = std::filesystem;

class OutputTree {
 public:
  // `root`: an absolute output folder (NormalOutputPath). Its missing folders
  // are made here; every step to it is opened without following links.
  // `sourceShown`: the source folder as the run's log names it.
  OutputTree(const fs::path& root, const FileIds& source, fs::path sourceShown = {});
  OutputTree(const OutputTree&) = delete;
  OutputTree& operator=(const OutputTree&) = delete;

  // The open folder at `names` below the root, made where missing; -1, with
  // `why` set, when a step is a link, not a folder, a folder of the source,
  // or a folder this run used under other names. The handle stays the tree's.
  int Folder(const std::vector<std::string>& names, std::string& why);
  // Whether the entry `name` of `folder` may be replaced by a file written
  // for the source entry `from`: absent, or a file (or link) that is not a
  // source file, not read-only, and not a file this run wrote for another
  // source entry.
  bool MayReplace(int folder, const std::string& name, const fs::path& from, std::string& why) const;
  // Records the file now at `name` as written for `from`, in place of
  // `replaced` (the file that was there, or none).
  void Wrote(int folder, const std::string& name, const fs::path& from, const tune::UniqueFd& replaced);
  // The entry opened when it is a regular file, to lend its attributes to
  // its replacement; none otherwise.
  static tune::UniqueFd OldFile(int folder, const std::string& name);
  // The root's handle, -1 when it could not be opened.
  int root() const { return root_.get(); }

 private:
  tune::UniqueFd Step(int parent, const std::string& name, const fs::path& shown, std::string& why) const;
  bool IsSource(int fd) const;
  // False, with `why` set, when the open folder `fd` at `names` was used
  // earlier in the run under other names; otherwise it is recorded as used.
  bool UsedOnce(int fd, const std::vector<std::string>& names, const fs::path& shown, std::string& why);

  const FileIds& source_;
  fs::path sourceShown_;
  fs::path rootPath_;
  tune::UniqueFd root_;
  std::string rootWhy_;
  std::vector<std::string> cachedNames_;  // most writes go where the last one went
  tune::UniqueFd cached_;
  std::unordered_map<FileId, std::vector<std::string>, FileIdHash> usedFolders_;  // and the names each was used under
  std::unordered_map<FileId, fs::path, FileIdHash> written_;  // and the source entry each was written for
};

}  // namespace converter
