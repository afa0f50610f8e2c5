// A full rebuild of the parameter tree for two full tunes that differ in a
// few hundred bytes, with its parts timed apart: the difference sweep over
// the pages the branches offer, reselecting the current page, and describing
// every page once. A rebuild counts until the tree is painted. Its floor is
// the same tree made of plain items: the same labels in the same nesting
// (fourteen collapsed branches), bold where the rebuild's are, inserted into
// the same widget and painted the same way. What is left over is walking the
// outline and telling which pages differ.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QTreeWidgetItem>
#include <ctime>
#include <functional>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/document/difference_sweep.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/view/page_loader.h"
#include "bench/qt/setup_after_application.h"
#include "platform/qt/qt_wait_cursor.h"

namespace {

// One item of the rebuilt tree, in depth-first order.
struct Node {
  QString label;
  int parent;  // index of an earlier node; -1 at the top
  bool bold;
};

struct Setup {
  tune::doc::CKORAKVXComparerDoc doc{tune::KvxPorts{}};
  platform::QtWaitCursor waitCursor;  // the program's, shown by each rebuild
  std::vector<Node> nodes;  // the rebuilt tree's items
  std::vector<int32_t> ids;  // their pages, in the same order
  int topLevel = 0;

  Setup() {
    for (tune::CKVX* k : {&doc.kvx1, &doc.kvx2}) {
      for (int s = 0; s < tune::kSlotCount; ++s) k->data().global.Set<int32_t>(tune::global::SlotPresent(s), 1);
      k->loaded = 1;
    }
    // A few hundred differing bytes spread over the tune.
    auto bytes = doc.kvx2.data().All();
    for (size_t at = 5000; at < bytes.size(); at += 997) bytes[at] ^= 0x5A;

    // The tree as a rebuild leaves it, read back item by item.
    shell::CLeftView tree(doc, nullptr);
    tree.RebuildTree();
    topLevel = tree.topLevelItemCount();
    const std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* item, int parent) {
      const int at = static_cast<int>(nodes.size());
      nodes.push_back({item->text(0), parent, item->font(0).bold()});
      ids.push_back(shell::CLeftView::PageOf(item));
      for (int c = 0; c < item->childCount(); ++c) add(item->child(c), at);
    };
    for (int i = 0; i < topLevel; ++i) add(tree.topLevelItem(i), -1);
  }
};

Setup& S() { return bench::TheSetup<Setup>(); }

// What a rebuild asks before its first item: every page's answer, then the
// answer of each page the branches offer.
void BM_DifferenceSweep(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) {
    const tune::doc::DifferenceSweep sweep(s.doc);
    int differ = 0;
    for (int32_t id : s.ids) differ += sweep.Differs(id).value_or(false) ? 1 : 0;
    benchmark::DoNotOptimize(differ);
  }
  state.counters["pages"] = static_cast<double>(s.ids.size());
}
BENCHMARK(BM_DifferenceSweep)->Unit(benchmark::kMillisecond);

// Empties the tree and makes the rebuilt tree again from plain items: the
// same labels, nesting and bold state. Like the rebuild, each branch is made
// whole and the fourteen go in at once.
void InsertSameItems(QTreeWidget& tree, const std::vector<Node>& nodes) {
  static const QFont bold = [] {
    QFont f;
    f.setBold(true);
    return f;
  }();
  tree.clear();
  std::vector<QTreeWidgetItem*> made(nodes.size());
  QList<QTreeWidgetItem*> top;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    QTreeWidgetItem* item = n.parent < 0 ? new QTreeWidgetItem() : new QTreeWidgetItem(made[static_cast<size_t>(n.parent)]);
    item->setText(0, n.label);
    if (n.bold) item->setFont(0, bold);
    if (n.parent < 0) top.append(item);
    made[i] = item;
  }
  tree.addTopLevelItems(top);
}

void BM_SameItems(benchmark::State& state) {
  Setup& s = S();
  shell::CLeftView tree(s.doc, &s.waitCursor);
  for (auto _ : state) InsertSameItems(tree, s.nodes);
}
BENCHMARK(BM_SameItems)->Unit(benchmark::kMillisecond);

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

// Reports, beside its own time, how many builds of the same tree from plain
// items one rebuild costs, each painted after it is built, in CPU time. Floor
// and rebuild alternate in every iteration, so the machine's busy moments
// fall on both.
void BM_TreeRebuild(benchmark::State& state) {
  Setup& s = S();
  shell::CLeftView tree(s.doc, &s.waitCursor);
  tree.resize(320, 700);
  tree.show();
  QImage picture(tree.size(), QImage::Format_ARGB32_Premultiplied);
  // Warm both, as every timed run is after its first.
  InsertSameItems(tree, s.nodes);
  Paint(tree, picture);
  tree.RebuildTree();
  Paint(tree, picture);
  double plain = 0, rebuilt = 0;
  for (auto _ : state) {
    // Each starts from an empty tree: neither pays for dropping the other's items.
    tree.clear();
    double t0 = ThreadSeconds();
    InsertSameItems(tree, s.nodes);
    Paint(tree, picture);
    plain += ThreadSeconds() - t0;
    tree.clear();
    t0 = ThreadSeconds();
    tree.RebuildTree();
    Paint(tree, picture);
    rebuilt += ThreadSeconds() - t0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["items"] = static_cast<double>(s.nodes.size());
  state.counters["top_level"] = s.topLevel;
  state.counters["floor_cpu_ms"] = plain / n * 1e3;
  state.counters["rebuild_cpu_ms"] = rebuilt / n * 1e3;
  state.counters["ratio"] = rebuilt / plain;
}
BENCHMARK(BM_TreeRebuild)->Unit(benchmark::kMillisecond);

void BM_TreeRebuildShowDifferencesOnly(benchmark::State& state) {
  Setup& s = S();
  s.doc.showDifferencesOnly = 1;
  shell::CLeftView tree(s.doc, &s.waitCursor);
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
  shell::CLeftView tree(s.doc, &s.waitCursor);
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

int main(int argc, char** argv) { return bench::RunWithApplication<Setup>(argc, argv); }
