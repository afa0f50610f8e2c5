// Writes the two example tunes (a street base tune and a re-tune of it that
// differs on a few dozen pages of several kinds), so that a newcomer can
// open them at once, and a small legacy tree for Tuneconv:
//   make_examples <folder>
#include <cstdio>
#include <filesystem>

#include "Converter/converter.h"
#include "tools/example_tunes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  examples::ExamplePaths paths;
  if (!examples::WriteExampleTunes(folder, &paths)) {
    std::fprintf(stderr, "could not write the example tunes into %s\n", folder.c_str());
    return 1;
  }
  // A small legacy tree for Tuneconv to convert.
  const std::filesystem::path legacy = folder / "legacy";
  converter::WriteExampleLegacyTree(legacy);
  std::printf("%s\n%s\n%s\n", paths.base.c_str(), paths.tuned.c_str(), legacy.c_str());
  return 0;
}
