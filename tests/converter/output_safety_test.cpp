// Where a run may write: never onto the source tree, however the output
// folder reaches it; a failed write leaves nothing behind; names as long as
// the file system allows are written; a tree too deep to walk is reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "Converter/converter.h"
#include "legacy_fixture.h"
#include "platform/doubles/recording_log_view.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using legacy_fixture::WriteLegacyTune;
using tune::SectionId;

// Every entry under `root` (links not followed) with a file's bytes or a link's target.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> s;
  for (fs::recursive_directory_iterator it(root), end; it != end; ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink()) s[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file()) {
      const auto b = legacy_fixture::ReadFile(it->path());
      s[rel] = std::string(b.begin(), b.end());
    } else s[rel] = "folder";
  }
  return s;
}

struct Fixture {
  testing_support::TempDir dir;
  fs::path root{dir.path()};
  fs::path src = root / "src";
  platform::RecordingMessageBox messages;
  platform::RecordingLogView log;
  converter::Converter conv{{&messages, &log, nullptr}};

  Fixture() {
    WriteLegacyTune(src / "T1", {"Demo", 1, -1, {SectionId::Fuel, SectionId::System}});
    legacy_fixture::WriteFile(src / "note.txt", {'n', 'o', 't', 'e'});
  }
  void Run(const fs::path& output, bool convertDWX = true) {
    conv.sourceFolder = src.string();
    conv.outputFolder = output.string();
    conv.Run(convertDWX);
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : conv.log().lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST(OutputSafety, ARunThatCouldWriteOntoTheSourceIsRefusedBeforeWritingAnything) {
  struct Case {
    const char* name;
    std::function<fs::path(Fixture&)> output;  // makes what it needs, returns the output folder
    bool outputIsSource;
  };
  const Case cases[] = {
      {"the source itself", [](Fixture& f) { return f.src; }, true},
      {"the source by another spelling", [](Fixture& f) { return f.src / "T1" / ".."; }, true},
      {"a link to the source",
       [](Fixture& f) {
         fs::create_directory_symlink(f.src, f.root / "link");
         return f.root / "link";
       },
       true},
      {"a folder above the source whose mirror is the source",
       [](Fixture& f) {
         WriteLegacyTune(f.src / "src" / "T2", {"Other", 4, -1, {SectionId::Fuel}});
         return f.root;
       },
       false},
      {"an output folder holding a link to a source folder",
       [](Fixture& f) {
         fs::create_directories(f.root / "out");
         fs::create_directory_symlink(f.src / "T1", f.root / "out" / "T1");
         return f.root / "out";
       },
       false},
      {"an output folder holding a link to a source file",
       [](Fixture& f) {
         fs::create_directories(f.root / "out" / "T1");
         fs::create_symlink(f.src / "T1" / "Fuel.dwx", f.root / "out" / "T1" / "Demo.kora");
         return f.root / "out";
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const fs::path output = c.output(f);
    const auto before = Snapshot(f.root);
    f.Run(output);
    EXPECT_EQ(Snapshot(f.root), before) << "something was written";
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].caption, "Output Directory Refused");
    EXPECT_EQ(f.messages.shown[0].icon, platform::Icon::Stop);
    EXPECT_EQ(f.messages.shown[0].text.find("is the source directory") != std::string::npos, c.outputIsSource)
        << f.messages.shown[0].text;
    EXPECT_TRUE(f.Logged("Conversion refused"));
    EXPECT_FALSE(f.Logged("Conversion Complete"));
  }
}

TEST(OutputSafety, OutputsThatStayOutOfTheSourceAreAllowed) {
  struct Case {
    const char* name;
    std::function<fs::path(Fixture&)> output;
  };
  const Case cases[] = {
      {"inside the source", [](Fixture& f) { return f.src / "converted"; }},
      {"inside the source, made earlier",
       [](Fixture& f) {
         fs::create_directories(f.src / "converted" / "T1");
         return f.src / "converted";
       }},
      {"beside a link to the source that no write uses",
       [](Fixture& f) {
         fs::create_directories(f.root / "out");
         fs::create_directory_symlink(f.src, f.root / "out" / "legacy");
         return f.root / "out";
       }},
      {"a folder above the source", [](Fixture& f) { return f.root; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const fs::path output = c.output(f);
    auto before = Snapshot(f.src);
    f.Run(output);
    EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown[0].text;
    EXPECT_EQ(f.conv.tunesWritten(), 1);
    EXPECT_EQ(f.conv.filesFailed(), 0);
    auto after = Snapshot(f.src);
    std::erase_if(after, [&](const auto& e) { return before.count(e.first) == 0; });  // the new output
    EXPECT_EQ(after, before) << "a source file changed";
    EXPECT_TRUE(fs::is_regular_file(output / "T1" / "Demo.kora"));
  }
}

// A note copy that fails half way leaves no file behind: the file-size limit
// of a child process cuts the write (a read-only folder would not stop root).
TEST(OutputSafety, AFailedNoteCopyLeavesNothingBehind) {
  testing_support::TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
  legacy_fixture::WriteFile(src / "notes.txt", std::vector<uint8_t>(4096, 'x'));
  fs::create_directories(out);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    converter::Converter conv({nullptr, nullptr, nullptr});
    conv.sourceFolder = src.string();
    conv.outputFolder = out.string();
    conv.Run(false);
    bool logged = false;
    for (const auto& l : conv.log().lines()) logged = logged || l == "TryTextFiles " + (src / "notes.txt").string() + " FAILED: " + std::strerror(EFBIG);
    ::_exit(logged && conv.filesFailed() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was not logged";
  EXPECT_TRUE(fs::is_empty(out)) << "a partial note or temporary file was left";
}

TEST(OutputSafety, AFolderInTheWayOfANoteIsReportedAndKept) {
  Fixture f;
  const fs::path out = f.root / "out";
  fs::create_directories(out / "note.txt" / "inside");
  f.Run(out, false);
  EXPECT_TRUE(f.Logged("TryTextFiles " + (f.src / "note.txt").string() + " FAILED"));
  EXPECT_TRUE(fs::is_directory(out / "note.txt" / "inside"));
  EXPECT_EQ(legacy_fixture::FilesUnder(out), std::vector<std::string>{"T1/Demo.kora"});
}

// Names of 244 to 255 bytes: the tune file, a version-4 rewrite and a note.
TEST(OutputSafety, NamesAsLongAsTheFileSystemAllowsAreWritten) {
  for (size_t length : {244u, 250u, 255u}) {
    SCOPED_TRACE(length);
    testing_support::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
    const std::string section = std::string(length - 4, 'f') + ".dwx";
    const std::string note = std::string(length - 4, 'n') + ".txt";
    const std::string tuneName = std::string(length - 5, 't');
    WriteLegacyTune(src / "T", {tuneName, 1, -1, {SectionId::Fuel}});
    legacy_fixture::WriteFile(src / "T" / "T.kvx", legacy_fixture::LegacyFile(239, 1, legacy_fixture::GlobalRecordOld(
                                                        tuneName, {{0, section}})));
    fs::rename(src / "T" / "Fuel.dwx", src / "T" / section);
    legacy_fixture::WriteFile(src / "T" / note, {'n'});
    platform::RecordingMessageBox messages;
    converter::Converter conv({&messages, nullptr, nullptr});
    conv.sourceFolder = src.string();
    conv.outputFolder = out.string();
    conv.Run(true);
    EXPECT_EQ(conv.filesFailed(), 0);
    EXPECT_EQ(conv.tunesWritten(), 1);
    EXPECT_EQ(legacy_fixture::FilesUnder(out),
              (std::vector<std::string>{"T/" + section, "T/" + note, "T/" + tuneName + ".kora"}));
  }
}

// A folder chain whose paths pass the system's limit: reported, and the rest
// of the tree converted.
TEST(OutputSafety, AFolderTooDeepToWalkIsReported) {
  testing_support::TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
  WriteLegacyTune(src / "T1", {"Demo", 4, -1, {SectionId::Fuel}});
  const std::string name(200, 'd');
  int fd = ::open(src.c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < 22 && fd >= 0; ++level) {  // 22 x 201 bytes: past 4096
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  ASSERT_GE(fd, 0);
  ::close(fd);
  platform::RecordingMessageBox messages;
  converter::Converter conv({&messages, nullptr, nullptr});
  conv.sourceFolder = src.string();
  conv.outputFolder = out.string();
  conv.Run(false);
  bool tooDeep = false;
  for (const auto& l : conv.log().lines()) tooDeep = tooDeep || l.find("FAILED: too deep to walk") != std::string::npos;
  EXPECT_TRUE(tooDeep);
  EXPECT_EQ(conv.filesFailed(), 1);
  EXPECT_EQ(conv.tunesWritten(), 1);
  EXPECT_EQ(conv.log().lines().back(), "Conversion Complete");
  // The chain is removed from the bottom up: the temporary folder's removal
  // works through paths.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(src.c_str()) != 0) ::_exit(1);
    for (int level = 0; level < 21; ++level)
      if (::chdir(name.c_str()) != 0) ::_exit(1);
    ::rmdir(name.c_str());
    for (int level = 0; level < 21; ++level) {
      if (::chdir("..") != 0) ::_exit(1);
      ::rmdir(name.c_str());
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace
