#pragma once
#include <sys/stat.h>

#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/save_names.h"
#include "files/unique_fd.h"

namespace files {

// The folder of the user's own, which only the user may read, where a save
// that must write a file in place first keeps a copy of the file's present
// contents: $XDG_STATE_HOME/<names.stateFolder>, or
// ~/.local/state/<names.stateFolder>; where that, or the nearest folder above
// it that exists, is another user's (root run with a user's HOME), the same
// in the running user's own home from the user database (StateHome). Nothing
// when there is none of the user's own. It holds one folder per file, named after the file's device
// and inode ("2049-1234"), made when a copy of that file is first kept; in it
// each copy ("<random><names.copySuffix>") has a record
// ("<random>.path") of the path the file was saved to and of what tells the
// file from a later one given its inode number (BirthOf). Beside them lies the
// folder's one mark ("saved", save_mark.h): what the newest in-place save of
// the file that worked, and left copies there, knew of itself.
std::optional<std::string> KeptCopiesFolder(const SaveNames& names);

// A copy of a file's contents, kept while the file is written in place. It is
// removed when it goes unless Keep() was called, as a temporary file is.
class KeptCopy {
 public:
  KeptCopy() = default;
  ~KeptCopy();
  KeptCopy(const KeptCopy&) = delete;
  KeptCopy& operator=(const KeptCopy&) = delete;

  // Copies the open regular file `file` (`st` its status), reached at
  // `filePath`, into the file's folder in the state folder `names` name
  // (KeptCopiesFolder), with mode 0600
  // from its creation: the folders missing are made 0700 (each one's parent
  // synced), the copy is synced, then its record is written, synced and
  // closed, and the file's folder synced. The caller holds the file's lock
  // (LockFile). False with `why` naming the step that failed; nothing is then
  // left but the folders.
  bool Make(const SaveNames& names, int file, const struct stat& st, const std::string& filePath, std::string& why);
  // The copy stays when this object goes: it holds what the file lost.
  void Keep() { kept_ = true; }

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }  // the copy's full path

 private:
  // Removes the record and then the copy (no folder sync: a copy that comes
  // back after a crash is only shown again).
  void Drop();

  UniqueFd folder_, fd_;
  std::string name_, path_, suffix_;
  bool kept_ = false;
};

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
// whole without it) until one reads whole, the older ones not. A file without
// copies costs one failed lookup; only when its folder is there are the state
// folder and that folder checked (this user's own, not links, closed to
// others first where they are open) and listed. With Tidy::Yes, copies
// without a record and copies equal to `compare` are removed. Copies are read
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

// How long after it was last written a copy may still be in use by a save
// that runs now: where the file system grants no lock, a removal leaves such
// a copy where it is.
inline constexpr std::chrono::seconds kCopyInUseFor{60};

// Whether the removal holds the file's exclusive lock, or the file system
// grants none: then a copy a save may still be using stays (one kept within
// kCopyInUseFor, one dated later than now, one that holds what the file
// holds).
enum class RemovalGuard { Locked, NoLockGranted };

// What a removal of a file's copies did: how many of those it meant to remove
// stay, and why, each reason once with how many it held back.
struct CopiesRemoval {
  struct Reason {
    std::string why;        // display text, of one copy
    std::string whyOfMany;  // the same, of several
    size_t copies = 0;
    // As it reads of `copies` copies.
    std::string Text() const;
  };
  std::vector<Reason> left;
  size_t Left() const;
  // A reason said alike of one copy and of several (a failing folder's).
  void Add(const std::string& why, size_t copies = 1);
  void Add(const std::string& why, const std::string& whyOfMany, size_t copies = 1);
};

// Whether a removal under `guard` could remove any of the copies `asked`
// (their newest first and unread), by what is known of them without reading
// them: Locked, any; NoLockGranted, any neither kept within kCopyInUseFor nor
// dated later than now (FileMomentNow). Where none could go, the user is not
// asked.
bool AnyRemovable(const KeptCopies& asked, RemovalGuard guard);

// Removes exactly the copies `asked` names (those read and those unread, by
// name in the file's folder of copies) of the open file `file` (`st` its
// status), in the state folder `names` name, each with its record, and no
// other: a copy kept after the question may be the file's newest way back.
// The caller holds the file's exclusive lock (or the file system grants none:
// `guard`). A copy named that is gone is not counted; one whose record no
// longer names the file stays, and so, under NoLockGranted, does one a save
// may still be using (RemovalGuard). Every copy named that stays is counted,
// with why: a call that fails (a status read, a record read, an unlink) is
// named with its error. Then the file's folder of copies goes, with the marks
// in it, where no copy is left in it.
CopiesRemoval RemoveKeptCopies(const SaveNames& names, int file, const struct stat& st, const KeptCopies& asked,
                               RemovalGuard guard);

}  // namespace files
