/*
 * Gives the graph window sizes, axes and values and checks the numbers it works out from them: the
 * plot rectangle, the ranges and scales, and where each point lands. Order matters here. SetYAxis
 * comes before SetFixedRange, because it ends an earlier fixed range, and SetValues or
 * RefreshLayout then settles the auto-scaled range. Later tests watch the cached buffers and the
 * repaint requests to pin down which calls make the old picture stale.
 */
#include <cmath>
#include <functional>
#include <optional>

#include "controls/graph_fixture.h"

namespace {

using platform::gdip::RectF;

// Starting from margins of 20 left and right, 10 above and 4 below, a y title takes 20 pixels, y
// labels take 30, each x row takes 20 and a graph title takes 30. With all rows shown and no title
// the left edge is 20 + 20 + 30 = 70, the width 600 - 70 - 20 = 510 and the height 350 - 10 - 44 =
// 296.
TEST_F(GraphFixture, PlotRectFollowsClientSizeTitleAndShownRows) {
  struct Case {
    int w, h;
    const char* title;
    std::uint8_t xTitle, xLabels, yTitle, yLabels;
    RectF plot;
  } cases[] = {
      {600, 350, "", 1, 1, 1, 1, {70, 10, 510, 296}},
      {600, 350, "Boost", 1, 1, 1, 1, {70, 40, 510, 266}},
      {600, 350, "", 0, 0, 0, 0, {20, 10, 560, 336}},
      {600, 350, "", 1, 0, 1, 0, {40, 10, 540, 316}},
      {600, 350, "", 0, 1, 0, 1, {50, 10, 530, 316}},
      {300, 200, "Boost", 1, 1, 1, 1, {70, 40, 210, 116}},
  };
  // One graph serves all the cases, so each sets its size, title and row flags in full.
  for (const Case& c : cases) {
    host.width = c.w;
    host.height = c.h;
    graph.SetGraphTitle(c.title);
    graph.SetXAxis("X", "", "%.0f", "%.0f", 0, 100, c.xTitle, c.xLabels, 0, nullptr, nullptr);
    graph.SetYAxis("Y", "", "%.0f", "%.0f", 0, 100, c.yTitle, c.yLabels, 0, 1);
    // A changed title or host size has no effect on the plot until the graph is laid out again.
    graph.RefreshLayout();
    EXPECT_EQ(graph.PlotRect(), c.plot) << c.w << "x" << c.h << " '" << c.title << "' " << int(c.xTitle)
                                        << int(c.xLabels) << int(c.yTitle) << int(c.yLabels);
  }
}

TEST_F(GraphFixture, ShownRowsTakeTheirRoomAtOnce) {
  // The window is sized before the first page, under the default flags (no
  // x label row); the page's flags must not wait for another layout.
  graph.OnSize();
  ASSERT_EQ(graph.PlotRect(), (RectF{70, 10, 510, 316}));
  ShowPage(Flat(10), Flat(20), 0, 100, false);
  EXPECT_EQ(graph.PlotRect(), (RectF{70, 10, 510, 296}));
  // 10 on a 0..100 axis is a tenth of the new height of 296. With the old height the point would
  // stand 31.6 pixels up.
  EXPECT_FLOAT_EQ(graph.PointAt(0, 0).screenY, 306 - 29.6f);

  // Hiding the y labels gives back their 30 pixels: the left edge moves from 70 to 40 and the
  // width grows to 540.
  graph.SetYAxis("Y", "", "%.0f", "%.0f", 0, 100, 1, 0, 0, 1);
  graph.SetValues(Flat(10).data(), Flat(20).data(), 1, 0);
  EXPECT_EQ(graph.PlotRect(), (RectF{40, 10, 540, 296}));
}

TEST_F(GraphFixture, TitleTakesRoomOnlyAtTheNextLayout) {
  ShowPage(Flat(10), Flat(20), 0, 100, false);
  ASSERT_EQ(graph.PlotRect().y, 10);
  graph.SetGraphTitle("Idle Target");
  // An ordinary value update does not lay out for the title, so the plot stays where it was.
  graph.SetValues(Flat(10).data(), Flat(20).data(), 1, 0);
  EXPECT_EQ(graph.PlotRect().y, 10);
  // The last argument forces a full layout, which moves the top from 10 to 40.
  graph.SetValues(Flat(10).data(), Flat(20).data(), 1, 1);  // forced
  EXPECT_EQ(graph.PlotRect().y, 40);
}

TEST_F(GraphFixture, SizeChangeLaysOutAgainAndDropsTheBuffers) {
  ShowPage(Flat(10), Flat(20), 0, 100, false);
  Paint();
  ASSERT_TRUE(graph.HasBuffers());
  host.width = 400;
  host.height = 250;
  graph.OnSize();
  // 400 - 70 - 20 = 310 wide and 250 - 10 - 44 = 196 high, which puts the bottom at 206.
  EXPECT_EQ(graph.PlotRect(), (RectF{70, 10, 310, 196}));
  EXPECT_FALSE(graph.HasBuffers());
  // The points follow the new plot.
  EXPECT_FLOAT_EQ(graph.PointAt(0, 15).screenX, 380);
  EXPECT_FLOAT_EQ(graph.PointAt(0, 0).screenY, 206 - 10 * 196 / 100.0f);
}

// With the limit flag and breakpoints for both series, the larger last breakpoint becomes the
// maximum, whether the caller's was higher or lower. With a single series the given range can be
// widened but is not cut: breakpoints from -10 to 200 turn 0..100 into -10..200. The maxima 999,
// 1500 and 20000 give scales of 1, 10 and 100.
TEST_F(GraphFixture, BreakpointsSetTheXRangeAndScale) {
  const Curve rising = Ramp(500, 8000);
  const Curve rising7500 = Ramp(500, 7500);
  const Curve fromMinus10 = Ramp(-10, 200);
  struct Case {
    const char* name;
    double min, max;
    std::uint8_t limit;
    const float* xs1;
    const float* xs2;
    double xMin, xMax;
    int xScale;
  } cases[] = {
      {"even over 0..1500", 0, 1500, 1, nullptr, nullptr, 0, 1500, 10},
      {"even over 0..999", 0, 999, 1, nullptr, nullptr, 0, 999, 1},
      {"limited to the larger last breakpoint", 0, 20000, 1, rising.data(), rising7500.data(), 0, 8000, 10},
      {"limited even when the caller's max is lower", 0, 5000, 1, rising7500.data(), rising.data(), 0, 8000, 10},
      {"not limited with one series spread", 0, 20000, 1, rising.data(), nullptr, 0, 20000, 100},
      {"widened to the first breakpoint", 0, 100, 0, fromMinus10.data(), nullptr, -10, 200, 1},
      {"equal ends separated", 300, 300, 0, nullptr, nullptr, 300, 301, 1},
  };
  for (const Case& c : cases) {
    graph.SetXAxis("X", "", "%.0f", "%.0f", c.min, c.max, 1, 1, c.limit, c.xs1, c.xs2);
    EXPECT_EQ(graph.XMin(), c.xMin) << c.name;
    EXPECT_EQ(graph.XMax(), c.xMax) << c.name;
    EXPECT_EQ(graph.XScale(), c.xScale) << c.name;
  }
}

TEST_F(GraphFixture, SpreadPointsUseTheRangeAsWidenedByTheFirstSeries) {
  const Curve fromMinus10 = Ramp(-10, 200);
  graph.SetXAxis("X", "", "%.0f", "%.0f", 0, 100, 1, 1, 0, fromMinus10.data(), nullptr);
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(graph.PointAt(0, i).x, fromMinus10[i]);
    // The second series has no breakpoints and is spread over the widened range in steps of 14, so
    // its point 1 is at 4. Over the given 0..100 it would be at 6.67.
    EXPECT_NEAR(graph.PointAt(1, i).x, -10 + 210.0 * i / 15, 1e-9) << i;
  }
  // The earlier widening must not linger: a new call starts again from the range it is given.
  graph.SetXAxis("X", "", "%.0f", "%.0f", 0, 1500, 1, 1, 1, nullptr, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(graph.PointAt(1, i).x, 100.0 * i);
}

TEST_F(GraphFixture, YAxisWithEqualEndsGetsARangeOfOne) {
  graph.SetYAxis("Y", "", "%.0f", "%.0f", 5, 5, 1, 1, 0, 1);
  EXPECT_EQ(graph.YMin(), 5);
  EXPECT_EQ(graph.YMax(), 6);
  // The clamp limits move along with the range; otherwise values could not use the added room.
  EXPECT_EQ(graph.YLimitMin(), 5);
  EXPECT_EQ(graph.YLimitMax(), 6);
}

TEST_F(GraphFixture, ValuesAreClampedToTheLimits) {
  Curve a = Flat(500), b = Flat(500);
  a[0] = 1200;
  a[1] = -5;
  // Just above the limit, to show that the value is cut to 999 itself.
  b[15] = 999.5f;
  ShowPage(a, b, 0, 999, false);
  EXPECT_EQ(graph.PointAt(0, 0).value, 999);
  EXPECT_EQ(graph.PointAt(0, 1).value, 0);
  EXPECT_EQ(graph.PointAt(0, 2).value, 500);
  EXPECT_EQ(graph.PointAt(1, 15).value, 999);
}

TEST_F(GraphFixture, AutoScaleFollowsTheValuesWithinTheLimits) {
  struct Case {
    const char* name;
    double limitLo, limitHi;
    Curve ys1, ys2;
    std::optional<std::pair<float, float>> fixed;
    double yMin, yMax;
    int yScale;
  } cases[] = {
      {"margin of one", 0, 999, Ramp(10, 20), Flat(15), {}, 9, 21, 1},
      {"margin cut by the limits", 10, 20, Ramp(10, 20), Flat(15), {}, 10, 20, 1},
      {"fixed range taken in", 0, 999, Ramp(10, 20), Flat(15), {{0, 75}}, 0, 75, 1},
      {"fixed range may pass the limits", 10, 20, Ramp(10, 20), Flat(15), {{0, 75}}, 0, 75, 1},
      {"all zero", 0, 999, Flat(0), Flat(0), {}, 0, 1, 1},
      {"series 1 sets the top", 0, 5000, Flat(0), Ramp(0, 1199), {}, 0, 1200, 10},
      {"a hundred thousand", 0, 200000, Flat(0), Ramp(0, 99999), {}, 0, 100000, 1000},
      {"user curve limits", -99999, 999999, Flat(3), Flat(4), {}, 2, 5, 1},
  };
  for (const Case& c : cases) {
    graph.SetYAxis("Y", "", "%.0f", "%.0f", c.limitLo, c.limitHi, 1, 1, 1, 1);
    // Has to stand between the two calls: SetYAxis would drop the fixed range, and SetValues is
    // what uses it.
    if (c.fixed) graph.SetFixedRange(c.fixed->first, c.fixed->second);
    graph.SetValues(c.ys1.data(), c.ys2.data(), 1, 0);
    EXPECT_DOUBLE_EQ(graph.YMin(), c.yMin) << c.name;
    EXPECT_DOUBLE_EQ(graph.YMax(), c.yMax) << c.name;
    EXPECT_EQ(graph.YScale(), c.yScale) << c.name;
  }
}

TEST_F(GraphFixture, FixedRangeActsOnlyWithAutoScaleAndEndsAtTheNextYAxis) {
  ShowPage(Ramp(10, 20), Flat(15), 0, 999, true);
  graph.SetFixedRange(0, 75);
  graph.RefreshLayout();
  ASSERT_EQ(graph.YMax(), 75);

  // ShowPage calls SetYAxis, which ends the fixed range, so the values alone set the range again.
  ShowPage(Ramp(10, 20), Flat(15), 0, 999, true);
  EXPECT_EQ(graph.YMin(), 9);
  EXPECT_EQ(graph.YMax(), 21);

  // Without auto-scale the given limits are the range, and the fixed range has no influence.
  ShowPage(Ramp(10, 20), Flat(15), 0, 999, false);
  graph.SetFixedRange(0, 75);
  graph.RefreshLayout();
  EXPECT_EQ(graph.YMin(), 0);
  EXPECT_EQ(graph.YMax(), 999);
}

TEST_F(GraphFixture, PointsMapOntoThePlot) {
  // Plot (70, 10, 510, 296): x 0..1500 is 34 pixels per 100, y 0..100 is
  // 2.96 pixels per unit up from the bottom at 306.
  ShowPage(Flat(50), Ramp(0, 100), 0, 100, false);
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(graph.PointAt(0, i).screenX, 70 + 34.0f * i) << i;
    EXPECT_FLOAT_EQ(graph.PointAt(0, i).screenY, 158) << i;
  }
  EXPECT_FLOAT_EQ(graph.PointAt(1, 0).screenY, 306);
  EXPECT_FLOAT_EQ(graph.PointAt(1, 15).screenY, 10);
  // Point 5 has the value 33.3, a third of the way up the plot.
  EXPECT_NEAR(graph.PointAt(1, 5).screenY, 306 - 296.0 / 3, 1e-4);
}

TEST_F(GraphFixture, PlainValueUpdatesKeepTheCachedBackground) {
  ShowPage(Flat(10), Flat(20), 0, 100, false);
  Paint();
  graph.SetValues(Flat(30).data(), Flat(40).data(), 1, 0);
  // Neither this call nor SetFixedRange touches the buffers by itself; their effect waits for the
  // next values or layout.
  graph.SetYAxis("Other", "", "%.0f", "%.0f", 0, 50, 1, 1, 0, 1);
  graph.SetFixedRange(0, 10);
  // The x range comes out as 0..1500 again, so the cached background still fits. The widened range
  // among the steps below is the opposite case.
  graph.SetXAxis("X", "", "%.0f", "%.0f", 0, 1500, 1, 1, 0, nullptr, nullptr);
  EXPECT_TRUE(graph.HasBuffers());

  // What the background shows changes: the buffers go.
  struct Step {
    const char* name;
    std::function<void()> run;
  } releasing[] = {
      {"title", [&] { graph.SetGraphTitle(""); }},
      {"layout", [&] { graph.RefreshLayout(); }},
      {"forced values", [&] { graph.SetValues(Flat(30).data(), Flat(40).data(), 1, 1); }},
      {"x range widened", [&] {
         const Curve xs = Ramp(-100, 1500);
         graph.SetXAxis("X", "", "%.0f", "%.0f", 0, 1500, 1, 1, 0, xs.data(), nullptr);
       }},
      {"auto-scaled range moved", [&] {
         graph.SetYAxis("Y", "", "%.0f", "%.0f", 0, 999, 1, 1, 1, 1);
         // The range moves from the earlier one to 299..401, so the old labels and grid lines no
         // longer match.
         graph.SetValues(Flat(300).data(), Flat(400).data(), 1, 0);
       }},
  };
  for (const Step& s : releasing) {
    // Each step drops the buffers, so they are built anew first; otherwise the check after the
    // step would prove nothing.
    Paint();
    ASSERT_TRUE(graph.HasBuffers());
    s.run();
    EXPECT_FALSE(graph.HasBuffers()) << s.name;
  }
}

TEST_F(GraphFixture, ChangesThatShowAskForARepaint) {
  struct Step {
    const char* name;
    std::function<void()> run;
    bool repaints;
  } steps[] = {
      {"title", [&] { graph.SetGraphTitle("T"); }, true},
      {"x axis", [&] { graph.SetXAxis("X", "", "%.0f", "%.0f", 0, 100, 1, 1, 1, nullptr, nullptr); }, true},
      {"values", [&] { graph.SetValues(Flat(1).data(), Flat(2).data(), 1, 0); }, true},
      {"layout", [&] { graph.RefreshLayout(); }, true},
      {"size", [&] { graph.OnSize(); }, true},
      {"y axis waits for the values", [&] { graph.SetYAxis("Y", "", "%.0f", "%.0f", 0, 9, 1, 1, 1, 1); }, false},
      {"fixed range waits for the layout", [&] { graph.SetFixedRange(0, 75); }, false},
  };
  for (const Step& s : steps) {
    // Requests are recorded across steps, so the list is emptied to count just those of this step.
    host.invalidations.clear();
    s.run();
    if (s.repaints) {
      ASSERT_EQ(host.invalidations.size(), 1u) << s.name;
      // No rectangle means that the whole window is to be repainted.
      EXPECT_FALSE(host.invalidations[0].rect.has_value()) << s.name;
      EXPECT_TRUE(host.invalidations[0].erase) << s.name;
    } else {
      EXPECT_TRUE(host.invalidations.empty()) << s.name;
    }
  }
}

TEST_F(GraphFixture, ToolTipIsMadeOnce) {
  EXPECT_FALSE(graph.ToolTipCreated());
  graph.InitToolTip();
  graph.InitToolTip();
  EXPECT_TRUE(graph.ToolTipCreated());
  // It is never fed the mouse, so it never shows.
  EXPECT_FALSE(host.toolTipShown);
}

}  // namespace
