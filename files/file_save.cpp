#include "files/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/copies_folder.h"
#include "files/copies_rule.h"
#include "files/file_attributes.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_lock.h"
#include "files/file_overwrite.h"
#include "files/file_replace.h"
#include "files/interrupted_call.h"
#include "files/proc_fd.h"
#include "files/read_only_file.h"
#include "files/save_target.h"

namespace files {
namespace {

// Tries to find the file still at its entry once its lock is held.
constexpr int kTries = 4;

// Empty where the save may write the file `st` of `t`; otherwise why not: it
// is not a regular file, it is read-only, this user may not write it, or
// that could not be checked.
std::string WhyNotWritable(const SaveTarget& t, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return RefusedKindWhy(StandingOf(st.st_mode));
  if (IsReadOnlyFile(st)) return "the file is read-only";
  if (RetryInterrupted([&] { return Calls().faccessat(t.folder.get(), t.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW); }) ==
      0) {
    return {};
  }
  if (errno == EACCES || errno == EPERM) return "this user may not write the file";
  return StepFailed("checking whether this user may write the file");
}

// No new file can be made in the folder, though the file itself may be written.
bool FolderClosed(int folder) {
  return RetryInterrupted([&] { return Calls().faccessat(folder, ".", W_OK, 0); }) != 0 && errno == EACCES;
}

enum class AtEntry { Yes, Replaced, Unknown };

// Whether the entry still names the open file `st`: no save replaced it
// while this one waited for its lock. Unknown (errno set): it could not be read.
AtEntry StillAtItsEntry(const SaveTarget& t, const struct stat& st) {
  struct stat entry {};
  if (RetryInterrupted([&] { return Calls().fstatat(t.folder.get(), t.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW); }) !=
      0) {
    return errno == ENOENT ? AtEntry::Replaced : AtEntry::Unknown;
  }
  return SameFile(entry, st) ? AtEntry::Yes : AtEntry::Replaced;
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

// The copies judged while the save holds the lock, by `rule`: copies that
// hold what `compare` names are left out (and removed where the rule tidies).
void JudgeCopies(SaveResult& result, const SaveNames& names, const SaveTarget& t, const struct stat& st,
                 CopiesRule rule, const ReadsWholeCheck& readsWhole, CompareWith compare) {
  if (!rule.judge) return;
  result.judged = true;
  result.keptCopies = FindKeptCopies(names, t.existing.get(), st, rule.tidy, readsWhole, compare);
  result.unguarded = rule.unguarded;
}

// Saves over the existing file of `t`, whose lock was had (`lock`) and whose
// status is `st`; the copies are judged here, the file's state by the caller.
// Where a new file was renamed over it, `renamed` tells of that new file.
SaveResult SaveOverExisting(const SaveNames& names, const SaveTarget& t, const struct stat& st, FileLock lock,
                            std::span<const uint8_t> bytes, const ReadsWholeCheck& readsWhole,
                            std::optional<FileMoment> tuneRead, std::optional<ReplaceState>& renamed) {
  SaveResult result;
  const CopiesRule rule = CopiesRuleFor(lock);
  if (std::string why = WhyNotWritable(t, st); !why.empty()) {
    result.why = std::move(why);
    JudgeCopies(result, names, t, st, rule, readsWhole, CompareWith::TheFile());
    return result;
  }
  if (!FolderClosed(t.folder.get()) &&
      RetryInterruptedStep([&] { return NewFileCouldCarry(t.existing.get()); })) {
    // A new file takes the name; the file found keeps its bytes and its
    // copies, which are judged against it while it still has the name.
    JudgeCopies(result, names, t, st, rule, readsWhole, CompareWith::TheFile());
    // The existing file lends its owner, group, mode, ACL and extended attributes.
    ReplaceState replacing{ProcListsOpenFiles()};
    if (ReplaceFileAt(t.folder.get(), t.name, bytes, Durability::Now, names.unfinished, t.existing.get(),
                      OwnerTaken::Exactly, &replacing)) {
      result.outcome = SaveResult::Outcome::Saved;
      renamed = replacing;
      return result;
    }
    // Where even root may not give the new file the owner (a share that
    // maps root to nobody), the file is written in place, as for a user
    // whose file it is not; nothing was changed yet.
    if (replacing.failed != WriteStep::TakingOwner) {
      result.why = WhyReplaceFailed(replacing);
      return result;
    }
  }
  // Readers of the file would see it change under them.
  if (lock == FileLock::Shared) {
    result.outcome = SaveResult::Outcome::Busy;
    return result;
  }
  InPlaceResult r = OverwriteInPlace(names, t, bytes);
  result.outcome = FromInPlace(r.outcome);
  result.why = std::move(r.why);
  result.ownCopy = std::move(r.ownCopy);
  switch (result.outcome) {
    case SaveResult::Outcome::Damaged:
      // What the file holds on disk is not known: every copy is shown,
      // the save's own among them, and none is removed.
      JudgeCopies(result, names, t, st, {true, Tidy::No, rule.unguarded}, readsWhole, CompareWith::Nothing());
      break;
    case SaveResult::Outcome::Saved:
      // Nothing is said of the copies of a file just saved whole: the save
      // leaves its mark, and reads no copy (the next open judges them).
      MarkSaveWorked(names, t.existing.get(), st, bytes, tuneRead);
      break;
    default:
      JudgeCopies(result, names, t, st, rule, readsWhole, CompareWith::TheFile());
      break;
  }
  return result;
}

// Notes the file the save left at `name` in the open folder `folder`, and its
// status. Where a new file was renamed there (`replacing`), that must be the
// file the save wrote: another program may have put its own file at the new
// file's name in the instant before the rename, which then moved that file
// over the target. The status read here anyway tells, with the new file's
// own status read before its rename: no call is added.
void NoteSavedFile(SaveResult& result, int folder, const std::string& name, const ReplaceState* replacing) {
  StatusSeen seen;
  seen.before = FileMomentNow();
  std::optional<FileId> at;
  const bool read = RetryInterruptedStep([&] { return (at = FileIdAt(folder, name, O_NOFOLLOW, &seen.st)).has_value(); });
  if (replacing != nullptr && (!read || !replacing->written || !SameFile(seen.st, *replacing->written))) {
    // Nothing found of the old file holds for the one at the name now.
    result.outcome = SaveResult::Outcome::Displaced;
    result.fileWhole = false;
    result.judged = false;
    result.keptCopies = {};
    result.unguarded = false;
    result.why = !read && errno != ENOENT && errno != 0
                     ? StepFailed("reading the status of the file renamed over the old one")
                     : "the file renamed over the old one was not the one this save wrote: another program put its "
                       "own file at the new file's name, or took the file from its name at once";
    return;
  }
  result.savedFile = std::move(at);
  if (result.savedFile) result.savedStatus = seen;
}

}  // namespace

SaveResult SaveFile(const SaveNames& names, const std::string& path, std::span<const uint8_t> bytes,
                    const ReadsWholeCheck& readsWhole, const std::function<void()>& lockWait,
                    std::optional<FileMoment> tuneRead) {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    SaveTarget t;  // its file's lock goes with it, once the save is over
    SaveResult result;
    const bool found = OpenSaveTarget(path, t);
    result.standing = t.standing;
    if (!found) {
      result.why = std::move(t.why);
      return result;
    }
    if (!t.existing) {
      ReplaceState replacing{ProcListsOpenFiles()};
      if (ReplaceFileAt(t.folder.get(), t.name, bytes, Durability::Now, names.unfinished, {}, OwnerTaken::Exactly,
                        &replacing)) {
        result.outcome = SaveResult::Outcome::Saved;
        NoteSavedFile(result, t.folder.get(), t.name, &replacing);
      } else {
        result.why = WhyReplaceFailed(replacing);
      }
      result.judgedAt = FileMomentNow();
      return result;
    }
    // A file system that takes no lock at all leaves the save as it was
    // before there was a lock, except that it then removes no copy.
    const FileLock lock = LockFile(t.existing.get(), lockWait);
    if (lock == FileLock::Busy) {
      result.outcome = SaveResult::Outcome::Busy;
      return result;
    }
    struct stat st {};
    if (RetryInterrupted([&] { return FileStatus(t.existing.get(), st); }) != 0) {
      result.why = StepFailed("reading the status of the file");
      return result;
    }
    const AtEntry atEntry = StillAtItsEntry(t, st);
    if (atEntry == AtEntry::Replaced) continue;
    if (atEntry == AtEntry::Unknown) {
      result.why = StepFailed("reading the status of the file's entry in its folder");
      return result;
    }
    std::optional<ReplaceState> renamed;
    result = SaveOverExisting(names, t, st, lock, bytes, readsWhole, tuneRead, renamed);
    result.standing = t.standing;
    // The one place that says whether the file at the save's name reads
    // whole, while the lock is still held: it does where the save wrote it;
    // otherwise the file found there, which no save replaced, is read.
    if (result.outcome == SaveResult::Outcome::Saved) {
      result.fileWhole = true;
    } else if (result.judged && readsWhole) {
      errno = 0;
      result.fileWhole = readsWhole(t.existing.get());
      if (!result.fileWhole) result.fileUnread = errno;
    }
    // Only a new file can be another than the one the save wrote; an
    // in-place save wrote the file it holds open.
    if (result.outcome == SaveResult::Outcome::Saved) {
      NoteSavedFile(result, t.folder.get(), t.name, renamed ? &*renamed : nullptr);
    }
    result.judgedAt = FileMomentNow();
    return result;
  }
  SaveResult replaced;
  replaced.why = "other saves replaced the file each time this one had taken its lock";
  return replaced;
}

}  // namespace files
