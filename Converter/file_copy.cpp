#include "Converter/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/file_replace.h"

namespace converter {
namespace {

constexpr size_t kChunk = size_t{8} << 20;   // one kernel copy call
constexpr size_t kBuffer = size_t{64} << 10;  // the fallback's one buffer

class Copier {
 public:
  Copier(int from, int to) : from_(from), to_(to) {}

  // Copies the bytes [at, end) to the same offsets; `end` shrinks to where
  // the source ended when it was cut short meanwhile.
  bool Range(off_t at, off_t& end) {
    while (at < end) {
      const size_t want = static_cast<size_t>(std::min<off_t>(end - at, static_cast<off_t>(kChunk)));
      const ssize_t n = kernel_ ? Kernel(at, want) : Buffered(at, want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && kernel_ && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        kernel_ = false;  // this pair of file systems cannot: copy through the buffer
        continue;
      }
      if (n < 0) return false;
      if (n == 0) {
        end = at;
        return true;
      }
      at += n;
    }
    return true;
  }

 private:
  ssize_t Kernel(off_t at, size_t want) {
    off_t in = at, out = at;
    return ::copy_file_range(from_, &in, to_, &out, want, 0);
  }

  ssize_t Buffered(off_t at, size_t want) {
    if (!buffer_) buffer_ = std::make_unique<uint8_t[]>(kBuffer);
    const ssize_t n = ::pread(from_, buffer_.get(), std::min(want, kBuffer), at);
    if (n <= 0) return n;
    return tune::WriteAllAt(to_, {buffer_.get(), static_cast<size_t>(n)}, at) ? n : -1;
  }

  int from_, to_;
  bool kernel_ = true;
  std::unique_ptr<uint8_t[]> buffer_;
};

// Copies the data of `from` and leaves its holes as holes; the final length
// comes from ftruncate, so a trailing hole costs nothing either.
bool CopyData(int from, int to) {
  struct stat st {};
  if (::fstat(from, &st) != 0) return false;
  off_t size = st.st_size;
  Copier copier(from, to);
  for (off_t at = 0; at < size;) {
    off_t data = ::lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // only a hole is left
    off_t hole = data < 0 ? size : ::lseek(from, data, SEEK_HOLE);
    if (data < 0) data = at;  // no hole support: all of it is data
    if (hole < 0 || hole > size) hole = size;
    off_t end = hole;
    if (!copier.Range(data, end)) return false;
    if (end < hole) {  // cut short while being copied
      size = end;
      break;
    }
    at = hole;
  }
  return ::ftruncate(to, size) == 0;
}

}  // namespace

bool CopyFileAt(const tune::UniqueFd& from, int folder, const std::string& name, const tune::UniqueFd& attributesFrom,
                std::string& why) {
  if (tune::ReplaceFileWith(folder, name, [&from](int to) { return CopyData(from.get(), to); },
                            tune::Durability::Deferred, attributesFrom.get()))
    return true;
  why = std::strerror(errno);
  return false;
}

}  // namespace converter
