/*
 * Gives tests predictable text sizes, colours and a message font. The constructor puts the object
 * in place of the installed settings and the destructor puts those back, so nested instances must
 * end in reverse order.
 */
#include "platform/doubles/fake_system_settings.h"

namespace platform {

Size FixedTextMeasurer::TextExtent(const LogFont*, std::string_view text) {
  ++calls;
  int cx = 0;
  for (char c : text) {
    auto it = widths.find(c);
    // With the default widths "a b" measures 7 + 4 + 7 = 18.
    cx += it != widths.end() ? it->second : charWidth;
  }
  return Size{cx, lineHeight};
}

FakeSystemSettings::FakeSystemSettings() {
  colors = {
      {SysColor::WindowText, 0x000001}, {SysColor::Window, 0xFFFFFE},
      {SysColor::Face3D, 0xE0E0E0},     {SysColor::Shadow3D, 0x808080},
      {SysColor::Highlight3D, 0xFFFFF0}, {SysColor::DarkShadow3D, 0x404040},
      {SysColor::Highlight, 0xD77800},  {SysColor::HighlightText, 0xFFFFFD},
  };
  messageFont.height = -12;
  messageFont.weight = 400;
  messageFont.faceName = "Message";
  previous_ = InstallSystemSettings(this);
}

FakeSystemSettings::~FakeSystemSettings() { InstallSystemSettings(previous_); }

ColorRef FakeSystemSettings::Color(SysColor which) const {
  auto it = colors.find(which);
  // A colour missing from the map reads as 0, which no default colour uses.
  return it != colors.end() ? it->second : 0;
}

}  // namespace platform
