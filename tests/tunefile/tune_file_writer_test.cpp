/*
 * Saves tunes held in memory to a temporary folder and checks the bytes written, the checksum,
 * what the reader makes of them and what a failed save leaves behind. The round-trip tests fill
 * the records with Pattern, mark in the global record which sections are held, call SaveAs, then
 * read the file into a second CKVX. The layout they rely on is a 12-byte file header, the
 * 4728-byte global record, the held sections and a 16-byte end record whose last four bytes are
 * the CRC.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tunefile/crc32.h"
#include "tunefile/kvx.h"
#include "tunefile/tune_file_format.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"

namespace tune {
namespace {

using testing_support::ReadWholeFile;
using testing_support::TempDir;

TEST(Crc, StandardCheckValueAndRegisterRules) {
  const char* s = "123456789";
  EXPECT_EQ(Crc32Update(s, 9, true), 0xCBF43926u);
  EXPECT_EQ(Crc32::Of({reinterpret_cast<const uint8_t*>(s), 9}), 0xCBF43926u);
  // Fed in two pieces it is the same checksum; a length of 0 changes nothing.
  Crc32Update(s, 4, true);
  // The running register crcState outlives each call, and the result is its complement. The third
  // argument true starts the register afresh, false carries on from the bytes fed before, so the
  // order of these calls matters.
  EXPECT_EQ(Crc32Update(s, 0, false), ~crcState);
  EXPECT_EQ(Crc32Update(s + 4, 5, false), 0xCBF43926u);
  // A fresh register is all ones, so its complement over no bytes is 0.
  EXPECT_EQ(Crc32Update(s, 0, true), 0u);
  EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
}

// Fills every record with a pattern of its own and a valid header.
void Pattern(KVXData& d) {
  for (const RecordInfo& r : kRecords) {
    auto rec = d.Record(r.id);
    // The slot shifts the pattern so that records written in each other's place would differ: byte
    // 20 of a slot 2 record is 20 * 7 + 2 * 13 = 166. The header must be written after this loop,
    // which also fills its 12 bytes.
    for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(i * 7 + r.slot * 13);
    WriteHeader(rec, {static_cast<int32_t>(r.id), 4, static_cast<int32_t>(r.size)});
  }
  // The pattern leaves arbitrary values in the presence fields too, so they are cleared last; a
  // test then sets the ones it needs.
  for (int k = 0; k < kSlotCount; ++k) d.global.Set<int32_t>(global::SlotPresent(k), 0);
}

TEST(Writer, TuneWithNoSectionHeldWritesHeaderGlobalAndEnd) {
  TempDir dir;
  CKVX kvx({nullptr});
  Pattern(kvx.data());
  kvx.modified = 1;
  kvx.SaveAs(dir.File("a.kora"));
  EXPECT_EQ(kvx.modified, 0);
  const auto bytes = ReadWholeFile(dir.File("a.kora"));
  ASSERT_EQ(bytes.size(), kEmptyTuneFileSize);
  // Fields are little-endian 32-bit numbers, and a record's size counts its own header: 0x78, 0x12
  // is 0x1278, or 4728.
  const std::vector<uint8_t> start = {0xEF, 0xBE, 0xAD, 0xDE, 4, 0, 0, 0, 12, 0, 0, 0,
                                      0xEF, 0, 0, 0, 4, 0, 0, 0, 0x78, 0x12, 0, 0};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), bytes.begin()));
  const std::vector<uint8_t> endHead = {0, 0, 0, 0xFF, 1, 0, 0, 0, 16, 0, 0, 0};
  EXPECT_TRUE(std::equal(endHead.begin(), endHead.end(), bytes.end() - 16));
  const uint32_t crc = Crc32::Of({bytes.data(), bytes.size() - 4});
  EXPECT_EQ(bytes[bytes.size() - 4], crc >> 24) << "stored most significant byte first";
  EXPECT_EQ(bytes[bytes.size() - 1], crc & 0xFF);
}

TEST(Writer, AllSectionsHeldRoundTripInFileWriteOrder) {
  TempDir dir;
  CKVX kvx({nullptr});
  Pattern(kvx.data());
  // Any nonzero value marks a slot as held; differing values also show that the field itself comes
  // back unchanged.
  for (int k = 0; k < kSlotCount; ++k) kvx.data().global.Set<int32_t>(global::SlotPresent(k), k + 1);
  kvx.SaveAs(dir.File("all.kora"));
  const auto bytes = ReadWholeFile(dir.File("all.kora"));
  ASSERT_EQ(bytes.size(), 318256u);

  // The sections follow the global record in file write order.
  size_t at = 12 + 4728;
  for (SectionId id : kFileWriteOrder) {
    const auto rec = kvx.data().Record(id);
    ASSERT_TRUE(std::equal(rec.begin(), rec.end(), bytes.begin() + static_cast<long>(at))) << Record(id).messageName;
    at += rec.size();
  }

  platform::RecordingMessageBox box;
  CKVX back({&box});
  ASSERT_TRUE(back.Read(dir.File("all.kora")));
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(std::memcmp(&back.data(), &kvx.data(), sizeof(KVXData)), 0);
}

TEST(Writer, SectionsNotHeldAreLeftOutAndReadBackAsTheReadersOwn) {
  TempDir dir;
  CKVX kvx({nullptr});
  Pattern(kvx.data());
  kvx.data().global.Set<int32_t>(global::SlotPresent(Record(SectionId::Sensor).slot), 1);
  kvx.SaveAs(dir.File("s.kora"));
  EXPECT_EQ(ReadWholeFile(dir.File("s.kora")).size(), kEmptyTuneFileSize + 712);

  CKVX back({nullptr});
  // The filler makes an untouched section recognisable after the read.
  std::memset(&back.data(), 0x5A, sizeof(KVXData));
  ASSERT_TRUE(back.Read(dir.File("s.kora")));
  EXPECT_EQ(std::memcmp(&back.data().global, &kvx.data().global, sizeof(GlobalRecord)), 0);
  EXPECT_EQ(std::memcmp(&back.data().sensor, &kvx.data().sensor, sizeof(SensorSection)), 0);
  EXPECT_EQ(back.data().fuel.bytes[0], 0x5A);
}

TEST(Writer, AnyFlippedByteBehindARecordHeaderFailsTheCrc) {
  TempDir dir;
  CKVX kvx({nullptr});
  Pattern(kvx.data());
  kvx.data().global.Set<int32_t>(global::SlotPresent(0), 1);
  kvx.SaveAs(dir.File("f.kora"));
  const auto good = ReadWholeFile(dir.File("f.kora"));
  // The first and last bytes of the global record behind its header, then the same for the one
  // held section. Subtracting 17 steps over the 16-byte end record to the byte before it. Headers
  // are left intact so that the CRC is what fails.
  for (size_t at : {size_t{24}, size_t{12 + 4727}, size_t{12 + 4728 + 12}, good.size() - 17}) {
    auto bad = good;
    bad[at] ^= 0x01;
    testing_support::TuneFileBuilder().Raw(bad).WriteTo(dir.File("bad.kora"));
    platform::RecordingMessageBox box;
    CKVX back({&box});
    EXPECT_FALSE(back.Read(dir.File("bad.kora"))) << at;
    ASSERT_EQ(box.shown.size(), 1u) << at;
    EXPECT_EQ(box.shown[0].text,
              "This KORA global file appears to be corrupt (CRC does not match). Please try again.");
  }
}

TEST(Writer, FailedSaveShowsItsMessageKeepsModifiedAndLeavesNoFile) {
  TempDir dir;
  // Each says, in a paragraph of its own, why.
  struct Case { std::string path; std::string shown; std::string why; };
  const std::string missing = dir.File("no/such/folder/t.kora");
  std::filesystem::create_directory(dir.File("adir"));
  const Case cases[] = {{"", "", "The path is empty."},
                        {missing, missing, "Opening the folder of the file: No such file or directory."},
                        {dir.File("adir"), dir.File("adir"), dir.File("adir") + " is a folder, not a tune file."}};
  for (const Case& c : cases) {
    platform::RecordingMessageBox box;
    CKVX kvx({&box});
    kvx.modified = 1;
    kvx.SaveAs(c.path);
    ASSERT_EQ(box.shown.size(), 1u) << c.path;
    EXPECT_EQ(box.shown[0].text, "There was a problem saving " + c.shown + ".\n\n" + c.why);
    EXPECT_EQ(box.shown[0].caption, "DWX Not Saved");
    EXPECT_EQ(box.shown[0].icon, platform::Icon::None);
    EXPECT_EQ(kvx.modified, 1);
  }
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // The one entry is the folder adir made above.
  EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST(Writer, SaveReplacesTheTargetWholeAndKeepsItsMode) {
  TempDir dir;
  const std::string path = dir.File("t.kora");
  // The old file is far longer than the new one, so any of its bytes left at the end would show in
  // the size.
  testing_support::TuneFileBuilder().Raw(std::vector<uint8_t>(400000, 0xCC)).WriteTo(path);
  ::chmod(path.c_str(), 0640);
  CKVX kvx({nullptr});
  Pattern(kvx.data());
  kvx.SaveAs(path);
  EXPECT_EQ(ReadWholeFile(path).size(), kEmptyTuneFileSize);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions to compare.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace tune
