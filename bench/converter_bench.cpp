// Converting a tree of a few hundred legacy tunes, beside a plain copy of the
// same tree made durable with one sync, and the dialog's run over it on the
// offscreen platform: the ratios read off one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "Converter/converter.h"
#ifdef TUNECONV_BENCH_DIALOG
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include "Converter/qt/tuneconv_dialog.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_folder_picker.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kGroups = 75;  // four tunes each (versions 1 to 4)

struct Tree {
  fs::path root;
  Tree() {
    root = fs::temp_directory_path() / ("tuneconv_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (int g = 0; g < kGroups; ++g) converter::WriteExampleLegacyTree(root / "src" / ("group " + std::to_string(g)));
    ::sync();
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
    ::sync();
    state.ResumeTiming();
    conv.Run(state.range(0) != 0);
    benchmark::DoNotOptimize(conv.tunesWritten());
  }
  state.counters["tunes"] = conv.tunesWritten();
  state.counters["failed"] = conv.filesFailed();
}
BENCHMARK(BM_ConvertTree)->Arg(0)->Arg(1)->ArgName("convertDWXs")->Unit(benchmark::kMillisecond)->UseRealTime();

// What a user would compare with: `cp -r` of the tree, then `sync`.
void BM_CopyAndSync(benchmark::State& state) {
  const Tree& t = SharedTree();
  const fs::path out = t.root / "copied";
  const std::string command = "cp -r '" + (t.root / "src").string() + "' '" + out.string() + "' && sync";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    ::sync();
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp -r failed");
  }
}
BENCHMARK(BM_CopyAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TUNECONV_BENCH_DIALOG
// RUN pressed on the real dialog, the log box filling as it goes.
void BM_DialogRun(benchmark::State& state) {
  const Tree& t = SharedTree();
  const fs::path out = t.root / "dialog";
  platform::RecordingMessageBox messages;
  platform::ScriptedFolderPicker folders;
  converter::CTuneconvDlg dialog(&messages, &folders);
  dialog.show();
  QPushButton *source = nullptr, *output = nullptr, *run = nullptr;
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
    if (b->text() == "Source Directory") source = b;
    if (b->text() == "Output Directory") output = b;
    if (b->text() == "RUN") run = b;
  }
  folders.script = {(t.root / "src").string(), out.string()};
  source->click();
  output->click();
  if (state.range(0) != 0) dialog.findChild<QCheckBox*>()->click();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    ::sync();
    QApplication::processEvents();
    state.ResumeTiming();
    run->click();
  }
  state.counters["tunes"] = dialog.core().tunesWritten();
}
BENCHMARK(BM_DialogRun)->Arg(0)->Arg(1)->ArgName("convertDWXs")->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef TUNECONV_BENCH_DIALOG
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
