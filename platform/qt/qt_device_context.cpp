/*
 * Carries out device-context calls on a QPainter. Text colour and font live in a state record of
 * this object, which SaveDC and RestoreDC stack, and reach the painter only when DrawText runs.
 * Frames, edges and straight polyline segments all come down to FillSolidRect, which keeps them
 * exact to the pixel. DrawText also tells a process-wide listener, when one is set, about text
 * that did not fit.
 */
#include "platform/qt/qt_device_context.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>

#include "platform/qt/qt_font.h"
#include "platform/qt/qt_text.h"
#include "platform/system_settings.h"

namespace platform {

// The painter is held by reference and must outlive this object.
QtDeviceContext::QtDeviceContext(QPainter& painter, const Rect& clip) : painter_(painter), clip_(clip) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

int QtDeviceContext::SaveDC() {
  saved_.push_back(state_);
  // The number is the stack depth after the push, so the first save gives 1 and 0 is never a valid
  // one.
  return static_cast<int>(saved_.size());
}

void QtDeviceContext::RestoreDC(int saved) {
  if (saved <= 0 || saved > static_cast<int>(saved_.size())) return;
  state_ = saved_[static_cast<size_t>(saved - 1)];
  // Drops the restored entry and all saved after it: with three saved, RestoreDC(2) takes the
  // second and leaves one.
  saved_.resize(static_cast<size_t>(saved - 1));
}

ColorRef QtDeviceContext::SetTextColor(ColorRef color) {
  ColorRef previous = state_.textColor;
  state_.textColor = color;
  return previous;
}

const LogFont* QtDeviceContext::SelectFont(const LogFont* font) {
  const LogFont* previous = state_.font;
  // Only the pointer is kept, so the LogFont must stay alive while it is selected or held in a
  // saved state. Null selects the system's message font.
  state_.font = font;
  return previous;
}

QFont QtDeviceContext::CurrentFont() const {
  if (state_.font) return ToQFont(*state_.font);
  return ToQFont(SystemSettings().MessageFont());
}

void QtDeviceContext::FillSolidRect(const Rect& r, ColorRef color) {
  if (r.IsEmpty()) return;
  painter_.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(color));
}

void QtDeviceContext::FrameRect(const Rect& r, ColorRef color) {
  if (r.IsEmpty()) return;
  // The frame lies inside the rectangle: with left 0 and right 10, its right side is pixel column
  // 9.
  FillSolidRect({r.left, r.top, r.right, r.top + 1}, color);
  FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
  FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, color);
  FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, color);
}

void QtDeviceContext::DrawEdgeSunkenInner(const Rect& r) {
  if (r.IsEmpty()) return;
  ISystemSettings& sys = SystemSettings();
  const ColorRef dark = sys.Color(SysColor::DarkShadow3D);
  const ColorRef light = sys.Color(SysColor::Face3D);
  // The dark strips stop one pixel short, leaving the top-right and bottom-left corners to the
  // light ones.
  FillSolidRect({r.left, r.top, r.right - 1, r.top + 1}, dark);
  FillSolidRect({r.left, r.top, r.left + 1, r.bottom - 1}, dark);
  FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, light);
  FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, light);
}

void QtDeviceContext::Polyline(const Point* points, int count, ColorRef pen) {
  if (count < 2) return;
  // Every segment covers its start but not its end; the next segment starts
  // there, so only the very last point stays undrawn.
  for (int i = 0; i + 1 < count; ++i) {
    const Point a = points[i], b = points[i + 1];
    if (a.y == b.y) {
      // Going left, the span shifts by one to keep the start and drop the end: from x = 5 to x = 2
      // it fills pixels 3 to 5.
      if (a.x < b.x)
        FillSolidRect({a.x, a.y, b.x, a.y + 1}, pen);
      else if (a.x > b.x)
        FillSolidRect({b.x + 1, a.y, a.x + 1, a.y + 1}, pen);
    } else if (a.x == b.x) {
      if (a.y < b.y)
        FillSolidRect({a.x, a.y, a.x + 1, b.y}, pen);
      else
        FillSolidRect({a.x, b.y + 1, a.x + 1, a.y + 1}, pen);
    } else {
      QPen qpen(ToQColor(pen));
      // Width 0 is Qt's cosmetic pen, one pixel wide under any painter transform.
      qpen.setWidth(0);
      painter_.setPen(qpen);
      painter_.drawLine(a.x, a.y, b.x, b.y);
    }
  }
}

void QtDeviceContext::InvertRect(const Rect& r) {
  if (r.IsEmpty()) return;
  const QPainter::CompositionMode mode = painter_.compositionMode();
  // Exclusive-or with white flips the colour bits, so inverting the same rectangle again brings
  // the old colours back. The previous mode must return afterwards, or later drawing would be
  // combined the same way.
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::white);
  painter_.setCompositionMode(mode);
}

namespace {
QtDeviceContext::TextCutListener& CutListener() {
  static QtDeviceContext::TextCutListener listener;
  return listener;
}
}  // namespace

QtDeviceContext::TextCutListener QtDeviceContext::SetTextCutListener(TextCutListener listener) {
  // The old listener is handed back so that a caller can put it in place again when done.
  TextCutListener previous = std::move(CutListener());
  CutListener() = std::move(listener);
  return previous;
}

bool QtDeviceContext::WatchingCuts() { return static_cast<bool>(CutListener()); }

void QtDeviceContext::ReportCut(std::string_view text, const Rect& box) {
  if (CutListener()) CutListener()(text, box);
}

void QtDeviceContext::DrawText(std::string_view text, const Rect& r, unsigned format) {
  if (r.IsEmpty() || text.empty()) return;
  const QFont font = CurrentFont();
  painter_.setFont(font);
  painter_.setPen(ToQColor(state_.textColor));
  int align = 0;
  if (format & DT_CENTER)
    align |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    align |= Qt::AlignRight;
  else
    align |= Qt::AlignLeft;
  // Vertical placement counts only together with DT_SINGLELINE; other text starts at the top.
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
    align |= Qt::AlignVCenter;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
    align |= Qt::AlignBottom;
  else
    align |= Qt::AlignTop;
  if (format & DT_WORDBREAK) align |= Qt::TextWordWrap;
  const QRect box(r.left, r.top, r.Width(), r.Height());
  QString s = ToQString(text);
  // Shortened only when it does not fit by the same measure TextExtent
  // reports, so a text measured as fitting is drawn whole.
  bool elided = false;
  if ((format & DT_END_ELLIPSIS) && TextWidth(font, s) > box.width()) {
    s = QFontMetrics(font).elidedText(s, Qt::ElideRight, box.width());
    elided = true;
  }
  const bool clip = !(format & DT_NOCLIP);
  // The measuring below is done only while someone listens.
  if (WatchingCuts()) {
    bool cut = elided;
    // With DT_NOCLIP nothing is trimmed at the box, so only an ellipsis counts as a cut.
    if (clip && !cut) {
      // Across, the text's advance where Qt puts it; up and down its ink
      // (glyph bounds are too coarse across, the line too tall up and down).
      const QFontMetricsF fm(font);
      const QRectF line = painter_.boundingRect(QRectF(box), align, s);
      // The tight bounds are relative to the baseline; adding the line's top and the ascent moves
      // them into the box's coordinates. Wrapped text is judged by its whole laid-out rectangle
      // instead.
      const QRectF ink = (align & Qt::TextWordWrap) ? line : fm.tightBoundingRect(s).translated(0, line.top() + fm.ascent());
      constexpr qreal kSlack = 0.5;  // anti-aliased edges may touch the next pixel
      cut = line.left() < box.left() - kSlack || line.right() > box.left() + box.width() + kSlack ||
            ink.top() < box.top() - kSlack || ink.bottom() > box.top() + box.height() + kSlack;
    }
    // The listener gets the full text as passed in, not the shortened one.
    if (cut) ReportCut(text, r);
  }
  // Keeps the clip to this one text. Font and pen were set before the save, so they stay on the
  // painter.
  painter_.save();
  if (clip) painter_.setClipRect(box, Qt::IntersectClip);
  painter_.drawText(box, align, s);
  painter_.restore();
}

Size QtDeviceContext::TextExtent(std::string_view text) {
  const QFont font = CurrentFont();
  // The height is the font's line height whatever the text, even an empty one.
  return Size{TextWidth(font, ToQString(text)), QFontMetrics(font).height()};
}

bool QtDeviceContext::ClipBox(Rect* box) {
  // Answers the area given at construction, not the painter's current clip; a null box is
  // accepted.
  if (box) *box = clip_;
  return true;
}

}  // namespace platform
