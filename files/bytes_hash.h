#pragma once
// The hash earlier versions wrote into copies' records and the folder's
// mark, untagged (content_hash.h). Nothing new is hashed with it: it is kept
// so that what they wrote keeps its meaning.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace files {

// Fed in pieces of any size, it gives the hash of all of them in a row.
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

}  // namespace files
