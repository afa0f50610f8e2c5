/*
 * Mixes the input eight bytes at a time into one 64-bit state and holds up to seven leftover bytes
 * in a tail between calls, so where the pieces are cut does not change the result. Value works on
 * copies of the state and the tail, so more bytes can be added after it.
 */
#include "files/bytes_hash.h"

#include <algorithm>
#include <cstring>

namespace files {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;

uint64_t RotateLeft(uint64_t v, int by) { return (v << by) | (v >> (64 - by)); }

// Built by shifts, so the word is the same whatever the machine's byte order.
uint64_t LittleEndianWord(const uint8_t* p) {
  uint64_t w = 0;
  for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];
  return w;
}

}  // namespace

void BytesHash::AddWord(uint64_t word) { state_ = RotateLeft((state_ ^ word) * kPrime1, 31) * kPrime2; }

void BytesHash::Add(std::span<const uint8_t> bytes) {
  length_ += bytes.size();
  size_t at = 0;
  if (tailSize_ > 0) {
    const size_t n = std::min(bytes.size(), tail_.size() - tailSize_);
    std::memcpy(tail_.data() + tailSize_, bytes.data(), n);
    tailSize_ += n;
    at = n;
    // With 3 bytes held and 2 new, 5 wait here; going on would overwrite them from the tail's
    // start.
    if (tailSize_ < tail_.size()) return;
    AddWord(LittleEndianWord(tail_.data()));
    tailSize_ = 0;
  }
  for (; at + 8 <= bytes.size(); at += 8) AddWord(LittleEndianWord(bytes.data() + at));
  std::memcpy(tail_.data(), bytes.data() + at, bytes.size() - at);
  tailSize_ = bytes.size() - at;
}

uint64_t BytesHash::Value() const {
  // The last bytes padded with zeros; the length tells them from real zeros.
  std::array<uint8_t, 8> last{};
  std::memcpy(last.data(), tail_.data(), tailSize_);
  uint64_t h = RotateLeft((state_ ^ LittleEndianWord(last.data())) * kPrime1, 31) * kPrime2;
  h ^= length_ * kPrime3;
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

}  // namespace files
