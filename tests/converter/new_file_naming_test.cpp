// A new file the output's file system makes unnamed but will not link to a
// name: the run goes on with named temporary files and writes every file as a
// normal run does. A write that fails says at which step.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "Converter/converter.h"
#include "Converter/output_tree.h"
#include "files/file_calls.h"
#include "legacy_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using legacy_fixture::Logged;
using legacy_fixture::RunConverter;
using legacy_fixture::WriteLegacyTune;
using tune::SectionId;

using Tree = legacy_fixture::SmallTree;

// Every file under `root` (temporary names included) with its bytes.
std::map<std::string, std::vector<uint8_t>> Contents(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> all;
  for (const std::string& f : legacy_fixture::FilesUnder(root)) all[f] = legacy_fixture::ReadFile(root / f);
  return all;
}

bool IsUnnamedOpen(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

TEST(NewFileNaming, AFileSystemThatCannotNameUnnamedFilesGetsNamedOnesForTheWholeRun) {
  for (const int error : {EPERM, EXDEV, EOPNOTSUPP, ENOSYS, ENOENT}) {
    SCOPED_TRACE(std::strerror(error));
    Tree t;
    converter::Converter reference({nullptr, nullptr, nullptr});
    RunConverter(reference, t.src, t.root / "expected", true);
    ASSERT_EQ(reference.filesFailed(), 0);

    int links = 0, unnamedOpens = 0;
    files::FileCalls calls = files::RealFileCalls();
    calls.linkat = [&](int, const char*, int, const char*, int) {
      ++links;
      return errno = error, -1;
    };
    calls.openat = [&](int folder, const char* name, int flags, mode_t mode) {
      unnamedOpens += IsUnnamedOpen(flags) ? 1 : 0;
      return ::openat(folder, name, flags, mode);
    };
    converter::Converter conv({nullptr, nullptr, nullptr});
    {
      const files::ScopedFileCalls scoped(calls);
      RunConverter(conv, t.src, t.root / "out", true);
    }
    EXPECT_EQ(conv.filesFailed(), 0);
    EXPECT_EQ(conv.tunesWritten(), 2);
    EXPECT_EQ(Contents(t.root / "out"), Contents(t.root / "expected")) << "a file differs, is missing or was left";
    // The first file found it out; every later one went straight to a named file.
    EXPECT_EQ(links, 1);
    EXPECT_EQ(unnamedOpens, 1);
  }
}

TEST(NewFileNaming, AFailedWriteNamesTheStepThatFailed) {
  struct Case {
    const char* name;
    bool replacing;  // the output already holds the tune file
    std::function<void(files::FileCalls&)> fail;
    const char* step;
    int error;
  };
  const Case cases[] = {
      {"made", false,
       [](files::FileCalls& c) {
         c.openat = [](int folder, const char* name, int flags, mode_t mode) {
           if (IsUnnamedOpen(flags)) return errno = EACCES, -1;
           return ::openat(folder, name, flags, mode);
         };
       },
       "making the new file", EACCES},
      {"written", false,
       [](files::FileCalls& c) { c.pwrite = [](int, const void*, size_t, off_t) -> ssize_t { return errno = ENOSPC, -1; }; },
       "writing the new file", ENOSPC},
      {"named", false,
       [](files::FileCalls& c) { c.linkat = [](int, const char*, int, const char*, int) { return errno = EMLINK, -1; }; },
       "naming the new file", EMLINK},
      {"put in place of the old", true,
       [](files::FileCalls& c) { c.renameat = [](int, const char*, int, const char*) { return errno = EIO, -1; }; },
       "putting the new file in place of the old", EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    const fs::path out = t.root / "out", tuneFile = out / "T1" / "Demo.kora";
    if (c.replacing) legacy_fixture::WriteFile(tuneFile, {'o', 'l', 'd'});
    fs::create_directories(out);
    const auto before = Contents(out).count("T1/Demo.kora") ? Contents(out).at("T1/Demo.kora") : std::vector<uint8_t>{};
    files::FileCalls calls = files::RealFileCalls();
    c.fail(calls);
    converter::Converter conv({nullptr, nullptr, nullptr});
    {
      const files::ScopedFileCalls scoped(calls);
      RunConverter(conv, t.src, out, false);
    }
    EXPECT_TRUE(Logged(conv, "KVX Writing FAILED " + tuneFile.string() + ": " + c.step + ": " + std::strerror(c.error)));
    const auto after = Contents(out);
    EXPECT_EQ(after.count("T1/Demo.kora") ? after.at("T1/Demo.kora") : std::vector<uint8_t>{}, before);
    for (const auto& [name, bytes] : after)
      EXPECT_FALSE(converter::kUnfinishedFile.Matches(fs::path(name).filename().native())) << "left: " << name;
  }
}

}  // namespace
