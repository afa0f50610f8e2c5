#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "files/file_attributes.h"
#include "files/temporary_name.h"
#include "files/unique_fd.h"
#include "files/unnamed_file.h"

namespace files {

// When a written file reaches the disk: at once, or (Deferred) when the
// caller syncs the file system once at the end of a run of many writes.
// Either way the replacement itself is atomic.
enum class Durability { Now, Deferred };

// The steps of writing a new file, for the message about the one that failed.
enum class WriteStep {
  Making,
  Writing,
  TakingOwner,
  TakingAttributes,
  Syncing,
  Identifying,
  Naming,
  Closing,
  Replacing,
  SyncingFolder
};
// "naming the new file" and the like.
const char* WriteStepText(WriteStep step);

// How writing a new file ended: done, or failed at a step.
class WriteResult {
 public:
  static WriteResult Done() { return WriteResult(std::nullopt); }
  static WriteResult FailedAt(WriteStep step) { return WriteResult(step); }
  bool ok() const { return !failed_.has_value(); }
  // The step that failed (only when not ok()).
  WriteStep failed() const { return failed_.value_or(WriteStep::Making); }

 private:
  explicit WriteResult(std::optional<WriteStep> failed) : failed_(failed) {}
  std::optional<WriteStep> failed_;
};

// The file a new file takes its owner, group, mode, ACL and extended
// attributes from: an open file (or -1: none), and its status where the
// caller has just read it, which then is not read again.
struct AttributesFrom {
  AttributesFrom(int file = -1, const struct stat* fileStatus = nullptr) : fd(file), status(fileStatus) {}
  int fd;
  const struct stat* status;
};

// What a caller that makes many new files keeps from one replacement to the
// next: whether unnamed files still serve (to start with, whether /proc lists
// open files, ProcListsOpenFiles, through which they are named; false once one
// could not be made or named, so the next file goes straight to a named one),
// and the step at which a replacement failed.
struct ReplaceState {
  bool unnamed = true;
  WriteStep failed = WriteStep::Making;
  // The errno of the failed step.
  int failedError = 0;
  // Where the failure was that every new file made went from its name
  // before the replacement could lock it (`failed` Making) or rename it
  // (`failed` Replacing): another program took them.
  bool taken = false;
  // The status of the new file, as read from its own descriptor before its
  // rename (TemporaryGuard::Save, which reads it anyway; nothing otherwise):
  // what tells it from a file another program put at its name, which the
  // rename would move over the target in its place.
  std::optional<struct stat> written = std::nullopt;
  // Whether `error`, from `call` on an unnamed file, means unnamed files
  // cannot be used here (UnnamedFilesUnusable); they are then given up for
  // this file and every later one.
  bool GiveUpUnnamed(UnnamedCall call, int error);
};

// Why a replacement failed, for people: the step and errno's text, or what
// took its new files ("another program removed the new file before it could
// be renamed over the file").
std::string WhyReplaceFailed(const ReplaceState& state);

// Who looks after a new file while it has its temporary name, which a
// writer killed before its rename leaves behind.
enum class TemporaryGuard {
  // The caller: its `fill` locks the file it is given, and it removes what
  // its own killed writers left.
  Caller,
  // The replacement itself: the new file is locked (flock) from before it
  // has its name until it is renamed, and what killed saves left in the
  // folder under that name, unlocked, is removed first
  // (RemoveLeftTemporaries). A named file that another save's tidy took in
  // the instant before it was locked is made again under a fresh name, and
  // so is one whose name went before its rename (a tidy whose lock did not
  // meet this one's: per-host locks of a network file system, a lock call
  // that failed), a few times at most, then the rename fails (ENOENT). Where
  // the file system grants no lock, the file goes unlocked (and no tidy
  // there removes it).
  Save,
};

// Writes `bytes` as the entry `name` of the open folder `folder` without ever
// writing into what is there: a new file is made in that folder (unnamed while
// it is written, where the file system allows, so a crash leaves nothing; a
// file system that makes unnamed files but cannot name them gets a named
// temporary file, filled again),
// filled, named and renamed over `name`, so a failure leaves the old entry as
// it was, and a link or hard link at `name` is replaced, never written
// through. With `attributesFrom` (an open file) the new file takes that
// file's owner and group as `owner` says (failing at WriteStep::TakingOwner
// where it must and cannot), its mode, its ACL and its other extended
// attributes; otherwise it is made as any new file.
// With Durability::Now the file and then the folder are synced, and a folder
// that cannot be synced after the rename makes the result false although the
// target then holds the new bytes. False when anything fails, with errno
// telling the first failure (and `state`, where given, the step, the errno
// and whether other programs took the new files: WhyReplaceFailed); no
// temporary file is then left behind. Where it worked, `state->written` is
// the status of the file renamed over `name`, read from its own descriptor
// before the rename. The new file is guarded as TemporaryGuard::Save says.
// Interrupted calls are made again.
bool ReplaceFileAt(int folder, const std::string& name, std::span<const uint8_t> bytes, Durability durability,
                   const TemporaryName& temporary, AttributesFrom attributesFrom = {},
                   OwnerTaken owner = OwnerTaken::Exactly, ReplaceState* state = nullptr);

// The same, with the new file's content written by `fill` into the empty file
// it is given (open for writing); `fill` returns false, errno set, on failure,
// and may be called a second time, on a fresh file. With `state`, what
// unnamed files did is kept there and the failed step is told. A named new
// file is named after `temporary`, and guarded as `guard` says.
bool ReplaceFileWith(int folder, const std::string& name, const std::function<bool(int fd)>& fill,
                     Durability durability, const TemporaryName& temporary, AttributesFrom attributesFrom = {},
                     ReplaceState* state = nullptr, OwnerTaken owner = OwnerTaken::Exactly,
                     TemporaryGuard guard = TemporaryGuard::Caller);

// Creates a new file `prefix`, a random part, `suffix` in the open folder,
// open for reading and writing with `mode`, exclusively: a name that is taken
// (a file, a planted link) is never opened, and the next random name is tried.
// `name` is the name made. Invalid, errno set, when none can be made.
UniqueFd CreateExclusive(int folder, const std::string& prefix, const std::string& suffix, mode_t mode,
                         std::string& name);

}  // namespace files
