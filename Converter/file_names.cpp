/*
 * Carries names between the tune's Windows-1252 texts and the byte names on a Linux disk. Both
 * finders end in FindName, which reads each disk name through NameAsUtf8 and compares it folded by
 * FoldUtf8. TuneFileName goes the other way and builds a disk name out of a record's name. There
 * are two folds because FoldCase works on single bytes while FoldUtf8 must keep multi-byte
 * characters whole.
 */
#include "Converter/file_names.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "tunefile/tune_file_name.h"
#include "platform/cp1252.h"
#include "platform/path_text.h"

namespace converter {
namespace {

unsigned char Fold(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // 0xD7 is the multiplication sign and has no lower case; the range stops before 0xDF, the sharp
  // s, for the same reason.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
  }
}

constexpr size_t kMaxFileName = 255;  // bytes of one Linux path component
using tune::kTuneFileSuffix;

// Cuts UTF-8 text to at most n bytes without splitting a character.
std::string CutUtf8(std::string s, size_t n) {
  if (s.size() <= n) return s;
  // s[at] is the first byte dropped. While it is a continuation byte the cut moves back, so with n
  // = 250 and a two-byte character at 249 and 250, 249 bytes remain.
  size_t at = n;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  s.resize(at);
  return s;
}

}  // namespace

std::string FoldCase(std::string_view cp1252) {
  std::string out(cp1252);
  for (char& c : out) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
  return out;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return FoldCase(text.substr(text.size() - suffix.size())) == FoldCase(suffix);
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\") == std::string_view::npos;
}

std::string NameAsUtf8(std::string_view diskName) {
  return platform::IsValidUtf8(diskName) ? std::string(diskName) : platform::Cp1252ToUtf8(diskName);
}

namespace {

// UTF-8 text folded to lower case for the letters Windows-1252 has in both
// cases; other characters stay as they are.
std::string FoldUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 'A' && b <= 'Z') {
      out += static_cast<char>(b + 32);
    } else if (b == 0xC3 && i + 1 < s.size()) {  // U+00C0..U+00FF
      // The capitals' second byte moves up by 0x20: C3 89 (E acute) becomes C3 A9. 97 is the
      // multiplication sign and 9F the sharp s, so both stay.
      const auto c = static_cast<unsigned char>(s[i + 1]);
      out += static_cast<char>(b);
      out += static_cast<char>(c >= 0x80 && c <= 0x9E && c != 0x97 ? c + 0x20 : c);
      ++i;
    } else if ((b == 0xC5) && i + 1 < s.size()) {  // S caron, OE, Z caron, Y diaeresis
      const auto c = static_cast<unsigned char>(s[i + 1]);
      // These capitals sit one code point below their small letters: C5 A0 becomes C5 A1.
      if (c == 0xA0 || c == 0x92 || c == 0xBD) {
        out += static_cast<char>(b);
        out += static_cast<char>(c + 1);
      } else if (c == 0xB8) {
        // The small y diaeresis is U+00FF, so the lead byte changes too.
        out += "\xC3\xBF";
      } else {
        out += static_cast<char>(b);
        out += static_cast<char>(c);
      }
      ++i;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

const SourceEntry* FindName(const SourceFolder& folder, const std::string& exactUtf8, std::string_view exactBytes) {
  // Exact matches come first, so a file differing only in case never wins over one spelled as
  // asked. The raw bytes are tried as well, for disk names that are not UTF-8.
  if (const SourceEntry* e = folder.Find(exactUtf8)) return e;
  if (const SourceEntry* e = folder.Find(exactBytes)) return e;
  const std::string want = FoldUtf8(exactUtf8);
  for (const SourceEntry& e : folder.entries)  // sorted: the first match is the smallest name
    if (FoldUtf8(NameAsUtf8(e.name)) == want) return &e;
  return nullptr;
}

}  // namespace

const SourceEntry* FindLegacyName(const SourceFolder& folder, std::string_view cp1252) {
  return FindName(folder, platform::Cp1252ToUtf8(cp1252), cp1252);
}

const SourceEntry* FindGlobalFile(const SourceFolder& folder, std::string_view title) {
  const std::string bytes = std::string(title) + ".kvx";
  return FindName(folder, NameAsUtf8(title) + ".kvx", bytes);
}

std::string TuneFileName(std::string_view recordName, const std::string& fallback) {
  std::string name = platform::Cp1252ToUtf8(recordName);
  // Going byte by byte is harmless to UTF-8, whose multi-byte characters use only bytes from 0x80
  // up.
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = fallback;
  if (EndsWithNoCase(name, kTuneFileSuffix)) {
    // A suffix already there keeps its own letter case unless the name is too long; then the stem
    // is cut and the standard suffix put back.
    if (name.size() > kMaxFileName)
      name = CutUtf8(name.substr(0, name.size() - kTuneFileSuffix.size()), kMaxFileName - kTuneFileSuffix.size()) +
             std::string(kTuneFileSuffix);
    return name;
  }
  // Cutting before appending keeps the suffix whole and the result within 255 bytes.
  return CutUtf8(name, kMaxFileName - kTuneFileSuffix.size()) + std::string(kTuneFileSuffix);
}

std::string LogText(const fs::path& p) { return platform::PathText(p.native()); }

std::string TuneText(std::string_view cp1252) { return platform::PathText(platform::Cp1252ToUtf8(cp1252)); }

std::string SlotNameOf(const fs::path& file) {
  const std::string name = file.filename().native();
  return platform::IsValidUtf8(name) ? platform::Utf8ToCp1252(name) : name;
}

}  // namespace converter
