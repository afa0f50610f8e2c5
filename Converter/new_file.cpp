#include "Converter/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/file_replace.h"
#include "Comparison/tunefile/unique_fd.h"

namespace converter {

NewFile WriteNewFileAt(int folder, const std::string& name, const std::function<bool(int fd)>& fill,
                       std::optional<FileId>& id) {
  // tune::CreateUnnamed would ask again for /proc at every file; the tree
  // asked once for the run.
  tune::UniqueFd fd(tune::Calls().openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (!fd) return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? NewFile::Unsupported : NewFile::Failed;
  if (!fill(fd.get())) return NewFile::Failed;
  struct stat st {};
  if (tune::Calls().fstatat(fd.get(), "", &st, AT_EMPTY_PATH) != 0) return NewFile::Failed;
  if (!tune::LinkUnnamed(fd.get(), folder, name)) return errno == EEXIST ? NewFile::Exists : NewFile::Failed;
  // A write error may surface only at the close: the file is then not kept.
  if (!fd.Close()) {
    const int error = errno;
    tune::Calls().unlinkat(folder, name.c_str(), 0);
    errno = error;
    return NewFile::Failed;
  }
  id = FileId{st.st_dev, st.st_ino};
  return NewFile::Written;
}

}  // namespace converter
