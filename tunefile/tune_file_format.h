#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tunefile/kvx_data.h"

namespace tune {

// The tune file: FileHeader {0xDEADBEEF, 4, 12}, the global record, every held
// section in file write order, and an EndRecord whose CRC covers every byte
// before it, stored most significant byte first.
inline constexpr uint32_t kFileMagic = 0xDEADBEEFu;
inline constexpr uint32_t kFileVersion = 4;
inline constexpr uint32_t kFileHeaderSize = 12;
inline constexpr uint32_t kEndRecordSize = 16;
static_assert(KVXData::kPlacedAt == kFileHeaderSize, "a tune in memory lies where its records lie in a file");
inline constexpr uint32_t kEmptyTuneFileSize = kFileHeaderSize + 4728 + kEndRecordSize;  // 4756

// The bytes of the tune file for `data`. Feeds crcState as it goes.
std::vector<uint8_t> SerializeTune(const KVXData& data);

}  // namespace tune
