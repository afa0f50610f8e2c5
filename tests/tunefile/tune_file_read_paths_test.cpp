// A tune file on disk laid out as the writer lays it out is read with one
// scattered read straight into a new tune; any other file is read record by
// record. The two ways must never disagree: each file below is read both ways
// (the second through a source that only reads in pieces) and must give the
// same result, the same messages and the same bytes, by Read (in place) and
// by Open (the blank tune overlaid, or nothing).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tunefile/crc32.h"
#include "tunefile/kvx.h"
#include "tunefile/page_placed.h"
#include "tunefile/tune_file_format.h"
#include "files/file_calls.h"
#include "files/unique_fd.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/faulty_source.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"

namespace tune {
namespace {

using namespace files;

using testing_support::FaultySource;
using testing_support::TempDir;
using testing_support::TuneFileBuilder;
using Crc = TuneFileBuilder::Crc;

// Every record held, each body a fill of its own.
TuneFileBuilder AsWritten(const std::vector<SectionId>& sections) {
  TuneFileBuilder b;
  b.Header().Known(SectionId::Global, 0x30);
  uint8_t fill = 0x40;
  for (const SectionId id : kFileWriteOrder) {
    if (std::find(sections.begin(), sections.end(), id) != sections.end()) b.Known(id, fill);
    ++fill;
  }
  return b;
}

std::vector<SectionId> Every() { return {kFileWriteOrder.begin(), kFileWriteOrder.end()}; }

// Replaces the four bytes at `at` with `value` (little-endian) and rebuilds
// the end record's CRC over the changed bytes, so that only the change is wrong.
TuneFileBuilder Changed(const TuneFileBuilder& b, size_t at, uint32_t value) {
  std::vector<uint8_t> bytes = b.bytes();
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return TuneFileBuilder().Raw(bytes).End();
}

constexpr size_t kGlobalEnd = kFileHeaderSize + 4728;
// Where the record at `position` of a file holding `sections` starts.
size_t RecordAt(const std::vector<SectionId>& sections, size_t position) {
  size_t at = kGlobalEnd;
  size_t k = 0;
  for (const SectionId id : kFileWriteOrder) {
    if (std::find(sections.begin(), sections.end(), id) == sections.end()) continue;
    if (k++ == position) return at;
    at += Record(id).size;
  }
  return at;
}

struct Shape {
  const char* name;
  std::function<TuneFileBuilder()> build;
};

const std::vector<SectionId> kSome = {SectionId::Fuel, SectionId::Sensor, SectionId::Nitrous};

const Shape kShapes[] = {
    {"every section", [] { return AsWritten(Every()).End(); }},
    {"global record alone", [] { return AsWritten({}).End(); }},
    {"some sections", [] { return AsWritten(kSome).End(); }},
    {"a section of an older version",
     [] { return Changed(AsWritten(kSome), RecordAt(kSome, 1) + 4, 3); }},
    {"a section of a newer version",
     [] { return Changed(AsWritten(kSome), RecordAt(kSome, 2) + 4, 5); }},
    {"the global record of an older version", [] { return Changed(AsWritten(Every()), kFileHeaderSize + 4, 3); }},
    {"a section's size wrong", [] { return Changed(AsWritten(kSome), RecordAt(kSome, 0) + 8, 4); }},
    {"a section under an unknown id", [] { return Changed(AsWritten(kSome), RecordAt(kSome, 1), 4321); }},
    {"a section under another section's id",
     [] { return Changed(AsWritten(kSome), RecordAt(kSome, 0), static_cast<uint32_t>(SectionId::Spark)); }},
    {"two sections in each other's place",
     [] {
       return TuneFileBuilder().Header().Known(SectionId::Global, 1).Known(SectionId::Spark, 2).Known(SectionId::Fuel, 3).End();
     }},
    {"file of version 5", [] { return Changed(AsWritten(kSome), 4, 5); }},
    {"file of version 0", [] { return Changed(AsWritten(kSome), 4, 0); }},
    {"header size below a header", [] { return Changed(AsWritten(kSome), 8, 0); }},
    {"header size above a header", [] { return Changed(AsWritten(kSome), 8, 16); }},
    {"wrong magic", [] { return Changed(AsWritten(kSome), 0, 0xDEADBEEE); }},
    {"crc wrong", [] { return AsWritten(kSome).End(Crc::Wrong); }},
    {"crc stored little-endian", [] { return AsWritten(Every()).End(Crc::LittleEndian); }},
    {"end record of another id",
     [] {
       auto b = AsWritten(kSome).End();
       std::vector<uint8_t> bytes = b.bytes();
       bytes[bytes.size() - 16] ^= 1;
       return TuneFileBuilder().Raw(bytes);
     }},
    {"end record of another version and size", [] { return AsWritten(kSome).End(Crc::Right, 9, 99); }},
    {"end record of another id, its crc right",
     [] {
       std::vector<uint8_t> bytes = AsWritten(kSome).End(Crc::Right, 1, 99).bytes();
       bytes[bytes.size() - 16] ^= 1;
       const uint32_t crc = Crc32::Of({bytes.data(), bytes.size() - 4});
       for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * (3 - i)));
       return TuneFileBuilder().Raw(bytes);
     }},
    {"a byte after the end record", [] { return AsWritten(kSome).End().U32(7).Truncate(RecordAt(kSome, 3) + 17); }},
    {"a byte short", [] { return AsWritten(kSome).End().Truncate(RecordAt(kSome, 3) + 15); }},
    {"a body byte changed", [] {
       auto b = AsWritten(kSome).End();
       std::vector<uint8_t> bytes = b.bytes();
       bytes[RecordAt(kSome, 2) + 100] ^= 0x80;
       return TuneFileBuilder().Raw(bytes);
     }},
};

// What one read left: its result, its messages and the tune.
struct Outcome {
  bool result = false;
  std::vector<std::string> texts;
  std::vector<uint8_t> tune;
};

void FillPattern(KVXData& data) {
  for (size_t i = 0; i < sizeof(KVXData); ++i) data.All()[i] = static_cast<uint8_t>(i * 7 + 3);
}

Outcome ReadOnce(const std::string& path, const std::vector<uint8_t>& bytes, bool inPieces, bool byOpen) {
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog;
  KvxPorts ports{&box, &dialog};
  // Read by Read through the opener, by Open through the file calls.
  if (inPieces) ports.openFile = testing_support::FaultyOpener(bytes, FaultySource::Fault::None, 0);
  std::optional<files::ScopedFileCalls> pieces;
  if (inPieces && byOpen) pieces.emplace(testing_support::FaultyReads(path, FaultySource::Fault::None, 0));
  CKVX kvx(ports);
  FillPattern(kvx.data());
  Outcome o;
  if (byOpen) {
    dialog.Script(path);
    o.result = kvx.Open();
  } else {
    o.result = kvx.Read(path);
  }
  for (const auto& m : box.shown) o.texts.push_back(m.caption + ": " + m.text);
  o.tune.assign(kvx.data().All().begin(), kvx.data().All().end());
  return o;
}

class ReadPaths : public ::testing::TestWithParam<Shape> {};

TEST_P(ReadPaths, AFileOnDiskReadsAsOneReadInPiecesDoes) {
  TempDir dir;
  const std::string path = dir.File("t.kora");
  const TuneFileBuilder file = GetParam().build();
  file.WriteTo(path);
  for (const bool byOpen : {false, true}) {
    SCOPED_TRACE(byOpen ? "Open" : "Read");
    const Outcome whole = ReadOnce(path, file.bytes(), false, byOpen);
    const Outcome pieces = ReadOnce(path, file.bytes(), true, byOpen);
    EXPECT_EQ(whole.result, pieces.result);
    EXPECT_EQ(whole.texts, pieces.texts);
    EXPECT_TRUE(whole.tune == pieces.tune) << "the tunes differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReadPaths, ::testing::ValuesIn(kShapes), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// A file as the writer lays it out takes one scattered read and no more; the
// records land where they belong and the sections it does not hold are the
// blank tune's.
TEST(ReadAsWritten, OneReadStraightIntoTheTune) {
  for (const auto& sections : {Every(), kSome, std::vector<SectionId>{}}) {
    TempDir dir;
    const std::string path = dir.File("t.kora");
    const TuneFileBuilder file = AsWritten(sections).End();
    file.WriteTo(path);
    int scattered = 0;
    FileCalls calls = RealFileCalls();
    calls.preadv = [&scattered](int fd, const struct iovec* parts, int count, off_t offset) {
      ++scattered;
      return ::preadv(fd, parts, count, offset);
    };
    const Outcome read = [&] {
      const ScopedFileCalls scoped(calls);
      return ReadOnce(path, file.bytes(), false, true);
    }();
    EXPECT_TRUE(read.result);
    EXPECT_TRUE(read.texts.empty());
    EXPECT_EQ(scattered, 1);
    size_t at = kFileHeaderSize;
    const auto held = [&](SectionId id) {
      return id == SectionId::Global || std::find(sections.begin(), sections.end(), id) != sections.end();
    };
    for (const SectionId id : {SectionId::Global}) {
      EXPECT_EQ(std::memcmp(read.tune.data() + Record(id).offset, file.bytes().data() + at, Record(id).size), 0);
      at += Record(id).size;
    }
    for (const SectionId id : kFileWriteOrder) {
      const RecordInfo& r = Record(id);
      if (held(id)) {
        EXPECT_EQ(std::memcmp(read.tune.data() + r.offset, file.bytes().data() + at, r.size), 0) << r.messageName;
        at += r.size;
      } else {
        EXPECT_EQ(std::memcmp(read.tune.data() + r.offset, BlankTuneData().Record(id).data(), r.size), 0)
            << r.messageName;
      }
    }
  }
}

// Some CPUs copy between the page cache and a program's memory several times
// slower when the two lie 1 to 31 bytes apart modulo a page. Every record of
// a whole file read straight into the tune, and the start of a file read in
// pieces, lands at its own offset within a page or far from it.
TEST(ReadAsWritten, EveryPartLandsAtItsOwnPlaceInAPageOrFarFromIt) {
  const auto near = [](uintptr_t memory, uint64_t file) {
    const uintptr_t apart = (memory - static_cast<uintptr_t>(file)) % kPageSize;
    return apart != 0 && (apart < 32 || apart > kPageSize - 32);
  };
  for (const bool asWritten : {true, false}) {
    TempDir dir;
    const std::string path = dir.File("t.kora");
    const TuneFileBuilder file = asWritten ? AsWritten(Every()).End() : AsWritten(Every()).End(Crc::Wrong);
    file.WriteTo(path);
    std::vector<std::pair<uintptr_t, uint64_t>> landed;  // where, from where in the file; records only
    uint64_t readAt = 0;
    FileCalls calls = RealFileCalls();
    calls.preadv = [&](int fd, const struct iovec* parts, int count, off_t offset) {
      uint64_t at = static_cast<uint64_t>(offset);
      for (int i = 0; i < count; ++i) {
        if (parts[i].iov_len > kEndRecordSize) landed.emplace_back(reinterpret_cast<uintptr_t>(parts[i].iov_base), at);
        at += parts[i].iov_len;
      }
      return ::preadv(fd, parts, count, offset);
    };
    calls.read = [&](int fd, void* into, size_t count) {
      landed.emplace_back(reinterpret_cast<uintptr_t>(into), readAt);
      const ssize_t got = ::read(fd, into, count);
      if (got > 0) readAt += static_cast<uint64_t>(got);
      return got;
    };
    const ScopedFileCalls scoped(calls);
    CKVX kvx;
    EXPECT_EQ(kvx.Read(path), asWritten);
    ASSERT_FALSE(landed.empty());
    for (const auto& [memory, from] : landed) EXPECT_FALSE(near(memory, from)) << "file offset " << from;
  }
}

// The scattered read failing, coming back short, or bringing bytes that are
// not the file's (a save wrote it meanwhile): the file is read again record
// by record, and the tune holds the file as it is, nothing of what the first
// read brought.
TEST(ReadAsWritten, AScatteredReadThatGoesWrongIsReadAgainInPieces) {
  TempDir dir;
  const std::string path = dir.File("t.kora");
  const TuneFileBuilder file = AsWritten(Every()).End();
  file.WriteTo(path);
  const Outcome expected = ReadOnce(path, file.bytes(), true, true);
  ASSERT_TRUE(expected.result);

  // Another whole tune of the same layout: what the parts may hold when the
  // read says it failed or came back short.
  const std::string otherPath = dir.File("other.kora");
  TuneFileBuilder other;
  other.Header().Known(SectionId::Global, 0x77);
  for (const SectionId id : kFileWriteOrder) other.Known(id, 0x78);
  other.End().WriteTo(otherPath);
  const UniqueFd otherFd(::open(otherPath.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(otherFd.valid());
  const auto fromOther = [fd = otherFd.get()](ssize_t (*says)(ssize_t)) {
    return [fd, says](int, const struct iovec* parts, int count, off_t offset) {
      return says(::preadv(fd, parts, count, offset));
    };
  };

  struct Fault {
    const char* name;
    std::function<ssize_t(int, const struct iovec*, int, off_t)> preadv;
  };
  const auto spoiling = [](size_t part, size_t at) {
    return [part, at](int fd, const struct iovec* parts, int count, off_t offset) {
      const ssize_t got = ::preadv(fd, parts, count, offset);
      if (static_cast<int>(part) < count && at < parts[part].iov_len) static_cast<uint8_t*>(parts[part].iov_base)[at] ^= 0x5A;
      return got;
    };
  };
  const Fault faults[] = {
      {"an error", [](int, const struct iovec*, int, off_t) -> ssize_t { return errno = EIO, -1; }},
      {"an error, the parts filled", fromOther([](ssize_t) -> ssize_t { return errno = EIO, -1; })},
      {"short, the parts filled", fromOther([](ssize_t got) -> ssize_t { return got - 1; })},
      {"a header byte", spoiling(0, 1)},
      {"a record header byte", spoiling(3, 9)},
      {"a record body byte", spoiling(5, 700)},
      {"the stored crc", spoiling(15, 14)},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    FileCalls calls = RealFileCalls();
    calls.preadv = f.preadv;
    const ScopedFileCalls scoped(calls);
    const Outcome o = ReadOnce(path, file.bytes(), false, true);
    EXPECT_TRUE(o.result);
    EXPECT_TRUE(o.texts.empty());
    EXPECT_TRUE(o.tune == expected.tune);
  }
}

}  // namespace
}  // namespace tune
