#include "files/bytes_hash.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/file_calls.h"

namespace files {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;

uint64_t RotateLeft(uint64_t v, int by) { return (v << by) | (v >> (64 - by)); }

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

uint64_t HashOf(std::span<const uint8_t> bytes) {
  BytesHash h;
  h.Add(bytes);
  return h.Value();
}

std::string HashText(uint64_t hash) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::optional<uint64_t> HashFromText(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  for (const char ch : text) {
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return std::nullopt;
  }
  uint64_t hash = 0;
  std::from_chars(text.data(), text.data() + text.size(), hash, 16);
  return hash;
}

std::optional<uint64_t> HashOfFile(int fd, off_t size) {
  constexpr size_t kChunk = 64 * 1024;
  const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kChunk);
  BytesHash h;
  for (off_t at = 0; at < size;) {
    const size_t want = static_cast<size_t>(std::min<off_t>(size - at, kChunk));
    const ssize_t n = RetryInterrupted([&] { return Calls().pread(fd, buffer.get(), want, at); });
    if (n <= 0) return std::nullopt;
    h.Add({buffer.get(), static_cast<size_t>(n)});
    at += n;
  }
  return h.Value();
}

}  // namespace files
