/*
 * Formats and parses numbers with a point as the decimal mark, whatever locale the program runs
 * in. Formatting switches the calling thread's locale for the length of one call, while parsing
 * passes the locale as an argument and leaves the thread alone.
 */
#include "Comparison/controls/c_locale_text.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Switches this thread to the "C" locale for its lifetime.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

std::string VFormatC(const char* format, va_list args) {
  CLocaleScope scope;
  va_list copy;
  va_copy(copy, args);
  // This pass only measures and uses up the copy, leaving args unread for the second. 2.5 by
  // "%.1f" gives n = 3, hence a buffer of 4 with the terminator.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormatC(format, args);
  va_end(args);
  return s;
}

double AtofC(const char* text) {
  if (!text) return 0.0;
  return strtod_l(text, nullptr, CLocale());
}
