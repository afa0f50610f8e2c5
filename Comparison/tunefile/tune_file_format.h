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

// Saves `bytes` to the file at `path`: `path` itself or, when it is a link,
// the file at the end of its chain of links as the kernel follows it (created
// there if the link dangles; the links stay links; a link the kernel refuses
// to follow, a loop or a chain longer than the kernel's 40 links is refused).
// A new file replaces the target atomically (ReplaceFileAt): a failure never
// leaves a half-written target, and the target keeps its mode, ACL, extended
// attributes, and owner and group as far as this user may set them. A target
// this user may write, in a folder this user may not write, is overwritten in
// place instead, its old bytes put back when a write fails. A read-only
// target (no owner write bit, or not writable by this user) or one that is not
// a regular file is refused. False when anything fails.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         Durability durability = Durability::Now);

}  // namespace tune
