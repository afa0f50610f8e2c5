#include "support/faulty_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace testing_support {

long FaultySource::Read(uint8_t* dst, size_t n) {
  if (fault_ != Fault::None && pos_ >= at_) return fault_ == Fault::Error ? (errno = EIO, -1) : 0;
  uint64_t limit = bytes_.size();
  if (fault_ != Fault::None) limit = std::min<uint64_t>(limit, at_);
  // Uneven piece sizes, so that the reader must gather its records.
  const size_t piece = 1 + (++calls_ * 7919u) % 6000u;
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

}  // namespace testing_support
