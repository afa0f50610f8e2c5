#include "Comparison/tunefile/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Comparison/tunefile/file_attributes.h"
#include "Comparison/tunefile/file_overwrite.h"
#include "Comparison/tunefile/file_replace.h"
#include "Comparison/tunefile/kept_copy.h"
#include "Comparison/tunefile/read_only_file.h"
#include "Comparison/tunefile/save_target.h"

namespace tune {
namespace {

// A target that is not a regular file, that is read-only, or that this user
// may not write.
bool MayReplace(const SaveTarget& t, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || IsReadOnlyFile(st)) return false;
  return ::faccessat(t.folder.get(), t.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

// No new file can be made in the folder, though the file itself may be written.
bool FolderClosed(int folder) { return ::faccessat(folder, ".", W_OK, 0) != 0 && errno == EACCES; }

SaveResult::Outcome FromInPlace(InPlaceResult::Outcome o) {
  switch (o) {
    case InPlaceResult::Outcome::Written: return SaveResult::Outcome::Saved;
    case InPlaceResult::Outcome::Unchanged: return SaveResult::Outcome::Failed;
    case InPlaceResult::Outcome::NoCopy: return SaveResult::Outcome::NoCopy;
    case InPlaceResult::Outcome::Damaged: return SaveResult::Outcome::Damaged;
  }
  return SaveResult::Outcome::Failed;
}

}  // namespace

SaveResult SaveFile(const std::string& path, std::span<const uint8_t> bytes) {
  SaveResult result;
  SaveTarget t;
  if (!OpenSaveTarget(path, t)) return result;
  if (t.existing) {
    struct stat st {};
    if (::fstat(t.existing.get(), &st) != 0) return result;
    result.keptCopies = KeptCopiesOf(st);
    if (!MayReplace(t, st)) return result;
    if (FolderClosed(t.folder.get()) || !NewFileCouldCarry(t.existing.get())) {
      InPlaceResult r = OverwriteInPlace(t.folder.get(), t.name, t.existing.get(), t.path, bytes);
      result.outcome = FromInPlace(r.outcome);
      result.why = std::move(r.why);
      result.copy = std::move(r.copy);
      return result;
    }
  }
  // The existing file lends its owner, group, mode, ACL and extended attributes.
  if (ReplaceFileAt(t.folder.get(), t.name, bytes, Durability::Now, t.existing.get())) {
    result.outcome = SaveResult::Outcome::Saved;
  }
  return result;
}

}  // namespace tune
