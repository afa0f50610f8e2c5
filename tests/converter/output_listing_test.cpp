// A run again over its own output reads each output folder's entries once:
// the check that the run stays out of the source tree and the write walk
// share one listing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <map>

#include "Converter/converter.h"
#include "files/file_calls.h"
#include "legacy_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using legacy_fixture::RunConverter;
using legacy_fixture::WriteLegacyTune;
using tune::SectionId;

std::string IdText(const struct stat& st) { return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino); }

TEST(OutputListing, ARunAgainListsEachOutputFolderOnce) {
  for (const bool convertDWX : {false, true}) {
    SCOPED_TRACE(convertDWX ? "Convert DWXs" : "tunes and notes");
    testing_support::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
    WriteLegacyTune(src / "T1", {"Demo", 1, -1, {SectionId::Fuel, SectionId::System}});
    WriteLegacyTune(src / "sub" / "T2", {"Other", 4, -1, {SectionId::Spark}});
    WriteLegacyTune(src / "sub" / "deeper" / "T3", {"Third", 2, -1, {SectionId::Idle}});
    legacy_fixture::WriteFile(src / "sub" / "note.txt", {'n', 'o', 't', 'e'});
    converter::Converter conv({nullptr, nullptr, nullptr});
    RunConverter(conv, src, out, convertDWX);
    ASSERT_EQ(conv.filesFailed(), 0);

    // Each output folder by its identity, with the listings read of it:
    // a listing ends with the one read that finds no more entries.
    std::map<std::string, int> listings;
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    listings[IdText(st)] = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
      if (!e.is_directory()) continue;
      ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
      listings[IdText(st)] = 0;
    }
    ASSERT_EQ(listings.size(), 6u) << "out, T1, sub, sub/T2, sub/deeper and sub/deeper/T3";
    std::map<std::string, int> others;
    files::FileCalls calls = files::RealFileCalls();
    calls.readFolder = [&](int fd, void* buffer, size_t size) {
      const ssize_t n = ::getdents64(fd, buffer, size);
      struct stat folder {};
      if (n == 0 && ::fstat(fd, &folder) == 0) {
        const auto at = listings.find(IdText(folder));
        ++(at != listings.end() ? at->second : others[IdText(folder)]);
      }
      return n;
    };
    converter::Converter again({nullptr, nullptr, nullptr});
    {
      const files::ScopedFileCalls scoped(calls);
      RunConverter(again, src, out, convertDWX);
    }
    EXPECT_EQ(again.filesFailed(), 0);
    EXPECT_EQ(again.tunesWritten(), 3);
    for (const auto& [id, count] : listings) EXPECT_EQ(count, 1) << "output folder " << id;
    EXPECT_TRUE(others.empty()) << "a folder outside the output was listed through the output's calls";
  }
}

}  // namespace
