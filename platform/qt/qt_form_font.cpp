/*
 * Builds a font sized in points, so its pixel size follows the screen's DPI.
 */
#include "platform/qt/qt_form_font.h"

namespace platform {

QFont FormFont() {
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(8);
  return f;
}

}  // namespace platform
