#include "tools/example_tunes.h"

#include <algorithm>
#include <cmath>

#include "Comparison/tunefile/boost_layout.h"
#include "Comparison/tunefile/fuel_layout.h"
#include "Comparison/tunefile/idle_layout.h"
#include "Comparison/tunefile/io_function.h"
#include "Comparison/tunefile/io_layout.h"
#include "Comparison/tunefile/nitrous_layout.h"
#include "Comparison/tunefile/spark_layout.h"
#include "Comparison/tunefile/system_layout.h"
#include "Comparison/tunefile/transmission_layout.h"

namespace examples {

namespace {

using tune::CKVX;

constexpr int kMap = 31;

void HoldEverySection(CKVX& kvx, const std::string& name) {
  kvx.data.global.SetText(tune::global::kName, tune::global::kNameSize, name);
  kvx.data.global.SetText(tune::global::kComment, tune::global::kCommentSize, "Example tune written by make_examples");
  for (int k = 0; k < tune::kSlotCount; ++k) {
    kvx.data.global.Set<int32_t>(tune::global::SlotPresent(k), 1);
    const std::string section(tune::Record(tune::kSlotOrder[static_cast<size_t>(k)]).treeHeading);
    kvx.data.global.SetText(tune::global::SlotName(k), tune::global::kSlotNameSize, name + " " + section);
  }
}

// The engine: a turbocharged four-cylinder revving to 8,000 RPM and beyond.
float RpmPoint(int k) { return 500.0f + 250.0f * static_cast<float>(k); }          // 500 .. 8,000
float KpaPoint(int k) { return 20.0f + 10.0f * static_cast<float>(k); }            // 20 .. 320 kPa
float Round(float v, float step) { return std::round(v / step) * step; }

// Injector pulse (ms): grows with load, peaks with the torque near 5,500 RPM.
float BaseFuel(float rpm, float kpa) {
  const float ve = 0.72f + 0.22f * std::exp(-std::pow((rpm - 5500.0f) / 3000.0f, 2.0f));
  return Round(1.1f + kpa / 100.0f * 4.6f * ve, 0.01f);
}

// Spark advance (degrees): more with speed, less with boost.
float BaseTiming(float rpm, float kpa) {
  const float advance = 12.0f + 22.0f * std::min(1.0f, rpm / 4500.0f) - 0.085f * std::max(0.0f, kpa - 90.0f);
  return Round(std::max(4.0f, advance), 0.5f);
}

template <typename Section>
void SetCurve(Section& s, const tune::layout::Ref<float>& ref, int count, float (*f)(int)) {
  for (int k = 0; k < count; ++k) s.template Set<float>(ref.At(static_cast<uint32_t>(k)), f(k));
}

void FillMaps(CKVX& kvx) {
  auto& d = kvx.data;
  for (int k = 0; k < kMap; ++k) {
    for (auto* s : {&d.fuel}) {
      s->Set<float>(tune::fuel::rpmAxis.At(static_cast<uint32_t>(k)), RpmPoint(k));
      s->Set<float>(tune::fuel::loadAxis.At(static_cast<uint32_t>(k)), KpaPoint(k));
    }
    d.spark.Set<float>(tune::spark::rpmAxis.At(static_cast<uint32_t>(k)), RpmPoint(k));
    d.spark.Set<float>(tune::spark::loadAxis.At(static_cast<uint32_t>(k)), KpaPoint(k));
  }
  for (int r = 0; r < kMap; ++r)
    for (int c = 0; c < kMap; ++c) {
      d.fuel.Set<float>(tune::fuel::FrameCell(tune::fuel::baseFuel, r, c), BaseFuel(RpmPoint(c), KpaPoint(r)));
      d.spark.Set<float>(tune::fuel::FrameCell(tune::spark::baseTiming, r, c), BaseTiming(RpmPoint(c), KpaPoint(r)));
    }
  // Target air-fuel ratio: lean cruise, rich under boost.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      d.fuel.Set<float>(tune::fuel::targetAfr.At(static_cast<uint32_t>(16 * r + c)),
                        r < 6 ? 14.7f : Round(14.7f - 0.28f * static_cast<float>(r - 5), 0.1f));
  // Coolant enrichment (%): 8 rows of 16 temperatures, more when cold.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 16; ++c)
      d.fuel.Set<float>(tune::fuel::coolantEnrichment.At(static_cast<uint32_t>(16 * r + c)),
                        Round(std::max(0.0f, 45.0f - 4.0f * static_cast<float>(c)) * (1.0f - 0.05f * r), 0.1f));
  SetCurve(d.fuel, tune::fuel::afterStartEnrichment, 16, [](int k) { return Round(60.0f - 3.5f * k, 0.5f); });
  SetCurve(d.fuel, tune::fuel::crankingFuel, 16, [](int k) { return Round(38.0f - 2.2f * k, 0.1f); });
  SetCurve(d.fuel, tune::fuel::airTempEnrichment, 16, [](int k) { return Round(8.0f - 1.1f * k, 0.1f); });
  SetCurve(d.spark, tune::spark::timingVsCoolant, 16, [](int k) { return k < 4 ? 4.0f - k : (k > 12 ? -2.0f : 0.0f); });
  // Idle target: 1,300 RPM cold down to 800 RPM warm.
  SetCurve(d.idle, tune::idle::targetIdleSpeed, 16, [](int k) { return std::max(800.0f, 1300.0f - 50.0f * k); });
  // Cylinder fuel correction tables: 16 loads by 31 speeds of trims near 0 %.
  for (uint32_t t = 0; t < tune::system::cylinderFuelTables.count; ++t) {
    const uint32_t base = tune::system::cylinderFuelTables.At(t);
    for (uint32_t c = 0; c < tune::layout::kFuelTableColumns; ++c)
      d.system.Set<float>(base + tune::system::fueltable::xAxis.At(c), RpmPoint(static_cast<int>(c)));
    for (uint32_t r = 0; r < 16; ++r) {
      d.system.Set<float>(base + tune::system::fueltable::yAxis.At(r), KpaPoint(2 * static_cast<int>(r)));
      for (uint32_t c = 0; c < tune::layout::kFuelTableColumns; ++c)
        d.system.Set<float>(base + tune::system::fueltable::cells.At(tune::layout::kFuelTableColumns * r + c),
                            Round(1.5f * std::sin(0.4f * static_cast<float>(c + t)) - 0.1f * r, 0.1f));
    }
  }
  // Boost target per gear (kPa over time) and rev limits.
  for (int g = 0; g < 8; ++g)
    for (int k = 0; k < 16; ++k)
      d.boost.Set<float>(tune::boost::gearCurveValues.At(static_cast<uint32_t>(16 * g + k)),
                         Round(std::min(180.0f + 10.0f * g, 100.0f + 12.0f * k), 1.0f));
  d.system.Set<int32_t>(tune::system::revLimiter1Enabled.offset, 1);
  d.system.Set<float>(tune::system::revLimiter1OnRpm.offset, 7800.0f);
  d.system.Set<float>(tune::system::revLimiter1OffRpm.offset, 7700.0f);
  d.system.Set<int32_t>(tune::system::revLimiter2Enabled.offset, 1);
  d.system.Set<float>(tune::system::revLimiter2OnRpm.offset, 4200.0f);
  d.system.Set<float>(tune::system::revLimiter2OffRpm.offset, 4100.0f);
  d.idle.Set<int32_t>(tune::idle::iacPwmOutput + tune::iofn::kEnabled, 1);
}

}  // namespace

void FillBaseTune(CKVX& kvx) {
  HoldEverySection(kvx, "Street Base");
  FillMaps(kvx);
}

void FillTunedTune(CKVX& kvx) {
  namespace io = tune::io;
  HoldEverySection(kvx, "Street Tuned");
  FillMaps(kvx);
  auto& d = kvx.data;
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
      const uint32_t at = tune::fuel::targetAfr.At(static_cast<uint32_t>(16 * r + c));
      d.fuel.Set<float>(at, d.fuel.Get<float>(at) - 0.3f);
    }
  // A warmer idle, a softer launch limit, a higher rev limit and more boost.
  SetCurve(d.idle, tune::idle::targetIdleSpeed, 16, [](int k) { return std::max(850.0f, 1250.0f - 40.0f * k); });
  SetCurve(d.fuel, tune::fuel::afterStartEnrichment, 16, [](int k) { return Round(70.0f - 4.0f * k, 0.5f); });
  d.spark.Set<float>(tune::spark::timingVsCoolant.At(6), -2.0f);
  d.system.Set<float>(tune::system::revLimiter1OnRpm.offset, 8200.0f);
  d.system.Set<float>(tune::system::revLimiter1OffRpm.offset, 8100.0f);
  d.system.Set<float>(tune::system::revLimiter2OnRpm.offset, 4500.0f);
  for (int g = 2; g < 6; ++g)
    for (int k = 8; k < 16; ++k) {
      const uint32_t at = tune::boost::gearCurveValues.At(static_cast<uint32_t>(16 * g + k));
      d.boost.Set<float>(at, d.boost.Get<float>(at) + 15.0f);
    }
  // Cylinder 4 runs lean: more fuel there.
  const uint32_t cyl4 = tune::system::cylinderFuelTables.At(3);
  for (uint32_t r = 8; r < 16; ++r)
    for (uint32_t c = 12; c < tune::layout::kFuelTableColumns; ++c) {
      const uint32_t at = cyl4 + tune::system::fueltable::cells.At(tune::layout::kFuelTableColumns * r + c);
      d.system.Set<float>(at, d.system.Get<float>(at) + 2.5f);
    }
  const uint32_t tps8 = tune::system::tpsScaling + 4 * 8;  // TPS scaling point 8
  d.system.Set<float>(tps8, d.system.Get<float>(tps8) + 1.0f);
  // I/O: an extra sensor input, a slower output, a GPO and a shift input.
  d.io.Set<int32_t>(io::InputChannel(2) + tune::iofn::kEnabled, 1);  // input channel 3
  d.io.Set<float>(io::InputChannel(2) + io::input::displayMax.offset, 150.0f);
  d.io.Set<uint32_t>(io::OutputChannel(1) + io::output::pwmFrequency.offset, 200u);  // output channel 2
  d.nitrous.Set<int32_t>(tune::layout::OffsetOf(tune::layout::kNitrousLayout, "gpoTypes") + 4 * 1, 2);  // GPO 2
  d.transmission.Set<int32_t>(tune::transmission::manualUpshiftInput + tune::iofn::kEnabled, 1);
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
