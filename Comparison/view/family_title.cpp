/*
 * Expands a numbered label in one pass over the text, so inserted digits are never scanned for
 * markers again.
 */
#include "Comparison/view/family_title.h"

namespace tune::view::pages {

std::string FamilyTitle(const char* label, int n) {
  std::string out;
  for (const char* p = label; *p != '\0'; ++p) {
    // p[1] is at worst the terminator, so a final "%" falls to the last branch and is kept.
    if (p[0] == '%' && p[1] == 'i') {
      out += std::to_string(n++);
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace tune::view::pages
