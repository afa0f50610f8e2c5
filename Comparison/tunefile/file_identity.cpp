/*
 * Makes a text mark from a file's birth time, else its generation number, else nothing; the
 * prefixes keep the two kinds distinct.
 */
#include "Comparison/tunefile/file_identity.h"

#include "Comparison/tunefile/file_calls.h"

namespace tune {

std::string BirthOf(int fd) {
  struct statx sx {};
  // Success alone does not mean a birth time was supplied.
  if (Calls().statx(fd, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0) {
    return "b" + std::to_string(sx.stx_btime.tv_sec) + "." + std::to_string(sx.stx_btime.tv_nsec);
  }
  int generation = 0;
  if (Calls().generation(fd, &generation) == 0) return "g" + std::to_string(static_cast<unsigned>(generation));
  return {};
}

}  // namespace tune
