#pragma once
// A file written where its folder has no entry of its name yet.
#include <functional>
#include <optional>
#include <string>

#include "Converter/source_tree.h"
#include "files/file_replace.h"

namespace converter {

enum class NewFile {
  Written,      // complete and named
  Exists,       // an entry of that name turned up (or one the file system takes for it): nothing was written
  Unsupported,  // the file system makes no unnamed files, or they cannot be named here: nothing was written
  Failed,       // errno tells why, `step` at which step; nothing is left behind
};

// What writing a new file came to, and with NewFile::Failed the step that failed.
struct NewFileResult {
  NewFile outcome;
  files::WriteStep step = files::WriteStep::Making;
  static NewFileResult FailedAt(files::WriteStep failed) { return {NewFile::Failed, failed}; }
};

// Makes the file unnamed in the open folder `folder`, fills it through `fill`
// (false, errno set, on failure) and names it `name` by a link, which never
// replaces an entry: a failure or a crash leaves nothing, and what stands at
// the name, or turned up there meanwhile, is kept. `id` is the new file's
// identity. Reaches the disk at the run's one sync. The file is named through
// /proc, which the caller has found mounted. A failure that shows unnamed
// files unusable here gives them up in `unnamed` (NewFile::Unsupported).
NewFileResult WriteNewFileAt(int folder, const std::string& name, const std::function<bool(int fd)>& fill,
                             std::optional<DevIno>& id, files::ReplaceState& unnamed);

}  // namespace converter
