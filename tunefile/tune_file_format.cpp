/*
 * Builds a whole tune file in memory as one byte vector. Append feeds each piece to the checksum
 * as it adds it, so the CRC follows the output order. The running value sits in the shared
 * crcState, so two calls must not overlap.
 */
#include "tunefile/tune_file_format.h"

#include "tunefile/crc32.h"

namespace tune {
namespace {

void PutU32LE(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  Crc32Update(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<uint8_t> SerializeTune(const KVXData& data) {
  std::vector<uint8_t> out;
  out.reserve(kKVXDataSize + kFileHeaderSize + kEndRecordSize);
  Crc32Update(nullptr, 0, true);
  std::vector<uint8_t> header;
  PutU32LE(header, kFileMagic);
  PutU32LE(header, kFileVersion);
  PutU32LE(header, kFileHeaderSize);
  Append(out, header);
  Append(out, data.Record(SectionId::Global));
  for (SectionId id : kFileWriteOrder) {
    if (SectionPresent(data, id)) Append(out, data.Record(id));
  }
  std::vector<uint8_t> end;
  PutU32LE(end, kEndRecordId);
  PutU32LE(end, 1);
  PutU32LE(end, kEndRecordSize);
  Append(out, end);
  // Taken once the end record's first 12 bytes are in. The CRC's own bytes bypass Append:
  // 0x12345678 goes out as 12 34 56 78, where PutU32LE would give 78 56 34 12.
  const uint32_t crc = ~crcState;
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return out;
}

}  // namespace tune
