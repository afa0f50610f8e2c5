// Converting a tree of a thousand legacy tunes, and the dialog's run over it
// on the offscreen platform, each against its floor: a plain copy of what the
// run itself writes (`cp -r` of the output one untimed run made), made
// durable with one syncfs of the output's file system, as the run makes its
// own output durable; a second floor reads every source file once before
// the copy, as the run reads its source. The two are timed interleaved; each
// starts from an empty output with nothing of the last one left unwritten.
//
// A run again over its own earlier output replaces every file: it is timed
// against `cp -rT` of that output over itself, against a floor that
// replaces each file the same way (a new file renamed over the old), and
// against reading every source file once and then `cp -rT`, each with its
// syncfs. The dialog's run of ten thousand tunes is timed against
// the same conversion without the dialog, in the same process.
//
// Every case times at least five pairs; "ratio" is the totals' ratio, and
// ratio_median, ratio_min and ratio_max those of the pairs. "switches" and
// "cpu_ms" are what a timed run cost the process on average: its switches
// between threads (all of its threads, voluntary or not) and its CPU time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Converter/converter.h"
#include "bench/interleaved.h"
#include "files/unique_fd.h"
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

constexpr int kGroups = 250;        // four tunes each (versions 1 to 4)
constexpr int kLargeGroups = 2500;  // ten thousand tunes
constexpr int kPairs = 6;           // both orders alike, and at least five pairs

// Writes whatever the file system holding `folder` still has in memory.
bool SyncFileSystemOf(const fs::path& folder) {
  const files::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd && ::syncfs(fd.get()) == 0;
}

struct Tree {
  fs::path root;
  explicit Tree(int groups) {
    root = fs::temp_directory_path() / ("tuneconv_bench_" + std::to_string(::getpid()) + "_" + std::to_string(groups));
    fs::remove_all(root);
    for (int g = 0; g < groups; ++g) converter::WriteExampleLegacyTree(root / "src" / ("group " + std::to_string(g)));
    SyncFileSystemOf(root);
  }
  ~Tree() { fs::remove_all(root); }
};

const Tree& SharedTree() {
  static Tree tree(kGroups);
  return tree;
}

const Tree& LargeTree() {
  static Tree tree(kLargeGroups);
  return tree;
}

// `cp <option> from to`, started without a shell; true when it succeeded.
bool CopyTree(const char* option, const fs::path& from, const fs::path& to) {
  std::string cp = "cp", opt = option, a = from.string(), b = to.string();
  char* argv[] = {cp.data(), opt.data(), a.data(), b.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<std::vector<char>> ReadWhole(const fs::path& file) {
  const files::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0) return std::nullopt;
  std::vector<char> bytes(static_cast<size_t>(st.st_size));
  return ::read(fd.get(), bytes.data(), bytes.size()) == st.st_size ? std::optional(std::move(bytes)) : std::nullopt;
}

// Replaces every file of `to` by the file of the same place in `from` as the
// run replaces a file: written new under another name in the same folder,
// then renamed over the old one; one syncfs at the end.
bool ReplaceEachFile(const fs::path& from, const fs::path& to) {
  bool ok = true;
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    if (!e.is_regular_file()) continue;
    const fs::path target = to / e.path().lexically_relative(from);
    const fs::path fresh = target.parent_path() / ".bench-new";
    const auto bytes = ReadWhole(e.path());
    files::UniqueFd fd(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    ok = ok && bytes && fd && ::write(fd.get(), bytes->data(), bytes->size()) == ssize_t(bytes->size());
    ok = fd.Close() && ok;
    ok = ::rename(fresh.c_str(), target.c_str()) == 0 && ok;
  }
  return SyncFileSystemOf(to) && ok;
}

// Reads every regular file under `folder` once, whole, as a run reads its
// source (a file's bytes are read, not copied anywhere).
bool ReadEachFile(const fs::path& folder) {
  bool ok = true;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) ok = ReadWhole(e.path()).has_value() && ok;
  }
  return ok;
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

void Report(benchmark::State& state, const bench::InterleavedTotals& totals) {
  state.counters["floor_ms"] = totals.floor / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ratio"] = totals.Ratio();
  state.counters["ratio_median"] = totals.MedianRatio();
  state.counters["ratio_min"] = totals.MinRatio();
  state.counters["ratio_max"] = totals.MaxRatio();
}

// The process's switches between threads and CPU time over the runs it is
// put around.
struct RunCost {
  long switches = 0;
  double cpu = 0;  // seconds
  int runs = 0;

  static rusage Now() {
    rusage now {};
    ::getrusage(RUSAGE_SELF, &now);
    return now;
  }
  static double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; }
  std::function<void()> Around(const std::function<void()>& run) {
    return [this, run] {
      const rusage before = Now();
      run();
      const rusage after = Now();
      switches += (after.ru_nvcsw - before.ru_nvcsw) + (after.ru_nivcsw - before.ru_nivcsw);
      cpu += Seconds(after.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_utime) - Seconds(before.ru_stime);
      ++runs;
    };
  }
  void Report(benchmark::State& state) const {
    if (runs == 0) return;
    state.counters["switches"] = static_cast<double>(switches) / runs;
    state.counters["cpu_ms"] = cpu / runs * 1e3;
  }
};

// What a user would compare with: `cp -r` of the run's own output, then a
// syncfs of that file system; with `source`, every file of the source read
// once before. `measured` writes under `out`.
void AgainstCopy(benchmark::State& state, const fs::path& out, const std::function<void()>& measured,
                 const fs::path* source = nullptr) {
  const fs::path& reference = ReferenceOutput(out, measured);
  const fs::path copied = out.string() + ".copied";
  bool copiedAll = true;
  RunCost cost;
  const auto totals = bench::TimeInterleaved(
      state,
      [&] {
        copiedAll = (source == nullptr || ReadEachFile(*source)) && CopyTree("-r", reference, copied) &&
                    SyncFileSystemOf(copied) && copiedAll;
      },
      cost.Around(measured), [&] {
        fs::remove_all(out);
        fs::remove_all(copied);
        SyncFileSystemOf(out.parent_path());
      });
  if (!copiedAll) state.SkipWithError("cp -r failed");
  Report(state, totals);
  cost.Report(state);
  state.counters["files"] = FilesIn(reference);
}

enum class Floor { CopyOver, ReplaceEach, ReadSourceThenCopyOver };

// A run over an output that already holds what it writes, against putting
// the same files over them: `cp -rT` (each file truncated and written in
// place), each file replaced whole, or every file of `source` read once and
// then `cp -rT`. Every step leaves the output as it found it, synced.
void AgainstRewrite(benchmark::State& state, Floor floorKind, const fs::path& source, const fs::path& out,
                    const std::function<void()>& measured) {
  const fs::path& reference = ReferenceOutput(out, measured);
  fs::remove_all(out);
  bool floorOk = CopyTree("-r", reference, out);
  RunCost cost;
  const auto totals = bench::TimeInterleaved(
      state,
      [&] {
        bool ok = false;
        switch (floorKind) {
          case Floor::CopyOver: ok = CopyTree("-rT", reference, out) && SyncFileSystemOf(out); break;
          case Floor::ReplaceEach: ok = ReplaceEachFile(reference, out); break;
          case Floor::ReadSourceThenCopyOver:
            ok = ReadEachFile(source) && CopyTree("-rT", reference, out) && SyncFileSystemOf(out);
            break;
        }
        floorOk = ok && floorOk;
      },
      cost.Around(measured), [&] { SyncFileSystemOf(out); });
  if (!floorOk) state.SkipWithError("the floor failed");
  Report(state, totals);
  cost.Report(state);
  state.counters["files"] = FilesIn(reference);
}

void Runs(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->ArgName("convertDWXs")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);
}

// floor: 0 `cp -r`, 1 the source read and `cp -r`.
void NewRuns(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"convertDWXs", "floor"});
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);
}

// floor: 0 `cp -rT`, 1 each file replaced, 2 the source read and `cp -rT`.
void RerunRuns(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{0, 1}, {0, 1, 2}})->ArgNames({"convertDWXs", "floor"});
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);
}

fs::path OutputFor(const char* name, const benchmark::State& state, const Tree& tree = SharedTree()) {
  return tree.root / (name + std::to_string(state.range(0)));
}

void CountRun(benchmark::State& state, const converter::Converter& conv) {
  state.counters["tunes"] = conv.tunesWritten();
  state.counters["failed"] = conv.filesFailed();
}

void BM_ConvertTree(benchmark::State& state) {
  const fs::path out = OutputFor("converted", state);
  converter::Converter conv(converter::Ports{});
  conv.sourceFolder = (SharedTree().root / "src").string();
  conv.outputFolder = out.string();
  const fs::path source = SharedTree().root / "src";
  AgainstCopy(state, out, [&] { conv.Run(state.range(0) != 0); }, state.range(1) != 0 ? &source : nullptr);
  CountRun(state, conv);
}
BENCHMARK(BM_ConvertTree)->Apply(NewRuns);

void BM_ConvertTreeAgain(benchmark::State& state) {
  const fs::path out = OutputFor("again", state);
  converter::Converter conv(converter::Ports{});
  conv.sourceFolder = (SharedTree().root / "src").string();
  conv.outputFolder = out.string();
  AgainstRewrite(state, static_cast<Floor>(state.range(1)), SharedTree().root / "src", out,
                 [&] { conv.Run(state.range(0) != 0); });
  CountRun(state, conv);
}
BENCHMARK(BM_ConvertTreeAgain)->Apply(RerunRuns);

#ifdef TUNECONV_BENCH_DIALOG
// The real dialog with both folders picked and "Convert DWXs" as asked.
struct Dialog {
  platform::RecordingMessageBox messages;
  platform::ScriptedFolderPicker folders;
  converter::CTuneconvDlg dialog{&messages, &folders};
  QPushButton* run = nullptr;

  Dialog(const fs::path& source, const fs::path& out, bool convertDWXs) {
    dialog.show();
    QPushButton *sourceButton = nullptr, *outputButton = nullptr;
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
      if (b->text() == "Source Directory") sourceButton = b;
      if (b->text() == "Output Directory") outputButton = b;
      if (b->text() == "RUN") run = b;
    }
    folders.script = {source.string(), out.string()};
    sourceButton->click();
    outputButton->click();
    if (convertDWXs) dialog.findChild<QCheckBox*>()->click();
    QApplication::processEvents();
  }
  // RUN pressed, and the log's last lines, as the user sees the run end.
  void Run() {
    run->click();
    QApplication::processEvents();
  }
};

// RUN pressed on the real dialog, the log box filling as it goes.
void BM_DialogRun(benchmark::State& state) {
  const fs::path out = OutputFor("dialog", state);
  Dialog d(SharedTree().root / "src", out, state.range(0) != 0);
  AgainstCopy(state, out, [&] { d.Run(); });
  CountRun(state, d.dialog.core());
}
BENCHMARK(BM_DialogRun)->Apply(Runs);

// What the dialog adds to a run of ten thousand tunes (forty thousand log
// lines): its run against the same conversion without it, in the same process.
void BM_DialogAgainstCore(benchmark::State& state) {
  const Tree& tree = LargeTree();
  const fs::path out = OutputFor("dialog_or_core", state, tree);
  Dialog d(tree.root / "src", out, state.range(0) != 0);
  converter::Converter conv(converter::Ports{});
  conv.sourceFolder = (tree.root / "src").string();
  conv.outputFolder = out.string();
  const auto totals = bench::TimeInterleaved(
      state, [&] { conv.Run(state.range(0) != 0); }, [&] { d.Run(); },
      [&] {
        fs::remove_all(out);
        SyncFileSystemOf(tree.root);
      });
  Report(state, totals);
  state.counters["log_lines"] = static_cast<double>(d.dialog.core().log().lines().size());
  CountRun(state, d.dialog.core());
  if (conv.tunesWritten() != d.dialog.core().tunesWritten()) state.SkipWithError("the two runs differ");
}
BENCHMARK(BM_DialogAgainstCore)->Arg(0)->ArgName("convertDWXs")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(kPairs);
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
