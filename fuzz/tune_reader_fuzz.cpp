// libFuzzer target: any byte string as a tune file must read without a crash,
// a leak or a sanitizer report, and every message it shows must be one box.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Comparison/tunefile/kvx.h"
#include "platform/doubles/recording_message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/tune_reader_fuzz_" + std::to_string(::getpid()) + ".kora";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  platform::RecordingMessageBox box;
  tune::CKVX kvx({&box});
  const bool ok = kvx.Read(path);
  if (box.shown.size() > 1 || (ok && !box.shown.empty())) __builtin_trap();
  return 0;
}
