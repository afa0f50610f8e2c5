// libFuzzer target: any byte string as a legacy tune-data file must load into
// Tuneconv's tune without a crash, a leak or a sanitizer report. The bytes
// live in one in-memory file per process, named through /proc: nothing is
// written to a disk and nothing is left behind.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Converter/converter.h"
#include "platform/doubles/recording_message_box.h"

namespace {

int MemoryFile() {
  static const int fd = [] {
    const int f = ::memfd_create("legacy_fuzz", MFD_CLOEXEC);
    if (f < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    return f;
  }();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = MemoryFile();
  if (::ftruncate(fd, 0) != 0) std::abort();
  for (size_t done = 0; done < size;) {
    const ssize_t w = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (w <= 0) std::abort();
    done += static_cast<size_t>(w);
  }
  // One converter for the run, as Tuneconv loads file after file into one tune.
  static platform::RecordingMessageBox box;
  static converter::Converter conv(converter::Ports{&box, nullptr, nullptr});
  box.shown.clear();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  for (const converter::Expect e : {converter::Expect::Any, converter::Expect::Global, converter::Expect::Section}) {
    conv.LoadFile(path, e);
  }
  return 0;
}
