#pragma once
#include "platform/system_settings.h"

namespace platform {

// Measures with Qt's font metrics.
class QtTextMeasurer : public ITextMeasurer {
 public:
  Size TextExtent(const LogFont* font, std::string_view text) override;
};

// The desktop as Qt sees it: palette colours, the form's font, the wheel
// setting, the style's scroll-bar size and the keyboard modifiers. Needs a
// QApplication.
class QtSystemSettings : public ISystemSettings {
 public:
  ColorRef Color(SysColor which) const override;
  LogFont MessageFont() const override;
  int WheelScrollLines() const override;
  int VerticalScrollBarWidth() const override;
  int HorizontalScrollBarHeight() const override;
  int BorderWidth() const override { return 0; }
  int BorderHeight() const override { return 0; }
  bool IsKeyDown(unsigned virtualKey) const override;
  ITextMeasurer* ScreenMeasurer() override { return &measurer_; }

  // Installs one instance for the whole process (idempotent).
  static void InstallForProcess();

 private:
  QtTextMeasurer measurer_;
};

}  // namespace platform
