#pragma once
// Legacy global and section files: a 76-byte DWXFileHeader and one record of
// version 0 to 4 (versions 1 to 3 in an older layout without a header).
#include <cstdint>
#include <span>
#include <string_view>

#include "Comparison/tunefile/section_id.h"

namespace converter {

struct DWXFileHeader {
  static constexpr uint32_t kMagic = 0x0053997Fu;
  static constexpr size_t kSize = 76;
  static constexpr size_t kMagicAt = 0, kVersionAt = 4, kTypeAt = 8, kReservedAt = 12, kReservedSize = 64;
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t type = 0;
};

using UpgradeFn = void (*)(std::span<uint8_t> record, std::span<const uint8_t> old);

struct LegacyType {
  tune::SectionId id;
  std::string_view displayName;  // in the messages
  uint32_t oldSize;              // record size in versions 1 to 3 (0: no old layout)
  UpgradeFn upgrade;             // nullptr: versions 1 to 3 cannot be converted
};

// The record types a legacy file may hold; nullptr for any other type word.
const LegacyType* FindLegacyType(uint32_t type);

inline constexpr uint32_t kLargestOldRecord = 111464;

}  // namespace converter
