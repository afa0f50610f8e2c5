#pragma once
// Whether a run could write onto the source tree: the output folder is a
// source folder (by identity, so a link or another path to it counts), the
// output tree's mirror of a source folder is one, or it holds a link that
// a write would follow onto a source file or folder.
#include <filesystem>
#include <optional>

#include "Converter/source_tree.h"

namespace converter {

struct Overlap {
  fs::path where;      // the output path that reaches into the source tree
  bool outputIsSource;  // the output folder itself is the source folder
};

std::optional<Overlap> FindOverlap(const SourceTree& tree, const fs::path& output);

}  // namespace converter
