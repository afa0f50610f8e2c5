#pragma once
#include <time.h>

#include <optional>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/kept_copies_removal.h"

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
// The caption of a box about a file that is gone from its path.
inline constexpr const char* kNoFileCaption = "File Not Found";

// A local date and time to the minute: "2026-12-17 at 12:52".
std::string LocalTimeText(const struct timespec& t);

// A whole tune on show of a file that does not read whole, is gone, or
// could not be checked: the slot that shows it ("KVX1"; empty: Tunediff's
// one tune) and when that slot last read the file whole or saved it, as
// kept copies' times are ordered against it (none: not known).
struct TuneOnShow {
  std::string slot;
  std::optional<files::FileMoment> readAt;
  // The path of the copy that a save of this very tune kept of the file's
  // earlier bytes: the tune is newer than that copy, whatever the times say.
  std::string newerThan{};
};

// What saving a tune on show to its file's path can do there: write the file
// back whole (the file is there), write it there anew (it is gone, and its
// folder takes a new file), or nothing: its folder takes no new file, or
// what stands at the path is not a file (only Save As, under another name);
// or not known, where what stands there could not be checked.
enum class SaveThere { WritesBack, WritesAnew, SaveAsOnly, NotAFile, NotKnown };

// What is known of whether the file reads whole: it does, it does not, or
// it could not be looked at (then nothing is advised that would write over it).
enum class FileReads { Whole, NotWhole, NotKnown };

// What the tuner can do once the box is closed, which is all its advice may
// name: save or Save As (back at the window); answer the question to save
// that follows (Yes saves to the file's path, No lets the tune go); or, a
// save to that path having just failed, Save As.
enum class NextStep { SaveOrSaveAs, SaveQuestion, SaveAs };

// What a box about copies is told besides the copies themselves.
struct CopiesBoxFacts {
  FileReads file = FileReads::NotWhole;
  // The file system granted no lock: the box says what that means.
  bool unguarded = false;
  // The box asks whether to remove the copies (the file reads whole, and its
  // exclusive lock was held or the file system grants none), in place of
  // saying that they stay.
  bool asksToRemove = false;
  // The whole tunes on show of the file, which is not known to read whole:
  // each comes first, before any copy, where the newest copy that reads
  // whole was certainly kept before it was read (or is the copy its own save
  // kept); otherwise after that copy, which was, or may have been, kept
  // after it.
  std::vector<TuneOnShow> onShow;
  NextStep next = NextStep::SaveOrSaveAs;
  // What saving those tunes at the file's path can do there.
  SaveThere save = SaveThere::WritesBack;
};

// "<shown> does not read as a whole tune file."
std::string NotWholeText(const std::string& shown);

// "<shown>: there is no file at that path now."
std::string GoneText(const std::string& shown);

// The caption of a box about a file that could not be looked at.
inline constexpr const char* kNotCheckedCaption = "File Not Checked";

// "<shown> could not be checked: <why>." (another program holds its lock,
// or a call failed): whether it reads whole is not known.
std::string CouldNotCheckText(const std::string& shown, const std::string& why);

// What the tunes on show named after a copy lack: nothing is said (they
// come first), what that copy holds (it was kept after they were read), or
// what it may hold (it may have been).
enum class Lacks { Nothing, WhatThatCopyHolds, WhatThatCopyMayHold };

// The paragraph about the whole tunes on show of a file that no longer reads
// whole, is gone, or could not be looked at: they count as not saved, and
// what the next step (`next`) can do with them there (`lacks`: what a newer
// copy named before holds, or may hold).
std::string OnShowText(const std::vector<TuneOnShow>& tunes, SaveThere save, Lacks lacks = Lacks::Nothing,
                       NextStep next = NextStep::SaveOrSaveAs);

// The paragraphs that follow the file's state in a box about its copies:
// the tunes on show that come first, which copy is the way back and the
// tunes on show it is newer than, what is known of it (a save after it, or
// that no save is known to have worked since, so that it may hold changes
// the file lacks) and of the other copies, what can be done with it, and
// that the copies stay (or the question whether to remove them).
std::string KeptCopiesText(const std::string& shown, const files::KeptCopies& kept, const CopiesBoxFacts& facts);

// The whole text of a box about the copies of a file that reads whole
// (`facts.file` Whole), or does not (any other).
std::string KeptCopiesBoxText(const std::string& shown, const files::KeptCopies& kept, const CopiesBoxFacts& facts);

// What a removal the tuner asked for left behind (`folder` its display
// text): every copy that stays, counted with why, in one text; empty where
// none stays.
std::string CopiesNotRemovedText(const std::string& shown, const std::string& folder, const files::CopiesRemoval& removal);

}  // namespace tune
