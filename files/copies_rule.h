#pragma once
#include <optional>

#include "files/file_lock.h"
#include "files/kept_copies_removal.h"

namespace files {

// What an open or a save may do with a file's kept copies, by the lock it has
// of the file; one rule for both.
struct CopiesRule {
  bool judge = false;    // the file and its copies are judged
  Tidy tidy = Tidy::No;  // and copies that hold nothing the file lacks are removed
  // The file system grants no lock: what is judged holds only if no other
  // program is saving the file meanwhile.
  bool unguarded = false;
  // The user may be asked to remove the copies of a file that reads whole:
  // no other program holds the file, as far as can be known.
  bool mayAskToRemove = false;
};

// Held: judged and tidied, and the user may remove the copies. Shared (other
// programs read the file): judged, not tidied. Failed (no lock at all):
// judged, not tidied, unguarded; the user may remove the copies, but for
// any a save may still be using (RemoveKeptCopies). Busy (a save holds it):
// nothing is judged, as that save may be writing it now.
constexpr CopiesRule CopiesRuleFor(FileLock lock) {
  switch (lock) {
    case FileLock::Held: return {true, Tidy::Yes, false, true};
    case FileLock::Shared: return {true, Tidy::No, false, false};
    case FileLock::Failed: return {true, Tidy::No, true, true};
    case FileLock::Busy: break;
  }
  return {};
}

// What a removal of copies the user asked for may do under the lock it has
// of the file: remove them as their only remover (Held), or as far as no
// save may still be using them (Failed: the file system grants no lock).
// Nothing where another program holds the file (Shared, Busy).
constexpr std::optional<RemovalGuard> RemovalGuardFor(FileLock lock) {
  switch (lock) {
    case FileLock::Held: return RemovalGuard::Locked;
    case FileLock::Failed: return RemovalGuard::NoLockGranted;
    case FileLock::Shared:
    case FileLock::Busy: break;
  }
  return std::nullopt;
}

}  // namespace files
