// libFuzzer target: any byte string as a tune file must read without a crash,
// a leak or a sanitizer report; a failed read shows exactly one message and a
// successful one none; a source that reads scattered (a file on disk) gives
// the same result, messages and tune as one read in pieces; and a tune that
// reads writes a file that reads back to the same records. The bytes are read
// from memory: no file is made.
#include <sys/uio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "tunefile/kvx.h"
#include "tunefile/tune_file_format.h"
#include "tunefile/tune_source.h"
#include "platform/doubles/recording_message_box.h"

namespace {

class MemorySource final : public tune::TuneSource {
 public:
  MemorySource(const uint8_t* data, size_t size, bool scattered = false)
      : data_(data), size_(size), scattered_(scattered) {}
  uint64_t Size() const override { return size_; }
  bool ReadScattered(std::span<const struct iovec> parts, uint64_t offset) override {
    if (!scattered_) return false;
    for (const struct iovec& part : parts) {
      if (offset > size_ || part.iov_len > size_ - offset) return false;
      std::memcpy(part.iov_base, data_ + offset, part.iov_len);
      offset += part.iov_len;
    }
    return true;
  }
  long Read(uint8_t* dst, size_t n) override {
    const size_t take = std::min(n, size_ - pos_);
    if (take == 0) return 0;
    std::memcpy(dst, data_ + pos_, take);
    pos_ += take;
    return static_cast<long>(take);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool scattered_;
};


// One reading object and one for the read-back, kept for the whole run: a read
// works in place over whatever the tune holds, and building a blank tune for
// every input would cost more than the read.
struct Readers {
  platform::RecordingMessageBox box, backBox;
  const uint8_t* data = nullptr;
  size_t size = 0;
  std::vector<uint8_t> written;
  platform::RecordingMessageBox wholeBox;
  tune::CKVX kvx{Ports(&box, [this] { return std::pair{data, size}; })};
  tune::CKVX whole{Ports(&wholeBox, [this] { return std::pair{data, size}; }, true)};
  tune::CKVX back{Ports(&backBox, [this] { return std::pair{written.data(), written.size()}; })};

  template <class Bytes>
  static tune::KvxPorts Ports(platform::RecordingMessageBox* box, Bytes bytes, bool scattered = false) {
    tune::KvxPorts ports;
    ports.messages = box;
    ports.openFile = [bytes, scattered](const std::string&) -> std::unique_ptr<tune::TuneSource> {
      const auto [p, n] = bytes();
      return std::make_unique<MemorySource>(p, n, scattered);
    };
    return ports;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Readers r;
  r.data = data;
  r.size = size;
  r.box.shown.clear();
  const bool ok = r.kvx.Read("fuzz.kora");
  if (r.box.shown.size() != (ok ? 0u : 1u)) __builtin_trap();
  r.wholeBox.shown.clear();
  if (r.whole.Read("fuzz.kora") != ok || r.wholeBox.shown.size() != r.box.shown.size()) __builtin_trap();
  if (!r.box.shown.empty() && r.wholeBox.shown[0].text != r.box.shown[0].text) __builtin_trap();
  if (std::memcmp(&r.whole.data(), &r.kvx.data(), sizeof(tune::KVXData)) != 0) __builtin_trap();
  if (!ok) return 0;

  r.written = tune::SerializeTune(r.kvx.data());
  r.backBox.shown.clear();
  if (!r.back.Read("back.kora") || !r.backBox.shown.empty()) __builtin_trap();
  const tune::KVXData& a = r.kvx.data();
  const tune::KVXData& b = r.back.data();
  if (std::memcmp(&b.global, &a.global, sizeof(tune::GlobalRecord)) != 0) __builtin_trap();
  for (const tune::RecordInfo& rec : tune::kRecords) {
    if (rec.id != tune::SectionId::Global && tune::SectionPresent(a, rec.id) &&
        !std::ranges::equal(b.Record(rec.id), a.Record(rec.id))) {
      __builtin_trap();
    }
  }
  return 0;
}
