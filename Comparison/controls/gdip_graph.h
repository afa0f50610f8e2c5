#pragma once
#include <cstdint>
#include <string>

#include "Comparison/controls/gdip_buffer.h"

// One point of one series, in memory only.
struct CurvePoint {
  float screenX = 0;
  float screenY = 0;
  bool selected = false;
  double value = 0;  // y
  double x = 0;      // breakpoint, in axis units
};

// Texts of one axis, Windows-1252 bytes. valueFormat formats one value of the
// axis (and the x tick labels); labelFormat the y tick labels.
struct AxisText {
  std::string title;
  std::string valueFormat = "%.0f";
  std::string labelFormat = "%.0f";
  std::string units;
};

// Two 16-point curves over a common x axis: series 0 is file 1 (blue),
// series 1 file 2 (yellow), with the area between them tinted red. Display
// only: it takes no input. Axes, title and grid make the cached background;
// the curves and markers are the foreground.
class CGDIPGraph : public CGDIPBuffer {
 public:
  static constexpr int kPointCount = 16;
  static constexpr int kSeries = 2;

  explicit CGDIPGraph(platform::gdip::IGdiplus& gdiplus);

  void InitToolTip();
  void SetGraphTitle(std::string title);
  virtual void SetXBreakpoints(const float* xs1, const float* xs2);
  virtual void SetXAxis(std::string title, std::string units, std::string valueFormat, std::string labelFormat,
                        double min, double max, std::uint8_t showTitle, std::uint8_t showLabels,
                        std::uint8_t limitToBreakpoints, const float* xs1, const float* xs2);
  void SetYAxis(std::string title, std::string units, std::string valueFormat, std::string labelFormat, double min,
                double max, std::uint8_t showTitle, std::uint8_t showLabels, std::uint8_t autoScale, int scale);
  // Both arrays hold 16 values.
  void SetValues(const float* ys1, const float* ys2, std::uint8_t clearSelection, std::uint8_t force);
  void SetFixedRange(float lo, float hi);
  void RefreshLayout();

  // Window events.
  void OnSize();
  // The background is the cached picture's; nothing to erase.
  bool OnEraseBkgnd() { return true; }

  void CalcPlotRect();
  virtual void RecalcPoints();

  // Read access for the host and for checks.
  const CurvePoint& PointAt(int series, int index) const { return points[series][index]; }
  const platform::gdip::RectF& PlotRect() const { return plotRect; }
  double XMin() const { return xMin; }
  double XMax() const { return xMax; }
  double YMin() const { return yMin; }
  double YMax() const { return yMax; }
  double YLimitMin() const { return yLimitMin; }
  double YLimitMax() const { return yLimitMax; }
  int XScale() const { return xScale; }
  int YScale() const { return yScale; }
  bool ToolTipCreated() const { return toolTipCreated != 0; }

 protected:
  void DrawBackground(platform::gdip::IGraphics* g) override;
  void DrawForeground(platform::gdip::IGraphics* g) override;
  void DrawCurve(platform::gdip::IGraphics* g);
  virtual void DrawPointMarker(platform::gdip::IGraphics* g, CurvePoint p, platform::gdip::Argb color);

  float PlotBottom() const { return plotRect.y + plotRect.height; }

  int pointCount = kPointCount;
  CurvePoint points[kSeries][kPointCount];
  std::uint8_t layoutValid = 0;
  platform::gdip::RectF plotRect;
  std::uint8_t toolTipCreated = 0;

  AxisText xText;
  double xMin = 0.0;
  double xMax = 100.0;
  std::uint8_t xShowTitle = 1;
  std::uint8_t xShowLabels = 0;
  std::uint8_t xLimitToBreakpoints = 0;
  int xScale = 1;

  AxisText yText;
  double yMin = 0.0;
  double yMax = 100.0;
  double yLimitMin = 0.0;
  double yLimitMax = 100.0;
  std::uint8_t yShowTitle = 1;
  std::uint8_t yShowLabels = 1;
  std::uint8_t yAutoScale = 0;
  int yScale = 1;

  std::string graphTitle;
  std::uint8_t fixedRange = 0;
  float fixedLo = 0.0f;
  float fixedHi = 100.0f;
};
