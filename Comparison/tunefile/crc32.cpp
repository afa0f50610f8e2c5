#include "Comparison/tunefile/crc32.h"

#include <array>

namespace tune {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();

inline uint32_t Run(uint32_t reg, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) reg = kTable[(reg ^ p[i]) & 0xFF] ^ (reg >> 8);
  return reg;
}

}  // namespace

uint32_t crcState = 0xFFFFFFFFu;

uint32_t Crc32Update(const void* data, uint32_t length, bool reset) {
  if (reset) crcState = 0xFFFFFFFFu;
  crcState = Run(crcState, static_cast<const uint8_t*>(data), length);
  return ~crcState;
}

uint32_t SwapBytes32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint32_t Crc32::Of(std::span<const uint8_t> bytes) { return ~Run(0xFFFFFFFFu, bytes.data(), bytes.size()); }

}  // namespace tune
