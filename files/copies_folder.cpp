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

// A lookup's folder opens never block, whatever is there: an open as a
// folder fails on anything else before it opens it, and the flag holds even
// so.
constexpr int kLookupFolderFlags = kFolderFlags | O_NONBLOCK;

// Whether a failed lookup of a path (`error` its errno) found something on
// the way, or at its end, that is no folder, nor a link to one (a folder
// open that follows no link at its end finds a link so): no folder of copies
// can be there, as a save makes none through one (OpenOrMakeFolder).
bool NoFolderOnTheWay(int error) { return error == ENOTDIR || error == ELOOP; }

}  // namespace

bool OwnAndClosed(int fd, const std::string& path, std::string& why, uid_t self, struct stat* status,
                  bool* anotherUsers) {
  struct stat st {};
  if (RetryInterrupted([&] { return FileStatus(fd, st); }) != 0) {
    why = StepFailed("reading the status of " + platform::PathText(path));
    return false;
  }
  if (st.st_uid != self) {
    why = platform::PathText(path) + " is another user's folder";
    if (anotherUsers != nullptr) *anotherUsers = true;
    return false;
  }
  if ((st.st_mode & 077) != 0 && RetryInterrupted([&] { return Calls().chmod(fd, 0700); }) != 0) {
    why = platform::PathText(path) + " is open to other users";
    return false;
  }
  if (status != nullptr) *status = st;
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
  if (!fd) {
    // errno stays the open's: a folder removed since it was made is made again.
    const int error = errno;
    why = StepFailed("opening " + platform::PathText(shown));
    errno = error;
  }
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
  // ("" or ending in '/'); -1 when not even the root opens. Its status is
  // read once, into `st` (`known` false where it could not be read): the one
  // read tells a folder held that was removed (opened again) and whose it is.
  // Where a folder on the way cannot be entered (EACCES), -1, with `st` and
  // `below` those of that folder (Blocked).
  int At(const std::string& path, std::string& below, struct stat& st, bool& known) {
    known = fd_ && path == path_ && StatusOf(fd_.get(), st) && st.st_nlink > 0;
    if (!known) {
      Open(path);
      known = fd_ ? StatusOf(fd_.get(), st) : blocked_.has_value();
      if (!fd_ && blocked_) st = *blocked_;
    }
    below = below_;
    return fd_.get();
  }
  // The path held could not be opened as something on the way to it, or at
  // its end, is no folder (NoFolderOnTheWay).
  bool NotAFolder() const { return notFolder_; }
  void Forget() {
    fd_.Reset();
    path_.clear();
    blocked_.reset();
    notFolder_ = false;
  }

 private:
  static bool StatusOf(int fd, struct stat& st) {
    return RetryInterrupted([&] { return FileStatus(fd, st); }) == 0;
  }
  void Open(const std::string& path) {
    path_ = path;
    below_.clear();
    blocked_.reset();
    notFolder_ = false;
    std::string at = path;
    for (;;) {
      const int opened =
          RetryInterrupted([&] { return Calls().openat(AT_FDCWD, at.c_str(), kLookupFolderFlags, 0); });
      const int error = errno;  // before the folder held till now is closed
      fd_.Reset(opened);
      if (!fd_ && error == EACCES) return Blocked(at);
      notFolder_ = !fd_ && NoFolderOnTheWay(error);
      const size_t slash = at.rfind('/');
      if (fd_ || error != ENOENT || slash == std::string::npos || at == "/") return;
      below_.insert(0, at.substr(slash + 1) + "/");
      at = UpFrom(at, slash);
    }
  }
  static std::string UpFrom(const std::string& at, size_t slash) { return slash == 0 ? "/" : at.substr(0, slash); }
  // `at` could not be opened (EACCES): the folder that cannot be entered is
  // the nearest from it up whose status can be read, which needs no
  // permission on that folder itself; its owner tells whose it is. Nothing
  // is known where no status can be read.
  void Blocked(std::string at) {
    for (;;) {
      struct stat st {};
      if (RetryInterrupted([&] { return Calls().fstatat(AT_FDCWD, at.c_str(), &st, 0); }) == 0) {
        blocked_ = st;
        return;
      }
      const size_t slash = at.rfind('/');
      if (errno != EACCES || slash == std::string::npos || at == "/") return;
      below_.insert(0, at.substr(slash + 1) + "/");
      at = UpFrom(at, slash);
    }
  }

  std::string path_, below_;
  UniqueFd fd_;
  std::optional<struct stat> blocked_;  // the status of the folder that could not be entered
  bool notFolder_ = false;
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

// The folder held for the state folder's home: open, and the names below it
// that lead there.
struct HeldFolder {
  int fd = -1;
  std::string below;
  bool notFolder = false;  // none, as something on the way is no folder
};

// Whether `path`, or the nearest folder above it that is there, is held as
// another user's than `self`'s (then `other` is that folder's path), with
// what is held for it in `held`; so is a folder on the way that this user
// cannot enter and another user owns (another's 0700 home, kept as HOME by a
// run under another user id): no copy of this user's could ever be kept
// there. False where its owner cannot be read, or the folder that cannot be
// entered is the user's own: the steps that open it say why.
bool OfAnotherUser(const std::string& path, uid_t self, HeldFolder& held, std::string& other) {
  struct stat st {};
  bool known = false;
  held.fd = HeldStateParent().At(path, held.below, st, known);
  held.notFolder = HeldStateParent().NotAFolder();
  if (!known || st.st_uid == self) return false;
  other = WithoutTrailingSlashes(path.substr(0, path.size() - held.below.size()));
  if (other.empty()) other.assign(1, '/');
  return true;
}

// StateHome for the user `self`, with the folder held for it.
std::optional<std::string> StateHomeOf(uid_t self, HeldFolder& held, std::string& why) {
  const std::optional<std::string> named = NamedStateHome();
  if (!named) {
    why = "there is no home folder: neither XDG_STATE_HOME nor HOME is set";
    return std::nullopt;
  }
  // Root run with another user's HOME (sudo -E) would make folders of its
  // own in that user's home, which the user could then no longer write.
  std::string other;
  if (!OfAnotherUser(*named, self, held, other)) return named;
  why = "there is no state folder of your own: " + platform::PathText(other) + " is another user's folder";
  const std::optional<std::string> home = Calls().homeOf(self);
  if (!home || home->empty() || home->front() != '/') {
    why += ", and the user database names no home folder for you";
    return std::nullopt;
  }
  const std::string own = WithoutTrailingSlashes(*home) + "/.local/state";
  std::string alsoOther;
  if (!OfAnotherUser(own, self, held, alsoOther)) return own;
  if (alsoOther != other) why += ", and so is " + platform::PathText(alsoOther) + " (your home in the user database)";
  return std::nullopt;
}

// Whether a folder of copies of the user `self`'s may be at `identity` in
// the state folder below the folder held. Not where a lookup from it finds
// nothing by that name or something on the way that is no folder, nor where
// what is there is no folder (a link included: a save makes none through
// one) or is another user's. Where the lookup may not look into the state
// folder, its owner tells: another user's holds none of this user's copies,
// and the user's own is opened, to say why it cannot be read.
bool MayHoldCopies(const HeldFolder& held, const SaveNames& names, const std::string& identity, uid_t self) {
  if (held.fd < 0) return !held.notFolder;
  const std::string state = held.below + std::string(names.stateFolder);
  const std::string relative = state + "/" + identity;
  // A status lookup, not an open: a failed open costs a file made and freed,
  // and no open is made of what may be a FIFO.
  const auto statusOf = [&](const std::string& name, struct stat& st) {
    return RetryInterrupted([&] { return Calls().fstatat(held.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW); });
  };
  struct stat st {};
  if (statusOf(relative, st) == 0) return S_ISDIR(st.st_mode) && st.st_uid == self;
  if (errno == ENOENT || NoFolderOnTheWay(errno)) return false;
  if (errno != EACCES) return true;
  return statusOf(state, st) != 0 || st.st_uid == self;
}

// Whether what is at `path` is another user's than `self`'s, by its status
// read now: where an open of it was refused, another user's holds none of
// this user's copies; the user's own is said.
bool AnotherUsersAt(const std::string& path, uid_t self) {
  struct stat st {};
  return RetryInterrupted([&] { return Calls().fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW); }) == 0 &&
         st.st_uid != self;
}

}  // namespace

std::optional<std::string> StateHome() {
  std::string why;
  return StateHome(why);
}

std::optional<std::string> StateHome(std::string& why) {
  HeldFolder held;
  return StateHomeOf(EffectiveUser(), held, why);
}

std::string StateFolderIn(const std::string& home, const SaveNames& names) {
  return home + "/" + std::string(names.stateFolder);
}

void ForgetStateParent() { HeldStateParent().Forget(); }

UniqueFd OpenCopiesFolder(const SaveNames& names, const struct stat& st, std::string& own, std::string& why) {
  return OpenCopiesFolder(names, st, EffectiveUser(), own, why);
}

UniqueFd OpenCopiesFolder(const SaveNames& names, const struct stat& st, uid_t self, std::string& own,
                          std::string& why) {
  HeldFolder held;
  std::string noHome;  // no state folder: no copies, as for a save that could keep none
  const std::optional<std::string> home = StateHomeOf(self, held, noHome);
  if (!home) return UniqueFd();
  const std::string identity = IdentityOf(st);
  if (!MayHoldCopies(held, names, identity, self)) return UniqueFd();
  const std::string folder = StateFolderIn(*home, names);
  own = folder + "/" + identity;
  const auto openFolder = [](const std::string& path) {
    return UniqueFd(RetryInterrupted(
        [&] { return Calls().openat(AT_FDCWD, path.c_str(), kLookupFolderFlags | O_NOFOLLOW, 0); }));
  };
  // Where no folder of copies can be (something on the way is no folder, or
  // another user's), there are none, as where there is no folder at all.
  UniqueFd copies = openFolder(own);
  if (!copies) {
    if (errno != ENOENT && !NoFolderOnTheWay(errno)) why = StepFailed("opening " + platform::PathText(own));
    return copies;
  }
  const UniqueFd state = openFolder(folder);
  if (!state) {
    const int error = errno;
    if (NoFolderOnTheWay(error) || (error == EACCES && AnotherUsersAt(folder, self))) return UniqueFd();
    errno = error;
    why = StepFailed("opening " + platform::PathText(folder));
    return UniqueFd();
  }
  struct stat opened {}, entry {};
  bool anotherUsers = false;
  if (!OwnAndClosed(state.get(), folder, why, self, nullptr, &anotherUsers) ||
      !OwnAndClosed(copies.get(), own, why, self, &opened, &anotherUsers)) {
    if (anotherUsers) why.clear();
    return UniqueFd();
  }
  const int listed = RetryInterrupted(
      [&] { return Calls().fstatat(state.get(), identity.c_str(), &entry, AT_SYMLINK_NOFOLLOW); });
  if (listed != 0 && errno != ENOENT) {
    why = StepFailed("reading the status of " + platform::PathText(own));
    return UniqueFd();
  }
  if (listed != 0 || !SameFile(opened, entry)) {
    why = platform::PathText(own) + " changed while it was opened";
    return UniqueFd();
  }
  return copies;
}

bool RemoveMarksWhereNoCopyIsLeft(int copies, const std::vector<std::string>& entries, std::string_view suffix) {
  for (const std::string& entry : entries) {
    if (IsCopyName(entry, suffix)) return false;
  }
  for (const std::string& entry : entries) {
    if (IsFolderMarkName(entry) || IsCopyMarkName(entry)) (void)Calls().unlinkat(copies, entry.c_str(), 0);
  }
  return true;
}

}  // namespace files
