#include "Converter/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/unique_fd.h"
#include "Comparison/tunefile/unnamed_file.h"

namespace converter {

NewFile WriteNewFileAt(int folder, const std::string& name, const std::function<bool(int fd)>& fill,
                       std::optional<FileId>& id, tune::WriteStep& failed) {
  // The tree asked once for the run whether /proc is there to name it.
  tune::UniqueFd fd = tune::OpenUnnamed(folder, 0666);
  if (!fd) {
    if (tune::NoUnnamedFiles(errno)) return NewFile::Unsupported;
    return failed = tune::WriteStep::Making, NewFile::Failed;
  }
  if (!fill(fd.get())) return failed = tune::WriteStep::Writing, NewFile::Failed;
  struct stat st {};
  if (tune::FileStatus(fd.get(), st) != 0) return failed = tune::WriteStep::Identifying, NewFile::Failed;
  if (!tune::LinkUnnamed(fd.get(), folder, name)) {
    if (errno == EEXIST) return NewFile::Exists;
    if (tune::UnnamedCannotBeNamed(errno)) return NewFile::Unsupported;
    return failed = tune::WriteStep::Naming, NewFile::Failed;
  }
  // A write error may surface only at the close: the file is then not kept.
  if (!fd.Close()) {
    const int error = errno;
    tune::Calls().unlinkat(folder, name.c_str(), 0);
    errno = error;
    return failed = tune::WriteStep::Closing, NewFile::Failed;
  }
  id = FileId{st.st_dev, st.st_ino};
  return NewFile::Written;
}

}  // namespace converter
