/*
 * Measures a font for dialog units and turns template rectangles into pixels.
 */
#include "platform/qt/qt_dialog_units.h"

#include <QFont>
#include <QFontMetrics>

namespace platform {

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Rounds the average to the nearest pixel: 390 / 26 = 15, and (15 + 1) / 2 = 8 for 7.5.
  return {(width / 26 + 1) / 2, fm.height()};
}

QRect DialogRect(int x, int y, int width, int height, DialogBaseUnits base) {
  const Rect r = DialogToPixels({x, y, x + width, y + height}, base);
  return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace platform
