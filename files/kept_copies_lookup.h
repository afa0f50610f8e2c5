#pragma once
// Finding the copies kept of a file by saves that did not finish, and what
// each was found to be (kept_copy.h keeps them).
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/save_names.h"

namespace files {

// Whether the open file `fd` reads, from its start, as a whole file of its
// kind, by the rules its program reads it with: the program's own answer.
// False with errno 0 where it was read and is not whole; false with errno
// set where it could not be read (then whether it is whole is not known).
using ReadsWholeCheck = std::function<bool(int fd)>;

// How long one open or save reads kept copies of one file (their records,
// their bytes, whether they read whole), newest first, before it counts the
// rest unread: a folder of thousands costs no more than this.
inline constexpr std::chrono::milliseconds kCopiesReadFor{2000};

// The copies kept of one file by saves that did not finish.
struct KeptCopies {
  // What a copy was found to be. A copy older than the newest one that reads
  // whole is not read whole: it is not the way back.
  enum class Reads { Whole, NotWhole, NotChecked };
  struct Copy {
    std::string path;  // full path
    std::string name;  // its name in `folder`
    Reads reads = Reads::NotChecked;
    struct timespec kept {};  // when it was kept: the copy's last write, a file time
    // The newest save of the file that worked and whose tune was certainly
    // read after the copy was kept: the latest its end can be (SaveMark).
    // None where no such save is known; a copy that may have been kept after
    // the saved tune was read never has one.
    std::optional<struct timespec> savedAfter;
    // The file changed after that save: it is not the file that save left,
    // or does not hold the bytes it wrote (only with savedAfter).
    bool changedSince = false;
    // Kept after the tune of the newest save that worked was read, and
    // before that save ended, or too near either to tell: it may hold
    // changes the file lacks.
    bool mayHoldMore = false;
  };
  std::string folder;             // the folder that holds them
  std::vector<Copy> newestFirst;  // the copies of the file that were read
  // The copies in the folder not read within kCopiesReadFor, newest first:
  // their path, name and kept time only (whose copies they are is not known).
  std::vector<Copy> unread;
  // The file's last change as the lookup found it: its status change time,
  // which no other program can set back.
  struct timespec fileChanged {};
  // Why the folder, which is there, could not be opened, trusted or listed
  // to its end (the step and the failing call's error); empty where it was.
  // Copies past that point are not known.
  std::string unlisted;
  // The copies in the folder whose status, record or bytes could not be read
  // (a call failed: not a record of another file's, nor none), so that whose
  // they are is not known, and why the first of them could not be.
  size_t unreadable = 0;
  std::string unreadableWhy;
  size_t NotRead() const { return unread.size(); }
  // No copy was found; complete() tells whether one could have been missed.
  bool empty() const { return newestFirst.empty() && unread.empty(); }
  // The lookup looked everywhere it had to: there is no folder of copies,
  // or it was opened, listed to its end, and every copy in it and its record
  // read. Copies left unread for want of time (unread) are named, not missed.
  bool complete() const { return unlisted.empty() && unreadable == 0; }
  // The newest copy that reads whole; null when none does.
  const Copy* NewestWhole() const;
};

// What the copies are compared with: a copy that holds the same bytes holds
// nothing the file lacks.
struct CompareWith {
  enum class Kind { TheFile, Nothing };
  Kind kind = Kind::TheFile;
  static CompareWith TheFile() { return {}; }
  // What the file holds is not known (a save that failed midway): every copy counts.
  static CompareWith Nothing() { return {Kind::Nothing}; }
};

// Whether the copies no record names, and those equal to the file, are
// removed: only by a holder of the file's exclusive lock, so that no save of
// it runs meanwhile.
enum class Tidy { Yes, No };

// The copies kept of the open file `file` (`st` its status), in the state
// folder `names` name, whose record names
// that file (by what tells it from a later file with its number, BirthOf,
// where the record and the file have it of one kind; otherwise by device,
// inode and a path that is still that file) and whose bytes differ from
// `compare`, newest first: each read whole by `readsWhole` (none is called
// whole without it) until one reads whole, the older ones not. A file never
// saved in place costs one failed lookup; only when its folder is there are
// the state folder and that folder checked (this user's own, not links,
// closed to others first where they are open) and listed, and where it holds
// no copy (its last one gone, the folder kept), nothing else is read. With
// Tidy::Yes, copies without a record and copies equal to `compare` are
// removed, and the folder's marks where no copy is left in it. Copies are read
// for kCopiesReadFor at most; the rest are named unread, and none of those is
// removed.
// A call interrupted by a signal is made again; one that fails otherwise
// leaves the lookup incomplete (KeptCopies::complete), saying where and why.
// The lookup reads the user's id and the status of the folder held for the
// state folder once.
//
// Each copy is judged by the newest save that worked, as the folder's mark
// tells it (MarkSaveWorked, save_mark.h), where the mark parses and its save
// ended no later than now. Copies are ordered against the save by their file
// times (StampedBefore, StampedAfter): one certainly kept after that save
// ended is not judged by it; one certainly kept before the saved tune was
// read is older than it (savedAfter, with changedSince where the file is not
// the file it left or does not hold the bytes it wrote); any other may hold
// more.
KeptCopies FindKeptCopies(const SaveNames& names, int file, const struct stat& st, Tidy tidy,
                          const ReadsWholeCheck& readsWhole, CompareWith compare = CompareWith::TheFile());

// The copies kept of a file known only by its status `st` (read by its path
// before an open that failed), found as above but for what needs the file
// open: each copy's record names it by a path that is still that file (no
// birth is known); nothing is compared with the file, none is tidied or
// removed, and none is judged by the newest save, whose file cannot be told
// from the file now (no savedAfter, changedSince nor mayHoldMore: each copy
// reads as one no save known to have worked came after). `fileChanged` is
// `st`'s change time.
KeptCopies FindKeptCopies(const SaveNames& names, const struct stat& st, const ReadsWholeCheck& readsWhole);

}  // namespace files
