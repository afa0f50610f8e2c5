#pragma once
#include <QColor>
#include <QFont>

#include "platform/gdi_types.h"
#include "platform/log_font.h"

namespace platform {

// A font description as Qt draws it. A positive height is the cell height
// (the font is chosen so that its line height fits), a negative one the
// character height in pixels.
QFont ToQFont(const LogFont& font);
// The description of a desktop font, its height as a character height.
LogFont FromQFont(const QFont& font);

QColor ToQColor(ColorRef color);
ColorRef FromQColor(const QColor& color);

}  // namespace platform
