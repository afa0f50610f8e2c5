// The difference sweep of a full tree rebuild: every page id asked once, on two
// full tunes that differ in a few hundred bytes; beside it one memcmp pass over
// the same byte runs, the floor the sweep is measured against.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "Comparison/document/comparer_doc.h"

namespace {

using tune::doc::ByteSpan;
using tune::doc::CKORAKVXComparerDoc;
using tune::doc::PageBytes;
using tune::doc::PageId;
using tune::doc::PageIndex;

struct Tunes {
  CKORAKVXComparerDoc doc;
  std::vector<PageId> ids;
  std::vector<std::vector<ByteSpan>> spans;  // of each id, in the same order

  Tunes() {
    std::mt19937 gen(5);
    for (uint8_t& b : doc.kvx1.data.All()) b = static_cast<uint8_t>(gen());
    std::memcpy(doc.kvx2.data.All().data(), doc.kvx1.data.All().data(), tune::kKVXDataSize);
    std::uniform_int_distribution<uint32_t> where(0, tune::kKVXDataSize - 1);
    for (int i = 0; i < 300; ++i) doc.kvx2.data.All()[where(gen)] ^= 0x5A;
    PageIndex::Get().ForEachId([&](PageId id, const PageBytes& page) {
      ids.push_back(id);
      ByteSpan s[2];
      spans.emplace_back(s, s + PageIndex::SpansOf(page, s));
    });
  }

  int Sweep() {
    int differing = 0;
    for (PageId id : ids) differing += doc.IsDifferent(id) ? 1 : 0;
    return differing;
  }

  // The same answers by memcmp over runs found beforehand.
  int MemcmpPass() {
    const uint8_t* a = doc.kvx1.data.All().data();
    const uint8_t* b = doc.kvx2.data.All().data();
    int differing = 0;
    for (const auto& page : spans) {
      bool differs = false;
      for (const ByteSpan& s : page) differs = differs || std::memcmp(a + s.offset, b + s.offset, s.length) != 0;
      differing += differs ? 1 : 0;
    }
    return differing;
  }
};

Tunes& Shared() {
  static Tunes t;
  return t;
}

void BM_MemcmpPass(benchmark::State& state) {
  Tunes& t = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(t.MemcmpPass());
}
BENCHMARK(BM_MemcmpPass)->Unit(benchmark::kMillisecond);

// Reports, beside its own time, how many memcmp passes one sweep costs.
void BM_DifferenceSweep(benchmark::State& state) {
  Tunes& t = Shared();
  using Clock = std::chrono::steady_clock;
  constexpr int kFloorRuns = 200;
  benchmark::DoNotOptimize(t.MemcmpPass());  // warm: the floor is timed as the sweep is, after its first run
  const auto c0 = Clock::now();
  for (int i = 0; i < kFloorRuns; ++i) benchmark::DoNotOptimize(t.MemcmpPass());
  const double floor = std::chrono::duration<double>(Clock::now() - c0).count() / kFloorRuns;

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
  state.counters["same_answers"] = differing == t.MemcmpPass() ? 1 : 0;
  state.counters["memcmp_passes_per_sweep"] = swept / static_cast<double>(state.iterations()) / floor;
}
BENCHMARK(BM_DifferenceSweep)->Unit(benchmark::kMillisecond);

}  // namespace
