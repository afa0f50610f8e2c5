// A full rebuild of the parameter tree for two full tunes that differ in a
// few hundred bytes, with its parts timed apart: the difference sweep over
// every page the branches offer, building the tree items, reselecting the
// current page, and describing every page once. A rebuild counts until the
// tree is painted. Beside the rebuild, the same number of plain items
// inserted into the same tree widget and painted: the floor its ratio is read
// against.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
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

// The tree as a tuner waits for it: built, then painted (a shown widget
// on the offscreen screen, drawn into a picture of its size).
void Paint(QTreeWidget& tree, QImage& picture) { tree.render(&picture); }

// Reports, beside its own time, how many plain insertions of as many items
// one rebuild costs, each painted after it is built, in CPU time. Floor and
// rebuild alternate in every iteration, so the machine's busy moments fall
// on both.
void BM_TreeRebuild(benchmark::State& state) {
  Setup& s = S();
  shell::CLeftView tree(s.doc);
  tree.resize(320, 700);
  tree.show();
  QImage picture(tree.size(), QImage::Format_ARGB32_Premultiplied);
  // Warm both, as every timed run is after its first.
  InsertPlainItems(tree, s.ids.size());
  Paint(tree, picture);
  tree.RebuildTree();
  Paint(tree, picture);
  double plain = 0, rebuilt = 0;
  for (auto _ : state) {
    // Each starts from an empty tree: neither pays for dropping the other's items.
    tree.clear();
    double t0 = ThreadSeconds();
    InsertPlainItems(tree, s.ids.size());
    Paint(tree, picture);
    plain += ThreadSeconds() - t0;
    tree.clear();
    t0 = ThreadSeconds();
    tree.RebuildTree();
    Paint(tree, picture);
    rebuilt += ThreadSeconds() - t0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["items"] = static_cast<double>(s.ids.size());
  state.counters["floor_cpu_ms"] = plain / n * 1e3;
  state.counters["rebuild_cpu_ms"] = rebuilt / n * 1e3;
  state.counters["plain_insertions_per_rebuild"] = rebuilt / plain;
  state.counters["ratio"] = rebuilt / plain;
}
BENCHMARK(BM_TreeRebuild)->Unit(benchmark::kMillisecond);

void BM_TreeRebuildShowDifferencesOnly(benchmark::State& state) {
  Setup& s = S();
  s.doc.showDifferencesOnly = 1;
  shell::CLeftView tree(s.doc);
  tree.resize(320, 700);
  tree.show();
  QImage picture(tree.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    tree.RebuildTree();
    Paint(tree, picture);
  }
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
