#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tunefile/section_id.h"
#include "support/temp_dir.h"

namespace testing_support {

// Builds tune files byte by byte from offsets, so that tests can make every
// shape the reader must handle: odd headers, unknown records, bad sizes,
// truncations and end records with a right, byte-swapped or missing CRC.
class TuneFileBuilder {
 public:
  TuneFileBuilder& Header(uint32_t magic = 0xDEADBEEF, uint32_t version = 4, uint32_t headerSize = 12);
  TuneFileBuilder& Raw(const std::vector<uint8_t>& bytes);
  TuneFileBuilder& U32(uint32_t v);
  // A record header {id, version, size} followed by size - 12 bytes of `fill`
  // (or `bodyBytes` bytes when given, for records that end early).
  TuneFileBuilder& Record(uint32_t id, uint32_t version, uint32_t size, uint8_t fill, int64_t bodyBytes = -1);
  // A version-4 record of the right size for a known section, body filled with `fill`.
  TuneFileBuilder& Known(tune::SectionId id, uint8_t fill);
  enum class Crc { Right, LittleEndian, Missing, Wrong };
  TuneFileBuilder& End(Crc crc = Crc::Right, uint32_t version = 1, uint32_t size = 16);
  TuneFileBuilder& Truncate(size_t size);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  void WriteTo(const std::string& path) const;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace testing_support
