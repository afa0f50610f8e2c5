#pragma once
#include <map>
#include <set>

#include "platform/system_settings.h"

namespace platform {

// Measures with fixed metrics: every character is `charWidth` wide unless
// `widths` names it; every line is `lineHeight` high. A font's height, when
// given and positive, scales nothing: metrics are the same for every font,
// so results are easy to predict.
class FixedTextMeasurer : public ITextMeasurer {
 public:
  Size TextExtent(const LogFont* font, std::string_view text) override;

  int charWidth = 7;
  int lineHeight = 13;
  std::map<char, int> widths{{' ', 4}};
  int calls = 0;
};

// Settings with distinct colours, a scripted key state and a measurer that
// can be taken away. Installs itself for its lifetime.
class FakeSystemSettings : public ISystemSettings {
 public:
  FakeSystemSettings();
  ~FakeSystemSettings() override;
  FakeSystemSettings(const FakeSystemSettings&) = delete;
  FakeSystemSettings& operator=(const FakeSystemSettings&) = delete;

  ColorRef Color(SysColor which) const override;
  LogFont MessageFont() const override { return messageFont; }
  int WheelScrollLines() const override { return wheelLines; }
  int VerticalScrollBarWidth() const override { return scrollBarSize; }
  int HorizontalScrollBarHeight() const override { return scrollBarSize; }
  // Bars of the fake host take exactly scrollBarSize pixels.
  int BorderWidth() const override { return 0; }
  int BorderHeight() const override { return 0; }
  bool IsKeyDown(unsigned virtualKey) const override { return keysDown.count(virtualKey) != 0; }
  ITextMeasurer* ScreenMeasurer() override { return hasScreen ? &measurer : nullptr; }

  std::map<SysColor, ColorRef> colors;
  LogFont messageFont;
  int wheelLines = 3;
  int scrollBarSize = 17;
  std::set<unsigned> keysDown;
  bool hasScreen = true;
  FixedTextMeasurer measurer;

 private:
  ISystemSettings* previous_;
};

}  // namespace platform
