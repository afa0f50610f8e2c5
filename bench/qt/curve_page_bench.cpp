// Selecting a curve page as the tuner does: the form view loads the page
// (graph axes, values, both curve grids) and the graph and the two grids are
// painted. Its floor paints the same cells (the two grids as they stand) and
// the graph's two polylines with a bare QPainter, into the same pictures:
// what is left over is loading the page and the graph's own cost. Floor and selection alternate inside every iteration, so a
// busy moment of the shared machine falls on both and the ratio stays put.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <chrono>
#include <vector>

#include "Comparison/controls/qt/graph_widget.h"
#include "Comparison/controls/qt/grid_widget.h"
#include "Comparison/document/comparer_doc.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/qt/comparer_view.h"
#include "bench/qt/setup_after_application.h"
#include "platform/doubles/recording_message_box.h"
#include "tools/example_tunes.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Setup {
  tune::doc::CKORAKVXComparerDoc doc{tune::KvxPorts{}};
  platform::RecordingMessageBox messages;
  tune::view::CKORAKVXComparerView view{doc, messages};
  std::vector<tune::view::PageId> curvePages;

  Setup() {
    examples::FillBaseTune(doc.kvx1);
    examples::FillTunedTune(doc.kvx2);
    doc.kvx1.loaded = doc.kvx2.loaded = 1;
    view.resize(1200, 800);
    view.show();
    view.OnInitialUpdate();
    // Curve pages (fuel, spark, idle, boost) whose two curves differ.
    for (tune::view::PageId id = 1000; id < 9000 && curvePages.size() < 8; ++id) {
      const auto page = tune::view::DescribePage(id, doc.kvx1, doc.kvx2, tune::view::DisplayMode::KVX1Base);
      if (page.outcome == tune::view::Outcome::Drawn && page.kind == tune::view::PageKind::Curve &&
          page.curve.values1 != page.curve.values2)
        curvePages.push_back(id);
    }
  }
};

Setup& S() { return bench::TheSetup<Setup>(); }

// What a selection paints: the graph and the two curve grids.
struct Pictures {
  QImage graph, grid1, grid2;
  explicit Pictures(tune::view::CKORAKVXComparerView& view)
      : graph(view.Graph()->size(), QImage::Format_ARGB32_Premultiplied),
        grid1(view.CurveGrid(1)->size(), QImage::Format_ARGB32_Premultiplied),
        grid2(view.CurveGrid(2)->size(), QImage::Format_ARGB32_Premultiplied) {}
};

void Select(Setup& s, Pictures& p, tune::view::PageId id) {
  s.view.LoadPage(id);
  s.view.Graph()->render(&p.graph);
  s.view.CurveGrid(1)->render(&p.grid1);
  s.view.CurveGrid(2)->render(&p.grid2);
}

// The two curves through the graph's points, anti-aliased, on black.
void PaintPolylines(QImage& image, CGDIPGraph& graph) {
  QPainter painter(&image);
  painter.fillRect(image.rect(), Qt::black);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colours[CGDIPGraph::kSeries] = {QColor(0, 0, 255), QColor(255, 255, 0)};
  for (int s = 0; s < CGDIPGraph::kSeries; ++s) {
    QPolygonF line;
    for (int i = 0; i < CGDIPGraph::kPointCount; ++i)
      line << QPointF(graph.PointAt(s, i).screenX, graph.PointAt(s, i).screenY);
    painter.setPen(QPen(colours[s], 1));
    painter.drawPolyline(line);
  }
}

// The same cells, painted by the same grids, and the two curves alone.
void Floor(Setup& s, Pictures& p) {
  s.view.CurveGrid(1)->render(&p.grid1);
  s.view.CurveGrid(2)->render(&p.grid2);
  PaintPolylines(p.graph, s.view.Graph()->Graph());
}

void BM_SelectCurvePage(benchmark::State& state) {
  Setup& s = S();
  if (s.curvePages.empty()) {
    state.SkipWithError("no curve page differs");
    return;
  }
  // Warm: every page once, so each picture has its final size.
  for (auto id : s.curvePages) s.view.LoadPage(id);
  Pictures p(s.view);
  for (auto id : s.curvePages) Select(s, p, id);
  Floor(s, p);

  double selected = 0, floor = 0;
  size_t next = 0;
  for (auto _ : state) {
    const tune::view::PageId id = s.curvePages[next++ % s.curvePages.size()];
    Clock::time_point t0 = Clock::now();
    Select(s, p, id);
    selected += Since(t0);
    // The floor paints what this selection shows.
    t0 = Clock::now();
    Floor(s, p);
    floor += Since(t0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pages"] = static_cast<double>(s.curvePages.size());
  state.counters["select_ms"] = selected / n * 1e3;
  state.counters["floor_ms"] = floor / n * 1e3;
  state.counters["ratio"] = selected / floor;
}
BENCHMARK(BM_SelectCurvePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithApplication<Setup>(argc, argv); }
