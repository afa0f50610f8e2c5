/*
 * Turns drawing requests into Call records instead of pixels, so a test can read back what was
 * drawn and how. Text colour, font and background mode form one state, which SaveDC and RestoreDC
 * stack and which DrawText copies into its record. Answers about text size and the clip box come
 * from public fields that a test can set.
 */
#include "platform/doubles/recording_device_context.h"

namespace platform {

int RecordingDeviceContext::SaveDC() {
  saved_.push_back(state_);
  ++saveDepth;
  return static_cast<int>(saved_.size());
}

// Tokens count from 1, and restoring one also drops the saves made after it: after three saves,
// RestoreDC(2) brings back the second state and leaves a depth of 1. A token out of range changes
// nothing.
void RecordingDeviceContext::RestoreDC(int saved) {
  if (saved <= 0 || saved > static_cast<int>(saved_.size())) return;
  state_ = saved_[saved - 1];
  saved_.resize(saved - 1);
  saveDepth = static_cast<int>(saved_.size());
}

ColorRef RecordingDeviceContext::SetTextColor(ColorRef color) {
  ColorRef previous = state_.textColor;
  state_.textColor = color;
  return previous;
}

const LogFont* RecordingDeviceContext::SelectFont(const LogFont* font) {
  const LogFont* previous = state_.font;
  state_.font = font;
  return previous;
}

void RecordingDeviceContext::FillSolidRect(const Rect& rect, ColorRef color) {
  calls.push_back({Op::Fill, rect, color, {}, {}, 0, {}, false});
}

void RecordingDeviceContext::FrameRect(const Rect& rect, ColorRef color) {
  calls.push_back({Op::Frame, rect, color, {}, {}, 0, {}, false});
}

void RecordingDeviceContext::DrawEdgeSunkenInner(const Rect& rect) {
  calls.push_back({Op::SunkenEdge, rect, 0, {}, {}, 0, {}, false});
}

void RecordingDeviceContext::Polyline(const Point* points, int count, ColorRef pen) {
  calls.push_back({Op::Polyline, {}, pen, std::vector<Point>(points, points + count), {}, 0, {}, false});
}

void RecordingDeviceContext::InvertRect(const Rect& rect) {
  calls.push_back({Op::Invert, rect, 0, {}, {}, 0, {}, false});
}

void RecordingDeviceContext::DrawText(std::string_view text, const Rect& rect, unsigned format) {
  Call c{Op::Text, rect, state_.textColor, {}, std::string(text), format, {}, state_.transparent};
  // SelectFont keeps only the pointer, so the font must live until here; the copy keeps the record
  // valid afterwards.
  if (state_.font) c.font = *state_.font;
  calls.push_back(std::move(c));
}

Size RecordingDeviceContext::TextExtent(std::string_view text) {
  return Size{static_cast<int>(text.size()) * charWidth, lineHeight};
}

bool RecordingDeviceContext::ClipBox(Rect* box) {
  if (!clip) return false;
  if (box) *box = *clip;
  return true;
}

std::vector<RecordingDeviceContext::Call> RecordingDeviceContext::Of(Op op) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.op == op) out.push_back(c);
  return out;
}

std::vector<std::string> RecordingDeviceContext::Texts() const {
  std::vector<std::string> out;
  for (const Call& c : calls)
    if (c.op == Op::Text) out.push_back(c.text);
  return out;
}

}  // namespace platform
