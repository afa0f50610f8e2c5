#pragma once
#include <QFont>
#include <QPainter>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/device_context.h"

namespace platform {

// Draws on a QPainter (a back buffer, inside a paint event) with the
// meaning of the device-context port: pixel-exact fills and lines, no
// anti-aliasing, right and bottom edges excluded.
class QtDeviceContext : public IDeviceContext {
 public:
  // clip: the area that needs painting, in the painter's coordinates.
  QtDeviceContext(QPainter& painter, const Rect& clip);

  int SaveDC() override;
  void RestoreDC(int saved) override;
  void SetTransparentBackground() override { state_.transparent = true; }
  ColorRef SetTextColor(ColorRef color) override;
  const LogFont* SelectFont(const LogFont* font) override;
  void FillSolidRect(const Rect& rect, ColorRef color) override;
  void FrameRect(const Rect& rect, ColorRef color) override;
  void DrawEdgeSunkenInner(const Rect& rect) override;
  void Polyline(const Point* points, int count, ColorRef pen) override;
  void InvertRect(const Rect& rect) override;
  void DrawText(std::string_view text, const Rect& rect, unsigned format) override;
  Size TextExtent(std::string_view text) override;
  bool ClipBox(Rect* box) override;

  // Told of every text drawn cut: shortened with an ellipsis, or with ink
  // outside the box that clips it. Process-wide; empty (the default) tells
  // no one. Returns the previous listener.
  using TextCutListener = std::function<void(std::string_view text, const Rect& box)>;
  static TextCutListener SetTextCutListener(TextCutListener listener);
  static void ReportCut(std::string_view text, const Rect& box);
  static bool WatchingCuts();

 private:
  struct State {
    ColorRef textColor = 0;
    const LogFont* font = nullptr;
    bool transparent = false;
  };
  QFont CurrentFont() const;

  QPainter& painter_;
  Rect clip_;
  State state_;
  std::vector<State> saved_;
};

}  // namespace platform
