#include "files/file_overwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/copies_folder.h"
#include "files/file_calls.h"
#include "files/file_contents_copy.h"
#include "files/file_identity.h"
#include "files/kept_copy.h"
#include "files/save_target.h"
#include "files/unique_fd.h"

namespace files {

InPlaceResult OverwriteInPlace(const SaveNames& names, const SaveTarget& target, std::span<const uint8_t> bytes) {
  using Outcome = InPlaceResult::Outcome;
  InPlaceResult result;
  UniqueFd fd(Calls().openat(target.folder.get(), target.name.c_str(),
                             O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!fd) {
    result.why = StepFailed("opening the file to write it");
    return result;
  }
  struct stat before {}, now {};
  if (FileStatus(target.existing.get(), before) != 0 || FileStatus(fd.get(), now) != 0) {
    result.why = StepFailed("reading the status of the file");
    return result;
  }
  // The name holds another file than the one found: no step failed.
  if (!S_ISREG(now.st_mode) || !SameFile(now, before)) return result;
  KeptCopy copy;
  if (!copy.Make(names, fd.get(), now, target.path, result.why)) {
    result.outcome = Outcome::NoCopy;
    return result;
  }
  // Written from the start, which extends a shorter file, then cut to length
  // where the old file was longer; synced before the copy may go. The step
  // that failed, or none.
  const auto write = [&]() -> const char* {
    if (!WriteAllAt(fd.get(), bytes)) return "writing the file";
    if (Calls().truncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) return "cutting the file to its length";
    if (Calls().syncFile(fd.get()) != 0) return "flushing the file to disk";
    return nullptr;
  };
  const char* failed = write();
  if (failed == nullptr) {
    result.outcome = Outcome::Written;
    return result;
  }
  const std::string why = StepFailed(failed);  // errno before the old bytes are put back
  if (Calls().truncate(fd.get(), 0) == 0 && CopyContents(copy.fd(), fd.get()) && Calls().syncFile(fd.get()) == 0) {
    result.why = why;
    return result;  // Unchanged
  }
  copy.Keep();
  result.outcome = Outcome::Damaged;
  return result;
}

}  // namespace files
