// Reading a full tune file through CKVX::Read (every record checked, the end
// record's CRC-32 computed) beside a plain read of the same file's bytes: the
// ratio of the two reads off one run. The CRC-32 alone over a tune-sized and a
// cache-busting buffer shows how much of the read the checksum is.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Comparison/tunefile/crc32.h"
#include "Comparison/tunefile/kvx.h"

namespace {

namespace fs = std::filesystem;

struct TuneFile {
  fs::path path;
  TuneFile() {
    path = fs::temp_directory_path() / ("tune_read_bench_" + std::to_string(::getpid()) + ".kora");
    tune::CKVX tune;
    tune.Blank();
    for (int s = 0; s < tune::kSlotCount; ++s) tune.data.global.Set<int32_t>(tune::global::SlotPresent(s), 1);
    if (!tune.SaveAs(path.string())) std::fprintf(stderr, "could not write %s\n", path.c_str());
  }
  ~TuneFile() { fs::remove(path); }
};

const TuneFile& Shared() {
  static TuneFile f;
  return f;
}

size_t ReadBytes(const fs::path& path, std::vector<char>& buffer) {
  std::ifstream in(path, std::ios::binary);
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  return static_cast<size_t>(in.gcount());
}

void BM_PlainRead(benchmark::State& state) {
  const TuneFile& f = Shared();
  std::vector<char> buffer(fs::file_size(f.path));
  for (auto _ : state) benchmark::DoNotOptimize(ReadBytes(f.path, buffer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

// Reports, beside its own time, how many plain reads of the file one CKVX::Read costs.
void BM_CkvxRead(benchmark::State& state) {
  const TuneFile& f = Shared();
  using Clock = std::chrono::steady_clock;
  std::vector<char> buffer(fs::file_size(f.path));
  constexpr int kPlainRuns = 200;
  benchmark::DoNotOptimize(ReadBytes(f.path, buffer));  // warm, as the reads below are after their first
  const auto p0 = Clock::now();
  for (int i = 0; i < kPlainRuns; ++i) benchmark::DoNotOptimize(ReadBytes(f.path, buffer));
  const double plain = std::chrono::duration<double>(Clock::now() - p0).count() / kPlainRuns;

  tune::CKVX tune;
  bool ok = true;
  double read = 0;
  for (auto _ : state) {
    const auto r0 = Clock::now();
    ok &= tune.Read(f.path.string());
    read += std::chrono::duration<double>(Clock::now() - r0).count();
  }
  if (!ok) state.SkipWithError("CKVX::Read failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
  state.counters["plain_reads_per_read"] = read / static_cast<double>(state.iterations()) / plain;
}
BENCHMARK(BM_CkvxRead)->Unit(benchmark::kMicrosecond);

void BM_Crc32(benchmark::State& state) {
  std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  for (auto _ : state) benchmark::DoNotOptimize(tune::Crc32::Of(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Crc32)->Arg(318 << 10)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
