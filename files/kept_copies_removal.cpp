#include <unistd.h>

#include <cerrno>

#include "files/copies_folder.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/kept_copy.h"
#include "platform/path_text.h"

namespace files {
namespace {

// Whether a copy last written at `written` may still be in use by a save
// that runs now: written within kCopyInUseFor, or later than now.
bool MayBeInUse(const struct timespec& written) {
  const auto at = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::seconds(written.tv_sec) + std::chrono::nanoseconds(written.tv_nsec)));
  return at > std::chrono::system_clock::now() - kCopyInUseFor;
}

}  // namespace

bool AnyRemovable(const KeptCopies& asked, RemovalGuard guard) {
  if (guard == RemovalGuard::Locked) return !asked.empty();
  for (const auto* copies : {&asked.newestFirst, &asked.unread}) {
    for (const KeptCopies::Copy& c : *copies) {
      if (!MayBeInUse(c.kept)) return true;
    }
  }
  return false;
}

size_t CopiesRemoval::Left() const {
  size_t n = 0;
  for (const Reason& r : left) n += r.copies;
  return n;
}

void CopiesRemoval::Add(const std::string& why, size_t copies) {
  if (copies == 0) return;
  for (Reason& r : left) {
    if (r.why == why) {
      r.copies += copies;
      return;
    }
  }
  left.push_back({why, copies});
}

CopiesRemoval RemoveKeptCopies(const SaveNames& names, int file, const struct stat& st, const KeptCopies& asked,
                               RemovalGuard guard) {
  const size_t expected = asked.newestFirst.size() + asked.NotRead();
  CopiesRemoval removal;
  std::string own, why;
  const UniqueFd copies = OpenCopiesFolder(names, st, own, why);
  if (!copies) {
    // No folder at all: the copies went meanwhile, and none stays.
    if (!why.empty()) removal.Add(why, expected);
    return removal;
  }
  const std::string birth = BirthOf(file);
  bool listedAll = false;
  const std::string_view suffix = names.copySuffix;
  const std::vector<Listed> listed = CopiesNewestFirst(copies.get(), suffix, listedAll);
  size_t named = 0;
  for (const Listed& l : listed) {
    const RecordRead record = ReadRecord(copies.get(), RecordOf(l.name, suffix));
    if (record.state == Record::Unreadable) {
      // Whose copy it is cannot be told: it stays, and is counted.
      ++named;
      removal.Add("its record could not be read");
      continue;
    }
    if (record.state != Record::Complete || !NamesTheFile(record, st, birth)) continue;
    ++named;
    if (guard == RemovalGuard::NoLockGranted && MayBeInUse(l.made)) {
      removal.Add("it was kept in the last minute, and a save may still be using it");
    } else if (!RemoveCopy(copies.get(), l.name, suffix)) {
      removal.Add(StepFailed("removing it failed"));
    }
  }
  if (!listedAll) {
    why = StepFailed("listing " + platform::PathText(own));
    // The copies the listing did not reach stay: as many as the user was
    // told of, less those it reached.
    removal.Add(why, expected > named ? expected - named : 0);
  }
  // An empty folder goes too, so that the file's next open costs one failed
  // lookup again; one that still holds anything stays.
  if (removal.left.empty()) (void)Calls().unlinkat(AT_FDCWD, own.c_str(), AT_REMOVEDIR);
  return removal;
}

}  // namespace files
