#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/device_context.h"

namespace platform {

// Records every drawing call with the state it was made in.
class RecordingDeviceContext : public IDeviceContext {
 public:
  enum class Op { Fill, Frame, SunkenEdge, Polyline, Invert, Text };
  struct Call {
    Op op;
    Rect rect;              // Fill, Frame, SunkenEdge, Invert, Text
    ColorRef color = 0;     // Fill, Frame and Polyline colour; Text: text colour
    std::vector<Point> points;  // Polyline
    std::string text;       // Text
    unsigned format = 0;    // Text
    std::optional<LogFont> font;  // Text: the selected font
    bool transparent = false;     // Text: background mode
  };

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

  // Calls of one kind, in order.
  std::vector<Call> Of(Op op) const;
  // Texts drawn, in order.
  std::vector<std::string> Texts() const;

  std::vector<Call> calls;
  std::optional<Rect> clip = Rect{0, 0, 10000, 10000};  // nullopt: ClipBox fails
  int charWidth = 7;
  int lineHeight = 13;
  int saveDepth = 0;  // open SaveDC calls

 private:
  struct State {
    ColorRef textColor = 0;
    const LogFont* font = nullptr;
    bool transparent = false;
  };
  State state_;
  std::vector<State> saved_;
};

}  // namespace platform
