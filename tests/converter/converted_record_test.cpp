// A whole converted record against bytes built here, row by row, from the
// Nitrous upgrade's table, starting from the converter's blank (all zero):
// a byte no rule writes must come out zero, whatever the tune-file side's
// defaults hold there.
#include <gtest/gtest.h>

#include <cstring>

#include "tunefile/byte_field.h"
#include "Converter/converter.h"
#include "legacy_fixture.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Both ends of the old range are inclusive, so 0 to 11 moves 12 bytes. Nothing checks bounds: the
// range must fit in both buffers.
void Copy(Bytes& to, size_t at, const Bytes& old, size_t from, size_t last) {
  std::memcpy(to.data() + at, old.data() + from, last - from + 1);
}
void PutI(Bytes& to, size_t at, int32_t v) { tune::WriteLE<int32_t>(to, at, v); }
void PutF(Bytes& to, size_t at, float v) { tune::WriteLE<float>(to, at, v); }
// Sixteen floats in even steps from 0 to 99, filling 64 bytes; i = 5 gives 33.
void PutS99(Bytes& to, size_t at) {
  for (int i = 0; i < 16; ++i) PutF(to, at + 4 * size_t(i), static_cast<float>(99.0 * i / 15.0));
}
// Fills one 68-byte row. The name goes in with its terminator and must end before the flag at +56;
// bytes not written here keep the buffer's zeros.
void AddFunction(Bytes& to, size_t at, int32_t id, const char* name, bool input, int32_t type) {
  PutI(to, at + 0, id);
  std::memcpy(to.data() + at + 4, name, std::strlen(name) + 1);
  to[at + 56] = input ? 1 : 0;
  PutI(to, at + 60, type);
  PutI(to, at + 64, -1);
}

Bytes ExpectedNitrous(const Bytes& old) {
  Bytes e(6148, 0);
  PutI(e, 0, 166), PutI(e, 4, 4), PutI(e, 8, 6148);
  Copy(e, 12, old, 0, 11);
  Copy(e, 44, old, 12, 163);
  Copy(e, 196, old, 212, 227);
  // An old slot of 32 bytes becomes one of 64. With type 5 at g = 1, old 260-275 lands at 292 and
  // old 276-291 at 324, leaving 16 zero bytes after each half. A type outside 1 to 6 leaves its
  // slot zero.
  for (size_t g = 0; g < 4; ++g) {
    const int32_t type = tune::ReadLE<int32_t>(old, 212 + 4 * g);
    const size_t at = 228 + 64 * g, from = 228 + 32 * g;
    if (type >= 1 && type <= 4) Copy(e, at, old, from, from + 3);
    if (type == 5 || type == 6) {
      Copy(e, at, old, from, from + 15);
      Copy(e, at + 32, old, from + 16, from + 31);
    }
  }
  // Stages grow from 428 to 444 bytes and their fields change order, so s = 1 reads from 816 and
  // writes from 1184.
  for (size_t s = 0; s < 4; ++s) {
    const size_t d = 740 + 444 * s, o = 388 + 428 * s;
    Copy(e, d + 0, old, o + 0, o + 7);
    Copy(e, d + 8, old, o + 12, o + 15);
    // One word of the old record, outside its stages, is repeated in each of these four.
    Copy(e, d + 12, old, 164, 167);
    Copy(e, d + 16, old, o + 32, o + 39);
    Copy(e, d + 24, old, o + 16, o + 19);
    Copy(e, d + 36, old, o + 396, o + 399);
    Copy(e, d + 40, old, o + 40, o + 43);
    Copy(e, d + 44, old, o + 20, o + 31);
    Copy(e, d + 76, old, o + 400, o + 403);
    Copy(e, d + 80, old, o + 8, o + 11);
    Copy(e, d + 88, old, o + 44, o + 183);
    PutF(e, d + 228, 0.5f);
    Copy(e, d + 232, old, o + 184, o + 395);
  }
  // These stages have no old counterpart, so only constants are set; the last one ends at 4292,
  // where the next copy starts.
  for (size_t s = 4; s < 8; ++s) {
    const size_t d = 740 + 444 * s;
    PutS99(e, d + 164);
    PutF(e, d + 240, 14.0f);
    PutF(e, d + 312, 10.0f);
    PutS99(e, d + 380);
  }
  Copy(e, 4292, old, 2100, 2119);
  // Old bytes 2120 to 2127 are dropped.
  Copy(e, 4312, old, 2128, 2331);
  const char* inputs[] = {"N20 Input #4", "N20 Input #5", "N20 Input #6", "N20 Input #7", "N20 Input #8"};
  // New rows go between copied runs of old ones, with ids running on from 337 to 349 across the
  // three groups.
  for (int k = 0; k < 5; ++k) AddFunction(e, 4516 + 68 * size_t(k), 337 + k, inputs[k], true, 16);
  Copy(e, 4856, old, 2332, 2739);
  const char* stages[] = {"N20 Stg5 Out", "N20 Stg6 Out", "N20 Stg7 Out", "N20 Stg8 Out"};
  for (int k = 0; k < 4; ++k) AddFunction(e, 5264 + 68 * size_t(k), 342 + k, stages[k], false, 512);
  Copy(e, 5536, old, 2740, 3011);
  const char* gpos[] = {"N20 GPO #5", "N20 GPO #6", "N20 GPO #7", "N20 GPO #8"};
  for (int k = 0; k < 4; ++k) AddFunction(e, 5808 + 68 * size_t(k), 346 + k, gpos[k], false, 16);
  Copy(e, 6080, old, 3012, 3079);
  return e;
}

TEST(ConvertedRecord, NitrousOfVersion1IsWhatItsUpgradeTableGives) {
  testing_support::TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
  // The types are set before the file is built, so the converter and ExpectedNitrous choose from
  // the same values.
  Bytes old = legacy_fixture::OldRecord(4340);
  // GPO types 3 (one value), 5 (stage flags and percents), 0 and 7 (nothing).
  for (auto [g, type] : {std::pair{0, 3}, {1, 5}, {2, 0}, {3, 7}}) tune::WriteLE<int32_t>(old, 212 + 4 * size_t(g), type);
  legacy_fixture::WriteFile(src / "Loose" / "N.dwx", legacy_fixture::LegacyFile(166, 1, old));

  platform::RecordingMessageBox messages;
  converter::Converter conv({&messages, nullptr, nullptr});
  legacy_fixture::RunConverter(conv, src, out, true);
  const Bytes file = legacy_fixture::ReadFile(out / "Loose" / "N.dwx");
  // Must stop the test on a mismatch, as the slice and word reads below rely on this size.
  ASSERT_EQ(file.size(), 76u + 6148u);
  const Bytes record(file.begin() + 76, file.end());
  const Bytes expected = ExpectedNitrous(old);
  for (size_t at = 0; at < expected.size(); at += 4)
    EXPECT_EQ(legacy_fixture::WordAt(record, at), legacy_fixture::WordAt(expected, at)) << "NitrousSection+" << at;
}

}  // namespace
