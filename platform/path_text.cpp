/*
 * Both functions walk a byte string one UTF-8 sequence at a time and leave the decision on what is
 * valid to ValidSequence. IsValidUtf8 stops at the first bad byte, while PathText writes an escape
 * for it and goes on, so it gives a result for any input.
 */
#include "platform/path_text.h"

#include <cstdint>

namespace platform {
namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0. Overlong forms,
// surrogates and code points past U+10FFFF are not valid.
size_t ValidSequence(std::string_view s, size_t i) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  // Checks the bounds too, so a sequence cut off at the end of the string is invalid. It must
  // succeed for a byte before at() reads it.
  auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<uint8_t>(s[i + k]) & 0xC0) == 0x80; };
  auto at = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
  if (b0 < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (b0 == 0xE0 && at(1) < 0xA0) return 0;   // overlong
    if (b0 == 0xED && at(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (b0 == 0xF0 && at(1) < 0x90) return 0;   // overlong
    if (b0 == 0xF4 && at(1) >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

void AppendEscaped(std::string& out, uint8_t b) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t n = ValidSequence(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string PathText(std::string_view pathBytes) {
  std::string out;
  out.reserve(pathBytes.size());
  for (size_t i = 0; i < pathBytes.size();) {
    const auto b = static_cast<uint8_t>(pathBytes[i]);
    const size_t n = ValidSequence(pathBytes, i);
    if (n == 0 || b < 0x20 || b == 0x7F) {
      AppendEscaped(out, b);
      // Only one byte is skipped, so the bytes after it are tried afresh: E2 82 41 becomes
      // \xE2\x82A.
      ++i;
      continue;
    }
    out.append(pathBytes.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace platform
