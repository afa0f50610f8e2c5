// A run killed while a file was under its temporary name leaves that file in
// the output. The next run into the output removes such files, and only
// such files: its output is then what a clean run writes, and every entry
// that merely looks like one (another shape, another program's, not a
// regular file, a file of the source tree) stays.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "Comparison/tunefile/file_calls.h"
#include "Comparison/tunefile/file_replace.h"
#include "Converter/converter.h"
#include "Converter/output_tree.h"
#include "legacy_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using legacy_fixture::RunConverter;
using legacy_fixture::WriteLegacyTune;
using tune::SectionId;

using Tree = legacy_fixture::SmallTree;

// Every entry under `root`, links not followed: its kind, and a file's
// bytes or a link's target.
std::map<std::string, std::string> Entries(const fs::path& root) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string place = e.path().lexically_relative(root).string();
    if (e.is_symlink()) all[place] = "link to " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) all[place] = "folder";
    else if (e.is_regular_file()) {
      const auto bytes = legacy_fixture::ReadFile(e.path());
      all[place] = "file " + std::string(bytes.begin(), bytes.end());
    } else all[place] = "other";
  }
  return all;
}

std::string Unfinished(const std::string& random) {
  return std::string(converter::kUnfinishedFile.prefix) + random + std::string(converter::kUnfinishedFile.suffix);
}

// A run in a child process, killed by its own hand just before it renames
// its second file into place; with `unlinkable`, on a file system that makes
// unnamed files but cannot link them.
void KilledRun(const fs::path& src, const fs::path& out, bool unlinkable) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);
    tune::FileCalls calls = tune::RealFileCalls();
    if (unlinkable) calls.linkat = [](int, const char*, int, const char*, int) { return errno = EPERM, -1; };
    calls.beforeRename = [renames = std::make_shared<int>(0)](int) {
      if (++*renames == 2) ::raise(SIGKILL);
    };
    const tune::ScopedFileCalls scoped(calls);
    converter::Converter conv({nullptr, nullptr, nullptr});
    RunConverter(conv, src, out, true);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run was not killed at a rename";
}

TEST(Leftovers, ARunRemovesWhatAKilledRunLeftAndNothingElse) {
  struct Case {
    const char* name;
    bool unlinkable;   // new files cannot be linked: every file goes through a temporary name
    bool outputFull;   // the killed run replaced the files of an earlier run
  };
  const Case cases[] = {
      {"new files that cannot be linked", true, false},
      {"files replaced in a full output", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    const fs::path expected = t.root / "expected", out = t.root / "out";
    converter::Converter clean({nullptr, nullptr, nullptr});
    RunConverter(clean, t.src, expected, true);
    ASSERT_EQ(clean.filesFailed(), 0);
    const auto cleanOutput = Entries(expected);

    if (c.outputFull) fs::copy(expected, out, fs::copy_options::recursive);
    KilledRun(t.src, out, c.unlinkable);
    int left = 0;
    for (const auto& [place, what] : Entries(out))
      left += converter::kUnfinishedFile.Matches(fs::path(place).filename().native()) ? 1 : 0;
    ASSERT_EQ(left, 1) << "the killed run left no file under its temporary name";

    // More of them in other folders, and entries that only look like one.
    legacy_fixture::WriteFile(out / Unfinished("Ab3dE9"), {'o', 'l', 'd'});
    legacy_fixture::WriteFile(out / "sub" / "T2" / Unfinished("zzzzzz"), {});
    std::map<std::string, std::string> stays = {
        {std::string(converter::kUnfinishedFile.prefix) + "Ab3dE9", "file a"},         // no suffix
        {Unfinished("Ab-dE9"), "file b"},                                              // not letters and digits
        {Unfinished(""), "file c"},                                                    // no random part
        {"x" + Unfinished("Ab3dE9"), "file d"},                                        // more before it
        {Unfinished("Ab3dE9") + "~", "file e"},                                        // more after it
        {std::string(tune::kUnfinishedSave.prefix) + "Ab3dE9", "file f"},              // Tunediff's
        {"T1/" + Unfinished("Ab3dE9") + ".kora", "file g"},
    };
    for (const auto& [place, what] : stays) legacy_fixture::WriteFile(out / place, {uint8_t(what.back())});
    fs::create_directories(out / "T1" / Unfinished("Folder"));
    stays["T1/" + Unfinished("Folder")] = "folder";
    fs::create_symlink(t.root / "elsewhere", out / Unfinished("Link01"));
    stays[Unfinished("Link01")] = "link to " + (t.root / "elsewhere").string();
    ASSERT_EQ(::mkfifo((out / "sub" / Unfinished("Fifo01")).c_str(), 0644), 0);
    stays["sub/" + Unfinished("Fifo01")] = "other";
    // A file of the source tree under such a name: never removed.
    fs::create_hard_link(t.src / "note.txt", out / Unfinished("Source"));
    stays[Unfinished("Source")] = "file note";

    converter::Converter again({nullptr, nullptr, nullptr});
    RunConverter(again, t.src, out, true);
    EXPECT_EQ(again.filesFailed(), 0);
    auto want = cleanOutput;
    want.insert(stays.begin(), stays.end());
    EXPECT_EQ(Entries(out), want);
    EXPECT_EQ(fs::hard_link_count(t.src / "note.txt"), 2u) << "the source file's second name was removed";
  }
}

}  // namespace
