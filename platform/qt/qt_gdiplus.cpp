#include "platform/qt/qt_gdiplus.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "platform/qt/qt_device_context.h"
#include "platform/qt/qt_text.h"

namespace platform::gdip {

namespace {

QColor ToQColor(Argb c) { return QColor::fromRgba(c); }

QPointF ToQ(PointF p) { return {p.x, p.y}; }
QRectF ToQ(const RectF& r) { return {r.x, r.y, r.width, r.height}; }

QPolygonF ToPolygon(std::span<const PointF> points) {
  QPolygonF polygon;
  polygon.reserve(static_cast<int>(points.size()));
  for (PointF p : points) polygon << ToQ(p);
  return polygon;
}

QPainterPath OddEvenPath(const std::vector<std::vector<PointF>>& figures) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const auto& figure : figures) {
    if (figure.empty()) continue;
    path.addPolygon(ToPolygon(figure));
    path.closeSubpath();
  }
  return path;
}

QPen ToQPen(const Pen& pen) {
  return QPen(QBrush(ToQColor(pen.color)), pen.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

Qt::Alignment ToQAlignment(const StringFormat& format) {
  Qt::Alignment a;
  switch (format.alignment) {
    case StringAlignment::Near: a |= Qt::AlignLeft; break;
    case StringAlignment::Center: a |= Qt::AlignHCenter; break;
    case StringAlignment::Far: a |= Qt::AlignRight; break;
  }
  switch (format.lineAlignment) {
    case StringAlignment::Near: a |= Qt::AlignTop; break;
    case StringAlignment::Center: a |= Qt::AlignVCenter; break;
    case StringAlignment::Far: a |= Qt::AlignBottom; break;
  }
  return a;
}

const QTransform kHalfPixel = QTransform::fromTranslate(0.5, 0.5);

// The painter's surface in the units the painter draws in.
QSizeF LogicalSize(const QPaintDevice* device) {
  if (const auto* image = dynamic_cast<const QImage*>(device)) return image->deviceIndependentSize();
  return QSizeF(device->width(), device->height());
}

}  // namespace

QFont ToQFont(const Font& font) {
  QFont f(QString::fromUtf8(font.family.data(), static_cast<int>(font.family.size())));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.emSizePoints * 96.0 / 72.0))));
  f.setWeight(font.style == FontStyle::Bold ? QFont::Bold : QFont::Normal);
  return f;
}

QtBitmap::QtBitmap(int width, int height, qreal ratio)
    : image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
            QImage::Format_ARGB32_Premultiplied),
      width_(width),
      height_(height) {
  if (image.isNull()) return;
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
}

QtGraphics::QtGraphics(QtBitmap& bitmap)
    : own_(std::make_unique<QPainter>(&bitmap.image)), painter_(own_.get()), base_(painter_->worldTransform()) {}

QtGraphics::QtGraphics(QPainter& borrowed) : painter_(&borrowed), base_(borrowed.worldTransform()) {}

QtGraphics::~QtGraphics() {
  if (own_) {
    own_->end();
  } else {
    painter_->setWorldTransform(base_);
  }
}

GraphicsContainer QtGraphics::BeginContainer() {
  saved_.push_back(state_);
  return static_cast<GraphicsContainer>(saved_.size());
}

Status QtGraphics::EndContainer(GraphicsContainer container) {
  if (container == 0 || container > saved_.size()) return Status::InvalidParameter;
  state_ = saved_[container - 1];
  saved_.resize(container - 1);
  return Status::Ok;
}

Status QtGraphics::SetSmoothingMode(SmoothingMode mode) {
  state_.smoothing = mode;
  return Status::Ok;
}
Status QtGraphics::SetInterpolationMode(InterpolationMode mode) {
  state_.interpolation = mode;
  return Status::Ok;
}
Status QtGraphics::SetTextRenderingHint(TextRenderingHint hint) {
  state_.textHint = hint;
  return Status::Ok;
}

Status QtGraphics::RotateTransform(float degrees, MatrixOrder order) {
  QTransform r;
  r.rotate(degrees);
  // Qt maps row vectors: p * A * B applies A first.
  state_.world = order == MatrixOrder::Prepend ? r * state_.world : state_.world * r;
  return Status::Ok;
}

Status QtGraphics::TranslateTransform(float dx, float dy, MatrixOrder order) {
  const QTransform t = QTransform::fromTranslate(dx, dy);
  state_.world = order == MatrixOrder::Prepend ? t * state_.world : state_.world * t;
  return Status::Ok;
}

Status QtGraphics::ResetTransform() {
  state_.world = QTransform();
  return Status::Ok;
}

void QtGraphics::PrepareVector() {
  painter_->setWorldTransform(state_.world * kHalfPixel * base_);
  painter_->setRenderHint(QPainter::Antialiasing, state_.smoothing == SmoothingMode::AntiAlias);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform,
                          state_.interpolation == InterpolationMode::HighQualityBicubic);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

void QtGraphics::PrepareImage() {
  painter_->setWorldTransform(state_.world * base_);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform,
                          state_.interpolation == InterpolationMode::HighQualityBicubic);
}

void QtGraphics::Fill(const QPainterPath& area, const Brush& brush) {
  if (const auto* solid = std::get_if<SolidBrush>(&brush)) {
    PrepareVector();
    painter_->fillPath(area, QBrush(ToQColor(solid->color)));
    return;
  }
  FillPathGradient(area, std::get<PathGradientBrush>(brush));
}

// The gradient is a fan of triangles (centre, edge start, edge end); in each
// the colour runs linearly from the centre to the edge, which is what running
// along every ray from the centre means for a straight edge. The fan is drawn
// without anti-aliasing into a device-space picture (so the triangles meet
// without seams) that then fills the area with smooth edges.
void QtGraphics::FillPathGradient(const QPainterPath& area, const PathGradientBrush& brush) {
  if (brush.boundary.size() < 3) return;
  QPainterPath boundary = OddEvenPath({brush.boundary});
  const QPainterPath shape = area.intersected(boundary);
  const QTransform toDevice = state_.world * kHalfPixel * base_;
  const QRect box = toDevice.map(shape).boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
  if (box.isEmpty()) return;

  QImage fan(box.size(), QImage::Format_ARGB32_Premultiplied);
  if (fan.isNull()) return;
  fan.fill(ToQColor(brush.edgeColor));
  {
    QPainter p(&fan);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setWorldTransform(toDevice * QTransform::fromTranslate(-box.x(), -box.y()));
    const QPointF c = ToQ(brush.center);
    const size_t n = brush.boundary.size();
    for (size_t i = 0; i < n; ++i) {
      const QPointF a = ToQ(brush.boundary[i]);
      const QPointF b = ToQ(brush.boundary[(i + 1) % n]);
      const QPointF ab = b - a;
      const double len2 = QPointF::dotProduct(ab, ab);
      if (len2 == 0) continue;
      const double t = QPointF::dotProduct(c - a, ab) / len2;
      const QPointF foot = a + ab * t;
      if (foot == c) continue;  // centre on the edge: the triangle is flat
      QLinearGradient gradient(c, foot);
      gradient.setColorAt(0, ToQColor(brush.centerColor));
      gradient.setColorAt(1, ToQColor(brush.edgeColor));
      QPolygonF triangle;
      triangle << c << a << b;
      p.setBrush(gradient);
      p.drawPolygon(triangle);
    }
  }

  PrepareVector();
  QBrush texture(fan);
  bool invertible = false;
  const QTransform fromDevice = toDevice.inverted(&invertible);
  if (!invertible) return;
  texture.setTransform(QTransform::fromTranslate(box.x(), box.y()) * fromDevice);
  painter_->fillPath(shape, texture);
}

Status QtGraphics::FillRectangle(const Brush& brush, const RectF& rect) {
  QPainterPath path;
  path.addRect(ToQ(rect));
  Fill(path, brush);
  return Status::Ok;
}

Status QtGraphics::DrawRectangle(const Pen& pen, const RectF& rect) {
  PrepareVector();
  painter_->setPen(ToQPen(pen));
  painter_->setBrush(Qt::NoBrush);
  painter_->drawRect(ToQ(rect));
  return Status::Ok;
}

Status QtGraphics::DrawLine(const Pen& pen, PointF from, PointF to) {
  PrepareVector();
  painter_->setPen(ToQPen(pen));
  painter_->drawLine(ToQ(from), ToQ(to));
  return Status::Ok;
}

Status QtGraphics::DrawLines(const Pen& pen, std::span<const PointF> points) {
  if (points.size() < 2) return Status::InvalidParameter;
  PrepareVector();
  painter_->setPen(ToQPen(pen));
  painter_->drawPolyline(ToPolygon(points));
  return Status::Ok;
}

Status QtGraphics::FillPolygon(const Brush& brush, std::span<const PointF> points) {
  Fill(OddEvenPath({{points.begin(), points.end()}}), brush);
  return Status::Ok;
}

Status QtGraphics::DrawPolygon(const Pen& pen, std::span<const PointF> points) {
  if (points.size() < 2) return Status::InvalidParameter;
  PrepareVector();
  painter_->setPen(ToQPen(pen));
  painter_->setBrush(Qt::NoBrush);
  painter_->drawPolygon(ToPolygon(points));
  return Status::Ok;
}

Status QtGraphics::FillPath(const Brush& brush, const Path& path) {
  Fill(OddEvenPath(path.figures), brush);
  return Status::Ok;
}

Status QtGraphics::FillRegion(const Brush& brush, const Region& region) {
  // A region covers whole pixels (those whose centre lies inside), so edges
  // that two combined figures share cancel exactly instead of leaving a
  // half-covered seam.
  const SmoothingMode smoothing = state_.smoothing;
  state_.smoothing = SmoothingMode::Default;
  Fill(OddEvenPath(region.Figures()), brush);
  state_.smoothing = smoothing;
  return Status::Ok;
}

Status QtGraphics::DrawString(std::string_view text, const Font& font, const RectF& layout,
                              const StringFormat& format, const Brush& brush) {
  PrepareVector();
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  QFont f = ToQFont(font);
  f.setStyleStrategy(state_.textHint == TextRenderingHint::AntiAlias ? QFont::PreferAntialias
                                                                      : QFont::PreferDefault);
  painter_->setFont(f);
  QColor color = Qt::black;
  if (const auto* solid = std::get_if<SolidBrush>(&brush)) color = ToQColor(solid->color);
  painter_->setPen(color);
  const int flags = static_cast<int>(ToQAlignment(format)) | Qt::TextWordWrap;
  const QString s = ToQString(text);
  if (QtDeviceContext::WatchingCuts()) {
    // Text reaching past the picture's edge is cut there.
    const QRectF placed = painter_->worldTransform().mapRect(painter_->boundingRect(ToQ(layout), flags, s));
    const QRectF area(QPointF(-0.5, -0.5), LogicalSize(painter_->device()) + QSizeF(1, 1));
    if (!area.contains(placed)) {
      QtDeviceContext::ReportCut(text, {static_cast<int>(layout.x), static_cast<int>(layout.y),
                                        static_cast<int>(layout.x + layout.width),
                                        static_cast<int>(layout.y + layout.height)});
    }
  }
  painter_->drawText(ToQ(layout), flags, s);
  return Status::Ok;
}

Status QtGraphics::MeasureString(std::string_view text, const Font& font, const RectF& layout,
                                 const StringFormat& format, RectF* bounds) {
  const QFontMetricsF metrics(ToQFont(font));
  const QRectF r = metrics.boundingRect(ToQ(layout), static_cast<int>(ToQAlignment(format)) | Qt::TextWordWrap,
                                        ToQString(text));
  if (bounds) {
    *bounds = {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
               static_cast<float>(r.height())};
  }
  return Status::Ok;
}

Status QtGraphics::DrawImage(const IBitmap& image, int x, int y) {
  PrepareImage();
  painter_->drawImage(QPoint(x, y), static_cast<const QtBitmap&>(image).image);
  return Status::Ok;
}

Status QtGraphics::DrawCachedBitmap(const ICachedBitmap& cached, int x, int y) {
  PrepareImage();
  painter_->drawImage(QPoint(x, y), static_cast<const QtCachedBitmap&>(cached).image);
  return Status::Ok;
}

std::unique_ptr<IBitmap> QtGdiplus::CreateBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto bitmap = std::make_unique<QtBitmap>(width, height, ratio_);
  if (bitmap->image.isNull()) return nullptr;
  return bitmap;
}

std::unique_ptr<IGraphics> QtGdiplus::CreateGraphics(IBitmap& bitmap) {
  return std::make_unique<QtGraphics>(static_cast<QtBitmap&>(bitmap));
}

std::unique_ptr<ICachedBitmap> QtGdiplus::CreateCachedBitmap(IBitmap& source, IGraphics&) {
  const QtBitmap& bitmap = static_cast<QtBitmap&>(source);
  QImage copy = bitmap.image.copy();
  if (copy.isNull()) return nullptr;
  return std::make_unique<QtCachedBitmap>(std::move(copy), bitmap.Width(), bitmap.Height());
}

}  // namespace platform::gdip
