#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tunefile/crc32.h"
#include "doc_fixture.h"

namespace tune::doc {
namespace {

using testing::At;
using testing::CatalogueSpans;
using testing::Covers;
using testing::DocFixture;

std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (size_t i = 0; i < v.size() && i < 20; ++i) out += v[i] + "\n";
  return out;
}

// Flipping the first or last byte of each of a page's runs in file 2 makes the
// page differ; flipping the byte just outside a run does so only when the page
// covers that byte too.
TEST(IsDifferent, ByteFlipOverEveryPage) {
  DocFixture f;
  testing::FillRandom(f.doc.kvx1.data(), 7);
  std::memcpy(f.doc.kvx2.data().All().data(), f.doc.kvx1.data().All().data(), kKVXDataSize);

  std::vector<std::string> faults;
  for (const auto& [id, spans] : CatalogueSpans()) {
    if (f.doc.IsDifferent(id)) faults.push_back("page " + std::to_string(id) + " differs between equal tunes");
    auto check = [&](uint32_t at, bool expected, const char* what) {
      if (at >= kKVXDataSize) return;
      f.Byte2(at) ^= 0x80;
      if (f.doc.IsDifferent(id) != expected)
        faults.push_back("page " + std::to_string(id) + ": flip at " + std::to_string(at) + " (" + what + ")");
      f.Byte2(at) ^= 0x80;
    };
    for (const ByteSpan& s : spans) {
      check(s.offset, true, "first byte");
      check(s.offset + s.length - 1, true, "last byte");
      if (s.offset > 0) check(s.offset - 1, Covers(spans, s.offset - 1), "byte before");
      check(s.offset + s.length, Covers(spans, s.offset + s.length), "byte after");
    }
  }
  EXPECT_TRUE(faults.empty()) << Joined(faults);
  EXPECT_TRUE(f.box.shown.empty());
}

TEST(IsDifferent, TwoBlankTunesDifferNowhere) {
  DocFixture f;
  std::vector<std::string> faults;
  PageIndex::Get().ForEachId([&](PageId id, const PageBytes&) {
    if (f.doc.IsDifferent(id)) faults.push_back(std::to_string(id));
  });
  EXPECT_TRUE(faults.empty()) << Joined(faults);
  EXPECT_TRUE(f.box.shown.empty());
}

// 0.0 in file 1 against -0.0 in file 2: the same value, other bits.
TEST(IsDifferent, NegativeZeroDiffersOnEveryPageThatHoldsIt) {
  struct Row {
    const char* what;
    uint32_t at;
    std::vector<PageId> differ;
    std::vector<PageId> equal;
  };
  const uint32_t inputSensorMin = At(SectionId::IO, 12 + 328 * 3 + 72);
  const std::vector<Row> rows = {
      {"base fuel cell", At(SectionId::Fuel, 16), {1000, 1001, 1003}, {1002, 1004, 2000}},
      {"boost curve value", At(SectionId::Boost, 2868 + 64), {7000, 7073}, {7072, 7074, 7}},
      {"boost curve axis", At(SectionId::Boost, 3380 + 64 * 2), {7000, 7074}, {7073, 7075}},
      {"input channel 3 sensorMin",
       inputSensorMin,
       {100000, 100001, 100001 + 54 * 3 + 1, 100001 + 54 * 3 + 6, 100001 + 54 * 3 + 8},
       {100001 + 54 * 3 + 9, 100001 + 54 * 2 + 8, 105001, 6}},
      {"nitrous stage 6 first field", At(SectionId::Nitrous, 740 + 444 * 5), {9000, 9171, 9177, 9185},
       {9176, 9184, 9001}},
  };
  for (const Row& r : rows) {
    DocFixture f;
    const float pos = 0.0f, neg = -0.0f;
    std::memcpy(&f.Byte1(r.at), &pos, 4);
    std::memcpy(&f.Byte2(r.at), &neg, 4);
    for (PageId id : r.differ) EXPECT_TRUE(f.doc.IsDifferent(id)) << r.what << ", page " << id;
    for (PageId id : r.equal) EXPECT_FALSE(f.doc.IsDifferent(id)) << r.what << ", page " << id;
  }
}

// A curve of two arrays differs when either array differs, also when the
// two arrays trade places between the files.
TEST(IsDifferent, CurveOfTwoArraysComparesBothArrays) {
  struct Row {
    PageId id;
    uint32_t values, axis;  // absolute offsets of the two 64-byte arrays
  };
  const Row rows[] = {
      {7072, At(SectionId::Boost, 2868), At(SectionId::Boost, 3380)},
      {7112, At(SectionId::Boost, 4968 + 64 * 5), At(SectionId::Boost, 5352 + 64 * 5)},
      {13613 + 8 * 2 + 3, At(SectionId::Advanced, 12392 + 1116 * 3 + 64 * 2),
       At(SectionId::Advanced, 11880 + 1116 * 3 + 64 * 2)},
  };
  for (const Row& r : rows) {
    DocFixture f;
    testing::FillRandom(f.doc.kvx1.data(), 11);
    std::memcpy(f.doc.kvx2.data().All().data(), f.doc.kvx1.data().All().data(), kKVXDataSize);
    EXPECT_FALSE(f.doc.IsDifferent(r.id)) << "same arrays, page " << r.id;
    std::memcpy(&f.Byte2(r.values), &f.Byte1(r.axis), 64);
    std::memcpy(&f.Byte2(r.axis), &f.Byte1(r.values), 64);
    EXPECT_TRUE(f.doc.IsDifferent(r.id)) << "swapped arrays, page " << r.id;

    std::memcpy(&f.Byte2(r.values), &f.Byte1(r.values), 64);
    std::memcpy(&f.Byte2(r.axis), &f.Byte1(r.axis), 64);
    f.Byte2(r.values + 63) ^= 1;
    EXPECT_TRUE(f.doc.IsDifferent(r.id)) << "value array only, page " << r.id;
    f.Byte2(r.values + 63) ^= 1;
    f.Byte2(r.axis) ^= 1;
    EXPECT_TRUE(f.doc.IsDifferent(r.id)) << "axis array only, page " << r.id;
  }
}

// Sets the last four bytes of an array of `length` bytes so that its CRC-32
// is `target`: the table indices of the last four steps follow from the
// target's top bytes, and each byte is the index mixed with the register it
// meets.
void ForgeCrc(uint8_t* array, uint32_t length, uint32_t target) {
  uint32_t table[256];
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  uint8_t index[4];
  uint32_t reg = ~target;
  for (int k = 3; k >= 0; --k) {
    uint32_t j = 0;
    while ((table[j] >> 24) != (reg >> 24)) ++j;
    index[k] = static_cast<uint8_t>(j);
    reg = (reg ^ table[j]) << 8;
  }
  reg = ~Crc32::Of(std::span<const uint8_t>(array, length - 4));
  for (int k = 0; k < 4; ++k) {
    array[length - 4 + k] = static_cast<uint8_t>(index[k] ^ (reg & 0xFF));
    reg = table[index[k]] ^ (reg >> 8);
  }
}

// Two different byte patterns with the same CRC-32 still differ: a value
// array, an IOFunction record and a whole small record, each forged in file 2
// to the checksum file 1 has.
TEST(IsDifferent, BytesThatCollideInCrc32StillDiffer) {
  struct Row {
    const char* what;
    uint32_t at, length;
    std::vector<PageId> differ;
  };
  const Row rows[] = {
      {"boost curve values", At(SectionId::Boost, 2868 + 64 * 3), 64, {7000, 7075}},
      {"boost first IOFunction", At(SectionId::Boost, 5776), 68, {7000, 7125}},
      {"idle record", At(SectionId::Idle, 0), 292, {4000}},
  };
  for (const Row& r : rows) {
    DocFixture f;
    testing::FillRandom(f.doc.kvx1.data(), 5);
    std::memcpy(f.doc.kvx2.data().All().data(), f.doc.kvx1.data().All().data(), kKVXDataSize);
    const uint32_t crc = Crc32::Of(f.doc.kvx1.data().All().subspan(r.at, r.length));
    for (uint32_t i = 0; i < r.length; ++i) f.Byte2(r.at + i) = static_cast<uint8_t>(i * 13 + 7);
    ForgeCrc(&f.Byte2(r.at), r.length, crc);
    ASSERT_EQ(Crc32::Of(f.doc.kvx2.data().All().subspan(r.at, r.length)), crc) << r.what;
    ASSERT_NE(std::memcmp(&f.Byte1(r.at), &f.Byte2(r.at), r.length), 0) << r.what;
    for (PageId id : r.differ) EXPECT_TRUE(f.doc.IsDifferent(id)) << r.what << ", page " << id;
  }
}

// A curve whose two checksums add up (carry dropped) to the same sum in both
// files differs as soon as its bytes do.
TEST(IsDifferent, CurveWhoseChecksumSumsAgreeStillDiffers) {
  struct Row {
    uint32_t a1, a2, b1, b2;
  };
  const Row rows[] = {
      {0xF0000000u, 0x20000000u, 0x08000000u, 0x08000000u},  // 0x1'10000000 against 0x10000000
      {0xFFFFFFFFu, 0x00000002u, 0x00000000u, 0x00000001u},
      {0x12345678u, 0x11111111u, 0x11111111u, 0x12345678u},
      {0xF0000000u, 0x20000000u, 0x08000000u, 0x08000001u},
  };
  const uint32_t values = At(SectionId::Boost, 2868 + 64 * 3), axis = At(SectionId::Boost, 3380 + 64 * 3);
  for (const Row& r : rows) {
    DocFixture f;
    testing::FillRandom(f.doc.kvx1.data(), 5);
    testing::FillRandom(f.doc.kvx2.data(), 6);
    ForgeCrc(&f.Byte1(values), 64, r.a1);
    ForgeCrc(&f.Byte1(axis), 64, r.a2);
    ForgeCrc(&f.Byte2(values), 64, r.b1);
    ForgeCrc(&f.Byte2(axis), 64, r.b2);
    ASSERT_EQ(Crc32::Of(f.doc.kvx1.data().All().subspan(values, 64)), r.a1);
    ASSERT_EQ(Crc32::Of(f.doc.kvx2.data().All().subspan(axis, 64)), r.b2);
    EXPECT_TRUE(f.doc.IsDifferent(7075)) << std::hex << r.a1 << "+" << r.a2 << " / " << r.b1 << "+" << r.b2;
    // Once the bytes agree, the page is equal.
    std::memcpy(&f.Byte2(values), &f.Byte1(values), 64);
    std::memcpy(&f.Byte2(axis), &f.Byte1(axis), 64);
    EXPECT_FALSE(f.doc.IsDifferent(7075));
  }
}

// One differing byte at each field of an IOFunction, tested for each of the
// group's four pages and for two offsets that are no page of the group.
TEST(IsDifferent, IOFunctionPagesCompareTheirOwnField) {
  struct Row {
    const char* field;
    uint32_t at;
    bool differs[4];  // whole, enabled, type, ecuPin
  };
  const Row rows[] = {
      {"functionId", 0, {true, false, false, false}},  {"name", 4 + 17, {true, false, false, false}},
      {"label", 22, {true, false, false, false}},      {"pad", 43, {true, false, false, false}},
      {"reserved", 44, {true, false, false, false}},   {"enabled", 48, {true, true, false, false}},
      {"enabled high", 51, {true, true, false, false}}, {"fixedPin", 52, {true, false, false, false}},
      {"flagByte", 56, {true, false, false, false}},   {"pad2", 59, {true, false, false, false}},
      {"type", 60, {true, false, true, false}},        {"ecuPin", 64, {true, false, false, true}},
      {"ecuPin high", 67, {true, false, false, true}},
  };
  for (const Row& r : rows) {
    IOFunction a{}, b{};
    for (uint32_t i = 0; i < 68; ++i) a.bytes[i] = b.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    b.bytes[r.at] ^= 0x40;
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(CKORAKVXComparerDoc::IOFunctionDiffers(500, 500 + k, &a, &b), r.differs[k]) << r.field << " k=" << k;
    EXPECT_FALSE(CKORAKVXComparerDoc::IOFunctionDiffers(500, 504, &a, &b)) << r.field;
    EXPECT_FALSE(CKORAKVXComparerDoc::IOFunctionDiffers(500, 499, &a, &b)) << r.field;
  }

  // The same through the document: only the label of Boost's first group differs.
  DocFixture f;
  f.Byte2(At(SectionId::Boost, 5776 + 22)) ^= 0x20;
  EXPECT_TRUE(f.doc.IsDifferent(7125));
  EXPECT_FALSE(f.doc.IsDifferent(7126));
  EXPECT_FALSE(f.doc.IsDifferent(7127));
  EXPECT_FALSE(f.doc.IsDifferent(7128));
  EXPECT_FALSE(f.doc.IsDifferent(7129));
}

// Ids that name no page answer FALSE with a message, even where the files
// differ everywhere; field 0 of a channel answers FALSE silently.
TEST(IsDifferent, IdsWithoutAPage) {
  struct Row {
    PageId id;
    bool message;
  };
  const Row rows[] = {
      {-1, true},     {29, true},     {999, true},    {6000, true},   {6999, true},
      {13677, true},  {13740, true},  {14019, true},  {15000, true},  {99999, true},
      {100001 + 54 * 80, true},       {100001 + 54 * 80 + 1, true},   {105000, true},
      {105001 + 85 * 62 + 1, true},   {110271, true}, {111000, true}, {111001, true},
      {100055, false}, {100001 + 54 * 79, false},     {105086, false}, {105001 + 85 * 61, false},
  };
  for (const Row& r : rows) {
    DocFixture f;
    testing::FillRandom(f.doc.kvx1.data(), 1);
    testing::FillRandom(f.doc.kvx2.data(), 2);
    EXPECT_FALSE(f.doc.IsDifferent(r.id)) << "page " << r.id;
    if (r.message) {
      ASSERT_EQ(f.box.shown.size(), 1u) << "page " << r.id;
      EXPECT_EQ(f.box.shown[0], (platform::MessageRequest{platform::Owner::None, "IsDifferent - no match", "IsDiff",
                                                          platform::Buttons::Ok, platform::Icon::None}));
    } else {
      EXPECT_TRUE(f.box.shown.empty()) << "page " << r.id;
    }
  }
  // Channel 1's whole record sits right behind its field 0.
  DocFixture f;
  f.Byte2(At(SectionId::IO, 12 + 328)) ^= 1;
  EXPECT_TRUE(f.doc.IsDifferent(100056));
}

// The difference test never touches the reader's running CRC register.
TEST(IsDifferent, LeavesTheReadersCrcRegisterAlone) {
  DocFixture f;
  testing::FillRandom(f.doc.kvx2.data(), 3);
  Crc32Update("abc", 3, true);
  const uint32_t before = crcState;
  for (PageId id : {0, 1000, 7072, 7125, 100000, 105001 + 85 * 4 + 70}) EXPECT_TRUE(f.doc.IsDifferent(id));
  EXPECT_EQ(crcState, before);
}

}  // namespace
}  // namespace tune::doc
