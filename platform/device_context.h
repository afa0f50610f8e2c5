#pragma once
#include <string_view>

#include "platform/gdi_types.h"
#include "platform/log_font.h"

namespace platform {

// DrawText format flags (the values the tune grids store in their cells).
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// A drawing surface with the meaning the controls rely on:
// - rectangles passed to fills and frames exclude their right and bottom edge;
// - a line from a to b covers a but not b (its last pixel is left out);
// - colours are 0x00BBGGRR;
// - fonts are selected by description; a null font means the surface's own.
class IDeviceContext {
 public:
  virtual ~IDeviceContext() = default;

  // Nested save/restore of colours, font and background mode.
  virtual int SaveDC() = 0;
  virtual void RestoreDC(int saved) = 0;

  virtual void SetTransparentBackground() = 0;
  virtual ColorRef SetTextColor(ColorRef color) = 0;
  // Returns the previous selection (null: the surface's own font).
  virtual const LogFont* SelectFont(const LogFont* font) = 0;

  virtual void FillSolidRect(const Rect& rect, ColorRef color) = 0;
  // A one-pixel frame just inside rect.
  virtual void FrameRect(const Rect& rect, ColorRef color) = 0;
  // A sunken inner edge one pixel wide just inside rect.
  virtual void DrawEdgeSunkenInner(const Rect& rect) = 0;
  // Connected one-pixel lines through the points; the last point is not drawn.
  virtual void Polyline(const Point* points, int count, ColorRef pen) = 0;
  void Line(Point from, Point to, ColorRef pen) {
    const Point pts[2] = {from, to};
    Polyline(pts, 2, pen);
  }
  // Inverts every pixel of rect (drawing it twice restores the picture).
  virtual void InvertRect(const Rect& rect) = 0;

  virtual void DrawText(std::string_view text, const Rect& rect, unsigned format) = 0;
  virtual Size TextExtent(std::string_view text) = 0;

  // The area that needs painting; false when there is none to be had.
  virtual bool ClipBox(Rect* box) = 0;
};

}  // namespace platform
