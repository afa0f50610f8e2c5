#pragma once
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

}  // namespace tune
