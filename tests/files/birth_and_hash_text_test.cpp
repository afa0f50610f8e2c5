// The birth and hash texts a copy's record and the folder's mark share: each
// reads back what it wrote, and nothing else; and the hashes they hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/content_hash.h"
#include "files/file_identity.h"
#include "files/unique_fd.h"
#include "support/temp_dir.h"

namespace files {
namespace {

TEST(BirthText, ReadsBackWhatItWroteAndNothingElse) {
  for (const std::string birth : {"b1700000000.123456789", "b17.5", "g0", "g4294967295", ""}) {
    SCOPED_TRACE(birth);
    EXPECT_EQ(BirthFromText(BirthText(birth)), birth);
  }
  // The longest text read back, and none longer.
  const std::string longest = "b" + std::string(kLongestBirthText - 1, '1');
  EXPECT_EQ(BirthFromText(longest), longest);
  EXPECT_EQ(BirthText(""), "-");
  for (const std::string& text : {std::string(), std::string("b"), std::string("g"), std::string("x17"), std::string("b17-5"),
                                 std::string("g5 "), std::string("--"), longest + "1"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(BirthFromText(text).has_value());
  }
}

// Each kind reads back as itself: XXH3's tagged, the earlier hash bare, as
// earlier versions wrote it into records and marks.
TEST(HashText, ReadsBackWhatItWroteAndNothingElse) {
  for (const HashKind kind : {HashKind::Xxh3, HashKind::Earlier}) {
    for (const uint64_t value : {uint64_t{0}, uint64_t{0x0123456789abcdefULL}, UINT64_MAX}) {
      SCOPED_TRACE(value);
      const ContentHash hash{kind, value};
      EXPECT_EQ(HashFromText(HashText(hash)), hash);
    }
  }
  EXPECT_EQ(HashText({HashKind::Xxh3, 0xabcULL}), "x3:0000000000000abc");
  EXPECT_EQ(HashText({HashKind::Earlier, 0xabcULL}), "0000000000000abc");
  for (const std::string text : {"", "0123456789abcde", "0123456789abcdef0", "0123456789ABCDEF", "0123456789abcdeg",
                                 "-123456789abcdef", "x3:", "x3:0123456789abcde", "x3:0123456789abcdef0",
                                 "X3:0123456789abcdef", "x4:0123456789abcdef", "x3:x3:0123456789abcdef",
                                 "x3 0123456789abcdef"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(HashFromText(text).has_value());
  }
}

// `n` bytes that differ from their neighbours.
std::vector<uint8_t> Ramp(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

// The hash of `bytes` written to a file, read back in pieces.
std::optional<ContentHash> HashOfFileHolding(const std::vector<uint8_t>& bytes, HashKind kind) {
  const testing_support::TempDir dir;
  const std::string path = dir.File("f");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return HashOfFile(fd.get(), static_cast<off_t>(bytes.size()), kind);
}

// The earlier hash of a file is what earlier versions wrote of those bytes
// (values they wrote), so that their records and marks still tell the file;
// a file read in pieces hashes as its bytes do in one.
TEST(ContentHash, AFileHashesAsEarlierVersionsAndOneReadWholeHashIt) {
  struct Case {
    size_t size;
    uint64_t earlier;
  };
  for (const Case& c : {Case{0, 0x124fb9c013c22824ULL}, Case{13, 0x1dfd3292c90560d8ULL},
                        Case{1000, 0x0e9993122b9d5457ULL}, Case{70001, 0xe253404a2e79e6b9ULL}}) {
    SCOPED_TRACE(c.size);
    const std::vector<uint8_t> bytes = Ramp(c.size);
    EXPECT_EQ(HashOfFileHolding(bytes, HashKind::Earlier), (ContentHash{HashKind::Earlier, c.earlier}));
    EXPECT_EQ(HashOfFileHolding(bytes, HashKind::Xxh3), HashOf(bytes));
  }
}

// One byte changed anywhere, or one byte more, changes the hash written.
TEST(ContentHash, OneByteChangedChangesIt) {
  const std::vector<uint8_t> bytes = Ramp(70001);
  const ContentHash whole = HashOf(bytes);
  EXPECT_EQ(whole.kind, HashKind::Xxh3);
  for (const size_t at : {size_t{0}, size_t{65535}, size_t{65536}, bytes.size() - 1}) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> changed = bytes;
    changed[at] ^= 1;
    EXPECT_NE(HashOf(changed), whole);
    EXPECT_NE(HashOfFileHolding(changed, HashKind::Xxh3), whole);
  }
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_NE(HashOf(longer), whole);
}

}  // namespace
}  // namespace files
