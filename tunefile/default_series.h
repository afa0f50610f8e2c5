#pragma once
// Helpers for section layouts whose defaults are derived series (axes and
// breakpoints) or single embedded IOFunctions.
#include <cstdint>
#include <span>

#include "tunefile/byte_field.h"
#include "tunefile/layout_table.h"

namespace tune::layout::series {

// The two axis rules. Point i of an axis from 0 to `top` in `last` steps:
// Spread keeps the fraction (i x top / last in double), Whole drops it (the
// integer quotient of i x top by last: 0, 6, 13 ... 93, 100).
constexpr double Spread(int i, double top, int last = 15) { return i * top / last; }
constexpr double Whole(int i, int top, int last = 15) { return static_cast<double>(i * top / last); }

// Float k of the field is point(k % period): computed in double precision,
// stored rounded to float, for the first `count` floats (never past the field).
inline void WriteSeries(std::span<uint8_t> field, double (*point)(int), uint32_t period,
                        uint32_t count = UINT32_MAX) {
  for (uint32_t k = 0; k < count && k * 4 + 4 <= field.size(); ++k)
    WriteLE(field, k * 4, static_cast<float>(point(static_cast<int>(k % period))));
}

// A series over the whole field. Period < count repeats it row by row (one
// axis per row of a float[rows][Period]).
template <double (*F)(int), uint32_t Period>
void Floats(std::span<uint8_t> field, const Indices&) {
  static_assert(Period > 0);
  WriteSeries(field, F, Period);
}

// A row holding one embedded IOFunction whose definition lives in a table.
constexpr Default OneIOFunction(const IOFunctionDef& d) {
  return {.kind = Default::Kind::IOFunctions, .functions = &d, .n = 1};
}

}  // namespace tune::layout::series
