/*
 * Weighs colours by relative luminance and keeps a text colour only while its contrast with the
 * fill is high enough, falling back to black or white.
 */
#include "Comparison/controls/text_contrast.h"

#include <cmath>

namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(platform::ColorRef c) {
  return 0.2126 * Linear(platform::RedOf(c)) + 0.7152 * Linear(platform::GreenOf(c)) +
         0.0722 * Linear(platform::BlueOf(c));
}

}  // namespace

double ContrastRatio(platform::ColorRef a, platform::ColorRef b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The lighter colour goes on top, so argument order does not matter: equal colours give 1, black
  // and white give 1.05 / 0.05 = 21.
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

platform::ColorRef ReadableTextColour(platform::ColorRef fill, platform::ColorRef text) {
  if (ContrastRatio(fill, text) >= kReadableContrast) return text;
  constexpr platform::ColorRef kBlack = platform::Rgb(0, 0, 0);
  constexpr platform::ColorRef kWhite = platform::Rgb(255, 255, 255);
  return ContrastRatio(fill, kBlack) >= ContrastRatio(fill, kWhite) ? kBlack : kWhite;
}
