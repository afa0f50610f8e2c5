// Opening and reading a full tune file (the example street tune with every
// section held) beside the floor: a plain read of the same file's bytes (open,
// one read, close). Each iteration times the floor and the tune read one after
// the other, in alternating order, and the "ratio" counter is the tune read's
// total time over the floor's, so that both come from one run under one load.
// The floor's read followed by the CRC-32 of its bytes shows the least any
// checked read pays on this CPU, and the CRC-32 alone over a tune-sized and a
// cache-busting buffer how much of that the checksum is.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tunefile/crc32.h"
#include "tunefile/kvx.h"
#include "tunefile/page_placed.h"
#include "tunefile/tune_file_name.h"
#include "bench/example_tune.h"
#include "bench/interleaved.h"
#include "platform/file_dialog.h"

namespace {

namespace fs = std::filesystem;

struct TuneFile {
  fs::path path;
  size_t size = 0;
  TuneFile() {
    path = fs::temp_directory_path() / ("tune_read_bench_" + std::to_string(::getpid()) + std::string(tune::kTuneFileSuffix));
    tune::CKVX tune;
    bench::FillExampleTune(tune);
    if (!tune.SaveAs(path.string())) std::fprintf(stderr, "could not write %s\n", path.c_str());
    size = fs::file_size(path);
  }
  ~TuneFile() { fs::remove(path); }
};

const TuneFile& Shared() {
  static TuneFile f;
  return f;
}

// The floor: the file's bytes into a buffer, as plainly as the system allows,
// and at full copying speed: the buffer starts at a page, as the file does.
bool PlainRead(const fs::path& path, std::span<uint8_t> buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got == buffer.size();
}

// Times `measured` against the plain read, interleaved.
void Interleaved(benchmark::State& state, const std::function<bool()>& measured) {
  const TuneFile& f = Shared();
  const tune::PageAlignedBytes buffer = tune::MakePageAlignedBytes(f.size);
  const auto floor = [&] { return PlainRead(f.path, {buffer.get(), f.size}); };
  bool ok = floor() && measured();  // both warm, as every later run is
  const auto totals = bench::TimeInterleaved(state, [&] { ok &= floor(); }, [&] { ok &= measured(); });
  if (!ok) state.SkipWithError("a read failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
  state.counters["ratio"] = totals.Ratio();
  state.counters["floor_us"] = totals.floor / static_cast<double>(state.iterations()) * 1e6;
}

class ChooseFile final : public platform::IFileDialog {
 public:
  explicit ChooseFile(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> GetOpenFileName(const platform::OpenFileRequest&) override { return path_; }
  std::optional<std::string> GetSaveFileName(const platform::SaveFileRequest&) override { return std::nullopt; }

 private:
  std::string path_;
};

// The whole Open command: its dialog answers at once, then the path check and the read.
void BM_CkvxOpen(benchmark::State& state) {
  ChooseFile dialog(Shared().path.string());
  tune::KvxPorts ports;
  ports.fileDialog = &dialog;
  tune::CKVX tune(ports);
  Interleaved(state, [&] { return tune.Open(); });
}
BENCHMARK(BM_CkvxOpen)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor of an Open: the system calls an open of a tune file cannot do
// without, and the CRC of its bytes. The file is opened and locked, and its
// status read with what tells it from a later file with its number, in one
// statx; its folder of kept copies is looked up (it has none), from the folder that
// holds the state folder, held open as Tunediff holds it, whose status is
// read; the file is read whole and closed, and its CRC taken.
class OpenFloor {
 public:
  explicit OpenFloor(const fs::path& file) : file_(file) {
    const char* home = std::getenv("HOME");
    state_ = ::open((std::string(home != nullptr ? home : "/") + "/.local/state").c_str(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (state_ < 0) state_ = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  ~OpenFloor() { ::close(state_); }
  OpenFloor(const OpenFloor&) = delete;
  OpenFloor& operator=(const OpenFloor&) = delete;

  bool operator()(std::span<uint8_t> buffer) {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held {}, copies {};
    struct statx st {};
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
              ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) == 0 && ::fstat(state_, &held) == 0;
    const std::string folder = "tunediff/" + std::to_string(makedev(st.stx_dev_major, st.stx_dev_minor)) + "-" +
                               std::to_string(st.stx_ino);
    ok = ok && ::fstatat(state_, folder.c_str(), &copies, AT_SYMLINK_NOFOLLOW) != 0;
    ok = ok && ::pread(fd, buffer.data(), buffer.size(), 0) == static_cast<ssize_t>(buffer.size());
    crc_ ^= tune::Crc32::Of({buffer.data(), buffer.size() - 4});
    ::close(fd);
    return ok;
  }
  uint32_t crc() const { return crc_; }

 private:
  fs::path file_;
  int state_ = -1;
  uint32_t crc_ = 0;
};

// Open over the tune on show, unedited, as a tuner opens one file after
// another into one slot: the file of the tune let go is checked first (by
// its status alone where it is provably unchanged), then the chosen file is
// opened. Against the floor of an Open (OpenFloor).
void BM_OpenOverUneditedTune(benchmark::State& state) {
  const TuneFile& f = Shared();
  ChooseFile dialog(f.path.string());
  tune::KvxPorts ports;
  ports.fileDialog = &dialog;
  tune::CKVX tune(ports);
  const tune::PageAlignedBytes buffer = tune::MakePageAlignedBytes(f.size);
  OpenFloor floor(f.path);
  bool ok = tune.Open() && floor({buffer.get(), f.size});
  const auto totals = bench::TimeInterleaved(
      state, [&] { ok &= floor({buffer.get(), f.size}); }, [&] { ok &= tune.Open() && tune.modified == 0; });
  if (!ok) state.SkipWithError("an open failed");
  benchmark::DoNotOptimize(floor.crc());
  state.counters["ratio"] = totals.Ratio();
  state.counters["median_ratio"] = totals.MedianRatio();
  state.counters["floor_us"] = totals.floor / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_OpenOverUneditedTune)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CkvxRead(benchmark::State& state) {
  tune::CKVX tune;
  const std::string path = Shared().path.string();
  Interleaved(state, [&] { return tune.Read(path); });
}
BENCHMARK(BM_CkvxRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What any reader that checks every byte pays at least: the floor's read and
// the CRC-32 of the bytes read. Open and Read add to it only the opening,
// locking and looking up that a tune file needs.
void BM_ReadAndCrc(benchmark::State& state) {
  const TuneFile& f = Shared();
  const tune::PageAlignedBytes bytes = tune::MakePageAlignedBytes(f.size);
  uint32_t crc = 0;
  Interleaved(state, [&] {
    const bool read = PlainRead(f.path, {bytes.get(), f.size});
    crc ^= tune::Crc32::Of({bytes.get(), f.size - 4});
    return read;
  });
  benchmark::DoNotOptimize(crc);
}
BENCHMARK(BM_ReadAndCrc)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Crc32(benchmark::State& state) {
  std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  for (auto _ : state) benchmark::DoNotOptimize(tune::Crc32::Of(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Crc32)->Arg(318 << 10)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
