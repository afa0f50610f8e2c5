#pragma once
// A 64-bit hash of what a kept copy or a save held, to tell whether a file
// still holds those bytes without keeping them: not for anything an
// adversary chooses, only against changes made by other programs. Its text
// says which hash it is, so that a record or mark keeps its meaning when the
// hash written changes.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace files {

// Which hash: XXH3's 64-bit one, written now, or the one earlier versions
// wrote (BytesHash, bytes_hash.h), read only.
enum class HashKind { Earlier, Xxh3 };

struct ContentHash {
  HashKind kind = HashKind::Xxh3;
  uint64_t value = 0;
  bool operator==(const ContentHash&) const = default;
};

// The hash written now.
ContentHash HashOf(std::span<const uint8_t> bytes);

// The hash of `kind` of the first `size` bytes of the open file `fd`, read
// through the file calls in bounded memory; none where they cannot all be
// read.
std::optional<ContentHash> HashOfFile(int fd, off_t size, HashKind kind = HashKind::Xxh3);

// A hash as a copy's record and the folder's mark hold it: "x3:" and 16
// lowercase hex digits for XXH3; the 16 digits alone for the earlier hash,
// as earlier versions wrote it.
std::string HashText(const ContentHash& hash);

// The hash that `text` holds, as HashText writes it; none where it is
// anything else.
std::optional<ContentHash> HashFromText(std::string_view text);

}  // namespace files
