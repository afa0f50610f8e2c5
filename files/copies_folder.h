#pragma once
// Where the state folder is, and the folder of one file's copies in it:
// found, made, checked and removed for the kept copies (kept_copy.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/effective_user.h"
#include "files/save_names.h"
#include "files/unique_fd.h"

namespace files {

inline constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The folder of one file's copies: only digits and a dash of this program's
// own making, whatever the file is called.
std::string IdentityOf(const struct stat& st);

// The step that failed, and why (errno as it is when called).
std::string StepFailed(const std::string& step);

// The open folder `fd` is the user `self`'s own and no one else may reach
// into it: one of the user's own that is open to others is closed first.
// Otherwise `why` says which it is not, and `anotherUsers` (where given) is
// set where it is another user's. Its status, read once, is put in `status`
// where given.
bool OwnAndClosed(int fd, const std::string& path, std::string& why, uid_t self = EffectiveUser(),
                  struct stat* status = nullptr, bool* anotherUsers = nullptr);

// Whether the folder itself may be a link (its parents always may).
enum class FolderLink { Followed, Refused };

// Opens the folder `path` (relative to the open folder `at`; `shown` its
// full path, for a message), making it 0700 with whatever of its parents is
// missing; a folder's parent is synced only when a folder was made in it.
// Invalid with errno the failing call's (ENOENT: removed since it was made)
// and `why` saying which step failed.
UniqueFd OpenOrMakeFolder(int at, const std::string& path, const std::string& shown, FolderLink link,
                          std::string& why);

// The folder that holds the state folder: $XDG_STATE_HOME, or
// ~/.local/state; nothing when neither variable holds an absolute path. Where
// that folder, or while it is not there the nearest folder above it that is,
// belongs to another user (root run with a user's HOME), or a folder on the
// way that the running user cannot enter (EACCES) does (a run under another
// user id that keeps HOME), the running user's own home in the user database
// (FileCalls::homeOf) + "/.local/state", by the same rule; nothing (and `why`
// says so) where that is another user's too. A folder of the user's own that
// cannot be entered is not passed over: opening the copies there says so.
// Making and looking up go by it alike.
std::optional<std::string> StateHome(std::string& why);
std::optional<std::string> StateHome();

// The program's state folder in `home`.
std::string StateFolderIn(const std::string& home, const SaveNames& names);

// Lets go of the folder held open for lookups (OpenCopiesFolder), so that
// the folders a save makes are looked up afresh.
void ForgetStateParent();

// The folder of the copies of the file `st`, opened and checked: the entry
// of a state folder of the user's own, neither open to others nor a link.
// Invalid where there is none (a file never saved in place: one failed
// lookup), and
// then `why` is empty; so it is where none can be there, as a save keeps no
// copy there: something on the way to it, or it, is no folder (a FIFO, a
// file, a link), or it or the state folder is another user's. Nothing that
// may be a FIFO is opened. Invalid with `why` saying what failed where a
// folder of the user's own could not be opened, listed or trusted. `own` is its path. `self` is the
// running user, read once by the caller's lookup; each status is read once
// (the folder held for the state folder's home too), and a call interrupted
// by a signal is made again.
UniqueFd OpenCopiesFolder(const SaveNames& names, const struct stat& st, uid_t self, std::string& own,
                          std::string& why);
UniqueFd OpenCopiesFolder(const SaveNames& names, const struct stat& st, std::string& own, std::string& why);

// Removes the marks (the folder's, its unfinished forms, and those of an
// earlier version beside a copy) among `entries`, the names in the open
// folder of copies `copies` listed to its end, where no copy (`suffix`) is
// among them: a mark speaks only of copies. The folder itself stays: the
// file's next in-place save then neither makes it nor syncs the state
// folder, and a lookup finds it empty at the cost of one listing. Only the
// marks listed are removed: an empty folder costs no call. False where a
// copy is among `entries`: then nothing is removed.
bool RemoveMarksWhereNoCopyIsLeft(int copies, const std::vector<std::string>& entries, std::string_view suffix);

}  // namespace files
