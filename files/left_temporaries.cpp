#include "files/left_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/effective_user.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_lock.h"
#include "files/folder_entries.h"
#include "files/proc_fd.h"
#include "files/unique_fd.h"

namespace files {

Leftover RemoveIfLeft(int folder, const std::string& name, const std::function<bool(const struct stat&)>& keep) {
  // A handle that reads and writes nothing, so that what the entry is, is
  // judged on the file itself and not on a name that may change meanwhile.
  const UniqueFd at(Calls().openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
  struct stat st {};
  if (!at || FileStatus(at.get(), st) != 0 || !S_ISREG(st.st_mode)) return Leftover::Kept;
  // Another user's file is left to its owner.
  if (st.st_uid != EffectiveUser() || (keep && keep(st))) return Leftover::Kept;
  // Opened for its lock through the handle: the same file, whatever the
  // name now holds.
  const UniqueFd fd = OpenToLock(AT_FDCWD, ProcFdPath(at.get()).c_str());
  struct stat opened {};
  if (!fd || FileStatus(fd.get(), opened) != 0 || !S_ISREG(opened.st_mode) || !SameFile(opened, st))
    return Leftover::Kept;
  // Held: a live writer has it.
  if (RetryInterrupted([&] { return Calls().lock(fd.get(), LOCK_EX | LOCK_NB); }) != 0)
    return errno == EWOULDBLOCK ? Leftover::Kept : Leftover::NoLocks;
  // The name may have gone to another file before the lock was had.
  struct stat named {};
  if (Calls().fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(named, st))
    return Leftover::Kept;
  return Calls().unlinkat(folder, name.c_str(), 0) == 0 ? Leftover::Removed : Leftover::Kept;
}

void RemoveLeftTemporaries(int folder, const TemporaryName& temporary) {
  // The folder's handle may have been listed before.
  if (Calls().seek(folder, 0, SEEK_SET) != 0) return;
  std::vector<std::string> names;
  ForEachFolderEntry(folder, [&](const dirent64& e) {
    // The listing's type only spares opening what surely is no file.
    if ((e.d_type == DT_REG || e.d_type == DT_UNKNOWN) && temporary.Matches(e.d_name)) names.emplace_back(e.d_name);
  });
  // A save's new file has that one name: a second name of another file is
  // not one.
  const auto linked = [](const struct stat& st) { return st.st_nlink != 1; };
  for (const std::string& name : names) {
    // One folder, one file system: where it grants no lock, none is had.
    if (RemoveIfLeft(folder, name, linked) == Leftover::NoLocks) return;
  }
}

}  // namespace files
