#include "files/kept_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/content_hash.h"
#include "files/copies_folder.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_contents_copy.h"
#include "files/file_identity.h"
#include "files/file_replace.h"
#include "platform/path_text.h"

namespace files {
namespace {

// How many times a copy is made in its file's folder that went meanwhile.
constexpr int kFolderTries = 5;

}  // namespace

std::optional<std::string> KeptCopiesFolder(const SaveNames& names) {
  const std::optional<std::string> home = StateHome();
  if (!home) return std::nullopt;
  return StateFolderIn(*home, names);
}

KeptCopy::~KeptCopy() {
  if (!kept_) Drop();
}

bool KeptCopy::Make(const SaveNames& names, int file, const struct stat& st, const std::string& filePath,
                    std::string& why) {
  // errno is read for `why` before the copy made so far is removed, and
  // kept for the caller (which makes an interrupted copy again).
  const auto fail = [&](const std::string& step) {
    why = StepFailed(step);
    const int error = errno;
    Drop();
    errno = error;
    return false;
  };
  ForgetStateParent();  // whose the folders are is read afresh
  const std::optional<std::string> home = StateHome(why);
  if (!home) return false;
  const std::string folder = StateFolderIn(*home, names);
  const UniqueFd state = OpenOrMakeFolder(AT_FDCWD, folder, folder, FolderLink::Refused, why);
  if (!state || !OwnAndClosed(state.get(), folder, why)) return false;
  const std::string identity = IdentityOf(st);
  const std::string own = folder + "/" + identity;
  UniqueFd made, copy;
  // The file's folder stays when its last copy goes, but an earlier version
  // removed it then, and a person may: between this save's making of the
  // folder and its open, or between that open and the copy's making in it.
  // The folder is then made again.
  for (int tries = 1;; ++tries) {
    made = OpenOrMakeFolder(state.get(), identity, own, FolderLink::Refused, why);
    if (!made && errno == ENOENT && tries < kFolderTries) continue;
    if (!made || !OwnAndClosed(made.get(), own, why)) return false;
    copy = CreateExclusive(made.get(), "", std::string(names.copySuffix), 0600, name_);
    if (copy || errno != ENOENT || tries == kFolderTries) break;
  }
  const int makeError = errno;
  // The folders made are looked up afresh, not below the one held before.
  ForgetStateParent();
  if (!copy) {
    errno = makeError;
    why = StepFailed("making the copy in " + platform::PathText(own));
    return false;
  }
  // From here on Drop removes what is made.
  folder_ = std::move(made);
  fd_ = std::move(copy);
  suffix_ = names.copySuffix;
  path_ = own + "/" + name_;
  if (!CopyContents(file, fd_.get())) return fail("copying the file");
  if (Calls().syncFile(fd_.get()) != 0) return fail("syncing the copy");
  UniqueFd record(Calls().openat(folder_.get(), RecordOf(name_, suffix_).c_str(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!record) return fail("making the copy's record");
  // What the copy holds, read back once, so that a lookup tells it from other
  // bytes without reading it; where it cannot be read back, the record says
  // nothing of it and the lookup reads the copy.
  std::optional<CopyContent> content;
  struct stat copied {};
  if (FileStatus(fd_.get(), copied) == 0) {
    if (const std::optional<ContentHash> hash = HashOfFile(fd_.get(), copied.st_size)) {
      content = CopyContent{static_cast<uint64_t>(copied.st_size), *hash};
    }
  }
  const std::string bytes = RecordBytes(filePath, BirthOf(file), content);
  if (!WriteAllAt(record.get(), {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})) {
    return fail("writing the copy's record");
  }
  if (Calls().syncFile(record.get()) != 0) return fail("syncing the copy's record");
  if (!record.Close()) return fail("closing the copy's record");
  if (Calls().syncFolder(folder_.get()) != 0) return fail("syncing " + platform::PathText(own));
  return true;
}

void KeptCopy::Drop() {
  if (folder_ && !name_.empty()) RemoveCopy(folder_.get(), name_, suffix_);
  fd_.Reset();
  folder_.Reset();
  name_.clear();
  path_.clear();
}

}  // namespace files
