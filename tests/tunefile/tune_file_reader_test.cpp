/*
 * Builds tune files byte by byte, writes each to a temporary folder, reads it in place with
 * CKVX::Read and checks the result, the message shown and the records that changed. A table drives
 * the small files: one parameterized test takes each row through the same steps. The later tests
 * look at what a table row does not show: where bytes land, repeated records, the CRC register and
 * files longer than the read window. That register is shared state outside any CKVX object, so
 * tests that compare it care about what earlier reads left in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <functional>
#include <optional>
#include <vector>

#include "tunefile/crc32.h"
#include "tunefile/kvx.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"

namespace tune {
namespace {

using platform::Icon;
using testing_support::TempDir;
using testing_support::TuneFileBuilder;
using Crc = TuneFileBuilder::Crc;

// The message box a failed read must show. Owner and buttons are not held here because the table
// test expects the same ones for every message.
struct Expected {
  std::string text;
  std::string caption;
  // None is the value for messages about the file as a whole; refusals over a record's version set
  // Stop or Exclamation themselves.
  Icon icon = Icon::None;
};

// One row of the table. The file is held as a function, so its bytes are put together only when
// the row's test runs.
struct ReaderCase {
  const char* name;
  std::function<TuneFileBuilder()> build;
  bool result;
  // Empty means the read must show no message at all, not merely that the message goes unchecked.
  std::optional<Expected> message;
  std::vector<SectionId> changed;  // records whose bytes the read replaced
};

// Must stay above the constants and the table that copy it: objects at namespace scope in one file
// are initialized in the order they are written.
const std::string kCorrupt = "Corrupt Global File";
// The argument is the record's name as messages show it, such as "Fuel DWX", so a Fuel record that
// is cut short gives "(Fuel DWX size incorrect)".
std::string SizeMsg(const char* n) {
  return std::string("This KORA global file appears to be corrupt (") + n + " size incorrect). Please try again.";
}
const Expected kNotValid{"This is not a valid KORA gonfig.", "Product ID Invalid"};
const Expected kNewerFile{"This KORA config is newer than this software can read, please upgrade.", "Upgrade Software"};
const Expected kCrc{"This KORA global file appears to be corrupt (CRC does not match). Please try again.", kCorrupt};
const Expected kUnknown{"This KORA global file appears to be corrupt (Unknown DWX Data). Please try again.", kCorrupt};

// The version is passed as text because it is shown unsigned: a record version of 0xFFFFFFFF must
// read 4294967295, not -1.
Expected Newer(const std::string& name, const std::string& version) {
  return {"The " + name + " you are trying to load is a newer version (" + version +
              ") than this software supports and can not be loaded.  You must use the appropriate software version "
              "to load this DWX. Please visit " + MakerWebSite() + " for a software update.",
          name + " Incompatible", Icon::Stop};
}

// Leaves the file without an end record so that each row can choose its own ending. The next
// record starts at 12 + 4728 = 4740, which is where the offsets in the rows below come from.
TuneFileBuilder Base() { return TuneFileBuilder().Header().Known(SectionId::Global, 0xA1); }

// A failed read is not rolled back: rows that fail after the global record still list it as
// changed, while the refused record itself is not listed. Sizes sit right at the limits. A header
// size of 21 in a 20-byte file fails where 20 passes, and an unknown record of 11 bytes fails
// where 12, a bare record header, is skipped. Truncating at 12 + 4728 + 14 keeps the end record's
// 12-byte header and two of its four CRC bytes.
const ReaderCase kCases[] = {
    {"minimal file", [] { return Base().End(); }, true, {}, {SectionId::Global}},
    {"wrong magic", [] { return TuneFileBuilder().Header(0xDEADBEEE).Known(SectionId::Global, 1).End(); }, false,
     kNotValid, {}},
    {"shorter than a header", [] { return TuneFileBuilder().Header().Truncate(11); }, false, kNotValid, {}},
    {"empty file", [] { return TuneFileBuilder(); }, false, kNotValid, {}},
    {"file version 5", [] { return TuneFileBuilder().Header(0xDEADBEEF, 5).Known(SectionId::Global, 1).End(); },
     false, kNewerFile, {}},
    {"file version all ones", [] { return TuneFileBuilder().Header(0xDEADBEEF, 0xFFFFFFFF).End(); }, false,
     kNewerFile, {}},
    {"file version 0", [] { return TuneFileBuilder().Header(0xDEADBEEF, 0).Known(SectionId::Fuel, 7).End(); },
     true, {}, {SectionId::Fuel}},
    {"extra header bytes enter the crc",
     [] { return TuneFileBuilder().Header(0xDEADBEEF, 4, 20).U32(0x55555555).U32(7).Known(SectionId::Idle, 3).End(); },
     true, {}, {SectionId::Idle}},
    {"header size below 12 adds nothing",
     [] { return TuneFileBuilder().Header(0xDEADBEEF, 4, 0).Known(SectionId::Idle, 3).End(); }, true, {},
     {SectionId::Idle}},
    {"header size past the end of the file swallows nothing",
     [] { return TuneFileBuilder().Header(0xDEADBEEF, 4, 0xFFFFFFFF).Known(SectionId::Global, 1).End(); }, false,
     Expected{"This KORA global file appears to be corrupt (Header Size). Please try again.", kCorrupt}, {}},
    {"header size one byte past the end of the file",
     [] { return TuneFileBuilder().Header(0xDEADBEEF, 4, 21).U32(1).U32(2); }, false,
     Expected{"This KORA global file appears to be corrupt (Header Size). Please try again.", kCorrupt}, {}},
    {"header bytes up to the end of the file", [] { return TuneFileBuilder().Header(0xDEADBEEF, 4, 20).U32(1).U32(2); },
     true, {}, {}},
    {"ends after its header", [] { return TuneFileBuilder().Header(); }, true, {}, {}},
    {"ends after a record without end record", [] { return Base().Known(SectionId::Sensor, 9); }, true, {},
     {SectionId::Global, SectionId::Sensor}},
    {"ends within a record header", [] { return Base().Known(SectionId::Sensor, 9).U32(160).U32(4); }, true, {},
     {SectionId::Global, SectionId::Sensor}},
    {"ends inside a record", [] { return Base().Known(SectionId::Fuel, 9).Truncate(12 + 4728 + 5000); }, false,
     Expected{SizeMsg("Fuel DWX"), kCorrupt}, {SectionId::Global}},
    {"record newer", [] { return Base().Record(160, 5, 10956, 1).End(); }, false, Newer("Fuel DWX", "5"),
     {SectionId::Global}},
    {"record version all ones counts as newer", [] { return Base().Record(172, 0xFFFFFFFF, 95416, 1).End(); }, false,
     Newer("Advanced DWX", "4294967295"), {SectionId::Global}},
    {"record older",
     [] { return Base().Record(169, 3, 712, 1).End(); }, false,
     Expected{"The Sensor DWX you are trying to load is an earlier version than this software supports (V4) and can "
              "not be loaded.",
              "Sensor DWX Upgrading", Icon::Exclamation},
     {SectionId::Global}},
    {"record of the wrong size", [] { return Base().Record(161, 4, 4504, 1).End(); }, false,
     Expected{SizeMsg("Spark DWX"), kCorrupt}, {SectionId::Global}},
    {"global record of the wrong size", [] { return TuneFileBuilder().Header().Record(239, 4, 4727, 1).End(); }, false,
     Expected{SizeMsg("Global DWX"), kCorrupt}, {}},
    {"unknown record of 12 bytes is skipped", [] { return Base().Record(1234, 4, 12, 0).Known(SectionId::DBW, 2).End(); },
     true, {}, {SectionId::Global, SectionId::DBW}},
    {"unknown record with body is skipped", [] { return Base().Record(1234, 9, 100, 0x77).End(); }, true, {},
     {SectionId::Global}},
    {"unknown record below 12 bytes", [] { return Base().Record(1234, 4, 11, 0, 0).End(); }, false, kUnknown,
     {SectionId::Global}},
    {"unknown record past the end of the file", [] { return Base().Record(1234, 4, 0x7FFFFFFF, 0, 40); }, false,
     kUnknown, {SectionId::Global}},
    {"end record with any version and size, trailing bytes ignored",
     [] { return Base().End(Crc::Right, 7, 99).U32(0xFFFFFFFF).U32(1); }, true, {}, {SectionId::Global}},
    {"crc stored little-endian", [] { return Base().End(Crc::LittleEndian); }, false, kCrc, {SectionId::Global}},
    {"crc wrong", [] { return Base().End(Crc::Wrong); }, false, kCrc, {SectionId::Global}},
    {"crc missing", [] { return Base().End(Crc::Missing); }, false, kCrc, {SectionId::Global}},
    {"crc cut short", [] { return Base().End().Truncate(12 + 4728 + 14); }, false, kCrc, {SectionId::Global}},
    {"end record id changed becomes an unknown record",
     [] {
       auto b = Base().End();
       auto bytes = b.bytes();
       // Byte 3 of the end record is the high byte of its little-endian id. With the id changed no
       // end record is found, so no CRC is compared and the read succeeds.
       bytes[12 + 4728 + 3] = 0x12;
       return TuneFileBuilder().Raw(bytes);
     },
     true, {}, {SectionId::Global}},
    {"records in any order", [] { return TuneFileBuilder().Header().Known(SectionId::Advanced, 5).Known(SectionId::Global, 6).Known(SectionId::Fuel, 7).End(); },
     true, {}, {SectionId::Advanced, SectionId::Global, SectionId::Fuel}},
};

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, ResultMessageAndRecords) {
  const ReaderCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("t.kora");
  c.build().WriteTo(path);

  platform::RecordingMessageBox box;
  CKVX kvx({&box});
  // A known fill makes each write visible. Even a record whose body happened to be 0x11 would
  // show, since its header holds an id, version and size that differ from the fill.
  std::memset(&kvx.data(), 0x11, sizeof(KVXData));
  EXPECT_EQ(kvx.Read(path), c.result);

  if (c.message) {
    // Asserts rather than expects, because the lines below index the first message and must not
    // run on an empty list.
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, c.message->text);
    EXPECT_EQ(box.shown[0].caption, c.message->caption);
    EXPECT_EQ(box.shown[0].icon, c.message->icon);
    EXPECT_EQ(box.shown[0].owner, platform::Owner::MainWindow);
    EXPECT_EQ(box.shown[0].buttons, platform::Buttons::Ok);
  } else {
    // The text after the check is evaluated only when the check fails, and then there is a first
    // message to print.
    EXPECT_TRUE(box.shown.empty()) << box.shown[0].text;
  }
  // Goes through all known records, not just the listed ones, so a write into a record the row
  // does not name fails too.
  for (const RecordInfo& r : kRecords) {
    const auto rec = kvx.data().Record(r.id);
    const bool untouched = std::all_of(rec.begin(), rec.end(), [](uint8_t b) { return b == 0x11; });
    const bool expectChanged = std::find(c.changed.begin(), c.changed.end(), r.id) != c.changed.end();
    EXPECT_EQ(!untouched, expectChanged) << r.messageName;
  }
  EXPECT_EQ(kvx.loaded, 0) << "reading leaves the loaded flag to its callers";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Test names may hold only letters, digits and underscores, so "crc
                           // wrong" becomes crc_wrong. Row names must still differ after this. The
                           // cast is needed because isalnum is undefined for negative char values.
                           for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(Reader, MissingFileFailsWithoutAMessage) {
  platform::RecordingMessageBox box;
  CKVX kvx({&box});
  EXPECT_FALSE(kvx.Read("/nonexistent/folder/t.kora"));
  EXPECT_TRUE(box.shown.empty());
}

TEST(Reader, RecordBytesLandAtTheirRecordWithTheirHeader) {
  TempDir dir;
  TuneFileBuilder().Header().Known(SectionId::Sensor, 0x42).End().WriteTo(dir.File("t.kora"));
  platform::RecordingMessageBox box;
  CKVX kvx({&box});
  ASSERT_TRUE(kvx.Read(dir.File("t.kora")));
  const auto h = ReadHeader(kvx.data().Record(SectionId::Sensor));
  EXPECT_EQ(h.id, 169);
  EXPECT_EQ(h.version, 4);
  EXPECT_EQ(h.size, 712);
  // The header takes bytes 0 to 11 of the 712, so 12 and 711 are the first and last bytes of the
  // body.
  EXPECT_EQ(kvx.data().sensor.bytes[12], 0x42);
  EXPECT_EQ(kvx.data().sensor.bytes[711], 0x42);
  // This test lays down no fill, so a freshly made tune serves as the reference for what an unread
  // record holds.
  CKVX blank;
  EXPECT_EQ(std::memcmp(&kvx.data().dbw, &blank.data().dbw, sizeof(DBWSection)), 0) << "the next record is untouched";
}

TEST(Reader, ARecordThatOccursTwiceOverwritesTheFirst) {
  TempDir dir;
  Base().Known(SectionId::Idle, 1).Known(SectionId::Idle, 2).End().WriteTo(dir.File("t.kora"));
  CKVX kvx({nullptr});
  ASSERT_TRUE(kvx.Read(dir.File("t.kora")));
  // Byte 100 lies in the body, past the 12-byte header that both records share, so it tells fill 1
  // from fill 2.
  EXPECT_EQ(kvx.data().idle.bytes[100], 2);
}

// The register after a read holds exactly the bytes the reader consumed, in
// file order: everything before the stored CRC, or before a refused record.
TEST(Reader, TheRegisterHoldsTheBytesTheReadConsumed) {
  // Offset just past the global record, 4740. In the first case the Idle record adds 292 and the
  // end record's header 12, giving 5044; the four stored CRC bytes after that must not enter the
  // register.
  const size_t global = 12 + 4728;
  const struct {
    const char* name;
    TuneFileBuilder file;
    size_t consumed;  // bytes from the start of the file
  } cases[] = {
      {"end record: up to its header", Base().Known(SectionId::Idle, 3).End(), global + 292 + 12},
      {"no end record: every record", Base().Known(SectionId::Idle, 3), global + 292},
      {"extra header bytes and an unknown record", TuneFileBuilder().Header(0xDEADBEEF, 4, 20).U32(1).U32(2)
           .Known(SectionId::Global, 1).Record(1234, 4, 40, 0x77).End(Crc::Wrong),
       20 + 4728 + 40 + 12},
      {"refused record: not its header", Base().Record(161, 4, 4504, 1).End(), global},
      {"header size past the end: the file header", TuneFileBuilder().Header(0xDEADBEEF, 4, 21).U32(1).U32(2), 12},
  };
  for (const auto& c : cases) {
    TempDir dir;
    c.file.WriteTo(dir.File("t.kora"));
    CKVX kvx({nullptr});
    // Puts the register in a known state, so that what the previous case left there cannot affect
    // this one.
    Crc32Update(nullptr, 0, true);
    kvx.Read(dir.File("t.kora"));
    // The register holds the running value before CRC-32's final inversion, hence the complement
    // before comparing it with a finished CRC.
    EXPECT_EQ(~crcState, Crc32::Of(std::span(c.file.bytes()).first(c.consumed))) << c.name;
  }
  // A file refused before its header is taken leaves the register alone.
  TempDir dir;
  TuneFileBuilder().Header(0xDEADBEEE).Known(SectionId::Global, 1).End().WriteTo(dir.File("t.kora"));
  // Gives the register a value of its own, so that even a mere reset by the refused read would
  // show.
  Crc32Update("x", 1, true);
  const uint32_t before = crcState;
  CKVX({nullptr}).Read(dir.File("t.kora"));
  EXPECT_EQ(crcState, before);
}

// A file larger than the reader's window: extra header bytes, records on both
// sides of the window's moves, unknown records that span them, and a record
// found again after a move, which replaces the first.
TuneFileBuilder LargeTune(const std::function<void(TuneFileBuilder&)>& last = nullptr) {
  // Record sizes below are relative to the window, so the file keeps outgrowing it if the window
  // size changes.
  const auto big = static_cast<uint32_t>(kReadWindowSize);
  TuneFileBuilder b;
  b.Header(0xDEADBEEF, 4, 12 + 4000).Raw(std::vector<uint8_t>(4000, 0x3C));
  // This unknown record is longer than the window, so it can never lie in it whole. The first Fuel
  // record comes before it and the second after it, with different fills.
  b.Known(SectionId::Global, 0xA1).Known(SectionId::Fuel, 0x0F).Record(4321, 4, big + 777, 0x66);
  // The second unknown record is a little shorter than a window, which puts Sensor and whatever
  // the caller adds after another long skip.
  b.Known(SectionId::System, 0x5E).Known(SectionId::Fuel, 0xF0).Record(4321, 4, big - 3000, 0x99);
  b.Known(SectionId::Sensor, 0x42);
  // Adds the ending a case wants; without one the file stops after the Sensor record.
  if (last) last(b);
  return b;
}

struct LargeCase {
  const char* name;
  TuneFileBuilder file;
  bool result;
  std::optional<Expected> message;
  size_t consumed;  // bytes that entered the register
};

TEST(Reader, FilesLargerThanTheWindowReadAsWholeFilesDo) {
  // Length up to where the endings begin, the same in each case. An end record's header adds 12 to
  // the bytes consumed; the DBW record of the wrong size adds nothing, as it is refused before its
  // header enters the register.
  const size_t records = LargeTune().bytes().size();
  const LargeCase cases[] = {
      {"right crc", LargeTune([](auto& b) { b.End(); }), true, {}, records + 12},
      {"wrong crc", LargeTune([](auto& b) { b.End(Crc::Wrong); }), false, kCrc, records + 12},
      {"no end record", LargeTune(), true, {}, records},
      {"a record of the wrong size after the moves",
       LargeTune([](auto& b) { b.Record(170, 4, 847, 1).End(); }), false, Expected{SizeMsg("DBW DWX"), kCorrupt},
       records},
  };
  for (const LargeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Guards the premise of the test. The two unknown records come to 2223 bytes less than two
    // windows, and the 4012-byte header and 4728-byte global record alone more than make that up.
    ASSERT_GT(c.file.bytes().size(), 2 * kReadWindowSize);
    TempDir dir;
    c.file.WriteTo(dir.File("t.kora"));
    platform::RecordingMessageBox box;
    CKVX kvx({&box});
    std::memset(&kvx.data(), 0x11, sizeof(KVXData));
    EXPECT_EQ(kvx.Read(dir.File("t.kora")), c.result);
    ASSERT_EQ(box.shown.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(box.shown[0].text, c.message->text);
    }
    // Nothing resets the register before this read, so a match also shows that the read starts it
    // afresh.
    EXPECT_EQ(~crcState, Crc32::Of(std::span(c.file.bytes()).first(c.consumed)));
    // In place, failed or not: every record read, the later Fuel over the first.
    for (const auto& [id, fill] : {std::pair{SectionId::Global, 0xA1}, std::pair{SectionId::Fuel, 0xF0},
                                   std::pair{SectionId::System, 0x5E}, std::pair{SectionId::Sensor, 0x42}}) {
      const auto rec = kvx.data().Record(id);
      EXPECT_EQ(ReadHeader(rec).id, static_cast<int32_t>(id)) << Record(id).messageName;
      // Skips the 12 header bytes and checks the whole body, so a single byte misplaced when the
      // window moves is caught.
      EXPECT_TRUE(std::all_of(rec.begin() + 12, rec.end(), [&](uint8_t b) { return b == fill; }))
          << Record(id).messageName;
    }
    // No case may write DBW: three files do not hold it, and the last holds one of the wrong size,
    // which must be refused before anything is copied.
    const auto dbw = kvx.data().Record(SectionId::DBW);
    EXPECT_TRUE(std::all_of(dbw.begin(), dbw.end(), [](uint8_t b) { return b == 0x11; }));
  }
}

}  // namespace
}  // namespace tune
