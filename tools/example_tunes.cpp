#include "tools/example_tunes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tunefile/boost_layout.h"
#include "tunefile/fuel_layout.h"
#include "tunefile/idle_layout.h"
#include "tunefile/io_function.h"
#include "tunefile/io_layout.h"
#include "tunefile/sensor_layout.h"
#include "tunefile/spark_layout.h"
#include "tunefile/system_layout.h"

namespace examples {

namespace {

using tune::CKVX;
using tune::KVXData;

// The engine: a turbocharged 2.0 litre four-cylinder on a 3 bar MAP sensor,
// revving to 8,000 RPM, port injected with 80 lb/hr injectors.
constexpr int kMap = 31;
constexpr int kCylinders = 4;

uint32_t U(int k) { return static_cast<uint32_t>(k); }
float F(int k) { return static_cast<float>(k); }
float Round(float v, float step) { return std::round(v / step) * step; }

// The base map frame: 500 to 8,000 RPM in 250 RPM steps, 20 to 320 kPa in 10 kPa steps.
float RpmPoint(int k) { return 500.0f + 250.0f * F(k); }
float KpaPoint(int k) { return 20.0f + 10.0f * F(k); }

// Sixteen-point sensor breakpoints, shared by every curve drawn over the sensor.
float CoolantPoint(int k) {  // -40 to 220 °F, closer together where the engine warms up
  constexpr float kPoints[16] = {-40, -20, 0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 190, 200, 210, 220};
  return kPoints[k];
}
float AirTempPoint(int k) { return -40.0f + 20.0f * F(k); }  // -40 to 260 °F
float MapPoint(int k) { return 20.0f + 20.0f * F(k); }       // 20 to 320 kPa
float RpmScalePoint(int k) { return 500.0f + 500.0f * F(k); }  // 500 to 8,000 RPM
float SpeedPoint(int k) { return 10.0f * F(k); }             // 0 to 150 MPH
float TimePoint(int k) { return 0.5f * F(k); }               // 0 to 7.5 s

// A thermistor's calibration: 16 resistances from 20 ohms to about 8.8 kohms
// (hot to cold, at most four digits as the calibration grids show them) and
// the temperature (°F) at each, by the beta equation (400 ohms at 77 °F).
float ThermistorOhms(int k) { return Round(20.0f * std::pow(1.5f, F(k)), 1.0f); }
float ThermistorDegF(int k) {
  const float kelvin = 1.0f / (1.0f / 298.15f + std::log(ThermistorOhms(k) / 400.0f) / 3500.0f);
  return Round((kelvin - 273.15f) * 1.8f + 32.0f, 1.0f);
}

// Volumetric efficiency: torque peaks near 5,500 RPM, a little lower in vacuum.
float Ve(float rpm, float kpa) {
  const float peak = std::exp(-std::pow((rpm - 5500.0f) / 3200.0f, 2.0f));
  return 0.62f + 0.30f * peak + 0.04f * std::min(1.0f, kpa / 100.0f);
}

// Base fuel flow (lb/hr): air flow of 2.0 litres at the point's speed and
// pressure, at stoichiometric, a little richer in boost.
float BaseFuel(float rpm, float kpa) {
  const float air = 0.0120f * Ve(rpm, kpa) * kpa / 100.0f * rpm;  // about lb/hr of fuel at 14.7:1
  const float boostRich = 1.0f + 0.06f * std::max(0.0f, kpa - 100.0f) / 100.0f;
  return Round(std::max(0.4f, air * boostRich), 0.01f);
}

// Spark advance (degrees): idle near 14, cruise up to 38, pulled back in boost.
float BaseTiming(float rpm, float kpa) {
  const float bySpeed = 14.0f + 24.0f * std::min(1.0f, std::max(0.0f, rpm - 800.0f) / 3700.0f);
  const float byLoad = 0.10f * std::max(0.0f, kpa - 60.0f);
  return Round(std::max(6.0f, bySpeed - byLoad), 0.5f);
}

// Target air/fuel ratio: lean cruise, stoichiometric to 80 kPa, rich in boost.
float TargetAfr(float rpm, float kpa) {
  if (rpm <= 1000.0f && kpa <= 60.0f) return 14.2f;  // idle
  if (kpa <= 50.0f) return 15.2f;
  if (kpa <= 80.0f) return 14.7f;
  if (kpa <= 100.0f) return 13.2f;
  return Round(std::max(11.2f, 12.9f - 0.008f * (kpa - 100.0f)), 0.1f);
}

template <typename Section, typename Fn>
void SetSeries(Section& s, uint32_t first, int count, Fn f) {
  for (int k = 0; k < count; ++k) s.template Set<float>(first + 4u * U(k), f(k));
}
template <typename Section, typename Fn>
void SetCurve(Section& s, const tune::layout::Ref<float>& ref, int count, Fn f) {
  SetSeries(s, ref.offset, count, f);
}

// --- Fuel and Spark ---

void FillFuel(KVXData& d) {
  namespace fuel = tune::fuel;
  for (int k = 0; k < kMap; ++k) {
    // The Spark section's frame has its own axes, at the same offsets.
    d.fuel.Set<float>(fuel::rpmAxis.At(U(k)), RpmPoint(k));
    d.fuel.Set<float>(fuel::loadAxis.At(U(k)), KpaPoint(k));
    d.spark.Set<float>(tune::spark::rpmAxis.At(U(k)), RpmPoint(k));
    d.spark.Set<float>(tune::spark::loadAxis.At(U(k)), KpaPoint(k));
  }
  for (int r = 0; r < kMap; ++r)
    for (int c = 0; c < kMap; ++c) {
      d.fuel.Set<float>(fuel::FrameCell(fuel::baseFuel, r, c), BaseFuel(RpmPoint(c), KpaPoint(r)));
      d.spark.Set<float>(fuel::FrameCell(tune::spark::baseTiming, r, c), BaseTiming(RpmPoint(c), KpaPoint(r)));
    }
  // The 16 x 16 target table sits on every other point of the large frame's axes.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      d.fuel.Set<float>(fuel::targetAfr.At(U(16 * r + c)), TargetAfr(RpmPoint(2 * c), KpaPoint(2 * r)));

  // Alpha-N idle fuel up to 1,500 RPM and 5 % throttle.
  d.fuel.Set<float>(fuel::alphaNMaxRpm.offset, 1500.0f);
  d.fuel.Set<float>(fuel::alphaNMaxTps.offset, 5.0f);
  SetCurve(d.fuel, fuel::alphaNRpmAxis, 6, [](int k) { return 500.0f + 200.0f * F(k); });
  SetCurve(d.fuel, fuel::alphaNTpsAxis, 6, [](int k) { return k == 0 ? 0.5f : F(k); });
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c)
      d.fuel.Set<float>(fuel::alphaNFuelFlow.At(U(6 * r + c)), Round(1.4f + 0.25f * F(c) + 0.3f * F(r), 0.1f));

  // Acceleration enrichment (lb/hr, % and msec against rates, TPS and coolant).
  SetCurve(d.fuel, fuel::aeVsTpsRoc, 16, [](int k) { return Round(2.5f * F(k), 0.5f); });
  SetCurve(d.fuel, fuel::aeTpsVsCoolant, 16, [](int k) { return std::max(100.0f, 190.0f - 9.0f * F(k)); });
  SetCurve(d.fuel, fuel::aeCorrectionVsTps, 16, [](int k) { return 100.0f - 4.0f * F(k); });
  SetCurve(d.fuel, fuel::aeVsMapRoc, 16, [](int k) { return Round(2.0f * F(k), 0.5f); });
  SetCurve(d.fuel, fuel::mapAeTimeVsCoolant, 16, [](int k) { return std::max(150.0f, 400.0f - 25.0f * F(k)); });
  SetCurve(d.fuel, fuel::mapAeVsCoolant, 16, [](int k) { return std::max(100.0f, 300.0f - 20.0f * F(k)); });

  // Coolant modifiers: 8 load rows (kPa) by the 16 coolant temperatures.
  SetCurve(d.fuel, fuel::coolantTableYAxis, 8, [](int r) { return 20.0f + 40.0f * F(r); });
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 16; ++c) {
      const float cold = std::max(0.0f, (160.0f - CoolantPoint(c)) / 200.0f);
      d.fuel.Set<float>(fuel::coolantEnrichment.At(U(16 * r + c)), Round(60.0f * cold * (1.0f - 0.06f * F(r)), 1.0f));
      d.fuel.Set<float>(fuel::coolantAfrOffset.At(U(16 * r + c)), Round(-1.5f * cold, 0.1f));
    }
  SetCurve(d.fuel, fuel::airTempEnrichment, 16, [](int k) { return Round(6.0f - 0.8f * F(k), 0.1f); });
  d.fuel.Set<int32_t>(fuel::decelFuelCutoff.offset, 1);
  d.fuel.Set<float>(fuel::decelWaitTime.offset, 1.5f);
  d.fuel.Set<float>(fuel::reactivationRpmAboveIdle.offset, 300.0f);

  // Start-up: cranking fuel (lb/hr), hold-off (msec), enrichment (%) and its time (sec).
  SetCurve(d.fuel, fuel::crankingFuel, 16, [](int k) { return Round(std::max(12.0f, 52.0f - 3.0f * F(k)), 0.5f); });
  SetCurve(d.fuel, fuel::afterStartHoldoff, 16, [](int k) { return std::max(100.0f, 500.0f - 35.0f * F(k)); });
  SetCurve(d.fuel, fuel::afterStartEnrichment, 16, [](int k) { return std::max(100.0f, 200.0f - 7.0f * F(k)); });
  SetCurve(d.fuel, fuel::afterStartEnrichmentTime, 16, [](int k) { return std::max(3.0f, 30.0f - 2.0f * F(k)); });
}

void FillSpark(KVXData& d) {
  namespace spark = tune::spark;
  d.spark.Set<uint32_t>(spark::escRetardPerRing.offset, 2u);
  d.spark.Set<uint32_t>(spark::escTimingRestoreRate.offset, 1u);
  // Knock retard allowed: more at high speed and load (8 x 8 over every other RPM and MAP breakpoint).
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      d.spark.Set<float>(spark::escMaxTimingRetard.At(U(8 * r + c)), F(2 + (r + c) / 2));
  SetCurve(d.spark, spark::timingVsCoolant, 16, [](int k) { return k < 4 ? 4.0f - F(k) : (k > 12 ? -2.0f : 0.0f); });
  SetCurve(d.spark, spark::timingVsMat, 16, [](int k) { return k < 7 ? 0.0f : -F(k - 6); });
}

// --- Sensor calibrations and the System section ---

void FillSensors(KVXData& d) {
  namespace sensor = tune::sensor;
  const auto block = [](int k, const tune::layout::Ref<float>& f) { return sensor::Block(k) + f.offset; };
  // MAP: a 3 bar sensor, 0.25 to 4.75 V over 10 to 315 kPa.
  SetSeries(d.sensor, block(0, sensor::breakpoints), 16, [](int k) { return 0.25f + 0.3f * F(k); });
  SetSeries(d.sensor, block(0, sensor::values), 16, [](int k) { return Round(10.0f + 20.33f * F(k), 0.1f); });
  d.sensor.Set<int32_t>(sensor::Block(0) + sensor::type.offset, 1003);
  // Coolant and air temperature thermistors: resistance falls as they warm.
  for (int k : {1, 2}) {
    SetSeries(d.sensor, block(k, sensor::breakpoints), 16, ThermistorOhms);
    SetSeries(d.sensor, block(k, sensor::values), 16, ThermistorDegF);
  }
  // Oil and fuel pressure: 0.5 to 4.5 V over 0 to 100 psi.
  for (int k : {3, 4}) {
    SetSeries(d.sensor, block(k, sensor::breakpoints), 16, [](int i) { return 0.5f + 4.0f * F(i) / 15.0f; });
    SetSeries(d.sensor, block(k, sensor::values), 16, [](int i) { return Round(100.0f * F(i) / 15.0f, 0.1f); });
  }
}

void SetScaling(KVXData& d, uint32_t block, float (*point)(int), float low, float high, float normalLow,
                float normalHigh, float cautionLow, float cautionHigh) {
  namespace scaling = tune::system::scaling;
  SetSeries(d.system, block + scaling::breakpoints.offset, 16, point);
  d.system.Set<float>(block + scaling::sensorMin.offset, low);
  d.system.Set<float>(block + scaling::sensorMax.offset, high);
  d.system.Set<float>(block + scaling::displayMin.offset, low);
  d.system.Set<float>(block + scaling::displayMax.offset, high);
  d.system.Set<float>(block + scaling::normalMin.offset, normalLow);
  d.system.Set<float>(block + scaling::normalMax.offset, normalHigh);
  d.system.Set<float>(block + scaling::cautionMin.offset, cautionLow);
  d.system.Set<float>(block + scaling::cautionMax.offset, cautionHigh);
}

template <typename Section>
void EnableFunction(Section& s, uint32_t function, uint32_t type, int32_t pin) {
  s.template Set<int32_t>(function + tune::iofn::kEnabled, 1);
  s.template Set<uint32_t>(function + tune::iofn::kType, type);
  s.template Set<int32_t>(function + tune::iofn::kEcuPin, pin);
}

// Pin indices of the controller's pin table.
constexpr int32_t kInput1 = 0, kInput3 = 2, kInput4 = 3, kInput16 = 27, kInput20 = 31;
constexpr int32_t kOutput1 = 4, kOutput2 = 5, kOutput3 = 6, kOutput5 = 39, kOutput6 = 40, kOutput13 = 47;

void FillSystem(KVXData& d) {
  namespace sys = tune::system;
  auto& s = d.system;
  s.Set<uint32_t>(sys::cylinderCount.offset, U(kCylinders));
  s.Set<float>(sys::displacement.offset, 122.0f);  // CI
  s.Set<float>(sys::clearFloodTps.offset, 85.0f);
  s.Set<int32_t>(sys::loadSensing.offset, 0);  // speed density
  s.Set<int32_t>(sys::fuelType.offset, 0);
  s.Set<int32_t>(sys::fuelPrimeEnabled.offset, 1);
  s.Set<float>(sys::fuelPrimePercent.offset, 20.0f);
  s.Set<float>(sys::fuelPumpPrime.offset, 2.0f);
  s.Set<float>(sys::actualSystemPressure.offset, 43.5f);
  s.Set<float>(sys::minInjectorOpeningTime.offset, 0.90f);
  // Port injection: one set of four 80 lb/hr high-impedance injectors, sequential.
  s.Set<int32_t>(sys::injectionType.offset, 1);
  for (uint32_t b = 0; b < sys::injectionData.count; ++b) s.Set<uint8_t>(sys::injectionData.At(b), 0);
  s.Set<int32_t>(sys::multiport::multiportSystemType.offset, 255);
  s.Set<uint32_t>(sys::multiport::injectorSetCount.offset, 1u);
  s.Set<float>(sys::multiport::injectorEndAngle.offset, 360.0f);
  s.Set<int32_t>(sys::multiport::injectionStrategy.offset, 0);
  s.Set<float>(sys::multiport::injectorSetRatedFlow.At(0), 80.0f);
  s.Set<float>(sys::multiport::injectorSetRatedPressure.At(0), 43.5f);
  s.Set<float>(sys::multiport::injectorSet1MaxDutyCycle.offset, 85.0f);

  // Ignition: 60-2 crank wheel, coil on plug, firing order 1-3-4-2.
  s.Set<int32_t>(sys::ignitionType.offset, 7);
  s.Set<int32_t>(sys::crankType.offset, 2);
  s.Set<int32_t>(sys::ignitionOutputType.offset, 3);
  s.Set<float>(sys::dwellTime.offset, 3.0f);
  constexpr int32_t kFiring[kCylinders] = {1, 3, 4, 2};
  for (int k = 0; k < kCylinders; ++k) s.Set<int32_t>(sys::firingOrder.At(U(k)), kFiring[k]);
  s.Set<float>(sys::crankTiming.offset, 10.0f);
  s.Set<float>(sys::crankToRunRpm.offset, 400.0f);
  s.Set<int32_t>(sys::mainOverRevType.offset, 2);
  s.Set<float>(sys::mainOverRevHighRpm.offset, 8300.0f);
  s.Set<float>(sys::mainOverRevLowRpm.offset, 8200.0f);
  // Rev limiter 1 the street limit, 2 the launch limit.
  s.Set<int32_t>(sys::revLimiter1Enabled.offset, 1);
  s.Set<int32_t>(sys::revLimiter1Type.offset, 2);
  s.Set<float>(sys::revLimiter1OnRpm.offset, 7800.0f);
  s.Set<float>(sys::revLimiter1OffRpm.offset, 7700.0f);
  s.Set<int32_t>(sys::revLimiter2Enabled.offset, 1);
  s.Set<int32_t>(sys::revLimiter2Type.offset, 3);
  s.Set<float>(sys::revLimiter2OnRpm.offset, 4200.0f);
  s.Set<float>(sys::revLimiter2OffRpm.offset, 4100.0f);
  s.Set<float>(sys::knockFrequency.offset, 6.8f);
  s.Set<uint32_t>(sys::knockSensitivity.offset, 5u);

  s.Set<int32_t>(sys::fan1Enabled.offset, 1);
  s.Set<float>(sys::fan1On.offset, 200.0f);
  s.Set<float>(sys::fan1Off.offset, 192.0f);
  s.Set<float>(sys::fan2On.offset, 212.0f);
  s.Set<float>(sys::fan2Off.offset, 204.0f);

  // Sensor scaling: the breakpoints the temperature, TPS, MAP and RPM curves are drawn over.
  SetScaling(d, sys::mapScaling, MapPoint, 10, 315, 20, 260, 15, 280);
  SetScaling(d, sys::ctsScaling, CoolantPoint, -40, 260, 160, 215, 140, 230);
  SetScaling(d, sys::matScaling, AirTempPoint, -40, 260, 40, 140, 20, 170);
  SetScaling(d, sys::speedScaling, SpeedPoint, 0, 160, 0, 130, 0, 150);
  SetScaling(d, sys::rpmScaling, RpmScalePoint, 0, 8500, 700, 7500, 600, 7800);

  // Closed loop from a warm 1,000 RPM; learn on.
  s.Set<int32_t>(sys::closedLoopEnabled.offset, 1);
  s.Set<int32_t>(sys::closedLoopRpmEnabled.offset, 1);
  s.Set<int32_t>(sys::closedLoopCoolantEnabled.offset, 1);
  s.Set<float>(sys::closedLoopRpm.offset, 1000.0f);
  s.Set<float>(sys::closedLoopMinCoolant.offset, 140.0f);
  s.Set<int32_t>(sys::learnEnabled.offset, 1);
  s.Set<float>(sys::baseFuelLearnGain.offset, 50.0f);
  s.Set<float>(sys::learnRpm.offset, 1200.0f);
  for (uint32_t k = 0; k < sys::learnGainMultiplier.count; ++k)
    s.Set<float>(sys::learnGainMultiplier.At(k), k % 16 < 11 ? 1.0f : 0.5f);

  // Cylinder fuel correction tables (%, 16 loads by 31 speeds) and timing
  // correction tables (degrees, 16 by 16) for the four cylinders.
  s.Set<int32_t>(sys::fuelCorrectionTablesEnabled.offset, 1);
  for (int t = 0; t < kCylinders; ++t) {
    const uint32_t base = sys::cylinderFuelTables.At(U(t));
    for (uint32_t c = 0; c < tune::layout::kFuelTableColumns; ++c)
      s.Set<float>(base + sys::fueltable::xAxis.At(c), RpmPoint(static_cast<int>(c)));
    for (uint32_t r = 0; r < 16; ++r) {
      s.Set<float>(base + sys::fueltable::yAxis.At(r), KpaPoint(2 * static_cast<int>(r)));
      for (uint32_t c = 0; c < tune::layout::kFuelTableColumns; ++c)
        s.Set<float>(base + sys::fueltable::cells.At(tune::layout::kFuelTableColumns * r + c),
                     Round(1.5f * std::sin(0.4f * static_cast<float>(c + U(t))) - 0.1f * F(static_cast<int>(r)), 0.1f));
    }
    const uint32_t timing = sys::cylinderTimingTables.At(U(t));
    for (int k = 0; k < 16; ++k) {
      s.Set<float>(timing + sys::timingtable::xAxis.At(U(k)), RpmPoint(2 * k));
      s.Set<float>(timing + sys::timingtable::yAxis.At(U(k)), KpaPoint(2 * k));
    }
  }

  // Electric fan 1 on output 5; the four injector drivers.
  EnableFunction(s, sys::ioFunctions.At(7), tune::Ground, kOutput5);
  for (int k = 0; k < kCylinders; ++k) s.Set<int32_t>(sys::ioFunctions.At(U(15 + k)) + tune::iofn::kEnabled, 1);
}

// --- Idle ---

void FillIdle(KVXData& d) {
  namespace idle = tune::idle;
  auto& s = d.idle;
  s.Set<int32_t>(idle::idleSparkEnabled.offset, 1);
  s.Set<float>(idle::idleSparkP.offset, 1.5f);
  s.Set<float>(idle::idleSparkD.offset, 0.5f);
  s.Set<int32_t>(idle::advancedIdleControl.offset, 7);  // Medium
  s.Set<int32_t>(idle::iacType.offset, 1);              // PWM
  s.Set<float>(idle::iacPwmFrequency.offset, 150.0f);
  s.Set<float>(idle::mainP.offset, 5.0f);
  s.Set<float>(idle::mainI.offset, 2.0f);
  s.Set<float>(idle::mainD.offset, 1.0f);
  s.Set<uint32_t>(idle::rampStartRpmAboveIdle.offset, 400u);
  s.Set<float>(idle::rampDecayTime.offset, 1.5f);
  s.Set<uint32_t>(idle::reenableRpmAboveIdle.offset, 200u);
  s.Set<float>(idle::startupIacHoldTime.offset, 2.0f);
  s.Set<float>(idle::startupIacDecayTime.offset, 5.0f);
  // Idle target: 1,300 RPM cold down to 800 RPM warm.
  SetCurve(s, idle::targetIdleSpeed, 16, [](int k) { return std::max(800.0f, 1300.0f - 50.0f * F(k)); });
  SetCurve(s, idle::iacParkedPosition, 16, [](int k) { return std::max(22.0f, 60.0f - 3.0f * F(k)); });
  EnableFunction(s, idle::iacPwmOutput, tune::PwmPlus, kOutput13);
}

// --- Boost ---

// Boost (psig) per gear over time (sec): later gears build to more.
float GearBoost(int gear, int k) {
  const float full = std::min(20.0f, 10.0f + 3.0f * F(gear));
  return Round(std::min(full, 8.0f + 1.5f * F(k)), 0.5f);
}

void FillBoost(KVXData& d) {
  namespace boost = tune::boost;
  auto& s = d.boost;
  s.Set<int32_t>(boost::operatingMode.offset, 1);  // Boost vs Gear
  s.Set<int32_t>(boost::controlMethod.offset, 0);
  s.Set<uint32_t>(boost::solenoidFrequency.offset, 30u);
  s.Set<int32_t>(boost::tpsModulationEnabled.offset, 1);
  s.Set<float>(boost::tpsModulationStart.offset, 60.0f);
  // Solenoid dead time (msec) over 8-20 V.
  SetCurve(s, boost::solenoidDeadTime, 16, [](int k) { return Round(1.6f - 0.075f * F(k), 0.01f); });
  // Safety: back to the wastegate above 26 psig, or above 23 psig for a second.
  s.Set<int32_t>(boost::pressureAboveAction.offset, 1);
  s.Set<float>(boost::pressureAbove.offset, 26.0f);
  s.Set<int32_t>(boost::pressureAboveForAction.offset, 1);
  s.Set<float>(boost::pressureAboveForPressure.offset, 23.0f);
  s.Set<float>(boost::pressureAboveForTime.offset, 1.0f);
  s.Set<float>(boost::mapP.offset, 4.0f);
  s.Set<float>(boost::mapI.offset, 1.5f);
  s.Set<float>(boost::mapD.offset, 0.5f);
  s.Set<float>(boost::mapTargetRateLimit.offset, 20.0f);
  s.Set<float>(boost::mapActivationThreshold.offset, 3.0f);
  // Base duty (%): 16 speeds (RPM) by 16 boost targets (psig).
  SetCurve(s, boost::mapDutyXAxis, 16, [](int k) { return 1000.0f + 500.0f * F(k); });
  SetCurve(s, boost::mapDutyYAxis, 16, [](int r) { return 2.0f * F(r); });
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const float spool = std::min(1.0f, std::max(0.0f, (1000.0f + 500.0f * F(c) - 2500.0f) / 2000.0f));
      s.Set<float>(boost::mapBaseDuty.At(U(16 * r + c)), Round(8.0f + 2.6f * F(r) * (0.55f + 0.45f * spool), 0.5f));
    }
  // Boost over vehicle speed and time, for the modes a driver may switch to.
  SetCurve(s, boost::speedCurveX, 16, SpeedPoint);
  SetCurve(s, boost::speedCurveValues, 16, [](int k) { return std::min(18.0f, 8.0f + 1.0f * F(k)); });
  SetCurve(s, boost::timeCurveX, 16, TimePoint);
  SetCurve(s, boost::timeCurveValues, 16, [](int k) { return std::min(18.0f, 8.0f + 1.5f * F(k)); });
  // Gear recognition by RPM drop, six gears.
  for (uint32_t setup : {boost::gearSetup, boost::rpmSetup}) {
    s.Set<uint32_t>(setup + boost::numberOfGears.offset, 6u);
    s.Set<int32_t>(setup + boost::shiftRecognition.offset, 1);
    s.Set<float>(setup + boost::autoGearResetRpm.offset, 2000.0f);
    s.Set<float>(setup + boost::autoGearResetTime.offset, 2.0f);
    s.Set<float>(setup + boost::rpmDropForShiftDetect.offset, 800.0f);
    s.Set<uint32_t>(setup + boost::minRpmForShiftDetect.offset, 3000u);
  }
  s.Set<uint32_t>(boost::gearSetup + boost::tpsToStartTimer.offset, 80u);
  for (int g = 0; g < 8; ++g) {
    SetSeries(s, boost::CurveRow(boost::gearCurveX, g), 16, TimePoint);
    SetSeries(s, boost::CurveRow(boost::gearCurveValues, g), 16, [g](int k) { return GearBoost(g, k); });
    // Boost (psig) over RPM: spooled by 4,000 RPM, tapering at the top.
    SetSeries(s, boost::CurveRow(boost::rpmCurveX, g), 16, [](int k) { return 1000.0f + 500.0f * F(k); });
    SetSeries(s, boost::CurveRow(boost::rpmCurveValues, g), 16, [g](int k) {
      const float rpm = 1000.0f + 500.0f * F(k);
      const float full = std::min(20.0f, 12.0f + 2.0f * F(g));
      if (rpm < 4000.0f) return Round(full * std::max(0.3f, (rpm - 1000.0f) / 3000.0f), 0.5f);
      return rpm > 6000.0f ? full - 1.0f : full;
    });
  }
  for (int st = 0; st < 6; ++st) {
    SetSeries(s, boost::CurveRow(boost::stageCurveX, st), 16, TimePoint);
    SetSeries(s, boost::CurveRow(boost::stageCurveValues, st), 16, [st](int k) {
      return std::min(8.0f + 2.0f * F(st), 6.0f + 1.0f * F(k));
    });
  }
  // The boost solenoid on output 1.
  EnableFunction(s, boost::increaseSolenoidOutput, tune::PwmPlus, kOutput1);
}

// --- Inputs/Outputs channels ---

void NameChannel(KVXData& d, uint32_t channel, const char* name) {
  d.io.SetText(channel + tune::iofn::kName, tune::iofn::kNameSize, name);
}

void FillIO(KVXData& d) {
  namespace io = tune::io;
  namespace in = io::input;
  namespace out = io::output;
  auto& s = d.io;
  // Input 1: oil temperature on a thermistor (°F over ohms).
  const uint32_t oil = io::InputChannel(0);
  NameChannel(d, oil, "Oil Temp");
  EnableFunction(s, oil, tune::Thermistor, kInput1);
  s.Set<int32_t>(oil + in::sensorType.offset, 2008);  // custom thermistor
  s.Set<float>(oil + in::sensorMin.offset, -40.0f);
  s.Set<float>(oil + in::sensorMax.offset, 320.0f);
  s.Set<float>(oil + in::displayMin.offset, 0.0f);
  s.Set<float>(oil + in::displayMax.offset, 300.0f);
  s.Set<float>(oil + in::normalMin.offset, 160.0f);
  s.Set<float>(oil + in::normalMax.offset, 250.0f);
  s.Set<float>(oil + in::cautionMin.offset, 120.0f);
  s.Set<float>(oil + in::cautionMax.offset, 270.0f);
  s.SetText(oil + in::units.offset, in::units.count, "F");
  s.SetText(oil + in::format.offset, in::format.count, "%.0f");
  SetSeries(s, oil + in::calibrationInputs.offset, 16, ThermistorOhms);
  SetSeries(s, oil + in::calibrationValues.offset, 16, ThermistorDegF);
  // Input 3: exhaust gas temperature, 0-5 V over 0-2,000 °F.
  const uint32_t egt = io::InputChannel(2);
  NameChannel(d, egt, "EGT");
  EnableFunction(s, egt, tune::Volt5, kInput3);
  s.Set<int32_t>(egt + in::sensorType.offset, 1019);
  s.Set<float>(egt + in::sensorMin.offset, 0.0f);
  s.Set<float>(egt + in::sensorMax.offset, 2000.0f);
  s.Set<float>(egt + in::displayMin.offset, 0.0f);
  s.Set<float>(egt + in::displayMax.offset, 1800.0f);
  s.Set<float>(egt + in::normalMin.offset, 300.0f);
  s.Set<float>(egt + in::normalMax.offset, 1500.0f);
  s.Set<float>(egt + in::cautionMin.offset, 200.0f);
  s.Set<float>(egt + in::cautionMax.offset, 1600.0f);
  s.SetText(egt + in::units.offset, in::units.count, "F");
  s.SetText(egt + in::format.offset, in::format.count, "%.0f");
  SetSeries(s, egt + in::calibrationInputs.offset, 16, [](int i) { return Round(5.0f * F(i) / 15.0f, 0.01f); });
  SetSeries(s, egt + in::calibrationValues.offset, 16, [](int i) { return Round(2000.0f * F(i) / 15.0f, 1.0f); });
  // Input 16: vehicle speed from a 4-pulse sensor on the diff.
  const uint32_t vss = io::InputChannel(15);
  NameChannel(d, vss, "Vehicle Speed");
  EnableFunction(s, vss, tune::DigitalSpeedFreq, kInput16);
  s.Set<int32_t>(vss + in::sensorType.offset, 1);  // miles per hour
  s.Set<float>(vss + in::sensorMin.offset, 0.0f);
  s.Set<float>(vss + in::sensorMax.offset, 200.0f);
  s.Set<float>(vss + in::displayMin.offset, 0.0f);
  s.Set<float>(vss + in::displayMax.offset, 160.0f);
  s.Set<float>(vss + in::normalMin.offset, 0.0f);
  s.Set<float>(vss + in::normalMax.offset, 130.0f);
  s.Set<float>(vss + in::cautionMin.offset, 0.0f);
  s.Set<float>(vss + in::cautionMax.offset, 150.0f);
  s.SetText(vss + in::units.offset, in::units.count, "MPH");
  s.SetText(vss + in::format.offset, in::format.count, "%.0f");
  s.Set<uint32_t>(vss + in::speedView::pulses.offset, 4u);
  s.Set<uint32_t>(vss + in::speedView::pulsesToAverage.offset, 2u);
  s.Set<float>(vss + in::speedView::tireDiameter.offset, 25.6f);
  s.Set<float>(vss + in::speedView::gearRatio.offset, 3.73f);
  s.Set<float>(vss + in::speedView::frequency.offset, 1000.0f);
  s.Set<float>(vss + in::speedView::minSignalVoltage.offset, 0.5f);

  // Output 1: shift light above 7,000 RPM.
  const uint32_t shift = io::OutputChannel(0);
  NameChannel(d, shift, "Shift Light");
  EnableFunction(s, shift, tune::Ground, kOutput3);
  s.Set<uint32_t>(shift + out::sensorNumber.offset, 1u);
  s.Set<int32_t>(shift + out::sensorInputs.At(0), 2);  // the RPM channel
  s.Set<int32_t>(shift + out::sensorConditions.At(0), 0);
  s.Set<float>(shift + out::sensorValues.At(0), 7000.0f);
  // Output 2: intercooler water pump, PWM duty (%) over air temperature (°F)
  // and manifold pressure (kPa).
  const uint32_t pump = io::OutputChannel(1);
  NameChannel(d, pump, "IC Pump");
  EnableFunction(s, pump, tune::PwmPlus, kOutput2);
  s.Set<int32_t>(pump + out::pwmType.offset, 1);  // fixed frequency
  s.Set<uint32_t>(pump + out::pwmFrequency.offset, 100u);
  s.Set<int32_t>(pump + out::pwmTableUnits.offset, 1);  // duty cycle
  s.Set<int32_t>(pump + out::pwmXAxisChannel.offset, 31);  // MAT
  s.Set<int32_t>(pump + out::pwmYAxisChannel.offset, 29);  // MAP
  SetSeries(s, pump + out::pwmXAxis.offset, 16, [](int k) { return 40.0f + 10.0f * F(k); });
  SetSeries(s, pump + out::pwmYAxis.offset, 16, MapPoint);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      s.Set<float>(pump + out::pwmCells.At(U(16 * r + c)),
                   Round(std::min(95.0f, 25.0f + 3.0f * F(c) + 2.0f * F(r)), 0.5f));
}

void FillBase(CKVX& kvx, const std::string& name) {
  kvx.data().global.SetText(tune::global::kName, tune::global::kNameSize, name);
  kvx.data().global.SetText(tune::global::kComment, tune::global::kCommentSize, "Example tune written by make_examples");
  for (int k = 0; k < tune::kSlotCount; ++k) {
    kvx.data().global.Set<int32_t>(tune::global::SlotPresent(k), 1);
    const std::string section(tune::Record(tune::kSlotOrder[static_cast<size_t>(k)]).treeHeading);
    kvx.data().global.SetText(tune::global::SlotName(k), tune::global::kSlotNameSize, name + " " + section);
  }
  KVXData& d = kvx.data();
  FillFuel(d);
  FillSpark(d);
  FillSensors(d);
  FillSystem(d);
  FillIdle(d);
  FillBoost(d);
  FillIO(d);
}

}  // namespace

void FillBaseTune(CKVX& kvx) { FillBase(kvx, "Street Base"); }

void FillTunedTune(CKVX& kvx) {
  namespace io = tune::io;
  namespace boost = tune::boost;
  namespace sys = tune::system;
  FillBase(kvx, "Street Tuned");
  auto& d = kvx.data();
  // Richer and retarded under boost.
  for (int r = 0; r < kMap; ++r) {
    const float kpa = KpaPoint(r);
    if (kpa < 150.0f) continue;
    for (int c = 0; c < kMap; ++c) {
      const uint32_t fuel = tune::fuel::FrameCell(tune::fuel::baseFuel, r, c);
      d.fuel.Set<float>(fuel, Round(d.fuel.Get<float>(fuel) * 1.06f, 0.01f));
      const uint32_t spark = tune::fuel::FrameCell(tune::spark::baseTiming, r, c);
      d.spark.Set<float>(spark, d.spark.Get<float>(spark) - 2.0f);
    }
  }
  for (int r = 10; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const uint32_t at = tune::fuel::targetAfr.At(U(16 * r + c));
      d.fuel.Set<float>(at, Round(d.fuel.Get<float>(at) - 0.3f, 0.1f));
    }
  // A warmer idle, more after-start fuel, a higher rev limit and launch limit, more boost.
  SetCurve(d.idle, tune::idle::targetIdleSpeed, 16, [](int k) { return std::max(850.0f, 1250.0f - 40.0f * F(k)); });
  SetCurve(d.fuel, tune::fuel::afterStartEnrichment, 16, [](int k) { return std::max(110.0f, 220.0f - 8.0f * F(k)); });
  d.spark.Set<float>(tune::spark::timingVsCoolant.At(6), -2.0f);
  d.system.Set<float>(sys::revLimiter1OnRpm.offset, 8200.0f);
  d.system.Set<float>(sys::revLimiter1OffRpm.offset, 8100.0f);
  d.system.Set<float>(sys::revLimiter2OnRpm.offset, 4500.0f);
  d.system.Set<float>(sys::mainOverRevHighRpm.offset, 8600.0f);
  d.system.Set<float>(sys::mainOverRevLowRpm.offset, 8500.0f);
  for (int g = 2; g < 6; ++g)
    for (int k = 4; k < 16; ++k) {
      const uint32_t at = boost::CurveRow(boost::gearCurveValues, g) + 4u * U(k);
      d.boost.Set<float>(at, d.boost.Get<float>(at) + 2.0f);
    }
  d.boost.Set<float>(boost::pressureAbove.offset, 28.0f);
  for (int r = 8; r < 16; ++r)
    for (int c = 6; c < 16; ++c) {
      const uint32_t at = boost::mapBaseDuty.At(U(16 * r + c));
      d.boost.Set<float>(at, d.boost.Get<float>(at) + 3.0f);
    }
  // Cylinder 4 runs lean: more fuel there.
  const uint32_t cyl4 = sys::cylinderFuelTables.At(3);
  for (uint32_t r = 8; r < 16; ++r)
    for (uint32_t c = 12; c < tune::layout::kFuelTableColumns; ++c) {
      const uint32_t at = cyl4 + sys::fueltable::cells.At(tune::layout::kFuelTableColumns * r + c);
      d.system.Set<float>(at, Round(d.system.Get<float>(at) + 2.5f, 0.1f));
    }
  // I/O: the second fan wired to output 6, a boost scramble button on input 20,
  // a fuel pressure input added, a later shift light, the EGT display and the
  // intercooler pump's frequency changed.
  d.system.Set<int32_t>(sys::fan2Enabled.offset, 1);
  EnableFunction(d.system, sys::ioFunctions.At(8), tune::Ground, kOutput6);
  d.boost.Set<int32_t>(boost::scrambleIncreaseEnabled.offset, 1);
  d.boost.Set<float>(boost::scrambleIncreaseAmount.offset, 3.0f);
  EnableFunction(d.boost, boost::scrambleIncreaseInput, tune::Ground, kInput20);
  const uint32_t fuelPressure = io::InputChannel(3);
  NameChannel(d, fuelPressure, "Fuel Pressure");
  EnableFunction(d.io, fuelPressure, tune::Volt5, kInput4);
  d.io.Set<float>(io::InputChannel(2) + io::input::displayMax.offset, 2000.0f);
  d.io.Set<float>(io::InputChannel(2) + io::input::cautionMax.offset, 1650.0f);
  d.io.Set<float>(io::OutputChannel(0) + io::output::sensorValues.At(0), 7500.0f);
  d.io.Set<uint32_t>(io::OutputChannel(1) + io::output::pwmFrequency.offset, 200u);
}

bool WriteExampleTunes(const std::filesystem::path& folder, ExamplePaths* paths) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  CKVX base;
  FillBaseTune(base);
  CKVX tuned;
  FillTunedTune(tuned);
  ExamplePaths p{(folder / "street_base.kora").string(), (folder / "street_tuned.kora").string()};
  if (!base.SaveAs(p.base) || !tuned.SaveAs(p.tuned)) return false;
  if (paths) *paths = p;
  return true;
}

}  // namespace examples
