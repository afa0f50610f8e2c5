// The CRC against the bit-at-a-time definition, over lengths and alignments
// that exercise the table's eight-byte steps and the folding path's 64- and
// 16-byte blocks and their tails, whole and fed in pieces. Each path is also
// run on its own, so the table stays tested on a CPU that folds.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tunefile/crc32.h"

namespace tune {
namespace crc32_internal {
const char* Name(Path path) {
  return path == Path::kTable ? "Table" : path == Path::kFolded ? "Folded" : path == Path::kWide ? "Wide" : "Widest";
}
void PrintTo(Path path, std::ostream* os) { *os << Name(path); }
}  // namespace crc32_internal

namespace {

using crc32_internal::Path;

uint32_t BitwiseCrc32(const uint8_t* p, size_t n) {
  uint32_t reg = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    reg ^= p[i];
    for (int k = 0; k < 8; ++k) reg = (reg & 1) ? 0xEDB88320u ^ (reg >> 1) : reg >> 1;
  }
  return ~reg;
}

std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen());
  return bytes;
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
      // Long enough to be folded.
      {"The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the lazy dog.", 0x9AE90AA7u},
  };
  for (const Row& r : rows) {
    const std::string s = r.text;
    EXPECT_EQ(Crc32::Of({reinterpret_cast<const uint8_t*>(s.data()), s.size()}), r.crc) << r.text;
    EXPECT_EQ(Crc32Update(s.data(), static_cast<uint32_t>(s.size()), true), r.crc) << r.text;
  }
}

// Through the public entry points, whichever path they pick on this CPU.
TEST(Crc, MatchesTheBitwiseDefinitionAtEveryLengthAlignmentAndSplit) {
  const std::vector<uint8_t> bytes = RandomBytes(320, 9);
  for (size_t start = 0; start < 16; ++start) {
    for (size_t n = 0; start + n <= 300; ++n) {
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

TEST(Crc, UpdateKeepsOneRunningRegisterAcrossCallsUntilReset) {
  const std::vector<uint8_t> bytes = RandomBytes(1000, 4);
  const uint8_t* p = bytes.data();
  Crc32Update(p, 500, true);
  Crc32Update(p + 500, 0, false);  // changes nothing
  EXPECT_EQ(Crc32Update(p + 500, 500, false), BitwiseCrc32(p, 1000));
  EXPECT_EQ(Crc32Update(p + 500, 500, true), BitwiseCrc32(p + 500, 500));  // reset drops the first half
  EXPECT_EQ(Crc32Update(p, 0, true), 0u);
  EXPECT_EQ(crcState, 0xFFFFFFFFu);
  // Crc32::Of has its own register.
  Crc32Update(p, 100, false);
  const uint32_t before = crcState;
  EXPECT_EQ(Crc32::Of({p, 1000}), BitwiseCrc32(p, 1000));
  EXPECT_EQ(crcState, before);
}

class CrcPath : public testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    if (!crc32_internal::Available(GetParam())) GTEST_SKIP() << "this CPU cannot take this path";
  }
  uint32_t Of(const uint8_t* p, size_t n) const { return ~crc32_internal::Run(GetParam(), 0xFFFFFFFFu, p, n); }
  uint32_t Continue(uint32_t crc, const uint8_t* p, size_t n) const {
    return ~crc32_internal::Run(GetParam(), ~crc, p, n);
  }
};

// Every alignment, every length across both folding thresholds (64 and 256
// bytes) and past a second turn of each loop, and splits at every fifth byte,
// which land inside and across 16-, 64- and 128-byte blocks.
TEST_P(CrcPath, MatchesTheBitwiseDefinitionAtEveryLengthAlignmentAndSplit) {
  const std::vector<uint8_t> bytes = RandomBytes(440, 11);
  for (size_t start = 0; start < 16; ++start) {
    for (size_t n = 0; start + n <= 420; ++n) {
      const uint8_t* p = bytes.data() + start;
      const uint32_t want = BitwiseCrc32(p, n);
      ASSERT_EQ(Of(p, n), want) << start << "+" << n;
      for (size_t cut = 0; cut <= n; cut += 5)
        ASSERT_EQ(Continue(Of(p, cut), p + cut, n - cut), want) << start << "+" << n << "/" << cut;
    }
  }
}

// A megabyte whole and cut at points that leave odd remainders on both sides.
TEST_P(CrcPath, LargeBuffersWholeAndInPieces) {
  const std::vector<uint8_t> bytes = RandomBytes(1 << 20, 23);
  const uint8_t* p = bytes.data();
  const size_t n = bytes.size();
  const uint32_t want = BitwiseCrc32(p, n);
  EXPECT_EQ(Of(p, n), want);
  EXPECT_EQ(Of(p + 1, n - 1), BitwiseCrc32(p + 1, n - 1));
  for (size_t cut : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{255}, size_t{12345}, n / 2 + 7, n - 17})
    EXPECT_EQ(Continue(Of(p, cut), p + cut, n - cut), want) << cut;
  // Constant bytes, where a wrong fold constant cannot hide behind randomness.
  for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
    const std::vector<uint8_t> same(4099, fill);
    EXPECT_EQ(Of(same.data(), same.size()), BitwiseCrc32(same.data(), same.size())) << int{fill};
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, CrcPath, testing::Values(Path::kTable, Path::kFolded, Path::kWide, Path::kWidest),
                         [](const testing::TestParamInfo<Path>& i) { return std::string(crc32_internal::Name(i.param)); });

}  // namespace
}  // namespace tune
