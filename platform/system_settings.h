#pragma once
#include <string_view>

#include "platform/gdi_types.h"
#include "platform/log_font.h"

namespace platform {

enum class SysColor {
  WindowText,
  Window,
  Face3D,
  Shadow3D,
  Highlight3D,
  DarkShadow3D,
  Highlight,
  HighlightText,
};

// Key codes the controls handle (the values keyboard events carry).
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_SHIFT = 0x10;
constexpr unsigned VK_CONTROL = 0x11;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_DELETE = 0x2E;

// Modifier bits that mouse events carry.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;

// Measures text the way the screen would draw it.
class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // font null: the desktop's message font.
  virtual Size TextExtent(const LogFont* font, std::string_view text) = 0;
};

// What the controls read of the desktop, process-wide.
class ISystemSettings {
 public:
  virtual ~ISystemSettings() = default;
  virtual ColorRef Color(SysColor which) const = 0;
  virtual LogFont MessageFont() const = 0;
  // Rows per wheel notch; -1 asks for page scrolling.
  virtual int WheelScrollLines() const = 0;
  virtual int VerticalScrollBarWidth() const = 0;
  virtual int HorizontalScrollBarHeight() const = 0;
  virtual int BorderWidth() const = 0;
  virtual int BorderHeight() const = 0;
  // True while the key (VK_SHIFT, VK_CONTROL) is held.
  virtual bool IsKeyDown(unsigned virtualKey) const = 0;
  // Null when text cannot be measured (no screen).
  virtual ITextMeasurer* ScreenMeasurer() = 0;
};

// The settings in force: the installed ones, else a fixed fallback with the
// classic desktop colours, 3 wheel lines and no screen.
ISystemSettings& SystemSettings();
// Installs `settings` (not owned; null restores the fallback); returns the
// previous installation.
ISystemSettings* InstallSystemSettings(ISystemSettings* settings);

}  // namespace platform
