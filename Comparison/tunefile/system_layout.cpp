/*
 * Writes default axes and sensor scaling into byte fields as floats. The axis functions hand a
 * point formula to Series, while the scaling functions first look up the sensor's row in kScaling
 * by the innermost index. A field whose index has no row keeps the bytes it had.
 */
#include "Comparison/tunefile/system_layout.h"

#include <algorithm>

#include "Comparison/tunefile/byte_field.h"

namespace tune::layout::system_fill {
namespace {

constexpr int kPoints = 16;

// Writes value(i) for the first `points` floats of the field (never past it).
template <class F>
void Series(std::span<uint8_t> field, int points, F value) {
  // A short field limits the count: 40 bytes take 10 points, and bytes short of a whole float stay
  // untouched.
  const int n = std::min(points, static_cast<int>(field.size() / 4));
  for (int i = 0; i < n; ++i) WriteLE(field, static_cast<size_t>(i) * 4, static_cast<float>(value(i)));
}

// Truncated integer quotients, as the percent and RPM axes are built.
double Percent(int i) { return (i * 100) / 15; }
// Point 1 is 1333, not 1333.33, because the division happens before the result becomes a double.
double Rpm(int i) { return (i * 20000) / 15; }
// Computed in double and rounded to float once, on the write.
double Load(int i) { return i * 999.0 / 15.0; }
// Runs from -40 at point 0 to 999 at point 15, matching the limits in the temperature rows.
double Temperature(int i) { return i * 1039.0 / 15.0 - 40.0; }

// One sensor's defaults: point gives breakpoint i, and the two limits are written to fields of
// their own.
struct ScalingDefault {
  double (*point)(int);
  float minimum;
  float maximum;
};
// In SensorBlock order: TPS, MAP, CTS, MAT, speed, RPM, battery, oil and fuel pressure.
const ScalingDefault kScaling[kSensorBlockCount] = {
    {Percent, 0.0f, 100.0f},
    {Load, 0.0f, 999.0f},
    {Temperature, -40.0f, 999.0f},
    {Temperature, -40.0f, 999.0f},
    {[](int i) { return 20.0 * i; }, 0.0f, 300.0f},
    {Rpm, 0.0f, 20000.0f},
    {[](int i) { return i * 20.0 / 15.0; }, 0.0f, 20.0f},
    {[](int i) { return i * 250.0 / 15.0; }, 0.0f, 250.0f},
    {[](int i) { return i * 250.0 / 15.0; }, 0.0f, 250.0f},
};

// The innermost index is the sensor's position in its block array; a negative or too large one
// gives null, which callers must test.
const ScalingDefault* ScalingOf(const Indices& where) {
  const int k = where.Innermost();
  return k >= 0 && k < kSensorBlockCount ? &kScaling[k] : nullptr;
}

}  // namespace

void PercentAxis(std::span<uint8_t> field, const Indices&) { Series(field, kPoints, Percent); }
void RpmAxis(std::span<uint8_t> field, const Indices&) { Series(field, kPoints, Rpm); }
void LoadAxis(std::span<uint8_t> field, const Indices&) { Series(field, kPoints, Load); }
// Sixteen steps of 4, from 0 to 60.
void RetardSteps(std::span<uint8_t> field, const Indices&) {
  Series(field, kPoints, [](int i) { return 4.0 * i; });
}

void ScalingBreakpoints(std::span<uint8_t> field, const Indices& where) {
  if (const ScalingDefault* s = ScalingOf(where)) Series(field, kPoints, s->point);
}
void ScalingMinimum(std::span<uint8_t> field, const Indices& where) {
  if (const ScalingDefault* s = ScalingOf(where)) WriteLE(field, 0, s->minimum);
}
void ScalingMaximum(std::span<uint8_t> field, const Indices& where) {
  if (const ScalingDefault* s = ScalingOf(where)) WriteLE(field, 0, s->maximum);
}

// Zeroes the first 16 cells of the first 16 rows. Rows are kFuelTableColumns floats apart, so row
// 1 starts at byte 4 * kFuelTableColumns and columns past the sixteenth are passed over.
void FuelTableCorner(std::span<uint8_t> field, const Indices&) {
  for (uint32_t r = 0; r < 16; ++r)
    for (uint32_t c = 0; c < 16; ++c) WriteLE(field, 4 * (kFuelTableColumns * r + c), 0.0f);
}
void FuelTableXAxis(std::span<uint8_t> field, const Indices&) { Series(field, kPoints, Percent); }

// This block has a layout of its own, so its defaults are applied from that layout.
void TbiInjectionData(std::span<uint8_t> field, const Indices&) { ApplyDefaults(kTbiInjectionDataLayout, field); }

}  // namespace tune::layout::system_fill
