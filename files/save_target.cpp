#include "files/save_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "files/copies_folder.h"
#include "files/effective_user.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_lock.h"
#include "files/folder_prefix.h"
#include "files/interrupted_call.h"
#include "files/proc_fd.h"

namespace files {
namespace {

enum class Found { Yes, Retry, No };

// What moved while the save looked for the file: looked for again, and if it
// keeps moving, this is said.
constexpr char kMoved[] = "finding the file in its folder: another file had its name there";

// The step that failed, errno telling why (target.why).
Found Failed(SaveTarget& t, const std::string& step) {
  t.why = StepFailed(step);
  t.Reset();
  return Found::No;
}

Found Retry(SaveTarget& t, std::string why) {
  t.why = std::move(why);
  t.Reset();
  return Found::Retry;
}

// The folder to open ("." for a bare name, "/" for the root) and the entry in it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::string prefix = FolderPrefix(path);
  folder = prefix.empty() ? "." : prefix.size() == 1 ? "/" : prefix.substr(0, prefix.size() - 1);
  name = path.substr(prefix.size());
}

int OpenFolder(const std::string& folder) {
  return RetryInterrupted(
      [&] { return Calls().openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
}

// The path by which the kernel reached the open file `fd`, opened by `path`:
// from /proc, or without it the same path with its links resolved here (the
// caller then checks that the entry found is still the file opened). Nothing,
// with `why`, where it cannot be read.
std::optional<std::string> OpenedPath(int fd, const std::string& path, std::string& why) {
  const std::string self = ProcFdPath(fd);
  std::string opened(4096, '\0');
  const ssize_t n = RetryInterrupted([&] { return Calls().readlink(self.c_str(), opened.data(), opened.size()); });
  if (n < 0 && errno == ENOENT && !ProcListsOpenFiles()) {
    std::optional<std::string> resolved;
    if (!RetryInterruptedStep([&] { return (resolved = Calls().realpath(path.c_str())).has_value(); })) {
      why = StepFailed("resolving the links of the path");
    }
    return resolved;
  }
  if (n < 0 || static_cast<size_t>(n) >= opened.size()) {
    if (n >= 0) errno = ENAMETOOLONG;
    why = StepFailed("reading the path of the open file");
    return std::nullopt;
  }
  if (n == 0 || opened[0] != '/') {
    why = "reading the path of the open file: the kernel gave no path of a folder";
    return std::nullopt;
  }
  opened.resize(static_cast<size_t>(n));
  return opened;
}

// Opens the folder in which the kernel found `opened` (opened by `path`), and
// checks that its entry there is still that file: Retry when something moved
// meanwhile.
Found LocateOpened(int opened, const std::string& path, SaveTarget& t) {
  struct stat file {}, entry {};
  if (RetryInterrupted([&] { return FileStatus(opened, file); }) != 0) {
    return Failed(t, "reading the status of the file");
  }
  const std::optional<std::string> found = OpenedPath(opened, path, t.why);
  if (!found) return Found::No;
  std::string folder;
  SplitPath(*found, folder, t.name);
  if (t.name.empty()) {
    t.why = "reading the path of the open file: it names no entry in a folder";
    return Found::No;
  }
  t.path = *found;
  t.folder.Reset(OpenFolder(folder));
  if (!t.folder) {
    // Moved meanwhile: looked for again.
    const bool moved = errno == ENOENT || errno == ENOTDIR;
    return moved ? Retry(t, StepFailed("opening the folder of the file")) : Failed(t, "opening the folder of the file");
  }
  if (RetryInterrupted([&] {
        return Calls().fstatat(t.folder.get(), t.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW);
      }) != 0) {
    return errno == ENOENT ? Retry(t, StepFailed("finding the file in its folder"))
                           : Failed(t, "reading the status of the file in its folder");
  }
  return SameFile(file, entry) ? Found::Yes : Retry(t, kMoved);
}

Found OpenExisting(int located, const std::string& path, SaveTarget& t) {
  struct stat st {};
  if (RetryInterrupted([&] { return FileStatus(located, st); }) != 0) {
    return Failed(t, "reading the status of the file");
  }
  // Judged by its status alone: a FIFO or a device is never opened.
  t.standing = StandingOf(st.st_mode);
  if (t.standing != Standing::File) {
    t.why = RefusedKindWhy(t.standing);
    return Found::No;
  }
  const Found f = LocateOpened(located, path, t);
  if (f != Found::Yes) return f;
  if (!RetryInterruptedStep([&] { return (t.existing = OpenToLock(t.folder.get(), t.name.c_str(), O_NOFOLLOW)).valid(); })) {
    // Gone from the entry, or a link put there, meanwhile.
    const bool raced = errno == ENOENT || errno == ELOOP;
    return raced ? Retry(t, StepFailed("opening the file")) : Failed(t, "opening the file");
  }
  struct stat now {};
  if (RetryInterrupted([&] { return FileStatus(t.existing.get(), now); }) != 0) {
    return Failed(t, "reading the status of the file");
  }
  return SameFile(st, now) ? Found::Yes : Retry(t, kMoved);
}

// The kernel follows the dangling link and creates the file it names, with
// every check it makes on a link; the empty file is then removed again and the
// save creates the entry it found, as for any new file. A file that appeared
// there meanwhile (not the empty, mode 0 file of this user) is not touched.
Found CreateThroughLink(const std::string& path, SaveTarget& t) {
  t.standing = Standing::Nothing;
  UniqueFd made(RetryInterrupted([&] {
    return Calls().openat(AT_FDCWD, path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  }));
  if (!made) return Failed(t, "making the file the link names");
  struct stat st {};
  if (RetryInterrupted([&] { return FileStatus(made.get(), st); }) != 0) {
    return Failed(t, "reading the status of the file the link names");
  }
  const bool ours = S_ISREG(st.st_mode) && st.st_size == 0 && (st.st_mode & 07777) == 0 && st.st_uid == EffectiveUser();
  const Found f = LocateOpened(made.get(), path, t);
  made.Reset();
  if (f != Found::Yes) return f;
  if (!ours) return Retry(t, "making the file the link names: another program made it meanwhile");
  if (RetryInterrupted([&] { return Calls().unlinkat(t.folder.get(), t.name.c_str(), 0); }) != 0) {
    return Failed(t, "removing the empty file made through the link");
  }
  return Found::Yes;
}

Found OpenOnce(const std::string& path, SaveTarget& t) {
  t.standing = Standing::File;  // until the save can tell
  const UniqueFd located(
      RetryInterrupted([&] { return Calls().openat(AT_FDCWD, path.c_str(), O_PATH | O_CLOEXEC, 0); }));
  if (located) return OpenExisting(located.get(), path, t);
  // ELOOP, a link the kernel refuses to follow (EACCES), ...
  if (errno != ENOENT) return Failed(t, "opening the file");
  struct stat link {};
  if (RetryInterrupted([&] { return Calls().fstatat(AT_FDCWD, path.c_str(), &link, AT_SYMLINK_NOFOLLOW); }) == 0) {
    if (S_ISLNK(link.st_mode)) return CreateThroughLink(path, t);
    return Retry(t, "opening the file: something came to its name meanwhile");
  }
  if (errno != ENOENT) return Failed(t, "reading the status of the path");
  // A new file in a folder the kernel finds.
  t.standing = Standing::Nothing;
  std::string folder;
  SplitPath(path, folder, t.name);
  t.path = path;
  t.folder.Reset(OpenFolder(folder));
  return t.folder ? Found::Yes : Failed(t, "opening the folder of the file");
}

// A path that ends in a slash names a folder, never a file: what is there is said.
constexpr char kSlashWhy[] = "the path ends in a slash, as only a folder's does";

bool RefuseFolderPath(const std::string& path, SaveTarget& t) {
  struct stat st {};
  if (RetryInterrupted([&] { return Calls().fstatat(AT_FDCWD, path.c_str(), &st, 0); }) != 0) {
    t.standing = errno == ENOENT ? Standing::Nothing : Standing::File;
    t.why = kSlashWhy;
    return false;
  }
  t.standing = StandingOf(st.st_mode);
  t.why = t.standing == Standing::File ? kSlashWhy : RefusedKindWhy(t.standing);
  return false;
}

}  // namespace

void SaveTarget::Reset() {
  existing.Reset();
  folder.Reset();
  name.clear();
  path.clear();
}

const char* RefusedKindWhy(Standing standing) {
  switch (standing) {
    case Standing::Folder: return "it is a folder";
    case Standing::Fifo: return "it is a FIFO (a named pipe)";
    case Standing::Socket: return "it is a socket";
    case Standing::Device: return "it is a device";
    case Standing::File:
    case Standing::Nothing:
    case Standing::Other: break;
  }
  return "it is not a regular file";
}

bool OpenSaveTarget(const std::string& path, SaveTarget& target) {
  target.Reset();
  target.why.clear();
  target.standing = Standing::Nothing;
  if (path.empty()) {
    target.why = "the path is empty";
    return false;
  }
  if (path.back() == '/') return RefuseFolderPath(path, target);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const Found f = OpenOnce(path, target);
    if (f != Found::Retry) return f == Found::Yes;
  }
  return false;  // `why` says what kept moving
}

}  // namespace files
