#pragma once
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "files/file_calls.h"
#include "files/file_lock.h"
#include "files/path_standing.h"
#include "files/unique_fd.h"

namespace files {

// How an open of the file at a path, to be read under its lock, ended.
enum class OpenOutcome {
  Opened,        // opened, its lock tried and its status read under it
  Gone,          // no file at that path, nor a folder on the way to it (ENOENT, ENOTDIR)
  NotRegular,    // what is there is not a regular file: it was not opened
  OpenFailed,    // the open failed (errno in `error`)
  StatusFailed,  // its status could not be read (errno in `error`)
};

// The status of a path (fstatat, following links), as read before a file
// there is opened: `error` is 0 where it was read, else the errno.
struct PathStatus {
  int error = 0;
  struct stat st {};
};

// The status of `path` through the calls in force, an interrupted read made again.
PathStatus StatusOfPath(const std::string& path);

// A file opened to be read under its lock, or why it was not.
struct LockedFile {
  OpenOutcome outcome = OpenOutcome::OpenFailed;
  UniqueFd fd;  // valid only where Opened
  FileLock lock = FileLock::Failed;
  // Opened: the status read once the lock is held (a save that ended while
  // the open waited may have changed it). NotRegular: the status that said
  // so. OpenFailed: the path's status read before the open, which names the
  // file by its device and inode.
  struct stat st {};
  std::string birth;  // Opened: what tells it from a later file given its number (BirthOf)
  // Opened: the moment just before `st` was read; a file time stamped before
  // it for certain proves `st` current.
  FileMoment before;
  int error = 0;    // the errno of the call that failed
  // What the path's status says stands there: File (Opened, OpenFailed, or a
  // status that failed after the open), Nothing (Gone), the kind not opened
  // (NotRegular); none where the path's own status could not be read.
  std::optional<Standing> standing = Standing::File;
  std::string why;  // for people: why it was not opened; empty where Opened or Gone
};

// The regular file at `path`, judged by its status before anything is
// opened (`seen`, where the caller has just read it; read here otherwise),
// so that nothing else (a FIFO, a device, a folder) is ever opened. Opened
// as a reader opens a file (never waiting, never a controlling terminal)
// and locked (LockFile, `waiting` before each pause); where the file system
// grants an exclusive lock only on a file open for writing (NFS), opened
// again so (OpenToLock) and kept where it is the same file. Then its status
// and birth are read in one call. Interrupted calls are made again.
LockedFile OpenLocked(const std::string& path, const std::function<void()>& waiting,
                      const PathStatus* seen = nullptr);

}  // namespace files
