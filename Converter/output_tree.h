#pragma once
// Where a run writes: the output tree, reached only through folder handles
// opened step by step from its root without following links, each checked
// against the identities of the source tree read at the start. A link or a
// source folder that turns up in the output, even while the run is busy,
// makes that one write fail instead of leading it into the source.
#include <filesystem>
#include <string>
#include <vector>

#include "Converter/source_tree.h"

namespace converter {

namespace fs = std::filesystem;

class OutputTree {
 public:
  // `root`: an absolute output folder (NormalOutputPath). Its missing folders
  // are made here; every step to it is opened without following links.
  OutputTree(const fs::path& root, const FileIds& source);
  ~OutputTree();
  OutputTree(const OutputTree&) = delete;
  OutputTree& operator=(const OutputTree&) = delete;

  // The open folder at `names` below the root, made where missing; -1, with
  // `why` set, when a step is a link, not a folder, or a folder of the source.
  // The handle stays the tree's.
  int Folder(const std::vector<std::string>& names, std::string& why);
  // Whether the entry `name` of `folder` may be replaced: absent, or a file
  // (or link) that is not a source file and not read-only.
  bool MayReplace(int folder, const std::string& name, std::string& why) const;
  // An open handle of the entry when it is a regular file, to lend its
  // attributes to its replacement; -1 otherwise. The caller closes it.
  static int OldFile(int folder, const std::string& name);
  // The root's handle, -1 when it could not be opened.
  int root() const { return root_; }

 private:
  int Step(int parent, const std::string& name, const fs::path& shown, std::string& why) const;
  bool IsSource(int fd) const;

  const FileIds& source_;
  fs::path rootPath_;
  int root_ = -1;
  std::string rootWhy_;
  std::vector<std::string> cachedNames_;  // most writes go where the last one went
  int cached_ = -1;
};

}  // namespace converter
