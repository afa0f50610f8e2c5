/*
 * Keeps the process-wide pointer to the settings in force and supplies fixed values while none is
 * installed. The pointer is read at each SystemSettings() call, so a reference kept from before an
 * installation still names the old object.
 */
#include "platform/system_settings.h"

namespace platform {
namespace {

// Used until a real desktop (or a test) installs its own settings.
class FallbackSettings : public ISystemSettings {
 public:
  ColorRef Color(SysColor which) const override {
    switch (which) {
      case SysColor::WindowText: return Rgb(0, 0, 0);
      case SysColor::Window: return Rgb(255, 255, 255);
      case SysColor::Face3D: return Rgb(240, 240, 240);
      case SysColor::Shadow3D: return Rgb(160, 160, 160);
      case SysColor::Highlight3D: return Rgb(255, 255, 255);
      case SysColor::DarkShadow3D: return Rgb(105, 105, 105);
      case SysColor::Highlight: return Rgb(0, 120, 215);
      case SysColor::HighlightText: return Rgb(255, 255, 255);
    }
    return 0;
  }
  LogFont MessageFont() const override {
    LogFont f;
    // In the Windows LOGFONT convention a negative height is the character height without internal
    // leading.
    f.height = -12;
    f.weight = 400;
    f.faceName = "Sans Serif";
    return f;
  }
  int WheelScrollLines() const override { return 3; }
  int VerticalScrollBarWidth() const override { return 17; }
  int HorizontalScrollBarHeight() const override { return 17; }
  int BorderWidth() const override { return 1; }
  int BorderHeight() const override { return 1; }
  bool IsKeyDown(unsigned) const override { return false; }
  ITextMeasurer* ScreenMeasurer() override { return nullptr; }
};

// Built at first use, so SystemSettings() works even while other static objects are being
// initialised.
FallbackSettings& Fallback() {
  static FallbackSettings fallback;
  return fallback;
}

// Whoever installs an object must keep it alive until another, or null, takes its place.
ISystemSettings* g_installed = nullptr;

}  // namespace

ISystemSettings& SystemSettings() { return g_installed ? *g_installed : Fallback(); }

ISystemSettings* InstallSystemSettings(ISystemSettings* settings) {
  // Null here means the fallback was in force; installing that null again brings it back.
  ISystemSettings* previous = g_installed;
  g_installed = settings;
  return previous;
}

}  // namespace platform
