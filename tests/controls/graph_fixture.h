#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Comparison/controls/gdip_graph.h"
#include "platform/doubles/fake_window_host.h"
#include "platform/doubles/recording_gdiplus.h"

using Curve = std::array<float, CGDIPGraph::kPointCount>;

// from .. to in 15 equal steps.
inline Curve Ramp(float from, float to) {
  Curve c{};
  for (int i = 0; i < CGDIPGraph::kPointCount; ++i) c[i] = from + (to - from) * i / 15.0f;
  return c;
}
inline Curve Flat(float v) {
  Curve c{};
  c.fill(v);
  return c;
}

// A graph in a 600 x 350 window, as the form view fills it for a curve page.
class GraphFixture : public ::testing::Test {
 protected:
  GraphFixture() {
    host.width = 600;
    host.height = 350;
    graph.Attach(&host);
  }

  void Paint() {
    auto screen = gdi.CreateScreen();
    graph.OnPaint(*screen);
  }

  // x over [xMin, xMax] with both rows shown; y over [yMin, yMax].
  void ShowPage(const Curve& ys1, const Curve& ys2, double yMin, double yMax, bool autoScale,
                double xMin = 0, double xMax = 1500, const float* xs1 = nullptr, const float* xs2 = nullptr,
                const std::string& yLabelFormat = "%.0f") {
    graph.SetGraphTitle("");
    graph.SetXAxis("Engine Speed", "RPM", "%.0f", "%.0f", xMin, xMax, 1, 1, 1, xs1, xs2);
    graph.SetYAxis("Fuel", "%", "%.1f", yLabelFormat, yMin, yMax, 1, 1, autoScale ? 1 : 0, 1);
    graph.SetValues(ys1.data(), ys2.data(), 1, 0);
  }

  std::vector<const platform::gdip::DrawOp*> Strings() const { return gdi.OpsOf(platform::gdip::OpKind::DrawString); }

  platform::FakeWindowHost host;
  platform::gdip::RecordingGdiplus gdi;  // outlives the graph's buffers
  CGDIPGraph graph{gdi};
};
