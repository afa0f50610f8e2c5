/*
 * Opens a regular file for reading, tries its lock and reports the outcome as a LockedFile.
 * OpenLocked turns away a missing or non-regular path by its status, then opens it, locks it and
 * reads the status again through the descriptor, since the path may lead to another file by then.
 * Early returns are built by Refused and the helpers over it, and a descriptor already opened is
 * closed with the local result.
 */
#include "files/locked_open.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "files/file_identity.h"

namespace files {
namespace {

LockedFile Refused(OpenOutcome outcome, int error, std::string why) {
  LockedFile f;
  f.outcome = outcome;
  f.error = error;
  f.why = std::move(why);
  if (outcome == OpenOutcome::Gone) f.standing = Standing::Nothing;
  return f;
}

LockedFile StatusFailed(int error) {
  return Refused(OpenOutcome::StatusFailed, error, std::string("reading its status failed: ") + std::strerror(error));
}

LockedFile NotRegular(const struct stat& st) {
  LockedFile f = Refused(OpenOutcome::NotRegular, 0, "it is not a regular file");
  f.st = st;
  f.standing = StandingOf(st.st_mode);
  return f;
}

bool IsGone(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

PathStatus StatusOfPath(const std::string& path) {
  PathStatus s;
  if (RetryInterrupted([&] { return Calls().fstatat(AT_FDCWD, path.c_str(), &s.st, 0); }) != 0) {
    s.error = errno;
    s.st = {};
  }
  return s;
}

LockedFile OpenLocked(const std::string& path, const std::function<void()>& waiting, const PathStatus* seen) {
  const PathStatus status = seen != nullptr ? *seen : StatusOfPath(path);
  if (status.error != 0) {
    if (IsGone(status.error)) return Refused(OpenOutcome::Gone, status.error, {});
    LockedFile unknown = StatusFailed(status.error);
    unknown.standing.reset();
    return unknown;
  }
  if (!S_ISREG(status.st.st_mode)) return NotRegular(status.st);

  LockedFile f;
  // Should a FIFO have replaced the file since its status was read, O_NONBLOCK keeps this open
  // from waiting for a writer.
  f.fd = UniqueFd(RetryInterrupted(
      [&] { return Calls().openat(AT_FDCWD, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0); }));
  if (!f.fd) {
    // Saved first, as building the strings below may change errno.
    const int error = errno;
    if (IsGone(error)) return Refused(OpenOutcome::Gone, error, {});
    LockedFile refused =
        Refused(OpenOutcome::OpenFailed, error, std::string("opening it failed: ") + std::strerror(error));
    refused.st = status.st;
    return refused;
  }
  f.lock = LockFile(f.fd.get(), waiting);
  // The path is opened a second time and may now lead elsewhere, so the new descriptor replaces
  // the first only where both are the same file; otherwise the first stays, with `lock` still
  // Failed.
  if (f.lock == FileLock::Failed && errno == EBADF) {
    struct stat first {}, again {};
    if (FileStatus(f.fd.get(), first) == 0 && S_ISREG(first.st_mode)) {
      UniqueFd writable = OpenToLock(AT_FDCWD, path.c_str());
      if (writable && FileStatus(writable.get(), again) == 0 && SameFile(first, again)) {
        f.fd = std::move(writable);
        f.lock = LockFile(f.fd.get(), waiting);
      }
    }
  }
  f.before = FileMomentNow();
  if (StatusAndBirthOf(f.fd.get(), f.st, f.birth) != 0) return StatusFailed(errno);
  // Another file put at the path between its status and the open.
  if (!S_ISREG(f.st.st_mode)) return NotRegular(f.st);
  // Reached with a Failed lock too: `outcome` alone does not tell that the lock is held.
  f.outcome = OpenOutcome::Opened;
  return f;
}

}  // namespace files
