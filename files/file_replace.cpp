#include "files/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "files/file_attributes.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_lock.h"
#include "files/interrupted_call.h"
#include "files/left_temporaries.h"
#include "files/proc_fd.h"
#include "files/unique_fd.h"
#include "files/unnamed_file.h"

namespace files {

bool ReplaceState::GiveUpUnnamed(UnnamedCall call, int error) {
  if (!UnnamedFilesUnusable(call, error)) return false;
  unnamed = false;
  return true;
}

const char* WriteStepText(WriteStep step) {
  switch (step) {
    case WriteStep::Making: return "making the new file";
    case WriteStep::Writing: return "writing the new file";
    case WriteStep::TakingOwner: return "giving the new file the old one's owner and group";
    case WriteStep::TakingAttributes: return "giving the new file the old one's mode and attributes";
    case WriteStep::Syncing: return "flushing the new file to disk";
    case WriteStep::Identifying: return "reading the new file's identity";
    case WriteStep::Naming: return "naming the new file";
    case WriteStep::Closing: return "closing the new file";
    case WriteStep::Replacing: return "putting the new file in place of the old";
    case WriteStep::SyncingFolder: return "flushing the folder to disk";
  }
  return "writing the new file";
}

std::string WhyReplaceFailed(const ReplaceState& state) {
  if (state.taken && state.failed == WriteStep::Replacing) {
    return "another program removed the new file before it could be renamed over the file";
  }
  if (state.taken && state.failed == WriteStep::Making) {
    return "another program took each new file the save made before the save could lock it";
  }
  return std::string(WriteStepText(state.failed)) + ": " + std::strerror(state.failedError);
}

UniqueFd CreateExclusive(int folder, const std::string& prefix, const std::string& suffix, mode_t mode,
                         std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix + Calls().pickName() + suffix;
    UniqueFd fd(RetryInterrupted(
        [&] { return Calls().openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode); }));
    if (fd || errno != EEXIST) return fd;
  }
  return UniqueFd();
}

namespace {

// Gives the complete unnamed file a temporary name, so that it can be renamed
// over the target.
bool NameUnnamed(int fd, int folder, const TemporaryName& temporary, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = std::string(temporary.prefix) + Calls().pickName() + std::string(temporary.suffix);
    if (LinkUnnamed(fd, folder, name)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// The new file made and filled, and named when it was made unnamed. `named`:
// it has the temporary name `tmp`, which is then the caller's to remove.
struct Filled {
  UniqueFd fd;
  // A description of its own of the new file, which holds its lock
  // (TemporaryGuard::Save) past the close of `fd`, until the rename.
  UniqueFd lock;
  std::string tmp;
  bool named = false;
  // Its status, where Guard read it: what tells it from another file at its name.
  std::optional<struct stat> status;
};

// How many times at most a named file is made while other saves' tidies
// take each one before it is locked.
constexpr int kTakenTries = 3;

enum class Guarded { Locked, Unlocked, Taken, Unknown };

// Locks the new file `made` (TemporaryGuard::Save) on a description opened
// for it alone. Taken: a tidy had its lock first, or removed it, in the
// instant it had its name and no lock. Unlocked: the file system grants no
// lock, or the file cannot be opened a second time; it goes unlocked.
// Unknown: the new file's own status could not be read (errno set), without
// which it cannot be told from another file at its name.
Guarded Guard(int folder, Filled& made) {
  struct stat mine {}, opened {};
  if (RetryInterrupted([&] { return FileStatus(made.fd.get(), mine); }) != 0) return Guarded::Unknown;
  made.status = mine;
  if (!RetryInterruptedStep([&] {
        made.lock = made.named ? OpenToLock(folder, made.tmp.c_str(), O_NOFOLLOW)
                               : OpenToLock(AT_FDCWD, ProcFdPath(made.fd.get()).c_str());
        return made.lock.valid();
      })) {
    return made.named && errno == ENOENT ? Guarded::Taken : Guarded::Unlocked;
  }
  if (RetryInterrupted([&] { return FileStatus(made.lock.get(), opened); }) != 0 || !SameFile(opened, mine)) {
    made.lock.Reset();
    return made.named ? Guarded::Taken : Guarded::Unlocked;
  }
  if (RetryInterrupted([&] { return Calls().lock(made.lock.get(), LOCK_EX | LOCK_NB); }) != 0) {
    made.lock.Reset();
    return made.named && errno == EWOULDBLOCK ? Guarded::Taken : Guarded::Unlocked;
  }
  // Locked: no tidy removes it from now on; one may have before.
  struct stat named {};
  if (made.named &&
      (RetryInterrupted([&] { return Calls().fstatat(folder, made.tmp.c_str(), &named, AT_SYMLINK_NOFOLLOW); }) != 0 ||
       !SameFile(named, mine)))
    return Guarded::Taken;
  return Guarded::Locked;
}

// Whether the temporary name may still be the new file `made`'s, just
// before its rename: a tidy whose lock did not meet this save's (per-host
// locks of a network file system, a lock call that failed) may have removed
// it, and another file may have that name since. Where that cannot be read,
// the rename tells.
bool StillNamed(int folder, const Filled& made) {
  if (!made.named || !made.status) return true;
  struct stat named {};
  if (RetryInterrupted([&] { return Calls().fstatat(folder, made.tmp.c_str(), &named, AT_SYMLINK_NOFOLLOW); }) != 0) {
    return errno != ENOENT;
  }
  return SameFile(named, *made.status);
}

// How many times at most a new file is written while each one's name goes
// before its rename.
constexpr int kVanishedTries = 3;

WriteResult MakeAndFill(int folder, const std::function<bool(int fd)>& fill, bool syncNow, AttributesFrom from,
                        OwnerTaken owner, const TemporaryName& temporary, TemporaryGuard guard, ReplaceState& state,
                        Filled& made) {
  // A copy of an existing file stays private until it has that file's mode; a
  // new file is made as any other (umask, or the folder's default ACL).
  const mode_t createMode = from.fd >= 0 ? 0600 : 0666;
  // Unnamed, then (when it cannot be named) named; and named again for each
  // one a tidy took.
  for (int pass = 0, taken = 0; pass < 2;) {
    made = Filled{};
    if (state.unnamed) {
      made.fd = OpenUnnamed(folder, createMode);
      if (!made.fd) state.GiveUpUnnamed(UnnamedCall::Open, errno);
    }
    if (!state.unnamed) {
      // Where there are no unnamed files: a temporary name, created exclusively
      // so nothing that is there, a planted link included, is ever opened.
      made.fd = CreateExclusive(folder, std::string(temporary.prefix), std::string(temporary.suffix), createMode,
                                made.tmp);
      made.named = made.fd.valid();
    }
    if (!made.fd) return WriteResult::FailedAt(WriteStep::Making);
    const Guarded guarded = guard == TemporaryGuard::Save ? Guard(folder, made) : Guarded::Unlocked;
    if (guarded == Guarded::Unknown) return WriteResult::FailedAt(WriteStep::Identifying);
    if (guarded == Guarded::Taken) {
      if (++taken < kTakenTries) continue;
      made = Filled{};  // the tidy's to remove, not this save's
      state.taken = true;
      errno = EWOULDBLOCK;
      return WriteResult::FailedAt(WriteStep::Making);
    }
    if (!fill(made.fd.get())) return WriteResult::FailedAt(WriteStep::Writing);
    if (from.fd >= 0) {
      struct stat read {};
      if (from.status == nullptr && RetryInterrupted([&] { return FileStatus(from.fd, read); }) != 0) {
        return WriteResult::FailedAt(WriteStep::TakingAttributes);
      }
      const struct stat& old = from.status != nullptr ? *from.status : read;
      // Each made again whole where one of its calls was interrupted.
      if (!RetryInterruptedStep([&] { return TakeOwner(old, made.fd.get(), owner); })) {
        return WriteResult::FailedAt(WriteStep::TakingOwner);
      }
      if (!RetryInterruptedStep([&] { return CopyAttributes(from.fd, old, made.fd.get()); })) {
        return WriteResult::FailedAt(WriteStep::TakingAttributes);
      }
    }
    if (syncNow && RetryInterrupted([&] { return Calls().syncFile(made.fd.get()); }) != 0) {
      return WriteResult::FailedAt(WriteStep::Syncing);
    }
    if (made.named) return WriteResult::Done();
    if (NameUnnamed(made.fd.get(), folder, temporary, made.tmp)) {
      made.named = true;
      return WriteResult::Done();
    }
    // Made but not to be named here: made again, named from the start.
    if (!state.GiveUpUnnamed(UnnamedCall::Link, errno)) return WriteResult::FailedAt(WriteStep::Naming);
    ++pass;
  }
  return WriteResult::FailedAt(WriteStep::Naming);
}

}  // namespace

bool ReplaceFileWith(int folder, const std::string& name, const std::function<bool(int fd)>& fill,
                     Durability durability, const TemporaryName& temporary, AttributesFrom attributesFrom,
                     ReplaceState* state, OwnerTaken owner, TemporaryGuard guard) {
  ReplaceState own{state == nullptr && ProcListsOpenFiles()};
  ReplaceState& st = state != nullptr ? *state : own;
  st.taken = false;
  st.written.reset();
  const bool syncNow = durability == Durability::Now;
  if (guard == TemporaryGuard::Save) RemoveLeftTemporaries(folder, temporary);
  Filled made;
  // A new file whose name went before its rename (another save's tidy took
  // it, its lock not meeting this one's) is written again under a fresh name.
  for (int tries = 1;; ++tries) {
    const WriteResult filled = MakeAndFill(folder, fill, syncNow, attributesFrom, owner, temporary, guard, st, made);
    bool ok = filled.ok();
    int error = ok ? 0 : errno;
    if (!ok) st.failed = filled.failed();
    if (!made.fd.Close() && ok) {
      ok = false;
      error = errno;
      st.failed = WriteStep::Closing;
    }
    bool vanished = false;
    if (ok) {
      Calls().beforeRename(folder);
      vanished = guard == TemporaryGuard::Save && !StillNamed(folder, made);
      ok = !vanished &&
           RetryInterrupted([&] { return Calls().renameat(folder, made.tmp.c_str(), folder, name.c_str()); }) == 0;
      error = vanished ? ENOENT : errno;
      vanished = vanished || (!ok && guard == TemporaryGuard::Save && error == ENOENT);
      if (!ok) st.failed = WriteStep::Replacing;
    }
    if (ok) break;
    // What has the name now is not this save's to remove.
    if (made.named && !vanished) RetryInterrupted([&] { return Calls().unlinkat(folder, made.tmp.c_str(), 0); });
    if (vanished && tries < kVanishedTries) continue;
    st.taken = vanished;
    st.failedError = error;
    errno = error;
    return false;
  }
  made.lock.Reset();  // the temporary name is gone
  st.written = made.status;
  // The target now holds the new bytes, but until the folder reaches the disk
  // a crash may bring the old name back: a folder that cannot be synced makes
  // the save a failure, so the user is told and the file stays marked changed.
  if (syncNow && RetryInterrupted([&] { return Calls().syncFolder(folder); }) != 0) {
    st.failed = WriteStep::SyncingFolder;
    st.failedError = errno;
    return false;
  }
  return true;
}

bool ReplaceFileAt(int folder, const std::string& name, std::span<const uint8_t> bytes, Durability durability,
                   const TemporaryName& temporary, AttributesFrom attributesFrom, OwnerTaken owner,
                   ReplaceState* state) {
  return ReplaceFileWith(
      folder, name, [bytes](int fd) { return WriteAllAt(fd, bytes); }, durability, temporary, attributesFrom, state,
      owner, TemporaryGuard::Save);
}

}  // namespace files
