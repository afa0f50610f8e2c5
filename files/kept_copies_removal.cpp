#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "files/copies_folder.h"
#include "files/copies_listing.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/kept_copies_removal.h"
#include "files/same_bytes.h"
#include "platform/path_text.h"

namespace files {
namespace {

// Why a copy stays, said of one copy and of several held back alike
// (CopiesRemoval::Reason); empty where it does not stay.
struct Stays {
  std::string one, many;
  bool empty() const { return one.empty(); }
};

const Stays kDatedLater{"it is dated later than now, and a save may still be using it",
                        "they are dated later than now, and a save may still be using them"};
const Stays kKeptLastMinute{"it was kept in the last minute, and a save may still be using it",
                            "they were kept in the last minute, and a save may still be using them"};
const Stays kSameAsTheFile{"it holds what the file holds now, and a save may still be using it",
                           "they hold what the file holds now, and a save may still be using them"};
const Stays kNamesAnother{"its record no longer names this file", "their record no longer names this file"};

// A step that failed, with the errno it failed with (as it is when called).
Stays Failed(const std::string& one, const std::string& many) {
  const int error = errno;
  Stays stays{StepFailed(one), {}};
  errno = error;
  stays.many = StepFailed(many);
  return stays;
}

// Why a copy last written at `written` may still be in use by a save that
// runs now (`now`, FileMomentNow), where no lock keeps saves out; empty
// where it may not be by its time. A copy dated later than now may be one
// kept just now by a clock set back since. Each bound is taken on the side
// where the copy stays: it is dated later only past now's latest, so that
// one stamped within now's tick is not called so, and it goes only where its
// minute ended before now's earliest.
Stays InUseByItsTime(const struct timespec& written, const FileMoment& now) {
  if (StampedAfter(written, now)) return kDatedLater;
  struct timespec until = written;
  until.tv_sec += static_cast<time_t>(kCopyInUseFor.count());
  return IsLater(until, now.earliest) ? kKeptLastMinute : Stays{};
}

// Removes the copy `name` (ending in `suffix`) in the open folder `copies`,
// asked about for the open file `file` (`st` its status, `birth` its
// BirthOf), where it is still that file's and no save may be using it. Empty
// where it went or was gone already; otherwise why it stays, each failing
// call's error read as it failed.
Stays RemoveAsked(int copies, const std::string& name, std::string_view suffix, int file, const struct stat& st,
                  const std::string& birth, RemovalGuard guard) {
  if (!IsCopyName(name, suffix)) return kNamesAnother;  // no copy of this program's
  struct stat copy {};
  if (Calls().fstatat(copies, name.c_str(), &copy, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Stays{} : Failed("reading its status failed", "reading their status failed");
  }
  const std::string recordName = RecordOf(name, suffix);
  int error = 0;
  const RecordRead record = ReadRecord(copies, recordName, &error);
  if (record.state == Record::Unreadable) {
    errno = error;
    return Failed("reading its record failed", "reading their record failed");
  }
  if (record.state != Record::Complete) return kNamesAnother;
  if (!NamesTheFile(record, st, birth, &error)) {
    if (error == 0) return kNamesAnother;
    errno = error;
    const std::string named = "reading the status of " + platform::PathText(record.path);
    return Failed(named + ", which its record names, failed", named + ", which their record names, failed");
  }
  if (guard == RemovalGuard::NoLockGranted) {
    const Stays inUse = InUseByItsTime(copy.st_mtim, FileMomentNow());
    if (!inUse.empty()) return inUse;
    // A save that has kept its copy and not yet written holds the file's
    // way back in it, however long it stalls: such a copy equals the file.
    const UniqueFd opened(
        Calls().openat(copies, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    if (!opened) return errno == ENOENT ? Stays{} : Failed("opening it failed", "opening them failed");
    const BytesCompared compared = CompareBytes(opened.get(), file);
    if (compared.error != 0) {
      errno = compared.error;
      return Failed("comparing it with the file failed", "comparing them with the file failed");
    }
    if (compared.same) return kSameAsTheFile;
  }
  // The record first: a copy left without one goes at the next tidy.
  if (Calls().unlinkat(copies, recordName.c_str(), 0) != 0 && errno != ENOENT) {
    return Failed("removing its record failed", "removing their record failed");
  }
  if (Calls().unlinkat(copies, name.c_str(), 0) != 0 && errno != ENOENT) {
    return Failed("removing it failed", "removing them failed");
  }
  return {};
}

// Whether no copy can leave the folder `folder` at all: it may not be
// written, being on a read-only file system (EROFS) or one this user may not
// write (EACCES, EPERM). Any other failure is no answer: a removal then says
// what it meets.
bool NoCopyCanLeave(const std::string& folder) {
  return Calls().faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 &&
         (errno == EROFS || errno == EACCES || errno == EPERM);
}

}  // namespace

bool AnyRemovable(const KeptCopies& asked, RemovalGuard guard) {
  if (asked.empty() || NoCopyCanLeave(asked.folder)) return false;
  if (guard == RemovalGuard::Locked) return true;
  const FileMoment now = FileMomentNow();
  for (const auto* copies : {&asked.newestFirst, &asked.unread}) {
    for (const KeptCopies::Copy& c : *copies) {
      if (InUseByItsTime(c.kept, now).empty()) return true;
    }
  }
  return false;
}

size_t CopiesRemoval::Left() const {
  size_t n = 0;
  for (const Reason& r : left) n += r.copies;
  return n;
}

std::string CopiesRemoval::Reason::Text() const {
  return copies > 1 && !whyOfMany.empty() ? whyOfMany : why;
}

void CopiesRemoval::Add(const std::string& why, size_t copies) { Add(why, why, copies); }

void CopiesRemoval::Add(const std::string& why, const std::string& whyOfMany, size_t copies) {
  if (copies == 0) return;
  for (Reason& r : left) {
    if (r.why == why) {
      r.copies += copies;
      return;
    }
  }
  left.push_back({why, whyOfMany, copies});
}

CopiesRemoval RemoveKeptCopies(const SaveNames& names, int file, const struct stat& st, const KeptCopies& asked,
                               RemovalGuard guard) {
  CopiesRemoval removal;
  std::string own, why;
  const UniqueFd copies = OpenCopiesFolder(names, st, own, why);
  if (!copies) {
    // No folder at all: the copies went meanwhile, and none stays. A folder
    // that is there but could not be opened or trusted keeps every copy
    // named, and each is counted with why.
    if (!why.empty()) removal.Add(why, asked.newestFirst.size() + asked.NotRead());
    return removal;
  }
  const std::string birth = BirthOf(file);
  const std::string_view suffix = names.copySuffix;
  // Only the copies named in the question: any other was kept after it, and
  // may be the file's newest way back.
  for (const auto* named : {&asked.newestFirst, &asked.unread}) {
    for (const KeptCopies::Copy& c : *named) {
      const Stays stays = RemoveAsked(copies.get(), c.name, suffix, file, st, birth, guard);
      if (!stays.empty()) removal.Add(stays.one, stays.many);
    }
  }
  bool listedAll = false;
  const std::vector<std::string> left = NamesIn(copies.get(), listedAll);
  if (listedAll) (void)RemoveMarksWhereNoCopyIsLeft(copies.get(), left, suffix);
  return removal;
}

}  // namespace files
