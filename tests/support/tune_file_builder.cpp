/*
 * Assembles tune files in a byte buffer through chained calls, each appending to or cutting what
 * came before. Call order is therefore file order, and End computes its CRC from the bytes present
 * at that moment.
 */
#include "support/tune_file_builder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tunefile/crc32.h"

namespace testing_support {

TuneFileBuilder& TuneFileBuilder::Header(uint32_t magic, uint32_t version, uint32_t headerSize) {
  return U32(magic).U32(version).U32(headerSize);
}

TuneFileBuilder& TuneFileBuilder::Raw(const std::vector<uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

TuneFileBuilder& TuneFileBuilder::U32(uint32_t v) {
  // Lowest byte first whatever the host: 0xDEADBEEF becomes EF BE AD DE.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return *this;
}

TuneFileBuilder& TuneFileBuilder::Record(uint32_t id, uint32_t version, uint32_t size, uint8_t fill,
                                         int64_t bodyBytes) {
  U32(id).U32(version).U32(size);
  // The declared size includes the 12 header bytes: size 20 gives 8 body bytes. A size under 12
  // gives none instead of wrapping to a huge count.
  const size_t n = bodyBytes >= 0 ? static_cast<size_t>(bodyBytes) : (size >= 12 ? size - 12 : 0);
  bytes_.insert(bytes_.end(), n, fill);
  return *this;
}

TuneFileBuilder& TuneFileBuilder::Known(tune::SectionId id, uint8_t fill) {
  return Record(static_cast<uint32_t>(id), 4, tune::Record(id).size, fill);
}

TuneFileBuilder& TuneFileBuilder::End(Crc crc, uint32_t version, uint32_t size) {
  U32(tune::kEndRecordId).U32(version).U32(size);
  // Taken after the end record's own 12 header bytes are appended, so they count too.
  const uint32_t c = tune::Crc32::Of(bytes_);
  switch (crc) {
    // Swapping before the little-endian U32 puts the CRC's highest byte first in the file.
    case Crc::Right: U32(tune::SwapBytes32(c)); break;
    case Crc::LittleEndian: U32(c); break;
    case Crc::Wrong: U32(tune::SwapBytes32(c ^ 1)); break;
    case Crc::Missing: break;
  }
  return *this;
}

TuneFileBuilder& TuneFileBuilder::Truncate(size_t size) {
  if (size < bytes_.size()) bytes_.resize(size);
  return *this;
}

void TuneFileBuilder::WriteTo(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testing_support
