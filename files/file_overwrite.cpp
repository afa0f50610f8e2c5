#include "files/file_overwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_calls.h"
#include "files/file_contents_copy.h"
#include "files/file_identity.h"
#include "files/kept_copy.h"
#include "files/save_target.h"
#include "files/unique_fd.h"

namespace files {

InPlaceResult OverwriteInPlace(const SaveNames& names, const SaveTarget& target, std::span<const uint8_t> bytes) {
  using Outcome = InPlaceResult::Outcome;
  UniqueFd fd(Calls().openat(target.folder.get(), target.name.c_str(),
                             O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  struct stat before {}, now {};
  if (!fd || FileStatus(target.existing.get(), before) != 0 || FileStatus(fd.get(), now) != 0 ||
      !S_ISREG(now.st_mode) || !SameFile(now, before)) {
    return {};
  }
  KeptCopy copy;
  InPlaceResult result;
  if (!copy.Make(names, fd.get(), now, target.path, result.why)) {
    result.outcome = Outcome::NoCopy;
    return result;
  }
  // Written from the start, which extends a shorter file, then cut to length
  // where the old file was longer; synced before the copy may go.
  if (WriteAllAt(fd.get(), bytes) && Calls().truncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 &&
      Calls().syncFile(fd.get()) == 0) {
    result.outcome = Outcome::Written;
    return result;
  }
  if (Calls().truncate(fd.get(), 0) == 0 && CopyContents(copy.fd(), fd.get()) && Calls().syncFile(fd.get()) == 0) {
    return result;  // Unchanged
  }
  copy.Keep();
  result.outcome = Outcome::Damaged;
  return result;
}

}  // namespace files
