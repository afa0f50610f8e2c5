#pragma once
#include <QRect>

#include "platform/dialog_units.h"

class QFont;

namespace platform {

// The dialog base units of a font: the average width of the 52 letters of the
// alphabet, rounded, and the font's line height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A template rectangle (left, top, width and height in dialog units) in pixels.
QRect DialogRect(int x, int y, int width, int height, DialogBaseUnits base);

}  // namespace platform
