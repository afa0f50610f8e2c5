/*
 * Answers the controls' questions about colours, fonts, scrolling and modifier keys from the
 * running QApplication. Colours, scroll bar sizes and the wheel setting are asked of Qt at each
 * call, so a new palette or style counts from the next one. InstallForProcess puts one shared
 * instance behind SystemSettings(); until it has run, code reading through that function gets
 * other settings.
 */
#include "platform/qt/qt_system_settings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QStyle>

#include "platform/qt/qt_font.h"
#include "platform/qt/qt_form_font.h"
#include "platform/qt/qt_text.h"

namespace platform {

Size QtTextMeasurer::TextExtent(const LogFont* font, std::string_view text) {
  // A null font is looked up through SystemSettings(), so whichever settings are installed choose
  // it, not necessarily the Qt ones.
  const QFont f = ToQFont(font ? *font : SystemSettings().MessageFont());
  // The height is the font's own, whatever the text: an empty string still measures one full line
  // high.
  return Size{TextWidth(f, ToQString(text)), QFontMetrics(f).height()};
}

ColorRef QtSystemSettings::Color(SysColor which) const {
  const QPalette palette = QApplication::palette();
  switch (which) {
    case SysColor::WindowText: return FromQColor(palette.color(QPalette::Text));
    case SysColor::Window: return FromQColor(palette.color(QPalette::Base));
    case SysColor::Face3D: return FromQColor(palette.color(QPalette::Button));
    case SysColor::Shadow3D: return FromQColor(palette.color(QPalette::Mid));
    case SysColor::Highlight3D: return FromQColor(palette.color(QPalette::Light));
    case SysColor::DarkShadow3D: return FromQColor(palette.color(QPalette::Shadow));
    case SysColor::Highlight: return FromQColor(palette.color(QPalette::Highlight));
    case SysColor::HighlightText: return FromQColor(palette.color(QPalette::HighlightedText));
  }
  return 0;
}

// The grids' fixed cells and curve grids sit on the comparison form, whose
// cells were sized for the form's own font (Arial 8 pt, or its metric twin);
// the desktop's general font is wider and would not fit them.
LogFont QtSystemSettings::MessageFont() const { return FromQFont(FormFont()); }

int QtSystemSettings::WheelScrollLines() const {
  const int lines = QApplication::wheelScrollLines();
  // A reading of zero or less becomes 3, so the -1 for page scrolling is not returned here.
  return lines > 0 ? lines : 3;
}

int QtSystemSettings::VerticalScrollBarWidth() const {
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int QtSystemSettings::HorizontalScrollBarHeight() const {
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

bool QtSystemSettings::IsKeyDown(unsigned virtualKey) const {
  // Asks the window system for the keys held now; keyboardModifiers() would give the state as of
  // the last event handled.
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  if (virtualKey == VK_SHIFT) return mods & Qt::ShiftModifier;
  if (virtualKey == VK_CONTROL) return mods & Qt::ControlModifier;
  return false;
}

void QtSystemSettings::InstallForProcess() {
  static QtSystemSettings settings;
  // Only the address is stored, hence the static object. If other settings were installed
  // meanwhile, a further call puts these back.
  if (&SystemSettings() != &settings) InstallSystemSettings(&settings);
}

}  // namespace platform
