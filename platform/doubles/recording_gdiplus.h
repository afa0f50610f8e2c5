#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus.h"

namespace platform::gdip {

// An affine map: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Matrix {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  PointF Map(PointF p) const { return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
  // The map that applies `first`, then `then`.
  static Matrix Then(const Matrix& first, const Matrix& then);
  bool operator==(const Matrix&) const = default;
};

enum class OpKind {
  FillRectangle,
  DrawRectangle,
  DrawLine,
  DrawLines,
  DrawSegments,  // DrawLines with separate segments
  FillPolygon,
  DrawPolygon,
  FillPath,
  FillRegion,
  DrawString,
  DrawImage,
  DrawCachedBitmap,
};

// One drawing call with the state it was made under.
struct DrawOp {
  OpKind kind = OpKind::FillRectangle;
  int target = 0;  // id of the bitmap drawn on; 0 for a screen
  Pen pen;
  Brush brush;
  RectF rect;
  // A line is one figure of two points, separate segments one such figure
  // each; polylines and polygons one figure; paths and regions all their
  // figures.
  std::vector<std::vector<PointF>> figures;
  std::string text;
  Font font;
  StringFormat format;
  int image = 0;  // id of the bitmap or cached bitmap drawn
  Matrix transform;
  SmoothingMode smoothing = SmoothingMode::Default;
  InterpolationMode interpolation = InterpolationMode::Default;
  TextRenderingHint textHint = TextRenderingHint::SystemDefault;
  int containerDepth = 0;
};

// Records every drawing call of every graphics it makes, and answers from a
// script: bitmaps can be refused, and cached-bitmap draws can fail.
// Must outlive every object it makes.
class RecordingGdiplus : public IGdiplus {
 public:
  RecordingGdiplus();
  ~RecordingGdiplus() override;

  std::unique_ptr<IBitmap> CreateBitmap(int width, int height) override;
  std::unique_ptr<IGraphics> CreateGraphics(IBitmap& bitmap) override;
  std::unique_ptr<ICachedBitmap> CreateCachedBitmap(IBitmap& source, IGraphics& target) override;
  // A graphics standing for a window's paint.
  std::unique_ptr<IGraphics> CreateScreen();

  // --- script ---
  bool refuseBitmaps = false;
  std::deque<Status> cachedDrawResults;  // answers to DrawCachedBitmap; Ok when empty

  // --- record ---
  std::vector<DrawOp> ops;
  int bitmapsMade = 0;
  int graphicsMade = 0;
  int cachedMade = 0;
  int liveBitmaps = 0;
  int liveGraphics = 0;
  int liveCached = 0;
  // Bitmaps destroyed while a graphics still drew on them.
  int bitmapsDestroyedUnderGraphics = 0;
  // Size of every bitmap made, by id (ids count from 1).
  std::map<int, std::pair<int, int>> bitmapSizes;

  // Helpers for checks.
  std::vector<const DrawOp*> OpsOf(OpKind kind) const;
  std::vector<std::string> Texts() const;
  void ClearOps() { ops.clear(); }

  // Bookkeeping used by the objects made here.
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace platform::gdip
