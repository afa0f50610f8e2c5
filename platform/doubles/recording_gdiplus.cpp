/*
 * Logs GDI+ drawing calls in the owner's ops list and counts the objects alive. A graphics holds
 * the current transform and modes, which Record copies into each new op before the drawing method
 * adds its own arguments. Bitmaps, cached bitmaps and graphics report their creation and
 * destruction to the RecordingGdiplus they refer to. An op's target is a bitmap id, or 0 for a
 * screen, and the same id keys the tally of graphics open on that bitmap.
 */
#include "platform/doubles/recording_gdiplus.h"

#include <cmath>
#include <numbers>

namespace platform::gdip {

// Points are row vectors, so a stands on the left and its offset also passes through b. Moving by
// (10, 0) and then rotating by 90 degrees gives an offset of (0, 10).
Matrix Matrix::Then(const Matrix& a, const Matrix& b) {
  Matrix r;
  r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
  r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
  r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
  r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
  r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
  r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
  return r;
}

struct RecordingGdiplus::Impl {
  std::map<int, int> graphicsOn;  // bitmap id -> live graphics drawing on it
};

namespace {

class RecordingBitmap : public IBitmap {
 public:
  RecordingBitmap(RecordingGdiplus& owner, int id, int w, int h) : owner_(owner), id_(id), w_(w), h_(h) {
    ++owner_.liveBitmaps;
  }
  ~RecordingBitmap() override {
    --owner_.liveBitmaps;
    // A graphics should be destroyed before its bitmap; one still open on this id makes the tally
    // positive and is counted here.
    if (owner_.impl->graphicsOn[id_] > 0) ++owner_.bitmapsDestroyedUnderGraphics;
  }
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  int Id() const { return id_; }

 private:
  RecordingGdiplus& owner_;
  int id_, w_, h_;
};

class RecordingCached : public ICachedBitmap {
 public:
  RecordingCached(RecordingGdiplus& owner, int id, int w, int h) : owner_(owner), id_(id), w_(w), h_(h) {
    ++owner_.liveCached;
  }
  ~RecordingCached() override { --owner_.liveCached; }
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  int Id() const { return id_; }

 private:
  RecordingGdiplus& owner_;
  int id_, w_, h_;
};

struct State {
  Matrix transform;
  SmoothingMode smoothing = SmoothingMode::Default;
  InterpolationMode interpolation = InterpolationMode::Default;
  TextRenderingHint textHint = TextRenderingHint::SystemDefault;
};

class RecordingGraphics : public IGraphics {
 public:
  RecordingGraphics(RecordingGdiplus& owner, int target) : owner_(owner), target_(target) {
    ++owner_.liveGraphics;
    // A screen has target 0 and no bitmap that could die under it, so it stays out of the tally.
    if (target_) ++owner_.impl->graphicsOn[target_];
  }
  ~RecordingGraphics() override {
    --owner_.liveGraphics;
    if (target_) --owner_.impl->graphicsOn[target_];
  }

  // Holds the last failure: later calls that succeed do not reset it to Ok.
  Status LastStatus() const override { return last_; }

  // The token is the stack size after the push, so it is never 0, which EndContainer rejects. The
  // current state carries on unchanged inside the container.
  GraphicsContainer BeginContainer() override {
    saved_.push_back(state_);
    return static_cast<GraphicsContainer>(saved_.size());
  }
  Status EndContainer(GraphicsContainer container) override {
    if (container == 0 || container > saved_.size()) return Fail(Status::InvalidParameter);
    state_ = saved_[container - 1];
    // Ending an outer container also closes those opened inside it, whose tokens then go out of
    // range.
    saved_.resize(container - 1);
    return Status::Ok;
  }

  Status SetSmoothingMode(SmoothingMode mode) override { return state_.smoothing = mode, Status::Ok; }
  Status SetInterpolationMode(InterpolationMode mode) override { return state_.interpolation = mode, Status::Ok; }
  Status SetTextRenderingHint(TextRenderingHint hint) override { return state_.textHint = hint, Status::Ok; }

  // Positive angles turn x towards y, which is clockwise with y pointing down: at 90 degrees (1,
  // 0) maps to (0, 1).
  Status RotateTransform(float degrees, MatrixOrder order) override {
    const double a = degrees * std::numbers::pi / 180.0;
    Matrix r;
    r.m11 = static_cast<float>(std::cos(a));
    r.m12 = static_cast<float>(std::sin(a));
    r.m21 = -r.m12;
    r.m22 = r.m11;
    return Combine(r, order);
  }
  Status TranslateTransform(float dx, float dy, MatrixOrder order) override {
    Matrix t;
    t.dx = dx;
    t.dy = dy;
    return Combine(t, order);
  }
  Status ResetTransform() override { return state_.transform = Matrix{}, Status::Ok; }

  Status FillRectangle(const Brush& brush, const RectF& rect) override {
    DrawOp& op = Record(OpKind::FillRectangle);
    op.brush = brush;
    op.rect = rect;
    return Status::Ok;
  }
  Status DrawRectangle(const Pen& pen, const RectF& rect) override {
    DrawOp& op = Record(OpKind::DrawRectangle);
    op.pen = pen;
    op.rect = rect;
    return Status::Ok;
  }
  Status DrawLine(const Pen& pen, PointF from, PointF to) override {
    DrawOp& op = Record(OpKind::DrawLine);
    op.pen = pen;
    op.figures = {{from, to}};
    return Status::Ok;
  }
  Status DrawLines(const Pen& pen, std::span<const PointF> points) override {
    DrawOp& op = Record(OpKind::DrawLines);
    op.pen = pen;
    op.figures = {{points.begin(), points.end()}};
    return Status::Ok;
  }
  Status DrawLines(const Pen& pen, std::span<const LineF> lines) override {
    DrawOp& op = Record(OpKind::DrawSegments);
    op.pen = pen;
    for (const LineF& l : lines) op.figures.push_back({l.from, l.to});
    return Status::Ok;
  }
  Status FillPolygon(const Brush& brush, std::span<const PointF> points) override {
    DrawOp& op = Record(OpKind::FillPolygon);
    op.brush = brush;
    op.figures = {{points.begin(), points.end()}};
    return Status::Ok;
  }
  Status DrawPolygon(const Pen& pen, std::span<const PointF> points) override {
    DrawOp& op = Record(OpKind::DrawPolygon);
    op.pen = pen;
    op.figures = {{points.begin(), points.end()}};
    return Status::Ok;
  }
  Status FillPath(const Brush& brush, const Path& path) override {
    DrawOp& op = Record(OpKind::FillPath);
    op.brush = brush;
    op.figures = path.figures;
    return Status::Ok;
  }
  Status FillRegion(const Brush& brush, const Region& region) override {
    DrawOp& op = Record(OpKind::FillRegion);
    op.brush = brush;
    op.figures = region.Figures();
    return Status::Ok;
  }
  Status DrawString(std::string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                    const Brush& brush) override {
    DrawOp& op = Record(OpKind::DrawString);
    op.text = std::string(text);
    op.font = font;
    op.rect = layout;
    op.format = format;
    op.brush = brush;
    return Status::Ok;
  }
  Status MeasureString(std::string_view text, const Font& font, const RectF& layout, const StringFormat&,
                       RectF* bounds) override {
    // A fixed advance of 0.6 em per character, one line of 1.2 em.
    const float em = font.emSizePoints * 96.0f / 72.0f;
    // Depends on the byte count and font size only, with no wrapping to the layout. At 12 points
    // em is 16, so three characters measure 28.8 by 19.2.
    if (bounds) *bounds = {layout.x, layout.y, 0.6f * em * static_cast<float>(text.size()), 1.2f * em};
    return Status::Ok;
  }
  Status DrawImage(const IBitmap& image, int x, int y) override {
    DrawOp& op = Record(OpKind::DrawImage);
    // The cast is unchecked, so the image must come from this class's CreateBitmap.
    op.image = static_cast<const RecordingBitmap&>(image).Id();
    op.rect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(image.Width()),
               static_cast<float>(image.Height())};
    return Status::Ok;
  }
  Status DrawCachedBitmap(const ICachedBitmap& cached, int x, int y) override {
    DrawOp& op = Record(OpKind::DrawCachedBitmap);
    // Cached bitmaps are numbered separately from bitmaps, so an image id means something only
    // together with the op's kind.
    op.image = static_cast<const RecordingCached&>(cached).Id();
    op.rect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(cached.Width()),
               static_cast<float>(cached.Height())};
    Status s = Status::Ok;
    // Each draw uses up one scripted result. The op is already recorded by now, so a failed draw
    // appears in ops too.
    if (!owner_.cachedDrawResults.empty()) {
      s = owner_.cachedDrawResults.front();
      owner_.cachedDrawResults.pop_front();
    }
    return s == Status::Ok ? s : Fail(s);
  }

 private:
  Status Fail(Status s) { return last_ = s; }
  Status Combine(const Matrix& m, MatrixOrder order) {
    // Prepend applies the new map to points before the existing one, append after it. With a move
    // by (10, 0) in place, a prepended 90 degree rotation takes (1, 0) to (10, 1), an appended one
    // to (0, 11).
    state_.transform = order == MatrixOrder::Prepend ? Matrix::Then(m, state_.transform)
                                                     : Matrix::Then(state_.transform, m);
    return Status::Ok;
  }
  // The reference points into ops and holds only until the next op is added, so callers fill it in
  // at once.
  DrawOp& Record(OpKind kind) {
    DrawOp op;
    op.kind = kind;
    op.target = target_;
    op.transform = state_.transform;
    op.smoothing = state_.smoothing;
    op.interpolation = state_.interpolation;
    op.textHint = state_.textHint;
    op.containerDepth = static_cast<int>(saved_.size());
    owner_.ops.push_back(std::move(op));
    return owner_.ops.back();
  }

  RecordingGdiplus& owner_;
  int target_;
  State state_;
  std::vector<State> saved_;
  Status last_ = Status::Ok;
};

}  // namespace

// Constructor and destructor are defined here because unique_ptr needs the complete Impl to delete
// it.
RecordingGdiplus::RecordingGdiplus() : impl(std::make_unique<Impl>()) {}
RecordingGdiplus::~RecordingGdiplus() = default;

std::unique_ptr<IBitmap> RecordingGdiplus::CreateBitmap(int width, int height) {
  // A refused request uses up no id, so ids stay consecutive over the bitmaps really made.
  if (refuseBitmaps || width <= 0 || height <= 0) return nullptr;
  const int id = ++bitmapsMade;
  bitmapSizes[id] = {width, height};
  return std::make_unique<RecordingBitmap>(*this, id, width, height);
}

std::unique_ptr<IGraphics> RecordingGdiplus::CreateGraphics(IBitmap& bitmap) {
  ++graphicsMade;
  return std::make_unique<RecordingGraphics>(*this, static_cast<RecordingBitmap&>(bitmap).Id());
}

// Only the source's size is taken, so the source may be destroyed while the cached bitmap lives
// on.
std::unique_ptr<ICachedBitmap> RecordingGdiplus::CreateCachedBitmap(IBitmap& source, IGraphics&) {
  const int id = ++cachedMade;
  return std::make_unique<RecordingCached>(*this, id, source.Width(), source.Height());
}

// Screens count in liveGraphics but not in graphicsMade, which CreateGraphics alone raises.
std::unique_ptr<IGraphics> RecordingGdiplus::CreateScreen() { return std::make_unique<RecordingGraphics>(*this, 0); }

// The pointers lead into ops, so they become invalid when more drawing is recorded or ClearOps
// runs.
std::vector<const DrawOp*> RecordingGdiplus::OpsOf(OpKind kind) const {
  std::vector<const DrawOp*> out;
  for (const DrawOp& op : ops) {
    if (op.kind == kind) out.push_back(&op);
  }
  return out;
}

std::vector<std::string> RecordingGdiplus::Texts() const {
  std::vector<std::string> out;
  for (const DrawOp& op : ops) {
    if (op.kind == OpKind::DrawString) out.push_back(op.text);
  }
  return out;
}

}  // namespace platform::gdip
