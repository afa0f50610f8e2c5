#pragma once
// SensorSection: the calibration of five sensors (MAP, coolant, manifold air,
// oil pressure, fuel pressure), each a 140-byte SensorCalibration block.
#include <bit>
#include <cstdint>

#include "tunefile/default_series.h"
#include "tunefile/layout_table.h"

namespace tune::layout {

namespace sensor_defaults {
inline constexpr int kBlocks = 5;
// Block order: map, coolant, airTemp, oilPressure, fuelPressure.
inline constexpr int32_t kType[kBlocks] = {1005, 2004, 2001, 1013, 1013};

inline double VoltPoint(int i) { return series::Spread(i, 5.0); }    // 0 to 5 V
inline double OhmPoint(int i) { return static_cast<double>(i); }
inline double MapValue(int i) { return series::Spread(i, 999.0); }    // 0 to 999 kPa
inline double TempValue(int i) { return series::Spread(i, 1039.0) - 40.0; }  // -40 to 999 deg F
inline double PsiValue(int i) { return series::Spread(i, 250.0); }    // 0 to 250 psi

inline constexpr double (*kBreakpoint[kBlocks])(int) = {VoltPoint, OhmPoint, OhmPoint, VoltPoint, VoltPoint};
inline constexpr double (*kValue[kBlocks])(int) = {MapValue, TempValue, TempValue, PsiValue, PsiValue};

// offsetCheck guards offset: it holds the offset's 32-bit pattern inverted.
inline constexpr float kOffset = 0.0f;
inline constexpr uint32_t OffsetCheckOf(float offset) { return ~std::bit_cast<uint32_t>(offset); }
inline void FillOffsetCheck(std::span<uint8_t> field, const Indices&) { WriteLE(field, 0, OffsetCheckOf(kOffset)); }
}  // namespace sensor_defaults

// One layout per block: the five blocks share every offset and differ in
// their page ids (block k: 2001 + 4k whole, 2002 + 4k type, 2003 + 4k offset
// with its check, 2004 + 4k calibration) and in their defaults.
template <int K>
inline constexpr Field kSensorCalibrationFields[] = {
    {0, Type::Int32, 1, "type", Number(sensor_defaults::kType[K]), P(2002 + 4 * K)},
    {4, Type::Float, 16, "breakpoints", Fill(series::Floats<sensor_defaults::kBreakpoint[K], 16>), In(2004 + 4 * K)},
    {68, Type::Float, 16, "values", Fill(series::Floats<sensor_defaults::kValue[K], 16>), In(2004 + 4 * K)},
    {132, Type::Float, 1, "offset", Number(sensor_defaults::kOffset), In(2003 + 4 * K)},
    {136, Type::UInt32, 1, "offsetCheck", Fill(sensor_defaults::FillOffsetCheck), In(2003 + 4 * K)},
};
template <int K>
inline constexpr Group kSensorCalibrationGroups[] = {
    {2003 + 4 * K, 132, 8},    // offset with offsetCheck
    {2004 + 4 * K, 4, 128},    // breakpoints with values
};
template <int K>
inline constexpr Layout kSensorCalibrationLayout{"SensorCalibration", 0, 140, kSensorCalibrationFields<K>,
                                                 kSensorCalibrationGroups<K>};

inline constexpr Field kSensorFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Record, 1, "map", None(), P(2001), &kSensorCalibrationLayout<0>},
    {152, Type::Record, 1, "coolant", None(), P(2005), &kSensorCalibrationLayout<1>},
    {292, Type::Record, 1, "airTemp", None(), P(2009), &kSensorCalibrationLayout<2>},
    {432, Type::Record, 1, "oilPressure", None(), P(2013), &kSensorCalibrationLayout<3>},
    {572, Type::Record, 1, "fuelPressure", None(), P(2017), &kSensorCalibrationLayout<4>},
};

inline constexpr Layout kSensorLayout = RecordLayout("SensorSection", SectionId::Sensor, kSensorFields);
static_assert(Tiles(kSensorLayout));
static_assert(sensor_defaults::OffsetCheckOf(0.0f) == 0xFFFFFFFFu);

}  // namespace tune::layout

namespace tune::sensor {
using layout::kSensorLayout;

inline constexpr int kBlocks = layout::sensor_defaults::kBlocks;
inline constexpr uint32_t kBlockSize = 140;
// Block k (0 map, 1 coolant, 2 airTemp, 3 oilPressure, 4 fuelPressure).
constexpr uint32_t Block(int k) { return 12 + kBlockSize * static_cast<uint32_t>(k); }

inline constexpr uint32_t map = layout::OffsetOf(kSensorLayout, "map");
inline constexpr uint32_t coolant = layout::OffsetOf(kSensorLayout, "coolant");
inline constexpr uint32_t airTemp = layout::OffsetOf(kSensorLayout, "airTemp");
inline constexpr uint32_t oilPressure = layout::OffsetOf(kSensorLayout, "oilPressure");
inline constexpr uint32_t fuelPressure = layout::OffsetOf(kSensorLayout, "fuelPressure");
static_assert(map == Block(0) && coolant == Block(1) && airTemp == Block(2) && oilPressure == Block(3) &&
              fuelPressure == Block(4));

// Fields inside a block, relative to the block's first byte.
inline constexpr auto type = layout::RefOf<int32_t>(layout::kSensorCalibrationLayout<0>, "type");
inline constexpr auto breakpoints = layout::RefOf<float>(layout::kSensorCalibrationLayout<0>, "breakpoints");
inline constexpr auto values = layout::RefOf<float>(layout::kSensorCalibrationLayout<0>, "values");
inline constexpr auto offset = layout::RefOf<float>(layout::kSensorCalibrationLayout<0>, "offset");
inline constexpr auto offsetCheck = layout::RefOf<uint32_t>(layout::kSensorCalibrationLayout<0>, "offsetCheck");

}  // namespace tune::sensor
