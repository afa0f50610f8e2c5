// A full rebuild of the parameter tree for two full tunes that differ in a
// few hundred bytes, with its parts timed apart: the difference sweep over
// every page the branches offer, building the tree items, reselecting the
// current page, and describing every page once. Beside the rebuild, the same
// number of plain items inserted into the same tree widget: the floor its
// ratio is read against.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidgetItem>
#include <ctime>
#include <memory>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/shell/outline_branches.h"
#include "Comparison/view/page_loader.h"

namespace {

struct Setup {
  tune::doc::CKORAKVXComparerDoc doc{tune::KvxPorts{}};
  std::vector<int32_t> ids;

  Setup() {
    for (tune::CKVX* k : {&doc.kvx1, &doc.kvx2}) {
      for (int s = 0; s < tune::kSlotCount; ++s) k->data.global.Set<int32_t>(tune::global::SlotPresent(s), 1);
      k->loaded = 1;
    }
    // A few hundred differing bytes spread over the tune.
    auto bytes = doc.kvx2.data.All();
    for (size_t at = 5000; at < bytes.size(); at += 997) bytes[at] ^= 0x5A;

    struct Collect : shell::IOutlineTarget {
      std::vector<int32_t>* out;
      Ref AddOutlineItem(const std::string&, int32_t id, Ref) override {
        out->push_back(id);
        return reinterpret_cast<Ref>(1);
      }
      Ref AddOutlineGroup(const std::string&, int32_t id, Ref) override {
        for (int k = 0; k < 4; ++k) out->push_back(id + k);
        return reinterpret_cast<Ref>(1);
      }
    } collect;
    collect.out = &ids;
    for (const auto& b : shell::outline::kBranches) shell::BuildBranch(b, doc.kvx1.data, doc.kvx2.data, collect);
  }
};

Setup& S() {
  static Setup s;
  return s;
}

void BM_DifferenceSweep(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) {
    int differ = 0;
    for (int32_t id : s.ids) differ += s.doc.IsDifferent(id) ? 1 : 0;
    benchmark::DoNotOptimize(differ);
  }
  state.counters["pages"] = static_cast<double>(s.ids.size());
}
BENCHMARK(BM_DifferenceSweep)->Unit(benchmark::kMillisecond);

// Empties the tree and inserts n top-level items that carry a label of their
// own (as every tree item does) and nothing else.
void InsertPlainItems(QTreeWidget& tree, size_t n) {
  tree.clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(n));
  for (size_t i = 0; i < n; ++i) {
    auto* item = new QTreeWidgetItem();
    item->setText(0, QStringLiteral("Page ") + QString::number(i));
    items.append(item);
  }
  tree.addTopLevelItems(items);
}

void BM_PlainItems(benchmark::State& state) {
  Setup& s = S();
  shell::CLeftView tree(s.doc);
  for (auto _ : state) InsertPlainItems(tree, s.ids.size());
}
BENCHMARK(BM_PlainItems)->Unit(benchmark::kMillisecond);

// This thread's CPU time: on a shared machine wall time also counts the
// turns of other programs.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU seconds of one plain insertion, averaged over a few after a warming one.
double PlainInsertionSeconds(QTreeWidget& tree, size_t n) {
  constexpr int kRuns = 10;
  InsertPlainItems(tree, n);
  const double t0 = ThreadSeconds();
  for (int i = 0; i < kRuns; ++i) InsertPlainItems(tree, n);
  return (ThreadSeconds() - t0) / kRuns;
}

// Reports, beside its own time, how many plain insertions of as many items one
// rebuild costs, in CPU time.
void BM_TreeRebuild(benchmark::State& state) {
  Setup& s = S();
  shell::CLeftView tree(s.doc);
  const double floor = PlainInsertionSeconds(tree, s.ids.size());
  tree.RebuildTree();  // warm, as the rebuilds below are after their first
  double rebuilt = 0;
  for (auto _ : state) {
    const double r0 = ThreadSeconds();
    tree.RebuildTree();
    rebuilt += ThreadSeconds() - r0;
  }
  const double rebuild = rebuilt / static_cast<double>(state.iterations());
  state.counters["items"] = static_cast<double>(s.ids.size());
  state.counters["floor_cpu_ms"] = floor * 1e3;
  state.counters["rebuild_cpu_ms"] = rebuild * 1e3;
  state.counters["plain_insertions_per_rebuild"] = rebuild / floor;
}
BENCHMARK(BM_TreeRebuild)->Unit(benchmark::kMillisecond);

void BM_TreeRebuildShowDifferencesOnly(benchmark::State& state) {
  Setup& s = S();
  s.doc.showDifferencesOnly = 1;
  shell::CLeftView tree(s.doc);
  for (auto _ : state) tree.RebuildTree();
  s.doc.showDifferencesOnly = 0;
}
BENCHMARK(BM_TreeRebuildShowDifferencesOnly)->Unit(benchmark::kMillisecond);

void BM_Reselect(benchmark::State& state) {
  Setup& s = S();
  shell::CLeftView tree(s.doc);
  tree.RebuildTree();
  s.doc.currentPage = s.ids.back();  // the last item: the longest search
  for (auto _ : state) tree.SelectCurrentPage();
  s.doc.currentPage = -1;
}
BENCHMARK(BM_Reselect)->Unit(benchmark::kMicrosecond);

void BM_DescribeEveryPage(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) {
    for (int32_t id : s.ids) {
      auto page = tune::view::DescribePage(id, s.doc.kvx1, s.doc.kvx2, tune::view::DisplayMode::Delta);
      benchmark::DoNotOptimize(page);
    }
  }
}
BENCHMARK(BM_DescribeEveryPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
