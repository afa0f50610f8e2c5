/*
 * Reads the record kept beside a copy and decides whether it still speaks of a given file.
 * RereadRecord opens and checks the record, then hands its bytes to RecordFromBytes, which splits
 * them into a path and an optional birth text. StillNamesTheFile takes such a complete record and
 * compares the birth texts, or else looks up the path.
 */
#include "files/copy_recheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/copies_folder.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/unique_fd.h"
#include "platform/path_text.h"

namespace files {
namespace {

constexpr size_t kLongestPath = 4096;  // the longest path the kernel takes
constexpr size_t kLongestBirth = 64;   // far more than BirthOf writes

}  // namespace

RecordRead RecordFromBytes(std::string bytes) {
  RecordRead r;
  // The closing NUL shows the record was written to its end: "/a\0" is a path alone, "/a\0b\0" a
  // path and birth "b", while "/a\0\0" has an empty birth and is unusable.
  if (bytes.empty() || bytes.back() != '\0') {
    r.state = Record::Unfinished;
    return r;
  }
  bytes.pop_back();
  const size_t zero = bytes.find('\0');
  r.path = bytes.substr(0, zero);
  if (zero != std::string::npos) r.birth = bytes.substr(zero + 1);
  const bool usable = !r.path.empty() && r.path.size() <= kLongestPath &&
                      (!r.birth || (!r.birth->empty() && r.birth->size() <= kLongestBirth &&
                                    r.birth->find('\0') == std::string::npos));
  r.state = usable ? Record::Complete : Record::Unusable;
  return r;
}

RecordRead RereadRecord(int folder, const std::string& name, std::string& why) {
  RecordRead r;
  // O_NONBLOCK keeps a FIFO by this name from hanging the open; its type is checked on the
  // descriptor afterwards.
  const UniqueFd fd(
      Calls().openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!fd) {
    if (errno == ENOENT) {
      r.state = Record::Missing;
    } else if (errno != ELOOP) {
      why = StepFailed("reading its record failed");
      r.state = Record::Unreadable;
    }
    return r;  // a link is no record of this user's: Unusable
  }
  struct stat st {};
  if (FileStatus(fd.get(), st) != 0) {
    why = StepFailed("reading its record failed");
    r.state = Record::Unreadable;
    return r;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return r;
  const size_t longest = kLongestPath + kLongestBirth + 2;
  // One byte above the longest record (4096 + 64 + 2 = 4162), so that a longer file shows as got =
  // 4163 rather than passing as cut short.
  std::string bytes(longest + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = RetryInterrupted([&] { return Calls().read(fd.get(), bytes.data() + got, bytes.size() - got); });
    if (n == 0) break;
    if (n < 0) {
      why = StepFailed("reading its record failed");
      r.state = Record::Unreadable;
      return r;
    }
    got += static_cast<size_t>(n);
  }
  if (got > longest) return r;
  bytes.resize(got);
  return RecordFromBytes(std::move(bytes));
}

bool StillNamesTheFile(const RecordRead& r, const struct stat& st, const std::string& birth, std::string& why) {
  // Births compare only when their first characters match; front() needs the non-empty birth that
  // Complete ensures.
  if (r.birth && !birth.empty() && r.birth->front() == birth.front()) return *r.birth == birth;
  struct stat named {};
  if (Calls().fstatat(AT_FDCWD, r.path.c_str(), &named, 0) == 0) return SameFile(named, st);
  // A path that is gone is a plain no; after other errors `why` marks the false as undecided.
  if (errno != ENOENT && errno != ENOTDIR) {
    why = StepFailed("reading the status of " + platform::PathText(r.path) + ", which its record names, failed");
  }
  return false;
}

}  // namespace files
