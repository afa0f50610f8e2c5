/*
 * Hashes bytes in memory or in an open file, and turns a hash into text and back. The kind travels
 * with the value, because the two kinds give unrelated values for the same bytes. HashOf makes
 * XXH3 alone, while HashOfFile takes either kind, so a hash read from text can be checked against
 * a file by its own kind.
 */
#include "files/content_hash.h"

#include <xxhash.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "files/bytes_hash.h"
#include "files/file_calls.h"

namespace files {
namespace {

constexpr std::string_view kXxh3Tag = "x3:";

// Checked first because from_chars would stop quietly at a bad character and also accept capitals.
std::optional<uint64_t> HexFromText(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  for (const char ch : text) {
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return std::nullopt;
  }
  uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

// XXH3 in pieces: its state is a library object of its own.
class Xxh3Pieces {
 public:
  // Creating the state can fail and leave null, so Ready must hold before Add or Value.
  Xxh3Pieces() : state_(XXH3_createState(), &XXH3_freeState) {
    if (state_) XXH3_64bits_reset(state_.get());
  }
  bool Ready() const { return state_ != nullptr; }
  void Add(std::span<const uint8_t> bytes) { XXH3_64bits_update(state_.get(), bytes.data(), bytes.size()); }
  uint64_t Value() const { return XXH3_64bits_digest(state_.get()); }

 private:
  std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state_;
};

template <class Hash>
std::optional<uint64_t> HashPieces(int fd, off_t size, Hash& h) {
  constexpr size_t kChunk = 64 * 1024;
  const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kChunk);
  for (off_t at = 0; at < size;) {
    const size_t want = static_cast<size_t>(std::min<off_t>(size - at, kChunk));
    const ssize_t n = RetryInterrupted([&] { return Calls().pread(fd, buffer.get(), want, at); });
    // The end of the file before `size` fails like an error, so a part's hash never passes for the
    // whole's. A short read just goes on from where it stopped.
    if (n <= 0) return std::nullopt;
    h.Add({buffer.get(), static_cast<size_t>(n)});
    at += n;
  }
  return h.Value();
}

}  // namespace

ContentHash HashOf(std::span<const uint8_t> bytes) {
  return {HashKind::Xxh3, XXH3_64bits(bytes.data(), bytes.size())};
}

std::optional<ContentHash> HashOfFile(int fd, off_t size, HashKind kind) {
  std::optional<uint64_t> value;
  if (kind == HashKind::Earlier) {
    BytesHash h;
    value = HashPieces(fd, size, h);
  } else {
    Xxh3Pieces h;
    if (!h.Ready()) return std::nullopt;
    value = HashPieces(fd, size, h);
  }
  if (!value) return std::nullopt;
  return ContentHash{kind, *value};
}

// Zero padding keeps the length HexFromText demands: an XXH3 value of 255 becomes
// "x3:00000000000000ff".
std::string HashText(const ContentHash& hash) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.value));
  return (hash.kind == HashKind::Xxh3 ? std::string(kXxh3Tag) : std::string()) + text;
}

std::optional<ContentHash> HashFromText(std::string_view text) {
  // No untagged hash can look tagged, since x is not a hex digit.
  const bool tagged = text.starts_with(kXxh3Tag);
  const std::optional<uint64_t> value = HexFromText(tagged ? text.substr(kXxh3Tag.size()) : text);
  if (!value) return std::nullopt;
  return ContentHash{tagged ? HashKind::Xxh3 : HashKind::Earlier, *value};
}

}  // namespace files
