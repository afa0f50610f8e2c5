// Saving the example street tune in place (a synced copy of the old bytes in
// the state folder first, as a save does where no new file could replace the
// file) beside the floor: the replacing save of the same file on the same
// file system. Each iteration times both, in alternating order; "ratio" is
// the in-place save's total time over the replacing save's, and the syncs of
// each are counted through the file calls. Run in the temporary folder
// (TMPDIR, else /tmp) and, where there is one, in /dev/shm (tmpfs): a sync
// there costs nothing, so what is left is the calls and the copy's hash.
//
// Then the in-place save of a file that a hundred killed saves left copies
// of, beside the floor of the same save of a file with one such copy: what
// the save costs per copy it leaves (it judges each, and marks them once).
//
// Then a replacing save's look for what killed saves left, in a folder of a
// thousand files, against the save.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "tunefile/tune_file_format.h"
#include "tunefile/tune_save_names.h"
#include "bench/example_tune.h"
#include "bench/interleaved.h"
#include "files/copies_folder.h"
#include "files/content_hash.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_lock.h"
#include "files/file_overwrite.h"
#include "files/file_save.h"
#include "files/kept_copy.h"
#include "files/save_mark.h"
#include "files/left_temporaries.h"
#include "files/save_target.h"
#include "files/unique_fd.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ExampleBytes() {
  tune::CKVX tune;
  bench::FillExampleTune(tune);
  return tune::SerializeTune(tune.data());
}

// The save's steps where no new file may replace the file: the same as
// SaveFile's, with OverwriteInPlace in place of the replace.
bool SaveInPlace(const std::string& path, const std::vector<uint8_t>& bytes) {
  files::SaveTarget t;
  struct stat st {};
  if (!files::OpenSaveTarget(path, t) || files::LockFile(t.existing.get()) != files::FileLock::Held ||
      ::fstat(t.existing.get(), &st) != 0) {
    return false;
  }
  const bool written = files::OverwriteInPlace(tune::kTuneSaveNames, t, bytes).outcome == files::InPlaceResult::Outcome::Written;
  if (written) files::MarkSaveWorked(tune::kTuneSaveNames, t.existing.get(), st, bytes, files::FileMomentNow());
  return written;
}

// `base`: the folder to save in; empty for the temporary folder.
void BM_SaveInPlaceAgainstReplace(benchmark::State& state, const char* base) {
  std::error_code ec;
  if (base[0] != '\0' && !fs::is_directory(base, ec)) {
    state.SkipWithError("no such folder here");
    return;
  }
  const fs::path folder =
      (base[0] == '\0' ? fs::temp_directory_path() : fs::path(base)) / ("save_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder / "state");
  ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
  const std::string replaced = (folder / "replaced.kora").string(), inPlace = (folder / "in_place.kora").string();
  const std::vector<uint8_t> bytes = ExampleBytes();
  auto syncs = std::make_shared<long>(0);
  files::FileCalls calls = files::RealFileCalls();
  calls.syncFile = [syncs](int fd) { return ++*syncs, ::fsync(fd); };
  calls.syncFolder = [syncs](int fd) { return ++*syncs, ::fsync(fd); };
  const files::ScopedFileCalls counted(calls);
  bool ok = files::SaveFile(tune::kTuneSaveNames, replaced, bytes).outcome == files::SaveResult::Outcome::Saved &&
            files::SaveFile(tune::kTuneSaveNames, inPlace, bytes).outcome == files::SaveResult::Outcome::Saved &&
            SaveInPlace(inPlace, bytes);  // the first makes the folders
  long inPlaceSyncs = 0, replaceSyncs = 0;
  const auto totals = bench::TimeInterleaved(
      state,
      [&] {
        const long before = *syncs;
        ok &= files::SaveFile(tune::kTuneSaveNames, replaced, bytes).outcome == files::SaveResult::Outcome::Saved;
        replaceSyncs += *syncs - before;
      },
      [&] {
        const long before = *syncs;
        ok &= SaveInPlace(inPlace, bytes);
        inPlaceSyncs += *syncs - before;
      });
  if (!ok) state.SkipWithError("a save failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = totals.Ratio();
  state.counters["replace_us"] = totals.floor / n * 1e6;
  state.counters["syncs_in_place"] = static_cast<double>(inPlaceSyncs) / n;
  state.counters["syncs_replace"] = static_cast<double>(replaceSyncs) / n;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  fs::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_SaveInPlaceAgainstReplace, temp_folder, "")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaveInPlaceAgainstReplace, dev_shm, "/dev/shm")->UseManualTime()->Unit(benchmark::kMicrosecond);

// Leaves `n` copies of the file at `path` as killed saves of it leave them:
// each of the file's size, differing from it in its last byte only (so that
// telling it from the bytes saved by reading it reads it whole), with its
// record (which says what it held), kept an hour ago and more.
bool PlantCopies(const std::string& path, const std::vector<uint8_t>& bytes, int n) {
  const files::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  const std::optional<std::string> state = files::KeptCopiesFolder(tune::kTuneSaveNames);
  if (!fd || ::fstat(fd.get(), &st) != 0 || !state) return false;
  const fs::path own = fs::path(*state) / files::IdentityOf(st);
  fs::create_directories(own);
  fs::permissions(*state, fs::perms::owner_all);
  fs::permissions(own, fs::perms::owner_all);
  for (int i = 0; i < n; ++i) {
    std::vector<uint8_t> copy = bytes;
    copy.back() = static_cast<uint8_t>(copy.back() + 1 + i % 200);
    std::string name = std::to_string(i);
    name.insert(0, 1, 'c');
    const fs::path at = own / (name + std::string(tune::kTuneSaveNames.copySuffix));
    FILE* out = std::fopen(at.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(copy.data(), 1, copy.size(), out) == copy.size();
    if (std::fclose(out) != 0 || !written) return false;
    const std::string record = files::RecordBytes(path, files::BirthOf(fd.get()),
                                                  files::CopyContent{copy.size(), files::HashOf(copy)});
    FILE* rec = std::fopen((own / (name + ".path")).c_str(), "wb");
    if (rec == nullptr) return false;
    const bool recorded = std::fwrite(record.data(), 1, record.size(), rec) == record.size();
    if (std::fclose(rec) != 0 || !recorded) return false;
    fs::permissions(at, fs::perms::owner_read | fs::perms::owner_write);
    const struct timespec kept[2] = {{::time(nullptr) - 3600 - i, 0}, {::time(nullptr) - 3600 - i, 0}};
    if (::utimensat(AT_FDCWD, at.c_str(), kept, 0) != 0) return false;
  }
  return true;
}

void BM_InPlaceSaveHundredCopiesAgainstOne(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("save_bench_copies_" + std::to_string(::getpid()));
  fs::create_directories(folder / "state");
  ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
  const std::string one = (folder / "one.kora").string(), hundred = (folder / "hundred.kora").string();
  const std::vector<uint8_t> bytes = ExampleBytes();
  bool ok = files::SaveFile(tune::kTuneSaveNames, one, bytes).outcome == files::SaveResult::Outcome::Saved &&
            files::SaveFile(tune::kTuneSaveNames, hundred, bytes).outcome == files::SaveResult::Outcome::Saved &&
            PlantCopies(one, bytes, 1) && PlantCopies(hundred, bytes, 100) && SaveInPlace(one, bytes) &&
            SaveInPlace(hundred, bytes);
  const auto totals = bench::TimeInterleaved(
      state, [&] { ok &= SaveInPlace(one, bytes); }, [&] { ok &= SaveInPlace(hundred, bytes); });
  if (!ok) state.SkipWithError("a save failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = totals.Ratio();
  state.counters["median_ratio"] = totals.MedianRatio();
  state.counters["one_copy_us"] = totals.floor / n * 1e6;
  state.counters["hundred_copies_us"] = totals.measured / n * 1e6;
  fs::remove_all(folder);
}
BENCHMARK(BM_InPlaceSaveHundredCopiesAgainstOne)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The look for what killed saves left, in a folder of a thousand other
// files, beside the floor of the replacing save of a tune there, which makes
// that look once: "ratio" is what the look adds to the save.
void BM_LeftoversLookInAThousandFilesAgainstTheSave(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("save_bench_neighbours_" + std::to_string(::getpid()));
  fs::create_directories(root / "state");
  ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
  bool ok = true;
  for (int i = 0; i < 1000; ++i) {
    FILE* neighbour = std::fopen((root / (std::to_string(i) + ".kora")).c_str(), "wb");
    ok &= neighbour != nullptr && std::fclose(neighbour) == 0;
  }
  const std::string tune = (root / "t.kora").string();
  const std::vector<uint8_t> bytes = ExampleBytes();
  const auto save = [&] {
    ok &= files::SaveFile(tune::kTuneSaveNames, tune, bytes).outcome == files::SaveResult::Outcome::Saved;
  };
  save();
  const files::UniqueFd folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ok &= folder.valid();
  const auto totals = bench::TimeInterleaved(
      state, save, [&] { files::RemoveLeftTemporaries(folder.get(), tune::kTuneSaveNames.unfinished); });
  if (!ok) state.SkipWithError("a save failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = totals.Ratio();
  state.counters["median_ratio"] = totals.MedianRatio();
  state.counters["save_us"] = totals.floor / n * 1e6;
  state.counters["look_us"] = totals.measured / n * 1e6;
  fs::remove_all(root);
}
BENCHMARK(BM_LeftoversLookInAThousandFilesAgainstTheSave)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
