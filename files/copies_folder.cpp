#include "files/copies_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "platform/path_text.h"

namespace files {

std::string IdentityOf(const struct stat& st) { return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino); }

std::string StepFailed(const std::string& step) { return step + ": " + std::strerror(errno); }

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

bool OwnAndClosed(int fd, const std::string& path, std::string& why) {
  struct stat st {};
  if (FileStatus(fd, st) != 0) {
    why = StepFailed("reading the status of " + platform::PathText(path));
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    why = platform::PathText(path) + " is another user's folder";
    return false;
  }
  if ((st.st_mode & 077) != 0 && Calls().chmod(fd, 0700) != 0) {
    why = platform::PathText(path) + " is open to other users";
    return false;
  }
  return true;
}

UniqueFd OpenOrMakeFolder(int at, const std::string& path, const std::string& shown, FolderLink link,
                          std::string& why) {
  const int flags = kFolderFlags | (link == FolderLink::Refused ? O_NOFOLLOW : 0);
  UniqueFd fd(Calls().openat(at, path.c_str(), flags, 0));
  if (!fd && link == FolderLink::Refused && (errno == ELOOP || errno == ENOTDIR)) {
    why = platform::PathText(shown) + " is a link or not a folder";
    return fd;
  }
  if (fd || errno != ENOENT) {
    if (!fd) why = StepFailed("opening " + platform::PathText(shown));
    return fd;
  }
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  UniqueFd parent;
  if (slash == std::string::npos) {
    parent.Reset(Calls().openat(at, ".", kFolderFlags, 0));
  } else {
    const std::string above = slash == 0 ? "/" : path.substr(0, slash);
    parent = OpenOrMakeFolder(at, above, above, FolderLink::Followed, why);
    if (!parent) return parent;
  }
  if (!parent) {
    why = StepFailed("opening the folder of " + platform::PathText(shown));
    return parent;
  }
  if (Calls().mkdirat(parent.get(), name.c_str(), 0700) == 0) {
    if (Calls().syncFolder(parent.get()) != 0) {
      why = StepFailed("syncing the folder that holds " + platform::PathText(shown));
      return UniqueFd();
    }
  } else if (errno != EEXIST) {
    why = StepFailed("making " + platform::PathText(shown));
    return UniqueFd();
  }
  fd.Reset(Calls().openat(parent.get(), name.c_str(), flags, 0));
  if (!fd) why = StepFailed("opening " + platform::PathText(shown));
  return fd;
}

namespace {

// The folder that holds the state folder ($XDG_STATE_HOME, ~/.local/state),
// or where that is not there yet the nearest folder above it that is, held
// open from one lookup to the next, so that a file without copies costs a
// lookup of a few names from it rather than a walk of the whole path. Opened
// again when the path changes or the folder held was removed; a save that
// keeps a copy lets it go, so that the folders it made are looked up afresh.
class StateParent {
 public:
  // The open folder for `path`, and the names below it that lead to `path`
  // ("" or ending in '/'); -1 when not even the root opens.
  int At(const std::string& path, std::string& below) {
    struct stat st {};
    if (!fd_ || path != path_ || FileStatus(fd_.get(), st) != 0 || st.st_nlink == 0) Open(path);
    below = below_;
    return fd_.get();
  }
  // Whether `path`, or the nearest folder above it that is there, is held as
  // another user's folder: then `held` is that folder's path. False where its
  // owner cannot be read: the steps that open it say why.
  bool OfAnotherUser(const std::string& path, std::string& held) {
    std::string below;
    struct stat st {};
    if (At(path, below) < 0 || FileStatus(fd_.get(), st) != 0 || st.st_uid == ::geteuid()) return false;
    held = WithoutTrailingSlashes(path.substr(0, path.size() - below.size()));
    if (held.empty()) held.assign(1, '/');
    return true;
  }
  void Forget() {
    fd_.Reset();
    path_.clear();
  }

 private:
  void Open(const std::string& path) {
    path_ = path;
    below_.clear();
    std::string at = path;
    for (;;) {
      const int opened = Calls().openat(AT_FDCWD, at.c_str(), kFolderFlags, 0);
      const int error = errno;  // before the folder held till now is closed
      fd_.Reset(opened);
      const size_t slash = at.rfind('/');
      if (fd_ || error != ENOENT || slash == std::string::npos || at == "/") return;
      below_.insert(0, at.substr(slash + 1) + "/");
      at = slash == 0 ? "/" : at.substr(0, slash);
    }
  }

  std::string path_, below_;
  UniqueFd fd_;
};

StateParent& HeldStateParent() {
  static StateParent held;
  return held;
}

// The folder that holds the state folder as the environment names it:
// $XDG_STATE_HOME, or ~/.local/state; nothing when neither variable holds an
// absolute path.
std::optional<std::string> NamedStateHome() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return WithoutTrailingSlashes(state);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return WithoutTrailingSlashes(home) + "/.local/state";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> StateHome() {
  std::string why;
  return StateHome(why);
}

std::optional<std::string> StateHome(std::string& why) {
  const std::optional<std::string> named = NamedStateHome();
  if (!named) {
    why = "there is no home folder: neither XDG_STATE_HOME nor HOME is set";
    return std::nullopt;
  }
  // Root run with another user's HOME (sudo -E) would make folders of its
  // own in that user's home, which the user could then no longer write.
  std::string held;
  if (!HeldStateParent().OfAnotherUser(*named, held)) return named;
  why = "there is no state folder of your own: " + platform::PathText(held) + " is another user's folder";
  const std::optional<std::string> home = Calls().homeOf(::geteuid());
  if (!home || home->empty() || home->front() != '/') {
    why += ", and the user database names no home folder for you";
    return std::nullopt;
  }
  const std::string own = WithoutTrailingSlashes(*home) + "/.local/state";
  std::string alsoHeld;
  if (!HeldStateParent().OfAnotherUser(own, alsoHeld)) return own;
  if (alsoHeld != held) why += ", and so is " + platform::PathText(alsoHeld) + " (your home in the user database)";
  return std::nullopt;
}

std::string StateFolderIn(const std::string& home, const SaveNames& names) {
  return home + "/" + std::string(names.stateFolder);
}

bool MayHoldCopies(const std::string& home, const SaveNames& names, const std::string& identity) {
  std::string below;
  const int held = HeldStateParent().At(home, below);
  if (held < 0) return true;
  const std::string relative = below + std::string(names.stateFolder) + "/" + identity;
  // A status lookup, not an open: a failed open costs a file made and freed.
  struct stat st {};
  return Calls().fstatat(held, relative.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

void ForgetStateParent() { HeldStateParent().Forget(); }

UniqueFd OpenCopiesFolder(const SaveNames& names, const struct stat& st, std::string& own, std::string& why) {
  const std::optional<std::string> home = StateHome();
  if (!home) return UniqueFd();
  const std::string identity = IdentityOf(st);
  if (!MayHoldCopies(*home, names, identity)) return UniqueFd();
  const std::string folder = StateFolderIn(*home, names);
  own = folder + "/" + identity;
  UniqueFd copies(Calls().openat(AT_FDCWD, own.c_str(), kFolderFlags | O_NOFOLLOW, 0));
  if (!copies) {
    if (errno != ENOENT) why = StepFailed("opening " + platform::PathText(own));
    return copies;
  }
  const UniqueFd state(Calls().openat(AT_FDCWD, folder.c_str(), kFolderFlags | O_NOFOLLOW, 0));
  if (!state) {
    why = StepFailed("opening " + platform::PathText(folder));
    return UniqueFd();
  }
  struct stat opened {}, entry {};
  if (!OwnAndClosed(state.get(), folder, why) || !OwnAndClosed(copies.get(), own, why)) return UniqueFd();
  if (FileStatus(copies.get(), opened) != 0 ||
      Calls().fstatat(state.get(), identity.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(opened, entry)) {
    why = platform::PathText(own) + " changed while it was opened";
    return UniqueFd();
  }
  return copies;
}

bool RemoveWhereNoCopyIsLeft(int copies, const std::string& own, const std::vector<std::string>& entries,
                             std::string_view suffix) {
  for (const std::string& entry : entries) {
    if (IsCopyName(entry, suffix)) return false;
  }
  for (const std::string& entry : entries) {
    if (IsFolderMarkName(entry) || IsCopyMarkName(entry)) (void)Calls().unlinkat(copies, entry.c_str(), 0);
  }
  (void)Calls().unlinkat(AT_FDCWD, own.c_str(), AT_REMOVEDIR);
  return true;
}

}  // namespace files
