// A save of a tune that is killed before its new file replaces the tune
// leaves that file under Tunediff's own name, which Tuneconv knows and leaves
// alone and a tuner can tell for what it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "tunefile/tune_save_names.h"
#include "files/file_calls.h"
#include "support/temp_dir.h"

namespace tune {
namespace {

namespace fs = std::filesystem;

TEST(TuneSaveNames, TheNewFileBeforeItReplacesTheTuneIsNamedAsTunediffs) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over a tune" : "a new tune");
    testing_support::TempDir d;
    const std::string path = d.File("t.kora");
    CKVX kvx;
    if (existing) {
      ASSERT_TRUE(kvx.SaveAs(path));
    }
    std::vector<std::string> beside;
    files::FileCalls calls = files::RealFileCalls();
    calls.beforeRename = [&](int) {
      for (const auto& e : fs::directory_iterator(d.path())) {
        if (e.path().filename() != "t.kora") beside.push_back(e.path().filename().string());
      }
    };
    {
      const files::ScopedFileCalls scoped(calls);
      EXPECT_TRUE(kvx.SaveAs(path));
    }
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_TRUE(beside[0].starts_with(".tunediff-unfinished-save-")) << beside[0];
    EXPECT_TRUE(kUnfinishedSave.Matches(beside[0])) << beside[0];
  }
}

}  // namespace
}  // namespace tune
