#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "files/file_identity.h"
#include "files/kept_copies_lookup.h"
#include "files/path_standing.h"
#include "files/save_mark.h"

namespace files {

// How a save ended, for the message the user sees.
struct SaveResult {
  enum class Outcome {
    Saved,    // the file holds the new bytes, on disk
    Failed,   // nothing changed (but where the folder could not be flushed to disk after the rename:
              // the file then holds the new bytes, which a crash could undo; `why` says so)
    NoCopy,   // the file must be written in place, and no copy of it could be kept first: nothing changed
    Damaged,  // written in place, failed, and the old bytes could not be put back: `ownCopy` holds them
    Busy,     // another program held the file's lock all the while the save waited, or (for an in-place
              // save) still held it shared: nothing changed
    Displaced,  // the new file was renamed over the old one, but the file at the name after the rename is
                // not the one the save wrote (another program put its own file at the new file's name
                // just before the rename, which moved that file over the old one; or took the name's
                // file at once), or could not be read to tell: what was at the name is gone and the
                // bytes saved are not known to be there; `why` says what happened
  };
  Outcome outcome = Outcome::Failed;
  // What stood at the path when the save found it, following links: File
  // (a regular file), Nothing (a new file was to be made: nothing there, or
  // a dangling link), or a kind the save refused (Folder, Fifo, Socket,
  // Device, Other: never opened; outcome Failed, `why` "it is a folder" and
  // the like). File too where a step failed before the save could tell what
  // stands there (a loop of links, a folder this user may not search; `why`
  // names that step).
  Standing standing = Standing::File;
  // The full path of the copy this very save kept of the file's old bytes
  // and left in the folder of copies (Damaged); empty otherwise. The tune
  // the save was writing is newer than that copy, whatever the times say.
  std::string ownCopy;
  // Display text, lower-case first, no full stop; never empty unless Saved
  // or Busy. NoCopy: what kept the copy from being made. Failed, Damaged:
  // the step that failed and the error ("flushing the new file to disk:
  // Input/output error", "opening the folder of the file: Permission
  // denied"), or what the save refused ("it is a folder", "the file is
  // read-only", "this user may not write the file", "another program removed
  // the new file before it could be renamed over the file", "other saves
  // replaced the file each time this one had taken its lock"). Displaced:
  // what happened.
  std::string why;
  // The file and its copies were judged once the save had written, while it
  // still held the file's lock (not for Busy, nor Displaced, nor for a new
  // file, nor for an in-place save that worked: that leaves its mark and
  // reads no copy, MarkSaveWorked).
  bool judged = false;
  // Whether the file now reads whole (`readsWhole`; Saved: it holds the
  // bytes just written; otherwise only where `judged`), and the copies of its
  // earlier contents (FindKeptCopies), among them a Damaged save's own, the
  // newest. Copies equal to what the file holds now are not among them.
  bool fileWhole = false;
  // Where `judged` and the file could not be read to tell (a read failed):
  // the failing read's errno; whether it reads whole is then not known.
  int fileUnread = 0;
  KeptCopies keptCopies;
  // The file system granted no lock: what was judged holds only if no other
  // program was saving the file meanwhile.
  bool unguarded = false;
  // Saved (never Displaced): the file now at the save's name, whose bytes
  // are those written, its status then, and the moment just before that status was read (a
  // file whose status is still that, its change certainly stamped before
  // that moment, still holds those bytes).
  std::optional<FileId> savedFile;
  std::optional<StatusSeen> savedStatus;
  // When the file was judged, while the save still held the file's lock: a
  // copy certainly stamped after this moment was kept after the tune saved.
  FileMoment judgedAt;
};

// Saves `bytes` to the file at `path`: `path` itself or, when it is a link,
// the file at the end of its chain of links as the kernel follows it (created
// there if the link dangles; the links stay links; a link the kernel refuses
// to follow, a loop or a chain longer than the kernel's 40 links is refused).
// A read-only target (no owner write bit, or not writable by this user) or one
// that is not a regular file is refused, what stands there is told
// (`standing`), and nothing but a regular file is ever opened. Every failure
// says its step and reason (`why`); an interrupted call (EINTR) is made again.
//
// An existing file's lock (LockFile) is taken before anything else and held
// until the save is over, its kept copy gone (where the file system cannot
// lock the file at all, the save goes on without, and removes no copy); where
// other processes only read the file (a shared lock), a replacing save goes
// on and an in-place one is refused. A save that finds the entry a new file
// once it holds the lock (one that another save just replaced) starts again.
// Once it has written, the file and its kept copies are judged (`readsWhole`;
// empty: none is called whole), and with the exclusive lock the copies equal
// to what the file holds, or without a record, are removed; an in-place save
// that worked only leaves the folder's mark (MarkSaveWorked), reading no copy. A new file
// replaces the target atomically (ReplaceFileAt), taking its mode, owner, group, ACL and extended attributes: a failure never
// leaves a half-written target. It ends Saved only where the file at the
// name after the rename is the one the save wrote (its device and inode, as
// read from the save's own descriptor before the rename); otherwise
// Displaced. Where a new file could not carry all of that
// exactly (NewFileCouldCarry: another owner's file, which a sticky folder also
// would not let this user rename over; a group this user is not in;
// security.* attributes) or cannot be made (a folder this user may not
// write), the target is written in place instead, after a synced copy of its
// old bytes (OverwriteInPlace), so it stays the same file with everything
// about it. What a save leaves beside the file (a new file not yet renamed
// over it, a kept copy) is named as `names` says.
// `lockWait`, when given, is called before each pause of a wait for another
// program's lock of the file (LockFile).
// `tuneRead` is when the tune saved was read (or last saved) by the program:
// only copies certainly kept before then are older than this save
// (MarkSaveWorked).
// An in-place save that worked and leaves copies writes what it knows of
// itself to their folder's one mark (save_mark.h), once, whatever their
// number; without `tuneRead` it takes that mark away.
SaveResult SaveFile(const SaveNames& names, const std::string& path, std::span<const uint8_t> bytes,
                    const ReadsWholeCheck& readsWhole = {}, const std::function<void()>& lockWait = {},
                    std::optional<FileMoment> tuneRead = std::nullopt);

}  // namespace files
