#include "Comparison/tunefile/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Comparison/tunefile/file_attributes.h"
#include "Comparison/tunefile/file_lock.h"
#include "Comparison/tunefile/file_overwrite.h"
#include "Comparison/tunefile/file_replace.h"
#include "Comparison/tunefile/read_only_file.h"
#include "Comparison/tunefile/save_target.h"

namespace tune {
namespace {

// Tries to find the file still at its entry once its lock is held.
constexpr int kTries = 4;

// A target that is not a regular file, that is read-only, or that this user
// may not write.
bool MayReplace(const SaveTarget& t, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || IsReadOnlyFile(st)) return false;
  return ::faccessat(t.folder.get(), t.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

// No new file can be made in the folder, though the file itself may be written.
bool FolderClosed(int folder) { return ::faccessat(folder, ".", W_OK, 0) != 0 && errno == EACCES; }

// The entry still names the open file `st`: no save replaced it while this
// one waited for its lock.
bool StillAtItsEntry(const SaveTarget& t, const struct stat& st) {
  struct stat entry {};
  return ::fstatat(t.folder.get(), t.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && entry.st_dev == st.st_dev &&
         entry.st_ino == st.st_ino;
}

SaveResult::Outcome FromInPlace(InPlaceResult::Outcome o) {
  switch (o) {
    case InPlaceResult::Outcome::Written: return SaveResult::Outcome::Saved;
    case InPlaceResult::Outcome::Unchanged: return SaveResult::Outcome::Failed;
    case InPlaceResult::Outcome::NoCopy: return SaveResult::Outcome::NoCopy;
    case InPlaceResult::Outcome::Damaged: return SaveResult::Outcome::Damaged;
  }
  return SaveResult::Outcome::Failed;
}

}  // namespace

SaveResult SaveFile(const std::string& path, std::span<const uint8_t> bytes) {
  SaveResult result;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    SaveTarget t;  // its file's lock goes with it, once the save is over
    if (!OpenSaveTarget(path, t)) return result;
    if (t.existing) {
      // A file system that takes no lock on a file open for reading (flock
      // over NFS) leaves the save as it was before there was a lock.
      if (LockFile(t.existing.get()) == FileLock::Busy) {
        result.outcome = SaveResult::Outcome::Busy;
        return result;
      }
      struct stat st {};
      if (::fstat(t.existing.get(), &st) != 0) return result;
      if (!StillAtItsEntry(t, st)) continue;
      result.keptCopies = FindKeptCopies(t.existing.get(), st, Tidy::Yes);
      if (!MayReplace(t, st)) return result;
      if (FolderClosed(t.folder.get()) || !NewFileCouldCarry(t.existing.get())) {
        InPlaceResult r = OverwriteInPlace(t, bytes);
        result.outcome = FromInPlace(r.outcome);
        result.why = std::move(r.why);
        result.copy = std::move(r.copy);
        return result;
      }
    }
    // The existing file lends its owner, group, mode, ACL and extended attributes.
    if (ReplaceFileAt(t.folder.get(), t.name, bytes, Durability::Now, t.existing.get())) {
      result.outcome = SaveResult::Outcome::Saved;
    }
    return result;
  }
  return result;
}

}  // namespace tune
