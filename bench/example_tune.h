#pragma once
// The tune the file benchmarks read and save: the example street tune with
// every section held where the tools are built, else a blank tune that holds
// every section.
#include "tunefile/global_layout.h"
#include "tunefile/kvx.h"
#ifdef TUNE_BENCH_EXAMPLE_TUNE
#include "tools/example_tunes.h"
#endif

namespace bench {

inline void FillExampleTune(tune::CKVX& tune) {
#ifdef TUNE_BENCH_EXAMPLE_TUNE
  examples::FillBaseTune(tune);
#else
  for (int s = 0; s < tune::kSlotCount; ++s) tune.data().global.Set<int32_t>(tune::global::SlotPresent(s), 1);
#endif
}

}  // namespace bench
