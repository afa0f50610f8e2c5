// Writes two example tunes that hold every section and differ on a dozen
// pages across several sections, so that a newcomer can open them at once,
// and a small legacy tree for Tuneconv:
//   make_examples <folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Comparison/tunefile/kvx.h"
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

// The second tune's changes, each on its own page.
void Tweak(CKVX& kvx) {
  auto& d = kvx.data;
  d.fuel.Set<float>(16 + 4 * (31 * 3 + 5), 12.5f);        // base fuel map, row 3 column 5
  d.fuel.Set<float>(16 + 4 * (31 * 10 + 7), 40.25f);      // base fuel map, row 10 column 7
  d.fuel.Set<float>(9540 + 4 * 2, 80.0f);                 // after-start enrichment point 2
  d.spark.Set<float>(16 + 4 * (31 * 4 + 4), 18.0f);       // base timing map, row 4 column 4
  d.spark.Set<float>(4372 + 4 * 6, -2.0f);                // timing vs coolant point 6
  d.system.Set<float>(4464 + 4 * 8, d.system.Get<float>(4464 + 4 * 8) + 1.0f);  // TPS scaling point 8
  d.idle.Set<int32_t>(224 + 48, 1);                       // the idle valve's function enabled
  d.io.Set<int32_t>(12 + 328 * 2 + 48, 1);                // input channel 3 enabled
  d.io.Set<float>(12 + 328 * 2 + 84, 150.0f);             // its display maximum
  d.io.Set<uint32_t>(26252 + 1496 * 1 + 280, 200u);       // output channel 2 PWM frequency
  d.nitrous.Set<int32_t>(196 + 4 * 1, 2);                 // nitrous GPO 2 type
  d.boost.Set<float>(2868 + 4 * 3, 7.0f);                 // a boost curve value
  d.advanced.Set<float>(1804 + 100, 3.5f);                // a user 2D table cell
  d.transmission.Set<int32_t>(2740 + 48, 1);              // a transmission function enabled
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
