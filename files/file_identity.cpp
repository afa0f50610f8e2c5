#include "files/file_identity.h"

#include "files/file_calls.h"

namespace files {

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

FileId FileIdOf(int fd, const struct stat& st) { return {st.st_dev, st.st_ino, BirthOf(fd)}; }

bool IsSameFile(const FileId& a, const FileId& b) {
  if (a.dev != b.dev || a.ino != b.ino) return false;
  if (a.birth.empty() || b.birth.empty() || a.birth.front() != b.birth.front()) return true;
  return a.birth == b.birth;
}

}  // namespace files
