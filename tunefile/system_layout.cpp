/*
 * Writes default values into the raw bytes of single fields. The axis fills send a point function
 * through Series; the scaling fills first pick a sensor's row of kScaling by the innermost array
 * index, so one sensor's breakpoints, minimum and maximum come from the same row.
 */
#include "tunefile/system_layout.h"

#include "tunefile/byte_field.h"
#include "tunefile/default_series.h"

namespace tune::layout::system_fill {
namespace {

constexpr uint32_t kPoints = 16;

// Writes point(i) for the first kPoints floats of the field (never past it).
void Series(std::span<uint8_t> field, double (*point)(int)) { series::WriteSeries(field, point, kPoints, kPoints); }

double Percent(int i) { return series::Whole(i, 100); }
double Rpm(int i) { return series::Whole(i, 20000); }
double Load(int i) { return series::Spread(i, 999.0); }
// Shifts a spread of 1039 down by 40, so it runs from -40 to 999, the limits kScaling pairs with
// it.
double Temperature(int i) { return series::Spread(i, 1039.0) - 40.0; }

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
    {[](int i) { return series::Spread(i, 20.0); }, 0.0f, 20.0f},
    {[](int i) { return series::Spread(i, 250.0); }, 0.0f, 250.0f},
    {[](int i) { return series::Spread(i, 250.0); }, 0.0f, 250.0f},
};

// Null when the index names no sensor block; the three scaling fills then leave the field's bytes
// as they were.
const ScalingDefault* ScalingOf(const Indices& where) {
  const int k = where.Innermost();
  return k >= 0 && k < kSensorBlockCount ? &kScaling[k] : nullptr;
}

}  // namespace

void PercentAxis(std::span<uint8_t> field, const Indices&) { Series(field, Percent); }
void RpmAxis(std::span<uint8_t> field, const Indices&) { Series(field, Rpm); }
void LoadAxis(std::span<uint8_t> field, const Indices&) { Series(field, Load); }
// Steps of 4, from 0 to 60 over the 16 points.
void RetardSteps(std::span<uint8_t> field, const Indices&) {
  Series(field, [](int i) { return 4.0 * i; });
}

void ScalingBreakpoints(std::span<uint8_t> field, const Indices& where) {
  if (const ScalingDefault* s = ScalingOf(where)) Series(field, s->point);
}
void ScalingMinimum(std::span<uint8_t> field, const Indices& where) {
  if (const ScalingDefault* s = ScalingOf(where)) WriteLE(field, 0, s->minimum);
}
void ScalingMaximum(std::span<uint8_t> field, const Indices& where) {
  if (const ScalingDefault* s = ScalingOf(where)) WriteLE(field, 0, s->maximum);
}

// Zeroes the first 16 columns of the first 16 rows and writes no other cell. The row stride is
// kFuelTableColumns, so row 1 starts at byte 4 * kFuelTableColumns.
void FuelTableCorner(std::span<uint8_t> field, const Indices&) {
  for (uint32_t r = 0; r < 16; ++r)
    for (uint32_t c = 0; c < 16; ++c) WriteLE(field, 4 * (kFuelTableColumns * r + c), 0.0f);
}
void FuelTableXAxis(std::span<uint8_t> field, const Indices&) { Series(field, Percent); }

// The field is laid out as a record of its own, so that record's layout supplies the defaults.
void TbiInjectionData(std::span<uint8_t> field, const Indices&) { ApplyDefaults(kTbiInjectionDataLayout, field); }

}  // namespace tune::layout::system_fill
