#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Comparison/controls/gdip_graph_axes.h"

namespace {

using namespace graph_axes;

TEST(GraphAxes, TickStepIsTheLargestGivingFiveSteps) {
  struct Case {
    double range;
    double step;
  } cases[] = {
      {999, 100},   {1000, 100}, {1200, 100}, {1249, 100}, {1250, 250}, {25000, 5000}, {1e9, 5000},
      {25, 5},      {24.9, 1},   {12, 1},     {5, 1},      {4.99, 0.5}, {1, 0.1},      {0.25, 0.05},
      {0.05, 0.01}, {0.04, 0.001},              {0.003, 0.001},           {0, 0.001},    {-5, 0.001},
  };
  for (const Case& c : cases) EXPECT_EQ(TickStep(c.range), c.step) << "range " << c.range;
}

TEST(GraphAxes, LabelDecimalsFollowTheStep) {
  struct Case {
    double step;
    const char* format;
  } cases[] = {{5000, "%.0f"}, {1, "%.0f"},    {0.5, "%.1f"},  {0.1, "%.1f"},
               {0.05, "%.2f"}, {0.01, "%.2f"}, {0.001, "%.3f"}};
  for (const Case& c : cases) EXPECT_STREQ(LabelFormatForStep(c.step), c.format) << "step " << c.step;
}

TEST(GraphAxes, ScaleNamesTheMultiplierOfLongNumbers) {
  struct Case {
    double largest;
    int scale;
  } cases[] = {{-5000, 1}, {999, 1},      {999.5, 10},    {9999, 10},
               {10000, 100}, {99999, 100}, {99999.5, 1000}, {3e38, 1000}};
  for (const Case& c : cases) EXPECT_EQ(ScaleFor(c.largest), c.scale) << c.largest;
  EXPECT_EQ(ScaleFor(std::nan("")), 1);
}

TEST(GraphAxes, TickValuesStartAtTheRangeStartAndStopAtItsEnd) {
  // Labels may reach the end itself; grid lines stay strictly below it.
  auto labels999 = TickValues(0, 999, 100, true);
  ASSERT_EQ(labels999.size(), 10u);
  EXPECT_EQ(labels999.back(), 900);
  EXPECT_EQ(TickValues(0, 1000, 100, true).back(), 1000);
  EXPECT_EQ(TickValues(0, 1000, 100, false).back(), 900);

  auto fromOdd = TickValues(9.5, 21, 1, true);
  ASSERT_EQ(fromOdd.size(), 12u);
  EXPECT_EQ(fromOdd.front(), 9.5);
  EXPECT_EQ(fromOdd.back(), 20.5);

  // Summing steps drifts; the end still counts as the end.
  EXPECT_EQ(TickValues(0, 1, 0.1, true).size(), 11u);
  EXPECT_EQ(TickValues(0, 1, 0.1, false).size(), 10u);
  EXPECT_EQ(TickValues(0, 0.3, 0.1, true).size(), 4u);  // 0.1 + 0.2 passes 0.3
  EXPECT_EQ(TickValues(0, 0.3, 0.1, false).size(), 3u);
}

TEST(GraphAxes, TickValuesStayFiniteAndBoundedOnHostileRanges) {
  struct Case {
    double from, to, step;
    size_t most;
  } cases[] = {
      {std::nan(""), 10, 1, 0},
      {0, INFINITY, 5000, 0},
      {-INFINITY, 0, 5000, 0},
      {10, 0, 1, 0},            // reversed
      {0, 10, 0, 0},            // no step
      {0, 1e30, 5000, static_cast<size_t>(kMaxTicks)},
      {1e20, 1e20 + 1e6, 1, 1}, // the step vanishes next to the start
  };
  for (const Case& c : cases) {
    auto values = TickValues(c.from, c.to, c.step, true);
    EXPECT_LE(values.size(), c.most) << c.from << ".." << c.to;
    for (double v : values) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(GraphAxes, FormatValueTakesOnlyOneFloatingConversion) {
  struct Case {
    const char* format;
    double value;
    std::string text;
  } cases[] = {
      {"%.0f", 1234.4, "1234"},
      {"%.1f\xB0", 12.25, "12.2\xB0"},
      {"%.0f%%", 50, "50%"},
      {"%.0f RPM", 800, "800 RPM"},
      {"%8.3e", 1500, "1.500e+03"},
      {"%lf", 2.5, "2.500000"},
      {"RPM", 5, "RPM"},          // no conversion: the text alone
      {"100%% duty", 5, "100% duty"},
      {"%i", 5.5, "5.5"},         // an integer conversion would read garbage
      {"%s", 2.5, "2.5"},         // a string conversion would crash
      {"%.1f-%.1f", 2.5, "2.5"},  // a second value that was never passed
      {"%Lf", 2.5, "2.5"},        // long double
      {"%*f", 2.5, "2.5"},        // width taken from the arguments
      {"50%", 2.5, "2.5"},        // a stray percent sign
      // A remainder of zero, or a negative zero, reads as zero; a negative
      // number that shows a digit keeps its sign.
      {"%.1f", -1.3877787807814457e-17, "0.0"},
      {"%.0f", -0.4, "0"},
      {"%.1f", -0.0, "0.0"},
      {"%+.2f", -0.001, "+0.00"},
      {"%.1f%%", -0.01, "0.0%"},
      {"%g", -1e-17, "-1e-17"},
      {"%.1f", -0.05, "-0.1"},
      {"%.0f", -0.6, "-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatValue(c.format, c.value), c.text) << c.format;
}

TEST(GraphAxes, AxisTitleNamesUnitsAndScale) {
  EXPECT_EQ(AxisTitle("Engine Speed", "RPM", 10, true), "Engine Speed (RPMx10)");
  EXPECT_EQ(AxisTitle("Engine Speed", "RPM", 10, false), "Engine Speed (RPM)");
  EXPECT_EQ(AxisTitle("Coolant", "\xB0" "F", 1, true), "Coolant (\xB0" "F)");
  EXPECT_EQ(AxisTitle("Count", "", 1000, true), "Count (x1000)");
  EXPECT_EQ(AxisTitle("", "", 1, true), " ()");
}

}  // namespace
