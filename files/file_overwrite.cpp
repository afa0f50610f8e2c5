#include "files/file_overwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/copies_folder.h"
#include "files/file_calls.h"
#include "files/file_contents_copy.h"
#include "files/file_identity.h"
#include "files/interrupted_call.h"
#include "files/kept_copy.h"
#include "files/save_target.h"
#include "files/unique_fd.h"

namespace files {

InPlaceResult OverwriteInPlace(const SaveNames& names, const SaveTarget& target, std::span<const uint8_t> bytes) {
  using Outcome = InPlaceResult::Outcome;
  InPlaceResult result;
  UniqueFd fd(RetryInterrupted([&] {
    return Calls().openat(target.folder.get(), target.name.c_str(),
                          O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  }));
  if (!fd) {
    result.why = StepFailed("opening the file to write it");
    return result;
  }
  struct stat before {}, now {};
  if (RetryInterrupted([&] { return FileStatus(target.existing.get(), before); }) != 0 ||
      RetryInterrupted([&] { return FileStatus(fd.get(), now); }) != 0) {
    result.why = StepFailed("reading the status of the file");
    return result;
  }
  if (!S_ISREG(now.st_mode) || !SameFile(now, before)) {
    result.why = "another file had taken the file's name before it could be written";
    return result;
  }
  KeptCopy copy;
  // Made again whole where one of its calls was interrupted: it leaves
  // nothing when it fails.
  if (!RetryInterruptedStep([&] { return copy.Make(names, fd.get(), now, target.path, result.why); })) {
    result.outcome = Outcome::NoCopy;
    return result;
  }
  result.why.clear();
  // Written from the start, which extends a shorter file, then cut to length
  // where the old file was longer; synced before the copy may go. The step
  // that failed, or none.
  const auto cut = [&](off_t length) { return RetryInterrupted([&] { return Calls().truncate(fd.get(), length); }); };
  const auto sync = [&] { return RetryInterrupted([&] { return Calls().syncFile(fd.get()); }); };
  const auto write = [&]() -> const char* {
    if (!WriteAllAt(fd.get(), bytes)) return "writing the file";
    if (cut(static_cast<off_t>(bytes.size())) != 0) return "cutting the file to its length";
    if (sync() != 0) return "flushing the file to disk";
    return nullptr;
  };
  const char* failed = write();
  if (failed == nullptr) {
    result.outcome = Outcome::Written;
    return result;
  }
  const std::string why = StepFailed(failed);  // errno before the old bytes are put back
  if (cut(0) == 0 && CopyContents(copy.fd(), fd.get()) && sync() == 0) {
    result.why = why;
    return result;  // Unchanged
  }
  copy.Keep();
  result.outcome = Outcome::Damaged;
  result.why = why;
  result.ownCopy = copy.path();
  return result;
}

}  // namespace files
