// The difference sweep of a full tree rebuild: every page id asked once, on two
// full tunes that differ in a few hundred bytes; beside it one CRC pass over
// both tunes, the floor the sweep is measured against.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/tunefile/crc32.h"

namespace {

using tune::doc::CKORAKVXComparerDoc;
using tune::doc::PageBytes;
using tune::doc::PageId;
using tune::doc::PageIndex;

struct Tunes {
  CKORAKVXComparerDoc doc;
  std::vector<PageId> ids;

  Tunes() {
    std::mt19937 gen(5);
    for (uint8_t& b : doc.kvx1.data.All()) b = static_cast<uint8_t>(gen());
    std::memcpy(doc.kvx2.data.All().data(), doc.kvx1.data.All().data(), tune::kKVXDataSize);
    std::uniform_int_distribution<uint32_t> where(0, tune::kKVXDataSize - 1);
    for (int i = 0; i < 300; ++i) doc.kvx2.data.All()[where(gen)] ^= 0x5A;
    PageIndex::Get().ForEachId([&](PageId id, const PageBytes&) { ids.push_back(id); });
  }

  int Sweep() {
    int differing = 0;
    for (PageId id : ids) differing += doc.IsDifferent(id) ? 1 : 0;
    return differing;
  }

  uint32_t CrcPass() const {
    return tune::Crc32::Of(doc.kvx1.data.All()) ^ tune::Crc32::Of(doc.kvx2.data.All());
  }
};

Tunes& Shared() {
  static Tunes t;
  return t;
}

void BM_CrcPassOverBothTunes(benchmark::State& state) {
  Tunes& t = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(t.CrcPass());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * tune::kKVXDataSize);
}
BENCHMARK(BM_CrcPassOverBothTunes)->Unit(benchmark::kMillisecond);

// Reports, beside its own time, how many CRC passes over both tunes one sweep costs.
void BM_DifferenceSweep(benchmark::State& state) {
  Tunes& t = Shared();
  using Clock = std::chrono::steady_clock;
  constexpr int kCrcRuns = 20;
  const auto c0 = Clock::now();
  for (int i = 0; i < kCrcRuns; ++i) benchmark::DoNotOptimize(t.CrcPass());
  const double crcPass = std::chrono::duration<double>(Clock::now() - c0).count() / kCrcRuns;

  int differing = 0;
  double swept = 0;
  for (auto _ : state) {
    const auto s0 = Clock::now();
    differing = t.Sweep();
    swept += std::chrono::duration<double>(Clock::now() - s0).count();
    benchmark::DoNotOptimize(differing);
  }
  state.counters["pages"] = static_cast<double>(t.ids.size());
  state.counters["differing"] = differing;
  state.counters["crc_passes_per_sweep"] = swept / static_cast<double>(state.iterations()) / crcPass;
}
BENCHMARK(BM_DifferenceSweep)->Unit(benchmark::kMillisecond);

}  // namespace
