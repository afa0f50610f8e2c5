#pragma once
// Pieces shared by the System section's layout headers: the fills that write
// its derived default series, and the compile-time joins that put the
// section's row tables (kept one header per group) back into one record.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "tunefile/layout_table.h"

namespace tune::layout::system_fill {

// The section's four axis rules, 16 points each (the whole field).
void PercentAxis(std::span<uint8_t> field, const Indices& where);  // trunc(i * 100 / 15)
void RpmAxis(std::span<uint8_t> field, const Indices& where);      // trunc(i * 20000 / 15)
void LoadAxis(std::span<uint8_t> field, const Indices& where);     // i * 999.0 / 15.0, in double
void RetardSteps(std::span<uint8_t> field, const Indices& where);  // 4 * i

// Sensor scaling block k (the innermost element index): its breakpoints and
// the minimum or maximum written into each of its four min/max pairs.
void ScalingBreakpoints(std::span<uint8_t> field, const Indices& where);
void ScalingMinimum(std::span<uint8_t> field, const Indices& where);
void ScalingMaximum(std::span<uint8_t> field, const Indices& where);

// A cylinder fuel table is 16 x 31 but only its 16 x 16 corner and the first
// 16 x-axis points get defaults; the rest keeps what it held.
void FuelTableCorner(std::span<uint8_t> field, const Indices& where);
void FuelTableXAxis(std::span<uint8_t> field, const Indices& where);

// The injection data bytes default to the TBI reading.
void TbiInjectionData(std::span<uint8_t> field, const Indices& where);

}  // namespace tune::layout::system_fill

namespace tune::layout::system_detail {

template <class T, size_t... N>
consteval std::array<T, (N + ...)> Join(const std::array<T, N>&... parts) {
  std::array<T, (N + ...)> out{};
  size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
  return out;
}

// The pages of an overlaid reading, as groups of the enclosing record: each
// paged field of the reading (each element of a Family) becomes one group at
// `base` plus the field's offset in the reading.
consteval size_t CountReadingPages(const Layout& v) {
  size_t n = 0;
  for (const Field& f : v.fields)
    if (f.page.first >= 0) n += f.page.step ? f.count : 1;
  return n;
}

template <const Layout& V, uint32_t Base>
consteval auto ReadingPages() {
  std::array<Group, CountReadingPages(V)> out{};
  size_t n = 0;
  for (const Field& f : V.fields) {
    if (f.page.first < 0) continue;
    if (f.page.step) {
      for (uint32_t k = 0; k < f.count; ++k)
        out[n++] = Group{.first = f.page.first + f.page.step * static_cast<int32_t>(k),
                         .offset = Base + f.offset + k * ElementSize(f),
                         .length = ElementSize(f)};
    } else {
      out[n++] = Group{.first = f.page.first, .offset = Base + f.offset, .length = FieldSize(f)};
    }
  }
  return out;
}

}  // namespace tune::layout::system_detail
