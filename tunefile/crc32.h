#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace tune {

// The reader's and writer's one running CRC register.
extern uint32_t crcState;

// Standard reflected CRC-32 (0xEDB88320). With reset the register starts at
// 0xFFFFFFFF; each byte updates crcState; the complement of the register is
// returned. A length of 0 returns the complement without changing anything.
uint32_t Crc32Update(const void* data, uint32_t length, bool reset);

uint32_t SwapBytes32(uint32_t value);

// A CRC-32 with its own register, for callers that must not disturb crcState.
class Crc32 {
 public:
  // The checksum of `bytes`, started afresh.
  static uint32_t Of(std::span<const uint8_t> bytes);
};

namespace crc32_internal {

// The ways the register is run over bytes. Folding by carry-less multiply,
// 16 bytes (kFolded), 32 bytes (kWide) or 64 bytes (kWidest) to a multiply, is
// taken whenever the CPU has it; each hands shorter inputs and its tail down
// to the narrower path, the table last.
enum class Path { kTable, kFolded, kWide, kWidest };

// Whether this build and this CPU can take the path.
bool Available(Path path);

// The register after `n` bytes from `reg` (no initial or final complement),
// by the path given, which must be Available().
uint32_t Run(Path path, uint32_t reg, const uint8_t* p, size_t n);

}  // namespace crc32_internal

}  // namespace tune
