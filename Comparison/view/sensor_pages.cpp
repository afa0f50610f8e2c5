// The Sensor section's pages: for each of the five sensors its type, offset
// and calibration curve (values against the sensor's own breakpoints).
#include "Comparison/tunefile/sensor_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId S = SectionId::Sensor;

// A field of sensor block k.
template <class T>
constexpr Where InBlock(int k, const layout::Ref<T>& ref) {
  return At(S, sensor::Block(k) + ref.offset);
}

enum : int { kMap, kCts, kMat, kOil, kFuelPressure };

constexpr AxisSpec kVoltsX{"Sensor Voltage", "volts", "%.2f", "%.2f", 0, 5, 1, 0, 0};
constexpr AxisSpec kOhmsX{"Sensor Resistance", "ohms", "%.0f", "%.0f", 0, 999999, 1, 0, 0};

constexpr CurveSpec Calibration(int k, AxisSpec y, AxisSpec x) {
  return {{InBlock(k, sensor::values)}, y, true, {InBlock(k, sensor::breakpoints)}, x};
}

constexpr CurveSpec kMapCalibration =
    Calibration(kMap, {"MAP", "kPa", "%.0f", "%.0f", 0, 999, 1, 1, 0, 1}, kVoltsX);
constexpr CurveSpec kCtsCalibration =
    Calibration(kCts, {"Coolant Temperature", "\xB0" "F", "%.0f", "%.0f", -40, 999, 1, 1, 1, 1}, kOhmsX);
constexpr CurveSpec kMatCalibration =
    Calibration(kMat, {"Manifold Air Temperature", "\xB0" "F", "%.0f", "%.0f", -40, 999, 1, 1, 1, 1}, kOhmsX);
constexpr CurveSpec kOilCalibration =
    Calibration(kOil, {"Oil Pressure", "psi", "%.0f", "%.0f", 0, 250, 1, 1, 0, 1}, kVoltsX);
constexpr CurveSpec kFuelPressureCalibration =
    Calibration(kFuelPressure, {"Fuel Pressure", "psi", "%.0f", "%.0f", 0, 250, 1, 1, 0, 1}, kVoltsX);

constexpr PageRow kRows[] = {
    Header("Sensor - MAP"),                                                                        // 2001
    Option("Sensor - MAP - Type", InBlock(kMap, sensor::type), MapSensorTypeText),
    Number("Sensor - MAP - Offset", InBlock(kMap, sensor::offset), Value::Float, "%.2f kPa"),
    Curve("Sensor - MAP - Calibration", kMapCalibration),
    Header("Sensor - CTS"),                                                                        // 2005
    Option("Sensor - CTS - Type", InBlock(kCts, sensor::type), CoolantSensorTypeText),
    Number("Sensor - CTS - Offset", InBlock(kCts, sensor::offset), Value::Float, "%.2f\xB0" "F"),
    Curve("Sensor - CTS - Calibration", kCtsCalibration),
    Header("Sensor - MAT"),                                                                        // 2009
    Option("Sensor - MAT - Type", InBlock(kMat, sensor::type), AirTempSensorTypeText),
    Number("Sensor - MAT - Offset", InBlock(kMat, sensor::offset), Value::Float, "%.2f\xB0" "F"),
    Curve("Sensor - MAT - Calibration", kMatCalibration),
    Header("Sensor - Oil Pressure"),                                                               // 2013
    Option("Sensor - Oil Pressure - Type", InBlock(kOil, sensor::type), OilPressureSensorTypeText),
    Number("Sensor - Oil Pressure - Offset", InBlock(kOil, sensor::offset), Value::Float, "%.2f psi"),
    Curve("Sensor - Oil Pressure - Calibration", kOilCalibration),
    Header("Sensor - Fuel Pressure"),                                                              // 2017
    Option("Sensor - Fuel Pressure - Type", InBlock(kFuelPressure, sensor::type), FuelPressureSensorTypeText),
    Number("Sensor - Fuel Pressure - Offset", InBlock(kFuelPressure, sensor::offset), Value::Float, "%.2f psi"),
    Curve("Sensor - Fuel Pressure - Calibration", kFuelPressureCalibration),                      // 2020
};

}  // namespace

const SectionPages kSensorPages{kRows};

}  // namespace tune::view::pages
