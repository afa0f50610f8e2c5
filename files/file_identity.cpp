#include "files/file_identity.h"

#include <fcntl.h>

#include "files/file_calls.h"
#include "files/unique_fd.h"

namespace files {
namespace {

constexpr char kNoBirth[] = "-";

}  // namespace

std::string BirthOf(int fd) {
  struct statx sx {};
  if (Calls().statx(fd, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0) {
    std::string birth = "b";
    birth += std::to_string(sx.stx_btime.tv_sec);
    birth += '.';
    birth += std::to_string(sx.stx_btime.tv_nsec);
    return birth;
  }
  int generation = 0;
  if (Calls().generation(fd, &generation) == 0) {
    std::string birth = "g";
    birth += std::to_string(static_cast<unsigned>(generation));
    return birth;
  }
  return {};
}

std::string BirthText(const std::string& birth) { return birth.empty() ? std::string(kNoBirth) : birth; }

std::optional<std::string> BirthFromText(std::string_view text) {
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

std::optional<FileId> FileIdAt(int folder, const std::string& name, int flags, struct stat* status) {
  const UniqueFd fd(Calls().openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, 0));
  struct stat st {};
  if (!fd || FileStatus(fd.get(), st) != 0) return std::nullopt;
  if (status != nullptr) *status = st;
  return FileIdOf(fd.get(), st);
}

bool IsSameFile(const FileId& a, const FileId& b) {
  if (a.dev != b.dev || a.ino != b.ino) return false;
  if (a.birth.empty() || b.birth.empty() || a.birth.front() != b.birth.front()) return true;
  return a.birth == b.birth;
}

}  // namespace files
