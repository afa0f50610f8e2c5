// Writes two example tunes that hold every section and differ on a dozen
// pages across several sections, so that a newcomer can open them at once,
// and a small legacy tree for Tuneconv:
//   make_examples <folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Comparison/tunefile/advanced_layout.h"
#include "Comparison/tunefile/boost_layout.h"
#include "Comparison/tunefile/fuel_layout.h"
#include "Comparison/tunefile/idle_layout.h"
#include "Comparison/tunefile/io_function.h"
#include "Comparison/tunefile/io_layout.h"
#include "Comparison/tunefile/kvx.h"
#include "Comparison/tunefile/nitrous_layout.h"
#include "Comparison/tunefile/spark_layout.h"
#include "Comparison/tunefile/system_layout.h"
#include "Comparison/tunefile/transmission_layout.h"
#include "Converter/converter.h"

namespace {

using tune::CKVX;
using tune::SectionId;

void HoldEverySection(CKVX& kvx, const std::string& name) {
  kvx.data.global.SetText(tune::global::kName, tune::global::kNameSize, name);
  kvx.data.global.SetText(tune::global::kComment, tune::global::kCommentSize, "Example tune written by make_examples");
  for (int k = 0; k < tune::kSlotCount; ++k) {
    kvx.data.global.Set<int32_t>(tune::global::SlotPresent(k), 1);
    const std::string section(tune::Record(tune::kSlotOrder[static_cast<size_t>(k)]).treeHeading);
    kvx.data.global.SetText(tune::global::SlotName(k), tune::global::kSlotNameSize, name + " " + section);
  }
}

// A cell of a 31-wide base map.
uint32_t MapCell(uint32_t map, uint32_t row, uint32_t col) { return map + 4 * (31 * row + col); }

// The second tune's changes, each on its own page.
void Tweak(CKVX& kvx) {
  namespace io = tune::io;
  auto& d = kvx.data;
  d.fuel.Set<float>(MapCell(tune::fuel::baseFuel.offset, 3, 5), 12.5f);
  d.fuel.Set<float>(MapCell(tune::fuel::baseFuel.offset, 10, 7), 40.25f);
  d.fuel.Set<float>(tune::fuel::afterStartEnrichment.At(2), 80.0f);
  d.spark.Set<float>(MapCell(tune::spark::baseTiming.offset, 4, 4), 18.0f);
  d.spark.Set<float>(tune::spark::timingVsCoolant.At(6), -2.0f);
  const uint32_t tps8 = tune::system::tpsScaling + 4 * 8;  // TPS scaling point 8
  d.system.Set<float>(tps8, d.system.Get<float>(tps8) + 1.0f);
  d.idle.Set<int32_t>(tune::idle::iacPwmOutput + tune::iofn::kEnabled, 1);
  d.io.Set<int32_t>(io::InputChannel(2) + tune::iofn::kEnabled, 1);  // input channel 3
  d.io.Set<float>(io::InputChannel(2) + io::input::displayMax.offset, 150.0f);
  d.io.Set<uint32_t>(io::OutputChannel(1) + io::output::pwmFrequency.offset, 200u);  // output channel 2
  d.nitrous.Set<int32_t>(tune::layout::OffsetOf(tune::layout::kNitrousLayout, "gpoTypes") + 4 * 1, 2);  // GPO 2
  d.boost.Set<float>(tune::boost::gearCurveValues.At(3), 7.0f);
  d.advanced.Set<float>(tune::advanced::Table2DOffset(0) + 100, 3.5f);  // a user 2D table cell
  d.transmission.Set<int32_t>(tune::transmission::manualUpshiftInput + tune::iofn::kEnabled, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s\n", folder.c_str());
    return 1;
  }
  CKVX base;
  HoldEverySection(base, "Street Base");
  CKVX tuned;
  HoldEverySection(tuned, "Street Tuned");
  Tweak(tuned);
  const std::string a = (folder / "street_base.kora").string();
  const std::string b = (folder / "street_tuned.kora").string();
  base.SaveAs(a);
  tuned.SaveAs(b);
  if (base.modified || tuned.modified || !std::filesystem::exists(a) || !std::filesystem::exists(b)) {
    std::fprintf(stderr, "could not write the example tunes\n");
    return 1;
  }
  // A small legacy tree for Tuneconv to convert.
  const std::filesystem::path legacy = folder / "legacy";
  converter::WriteExampleLegacyTree(legacy);
  std::printf("%s\n%s\n%s\n", a.c_str(), b.c_str(), legacy.c_str());
  return 0;
}
