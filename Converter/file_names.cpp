#include "Converter/file_names.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/cp1252.h"

namespace converter {
namespace {

unsigned char Fold(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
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
constexpr std::string_view kKora = ".kora";

// Cuts UTF-8 text to at most n bytes without splitting a character.
std::string CutUtf8(std::string s, size_t n) {
  if (s.size() <= n) return s;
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

std::optional<fs::path> FindInFolder(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  const fs::path exact = folder / name;
  if (fs::is_regular_file(exact, ec)) return exact;
  const std::string want = FoldCase(platform::Utf8ToCp1252(name));
  std::vector<fs::path> matches;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (FoldCase(platform::Utf8ToCp1252(n)) != want) continue;
    std::error_code e2;
    if (fs::is_regular_file(it->path(), e2)) matches.push_back(it->path());
  }
  if (matches.empty()) return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
}

std::string TuneFileName(std::string_view recordName, const std::string& fallback) {
  std::string name = platform::Cp1252ToUtf8(recordName);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = fallback;
  if (EndsWithNoCase(name, kKora)) {
    if (name.size() > kMaxFileName) name = CutUtf8(name.substr(0, name.size() - kKora.size()), kMaxFileName - kKora.size()) + std::string(kKora);
    return name;
  }
  return CutUtf8(name, kMaxFileName - kKora.size()) + std::string(kKora);
}

std::string LogText(const fs::path& p) { return platform::Utf8ToCp1252(p.string()); }

std::string SlotNameOf(const fs::path& file) { return platform::Utf8ToCp1252(file.filename().string()); }

}  // namespace converter
