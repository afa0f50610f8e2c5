/*
 * Reads tune files through POSIX descriptors. OpenTuneFile hands a new descriptor to TuneSourceOf,
 * which checks it and moves it into a FileSource, the owner that closes it. The size is taken
 * once, at that check, and does not follow later changes to the file.
 */
#include "tunefile/tune_source.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "files/file_calls.h"

namespace tune {
namespace {

class FileSource final : public TuneSource {
 public:
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override { files::Calls().close(fd_); }
  // A copy would hold the same descriptor and close it a second time.
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  uint64_t Size() const override { return size_; }
  long Read(uint8_t* dst, size_t n) override {
    const ssize_t got = files::RetryInterrupted([&] { return files::Calls().read(fd_, dst, n); });
    return got < 0 ? -1 : static_cast<long>(got);
  }
  bool ReadScattered(std::span<const struct iovec> parts, uint64_t offset) override {
    return ReadScatteredAt(fd_, parts, offset);
  }

 private:
  int fd_;
  uint64_t size_;
};

}  // namespace

bool ReadScatteredAt(int fd, std::span<const struct iovec> parts, uint64_t offset) {
  size_t want = 0;
  for (const struct iovec& part : parts) want += part.iov_len;
  const ssize_t got = files::RetryInterrupted(
      [&] { return files::Calls().preadv(fd, parts.data(), static_cast<int>(parts.size()), static_cast<off_t>(offset)); });
  // A short read counts as failure: 300 bytes wanted and 200 read gives false. The sign is tested
  // first because -1 cast to size_t would be a huge count.
  return got >= 0 && static_cast<size_t>(got) == want;
}

std::unique_ptr<TuneSource> OpenTuneFile(const std::string& path) {
  if (path.empty()) return nullptr;
  return TuneSourceOf(files::UniqueFd(files::Calls().openat(AT_FDCWD, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0)));
}

std::unique_ptr<TuneSource> TuneSourceOf(files::UniqueFd fd) {
  struct stat st {};
  // The descriptor is tested before it is used, and a negative size is refused before the cast to
  // unsigned. On these returns `fd` still owns the descriptor and closes it.
  if (!fd || files::FileStatus(fd.get(), st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return nullptr;
  return std::make_unique<FileSource>(fd.Release(), static_cast<uint64_t>(st.st_size));
}

}  // namespace tune
