#pragma once
// Whether a run could write onto the source tree: the output folder is a
// source folder (by identity, so a link or another path to it counts), it
// lies inside the source tree and already holds entries of it, the output
// tree's mirror of a source folder is one, or it holds an entry that a write
// would replace or follow onto a source file or folder.
#include <filesystem>
#include <optional>

#include "Converter/output_listing.h"
#include "Converter/source_tree.h"

namespace converter {

enum class OverlapKind {
  OutputIsSource,     // the output folder is the source folder
  HoldsSourceEntries,  // the output folder lies inside the source tree and is not empty
  ThroughEntry,       // an entry of the output tree reaches into the source tree
};

struct Overlap {
  fs::path where;  // the output path that reaches into the source tree
  OverlapKind kind;
};

// The output folder as a run uses it: absolute, lexically normal (so a ".."
// after a folder that does not exist yet cannot hide where it leads), and
// the longest part that exists resolved by the kernel.
fs::path NormalOutputPath(const fs::path& output);

// `output` is a path NormalOutputPath made. Each output folder the check
// lists whole is kept in `listings`, for the walk not to list it again.
std::optional<Overlap> FindOverlap(const SourceTree& tree, const fs::path& output,
                                   OutputListings* listings = nullptr);

}  // namespace converter
