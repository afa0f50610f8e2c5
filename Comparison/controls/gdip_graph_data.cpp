// The graph's data, axes, layout and value-to-pixel mapping.
#include <algorithm>
#include <cmath>

#include "Comparison/controls/gdip_graph.h"
#include "Comparison/controls/gdip_graph_axes.h"

namespace {

constexpr int kLast = CGDIPGraph::kPointCount - 1;

// Points far outside the plot are held within a million pixels of the
// client origin, so overflowing positions never reach the drawing surface.
constexpr double kFarPixels = 1.0e6;

double EvenX(double min, double max, int i) { return min + (max - min) * i / kLast; }

// Clamp without assuming lo <= hi: a reversed pair clamps to lo first.
double ClampValue(double v, double lo, double hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

float ToPixel(double offset, double origin) {
  if (std::isnan(offset)) return static_cast<float>(origin);
  return static_cast<float>(std::clamp(offset, -kFarPixels, kFarPixels));
}

}  // namespace

CGDIPGraph::CGDIPGraph(platform::gdip::IGdiplus& gdiplus) : CGDIPBuffer(gdiplus) {
  for (auto& series : points) {
    for (int i = 0; i < kPointCount; ++i) series[i].x = EvenX(0.0, 100.0, i);
  }
}

void CGDIPGraph::InitToolTip() {
  // The tooltip is made once and is never fed mouse messages, so it never
  // shows; the flag is all that remains of it.
  if (toolTipCreated) return;
  toolTipCreated = 1;
}

void CGDIPGraph::SetGraphTitle(std::string title) {
  graphTitle = std::move(title);
  ReleaseBuffers();
  InvalidateAll();
}

void CGDIPGraph::SetXAxis(std::string title, std::string units, std::string valueFormat, std::string labelFormat,
                          double min, double max, std::uint8_t showTitle, std::uint8_t showLabels,
                          std::uint8_t limitToBreakpoints, const float* xs1, const float* xs2) {
  xText.title = std::move(title);
  xText.units = std::move(units);
  xText.valueFormat = std::move(valueFormat);
  xText.labelFormat = std::move(labelFormat);
  // A range taken from tune data may be unusable; a missing end starts at 0
  // or lies 1 above the start.
  if (!std::isfinite(min)) min = 0.0;
  if (!std::isfinite(max)) max = min + 1.0;
  if (min == max) max = max + 1.0;
  xMin = min;
  xMax = max;
  // The rows below the plot follow the flags; a layout made for other flags
  // would draw the labels over the title.
  if ((showTitle != 0) != (xShowTitle != 0) || (showLabels != 0) != (xShowLabels != 0)) {
    layoutValid = 0;
    ReleaseBuffers();
  }
  xShowTitle = showTitle;
  xShowLabels = showLabels;
  xLimitToBreakpoints = limitToBreakpoints;
  SetXBreakpoints(xs1, xs2);
}

void CGDIPGraph::SetXBreakpoints(const float* xs1, const float* xs2) {
  bool rangeChanged = false;
  const float* given[kSeries] = {xs1, xs2};
  for (int s = 0; s < kSeries; ++s) {
    CurvePoint* series = points[s];
    if (given[s]) {
      for (int i = 0; i < kPointCount; ++i) {
        const float x = given[s][i];
        // A breakpoint that is no number takes its evenly spread place.
        series[i].x = std::isfinite(x) ? static_cast<double>(x) : EvenX(xMin, xMax, i);
      }
      if (series[0].x < xMin) {
        xMin = series[0].x;
        rangeChanged = true;
      }
      if (series[kLast].x > xMax) {
        xMax = series[kLast].x;
        rangeChanged = true;
      }
    } else {
      for (int i = 0; i < kPointCount; ++i) series[i].x = EvenX(xMin, xMax, i);
    }
  }

  const float last0 = static_cast<float>(points[0][kLast].x);
  const float last1 = static_cast<float>(points[1][kLast].x);
  xScale = graph_axes::ScaleFor(std::max(last0, last1));

  if (xLimitToBreakpoints && xs1 && xs2) {
    xMax = std::max(points[0][kLast].x, points[1][kLast].x);
    rangeChanged = true;
  }
  // Equal or falling breakpoints would leave no width to spread the plot over.
  if (!(xMax - xMin >= 1.0)) {
    xMax = xMin + 1.0;
    rangeChanged = true;
  }

  RecalcPoints();
  if (rangeChanged) ReleaseBuffers();
  InvalidateAll();
}

void CGDIPGraph::SetYAxis(std::string title, std::string units, std::string valueFormat, std::string labelFormat,
                          double min, double max, std::uint8_t showTitle, std::uint8_t showLabels,
                          std::uint8_t autoScale, int scale) {
  yText.title = std::move(title);
  yText.units = std::move(units);
  yText.valueFormat = std::move(valueFormat);
  yText.labelFormat = std::move(labelFormat);
  if (min == max) max = max + 1.0;
  yMin = yLimitMin = min;
  yMax = yLimitMax = max;
  // The columns left of the plot follow the flags (see SetXAxis).
  if ((showTitle != 0) != (yShowTitle != 0) || (showLabels != 0) != (yShowLabels != 0)) {
    layoutValid = 0;
    ReleaseBuffers();
  }
  yShowTitle = showTitle;
  yShowLabels = showLabels;
  yAutoScale = autoScale;
  yScale = scale;
  fixedRange = 0;
}

void CGDIPGraph::SetValues(const float* ys1, const float* ys2, std::uint8_t clearSelection, std::uint8_t force) {
  const float* given[kSeries] = {ys1, ys2};
  for (int i = 0; i < kPointCount; ++i) {
    for (int s = 0; s < kSeries; ++s) {
      if (!given[s]) continue;  // a missing series keeps its values
      const float v = given[s][i];
      points[s][i].value = std::isfinite(v) ? ClampValue(v, yLimitMin, yLimitMax) : yLimitMin;
      if (clearSelection) points[s][i].selected = false;
    }
  }
  if (!force && !yAutoScale) {
    RecalcPoints();
    InvalidateAll();
    return;
  }
  layoutValid = 0;
  ReleaseBuffers();
  RecalcPoints();
  InvalidateAll();
}

void CGDIPGraph::SetFixedRange(float lo, float hi) {
  fixedRange = 1;
  fixedLo = lo;
  fixedHi = hi;
}

void CGDIPGraph::RefreshLayout() {
  layoutValid = 0;
  ReleaseBuffers();
  RecalcPoints();
  InvalidateAll();
}

void CGDIPGraph::OnSize() {
  ReleaseBuffers();
  layoutValid = 0;
  RecalcPoints();
  InvalidateAll();
}

void CGDIPGraph::CalcPlotRect() {
  if (layoutValid) return;
  layoutValid = 1;
  clientRect = ReadClientRect();
  platform::gdip::RectF r{static_cast<float>(clientRect.left), static_cast<float>(clientRect.top),
                          static_cast<float>(clientRect.Width()), static_cast<float>(clientRect.Height())};
  r.x += 20;
  r.width -= 40;
  r.y += 10;
  r.height -= 14;
  if (!graphTitle.empty()) {
    r.y += 30;
    r.height -= 30;
  }
  if (xShowTitle) r.height -= 20;
  if (xShowLabels) r.height -= 20;
  if (yShowTitle) {
    r.x += 20;
    r.width -= 20;
  }
  if (yShowLabels) {
    r.x += 30;
    r.width -= 30;
  }
  plotRect = r;
}

void CGDIPGraph::RecalcPoints() {
  CalcPlotRect();

  if (yAutoScale) {
    const double oldMin = yMin;
    const double oldMax = yMax;
    double lo = yLimitMax;
    double hi = yLimitMin;
    for (const auto& series : points) {
      for (const CurvePoint& p : series) {
        lo = std::min(lo, p.value);
        hi = std::max(hi, p.value);
      }
    }
    yMin = std::max(yLimitMin, lo - 1.0);
    yMax = std::min(yLimitMax, hi + 1.0);
    if (fixedRange) {
      yMin = std::min(yMin, static_cast<double>(fixedLo));
      yMax = std::max(yMax, static_cast<double>(fixedHi));
    }
    yScale = graph_axes::ScaleFor(yMax);
    if (yMin != oldMin || yMax != oldMax) ReleaseBuffers();
  }

  // A range of no width (or no number) puts every point on the range start
  // rather than dividing by zero.
  const double xSpan = xMax - xMin;
  const double ySpan = yMax - yMin;
  const bool xUsable = xSpan != 0 && std::isfinite(xSpan);
  const bool yUsable = ySpan != 0 && std::isfinite(ySpan);
  const double left = plotRect.x;
  const double bottom = static_cast<float>(plotRect.y + plotRect.height);
  for (auto& series : points) {
    for (CurvePoint& p : series) {
      const double dx = xUsable ? (p.x - xMin) * plotRect.width / xSpan : 0.0;
      const double dy = yUsable ? (p.value - yMin) * plotRect.height / ySpan : 0.0;
      p.screenX = ToPixel(left + dx, left);
      p.screenY = ToPixel(bottom - dy, bottom);
    }
  }
}
