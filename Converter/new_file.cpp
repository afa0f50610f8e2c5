#include "Converter/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_calls.h"
#include "files/unique_fd.h"
#include "files/unnamed_file.h"

namespace converter {

NewFileResult WriteNewFileAt(int folder, const std::string& name, const std::function<bool(int fd)>& fill,
                             std::optional<DevIno>& id, files::ReplaceState& unnamed) {
  using files::WriteStep;
  // The tree asked once for the run whether /proc is there to name it.
  files::UniqueFd fd = files::OpenUnnamed(folder, 0666);
  if (!fd) {
    if (unnamed.GiveUpUnnamed(files::UnnamedCall::Open, errno)) return {NewFile::Unsupported};
    return NewFileResult::FailedAt(WriteStep::Making);
  }
  if (!fill(fd.get())) return NewFileResult::FailedAt(WriteStep::Writing);
  struct stat st {};
  if (files::FileStatus(fd.get(), st) != 0) return NewFileResult::FailedAt(WriteStep::Identifying);
  if (!files::LinkUnnamed(fd.get(), folder, name)) {
    if (errno == EEXIST) return {NewFile::Exists};
    if (unnamed.GiveUpUnnamed(files::UnnamedCall::Link, errno)) return {NewFile::Unsupported};
    return NewFileResult::FailedAt(WriteStep::Naming);
  }
  // A write error may surface only at the close: the file is then not kept.
  if (!fd.Close()) {
    const int error = errno;
    files::Calls().unlinkat(folder, name.c_str(), 0);
    errno = error;
    return NewFileResult::FailedAt(WriteStep::Closing);
  }
  id = DevIno{st.st_dev, st.st_ino};
  return {NewFile::Written};
}

}  // namespace converter
