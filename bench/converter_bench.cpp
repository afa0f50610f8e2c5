// Converting a tree of a few hundred legacy tunes, beside a plain copy of the
// same tree: the ratio of the two reads off one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "Converter/converter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGroups = 75;  // four tunes each (versions 1 to 4)

struct Tree {
  fs::path root;
  Tree() {
    root = fs::temp_directory_path() / ("tuneconv_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (int g = 0; g < kGroups; ++g) converter::WriteExampleLegacyTree(root / "src" / ("group " + std::to_string(g)));
  }
  ~Tree() { fs::remove_all(root); }
};

const Tree& SharedTree() {
  static Tree tree;
  return tree;
}

void BM_ConvertTree(benchmark::State& state) {
  const Tree& t = SharedTree();
  const fs::path out = t.root / "converted";
  converter::Converter conv(converter::Ports{});
  conv.sourceFolder = (t.root / "src").string();
  conv.outputFolder = out.string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    conv.Run(state.range(0) != 0);
    benchmark::DoNotOptimize(conv.tunesWritten());
  }
  state.counters["tunes"] = conv.tunesWritten();
  state.counters["failed"] = conv.filesFailed();
}
BENCHMARK(BM_ConvertTree)->Arg(0)->Arg(1)->ArgName("convertDWXs")->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state) {
  const Tree& t = SharedTree();
  const fs::path out = t.root / "copied";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    fs::copy(t.root / "src", out, fs::copy_options::recursive);
  }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
