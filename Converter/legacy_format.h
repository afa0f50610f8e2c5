#pragma once
// Legacy global and section files: a 76-byte DWXFileHeader and one record of
// version 0 to 4 (versions 1 to 3 in an older layout without a header).
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "tunefile/section_id.h"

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

// Record sizes in the older layout of versions 1 to 3, which has no record
// header. The Advanced record has no older layout that can be converted.
inline constexpr uint32_t kOldGlobal = 5212, kOldFuel = 11512, kOldSpark = 4520, kOldIdle = 852, kOldIO = 111464,
                          kOldBoost = 6576, kOldWM = 2356, kOldNitrous = 4340, kOldSystem = 7020,
                          kOldTransmission = 4888, kOldSensor = 740, kOldDBW = 1552, kOldTraction = 5512;

inline constexpr uint32_t kLargestOldRecord =
    std::max({kOldGlobal, kOldFuel, kOldSpark, kOldIdle, kOldIO, kOldBoost, kOldWM, kOldNitrous, kOldSystem,
              kOldTransmission, kOldSensor, kOldDBW, kOldTraction});

}  // namespace converter
