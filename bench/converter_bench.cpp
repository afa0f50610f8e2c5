// Converting a tree of a thousand legacy tunes, and the dialog's run over it
// on the offscreen platform, each against its floor: a plain copy of what the
// run itself writes (`cp -r` of the output one untimed run made), made
// durable with one syncfs of the output's file system, as the run makes its
// own output durable. The two are timed interleaved; each starts from an
// empty output with nothing of the last one left unwritten.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Comparison/tunefile/unique_fd.h"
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

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kGroups = 250;  // four tunes each (versions 1 to 4)

// Writes whatever the file system holding `folder` still has in memory.
bool SyncFileSystemOf(const fs::path& folder) {
  const tune::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd && ::syncfs(fd.get()) == 0;
}

struct Tree {
  fs::path root;
  Tree() {
    root = fs::temp_directory_path() / ("tuneconv_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (int g = 0; g < kGroups; ++g) converter::WriteExampleLegacyTree(root / "src" / ("group " + std::to_string(g)));
    SyncFileSystemOf(root);
  }
  ~Tree() { fs::remove_all(root); }
};

const Tree& SharedTree() {
  static Tree tree;
  return tree;
}

// `cp -r from to`, started without a shell; true when it succeeded.
bool CopyTree(const fs::path& from, const fs::path& to) {
  std::string cp = "cp", recursive = "-r", a = from.string(), b = to.string();
  char* argv[] = {cp.data(), recursive.data(), a.data(), b.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int FilesIn(const fs::path& folder) {
  int n = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

// The output one untimed run of `measured` wrote into `out`, kept aside as
// the tree the floor copies; made once for each output folder.
const fs::path& ReferenceOutput(const fs::path& out, const std::function<void()>& measured) {
  static std::map<fs::path, fs::path> made;
  auto [at, isNew] = made.try_emplace(out, out.string() + ".reference");
  if (isNew) {
    fs::remove_all(out);
    fs::remove_all(at->second);
    measured();
    fs::rename(out, at->second);
  }
  return at->second;
}

// What a user would compare with: `cp -r` of the run's own output, then a
// syncfs of that file system. `measured` writes under `out`.
void AgainstCopy(benchmark::State& state, const fs::path& out, const std::function<void()>& measured) {
  const fs::path& reference = ReferenceOutput(out, measured);
  const fs::path copied = out.string() + ".copied";
  bool copiedAll = true;
  const auto totals = bench::TimeInterleaved(
      state, [&] { copiedAll = CopyTree(reference, copied) && SyncFileSystemOf(copied) && copiedAll; }, measured,
      [&] {
        fs::remove_all(out);
        fs::remove_all(copied);
        SyncFileSystemOf(out.parent_path());
      });
  if (!copiedAll) state.SkipWithError("cp -r failed");
  state.counters["floor_ms"] = totals.floor / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ratio"] = totals.Ratio();
  state.counters["files"] = FilesIn(reference);
}

// Without and with the loose files' conversion; a few runs of each, since one
// takes about a second.
void Runs(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->ArgName("convertDWXs")->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
}

fs::path OutputFor(const char* name, const benchmark::State& state) {
  return SharedTree().root / (name + std::to_string(state.range(0)));
}

void BM_ConvertTree(benchmark::State& state) {
  const fs::path out = OutputFor("converted", state);
  converter::Converter conv(converter::Ports{});
  conv.sourceFolder = (SharedTree().root / "src").string();
  conv.outputFolder = out.string();
  AgainstCopy(state, out, [&] { conv.Run(state.range(0) != 0); });
  state.counters["tunes"] = conv.tunesWritten();
  state.counters["failed"] = conv.filesFailed();
}
BENCHMARK(BM_ConvertTree)->Apply(Runs);

#ifdef TUNECONV_BENCH_DIALOG
// RUN pressed on the real dialog, the log box filling as it goes.
void BM_DialogRun(benchmark::State& state) {
  const fs::path out = OutputFor("dialog", state);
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
  folders.script = {(SharedTree().root / "src").string(), out.string()};
  source->click();
  output->click();
  if (state.range(0) != 0) dialog.findChild<QCheckBox*>()->click();
  QApplication::processEvents();
  AgainstCopy(state, out, [&] {
    run->click();
    QApplication::processEvents();  // the log's last lines, as the user sees the run end
  });
  state.counters["tunes"] = dialog.core().tunesWritten();
  state.counters["failed"] = dialog.core().filesFailed();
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
