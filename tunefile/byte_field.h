#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace tune {

// Every field read or write goes through these: an offset outside the record
// is a programming error and fails loudly instead of touching the next record.
inline void CheckRange(size_t recordSize, size_t offset, size_t length) {
  if (offset > recordSize || length > recordSize - offset) {
    throw std::out_of_range("field outside its record");
  }
}

template <class T>
T ReadLE(std::span<const uint8_t> record, size_t offset) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
  CheckRange(record.size(), offset, sizeof(T));
  T value;
  std::memcpy(&value, record.data() + offset, sizeof(T));  // the host is little-endian, like the file
  return value;
}

template <class T>
void WriteLE(std::span<uint8_t> record, size_t offset, T value) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
  CheckRange(record.size(), offset, sizeof(T));
  std::memcpy(record.data() + offset, &value, sizeof(T));
}

inline std::span<const uint8_t> Bytes(std::span<const uint8_t> record, size_t offset, size_t length) {
  CheckRange(record.size(), offset, length);
  return record.subspan(offset, length);
}

inline std::span<uint8_t> Bytes(std::span<uint8_t> record, size_t offset, size_t length) {
  CheckRange(record.size(), offset, length);
  return record.subspan(offset, length);
}

// A text field of `capacity` bytes: its characters up to the first zero, never more.
inline std::string ReadText(std::span<const uint8_t> record, size_t offset, size_t capacity) {
  const auto b = Bytes(record, offset, capacity);
  size_t n = 0;
  while (n < b.size() && b[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(b.data()), n);
}

// Writes the text and one zero, and nothing beyond; a text that does not fit
// is cut so that the zero still lies inside the field.
inline void WriteText(std::span<uint8_t> record, size_t offset, size_t capacity, std::string_view text) {
  auto b = Bytes(record, offset, capacity);
  if (b.empty()) return;
  const size_t n = std::min(text.size(), b.size() - 1);
  std::memcpy(b.data(), text.data(), n);
  b[n] = 0;
}

}  // namespace tune
