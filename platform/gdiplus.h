#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The anti-aliased drawing the graph control needs: ARGB bitmaps used as back
// buffers with a cached copy, graphics containers, world transforms, filled
// and outlined polygons and polylines, paths, the exclusive-or of two areas,
// path-gradient fills, and strings laid out in a rectangle.
//
// Coordinates are floating-point pixels with pixel centres on whole numbers,
// so a 1-pixel line along y = 10 covers exactly pixel row 10.
namespace platform::gdip {

// 0xAARRGGBB, alpha in the top byte.
using Argb = std::uint32_t;
constexpr int AlphaOf(Argb c) { return static_cast<int>((c >> 24) & 0xFF); }
constexpr int RedOf(Argb c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int GreenOf(Argb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Argb c) { return static_cast<int>(c & 0xFF); }

enum class Status { Ok, GenericError, InvalidParameter, OutOfMemory, WrongState };

struct PointF {
  float x = 0;
  float y = 0;
  bool operator==(const PointF&) const = default;
};

// One straight segment.
struct LineF {
  PointF from;
  PointF to;
  bool operator==(const LineF&) const = default;
};

struct RectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  float Right() const { return x + width; }
  float Bottom() const { return y + height; }
  bool operator==(const RectF&) const = default;
};

enum class SmoothingMode { Default, AntiAlias };
enum class InterpolationMode { Default, HighQualityBicubic };
enum class TextRenderingHint { SystemDefault, AntiAlias };
// Prepend: the new operation applies to coordinates before the current
// transform; Append: after it.
enum class MatrixOrder { Prepend, Append };

struct Pen {
  Argb color = 0xFF000000u;
  float width = 1.0f;
  bool operator==(const Pen&) const = default;
};

struct SolidBrush {
  Argb color = 0xFF000000u;
  bool operator==(const SolidBrush&) const = default;
};

// Colour runs from `centerColor` at `center` to `edgeColor` on the boundary
// polygon, straight along every ray from the centre; nothing outside the
// boundary is painted.
struct PathGradientBrush {
  std::vector<PointF> boundary;
  PointF center;
  Argb centerColor = 0;
  Argb edgeColor = 0;
  bool operator==(const PathGradientBrush&) const = default;
};

using Brush = std::variant<SolidBrush, PathGradientBrush>;

// Closed figures filled by the alternate (odd-even) rule.
struct Path {
  std::vector<std::vector<PointF>> figures;

  void AddPolygon(std::span<const PointF> points) { figures.emplace_back(points.begin(), points.end()); }
  void AddRectangle(const RectF& r) {
    figures.push_back({{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}});
  }
  bool operator==(const Path&) const = default;
};

// An area of the plane. Every region is kept as figures under the odd-even
// rule, so the exclusive-or of two regions is the union of their figures.
class Region {
 public:
  Region() = default;
  explicit Region(const Path& path) : figures_(path.figures) {}
  void Xor(const Region& other) { figures_.insert(figures_.end(), other.figures_.begin(), other.figures_.end()); }
  const std::vector<std::vector<PointF>>& Figures() const { return figures_; }

 private:
  std::vector<std::vector<PointF>> figures_;
};

enum class FontStyle { Regular, Bold };

// Size in points (1/72 inch at 96 pixels per inch). A family that is not
// installed falls back to the generic sans-serif family.
struct Font {
  std::string family;
  float emSizePoints = 10.0f;
  FontStyle style = FontStyle::Regular;
  bool operator==(const Font&) const = default;
};

enum class StringAlignment { Near, Center, Far };

// Horizontal placement of each line and vertical placement of the block
// within the layout rectangle. Lines wrap at word boundaries to its width.
struct StringFormat {
  StringAlignment alignment = StringAlignment::Near;
  StringAlignment lineAlignment = StringAlignment::Near;
  bool operator==(const StringFormat&) const = default;
};

// A picture of whole pixels, 32 bits per pixel with alpha; a new bitmap is
// transparent black.
class IBitmap {
 public:
  virtual ~IBitmap() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

// A copy of a bitmap prepared for fast drawing on one graphics.
class ICachedBitmap {
 public:
  virtual ~ICachedBitmap() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

using GraphicsContainer = unsigned;

// A drawing surface. Every operation answers a status and also keeps the last
// failing one; callers normally ignore both and draw on.
class IGraphics {
 public:
  virtual ~IGraphics() = default;

  virtual Status LastStatus() const = 0;

  // A container keeps the settings and the transform; inside it they start as
  // they were outside, and EndContainer brings the outside ones back.
  virtual GraphicsContainer BeginContainer() = 0;
  virtual Status EndContainer(GraphicsContainer container) = 0;

  virtual Status SetSmoothingMode(SmoothingMode mode) = 0;
  virtual Status SetInterpolationMode(InterpolationMode mode) = 0;
  virtual Status SetTextRenderingHint(TextRenderingHint hint) = 0;

  virtual Status RotateTransform(float degrees, MatrixOrder order = MatrixOrder::Prepend) = 0;
  virtual Status TranslateTransform(float dx, float dy, MatrixOrder order = MatrixOrder::Prepend) = 0;
  virtual Status ResetTransform() = 0;

  virtual Status FillRectangle(const Brush& brush, const RectF& rect) = 0;
  virtual Status DrawRectangle(const Pen& pen, const RectF& rect) = 0;
  virtual Status DrawLine(const Pen& pen, PointF from, PointF to) = 0;
  // An open polyline through the points in order.
  virtual Status DrawLines(const Pen& pen, std::span<const PointF> points) = 0;
  // Separate segments, each drawn as DrawLine draws it, in one call: a grid
  // of many lines costs one trip to the renderer.
  virtual Status DrawLines(const Pen& pen, std::span<const LineF> lines) = 0;
  virtual Status FillPolygon(const Brush& brush, std::span<const PointF> points) = 0;
  virtual Status DrawPolygon(const Pen& pen, std::span<const PointF> points) = 0;
  virtual Status FillPath(const Brush& brush, const Path& path) = 0;
  // Regions are filled in whole pixels, whatever the smoothing mode.
  virtual Status FillRegion(const Brush& brush, const Region& region) = 0;

  // Text is Windows-1252 bytes.
  virtual Status DrawString(std::string_view text, const Font& font, const RectF& layout,
                            const StringFormat& format, const Brush& brush) = 0;
  // The rectangle the text would cover if drawn in `layout`.
  virtual Status MeasureString(std::string_view text, const Font& font, const RectF& layout,
                               const StringFormat& format, RectF* bounds) = 0;

  // Images are placed at whole pixels, unscaled.
  virtual Status DrawImage(const IBitmap& image, int x, int y) = 0;
  virtual Status DrawCachedBitmap(const ICachedBitmap& cached, int x, int y) = 0;
};

// Makes the drawing objects. Each answers null when the object cannot be made
// (no memory, or a size that is not positive).
class IGdiplus {
 public:
  virtual ~IGdiplus() = default;
  virtual std::unique_ptr<IBitmap> CreateBitmap(int width, int height) = 0;
  // A graphics that draws on `bitmap`; the bitmap must outlive it.
  virtual std::unique_ptr<IGraphics> CreateGraphics(IBitmap& bitmap) = 0;
  // A copy of `source` as it is now, for drawing on `target`.
  virtual std::unique_ptr<ICachedBitmap> CreateCachedBitmap(IBitmap& source, IGraphics& target) = 0;
};

}  // namespace platform::gdip
