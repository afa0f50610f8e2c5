// Tune data can hold equal, falling or non-numeric breakpoints and values;
// the graph must stay drawable with every coordinate a finite number.
#include <cmath>
#include <functional>
#include <limits>

#include "controls/graph_fixture.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool Finite(platform::gdip::PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Every coordinate the graph handed to the drawing surface.
void ExpectEveryDrawingFinite(const platform::gdip::RecordingGdiplus& gdi, const char* name) {
  // Counts the points looked at, so that a recording without figures cannot pass unnoticed.
  int checked = 0;
  for (const auto& op : gdi.ops) {
    for (const auto& figure : op.figures) {
      for (auto p : figure) {
        ++checked;
        // A failed ASSERT leaves this function but not its caller, so the remaining cases still
        // run.
        ASSERT_TRUE(Finite(p)) << name << ": op " << static_cast<int>(op.kind) << " at " << p.x << "," << p.y;
        // A finite coordinate can still be absurd: the 3e38 breakpoint would land far beyond this
        // bound if it were plotted unclamped.
        ASSERT_LE(std::fabs(p.x), 1e7f) << name;
        ASSERT_LE(std::fabs(p.y), 1e7f) << name;
      }
    }
    ASSERT_TRUE(std::isfinite(op.rect.x) && std::isfinite(op.rect.y) && std::isfinite(op.rect.width) &&
                std::isfinite(op.rect.height))
        << name << ": op " << static_cast<int>(op.kind);
    // Formatting a non-finite number prints "nan" or "inf", so searching the texts finds bad
    // labels. A title containing those letters would fail here too.
    ASSERT_EQ(op.text.find("nan"), std::string::npos) << name << ": " << op.text;
    ASSERT_EQ(op.text.find("inf"), std::string::npos) << name << ": " << op.text;
  }
  // 32 markers with three corners each make 96 points, and the curves and lines add more.
  EXPECT_GT(checked, 32 * 3) << name;  // the markers at least were drawn
}

TEST_F(GraphFixture, HostileTuneDataStaysDrawable) {
  Curve withNaN = Ramp(0, 1500);
  // The first and last breakpoints can shape the x range, while the middle one affects just its
  // own point; all three places are covered.
  withNaN[0] = kNaN;
  withNaN[7] = kNaN;
  withNaN[15] = kNaN;
  Curve infEnds = Ramp(0, 1500);
  infEnds[0] = -kInf;
  infEnds[15] = kInf;
  Curve falling = Ramp(0, -50);
  Curve spike = Ramp(0, 100);
  // Close to the largest float, so it is finite itself but easily overflows in further arithmetic.
  spike[8] = 3e38f;
  Curve badValues = Ramp(10, 20);
  badValues[3] = kNaN;
  badValues[4] = kInf;
  badValues[5] = -kInf;

  struct Case {
    const char* name;
    std::function<void()> page;
  } cases[] = {
      {"all breakpoints zero",
       [&] {
         // This curve lives only until the lambda returns, while RefreshLayout and Paint run after
         // that.
         Curve zero = Flat(0);
         ShowPage(Ramp(10, 20), Flat(15), 0, 100, false, 0, 0, zero.data(), zero.data());
       }},
      {"all breakpoints equal at the range", [&] {
         Curve same = Flat(500);
         ShowPage(Ramp(10, 20), Flat(15), 0, 100, true, 500, 500, same.data(), same.data());
       }},
      {"breakpoints falling below the range start",
       [&] { ShowPage(Ramp(10, 20), Flat(15), 0, 100, false, 0, 100, falling.data(), falling.data()); }},
      {"breakpoints that are no number",
       [&] { ShowPage(Ramp(10, 20), Flat(15), 0, 100, false, 0, 1500, withNaN.data(), withNaN.data()); }},
      {"infinite end breakpoints",
       [&] { ShowPage(Ramp(10, 20), Flat(15), 0, 100, false, 0, 1500, infEnds.data(), nullptr); }},
      {"a huge breakpoint inside a limited range",
       [&] { ShowPage(Ramp(10, 20), Flat(15), 0, 100, false, 0, 100, spike.data(), spike.data()); }},
      {"x range ends taken from bad breakpoints",
       [&] { ShowPage(Ramp(10, 20), Flat(15), 0, 100, false, kNaN, kInf, withNaN.data(), infEnds.data()); }},
      {"values that are no number", [&] { ShowPage(badValues, badValues, 0, 100, false); }},
      {"auto-scaled values that are no number", [&] { ShowPage(badValues, Flat(kNaN), 0, 100, true); }},
      {"reversed y limits with auto-scale", [&] { ShowPage(Ramp(10, 20), Flat(15), 100, 0, true); }},
  };
  for (const Case& c : cases) {
    gdi.ClearOps();
    // The page is set first, then laid out again and painted, so bad data passes through the
    // setters, the layout and the drawing.
    c.page();
    graph.RefreshLayout();
    Paint();
    // The range is used as a divisor when points are placed, so it must stay at least one wide,
    // even when its ends were given as NaN and infinity.
    EXPECT_GE(graph.XMax() - graph.XMin(), 1.0) << c.name;
    EXPECT_TRUE(std::isfinite(graph.XMin()) && std::isfinite(graph.XMax())) << c.name;
    for (int s = 0; s < 2; ++s) {
      for (int i = 0; i < 16; ++i) {
        // The stored points are checked as well as the drawing, which would not tell which series
        // or index went wrong.
        const CurvePoint& p = graph.PointAt(s, i);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.value)) << c.name << " point " << s << "/" << i;
        EXPECT_TRUE(std::isfinite(p.screenX) && std::isfinite(p.screenY)) << c.name << " point " << s << "/" << i;
      }
    }
    ExpectEveryDrawingFinite(gdi, c.name);
  }
}

TEST_F(GraphFixture, ValuesThatAreNoNumberSitAtTheClampMinimum) {
  Curve a = Flat(50);
  a[0] = kNaN;
  a[1] = kInf;
  a[2] = -kInf;
  // The minimum is -20 rather than 0, so a fallback to plain zero would show up.
  ShowPage(a, Flat(50), -20, 100, false);
  // Positive infinity goes to the minimum as well, not to the upper limit of 100: it counts as no
  // number, not as a large one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(graph.PointAt(0, i).value, -20) << i;
  EXPECT_FLOAT_EQ(graph.PointAt(0, 0).screenY, 306);
}

TEST_F(GraphFixture, EqualBreakpointsLeaveARangeOneWide) {
  Curve same = Flat(250);
  // With the limit flag set and breakpoints for both series, the last breakpoint replaces the
  // given maximum of 100.
  ShowPage(Flat(1), Flat(2), 0, 100, false, 0, 100, same.data(), same.data());
  EXPECT_EQ(graph.XMin(), 0);
  EXPECT_EQ(graph.XMax(), 250);  // limited to the breakpoints: wide enough

  // Here the range itself has equal ends, so the maximum is pushed up by one.
  ShowPage(Flat(1), Flat(2), 0, 100, false, 250, 250, same.data(), same.data());
  EXPECT_EQ(graph.XMin(), 250);
  EXPECT_EQ(graph.XMax(), 251);
  // All points stand at the range start.
  EXPECT_FLOAT_EQ(graph.PointAt(0, 9).screenX, graph.PlotRect().x);
}

TEST_F(GraphFixture, NonNumericBreakpointsTakeTheirEvenPlace) {
  Curve xs = Ramp(0, 1500);
  xs[7] = kNaN;
  ShowPage(Flat(1), Flat(2), 0, 100, false, 0, 1500, xs.data(), xs.data());
  // The even place of point 7 is 1500 * 7 / 15 = 700. Point 8 keeps its own breakpoint, so the gap
  // does not spread.
  EXPECT_DOUBLE_EQ(graph.PointAt(0, 7).x, 700);
  EXPECT_DOUBLE_EQ(graph.PointAt(0, 8).x, 800);
}

}  // namespace
