#pragma once
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <memory>
#include <vector>

#include "platform/gdiplus.h"

namespace platform::gdip {

// A bitmap is a premultiplied ARGB image of `ratio` device pixels to the
// logical pixel; its width and height, and all drawing on it, are logical.
class QtBitmap : public IBitmap {
 public:
  QtBitmap(int width, int height, qreal ratio = 1.0);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  QImage image;

 private:
  int width_, height_;
};

class QtCachedBitmap : public ICachedBitmap {
 public:
  QtCachedBitmap(QImage copy, int width, int height) : image(std::move(copy)), width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  QImage image;

 private:
  int width_, height_;
};

// Draws through a QPainter: its own on a bitmap, or a borrowed one (a
// widget's paint event). World coordinates put pixel centres on whole
// numbers, so everything vector is drawn half a pixel down and right of
// Qt's own pixel grid; images are placed on the grid itself.
class QtGraphics : public IGraphics {
 public:
  explicit QtGraphics(QtBitmap& bitmap);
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
  void PrepareVector();
  void PrepareImage();
  void Fill(const QPainterPath& area, const Brush& brush);
  void FillPathGradient(const QPainterPath& area, const PathGradientBrush& brush);

  std::unique_ptr<QPainter> own_;
  QPainter* painter_;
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
  std::unique_ptr<ICachedBitmap> CreateCachedBitmap(IBitmap& source, IGraphics& target) override;

 private:
  qreal ratio_ = 1.0;
};

// The Qt font a port font stands for, sized in pixels at 96 per inch.
QFont ToQFont(const Font& font);

}  // namespace platform::gdip
