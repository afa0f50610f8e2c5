#include "platform/qt/qt_gdiplus.h"

#include <QDataStream>
#include <QIODevice>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstring>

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

// Rows of one band of a tall thin fill (see DrawLines).
constexpr qreal kBandRows = 64;

// Adds the bytes of plain values (no padding inside) to a key.
template <typename... T>
void Append(QByteArray& key, const T&... values) {
  (key.append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
}

// Steps per device pixel at which a gradient fill is placed (see
// FillPathGradient).
constexpr qreal kGradientSteps = 4;

// Draws a picture at a whole-pixel place in bands of rows: Qt hands an image
// draw of more than 95 rows to its worker threads, whose wake-up costs more
// than the draw.
void DrawInBands(QPainter& painter, QPoint at, const QImage& image) {
  const qreal ratio = image.devicePixelRatio();
  const int rows = std::max(1, static_cast<int>(kBandRows * ratio / painter.device()->devicePixelRatio()));
  if (image.height() <= rows) {
    painter.drawImage(at, image);
    return;
  }
  for (int top = 0; top < image.height(); top += rows) {
    const QRect source(0, top, image.width(), std::min(rows, image.height() - top));
    painter.drawImage(QRectF(at.x(), at.y() + top / ratio, source.width() / ratio, source.height() / ratio), image,
                      source);
  }
}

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

QImage SparePictures::Take(int width, int height, qreal ratio) {
  for (auto it = images_.begin(); it != images_.end(); ++it) {
    if (it->width() != width || it->height() != height || it->devicePixelRatio() != ratio) continue;
    QImage image = std::move(*it);
    images_.erase(it);
    // Transparent black is all zero bytes.
    std::memset(image.bits(), 0, static_cast<size_t>(image.sizeInBytes()));
    return image;
  }
  return {};
}

void SparePictures::Give(QImage&& image) {
  // A picture still shared with another image is not ours to reuse. Two are
  // what a graph's background and back buffer need.
  constexpr size_t kKept = 2;
  if (image.isNull() || !image.isDetached()) return;
  if (images_.size() == kKept) images_.erase(images_.begin());
  images_.push_back(std::move(image));
}

QtBitmap::QtBitmap(int width, int height, qreal ratio, std::shared_ptr<SparePictures> spares)
    : width_(width), height_(height), spares_(std::move(spares)) {
  const int w = static_cast<int>(std::ceil(width * ratio));
  const int h = static_cast<int>(std::ceil(height * ratio));
  if (spares_) image = spares_->Take(w, h, ratio);
  if (!image.isNull()) return;
  image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return;
  image.setDevicePixelRatio(ratio);
  // Cleared here rather than by QImage::fill, which hands a large picture
  // to worker threads.
  std::memset(image.bits(), 0, static_cast<size_t>(image.sizeInBytes()));
}

QtBitmap::~QtBitmap() {
  if (spares_) spares_->Give(std::move(image));
}

QtCachedBitmap::~QtCachedBitmap() {
  if (spares_) spares_->Give(std::move(image));
}

QtGraphics::QtGraphics(QtBitmap& bitmap, std::shared_ptr<GradientLayers> layers,
                       std::shared_ptr<TextMeasures> measures)
    : own_(std::make_unique<QPainter>(&bitmap.image)),
      painter_(own_.get()),
      bitmap_(&bitmap),
      layers_(std::move(layers)),
      measures_(std::move(measures)),
      base_(painter_->worldTransform()) {
  bitmap.painter = own_.get();
}

QtGraphics::QtGraphics(QPainter& borrowed) : painter_(&borrowed), base_(borrowed.worldTransform()) {}

QtGraphics::~QtGraphics() {
  if (own_) {
    if (own_->isActive()) own_->end();
    bitmap_->painter = nullptr;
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

void QtGraphics::Resume() {
  if (!own_ || own_->isActive()) return;
  // The pixels are shared with a cached copy, which keeps them as they were.
  if (!bitmap_->image.isDetached()) bitmap_->image = bitmap_->image.copy();
  own_->begin(&bitmap_->image);
}

void QtGraphics::PrepareVector() {
  Resume();
  painter_->setWorldTransform(state_.world * kHalfPixel * base_);
  painter_->setRenderHint(QPainter::Antialiasing, state_.smoothing == SmoothingMode::AntiAlias);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform,
                          state_.interpolation == InterpolationMode::HighQualityBicubic);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

void QtGraphics::PrepareImage() {
  Resume();
  painter_->setWorldTransform(state_.world * base_);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform,
                          state_.interpolation == InterpolationMode::HighQualityBicubic);
}

void QtGraphics::Fill(const QPainterPath& area, const Brush& brush) {
  if (const auto* solid = std::get_if<SolidBrush>(&brush)) {
    PrepareVector();
    const QBrush fill(ToQColor(solid->color));
    const QTransform world = painter_->worldTransform();
    const QRectF bounds = world.mapRect(area.controlPointRect());
    const qreal band = kBandRows / painter_->device()->devicePixelRatio();
    // A tall fill goes in bands of whole rows, each clipped to its own (see
    // DrawLines); clipping at row boundaries leaves every pixel's coverage as
    // it is. A painter that clips already is left alone.
    if (bounds.height() <= band || painter_->hasClipping()) {
      painter_->fillPath(area, fill);
      return;
    }
    for (qreal top = std::floor(bounds.top()); top < bounds.bottom(); top += band) {
      painter_->setWorldTransform(QTransform());
      painter_->setClipRect(QRectF(std::floor(bounds.left()) - 1, top, std::ceil(bounds.width()) + 3, band));
      painter_->setWorldTransform(world);
      painter_->fillPath(area, fill);
    }
    painter_->setClipping(false);
    return;
  }
  FillPathGradient(area, std::get<PathGradientBrush>(brush));
}

// The gradient is a fan of triangles (centre, edge start, edge end); in each
// the colour runs linearly from the centre to the edge, which is what running
// along every ray from the centre means for a straight edge. The fan is drawn
// without anti-aliasing into a device-space picture (so the triangles meet
// without seams), which then fills the area with smooth edges on a layer of
// its own. The layer is kept by shape, not by place: unless the transform
// turns or shears, the fill is placed on a quarter of a device pixel (at most
// an eighth of a pixel from where it was asked), so the same shape drawn
// anywhere else (a marker at another value, a shadow on the next page) is one
// image draw of the kept layer.
void QtGraphics::FillPathGradient(const QPainterPath& area, const PathGradientBrush& brush) {
  if (brush.boundary.size() < 3) return;
  QTransform toDevice = state_.world * kHalfPixel * base_;
  const bool smooth = state_.smoothing == SmoothingMode::AntiAlias;
  const bool bicubic = state_.interpolation == InterpolationMode::HighQualityBicubic;

  // The layer goes at `whole` plus its kept offset.
  QPoint whole(0, 0);
  const bool movable = toDevice.type() <= QTransform::TxScale;
  QPointF within;  // where the boundary's first point lies within its pixel
  if (movable) {
    const QPointF anchor = toDevice.map(ToQ(brush.boundary[0]));
    const QPointF placed(std::round(anchor.x() * kGradientSteps) / kGradientSteps,
                         std::round(anchor.y() * kGradientSteps) / kGradientSteps);
    whole = QPoint(static_cast<int>(std::floor(placed.x())), static_cast<int>(std::floor(placed.y())));
    within = placed - QPointF(whole);
    toDevice = toDevice * QTransform::fromTranslate(placed.x() - anchor.x(), placed.y() - anchor.y());
  }

  QByteArray key;
  if (layers_) {
    Append(key, smooth, bicubic, brush.centerColor, brush.edgeColor, movable);
    if (movable) {
      // The shape relative to its first point, on a fine grid: the same shape
      // elsewhere differs from it only by rounding.
      const PointF origin = brush.boundary[0];
      const auto relative = [&](qreal x, qreal y) {
        Append(key, static_cast<qint32>(std::lround((x - origin.x) * 1024)),
               static_cast<qint32>(std::lround((y - origin.y) * 1024)));
      };
      Append(key, toDevice.m11(), toDevice.m22(), within.x(), within.y());
      relative(brush.center.x, brush.center.y);
      Append(key, brush.boundary.size());
      for (PointF p : brush.boundary) relative(p.x, p.y);
      Append(key, static_cast<qint32>(area.fillRule()), static_cast<qint32>(area.elementCount()));
      for (int i = 0; i < area.elementCount(); ++i) {
        const QPainterPath::Element e = area.elementAt(i);
        Append(key, static_cast<qint32>(e.type));
        relative(e.x, e.y);
      }
    } else {
      QDataStream out(&key, QIODevice::WriteOnly | QIODevice::Append);
      out << toDevice << brush.center.x << brush.center.y;
      for (PointF p : brush.boundary) out << p.x << p.y;
      out << area;
    }
    if (const GradientLayer* kept = layers_->Find(key)) {
      Resume();
      painter_->setWorldTransform(QTransform());
      DrawInBands(*painter_, whole + kept->at, kept->image);
      return;
    }
  }

  // Filling exactly the brush's own boundary (as every caller does) needs
  // no intersection of the two.
  const QPainterPath boundary = OddEvenPath({brush.boundary});
  const QPainterPath shape = area == boundary ? area : area.intersected(boundary);
  const QRect box = toDevice.map(shape).boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
  if (box.isEmpty()) return;
  bool invertible = false;
  const QTransform fromDevice = toDevice.inverted(&invertible);
  if (!invertible) return;

  QImage fan(box.size(), QImage::Format_ARGB32_Premultiplied);
  QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
  if (fan.isNull() || layer.isNull()) return;
  // Filled by hand: QImage::fill hands a large picture to worker threads.
  std::fill_n(reinterpret_cast<QRgb*>(fan.bits()), fan.sizeInBytes() / 4, qPremultiply(brush.edgeColor));
  std::memset(layer.bits(), 0, static_cast<size_t>(layer.sizeInBytes()));
  const QTransform toBox = toDevice * QTransform::fromTranslate(-box.x(), -box.y());
  {
    QPainter p(&fan);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setWorldTransform(toBox);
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
  {
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    p.setRenderHint(QPainter::SmoothPixmapTransform, bicubic);
    p.setWorldTransform(toBox);
    QBrush texture(fan);
    texture.setTransform(QTransform::fromTranslate(box.x(), box.y()) * fromDevice);
    p.fillPath(shape, texture);
  }

  Resume();
  painter_->setWorldTransform(QTransform());
  DrawInBands(*painter_, box.topLeft(), layer);
  if (layers_) layers_->Keep(key, {std::move(layer), box.topLeft() - whole});
}

const GradientLayer* GradientLayers::Find(const QByteArray& key) {
  if (auto it = recent_.find(key); it != recent_.end()) return &it->second;
  auto it = older_.find(key);
  if (it == older_.end()) return nullptr;
  GradientLayer layer = std::move(it->second);
  older_.erase(it);
  return &Keep(key, std::move(layer));
}

const GradientLayer& GradientLayers::Keep(const QByteArray& key, GradientLayer&& layer) {
  // Two generations: what a paint used survives the next one; what it did
  // not use goes when the recent generation is full again.
  constexpr size_t kGeneration = 64;
  if (recent_.size() >= kGeneration) {
    older_ = std::move(recent_);
    recent_.clear();
  }
  return recent_.insert_or_assign(key, std::move(layer)).first->second;
}

const QRectF* TextMeasures::Find(const QByteArray& key) const {
  const auto it = kept_.find(key);
  return it == kept_.end() ? nullptr : &it->second;
}

void TextMeasures::Keep(const QByteArray& key, const QRectF& bounds) {
  // Enough for the labels of many pages; past that, start afresh.
  constexpr size_t kKept = 1024;
  if (kept_.size() >= kKept) kept_.clear();
  kept_.insert_or_assign(key, bounds);
}

bool QtGraphics::FillRectInBands(const QRectF& rect, const QColor& color) {
  PrepareVector();
  const QTransform world = painter_->worldTransform();
  if (world.type() > QTransform::TxScale || painter_->device()->devicePixelRatio() != 1 || painter_->hasClipping())
    return false;
  const QRectF r = world.mapRect(rect).normalized();
  if (r.height() <= kBandRows) return false;
  // Cut at whole rows only: every row keeps the coverage it has in the whole
  // rectangle, and no row is drawn twice.
  std::vector<qreal> cuts{r.top()};
  for (qreal y = std::ceil(r.top()); y < r.bottom(); y += kBandRows) {
    if (y > cuts.back()) cuts.push_back(y);
  }
  if (std::floor(r.bottom()) > cuts.back()) cuts.push_back(std::floor(r.bottom()));
  cuts.push_back(r.bottom());
  painter_->setWorldTransform(QTransform());
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (cuts[i + 1] <= cuts[i]) continue;
    QPainterPath band;
    band.addRect(QRectF(QPointF(r.left(), cuts[i]), QPointF(r.right(), cuts[i + 1])));
    painter_->fillPath(band, color);
  }
  painter_->setWorldTransform(world);
  return true;
}

Status QtGraphics::FillRectangle(const Brush& brush, const RectF& rect) {
  if (const auto* solid = std::get_if<SolidBrush>(&brush)) {
    if (FillRectInBands(ToQ(rect), ToQColor(solid->color))) return Status::Ok;
  }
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

Status QtGraphics::DrawLines(const Pen& pen, std::span<const LineF> lines) {
  PrepareVector();
  // Without smoothing and turning, a level or upright segment is the
  // rectangle its flat-capped pen covers: filled as such it touches exactly
  // the pixels the stroke would, at a fraction of a stroke's cost. Each is
  // filled on its own, so crossings blend twice as with one DrawLine each.
  const bool rectangles = state_.smoothing != SmoothingMode::AntiAlias &&
                          painter_->worldTransform().type() <= QTransform::TxScale;
  const QColor color = ToQColor(pen.color);
  const qreal half = pen.width / 2;
  const qreal band = kBandRows / painter_->device()->devicePixelRatio();
  painter_->setPen(ToQPen(pen));
  for (const LineF& l : lines) {
    if (rectangles && l.from.x == l.to.x) {
      // In bands: Qt hands a fill of more than 95 rows to its worker threads,
      // whose wake-up costs far more than a line one pixel wide.
      const qreal bottom = std::max(l.from.y, l.to.y);
      for (qreal top = std::min(l.from.y, l.to.y); top < bottom; top += band) {
        const qreal end = std::min(top + band, bottom);
        painter_->fillRect(QRectF(QPointF(l.from.x - half, top), QPointF(l.from.x + half, end)), color);
      }
    } else if (rectangles && l.from.y == l.to.y) {
      painter_->fillRect(QRectF(QPointF(std::min(l.from.x, l.to.x), l.from.y - half),
                                QPointF(std::max(l.from.x, l.to.x), l.from.y + half)),
                         color);
    } else {
      painter_->drawLine(ToQ(l.from), ToQ(l.to));
    }
  }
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
  QByteArray key;
  if (measures_) {
    Append(key, font.emSizePoints, font.style, layout, format.alignment, format.lineAlignment,
           static_cast<qsizetype>(font.family.size()), static_cast<qsizetype>(text.size()));
    key.append(font.family.data(), static_cast<qsizetype>(font.family.size()));
    key.append(text.data(), static_cast<qsizetype>(text.size()));
  }
  QRectF r;
  if (const QRectF* kept = measures_ ? measures_->Find(key) : nullptr) {
    r = *kept;
  } else {
    const QFontMetricsF metrics(ToQFont(font));
    r = metrics.boundingRect(ToQ(layout), static_cast<int>(ToQAlignment(format)) | Qt::TextWordWrap,
                             ToQString(text));
    if (measures_) measures_->Keep(key, r);
  }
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
  const QImage& source = static_cast<const QtCachedBitmap&>(cached).image;
  PrepareImage();
  const QPointF at = painter_->worldTransform().map(QPointF(x, y));
  if (painter_->worldTransform().type() <= QTransform::TxTranslate && at == at.toPoint()) {
    painter_->setWorldTransform(QTransform());
    DrawInBands(*painter_, at.toPoint(), source);
  } else {
    painter_->drawImage(QPoint(x, y), source);
  }
  return Status::Ok;
}

std::unique_ptr<IBitmap> QtGdiplus::CreateBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto bitmap = std::make_unique<QtBitmap>(width, height, ratio_, spares_);
  if (bitmap->image.isNull()) return nullptr;
  return bitmap;
}

std::unique_ptr<IGraphics> QtGdiplus::CreateGraphics(IBitmap& bitmap) {
  return std::make_unique<QtGraphics>(static_cast<QtBitmap&>(bitmap), layers_, measures_);
}

std::unique_ptr<ICachedBitmap> QtGdiplus::CreateCachedBitmap(IBitmap& source, IGraphics&) {
  // A background is drawn once and then only read: its pixels are shared,
  // not copied. An image being painted on cannot be shared, so its painter
  // ends here (and begins again, on pixels of its own, if it draws again).
  QtBitmap& bitmap = static_cast<QtBitmap&>(source);
  if (bitmap.image.isNull()) return nullptr;
  if (bitmap.painter && bitmap.painter->isActive()) bitmap.painter->end();
  return std::make_unique<QtCachedBitmap>(bitmap.image, bitmap.Width(), bitmap.Height(), spares_);
}

}  // namespace platform::gdip
