/*
 * Reads what tells one file from another through the replaceable file calls, and compares it. A
 * birth is found by statx first and by the inode generation second, so its first letter records
 * which source gave it. FileIdAt goes from a name to an open descriptor and takes the whole
 * identity from that descriptor. The text functions carry a birth to storage and back, with a mark
 * standing for the empty one.
 */
#include "files/file_identity.h"

#include <fcntl.h>
#include <cerrno>
#include <sys/sysmacros.h>

#include <utility>

#include "files/file_calls.h"
#include "files/unique_fd.h"

namespace files {
namespace {

constexpr char kNoBirth[] = "-";

// What a status holds that a statx may leave out; blksize and blocks are
// taken as they come.
constexpr unsigned kStatusFields = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID | STATX_GID | STATX_ATIME |
                                   STATX_MTIME | STATX_CTIME | STATX_INO | STATX_SIZE;

struct timespec TimeOf(const struct statx_timestamp& t) { return {t.tv_sec, static_cast<long>(t.tv_nsec)}; }

void FillStatus(const struct statx& sx, struct stat& st) {
  st = {};
  st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  st.st_ino = sx.stx_ino;
  st.st_mode = sx.stx_mode;
  st.st_nlink = sx.stx_nlink;
  st.st_uid = sx.stx_uid;
  st.st_gid = sx.stx_gid;
  st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
  st.st_size = static_cast<off_t>(sx.stx_size);
  st.st_blksize = static_cast<blksize_t>(sx.stx_blksize);
  st.st_blocks = static_cast<blkcnt_t>(sx.stx_blocks);
  st.st_atim = TimeOf(sx.stx_atime);
  st.st_mtim = TimeOf(sx.stx_mtime);
  st.st_ctim = TimeOf(sx.stx_ctime);
}

}  // namespace

std::string BirthOf(int fd) {
  struct statx sx {};
  // A failed statx clears the mask, so the overload called next goes on to the generation instead
  // of trusting an unfilled birth time.
  if (Calls().statx(fd, STATX_BTIME, &sx) != 0) sx.stx_mask = 0;
  return BirthOf(fd, sx);
}

std::string BirthOf(int fd, const struct statx& sx) {
  if ((sx.stx_mask & STATX_BTIME) != 0) {
    std::string birth = "b";
    birth += std::to_string(sx.stx_btime.tv_sec);
    birth += '.';
    // Nanoseconds are not padded: 12 s and 5 ns give "b12.5", a text to compare for equality, not
    // a decimal number.
    birth += std::to_string(sx.stx_btime.tv_nsec);
    return birth;
  }
  int generation = 0;
  if (Calls().generation(fd, &generation) == 0) {
    std::string birth = "g";
    // Unsigned keeps a minus sign out, which BirthFromText would refuse: -1 becomes "g4294967295".
    birth += std::to_string(static_cast<unsigned>(generation));
    return birth;
  }
  return {};
}

int StatusAndBirthOf(int fd, struct stat& st, std::string& birth) {
  struct statx sx {};
  if (RetryInterrupted([&] { return Calls().statx(fd, STATX_BASIC_STATS | STATX_BTIME, &sx); }) != 0) {
    // A system without statx still gives the status, and the generation.
    if (errno != ENOSYS) return -1;
    // With no field marked as held, the test below turns to fstat and BirthOf turns to the
    // generation.
    sx.stx_mask = 0;
  }
  if ((sx.stx_mask & kStatusFields) == kStatusFields) {
    FillStatus(sx, st);
  } else if (RetryInterrupted([&] { return FileStatus(fd, st); }) != 0) {
    return -1;
  }
  birth = BirthOf(fd, sx);
  return 0;
}

std::string BirthText(const std::string& birth) { return birth.empty() ? std::string(kNoBirth) : birth; }

std::optional<std::string> BirthFromText(std::string_view text) {
  // Must precede the length test, which refuses a single character.
  if (text == kNoBirth) return std::string();
  if (text.size() < 2 || text.size() > kLongestBirthText || (text.front() != 'b' && text.front() != 'g')) {
    return std::nullopt;
  }
  for (const char ch : text.substr(1)) {
    if ((ch < '0' || ch > '9') && ch != '.') return std::nullopt;
  }
  return std::string(text);
}

FileId FileIdOf(int fd, const struct stat& st) { return {st.st_dev, st.st_ino, BirthOf(fd)}; }

FileId FileIdOf(const struct stat& st, std::string birth) { return {st.st_dev, st.st_ino, std::move(birth)}; }

std::optional<FileId> FileIdAt(int folder, const std::string& name, int flags, struct stat* status) {
  // Judged by its status first: a FIFO put at the name is never opened,
  // which would let a writer waiting on it go.
  // (A link that O_NOFOLLOW refuses is refused by the open.)
  struct stat named {};
  if (RetryInterrupted([&] { return Calls().fstatat(folder, name.c_str(), &named, 0); }) != 0 ||
      !S_ISREG(named.st_mode)) {
    return std::nullopt;
  }
  const UniqueFd fd(Calls().openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, 0));
  struct stat st {};
  // The name may have changed hands since the first look, so the type is judged again on the
  // descriptor itself; O_NONBLOCK keeps the open from waiting if a FIFO arrived meanwhile.
  if (!fd || FileStatus(fd.get(), st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (status != nullptr) *status = st;
  return FileIdOf(fd.get(), st);
}

bool IsSameFile(const FileId& a, const FileId& b) {
  if (a.dev != b.dev || a.ino != b.ino) return false;
  // Births of different kinds prove nothing, so device and inode decide: "b5.0" matches "g7" and
  // an empty birth, but not "b6.0". Sameness is therefore not transitive.
  if (a.birth.empty() || b.birth.empty() || a.birth.front() != b.birth.front()) return true;
  return a.birth == b.birth;
}

}  // namespace files
