#include "Comparison/controls/gdip_graph_axes.h"

#include "Comparison/controls/c_locale_text.h"

#include <cmath>
#include <cstring>

namespace graph_axes {

namespace {

constexpr double kSteps[] = {5000, 2000, 1000, 500, 250, 100, 50, 25, 10, 5, 1, 0.5, 0.1, 0.05, 0.01, 0.001};

enum class FormatKind { Literal, OneFloat, Invalid };

// What the conversions of `format` would read: a format reaches printf only
// when it is known to take exactly one double.
FormatKind Classify(std::string_view format) {
  int floats = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::strchr("-+ #0", format[i])) ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (i < format.size() && format[i] == '.') {
      ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    }
    if (i < format.size() && format[i] == 'l') ++i;
    if (i >= format.size() || !std::strchr("fFeEgGaA", format[i])) return FormatKind::Invalid;
    ++floats;
  }
  if (floats == 0) return FormatKind::Literal;
  return floats == 1 ? FormatKind::OneFloat : FormatKind::Invalid;
}

// Only ever handed a format that takes exactly one double.
std::string Printf(const char* format, double value) { return FormatC(format, value); }

// The text of one number by `format`, as FormatValue describes, signs as printf gives them.
std::string FormatNumber(std::string_view format, double value);

}  // namespace

int ScaleFor(double largest) {
  if (largest > 99999) return 1000;
  if (largest > 9999) return 100;
  if (largest > 999) return 10;
  return 1;
}

double TickStep(double range) {
  for (double step : kSteps) {
    if (range / step >= 5) return step;
  }
  return kSteps[std::size(kSteps) - 1];
}

const char* LabelFormatForStep(double step) {
  if (step > 0.5) return "%.0f";
  if (step > 0.05) return "%.1f";
  if (step > 0.005) return "%.2f";
  return "%.3f";
}

std::vector<double> TickValues(double from, double to, double step, bool includeEnd) {
  std::vector<double> values;
  if (!std::isfinite(from) || !std::isfinite(to) || !(step > 0)) return values;
  // Summed step by step, as the labels count up from the range start. The
  // sum drifts (ten steps of 0.1 make 0.99999...), so a value within a
  // billionth of a step of the end counts as the end.
  const double slack = step * 1e-9;
  for (double v = from; includeEnd ? v <= to + slack : v < to - slack; v += step) {
    if (static_cast<int>(values.size()) == kMaxTicks) break;
    if (!values.empty() && v == values.back()) break;  // the step vanished in rounding
    values.push_back(v);
  }
  return values;
}

std::string FormatValue(std::string_view format, double value) {
  // A tick summed step by step lands on a rounding remainder of zero, such
  // as -1e-17: it reads as zero, without a minus sign ("-0.0" would be a
  // number that is not there).
  if (std::signbit(value) && FormatNumber(format, -value) == FormatNumber(format, 0.0))
    return FormatNumber(format, 0.0);
  return FormatNumber(format, value);
}

namespace {

std::string FormatNumber(std::string_view format, double value) {
  const std::string f(format);
  switch (Classify(format)) {
    case FormatKind::OneFloat:
      return Printf(f.c_str(), value);
    case FormatKind::Literal: {
      std::string out;
      for (size_t i = 0; i < f.size(); ++i) {
        out += f[i];
        if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == '%') ++i;
      }
      return out;
    }
    case FormatKind::Invalid:
      break;
  }
  return Printf("%g", value);
}

}  // namespace

std::string AxisTitle(const std::string& title, const std::string& units, int scale, bool showScale) {
  std::string scaleText;
  if (scale != 1 && showScale) {
    scaleText = FormatC("x%i", scale);
  }
  return title + " (" + units + scaleText + ")";
}

}  // namespace graph_axes
