#pragma once
#include <string>
#include <string_view>
#include <vector>

// Axis arithmetic of the curve graph: scale multipliers, tick steps, tick
// values and label texts. No drawing here.
namespace graph_axes {

// 1000 above 99999, 100 above 9999, 10 above 999, else 1: the multiplier an
// axis title names when its numbers grow long.
int ScaleFor(double largest);

// The largest step of the step table that still gives at least five steps
// over `range`; 0.001 when none does.
double TickStep(double range);

// The label format that shows a step's decimals.
const char* LabelFormatForStep(double step);

// from, from + step, ... while the value is below `to` (or equal to it when
// `includeEnd`), a difference of rounding from `to` counting as equal. Empty for an empty, reversed or non-finite range; never
// longer than kMaxTicks.
constexpr int kMaxTicks = 2000;
std::vector<double> TickValues(double from, double to, double step, bool includeEnd);

// Formats one double by a printf format that holds one floating-point
// conversion (with flags, width and precision, any literal text and "%%").
// A format with no conversion gives its literal text; a format with another
// conversion, or more than one, falls back to "%g". Numbers use the "C"
// locale's decimal point. A negative value whose text reads as zero ("-0.0")
// is shown as zero, without its minus sign.
std::string FormatValue(std::string_view format, double value);

// "title (unitsxN)": the axis title with its units and, when scale is not 1
// and `showScale`, the multiplier.
std::string AxisTitle(const std::string& title, const std::string& units, int scale, bool showScale);

}  // namespace graph_axes
