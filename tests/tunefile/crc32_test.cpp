// The table-driven CRC against the bit-at-a-time definition, over lengths and
// alignments that exercise the eight-byte steps and their tails, whole and fed
// in pieces.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Comparison/tunefile/crc32.h"

namespace tune {
namespace {

uint32_t BitwiseCrc32(const uint8_t* p, size_t n) {
  uint32_t reg = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    reg ^= p[i];
    for (int k = 0; k < 8; ++k) reg = (reg & 1) ? 0xEDB88320u ^ (reg >> 1) : reg >> 1;
  }
  return ~reg;
}

TEST(Crc, KnownVectors) {
  struct Row {
    const char* text;
    uint32_t crc;
  };
  const Row rows[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const Row& r : rows) {
    const std::string s = r.text;
    EXPECT_EQ(Crc32::Of({reinterpret_cast<const uint8_t*>(s.data()), s.size()}), r.crc) << r.text;
    EXPECT_EQ(Crc32Update(s.data(), static_cast<uint32_t>(s.size()), true), r.crc) << r.text;
  }
}

TEST(Crc, MatchesTheBitwiseDefinitionAtEveryLengthAlignmentAndSplit) {
  std::mt19937 gen(9);
  std::vector<uint8_t> bytes(300);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen());
  for (size_t start = 0; start < 9; ++start) {
    for (size_t n = 0; start + n <= 80; ++n) {
      const uint8_t* p = bytes.data() + start;
      const uint32_t want = BitwiseCrc32(p, n);
      ASSERT_EQ(Crc32::Of({p, n}), want) << start << "+" << n;
      for (size_t cut = 0; cut <= n; cut += 3) {
        Crc32Update(p, static_cast<uint32_t>(cut), true);
        ASSERT_EQ(Crc32Update(p + cut, static_cast<uint32_t>(n - cut), false), want) << start << "+" << n << "/" << cut;
        ASSERT_EQ(~crcState, want);
      }
    }
  }
  EXPECT_EQ(Crc32::Of(bytes), BitwiseCrc32(bytes.data(), bytes.size()));
}

}  // namespace
}  // namespace tune
