#pragma once
// A 64-bit hash of a run of bytes, to tell whether a file still holds what a
// save wrote without keeping those bytes: not for anything an adversary
// chooses, only against changes made by other programs.
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace files {

// Fed in pieces of any size, it gives the hash of all of them in a row. Two
// runs of one length that differ in a single 8-byte word never hash alike:
// each step is one-to-one in the state and in the word.
class BytesHash {
 public:
  void Add(std::span<const uint8_t> bytes);
  uint64_t Value() const;

 private:
  void AddWord(uint64_t word);

  uint64_t state_ = 0x243F6A8885A308D3ULL;
  uint64_t length_ = 0;
  std::array<uint8_t, 8> tail_{};
  size_t tailSize_ = 0;
};

uint64_t HashOf(std::span<const uint8_t> bytes);

// A hash as a copy's record and the folder's mark hold it: 16 lowercase hex
// digits.
std::string HashText(uint64_t hash);

// The hash that `text` holds, as HashText writes it; none where it is
// anything else.
std::optional<uint64_t> HashFromText(std::string_view text);

// The hash of the first `size` bytes of the open file `fd`, read through the
// file calls in bounded memory; none where they cannot all be read.
std::optional<uint64_t> HashOfFile(int fd, off_t size);

}  // namespace files
