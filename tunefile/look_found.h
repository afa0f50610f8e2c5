#pragma once
// What a look at a tune's file, or a save to it, found at its path, built in
// one place from the facts each checked: what stands at the path (and so
// what a save can do there), whether the file reads whole, its copies, and
// the copy a save kept itself. A box says only what this holds (BoxOf).
#include <optional>
#include <string>
#include <vector>

#include "tunefile/kept_copies_box.h"
#include "files/kept_copies_lookup.h"
#include "files/path_standing.h"

namespace tune {

struct LookFound {
  enum class File { Whole, NotWhole, Gone, NotChecked };
  File file = File::NotChecked;
  // NotChecked: why it could not be looked at (display text, as
  // CouldNotCheckText takes it).
  std::string why;
  // The copies were looked up (the lock rule let them be), and `copies` is
  // what the lookup found.
  bool copiesLookedUp = false;
  files::KeptCopies copies;
  // Another program held the file's lock, so its copies were not looked up
  // (any of them may be in that program's use): the box says so.
  bool copiesHeldOff = false;
  // The file system granted no lock: what was found holds only if no other
  // program was saving the file meanwhile.
  bool unguarded = false;
  // The whole tunes on show of the file, which count as not saved
  // (CountsNotSaved).
  std::vector<TuneOnShow> onShow;
  // What saving a tune on show at the path can do there, from what stands
  // at it.
  SaveThere saveThere = SaveThere::WritesBack;

  // Whether the tunes on show of the file count as not saved: wherever it
  // is not known to read whole.
  bool CountsNotSaved() const { return file != File::Whole; }
  // The copies were looked up, and there are some, or the lookup could not
  // look everywhere: either way the box about them says so.
  bool CopiesToTell() const { return copiesLookedUp && (!copies.empty() || !copies.complete()); }
};

// The facts a look or a save checked at a tune file's path, before they
// become what was found.
struct PathFacts {
  // What stands at the path; none where its status could not be read (then
  // `reads` is NotKnown, `notKnownWhy` says why, and no save there is
  // promised).
  std::optional<files::Standing> standing = files::Standing::File;
  enum class Reads { Whole, NotWhole, NotKnown };
  Reads reads = Reads::NotKnown;
  std::string notKnownWhy;  // NotKnown: why (display text)
  // Another program held the file's lock: its copies were not looked up.
  bool heldByAnother = false;
  bool copiesLookedUp = false;
  files::KeptCopies copies;
  bool unguarded = false;
};

// "a folder", "a FIFO" and the like: what stands at a path that is not a
// regular file; empty for File and Nothing.
std::string NotAFileKind(files::Standing standing);

// What was found at `filePath` from `facts`; its tunes on show not yet
// counted (the caller counts them: CKVX::CountNotSaved). Where nothing
// stands at the path, whether its folder takes a new file is checked here.
LookFound FoundAt(const std::string& filePath, PathFacts facts);

}  // namespace tune
