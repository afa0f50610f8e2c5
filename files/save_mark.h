#pragma once
// The one mark of a folder of kept copies (kFolderMarkName, copy_record.h):
// what the newest in-place save of the file that worked and knew when its
// tune was read left there, as facts the lookup judges the copies by
// (FindKeptCopies). Written whole under another name and renamed over the
// mark, after the save's bytes are synced, so that a crash leaves the mark
// before, this one, or one that is torn or empty and so does not parse: never
// one that says more than what happened.
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/content_hash.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/save_names.h"

namespace files {

// The save's times are the bounds its copies are ordered by, one of each of
// its moments (FileMoment): a file time stamped after the tune saved was
// read is no earlier than `tuneRead`, one stamped before the save ended no
// later than `ended`. A mark of an earlier version holds the coarse clock
// read after each; read as these bounds, it still says no more than it did.
struct SaveMark {
  struct timespec tuneRead {};  // the earliest bound of the saved tune's read (MarkSaveWorked)
  struct timespec ended {};     // the latest bound of the save's end
  FileId file;                  // the file the save left
  uint64_t size = 0;            // how many bytes it wrote
  ContentHash hash;             // their hash, of the kind the mark names
  // From the saved tune's read to the save's end: a copy stamped before it
  // was kept before the tune was read, one stamped after it after the save.
  FileMoment Span() const { return {tuneRead, ended}; }
};

// The longest mark there is: one that is longer is no mark.
inline constexpr size_t kLongestSaveMark = 512;

// The mark as it is written: a version line, one line per fact, and an end
// line.
std::string SaveMarkBytes(const SaveMark& mark);

// The mark `bytes` hold, read strictly: every line as SaveMarkBytes writes
// it, the end line last, a read's bound no later than the end's. None
// where they are anything else (a torn or empty mark, another version).
std::optional<SaveMark> ParseSaveMark(std::string_view bytes);

// The mark in the open folder of copies `folder`; none where there is none
// or it does not parse.
std::optional<SaveMark> ReadSaveMark(int folder);

// Writes `mark` under a fresh name ("saved-<random>.new") and renames it over
// the folder's mark: one file whatever the number of copies. It is not
// synced: a crash may leave it empty or torn, which is no mark. False where
// it could not be written; the unfinished one is then removed.
bool WriteSaveMark(int folder, const SaveMark& mark);

// Removes the folder's mark: a later save that worked said nothing of when
// its tune was read, and the mark is no longer of the newest save.
void RemoveSaveMark(int folder);

// Removes, of `entries` (names in the open folder of copies `folder`), the
// marks a save killed while writing one left ("saved-<letters>.new"), where
// they are regular files: otherwise they would stay until no copy is left.
void RemoveUnfinishedMarks(int folder, const std::vector<std::string>& entries);

// After an in-place save of the open file `file` (`st` its status) that
// worked and wrote `written`, its tune read (or last saved) at the moment
// `tuneRead`:
// the folder's one mark, where copies are left in it, at the cost of one
// listing of names, whatever the number of copies. No copy is read: those
// equal to what was written, or without a record, are tidied by the next
// lookup that may tidy (an open that holds the file's lock). A save that does
// not know when its tune was read takes the mark of the one before away: it
// is no longer the newest, and no copy is older than it. Marks a save killed
// while writing one left unfinished go, where the folder was listed whole.
void MarkSaveWorked(const SaveNames& names, int file, const struct stat& st, std::span<const uint8_t> written,
                    std::optional<FileMoment> tuneRead);

}  // namespace files
