// The difference sweep of a full tree rebuild: every page's answer, on two
// full tunes that differ in a few hundred bytes; beside it one memcmp pass
// over the same byte runs of every page, the floor the sweep is measured
// against, timed interleaved with it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/document/difference_sweep.h"
#include "bench/interleaved.h"

namespace {

using tune::doc::ByteSpan;
using tune::doc::CKORAKVXComparerDoc;
using tune::doc::DifferenceSweep;
using tune::doc::PageBytes;
using tune::doc::PageId;
using tune::doc::PageIndex;

struct Tunes {
  CKORAKVXComparerDoc doc;
  std::vector<PageId> ids;
  std::vector<std::vector<ByteSpan>> spans;  // of each id, in the same order

  Tunes() {
    std::mt19937 gen(5);
    for (uint8_t& b : doc.kvx1.data().All()) b = static_cast<uint8_t>(gen());
    std::memcpy(doc.kvx2.data().All().data(), doc.kvx1.data().All().data(), tune::kKVXDataSize);
    std::uniform_int_distribution<uint32_t> where(0, tune::kKVXDataSize - 1);
    for (int i = 0; i < 300; ++i) doc.kvx2.data().All()[where(gen)] ^= 0x5A;
    PageIndex::Get().ForEachId([&](PageId id, const PageBytes& page) {
      ids.push_back(id);
      ByteSpan s[2];
      spans.emplace_back(s, s + PageIndex::SpansOf(page, s));
    });
  }

  // What a rebuild does before its first item.
  int Sweep() {
    const DifferenceSweep sweep(doc);
    int differing = 0;
    for (PageId id : ids) differing += sweep.Differs(id).value_or(false) ? 1 : 0;
    return differing;
  }

  // The document's test asked page by page.
  int PageByPage() {
    int differing = 0;
    for (PageId id : ids) differing += doc.IsDifferent(id) ? 1 : 0;
    return differing;
  }

  // The same answers by memcmp over runs found beforehand.
  int MemcmpPass() {
    const uint8_t* a = doc.kvx1.data().All().data();
    const uint8_t* b = doc.kvx2.data().All().data();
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

// Times `measured` against the memcmp pass, interleaved.
void Interleaved(benchmark::State& state, const std::function<int()>& measured) {
  Tunes& t = Shared();
  int expected = t.MemcmpPass(), differing = measured();  // both warm, as every later run is
  bool same = expected == differing;
  const auto totals = bench::TimeInterleaved(
      state, [&] { benchmark::DoNotOptimize(expected = t.MemcmpPass()); },
      [&] {
        benchmark::DoNotOptimize(differing = measured());
        same = same && differing == expected;
      });
  if (!same) state.SkipWithError("the answers differ from the memcmp pass");
  state.counters["pages"] = static_cast<double>(t.ids.size());
  state.counters["differing"] = differing;
  state.counters["floor_us"] = totals.floor / static_cast<double>(state.iterations()) * 1e6;
  state.counters["ratio"] = totals.Ratio();
}

void BM_DifferenceSweep(benchmark::State& state) {
  Interleaved(state, [] { return Shared().Sweep(); });
}
BENCHMARK(BM_DifferenceSweep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// IsDifferent asked of every page: what the sweep replaces in a rebuild.
void BM_IsDifferentPageByPage(benchmark::State& state) {
  Interleaved(state, [] { return Shared().PageByPage(); });
}
BENCHMARK(BM_IsDifferentPageByPage)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
