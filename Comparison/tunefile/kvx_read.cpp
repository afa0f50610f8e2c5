#include <algorithm>
#include <array>
#include <memory>

#include "Comparison/tunefile/crc32.h"
#include "Comparison/tunefile/kvx.h"
#include "Comparison/tunefile/tune_file_format.h"
#include "Comparison/tunefile/tune_source.h"

namespace tune {
namespace {

// The file being read, with the count of bytes it still holds, so that no
// length taken from the file is trusted beyond what is there. Every read is
// of bytes the file is known to hold: an error or an early end is a fault.
// Small reads (record headers) are served from a buffer and a record's body
// goes straight into its place, so a whole tune takes a handful of system
// calls rather than two a record.
class Input {
 public:
  explicit Input(TuneSource& source) : source_(source), remaining_(source.Size()) {}
  uint64_t remaining() const { return remaining_; }

  // Reads exactly n bytes; false when the source fails or ends before them.
  bool Read(uint8_t* dst, size_t n) {
    if (n > remaining_) return false;
    const size_t buffered = std::min(n, end_ - next_);
    std::copy(buffer_.data() + next_, buffer_.data() + next_ + buffered, dst);
    next_ += buffered;
    dst += buffered;
    n -= buffered;
    remaining_ -= buffered;
    if (n == 0) return true;
    if (n >= buffer_.size()) return ReadFromSource(dst, n);
    // Refill with what the file still holds, as much as fits.
    const size_t fill = static_cast<size_t>(std::min<uint64_t>(remaining_, buffer_.size()));
    if (!ReadFromSource(buffer_.data(), fill, false)) return false;
    next_ = 0;
    end_ = fill;
    std::copy(buffer_.data(), buffer_.data() + n, dst);
    next_ = n;
    remaining_ -= n;
    return true;
  }

  // Feeds the next n bytes to the CRC in bounded chunks; false on a fault.
  bool SkipIntoCrc(uint64_t n) {
    uint8_t chunk[4096];
    while (n > 0) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(n, sizeof chunk));
      if (!Read(chunk, want)) return false;
      Crc32Update(chunk, static_cast<uint32_t>(want), false);
      n -= want;
    }
    return true;
  }

 private:
  // Exactly n bytes from the source; `count` says whether they leave the
  // file's remaining count now (a refill counts them as they are handed out).
  bool ReadFromSource(uint8_t* dst, size_t n, bool count = true) {
    while (n > 0) {
      const long got = source_.Read(dst, n);
      if (got <= 0 || static_cast<size_t>(got) > n) return false;
      dst += got;
      n -= static_cast<size_t>(got);
      if (count) remaining_ -= static_cast<uint64_t>(got);
    }
    return true;
  }

  TuneSource& source_;
  uint64_t remaining_;
  std::array<uint8_t, 65536> buffer_;
  size_t next_ = 0, end_ = 0;
};

uint32_t U32LE(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

constexpr const char* kCorrupt = "Corrupt Global File";

}  // namespace

void CKVX::ReportNotRead(const std::string& filePath) {
  Message("The KORA config " + PathForMessage(filePath) + " could not be read.", "Config Not Read");
}

CKVX::ReadResult CKVX::ReadInto(KVXData& data, const std::string& filePath) {
  const std::unique_ptr<TuneSource> source = ports_.openFile ? ports_.openFile(filePath) : OpenTuneFile(filePath);
  if (!source) return ReadResult::NotOpened;
  Input in(*source);
  const auto notRead = [&] {
    ReportNotRead(filePath);
    return ReadResult::Failed;
  };

  uint8_t fh[kFileHeaderSize];
  if (in.remaining() < sizeof fh) {
    Message("This is not a valid KORA gonfig.", "Product ID Invalid");
    return ReadResult::Failed;
  }
  if (!in.Read(fh, sizeof fh)) return notRead();
  if (U32LE(fh) != kFileMagic) {
    Message("This is not a valid KORA gonfig.", "Product ID Invalid");
    return ReadResult::Failed;
  }
  if (U32LE(fh + 4) > kFileVersion) {
    Message("This KORA config is newer than this software can read, please upgrade.", "Upgrade Software");
    return ReadResult::Failed;
  }
  Crc32Update(fh, sizeof fh, true);
  const uint32_t headerSize = U32LE(fh + 8);
  if (headerSize > kFileHeaderSize) {
    // Header bytes that run past the end of the file would swallow it whole.
    if (headerSize - kFileHeaderSize > in.remaining()) {
      Message("This KORA global file appears to be corrupt (Header Size). Please try again.", kCorrupt);
      return ReadResult::Failed;
    }
    if (!in.SkipIntoCrc(headerSize - kFileHeaderSize)) return notRead();
  }

  for (;;) {
    uint8_t rh[12];
    if (in.remaining() < sizeof rh) return ReadResult::Ok;  // a file may end after any record
    if (!in.Read(rh, sizeof rh)) return notRead();
    const uint32_t id = U32LE(rh);
    const uint32_t version = U32LE(rh + 4);
    const uint32_t size = U32LE(rh + 8);

    if (id == kEndRecordId) {
      Crc32Update(rh, sizeof rh, false);
      const uint32_t computed = ~crcState;
      uint8_t stored[4];
      if (in.remaining() >= sizeof stored) {
        if (!in.Read(stored, sizeof stored)) return notRead();
        if (((uint32_t(stored[0]) << 24) | (stored[1] << 16) | (stored[2] << 8) | stored[3]) == computed) {
          return ReadResult::Ok;
        }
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
      if (!in.Read(dst.data() + 12, size - 12)) return notRead();
      Crc32Update(dst.data(), size, false);
      continue;
    }

    if (size < 12 || size - 12 > in.remaining()) {
      Message("This KORA global file appears to be corrupt (Unknown DWX Data). Please try again.", kCorrupt);
      return ReadResult::Failed;
    }
    Crc32Update(rh, sizeof rh, false);
    if (!in.SkipIntoCrc(size - 12)) return notRead();
  }
}

}  // namespace tune
