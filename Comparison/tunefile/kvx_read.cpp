#include <cstdio>
#include <memory>

#include "Comparison/tunefile/crc32.h"
#include "Comparison/tunefile/kvx.h"
#include "Comparison/tunefile/tune_file_format.h"

namespace tune {
namespace {

// The file being read, with the count of bytes it still holds, so that no
// length taken from the file is trusted beyond what is there.
class Input {
 public:
  explicit Input(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {
    if (f_ && std::fseek(f_.get(), 0, SEEK_END) == 0) {
      const long end = std::ftell(f_.get());
      remaining_ = end > 0 ? static_cast<uint64_t>(end) : 0;
      std::fseek(f_.get(), 0, SEEK_SET);
    }
  }
  bool open() const { return f_ != nullptr; }
  uint64_t remaining() const { return remaining_; }

  // Reads up to n bytes; returns how many were read.
  size_t Read(void* dst, size_t n) {
    const size_t got = std::fread(dst, 1, n, f_.get());
    remaining_ -= std::min<uint64_t>(got, remaining_);
    return got;
  }

  // Feeds the next n bytes (or as many as there are) to the CRC in bounded chunks.
  void SkipIntoCrc(uint64_t n) {
    uint8_t chunk[4096];
    while (n > 0) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(n, sizeof chunk));
      const size_t got = Read(chunk, want);
      if (got == 0) return;
      Crc32Update(chunk, static_cast<uint32_t>(got), false);
      n -= got;
    }
  }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> f_;
  uint64_t remaining_ = 0;
};

uint32_t U32LE(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

constexpr const char* kCorrupt = "Corrupt Global File";

}  // namespace

CKVX::ReadResult CKVX::ReadInto(KVXData& data, const std::string& filePath) {
  Input in(filePath);
  if (!in.open()) return ReadResult::NotOpened;

  uint8_t fh[kFileHeaderSize];
  const size_t got = in.Read(fh, sizeof fh);
  if (got < sizeof fh || U32LE(fh) != kFileMagic) {
    Message("This is not a valid KORA gonfig.", "Product ID Invalid");
    return ReadResult::Failed;
  }
  if (U32LE(fh + 4) > kFileVersion) {
    Message("This KORA config is newer than this software can read, please upgrade.", "Upgrade Software");
    return ReadResult::Failed;
  }
  Crc32Update(fh, sizeof fh, true);
  const uint32_t headerSize = U32LE(fh + 8);
  if (headerSize > kFileHeaderSize) in.SkipIntoCrc(headerSize - kFileHeaderSize);

  for (;;) {
    uint8_t rh[12];
    if (in.Read(rh, sizeof rh) < sizeof rh) return ReadResult::Ok;  // a file may end after any record
    const uint32_t id = U32LE(rh);
    const uint32_t version = U32LE(rh + 4);
    const uint32_t size = U32LE(rh + 8);

    if (id == kEndRecordId) {
      Crc32Update(rh, sizeof rh, false);
      const uint32_t computed = ~crcState;
      uint8_t stored[4];
      if (in.Read(stored, 4) == 4 &&
          ((uint32_t(stored[0]) << 24) | (stored[1] << 16) | (stored[2] << 8) | stored[3]) == computed) {
        return ReadResult::Ok;
      }
      Message("This KORA global file appears to be corrupt (CRC does not match). Please try again.", kCorrupt);
      return ReadResult::Failed;
    }

    if (const RecordInfo* rec = FindRecord(static_cast<int32_t>(id))) {
      const std::string name(rec->messageName);
      if (version > static_cast<uint32_t>(kCurrentVersion)) {
        ReportNewerVersion(name, version);
        return ReadResult::Failed;
      }
      if (version < static_cast<uint32_t>(kCurrentVersion)) {
        ReportOlderVersion(name, kCurrentVersion);
        return ReadResult::Failed;
      }
      // A record that runs past the end of the file is as corrupt as one of the wrong size.
      if (size != rec->size || size - 12 > in.remaining()) {
        Message("This KORA global file appears to be corrupt (" + name + " size incorrect). Please try again.",
                kCorrupt);
        return ReadResult::Failed;
      }
      auto dst = data.Record(rec->id);
      std::copy(rh, rh + 12, dst.begin());
      in.Read(dst.data() + 12, size - 12);
      Crc32Update(dst.data(), size, false);
      continue;
    }

    if (size < 12 || size - 12 > in.remaining()) {
      Message("This KORA global file appears to be corrupt (Unknown DWX Data). Please try again.", kCorrupt);
      return ReadResult::Failed;
    }
    Crc32Update(rh, sizeof rh, false);
    in.SkipIntoCrc(size - 12);
  }
}

}  // namespace tune
