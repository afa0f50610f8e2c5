#include "files/left_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_lock.h"
#include "files/folder_entries.h"
#include "files/proc_fd.h"
#include "files/unique_fd.h"

namespace files {
namespace {

enum class Judged { Removed, Kept, NoLocks };

Judged RemoveIfLeft(int folder, const char* name) {
  // A handle that reads and writes nothing, so that what the entry is, is
  // judged on the file itself and not on a name that may change meanwhile.
  const UniqueFd at(Calls().openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
  struct stat st {};
  // A save's new file has that one name: a second name of another file is
  // not one.
  if (!at || FileStatus(at.get(), st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)
    return Judged::Kept;
  // Opened for its lock through the handle: the same file, whatever the
  // name now holds.
  const UniqueFd fd = OpenToLock(AT_FDCWD, ProcFdPath(at.get()).c_str());
  struct stat opened {};
  if (!fd || FileStatus(fd.get(), opened) != 0 || !S_ISREG(opened.st_mode) || !SameFile(opened, st))
    return Judged::Kept;
  if (RetryInterrupted([&] { return Calls().lock(fd.get(), LOCK_EX | LOCK_NB); }) != 0)
    return errno == EWOULDBLOCK ? Judged::Kept : Judged::NoLocks;
  // The name may have gone to another file before the lock was had.
  struct stat named {};
  if (Calls().fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(named, st)) return Judged::Kept;
  return Calls().unlinkat(folder, name, 0) == 0 ? Judged::Removed : Judged::Kept;
}

}  // namespace

void RemoveLeftTemporaries(int folder, const TemporaryName& temporary) {
  // The folder's handle may have been listed before.
  if (Calls().seek(folder, 0, SEEK_SET) != 0) return;
  std::vector<std::string> names;
  ForEachFolderEntry(folder, [&](const dirent64& e) {
    // The listing's type only spares opening what surely is no file.
    if ((e.d_type == DT_REG || e.d_type == DT_UNKNOWN) && temporary.Matches(e.d_name)) names.emplace_back(e.d_name);
  });
  for (const std::string& name : names) {
    // One folder, one file system: where it grants no lock, none is had.
    if (RemoveIfLeft(folder, name.c_str()) == Judged::NoLocks) return;
  }
}

}  // namespace files
