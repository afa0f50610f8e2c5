#pragma once
#include <QColor>
#include <QFont>
#include <QString>

#include "platform/gdi_types.h"
#include "platform/log_font.h"

namespace platform {

// A font description as Qt draws it. A positive height is the cell height
// (the font is chosen so that its line height fits), a negative one the
// character height in pixels.
QFont ToQFont(const LogFont& font);
// The description of a desktop font, its height as a character height.
LogFont FromQFont(const QFont& font);

// The width text takes drawn in `font`, rounded up to whole pixels: what a
// box must be to hold it uncut.
int TextWidth(const QFont& font, const QString& text);

QColor ToQColor(ColorRef color);
ColorRef FromQColor(const QColor& color);

}  // namespace platform
