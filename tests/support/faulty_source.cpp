/*
 * Simulates failing reads at two levels: a source held in memory, and real file calls with the
 * positioned reads of one path replaced. Both deliver the bytes before the fault position in
 * uneven pieces, then report EIO or an early end.
 */
#include "support/faulty_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "support/fd_path.h"

namespace testing_support {

long FaultySource::Read(uint8_t* dst, size_t n) {
  if (fault_ != Fault::None && pos_ >= at_) return fault_ == Fault::Error ? (errno = EIO, -1) : 0;
  uint64_t limit = bytes_.size();
  // Stops a read short of the fault, so with at_ = 100 the bytes 0 to 99 arrive first and the next
  // read meets the fault.
  if (fault_ != Fault::None) limit = std::min<uint64_t>(limit, at_);
  // Uneven piece sizes, so that the reader must gather its records.
  const size_t piece = 1 + (++calls_ * 7919u) % 6000u;
  // The first three calls allow at most 1920, 3839 and 5758 bytes. The inner min keeps the
  // unsigned subtraction from wrapping.
  const size_t take = static_cast<size_t>(std::min<uint64_t>({n, piece, limit - std::min(limit, pos_)}));
  if (take == 0) return 0;
  std::memcpy(dst, bytes_.data() + pos_, take);
  pos_ += take;
  return static_cast<long>(take);
}

tune::TuneSourceOpener FaultyOpener(std::vector<uint8_t> bytes, FaultySource::Fault fault, uint64_t at) {
  return [bytes = std::move(bytes), fault, at](const std::string&) -> std::unique_ptr<tune::TuneSource> {
    return std::make_unique<FaultySource>(bytes, fault, at);
  };
}

files::FileCalls FaultyReads(const std::string& path, FaultySource::Fault fault, uint64_t at) {
  files::FileCalls c = files::RealFileCalls();
  // Shared, so that copies of the returned calls continue one sequence of piece sizes.
  auto calls = std::make_shared<unsigned>(0);
  c.pread = [path, fault, at, calls](int fd, void* dst, size_t n, off_t offset) -> ssize_t {
    if (PathOf(fd) != path) return ::pread(fd, dst, n, offset);
    const auto from = static_cast<uint64_t>(offset);
    if (fault != FaultySource::Fault::None && from >= at) return fault == FaultySource::Fault::Error ? (errno = EIO, -1) : 0;
    uint64_t limit = n;
    if (fault != FaultySource::Fault::None) limit = std::min<uint64_t>(limit, at - from);
    const size_t piece = 1 + (++*calls * 7919u) % 6000u;
    return ::pread(fd, dst, static_cast<size_t>(std::min<uint64_t>(limit, piece)), offset);
  };
  c.preadv = [path](int fd, const struct iovec* parts, int count, off_t offset) -> ssize_t {
    return PathOf(fd) == path ? (errno = EIO, -1) : ::preadv(fd, parts, count, offset);
  };
  return c;
}

}  // namespace testing_support
