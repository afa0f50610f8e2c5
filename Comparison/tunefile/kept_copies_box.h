#pragma once
#include <time.h>

#include <string>

#include "files/kept_copy.h"

namespace tune {

// The texts of the boxes about a file's kept copies. Each says what was
// found: whether the file reads whole, which copy reads whole and when it was
// kept, whether the file changed after that, how many copies there are; it
// guesses no cause, and advises nothing that could lose what the file holds.
// `shown` is the file's path as display text.

// The caption of a box about copies of a file that does not read whole, and
// of one that does.
inline constexpr const char* kNotWholeCaption = "File Does Not Read Whole";
inline constexpr const char* kEarlierVersionsCaption = "Earlier Versions Kept";

// A local date and time to the minute: "2026-12-17 at 12:52".
std::string LocalTimeText(const struct timespec& t);

// What a box about copies is told besides the copies themselves.
struct CopiesBoxFacts {
  bool fileWhole = false;
  // The file system granted no lock: the box says what that means.
  bool unguarded = false;
  // The box asks whether to remove the copies (the file reads whole, and its
  // exclusive lock was held or the file system grants none), in place of
  // saying that they stay.
  bool asksToRemove = false;
  // The window holds a whole tune read from or saved to the file, which no
  // longer reads whole: that tune comes first, before any copy.
  bool windowHolds = false;
};

// "<shown> does not read as a whole tune file."
std::string NotWholeText(const std::string& shown);

// The paragraph about the tune a window holds of a file that no longer
// reads whole: it is the way back, and counts as not saved.
std::string WindowHoldsText();

// The paragraphs that follow the file's state in a box about its copies:
// the tune the window holds, where the copies are and which reads whole,
// what is known of saves after it, what can be done with it, and that the
// copies stay (or the question whether to remove them).
std::string KeptCopiesText(const std::string& shown, const files::KeptCopies& kept, const CopiesBoxFacts& facts);

// The whole text of the box an open, a Rescan or a save that did not damage
// the file shows about its copies.
std::string KeptCopiesBoxText(const std::string& shown, const files::KeptCopies& kept, const CopiesBoxFacts& facts);

// What a removal the tuner asked for left behind (`folder` its display
// text): every copy that stays, counted with why, in one text; empty where
// none stays.
std::string CopiesNotRemovedText(const std::string& shown, const std::string& folder, const files::CopiesRemoval& removal);

}  // namespace tune
