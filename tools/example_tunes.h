#pragma once
// The two example tunes: a street base tune with realistic maps, curves and
// I/O, and a plausible re-tune of it that differs on a few dozen pages of
// several kinds.
#include <filesystem>
#include <string>

#include "tunefile/kvx.h"

namespace examples {

void FillBaseTune(tune::CKVX& kvx);
// The base tune re-tuned: richer and retarded at high load, changed idle,
// boost and rev limits, a few I/O changes.
void FillTunedTune(tune::CKVX& kvx);

struct ExamplePaths {
  std::string base;
  std::string tuned;
};
// Writes street_base.kora and street_tuned.kora into `folder`; false (with
// nothing promised) when either could not be written.
bool WriteExampleTunes(const std::filesystem::path& folder, ExamplePaths* paths);

}  // namespace examples
