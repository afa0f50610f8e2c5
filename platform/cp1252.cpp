/*
 * Converts text between Windows-1252 and UTF-8, one code point at a time. One direction looks up
 * bytes 0x80 to 0x9F in a table and encodes the result; the other decodes a code point and
 * searches the same table backwards. Malformed or unmapped input gets a replacement character and
 * the conversion goes on.
 */
#include "platform/cp1252.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Three bytes are enough: callers pass a byte or a table entry, none above 0xFFFD. 0x20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Moves i on by at least one byte, so the caller's loop ends. A broken or cut-off sequence uses up
// only its lead byte: E2 82 41 gives U+FFFD twice, then 'A'.
char32_t DecodeOne(std::string_view s, size_t& i) {
  const auto b = static_cast<uint8_t>(s[i]);
  auto cont = [&](size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto c = static_cast<uint8_t>(s[i + k]);
    return (c & 0xC0) == 0x80 ? (c & 0x3F) : -1;
  };
  if (b < 0x80) { i += 1; return b; }
  if ((b & 0xE0) == 0xC0) {
    const int c1 = cont(1);
    if (c1 >= 0) { i += 2; return ((b & 0x1F) << 6) | c1; }
  } else if ((b & 0xF0) == 0xE0) {
    const int c1 = cont(1), c2 = cont(2);
    if (c1 >= 0 && c2 >= 0) { i += 3; return ((b & 0x0F) << 12) | (c1 << 6) | c2; }
  } else if ((b & 0xF8) == 0xF0) {
    const int c1 = cont(1), c2 = cont(2), c3 = cont(3);
    if (c1 >= 0 && c2 >= 0 && c3 >= 0) { i += 4; return ((b & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3; }
  }
  i += 1;
  return 0xFFFD;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    if (b >= 0x80 && b < 0xA0) {
      AppendUtf8(out, kHigh[b - 0x80]);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = DecodeOne(utf8, i);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char mapped = '?';
    for (size_t k = 0; k < kHigh.size(); ++k) {
      // U+FFFD marks the unassigned slots, so it must not match one of them; it stays '?'.
      if (kHigh[k] == c && c != 0xFFFD) mapped = static_cast<char>(0x80 + k);
    }
    out += mapped;
  }
  return out;
}

}  // namespace platform
