// The Sensor section's pages: for each of the five sensors its type, offset
// and calibration curve (values against the sensor's own breakpoints).
#include "tunefile/sensor_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

// InBlock builds every Where in this file on S, so these pages read the Sensor record alone; even
// the breakpoints of the curves come from it and not from the System section's scalings.
constexpr SectionId S = SectionId::Sensor;

// A field of sensor block k.
template <class T>
constexpr Where InBlock(int k, const layout::Ref<T>& ref) {
  // Block(k) is the start of sensor k's block and ref.offset counts from that start, so one set of
  // handles serves all five sensors: the type of kMat lies at Block(2) + type.offset. The element
  // type T is deduced and then dropped, which is why a Number row has to name Value::Float itself.
  return At(S, sensor::Block(k) + ref.offset);
}

// The values are block numbers, not mere labels: kMap is 0, kFuelPressure is 4, and InBlock hands
// them to sensor::Block. Their order therefore has to be that of the blocks in the record. A name
// inserted in the middle would move the sensors after it to the next block, and the id check below
// would not notice.
enum : int { kMap, kCts, kMat, kOil, kFuelPressure };

// Shared by the three sensors calibrated against voltage: MAP, oil pressure and fuel pressure. The
// two temperature sensors take kOhmsX instead.
constexpr AxisSpec kVoltsX{.title = "Sensor Voltage",
                           .units = "volts",
                           .valueFormat = "%.2f",
                           .labelFormat = "%.2f",
                           .min = 0,
                           .max = 5,
                           .showTitle = 1,
                           .showLabels = 0,
                           .limitToBreakpoints = 0};
// The range is far wider than that of the volts axis, and the format drops the decimals which
// volts keep: 2.35 volts stays 2.35, while 2350.4 ohms shows as 2350.
constexpr AxisSpec kOhmsX{.title = "Sensor Resistance",
                          .units = "ohms",
                          .valueFormat = "%.0f",
                          .labelFormat = "%.0f",
                          .min = 0,
                          .max = 999999,
                          .showTitle = 1,
                          .showLabels = 0,
                          .limitToBreakpoints = 0};

// Values and breakpoints are taken from the same block k, so a curve cannot be paired with another
// sensor's breakpoints. The caller supplies what differs between sensors: the y axis and the
// choice of volts or ohms.
constexpr CurveSpec Calibration(int k, AxisSpec y, AxisSpec x) {
  return {.values = {InBlock(k, sensor::values)},
          .y = y,
          .hasBreakpoints = true,
          .breakpoints = {InBlock(k, sensor::breakpoints)},
          .x = x};
}

// The block and the x axis have to be chosen together: the stored breakpoints are plain numbers,
// and it is kVoltsX that makes them read as volts.
constexpr CurveSpec kMapCalibration = Calibration(kMap,
                                                  {.title = "MAP",
                                                   .units = "kPa",
                                                   .valueFormat = "%.0f",
                                                   .labelFormat = "%.0f",
                                                   .min = 0,
                                                   .max = 999,
                                                   .showTitle = 1,
                                                   .showLabels = 1,
                                                   .autoScale = 0,
                                                   .scale = 1},
                                                  kVoltsX);
// The unit is written as two literals because F is a hex digit: in one literal the escape would
// run on as \xB0F, which does not fit in a char.
constexpr CurveSpec kCtsCalibration = Calibration(kCts,
                                                  {.title = "Coolant Temperature",
                                                   .units = "\xB0" "F",
                                                   .valueFormat = "%.0f",
                                                   .labelFormat = "%.0f",
                                                   .min = -40,
                                                   .max = 999,
                                                   .showTitle = 1,
                                                   .showLabels = 1,
                                                   .autoScale = 1,
                                                   .scale = 1},
                                                  kOhmsX);
// Same bounds and format as the coolant curve; block and title differ.
constexpr CurveSpec kMatCalibration = Calibration(kMat,
                                                  {.title = "Manifold Air Temperature",
                                                   .units = "\xB0" "F",
                                                   .valueFormat = "%.0f",
                                                   .labelFormat = "%.0f",
                                                   .min = -40,
                                                   .max = 999,
                                                   .showTitle = 1,
                                                   .showLabels = 1,
                                                   .autoScale = 1,
                                                   .scale = 1},
                                                  kOhmsX);
// Like MAP, the pressure curves leave autoScale at 0; the two temperature curves set it to 1.
constexpr CurveSpec kOilCalibration = Calibration(kOil,
                                                  {.title = "Oil Pressure",
                                                   .units = "psi",
                                                   .valueFormat = "%.0f",
                                                   .labelFormat = "%.0f",
                                                   .min = 0,
                                                   .max = 250,
                                                   .showTitle = 1,
                                                   .showLabels = 1,
                                                   .autoScale = 0,
                                                   .scale = 1},
                                                  kVoltsX);
// Differs from the oil pressure curve in block and title alone, so a change of range or format has
// to be made in both if they are to stay alike.
constexpr CurveSpec kFuelPressureCalibration = Calibration(kFuelPressure,
                                                           {.title = "Fuel Pressure",
                                                            .units = "psi",
                                                            .valueFormat = "%.0f",
                                                            .labelFormat = "%.0f",
                                                            .min = 0,
                                                            .max = 250,
                                                            .showTitle = 1,
                                                            .showLabels = 1,
                                                            .autoScale = 0,
                                                            .scale = 1},
                                                           kVoltsX);

// Four ids per sensor in the order of the enum: header, type, offset, calibration. Sensor k starts
// at 2001 + 4 * k, so fuel pressure, with k = 4, has 2017 to 2020. A row copied to another sensor
// needs its block changed and also its text function, since each sensor's type codes have their
// own, and the unit in the offset's format.
constexpr PageRow kRows[] = {
    Id(2001, Header("Sensor - MAP")),
    Id(2002, Option("Sensor - MAP - Type", InBlock(kMap, sensor::type), MapSensorTypeText)),
    Id(2003, Number("Sensor - MAP - Offset", InBlock(kMap, sensor::offset), Value::Float, "%.2f kPa")),
    Id(2004, Curve("Sensor - MAP - Calibration", kMapCalibration)),
    Id(2005, Header("Sensor - CTS")),
    Id(2006, Option("Sensor - CTS - Type", InBlock(kCts, sensor::type), CoolantSensorTypeText)),
    Id(2007, Number("Sensor - CTS - Offset", InBlock(kCts, sensor::offset), Value::Float,
                    "%.2f\xB0"
                    "F")),
    Id(2008, Curve("Sensor - CTS - Calibration", kCtsCalibration)),
    Id(2009, Header("Sensor - MAT")),
    Id(2010, Option("Sensor - MAT - Type", InBlock(kMat, sensor::type), AirTempSensorTypeText)),
    Id(2011, Number("Sensor - MAT - Offset", InBlock(kMat, sensor::offset), Value::Float,
                    "%.2f\xB0"
                    "F")),
    Id(2012, Curve("Sensor - MAT - Calibration", kMatCalibration)),
    Id(2013, Header("Sensor - Oil Pressure")),
    Id(2014, Option("Sensor - Oil Pressure - Type", InBlock(kOil, sensor::type), OilPressureSensorTypeText)),
    Id(2015, Number("Sensor - Oil Pressure - Offset", InBlock(kOil, sensor::offset), Value::Float, "%.2f psi")),
    Id(2016, Curve("Sensor - Oil Pressure - Calibration", kOilCalibration)),
    Id(2017, Header("Sensor - Fuel Pressure")),
    Id(2018, Option("Sensor - Fuel Pressure - Type", InBlock(kFuelPressure, sensor::type), FuelPressureSensorTypeText)),
    Id(2019,
       Number("Sensor - Fuel Pressure - Offset", InBlock(kFuelPressure, sensor::offset), Value::Float, "%.2f psi")),
    Id(2020, Curve("Sensor - Fuel Pressure - Calibration", kFuelPressureCalibration)),
};

static_assert(FirstMisnumberedRow(kRows, kSensorIds.first, kSensorIds.last) == -1);

}  // namespace

// A const object at namespace scope has internal linkage by default; the extern declaration in
// section_pages.h is what makes this one visible to other files, so that include has to stay.
const SectionPages kSensorPages{kRows};

}  // namespace tune::view::pages
