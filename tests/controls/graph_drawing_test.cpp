/*
 * Paints a graph onto a recording drawing surface and checks what was drawn: labels, ticks, grid
 * lines, titles, shadow, tint, curves and markers. A test describes a page, calls Paint, and then
 * picks operations out of the recording by kind, pen, rectangle or text. Expected positions are
 * worked out from the plot constants below, which fit the 600 x 350 window without a title, so a
 * test that resizes the window needs its own width. The recording keeps the order of drawing, and
 * several tests rely on it to tell what lies on top.
 */
#include <algorithm>
#include <cmath>

#include "controls/graph_fixture.h"

namespace {

namespace gdip = platform::gdip;
using gdip::DrawOp;
using gdip::OpKind;
using gdip::PointF;

// Plot of the 600 x 350 window with every row shown and no title.
constexpr float kLeft = 70, kTop = 10, kWidth = 510, kHeight = 296, kBottom = 306;

// Keeps the order of the recording, so comparing the result with a list also checks the order in
// which the texts were drawn.
std::vector<std::string> TextsIn(const std::vector<const DrawOp*>& ops) {
  std::vector<std::string> out;
  for (const DrawOp* op : ops) out.push_back(op->text);
  return out;
}

// Adds selectors that pick operations out of the fixture's recording by their geometry, text or
// pen. The DrawOp pointers they return lead into gdi.ops, so use them before the next Paint or
// ClearOps.
class GraphDrawing : public GraphFixture {
 protected:
  // Y tick labels sit in the 40-pixel column 20 pixels from the left edge.
  std::vector<const DrawOp*> YLabels() const {
    std::vector<const DrawOp*> out;
    for (const DrawOp* op : Strings()) {
      // Exact comparison works because these are small whole numbers. The y title starts at x = 0
      // and so is not picked up.
      if (op->rect.x == 20 && op->rect.width == 40) out.push_back(op);
    }
    return out;
  }
  // X tick labels sit 10 pixels below the plot.
  std::vector<const DrawOp*> XLabels() const {
    std::vector<const DrawOp*> out;
    for (const DrawOp* op : Strings()) {
      // Tied to kBottom: a page with another window height or with an x row hidden moves the
      // labels, and nothing would match.
      if (op->rect.y == kBottom + 10) out.push_back(op);
    }
    return out;
  }
  const DrawOp* StringStartingWith(const std::string& prefix) const {
    for (const DrawOp* op : Strings()) {
      // Searching backwards from position 0 can match at the start of the text alone, which makes
      // this a prefix test. The first match wins; without one the result is null, so assert before
      // use.
      if (op->text.rfind(prefix, 0) == 0) return op;
    }
    return nullptr;
  }
  // Every separate segment drawn with `pen`, from every batch.
  std::vector<std::vector<PointF>> Segments(const gdip::Pen& pen) const {
    std::vector<std::vector<PointF>> out;
    for (const DrawOp* op : gdi.OpsOf(OpKind::DrawSegments)) {
      // Batches are flattened in drawing order, so callers can compare single lines whichever
      // batch they came in.
      if (op->pen == pen) out.insert(out.end(), op->figures.begin(), op->figures.end());
    }
    return out;
  }
  std::vector<float> HorizontalGridLines() const {
    std::vector<float> ys;
    for (const auto& f : Segments(gdip::Pen{0xDC969696u, 1})) {
      // The upright grid lines share this pen; equal y at both ends is what singles out the level
      // ones.
      if (f[0].y == f[1].y) ys.push_back(f[0].y);
    }
    return ys;
  }
};

// The range and the step decide the labels, and a grid line is left out where it would fall on the
// range's upper end. So 0..999 has 10 labels and 10 lines, the last at 900, while 0..1000 has 11
// labels but still 10 lines. With auto-scale the range comes from the values: 10..20 widens by one
// to 9..21, which gives 13 labels and 12 lines.
TEST_F(GraphDrawing, YLabelsAndGridLinesFollowTheStep) {
  struct Case {
    const char* name;
    Curve ys1, ys2;
    double lo, hi;
    bool autoScale;
    std::vector<std::string> labels;
    size_t gridLines;
  } cases[] = {
      {"0..999", Flat(1), Flat(2), 0, 999, false,
       {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900"}, 10},
      {"0..1000 labels reach the end, grid lines do not", Flat(1), Flat(2), 0, 1000, false,
       {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}, 10},
      {"auto 9..21", Ramp(10, 20), Flat(15), 0, 999, true,
       {"9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21"}, 12},
      {"auto 0..1", Flat(0), Flat(0), 0, 999, true,
       {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}, 10},
      {"auto 0..1200 divided by the scale", Flat(0), Ramp(0, 1199), 0, 5000, true,
       {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "120"}, 12},
  };
  for (const Case& c : cases) {
    // Without this the labels and lines of the earlier cases would be counted again.
    gdi.ClearOps();
    ShowPage(c.ys1, c.ys2, c.lo, c.hi, c.autoScale);
    Paint();
    const auto labels = YLabels();
    EXPECT_EQ(TextsIn(labels), c.labels) << c.name;
    const auto grid = HorizontalGridLines();
    EXPECT_EQ(grid.size(), c.gridLines) << c.name;
    // Each grid line runs level with its label's centre, on the nearest
    // whole pixel.
    for (size_t i = 0; i < std::min(grid.size(), labels.size()); ++i) {
      // The loop stops at the shorter list, since there may be one label more than lines. For 500
      // on 0..999 the label's centre is 306 - 148.15 = 157.85, so its line is expected at 158.
      EXPECT_EQ(grid[i], std::round(labels[i]->rect.y + 10)) << c.name << " line " << i;
    }
  }
}

TEST_F(GraphDrawing, TicksAndGridLinesLieCrispOnTheNearestWholePixels) {
  host.width = 601;  // 511 pixels over 15 steps: the x ticks fall between pixels
  // The plot follows the new client width once OnSize has run: 601 - 70 - 20 = 511.
  graph.OnSize();
  ShowPage(Flat(1), Flat(2), 0, 999, false);  // and so do the y ticks
  Paint();
  constexpr float kWide = 511;
  std::vector<std::vector<PointF>> ticks, uprights;
  for (int i = 0; i < 16; ++i) {
    // Tick 8 falls at 70 + 8 * 511 / 15 = 342.53 and is expected at 343.
    const float px = std::round(kLeft + i * kWide / 15);
    ticks.push_back({{px, kBottom}, {px, kBottom + 10}});
    uprights.push_back({{px, kTop}, {px, kBottom}});
  }
  const auto labels = YLabels();
  ASSERT_EQ(labels.size(), 10u);
  for (const DrawOp* label : labels) {
    // The y ticks are derived from the recorded labels and appended after the x ticks, because the
    // comparison below is sensitive to order.
    const float py = std::round(label->rect.y + 10);
    ticks.push_back({{kLeft - 10, py}, {kLeft, py}});
  }
  // Comparing the whole list also rules out extra ticks: 16 along x, then 10 along y.
  EXPECT_EQ(Segments(gdip::Pen{0xFFFFFFFFu, 1}), ticks);
  const auto grid = Segments(gdip::Pen{0xDC969696u, 1});
  // Must hold before the list is split at 16: the uprights come first, then the level lines.
  ASSERT_EQ(grid.size(), 16u + 10u);
  EXPECT_EQ(std::vector(grid.begin(), grid.begin() + 16), uprights);
  for (size_t i = 16; i < grid.size(); ++i) {
    EXPECT_EQ(grid[i][0].x, kLeft) << i;
    EXPECT_EQ(grid[i][1].x, kLeft + kWide) << i;
  }
  // Whole pixels need no smoothing, and nothing else loses it.
  const auto batches = gdi.OpsOf(OpKind::DrawSegments);
  // Ticks and grid lines use different pens and both were found above, so two batches means one
  // for each pen.
  ASSERT_EQ(batches.size(), 2u);
  for (const DrawOp* op : batches) EXPECT_EQ(op->smoothing, gdip::SmoothingMode::Default);
  EXPECT_EQ(gdi.OpsOf(OpKind::DrawString).back()->smoothing, gdip::SmoothingMode::AntiAlias);
  EXPECT_EQ(gdi.OpsOf(OpKind::FillPath)[0]->smoothing, gdip::SmoothingMode::AntiAlias);
}

// The page asks for "%.0f", which would print each of these values as 0, so the graph has to
// choose the decimals itself. The limits cut the usual margin of one, which leaves the range at
// 0..0.003.
TEST_F(GraphDrawing, TinyAutoScaledRangeShowsThreeDecimals) {
  ShowPage(Flat(0), Ramp(0, 0.003f), 0, 0.003, true);
  Paint();
  const auto labels = TextsIn(YLabels());
  EXPECT_EQ(labels, (std::vector<std::string>{"0.000", "0.001", "0.002", "0.003"}));
}

TEST_F(GraphDrawing, YLabelsSitOnTheirValues) {
  ShowPage(Flat(1), Flat(2), 0, 999, false);
  Paint();
  const auto labels = YLabels();
  ASSERT_EQ(labels.size(), 10u);
  EXPECT_FLOAT_EQ(labels[0]->rect.y + 10, kBottom);
  // Label 5 reads 500 and is centred at 157.85. Labels keep the fraction; it is the lines beside
  // them that are rounded.
  EXPECT_NEAR(labels[5]->rect.y + 10, kBottom - 500 / 999.0 * kHeight, 1e-3);
}

TEST_F(GraphDrawing, ScaledAxesNameTheirScaleAndDivideTheirLabels) {
  ShowPage(Flat(0), Ramp(0, 1199), 0, 5000, true, 0, 1500);
  Paint();
  const DrawOp* yTitle = StringStartingWith("Fuel");
  ASSERT_NE(yTitle, nullptr);
  // The scale joins the unit inside the brackets. Values up to 1199 give a range of 0..1200 and a
  // scale of 10.
  EXPECT_EQ(yTitle->text, "Fuel (%x10)");
  const DrawOp* xTitle = StringStartingWith("Engine Speed");
  ASSERT_NE(xTitle, nullptr);
  EXPECT_EQ(xTitle->text, "Engine Speed (RPMx10)");
  // The x labels read in the unit the title names.
  std::vector<std::string> expected;
  // 1500 over 15 steps is 100 per tick, shown as 10 after division by the scale.
  for (int i = 0; i <= 15; ++i) expected.push_back(std::to_string(10 * i));
  EXPECT_EQ(TextsIn(XLabels()), expected);
}

TEST_F(GraphDrawing, UnscaledXLabelsSpreadEvenlyOverTheRange) {
  const Curve xs = Ramp(0, 900);  // the labels ignore where the points are
  // The second series has no breakpoints, so the range is not cut back to 900 and the labels run
  // to 999.
  ShowPage(Flat(1), Flat(2), 0, 100, false, 0, 999, xs.data(), nullptr);
  Paint();
  const auto labels = XLabels();
  ASSERT_EQ(labels.size(), 16u);
  EXPECT_EQ(labels[0]->text, "0");
  // 999 / 15 = 66.6, rounded by the "%.0f" format.
  EXPECT_EQ(labels[1]->text, "67");
  EXPECT_EQ(labels[15]->text, "999");
  EXPECT_EQ(StringStartingWith("Engine Speed")->text, "Engine Speed (RPM)");
  // Centred on their ticks, 1/16 of the plot wide.
  EXPECT_FLOAT_EQ(labels[15]->rect.x + labels[15]->rect.width / 2, kLeft + kWidth);
  // 510 / 16 = 31.875 pixels, a little less than the 34 between ticks, so neighbouring labels do
  // not overlap.
  EXPECT_FLOAT_EQ(labels[15]->rect.width, kWidth / 16);
}

TEST_F(GraphDrawing, YTitleReadsUpwardsAlongTheLeftEdge) {
  ShowPage(Flat(1), Flat(2), 0, 100, false);
  Paint();
  const DrawOp* title = StringStartingWith("Fuel");
  ASSERT_NE(title, nullptr);
  // The rectangle is laid out as if the text were level: as long as the client is high, and 20
  // deep. The transform then turns it into place.
  EXPECT_EQ(title->rect, (gdip::RectF{0, 0, 350, 20}));
  const PointF start = title->transform.Map({0, 0});
  const PointF end = title->transform.Map({350, 0});
  const PointF across = title->transform.Map({0, 20});
  EXPECT_NEAR(start.x, 0, 1e-3);
  EXPECT_NEAR(start.y, 350, 1e-3);  // text starts at the bottom...
  EXPECT_NEAR(end.x, 0, 1e-3);
  EXPECT_NEAR(end.y, 0, 1e-3);  // ...and runs up
  // The text's depth points right, into the window. Together with the two ends this fixes a
  // quarter turn and rules out a mirrored one.
  EXPECT_NEAR(across.x, 20, 1e-3);
  // Nothing after it is turned.
  EXPECT_EQ(Strings().back()->transform, gdip::Matrix{});
}

TEST_F(GraphDrawing, TitleTextsAreWhiteAndCentred) {
  // ShowPage is not used here because it empties the title. RefreshLayout makes room for the new
  // one.
  graph.SetGraphTitle("Boost Target");
  graph.RefreshLayout();
  Paint();
  const DrawOp* title = StringStartingWith("Boost Target");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->rect, (gdip::RectF{0, 0, 600, 30}));
  EXPECT_EQ(title->font, (gdip::Font{"Arial Black", 16, gdip::FontStyle::Regular}));
  for (const DrawOp* op : Strings()) {
    EXPECT_EQ(op->brush, gdip::Brush(gdip::SolidBrush{0xFFFFFFFFu})) << op->text;
    EXPECT_EQ(op->format.alignment, gdip::StringAlignment::Center) << op->text;
    EXPECT_EQ(op->textHint, gdip::TextRenderingHint::AntiAlias) << op->text;
  }
}

TEST_F(GraphDrawing, ShadowFallsFourPixelsRightAndBelowThePlot) {
  ShowPage(Flat(1), Flat(2), 0, 100, false);
  Paint();
  const auto paths = gdi.OpsOf(OpKind::FillPath);
  // The shadow is the one path fill in a painting, so it can be found by kind alone.
  ASSERT_EQ(paths.size(), 1u);
  const auto* brush = std::get_if<gdip::PathGradientBrush>(&paths[0]->brush);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->centerColor, 0x96000000u);
  EXPECT_EQ(brush->edgeColor, 0x32787878u);
  // The gradient's centre, (325, 158), is given for the plot in its own place; the transform
  // checked next moves the gradient and the path together.
  EXPECT_EQ(brush->center, (PointF{kLeft + kWidth / 2, kTop + kHeight / 2}));
  EXPECT_EQ(paths[0]->transform.Map({kLeft, kTop}), (PointF{kLeft + 4, kTop + 4}));
  // The plot itself is filled where it belongs, over the shadow.
  const auto fills = gdi.OpsOf(OpKind::FillRectangle);
  ASSERT_EQ(fills.size(), 2u);  // client, then plot
  EXPECT_EQ(fills[1]->rect, (gdip::RectF{kLeft, kTop, kWidth, kHeight}));
  EXPECT_EQ(fills[1]->transform, gdip::Matrix{});
  // Both pointers lead into gdi.ops, so the differences are positions in the recording, and the
  // larger one was drawn later.
  EXPECT_GT(fills[1] - &gdi.ops[0], paths[0] - &gdi.ops[0]);
}

// Odd-even point-in-area test over the figures of a recorded fill.
bool Inside(const DrawOp& op, PointF p) {
  bool inside = false;
  for (const auto& f : op.figures) {
    // j trails i and starts at the last point, so the closing edge is tested too. An empty figure
    // skips the body, so the wrapped value of j is not used.
    for (size_t i = 0, j = f.size() - 1; i < f.size(); j = i++) {
      // The first condition keeps edges that cross the level of p, counting one end of an edge but
      // not the other, so a shared corner is not counted twice. It also drops level edges, which
      // keeps the division below away from zero.
      if ((f[i].y > p.y) != (f[j].y > p.y) &&
          p.x < (f[j].x - f[i].x) * (p.y - f[i].y) / (f[j].y - f[i].y) + f[i].x) {
        inside = !inside;
      }
    }
  }
  return inside;
}

// Maps a point index and a value to the window, for pages whose y axis is 0..100. At(2, 50) is (70
// + 68, 306 - 148) = (138, 158).
PointF At(int index, float value) { return {kLeft + kWidth * index / 15, kBottom - kHeight * value / 100}; }

TEST_F(GraphDrawing, TintCoversTheAreaBetweenCrossingCurvesOnly) {
  // The curves cross halfway, at index 7.5 and value 50. At index 2 they stand at 13.3 and 86.7,
  // so the probes at 5, 50 and 95 lie below, between and above them; at index 13 the curves have
  // changed places.
  ShowPage(Ramp(0, 100), Ramp(100, 0), 0, 100, false);
  Paint();
  const auto tints = gdi.OpsOf(OpKind::FillRegion);
  ASSERT_EQ(tints.size(), 1u);
  EXPECT_EQ(tints[0]->brush, gdip::Brush(gdip::SolidBrush{0xBEFF0000u}));
  struct Probe {
    const char* where;
    PointF p;
    bool tinted;
  } probes[] = {
      {"between, left of the crossing", At(2, 50), true},
      {"between, right of the crossing", At(13, 50), true},
      {"below both curves", At(2, 5), false},
      {"below both, right", At(13, 5), false},
      {"above both curves", At(2, 95), false},
      {"above both, right", At(13, 95), false},
  };
  for (const Probe& probe : probes) EXPECT_EQ(Inside(*tints[0], probe.p), probe.tinted) << probe.where;
}

TEST_F(GraphDrawing, IdenticalCurvesLeaveNoTint) {
  const Curve same = Ramp(20, 80);
  ShowPage(same, same, 0, 100, false);
  Paint();
  const auto tints = gdi.OpsOf(OpKind::FillRegion);
  // The fill is still issued for equal curves; what matters is that its outline encloses nothing.
  ASSERT_EQ(tints.size(), 1u);
  for (int i = 0; i < 15; ++i) {
    // Probes run up each point's column at 1, 8, 15 and so on to 99, on both sides of the curve.
    for (float v = 1; v < 100; v += 7) EXPECT_FALSE(Inside(*tints[0], At(i, v))) << i << " " << v;
  }
}

TEST_F(GraphDrawing, CurvesAreBlueThenYellowThroughTheirPoints) {
  ShowPage(Ramp(0, 100), Ramp(100, 0), 0, 100, false);
  Paint();
  const auto lines = gdi.OpsOf(OpKind::DrawLines);
  // The order matters where the curves meet: the second is drawn over the first.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->pen, (gdip::Pen{0xFF0000FFu, 1}));
  EXPECT_EQ(lines[1]->pen, (gdip::Pen{0xFFFFFF00u, 1}));
  ASSERT_EQ(lines[0]->figures[0].size(), 16u);
  EXPECT_EQ(lines[0]->figures[0][0], At(0, 0));
  EXPECT_EQ(lines[1]->figures[0][15], At(15, 0));
  EXPECT_EQ(lines[0]->smoothing, gdip::SmoothingMode::AntiAlias);
}

TEST_F(GraphDrawing, MarkersAreShadedTrianglesApexUp) {
  ShowPage(Flat(50), Flat(25), 0, 100, false);
  Paint();
  const auto fills = gdi.OpsOf(OpKind::FillPolygon);
  const auto outlines = gdi.OpsOf(OpKind::DrawPolygon);
  ASSERT_EQ(fills.size(), 32u);
  ASSERT_EQ(outlines.size(), 32u);
  for (int k = 0; k < 32; ++k) {
    // Markers go point by point, with both series at each point: k = 5 is point 2 of the second
    // series.
    const int i = k / 2, series = k % 2;
    const PointF c = At(i, series == 0 ? 50 : 25);
    // Window y grows downwards, so c.y - 5 is the apex. For k = 0 the centre is (70, 158) and the
    // corners are (70, 153), (75, 163) and (65, 163).
    const std::vector<PointF> triangle{{c.x, c.y - 5}, {c.x + 5, c.y + 5}, {c.x - 5, c.y + 5}};
    EXPECT_EQ(fills[k]->figures[0], triangle) << k;
    EXPECT_EQ(outlines[k]->figures[0], triangle) << k;
    EXPECT_EQ(outlines[k]->pen, (gdip::Pen{0xFF000000u, 1})) << k;
    const auto* shade = std::get_if<gdip::PathGradientBrush>(&fills[k]->brush);
    ASSERT_NE(shade, nullptr);
    // The light spot sits up and to the left of the middle, at (67.5, 155.5) for the first marker.
    EXPECT_EQ(shade->center, (PointF{c.x - 2.5f, c.y - 2.5f})) << k;
    EXPECT_EQ(shade->centerColor, 0xFFF0F0F0u);
    EXPECT_EQ(shade->edgeColor, series == 0 ? 0xFF0000FFu : 0xFFFFFF00u) << k;
    EXPECT_EQ(fills[k]->smoothing, gdip::SmoothingMode::AntiAlias);
  }
}

}  // namespace
