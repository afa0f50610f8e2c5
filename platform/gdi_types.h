#pragma once
#include <algorithm>
#include <cstdint>

namespace platform {

// Colours are 0x00BBGGRR, as tune pages and the grids store them.
using ColorRef = std::uint32_t;
constexpr ColorRef Rgb(int r, int g, int b) {
  return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return c & 0xFF; }
constexpr int GreenOf(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(ColorRef c) { return (c >> 16) & 0xFF; }
// "Use the default cell's colour" marker.
constexpr ColorRef kColorDefault = 0xFF000000u;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

// Right and bottom are exclusive unless a caller says otherwise (grid cell
// bounds are inclusive; fills exclude the right and bottom edge).
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  // False (and an empty result) when the two do not overlap.
  static bool Intersect(const Rect& a, const Rect& b, Rect* out) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) r = Rect{};
    if (out) *out = r;
    return !r.IsEmpty();
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform
