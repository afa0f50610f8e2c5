#include "files/save_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "files/effective_user.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_lock.h"
#include "files/folder_prefix.h"
#include "files/proc_fd.h"

namespace files {
namespace {

enum class Found { Yes, Retry, No };

// The folder to open ("." for a bare name, "/" for the root) and the entry in it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::string prefix = FolderPrefix(path);
  folder = prefix.empty() ? "." : prefix.size() == 1 ? "/" : prefix.substr(0, prefix.size() - 1);
  name = path.substr(prefix.size());
}

// The path by which the kernel reached the open file `fd`, opened by `path`:
// from /proc, or without it the same path with its links resolved here (the
// caller then checks that the entry found is still the file opened).
std::optional<std::string> OpenedPath(int fd, const std::string& path) {
  const std::string self = ProcFdPath(fd);
  std::string opened(4096, '\0');
  const ssize_t n = Calls().readlink(self.c_str(), opened.data(), opened.size());
  if (n < 0 && errno == ENOENT && !ProcListsOpenFiles()) {
    return Calls().realpath(path.c_str());
  }
  if (n <= 0 || static_cast<size_t>(n) >= opened.size() || opened[0] != '/') return std::nullopt;
  opened.resize(static_cast<size_t>(n));
  return opened;
}

// Opens the folder in which the kernel found `opened` (opened by `path`), and
// checks that its entry there is still that file: Retry when something moved
// meanwhile.
Found LocateOpened(int opened, const std::string& path, SaveTarget& t) {
  struct stat file {}, entry {};
  if (FileStatus(opened, file) != 0) return Found::No;
  const std::optional<std::string> found = OpenedPath(opened, path);
  if (!found) return Found::No;
  std::string folder;
  SplitPath(*found, folder, t.name);
  if (t.name.empty()) return Found::No;
  t.path = *found;
  t.folder.Reset(Calls().openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!t.folder) return Found::Retry;
  if (Calls().fstatat(t.folder.get(), t.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(file, entry)) {
    return Found::Yes;
  }
  t.Reset();
  return Found::Retry;
}

Found OpenExisting(int located, const std::string& path, SaveTarget& t) {
  struct stat st {};
  if (FileStatus(located, st) != 0 || !S_ISREG(st.st_mode)) return Found::No;  // never opens a FIFO or a device
  const Found f = LocateOpened(located, path, t);
  if (f != Found::Yes) return f;
  t.existing = OpenToLock(t.folder.get(), t.name.c_str(), O_NOFOLLOW);
  struct stat now {};
  if (t.existing && FileStatus(t.existing.get(), now) == 0 && SameFile(st, now)) return Found::Yes;
  const bool raced = t.existing.valid() || errno == ENOENT || errno == ELOOP;
  t.Reset();
  return raced ? Found::Retry : Found::No;
}

// The kernel follows the dangling link and creates the file it names, with
// every check it makes on a link; the empty file is then removed again and the
// save creates the entry it found, as for any new file. A file that appeared
// there meanwhile (not the empty, mode 0 file of this user) is not touched.
Found CreateThroughLink(const std::string& path, SaveTarget& t) {
  UniqueFd made(Calls().openat(AT_FDCWD, path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!made) return Found::No;
  struct stat st {};
  const bool ours = FileStatus(made.get(), st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
                    (st.st_mode & 07777) == 0 && st.st_uid == EffectiveUser();
  Found f = LocateOpened(made.get(), path, t);
  made.Reset();
  if (f == Found::Yes && !ours) {
    t.Reset();
    f = Found::Retry;
  }
  if (f == Found::Yes && Calls().unlinkat(t.folder.get(), t.name.c_str(), 0) != 0) {
    t.Reset();
    f = Found::No;
  }
  return f;
}

Found OpenOnce(const std::string& path, SaveTarget& t) {
  const UniqueFd located(Calls().openat(AT_FDCWD, path.c_str(), O_PATH | O_CLOEXEC, 0));
  if (located) return OpenExisting(located.get(), path, t);
  if (errno != ENOENT) return Found::No;  // ELOOP, a link the kernel refuses to follow (EACCES), ...
  struct stat link {};
  if (Calls().fstatat(AT_FDCWD, path.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0) return S_ISLNK(link.st_mode) ? CreateThroughLink(path, t) : Found::Retry;
  if (errno != ENOENT) return Found::No;
  // A new file in a folder the kernel finds.
  std::string folder;
  SplitPath(path, folder, t.name);
  t.path = path;
  t.folder.Reset(Calls().openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  return t.folder ? Found::Yes : Found::No;
}

}  // namespace

void SaveTarget::Reset() {
  existing.Reset();
  folder.Reset();
  name.clear();
  path.clear();
}

bool OpenSaveTarget(const std::string& path, SaveTarget& target) {
  target.Reset();
  if (path.empty() || path.back() == '/') return false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const Found f = OpenOnce(path, target);
    if (f != Found::Retry) return f == Found::Yes;
  }
  return false;
}

}  // namespace files
