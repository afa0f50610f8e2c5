/*
 * Converts fonts and colours between the platform's descriptions and Qt's, and measures text in
 * whole pixels.
 */
#include "platform/qt/qt_font.h"

#include <QColor>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "platform/gdi_types.h"
#include "platform/qt/qt_text.h"

namespace platform {

QFont ToQFont(const LogFont& font) {
  QFont f;
  if (!font.faceName.empty()) f.setFamily(ToQString(font.faceName));
  if (font.weight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  if (font.height < 0) {
    f.setPixelSize(-font.height);
  } else if (font.height > 0) {
    // Largest character size whose line still fits the cell height.
    int size = font.height;
    // Starts at the cell height and shrinks: for 16, if the line at size 16 is 19 pixels high, the
    // size drops until the line fits 16 or the size is 1.
    f.setPixelSize(size);
    while (size > 1 && QFontMetrics(f).height() > font.height) f.setPixelSize(--size);
  }
  return f;
}

LogFont FromQFont(const QFont& font) {
  LogFont f;
  QFontInfo info(font);
  // QFontInfo gives pixels even for a font set in points, where QFont::pixelSize() is -1.
  f.height = -std::max(1, info.pixelSize());
  f.weight = font.weight();
  f.italic = font.italic();
  f.underline = font.underline();
  f.faceName = FromQString(info.family());
  return f;
}

int TextWidth(const QFont& font, const QString& text) {
  // The small allowance absorbs rounding noise: 12.0004 gives 12, but 12.3 gives 13.
  return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text) - 1e-3));
}

QColor ToQColor(ColorRef color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

ColorRef FromQColor(const QColor& color) { return Rgb(color.red(), color.green(), color.blue()); }

}  // namespace platform
