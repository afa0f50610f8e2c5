#pragma once
#include <sys/stat.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "files/unique_fd.h"

namespace tune {

// Where the reader takes a tune file's bytes from: the file system in the
// programs, anything a test likes (a source that fails at a chosen byte).
class TuneSource {
 public:
  virtual ~TuneSource() = default;
  // The number of bytes the file held when it was opened.
  virtual uint64_t Size() const = 0;
  // Reads up to n bytes into dst: the count read, 0 at the end, -1 on an error.
  virtual long Read(uint8_t* dst, size_t n) = 0;
  // Fills `parts` in turn with the file's bytes from `offset` on, leaving the
  // place Read goes on from alone; true only when every part was filled. A
  // source that cannot read so says false, and is read with Read alone.
  virtual bool ReadScattered(std::span<const struct iovec> parts, uint64_t offset) {
    (void)parts;
    (void)offset;
    return false;
  }
};

// One scattered read of the open file `fd` from `offset` (TuneSource::ReadScattered),
// tried again while it is interrupted before it reads anything.
bool ReadScatteredAt(int fd, std::span<const struct iovec> parts, uint64_t offset);

// Opens a tune file for reading; null when it cannot be opened or is not a
// regular file.
using TuneSourceOpener = std::function<std::unique_ptr<TuneSource>(const std::string& path)>;

// The file system's opener. Opens without blocking (a FIFO or a device never
// hangs the program) and refuses anything but a regular file.
std::unique_ptr<TuneSource> OpenTuneFile(const std::string& path);
// The same for a file already open for reading at its start; null, and `fd`
// closed, when it is not a regular file.
std::unique_ptr<TuneSource> TuneSourceOf(files::UniqueFd fd);


}  // namespace tune
