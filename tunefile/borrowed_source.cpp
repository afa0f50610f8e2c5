/*
 * Both factories vet the descriptor and its status, then wrap them in a source that fixes its size
 * at creation and tracks its own sequential position.
 */
#include "tunefile/borrowed_source.h"

#include <sys/stat.h>

#include <cerrno>

#include "files/file_calls.h"

namespace tune {
namespace {

class Borrowed final : public TuneSource {
 public:
  Borrowed(int fd, uint64_t size) : fd_(fd), size_(size) {}

  uint64_t Size() const override { return size_; }
  long Read(uint8_t* dst, size_t n) override {
    // pread leaves the descriptor's shared file offset alone, so at_ alone decides where the next
    // Read starts.
    const ssize_t got = files::RetryInterrupted([&] { return files::Calls().pread(fd_, dst, n, static_cast<off_t>(at_)); });
    if (got < 0) return -1;
    // A short read of 10 bytes moves at_ by 10; a failed one has already returned, leaving it
    // unchanged.
    at_ += static_cast<uint64_t>(got);
    return static_cast<long>(got);
  }
  // Neither uses nor moves at_, so it can be mixed freely with Read.
  bool ReadScattered(std::span<const struct iovec> parts, uint64_t offset) override {
    return ReadScatteredAt(fd_, parts, offset);
  }

 private:
  int fd_;
  uint64_t size_;
  uint64_t at_ = 0;
};

}  // namespace

std::unique_ptr<TuneSource> BorrowedSource(int fd) {
  struct stat st {};
  if (fd < 0 || files::RetryInterrupted([&] { return files::FileStatus(fd, st); }) != 0) return nullptr;
  return BorrowedSource(fd, st);
}

std::unique_ptr<TuneSource> BorrowedSource(int fd, const struct stat& st) {
  // A negative size must stop here: cast to uint64_t, -1 would become 2^64-1.
  if (fd < 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return nullptr;
  return std::make_unique<Borrowed>(fd, static_cast<uint64_t>(st.st_size));
}

}  // namespace tune
