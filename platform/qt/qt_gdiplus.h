#pragma once
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <map>
#include <memory>
#include <vector>

#include "platform/gdiplus.h"

namespace platform::gdip {

// Pictures of bitmaps that went away, kept for the next bitmaps of the same
// size: a graph makes its buffers anew for every page it shows, and fresh
// memory costs a page fault for every few kilobytes of picture.
class SparePictures {
 public:
  // A cleared picture of that size and ratio, or a null image.
  QImage Take(int width, int height, qreal ratio);
  void Give(QImage&& image);

 private:
  std::vector<QImage> images_;
};

// A bitmap is a premultiplied ARGB image of `ratio` device pixels to the
// logical pixel; its width and height, and all drawing on it, are logical.
class QtBitmap : public IBitmap {
 public:
  QtBitmap(int width, int height, qreal ratio = 1.0, std::shared_ptr<SparePictures> spares = nullptr);
  ~QtBitmap() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  QImage image;
  QPainter* painter = nullptr;  // of the graphics drawing on it, if any

 private:
  int width_, height_;
  std::shared_ptr<SparePictures> spares_;
};

class QtCachedBitmap : public ICachedBitmap {
 public:
  QtCachedBitmap(QImage shared, int width, int height, std::shared_ptr<SparePictures> spares = nullptr)
      : image(std::move(shared)), width_(width), height_(height), spares_(std::move(spares)) {}
  ~QtCachedBitmap() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  QImage image;

 private:
  int width_, height_;
  std::shared_ptr<SparePictures> spares_;
};

// A path-gradient fill as drawn: its picture and where it goes, counted from
// the device pixel its boundary's first point lies in (from the surface's
// origin when the transform turns or shears).
struct GradientLayer {
  QImage image;
  QPoint at;
};

// Path-gradient fills kept by what they were drawn from (brush and area
// relative to their place, transform, smoothing, and where within a pixel
// they lie), for the next fill of the same shape anywhere.
class GradientLayers {
 public:
  const GradientLayer* Find(const QByteArray& key);
  const GradientLayer& Keep(const QByteArray& key, GradientLayer&& layer);

 private:
  std::map<QByteArray, GradientLayer> recent_, older_;
};

// What text measured, by text, font, layout and format: the axis labels of a
// page are measured for every page that shows them.
class TextMeasures {
 public:
  const QRectF* Find(const QByteArray& key) const;
  void Keep(const QByteArray& key, const QRectF& bounds);

 private:
  std::map<QByteArray, QRectF> kept_;
};

// Draws through a QPainter: its own on a bitmap, or a borrowed one (a
// widget's paint event). World coordinates put pixel centres on whole
// numbers, so everything vector is drawn half a pixel down and right of
// Qt's own pixel grid; images are placed on the grid itself.
class QtGraphics : public IGraphics {
 public:
  explicit QtGraphics(QtBitmap& bitmap, std::shared_ptr<GradientLayers> layers = nullptr,
                      std::shared_ptr<TextMeasures> measures = nullptr);
  explicit QtGraphics(QPainter& borrowed);
  ~QtGraphics() override;

  Status LastStatus() const override { return Status::Ok; }
  GraphicsContainer BeginContainer() override;
  Status EndContainer(GraphicsContainer container) override;
  Status SetSmoothingMode(SmoothingMode mode) override;
  Status SetInterpolationMode(InterpolationMode mode) override;
  Status SetTextRenderingHint(TextRenderingHint hint) override;
  Status RotateTransform(float degrees, MatrixOrder order) override;
  Status TranslateTransform(float dx, float dy, MatrixOrder order) override;
  Status ResetTransform() override;
  Status FillRectangle(const Brush& brush, const RectF& rect) override;
  Status DrawRectangle(const Pen& pen, const RectF& rect) override;
  Status DrawLine(const Pen& pen, PointF from, PointF to) override;
  Status DrawLines(const Pen& pen, std::span<const PointF> points) override;
  Status DrawLines(const Pen& pen, std::span<const LineF> lines) override;
  Status FillPolygon(const Brush& brush, std::span<const PointF> points) override;
  Status DrawPolygon(const Pen& pen, std::span<const PointF> points) override;
  Status FillPath(const Brush& brush, const Path& path) override;
  Status FillRegion(const Brush& brush, const Region& region) override;
  Status DrawString(std::string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                    const Brush& brush) override;
  Status MeasureString(std::string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                       RectF* bounds) override;
  Status DrawImage(const IBitmap& image, int x, int y) override;
  Status DrawCachedBitmap(const ICachedBitmap& cached, int x, int y) override;

 private:
  struct State {
    QTransform world;
    SmoothingMode smoothing = SmoothingMode::Default;
    InterpolationMode interpolation = InterpolationMode::Default;
    TextRenderingHint textHint = TextRenderingHint::SystemDefault;
  };
  // Begins our own painter again after a cached copy took its picture.
  void Resume();
  void PrepareVector();
  void PrepareImage();
  void Fill(const QPainterPath& area, const Brush& brush);
  // A solid upright rectangle taller than a band, in bands of its own shape.
  bool FillRectInBands(const QRectF& rect, const QColor& color);
  void FillPathGradient(const QPainterPath& area, const PathGradientBrush& brush);

  std::unique_ptr<QPainter> own_;
  QPainter* painter_;
  QtBitmap* bitmap_ = nullptr;  // the picture of our own painter
  std::shared_ptr<GradientLayers> layers_;
  std::shared_ptr<TextMeasures> measures_;
  QTransform base_;  // the painter's own transform when we got it
  State state_;
  std::vector<State> saved_;
};

class QtGdiplus : public IGdiplus {
 public:
  // Device pixels per logical pixel of the bitmaps made from now on: the
  // screen's, so that they are shown without scaling.
  void SetDevicePixelRatio(qreal ratio) { ratio_ = ratio > 0 ? ratio : 1.0; }
  qreal DevicePixelRatio() const { return ratio_; }

  std::unique_ptr<IBitmap> CreateBitmap(int width, int height) override;
  std::unique_ptr<IGraphics> CreateGraphics(IBitmap& bitmap) override;
  // Shares the source's pixels: the graphics drawing on the source stops,
  // and gets pixels of its own should it draw again.
  std::unique_ptr<ICachedBitmap> CreateCachedBitmap(IBitmap& source, IGraphics& target) override;

 private:
  qreal ratio_ = 1.0;
  std::shared_ptr<SparePictures> spares_ = std::make_shared<SparePictures>();
  std::shared_ptr<GradientLayers> layers_ = std::make_shared<GradientLayers>();
  std::shared_ptr<TextMeasures> measures_ = std::make_shared<TextMeasures>();
};

// The Qt font a port font stands for, sized in pixels at 96 per inch.
QFont ToQFont(const Font& font);

}  // namespace platform::gdip
