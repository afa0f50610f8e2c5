#include "Comparison/tunefile/crc32.h"

#include <array>

namespace tune {
namespace {

// Slicing-by-8: table k gives the register's contribution of a byte that has
// k more bytes behind it in the same step, so eight bytes cost eight lookups
// and no serial dependency between them.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n)
    for (size_t k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
  return t;
}
constexpr Tables kT = MakeTables();

// Little-endian load whatever the alignment.
inline uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline uint32_t Run(uint32_t reg, const uint8_t* p, size_t n) {
  for (; n >= 8; p += 8, n -= 8) {
    const uint32_t lo = Load32(p) ^ reg;
    const uint32_t hi = Load32(p + 4);
    reg = kT[7][lo & 0xFF] ^ kT[6][(lo >> 8) & 0xFF] ^ kT[5][(lo >> 16) & 0xFF] ^ kT[4][lo >> 24] ^
          kT[3][hi & 0xFF] ^ kT[2][(hi >> 8) & 0xFF] ^ kT[1][(hi >> 16) & 0xFF] ^ kT[0][hi >> 24];
  }
  for (; n > 0; ++p, --n) reg = kT[0][(reg ^ *p) & 0xFF] ^ (reg >> 8);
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
