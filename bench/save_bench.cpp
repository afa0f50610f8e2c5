// Saving the example street tune in place (a synced copy of the old bytes in
// the state folder first, as a save does where no new file could replace the
// file) beside the floor: the replacing save of the same file on the same
// file system. Each iteration times both, in alternating order; "ratio" is
// the in-place save's total time over the replacing save's, and the syncs of
// each are counted through the file calls.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comparison/tunefile/kvx.h"
#include "Comparison/tunefile/tune_file_format.h"
#include "Comparison/tunefile/tune_save_names.h"
#include "bench/example_tune.h"
#include "bench/interleaved.h"
#include "files/file_calls.h"
#include "files/file_lock.h"
#include "files/file_overwrite.h"
#include "files/file_save.h"
#include "files/kept_copy.h"
#include "files/save_target.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ExampleBytes() {
  tune::CKVX tune;
  bench::FillExampleTune(tune);
  return tune::SerializeTune(tune.data());
}

// The save's steps where no new file may replace the file: the same as
// SaveFile's, with OverwriteInPlace in place of the replace.
bool SaveInPlace(const std::string& path, const std::vector<uint8_t>& bytes) {
  files::SaveTarget t;
  struct stat st {};
  if (!files::OpenSaveTarget(path, t) || files::LockFile(t.existing.get()) != files::FileLock::Held ||
      ::fstat(t.existing.get(), &st) != 0) {
    return false;
  }
  const bool written = files::OverwriteInPlace(tune::kTuneSaveNames, t, bytes).outcome == files::InPlaceResult::Outcome::Written;
  (void)files::FindKeptCopies(tune::kTuneSaveNames, t.existing.get(), st, files::Tidy::Yes, {}, files::CompareWith::Written(bytes, files::FileClockNow()));
  return written;
}

void BM_SaveInPlaceAgainstReplace(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("save_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder / "state");
  ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
  const std::string replaced = (folder / "replaced.kora").string(), inPlace = (folder / "in_place.kora").string();
  const std::vector<uint8_t> bytes = ExampleBytes();
  auto syncs = std::make_shared<long>(0);
  files::FileCalls calls = files::RealFileCalls();
  calls.syncFile = [syncs](int fd) { return ++*syncs, ::fsync(fd); };
  calls.syncFolder = [syncs](int fd) { return ++*syncs, ::fsync(fd); };
  const files::ScopedFileCalls counted(calls);
  bool ok = files::SaveFile(tune::kTuneSaveNames, replaced, bytes).outcome == files::SaveResult::Outcome::Saved &&
            files::SaveFile(tune::kTuneSaveNames, inPlace, bytes).outcome == files::SaveResult::Outcome::Saved &&
            SaveInPlace(inPlace, bytes);  // the first makes the folders
  long inPlaceSyncs = 0, replaceSyncs = 0;
  const auto totals = bench::TimeInterleaved(
      state,
      [&] {
        const long before = *syncs;
        ok &= files::SaveFile(tune::kTuneSaveNames, replaced, bytes).outcome == files::SaveResult::Outcome::Saved;
        replaceSyncs += *syncs - before;
      },
      [&] {
        const long before = *syncs;
        ok &= SaveInPlace(inPlace, bytes);
        inPlaceSyncs += *syncs - before;
      });
  if (!ok) state.SkipWithError("a save failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = totals.Ratio();
  state.counters["replace_us"] = totals.floor / n * 1e6;
  state.counters["syncs_in_place"] = static_cast<double>(inPlaceSyncs) / n;
  state.counters["syncs_replace"] = static_cast<double>(replaceSyncs) / n;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  fs::remove_all(folder);
}
BENCHMARK(BM_SaveInPlaceAgainstReplace)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
