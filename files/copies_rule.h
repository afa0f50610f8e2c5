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
};

// Held: judged and tidied. Shared (other programs read the file): judged,
// not tidied. Failed (no lock at all): judged, not tidied, unguarded. Busy
// (a save holds it): nothing is judged, as that save may be writing it now.
// Whether the user may remove the copies is RemovalGuardFor's.
constexpr CopiesRule CopiesRuleFor(FileLock lock) {
  switch (lock) {
    case FileLock::Held: return {true, Tidy::Yes, false};
    case FileLock::Shared: return {true, Tidy::No, false};
    case FileLock::Failed: return {true, Tidy::No, true};
    case FileLock::Busy: break;
  }
  return {};
}

// What a removal of copies the user asked for may do under the lock it has
// of the file, and so whether the user is asked at all: remove them as their
// only remover (Held), or as far as no save may still be using them
// (Failed: the file system grants no lock; RemoveKeptCopies). Nothing where
// another program holds the file (Shared, Busy).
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
