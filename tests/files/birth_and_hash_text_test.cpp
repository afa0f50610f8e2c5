// The birth and hash texts a copy's record and the folder's mark share: each
// reads back what it wrote, and nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "files/bytes_hash.h"
#include "files/file_identity.h"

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

TEST(HashText, ReadsBackWhatItWroteAndNothingElse) {
  for (const uint64_t hash : {uint64_t{0}, uint64_t{0x0123456789abcdefULL}, UINT64_MAX}) {
    SCOPED_TRACE(hash);
    EXPECT_EQ(HashText(hash).size(), 16u);
    EXPECT_EQ(HashFromText(HashText(hash)), hash);
  }
  EXPECT_EQ(HashText(0xabcULL), "0000000000000abc");
  for (const std::string text : {"", "0123456789abcde", "0123456789abcdef0", "0123456789ABCDEF", "0123456789abcdeg",
                                 "-123456789abcdef"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(HashFromText(text).has_value());
  }
}

}  // namespace
}  // namespace files
