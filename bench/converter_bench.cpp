// Converting a tree of a few hundred legacy tunes, and the dialog's run over
// it on the offscreen platform, each against its floor: a plain copy of the
// same tree made durable with one sync (`cp -r`, then `sync`), timed
// interleaved with it. Every timed run starts from an empty, synced output.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "Converter/converter.h"
#include "bench/interleaved.h"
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

// What a user would compare with: `cp -r` of the tree, then `sync`.
// `measured` writes under `out`; each run starts with both outputs gone.
void AgainstCopy(benchmark::State& state, const fs::path& out, const std::function<void()>& measured) {
  const Tree& t = SharedTree();
  const fs::path copied = t.root / "copied";
  const std::string command = "cp -r '" + (t.root / "src").string() + "' '" + copied.string() + "' && sync";
  bool copiedAll = true;
  const auto totals = bench::TimeInterleaved(
      state, [&] { copiedAll = copiedAll && std::system(command.c_str()) == 0; }, measured,
      [&] {
        fs::remove_all(out);
        fs::remove_all(copied);
        ::sync();
      });
  if (!copiedAll) state.SkipWithError("cp -r failed");
  state.counters["floor_ms"] = totals.floor / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ratio"] = totals.Ratio();
}

// Without and with the loose files' conversion; a few runs of each, since one
// takes a large part of a second.
void Runs(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->ArgName("convertDWXs")->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
}

void BM_ConvertTree(benchmark::State& state) {
  const Tree& t = SharedTree();
  const fs::path out = t.root / "converted";
  converter::Converter conv(converter::Ports{});
  conv.sourceFolder = (t.root / "src").string();
  conv.outputFolder = out.string();
  AgainstCopy(state, out, [&] { conv.Run(state.range(0) != 0); });
  state.counters["tunes"] = conv.tunesWritten();
  state.counters["failed"] = conv.filesFailed();
}
BENCHMARK(BM_ConvertTree)->Apply(Runs);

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
  QApplication::processEvents();
  AgainstCopy(state, out, [&] {
    run->click();
    QApplication::processEvents();  // the log's last lines, as the user sees the run end
  });
  state.counters["tunes"] = dialog.core().tunesWritten();
}
BENCHMARK(BM_DialogRun)->Apply(Runs);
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
