// Reading and writing single legacy files.
#include <gtest/gtest.h>

#include "tunefile/byte_field.h"
#include "Converter/converter.h"
#include "legacy_fixture.h"
#include "platform/doubles/recording_log_view.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"

namespace {

using converter::LoadStatus;
using legacy_fixture::LegacyFile;
using legacy_fixture::V4Record;
using tune::SectionId;
namespace fs = std::filesystem;

// Each test gets a fresh converter wired to recorders, so it can compare what the user was shown
// as well as what was loaded. The recorders are declared first because the converter is given
// their addresses: members are destroyed in reverse order, so it goes before they do. Within one
// test the tune carries over from load to load, which is why the loops call Blank().
class LegacyFileTest : public testing::Test {
 protected:
  platform::RecordingMessageBox messages;
  platform::RecordingLogView log;
  converter::Converter conv{{&messages, &log, nullptr}};
  testing_support::TempDir dir;

  // Writing a name again replaces the earlier bytes, so a loop can use one file name for all its
  // cases.
  fs::path Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = fs::path(dir.path()) / name;
    legacy_fixture::WriteFile(p, bytes);
    return p;
  }
  int32_t SlotPresent(int slot) { return conv.tune().global.Get<int32_t>(tune::global::SlotPresent(slot)); }
  std::string SlotName(int slot) { return conv.tune().global.Text(tune::global::SlotName(slot), 260); }
};

// The record's words each encode their own offset, so a field that was dropped, moved or resized
// between load and write shows up as a byte difference.
TEST_F(LegacyFileTest, Version4SectionRoundTripsByteForByte) {
  auto file = LegacyFile(160, 4, V4Record(SectionId::Fuel));
  std::fill(file.begin() + 12, file.begin() + 76, 0x33);  // reserved bytes: never read, written as zero
  const auto in = Put("Fuel.DWX", file);
  ASSERT_EQ(conv.LoadFile(in).status, LoadStatus::Loaded);
  EXPECT_EQ(SlotPresent(0), 1);
  EXPECT_EQ(SlotName(0), "Fuel.DWX");  // the file's own name, as it is spelt
  // Nothing here makes the folder "out", so the write has to create it to succeed.
  const fs::path out = fs::path(dir.path()) / "out" / "Fuel.DWX";
  ASSERT_TRUE(conv.WriteDWXFile(160, out));
  // LegacyFile left these bytes zero, so this restores the file as it was built, which is what the
  // writer must produce.
  std::fill(file.begin() + 12, file.begin() + 76, 0);
  EXPECT_EQ(legacy_fixture::ReadFile(out), file);
  EXPECT_TRUE(messages.shown.empty());
}

// Files that are refused, with what the user sees and what the tune keeps.
TEST_F(LegacyFileTest, RefusedFiles) {
  // One byte less than a whole record is already too short.
  auto shortV4 = LegacyFile(160, 4, V4Record(SectionId::Fuel));
  shortV4.resize(shortV4.size() - 1);
  // The id and version inside the record stay right and only the size word at offset 8 disagrees,
  // so BadHeader can come from that field alone.
  auto wrongHeader = V4Record(SectionId::Spark);
  tune::WriteLE<int32_t>(wrongHeader, 8, 4520);
  auto badMagic = LegacyFile(160, 4, V4Record(SectionId::Fuel));
  badMagic[0] = 0x7E;
  auto shortOld = LegacyFile(162, 2, legacy_fixture::OldRecord(851));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    LoadStatus status;
    std::string text, caption;
  };
  // The "header cut" case is built from the bad-magic file on purpose: its 40 bytes must give
  // TooShort and no message, which pins the length check ahead of the magic check. Only the last
  // two cases expect a message box; the others are reported through the status alone.
  const std::vector<Case> cases = {
      {"short v4", shortV4, LoadStatus::TooShort, "", ""},
      {"short old", shortOld, LoadStatus::TooShort, "", ""},
      {"header cut", std::vector<uint8_t>(badMagic.begin(), badMagic.begin() + 40), LoadStatus::TooShort, "", ""},
      {"wrong header", LegacyFile(161, 4, wrongHeader), LoadStatus::BadHeader, "", ""},
      {"bad magic", badMagic, LoadStatus::BadMagic, "Magic Number does not match", ""},
      {"type 173", LegacyFile(173, 4, {}), LoadStatus::UnknownType, "MySerialize !IsStoring - Unrecognized DWX", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    conv.Blank();
    messages.shown.clear();
    // A copy of the whole tune, so that the comparison after the load finds a change in any
    // record, not just in the one the file names.
    const auto before = std::vector<uint8_t>(conv.tune().All().begin(), conv.tune().All().end());
    EXPECT_EQ(conv.LoadFile(Put("f.dwx", c.bytes)).status, c.status);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), conv.tune().All().begin()));
    if (c.text.empty()) {
      EXPECT_TRUE(messages.shown.empty());
    } else {
      // Must be an ASSERT: with no message recorded, the lines below would index an empty list.
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text, c.text);
      EXPECT_EQ(messages.shown[0].caption, c.caption);
    }
  }
}

// Slot 0 is filled first, since otherwise its flag would be 0 without the refusal having cleared
// anything. Unlike the refused files above, a newer version does change the tune.
TEST_F(LegacyFileTest, NewerVersionClearsItsSlotAndSaysSo) {
  ASSERT_EQ(conv.LoadFile(Put("Fuel.dwx", LegacyFile(160, 4, V4Record(SectionId::Fuel)))).status, LoadStatus::Loaded);
  // 5 is the first version past the supported 4. 0xFFFFFFFF would be -1 if the version were read
  // as signed, and so pass for an old one; the message must show it as 4294967295.
  for (uint32_t version : {5u, 0xFFFFFFFFu}) {
    messages.shown.clear();
    EXPECT_EQ(conv.LoadFile(Put("New.dwx", LegacyFile(160, version, V4Record(SectionId::Fuel)))).status,
              LoadStatus::Newer);
    EXPECT_EQ(SlotPresent(0), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Fuel DWX Incompatible");
    EXPECT_NE(messages.shown[0].text.find("newer version (" + std::to_string(version) + ")"), std::string::npos);
    EXPECT_EQ(messages.shown[0].icon, platform::Icon::Stop);
  }
}

// These files load no record, yet two of them still mark a slot as present. An empty file marks
// none.
TEST_F(LegacyFileTest, AcceptedWithoutARecord) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    LoadStatus status;
    int slot;  // -1: no slot changes
  };
  // Type 165 belongs to slot 7, so a slot is not simply the type minus 160, although 160 gives
  // slot 0 and 172 gives slot 12. The 100 bytes of the old Advanced file are there to show that
  // they are not taken as a record.
  const std::vector<Case> cases = {
      {"empty file", {}, LoadStatus::Empty, -1},
      {"version 0", LegacyFile(165, 0, {}), LoadStatus::NoRecord, 7},
      {"old Advanced", LegacyFile(172, 2, std::vector<uint8_t>(100, 1)), LoadStatus::NoRecord, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    conv.Blank();
    EXPECT_EQ(conv.LoadFile(Put("x.dwx", c.bytes)).status, c.status);
    // A slot of -1 equals no index, so for the empty file every flag is expected to be 0.
    for (int s = 0; s < 13; ++s) EXPECT_EQ(SlotPresent(s), s == c.slot ? 1 : 0) << s;
    for (const auto& r : tune::kRecords) EXPECT_FALSE(conv.Filled(r.id));
  }
}

// Every record type lands in its own record, flag and slot, from the global
// record and the first section to the last; the type words just outside those
// ranges are no record at all.
TEST_F(LegacyFileTest, EachTypeFillsItsOwnRecordAndNoOther) {
  for (const tune::RecordInfo& r : tune::kRecords) {
    SCOPED_TRACE(r.messageName);
    conv.Blank();
    const auto record = V4Record(r.id);
    ASSERT_EQ(conv.LoadFile(Put("f.dwx", LegacyFile(static_cast<uint32_t>(r.id), 4, record))).status,
              LoadStatus::Loaded);
    // The comparison below passes both ends of both ranges, so a record of another length fails
    // too.
    const auto held = conv.tune().Record(r.id);
    EXPECT_TRUE(std::equal(held.begin(), held.end(), record.begin(), record.end()));
    for (const tune::RecordInfo& other : tune::kRecords)
      EXPECT_EQ(conv.Filled(other.id), other.id == r.id) << other.messageName;
    // The global record brings its own flags; a section sets its slot's.
    if (r.slot < 0) continue;
    for (int s = 0; s < tune::kSlotCount; ++s) EXPECT_EQ(SlotPresent(s), s == r.slot ? 1 : 0) << s;
  }
  // 159 and 173 lie just outside the section types 160 to 172, and 238 and 240 on either side of
  // the global type 239. The body is a valid Fuel record each time, which leaves the type word as
  // the only reason to refuse.
  for (uint32_t type : {0u, 159u, 173u, 238u, 240u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(type);
    conv.Blank();
    EXPECT_EQ(converter::FindLegacyType(type), nullptr);
    EXPECT_EQ(conv.LoadFile(Put("f.dwx", LegacyFile(type, 4, V4Record(SectionId::Fuel)))).status,
              LoadStatus::UnknownType);
    for (const tune::RecordInfo& other : tune::kRecords) EXPECT_FALSE(conv.Filled(other.id)) << other.messageName;
  }
}

TEST_F(LegacyFileTest, DWXTypeLooksOnlyAtTheMagic) {
  // Version 9 is newer than a load accepts and no record follows the header, yet the type comes
  // back. A file without the magic gives 0, even one shorter than the magic itself, and a file
  // that cannot be found gives -1.
  EXPECT_EQ(converter::Converter::GetDWXType(Put("a", LegacyFile(167, 9, {}))), 167);
  EXPECT_EQ(converter::Converter::GetDWXType(Put("b", {0x7F, 0x99, 0x53})), 0);
  EXPECT_EQ(converter::Converter::GetDWXType(Put("c.txt", {'h', 'e', 'l', 'l', 'o'})), 0);
  EXPECT_EQ(converter::Converter::GetDWXType(fs::path(dir.path()) / "missing"), -1);
}

}  // namespace
