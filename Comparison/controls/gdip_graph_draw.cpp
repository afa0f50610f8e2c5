// What the graph draws: the cached background (title, axes, plot, grid) and
// the per-paint foreground (the tint between the curves, curves, markers).
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "Comparison/controls/gdip_graph.h"
#include "Comparison/controls/gdip_graph_axes.h"

namespace gdip = platform::gdip;

namespace {

constexpr gdip::Argb kBlack = 0xFF000000u;
constexpr gdip::Argb kWhite = 0xFFFFFFFFu;
constexpr gdip::Argb kShadowCenter = 0x96000000u;
constexpr gdip::Argb kShadowEdge = 0x32787878u;
constexpr gdip::Argb kPlotFill = 0xFFC8C8C8u;
constexpr gdip::Argb kGrid = 0xDC969696u;
constexpr gdip::Argb kSeriesColor[CGDIPGraph::kSeries] = {0xFF0000FFu, 0xFFFFFF00u};
constexpr gdip::Argb kBetweenCurves = 0xBEFF0000u;
constexpr gdip::Argb kMarkerHighlight = 0xFFF0F0F0u;
constexpr float kMarkerHalfSize = 5.0f;

const gdip::Font kTitleFont{"Arial Black", 16.0f, gdip::FontStyle::Regular};
const gdip::Font kAxisTitleFont{"Arial Black", 10.0f, gdip::FontStyle::Bold};
const gdip::Font kTickFont{"Arial Black", 10.0f, gdip::FontStyle::Regular};
const gdip::StringFormat kCentered{gdip::StringAlignment::Center, gdip::StringAlignment::Near};
const gdip::SolidBrush kTextBrush{kWhite};

void Smooth(gdip::IGraphics* g) {
  g->SetSmoothingMode(gdip::SmoothingMode::AntiAlias);
  g->SetInterpolationMode(gdip::InterpolationMode::HighQualityBicubic);
}

// A 1-pixel line on whole pixels needs no anti-aliasing: drawn without it,
// it covers exactly the pixels it lies on and costs far less.
gdip::LineF Crisp(gdip::PointF from, gdip::PointF to) {
  return {{std::round(from.x), std::round(from.y)}, {std::round(to.x), std::round(to.y)}};
}

void DrawCrisp(gdip::IGraphics* g, const gdip::Pen& pen, const std::vector<gdip::LineF>& lines) {
  if (lines.empty()) return;
  const gdip::GraphicsContainer container = g->BeginContainer();
  g->SetSmoothingMode(gdip::SmoothingMode::Default);
  g->DrawLines(pen, std::span<const gdip::LineF>(lines));
  g->EndContainer(container);
}

}  // namespace

void CGDIPGraph::DrawBackground(gdip::IGraphics* g) {
  const gdip::GraphicsContainer container = g->BeginContainer();
  Smooth(g);
  g->SetTextRenderingHint(gdip::TextRenderingHint::AntiAlias);

  const float clientWidth = static_cast<float>(clientRect.Width());
  const float clientHeight = static_cast<float>(clientRect.Height());
  const float bottom = PlotBottom();

  g->FillRectangle(gdip::SolidBrush{kBlack}, {static_cast<float>(clientRect.left),
                                              static_cast<float>(clientRect.top), clientWidth, clientHeight});

  if (!graphTitle.empty()) g->DrawString(graphTitle, kTitleFont, {0, 0, clientWidth, 30}, kCentered, kTextBrush);

  if (xShowTitle) {
    const std::string text = graph_axes::AxisTitle(xText.title, xText.units, xScale, xShowLabels != 0);
    g->DrawString(text, kAxisTitleFont, {plotRect.x, static_cast<float>(clientRect.bottom) - 20, plotRect.width, 20},
                  kCentered, kTextBrush);
  }

  // Ticks and grid lines are drawn crisp, each on the whole pixel nearest
  // its value, one call per pen.
  std::vector<gdip::LineF> ticks;
  if (xShowLabels) {
    const float w = plotRect.width / 16;
    std::string labels[kPointCount];
    float widest = 0;
    for (int i = 0; i < kPointCount; ++i) {
      // Divided by the scale the axis title names, as the y labels are.
      const double value = (xMin + (xMax - xMin) * i / (kPointCount - 1)) / xScale;
      labels[i] = graph_axes::FormatValue(xText.valueFormat, value);
      gdip::RectF need{};
      g->MeasureString(labels[i], kTickFont, {0, 0, clientWidth, 20}, kCentered, &need);
      widest = std::max(widest, need.width);
    }
    // Labels wider than their share of the axis would run into each other:
    // they get a smaller face instead, and stay inside the picture.
    gdip::Font tickFont = kTickFont;
    if (widest > w && w > 0) {
      // Whole pixels (72 points are 96 pixels), rounded down so the labels fit.
      const float pixels = std::floor(kTickFont.emSizePoints * 96.0f / 72.0f * w / widest);
      tickFont.emSizePoints = std::max(6.0f, pixels * 72.0f / 96.0f);
    }
    const float boxWidth = std::min(clientWidth, std::max(w, widest * tickFont.emSizePoints / kTickFont.emSizePoints));
    for (int i = 0; i < kPointCount; ++i) {
      const float px = plotRect.x + i * plotRect.width / (kPointCount - 1);
      const float left = std::clamp(px - boxWidth / 2, static_cast<float>(clientRect.left),
                                    static_cast<float>(clientRect.left) + clientWidth - boxWidth);
      g->DrawString(labels[i], tickFont, {left, bottom + 10, boxWidth, 20}, kCentered, kTextBrush);
      ticks.push_back(Crisp({px, bottom}, {px, bottom + 10}));
    }
  }

  if (yShowTitle) {
    // A quarter turn anticlockwise: the text reads upwards along the left
    // edge, centred on the client height.
    const std::string text = graph_axes::AxisTitle(yText.title, yText.units, yScale, true);
    g->RotateTransform(-90);
    g->TranslateTransform(0, clientHeight, gdip::MatrixOrder::Append);
    g->DrawString(text, kAxisTitleFont, {0, 0, clientHeight, 20}, kCentered, kTextBrush);
    g->ResetTransform();
  }

  const double range = yMax - yMin;
  const double step = graph_axes::TickStep(range);
  // A y range of no width has no place for a second tick.
  const bool yTicks = std::isfinite(range) && range > 0;
  const double yDivisor = yScale != 0 ? yScale : 1;

  if (yShowLabels && yTicks) {
    const char* format = yAutoScale ? graph_axes::LabelFormatForStep(step) : yText.labelFormat.c_str();
    for (double v : graph_axes::TickValues(yMin, yMax, step, true)) {
      const float py = static_cast<float>(bottom - (v - yMin) / range * plotRect.height);
      g->DrawString(graph_axes::FormatValue(format, v / yDivisor), kTickFont,
                    {static_cast<float>(clientRect.left) + 20, py - 10, 40, 20}, kCentered, kTextBrush);
      ticks.push_back(Crisp({plotRect.x - 10, py}, {plotRect.x, py}));
    }
  }
  DrawCrisp(g, gdip::Pen{kWhite, 1}, ticks);

  gdip::Path plotPath;
  plotPath.AddRectangle(plotRect);
  gdip::PathGradientBrush shadow{plotPath.figures[0],
                                 {plotRect.x + plotRect.width / 2, plotRect.y + plotRect.height / 2},
                                 kShadowCenter,
                                 kShadowEdge};
  g->TranslateTransform(4, 4);
  g->FillPath(shadow, plotPath);
  g->TranslateTransform(-4, -4);

  g->FillRectangle(gdip::SolidBrush{kPlotFill}, plotRect);
  g->DrawRectangle(gdip::Pen{kWhite, 1}, plotRect);

  std::vector<gdip::LineF> grid;
  for (int i = 0; i < kPointCount; ++i) {
    const float px = plotRect.x + i * plotRect.width / (kPointCount - 1);
    grid.push_back(Crisp({px, plotRect.y}, {px, bottom}));
  }
  for (double v : graph_axes::TickValues(yMin, yMax, yTicks ? step : 0, false)) {
    const float py = static_cast<float>(bottom - (v - yMin) / range * plotRect.height);
    grid.push_back(Crisp({plotRect.x, py}, {plotRect.Right(), py}));
  }
  DrawCrisp(g, gdip::Pen{kGrid, 1}, grid);

  g->EndContainer(container);
}

void CGDIPGraph::DrawForeground(gdip::IGraphics* g) {
  const gdip::GraphicsContainer container = g->BeginContainer();
  Smooth(g);
  DrawCurve(g);
  for (int i = 0; i < kPointCount; ++i) {
    for (int s = 0; s < kSeries; ++s) DrawPointMarker(g, points[s][i], kSeriesColor[s]);
  }
  g->EndContainer(container);
}

void CGDIPGraph::DrawCurve(gdip::IGraphics* g) {
  const float bottom = PlotBottom();
  gdip::Region between;
  std::array<gdip::PointF, kPointCount> lines[kSeries];
  for (int s = 0; s < kSeries; ++s) {
    // The curve closed down to the plot's bottom edge.
    std::array<gdip::PointF, kPointCount + 2> polygon;
    for (int i = 0; i < kPointCount; ++i) lines[s][i] = polygon[i] = {points[s][i].screenX, points[s][i].screenY};
    polygon[kPointCount] = {points[s][kPointCount - 1].screenX, bottom};
    polygon[kPointCount + 1] = {points[s][0].screenX, bottom};
    gdip::Path path;
    path.AddPolygon(polygon);
    // Where only one curve's area lies is the area between the two curves.
    between.Xor(gdip::Region(path));
  }
  g->FillRegion(gdip::SolidBrush{kBetweenCurves}, between);
  for (int s = 0; s < kSeries; ++s) g->DrawLines(gdip::Pen{kSeriesColor[s], 1}, lines[s]);
}

void CGDIPGraph::DrawPointMarker(gdip::IGraphics* g, CurvePoint p, gdip::Argb color) {
  const float s = kMarkerHalfSize;
  const float x = p.screenX;
  const float y = p.screenY;
  const std::array<gdip::PointF, 3> triangle{{{x, y - s}, {x + s, y + s}, {x - s, y + s}}};
  const gdip::PathGradientBrush fill{{triangle.begin(), triangle.end()}, {x - s / 2, y - s / 2}, kMarkerHighlight, color};

  const gdip::GraphicsContainer container = g->BeginContainer();
  Smooth(g);
  g->FillPolygon(fill, triangle);
  g->DrawPolygon(gdip::Pen{kBlack, 1}, triangle);
  g->EndContainer(container);
}
