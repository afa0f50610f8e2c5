// Writes the two example tunes (a street base tune and a re-tune of it that
// differs on a few dozen pages of several kinds), so that a newcomer can
// open them at once, and a small legacy tree for Tuneconv:
//   make_examples <folder>
// Each is written only when nothing is at its name yet: a tuner's saved edits
// to the examples outlive the next start.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Converter/converter.h"
#include "tools/example_tunes.h"

namespace {

namespace fs = std::filesystem;

// Anything at the name counts, a link that names nothing too.
bool Missing(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() == fs::file_type::not_found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code ec;
  fs::create_directories(folder, ec);
  struct Tune {
    const char* name;
    void (*fill)(tune::CKVX&);
  };
  for (const Tune& t : {Tune{"street_base.kora", examples::FillBaseTune}, Tune{"street_tuned.kora", examples::FillTunedTune}}) {
    const fs::path path = folder / t.name;
    if (!Missing(path)) {
      std::printf("%s (kept)\n", path.c_str());
      continue;
    }
    tune::CKVX kvx;
    t.fill(kvx);
    if (!kvx.SaveAs(path.string())) {
      std::fprintf(stderr, "could not write the example tune %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  // A small legacy tree for Tuneconv to convert.
  const fs::path legacy = folder / "legacy";
  if (Missing(legacy)) {
    converter::WriteExampleLegacyTree(legacy);
    std::printf("%s\n", legacy.c_str());
  } else {
    std::printf("%s (kept)\n", legacy.c_str());
  }
  return 0;
}
