#pragma once
// Helpers for section layouts whose defaults are derived series (axes and
// breakpoints) or single embedded IOFunctions.
#include <cstdint>
#include <span>

#include "Comparison/tunefile/byte_field.h"
#include "Comparison/tunefile/layout_table.h"

namespace tune::layout::series {

// Element k of the float array is F(k % Period): computed in double
// precision, stored rounded to float. Period < count repeats the series
// row by row (one axis per row of a float[rows][Period]).
template <double (*F)(int), uint32_t Period>
void Floats(std::span<uint8_t> field, const Indices&) {
  static_assert(Period > 0);
  for (uint32_t k = 0; k * 4 + 4 <= field.size(); ++k)
    WriteLE(field, k * 4, static_cast<float>(F(static_cast<int>(k % Period))));
}

// Integer quotient that drops the fraction, as a whole-number axis point.
constexpr double Trunc(int numerator, int denominator) { return static_cast<double>(numerator / denominator); }

// A row holding one embedded IOFunction whose definition lives in a table.
constexpr Default OneIOFunction(const IOFunctionDef& d) {
  return {.kind = Default::Kind::IOFunctions, .functions = &d, .n = 1};
}

}  // namespace tune::layout::series
