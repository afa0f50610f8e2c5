#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Comparison/tunefile/file_replace.h"
#include "Comparison/tunefile/kvx_data.h"

namespace tune {

// The tune file: FileHeader {0xDEADBEEF, 4, 12}, the global record, every held
// section in file write order, and an EndRecord whose CRC covers every byte
// before it, stored most significant byte first.
inline constexpr uint32_t kFileMagic = 0xDEADBEEFu;
inline constexpr uint32_t kFileVersion = 4;
inline constexpr uint32_t kFileHeaderSize = 12;
inline constexpr uint32_t kEndRecordSize = 16;
inline constexpr uint32_t kEmptyTuneFileSize = kFileHeaderSize + 4728 + kEndRecordSize;  // 4756

// The bytes of the tune file for `data`. Feeds crcState as it goes.
std::vector<uint8_t> SerializeTune(const KVXData& data);

// Writes `bytes` to a temporary file with a short name in the target's folder,
// flushes it to disk and renames it over the target: a failure never leaves a
// half-written target. The target is `path`, or when `path` is a symbolic link
// the file at the end of its chain of links (created there if the link
// dangles); the links stay links. An existing target keeps its mode, and its
// owner and group as far as this user may set them; a target that is read-only
// (no owner write bit, or not writable by this user) or not a regular file is
// refused. False when anything fails; the target is then untouched.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         Durability durability = Durability::Now);

}  // namespace tune
