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
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "Converter/converter.h"
#include "files/file_calls.h"
#include "legacy_fixture.h"
#include "platform/doubles/recording_log_view.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using legacy_fixture::Logged;
using legacy_fixture::RunConverter;
using legacy_fixture::WriteLegacyTune;
using tune::SectionId;

// A content hash read in pieces; files past 64 MiB (the sparse giant) are
// told by size and time alone.
std::string Hash(const fs::path& p, uintmax_t size) {
  if (size > (uintmax_t{64} << 20)) return "-";
  std::ifstream in(p, std::ios::binary);
  uint64_t h = 14695981039346656037u;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) h = (h ^ static_cast<unsigned char>(buffer[i])) * 1099511628211u;
  }
  return std::to_string(h);
}

std::vector<char> ReadAll(const fs::path& p) {
  std::vector<char> bytes(static_cast<size_t>(fs::file_size(p)));
  std::ifstream(p, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Every entry under `root` (links not followed, `skip` and what is below it
// left out): its type, size, modification time, content hash and link target.
std::map<std::string, std::string> Snapshot(const fs::path& root, const fs::path& skip = {}) {
  std::map<std::string, std::string> s;
  for (fs::recursive_directory_iterator it(root), end; it != end; ++it) {
    if (!skip.empty() && it->path() == skip) {
      it.disable_recursion_pending();
      continue;
    }
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    std::string& e = s[fs::relative(it->path(), root).string()];
    e = std::to_string(st.st_mode & S_IFMT) + " " + std::to_string(st.st_size) + " " +
        std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (S_ISLNK(st.st_mode)) e += " -> " + fs::read_symlink(it->path()).string();
    else if (S_ISREG(st.st_mode)) e += " " + Hash(it->path(), static_cast<uintmax_t>(st.st_size));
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
};

TEST(OutputSafety, ARunThatCouldWriteOntoTheSourceIsRefusedBeforeWritingAnything) {
  struct Case {
    const char* name;
    std::function<fs::path(Fixture&)> output;  // makes what it needs, returns the output folder
    bool outputIsSource;
  };
  // One file among empty folders, in several places: a walk that stops at
  // the first empty folder, or does not go down, lets one of them through.
  auto oneFileAmongEmptyFolders = [](const char* holder) {
    return [holder](Fixture& f) {
      for (const char* folder : {"a", "b", "c", "d"}) fs::create_directories(f.src / "out" / folder / "empty");
      legacy_fixture::WriteFile(f.src / "out" / holder / "x" / "y" / "note.txt", {'n'});
      return f.src / "out";
    };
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
      {"an output folder holding a link named like a source file in another letter case",
       [](Fixture& f) {
         fs::create_directories(f.root / "out" / "T1");
         fs::create_symlink(f.src / "T1" / "Fuel.dwx", f.root / "out" / "T1" / "FUEL.DWX");
         return f.root / "out";
       },
       false},
      {"an output folder holding a hard link to a source file",
       [](Fixture& f) {
         fs::create_directories(f.root / "out" / "T1");
         fs::create_hard_link(f.src / "T1" / "Fuel.dwx", f.root / "out" / "T1" / "Demo.kora");
         return f.root / "out";
       },
       false},
      {"a source subfolder holding legacy files and notes",
       [](Fixture& f) {
         WriteLegacyTune(f.src / "Old Tunes" / "T1", {"Demo", 4, -1, {SectionId::Fuel, SectionId::System}});
         legacy_fixture::WriteFile(f.src / "Old Tunes" / "note.txt", {'o', 'l', 'd'});
         return f.src / "Old Tunes";
       },
       false},
      {"a source subfolder holding nothing but a link to an empty folder",
       [](Fixture& f) {
         fs::create_directories(f.src / "out" / "T1");
         fs::create_directories(f.root / "empty");
         fs::create_directory_symlink(f.root / "empty", f.src / "out" / "T1" / "linked");
         return f.src / "out";
       },
       false},
      {"a source subfolder holding nothing but a link",
       [](Fixture& f) {
         fs::create_directories(f.src / "out" / "T1");
         fs::create_symlink("elsewhere", f.src / "out" / "T1" / "Demo.kora");
         return f.src / "out";
       },
       false},
      {"a source subfolder holding one file among empty folders (first)", oneFileAmongEmptyFolders("a"), false},
      {"a source subfolder holding one file among empty folders (middle)", oneFileAmongEmptyFolders("c/empty"), false},
      {"a source subfolder holding one file among empty folders (last)", oneFileAmongEmptyFolders("d"), false},
      {"the source through a folder that does not exist yet",
       [](Fixture& f) { return f.src / "nonexistent" / ".."; }, true},
      {"a source subfolder through a folder that does not exist yet",
       [](Fixture& f) { return f.src / "nonexistent" / ".." / "T1"; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const fs::path output = c.output(f);
    const auto before = Snapshot(f.root);
    RunConverter(f.conv, f.src, output, true);
    EXPECT_EQ(Snapshot(f.root), before) << "something was written";
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].caption, "Output Directory Refused");
    EXPECT_EQ(f.messages.shown[0].icon, platform::Icon::Stop);
    EXPECT_EQ(f.messages.shown[0].text.find("is the source directory") != std::string::npos, c.outputIsSource)
        << f.messages.shown[0].text;
    EXPECT_TRUE(Logged(f.conv, "Conversion refused"));
    EXPECT_FALSE(Logged(f.conv, "Conversion Complete"));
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
      {"through a link to a folder outside the source",
       [](Fixture& f) {
         fs::create_directories(f.root / "elsewhere");
         fs::create_directory_symlink(f.root / "elsewhere", f.root / "via");
         return f.root / "via" / "out";
       }},
      {"inside the source through a folder that does not exist yet",
       [](Fixture& f) { return f.src / "nonexistent" / ".." / "converted"; }},
      // ".." is read as text, before any link: "link/.." is the folder that
      // holds the link, wherever the link leads.
      {"after a link to a source folder and \"..\"",
       [](Fixture& f) {
         fs::create_directory_symlink(f.src / "T1", f.root / "link");
         return f.root / "link" / ".." / "out";
       }},
      {"after a link to a folder deep in the source and \"..\"",
       [](Fixture& f) {
         fs::create_directories(f.src / "deep" / "er");
         fs::create_directory_symlink(f.src / "deep" / "er", f.root / "link");
         return f.root / "link" / ".." / "elsewhere" / "out";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const fs::path output = c.output(f), where = output.lexically_normal();
    const auto before = Snapshot(f.src, where);
    RunConverter(f.conv, f.src, output, true);
    EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown[0].text;
    EXPECT_EQ(f.conv.tunesWritten(), 1);
    EXPECT_EQ(f.conv.filesFailed(), 0);
    EXPECT_EQ(Snapshot(f.src, where), before) << "a source entry changed";
    EXPECT_TRUE(fs::is_regular_file(where / "T1" / "Demo.kora"));
  }
}

// Entries of the output tree that lead into the source without reaching a
// source entry: the run goes on, a write replaces the entry itself, and a
// write that would have to go through a link fails alone.
TEST(OutputSafety, DanglingLinksInTheOutputNeverLeadIntoTheSource) {
  struct Case {
    const char* name;
    std::function<void(Fixture&, const fs::path& out)> plant;
    const char* replaced;  // the link the run replaces with its file, or nothing
    const char* failure;   // the failure line's part, or nothing
  };
  const Case cases[] = {
      {"named like the tune file",
       [](Fixture& f, const fs::path& out) {
         fs::create_directories(out / "T1");
         fs::create_symlink(f.src / "T1" / "Demo.kora", out / "T1" / "Demo.kora");
       },
       "T1/Demo.kora", nullptr},
      {"named like a note",
       [](Fixture& f, const fs::path& out) { fs::create_symlink(f.src / "T1" / "note.txt", out / "note.txt"); },
       "note.txt", nullptr},
      {"named like a section file rewritten",
       [](Fixture& f, const fs::path& out) {
         fs::create_directories(out / "T1");
         fs::create_symlink(f.src / "T1" / "Fresh.dwx", out / "T1" / "Fuel.dwx");
       },
       "T1/Fuel.dwx", nullptr},
      {"in place of the tune's folder",
       [](Fixture& f, const fs::path& out) { fs::create_directory_symlink(f.src / "T1" / "made", out / "T1"); },
       nullptr, "T1 is a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const fs::path out = f.root / "out";
    fs::create_directories(out);
    c.plant(f, out);
    const auto before = Snapshot(f.src);
    RunConverter(f.conv, f.src, out, true);
    EXPECT_EQ(Snapshot(f.src), before) << "a source entry changed";
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.conv.log().lines().back(), "Conversion Complete");
    if (c.replaced) {
      EXPECT_EQ(f.conv.filesFailed(), 0);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / c.replaced)));
    }
    if (c.failure) {
      EXPECT_TRUE(Logged(f.conv, std::string("FAILED ") + (out / "T1").string())) << "the failure names the path";
      EXPECT_TRUE(Logged(f.conv, c.failure));
      EXPECT_GE(f.conv.filesFailed(), 1);
      EXPECT_TRUE(fs::is_symlink(out / "T1"));
      EXPECT_TRUE(fs::is_regular_file(out / "note.txt")) << "the rest of the run goes on";
    }
  }
}

// What appears in the output while the run is busy, after the check before
// the run: every write is checked as it is made.
TEST(OutputSafety, EntriesPlantedWhileTheRunIsBusyNeverLeadIntoTheSource) {
  struct Case {
    const char* name;
    const char* at;  // the source entry before which the plant is made
    std::function<void(Fixture&, const fs::path& out)> plant;
    std::function<void(Fixture&, const fs::path& out)> undo;  // after the run, before the comparison
    const char* failure;  // the failure line's part, or nothing when every write succeeds
    std::function<void(Fixture&, const fs::path& out)> before = nullptr;  // in the output before the run
  };
  const Case cases[] = {
      {"a link to a source folder in place of the tune's folder", "T2",
       [](Fixture& f, const fs::path& out) { fs::create_directory_symlink(f.src / "T2", out / "T2"); }, nullptr,
       "T2 is a link"},
      {"a hard link to a source file at the tune file's name", "T2",
       [](Fixture& f, const fs::path& out) {
         fs::create_directories(out / "T2");
         fs::create_hard_link(f.src / "T2" / "Fuel.dwx", out / "T2" / "Other.kora");
       },
       nullptr, "it is a file of the source tree"},
      {"a link to the source note at its copy's name: the link is replaced", "note.txt",
       [](Fixture& f, const fs::path& out) { fs::create_symlink(f.src / "note.txt", out / "note.txt"); }, nullptr,
       nullptr},
      {"a file the run listed, removed before its write", "note.txt",
       [](Fixture&, const fs::path& out) { fs::remove(out / "note.txt"); }, nullptr, nullptr,
       [](Fixture&, const fs::path& out) { legacy_fixture::WriteFile(out / "note.txt", {'o', 'l', 'd'}); }},
      {"a hard link to the source note at its copy's name", "note.txt",
       [](Fixture& f, const fs::path& out) { fs::create_hard_link(f.src / "note.txt", out / "note.txt"); }, nullptr,
       "it is a file of the source tree"},
      {"a source folder moved into the output", "T2",
       [](Fixture& f, const fs::path& out) { fs::rename(f.src / "T1", out / "T2"); },
       [](Fixture& f, const fs::path& out) { fs::rename(out / "T2", f.src / "T1"); },
       "T2 belongs to the source tree"},
      {"the output folder swapped for a link to the source", "T2",
       [](Fixture& f, const fs::path& out) {
         fs::rename(out, f.root / "moved");
         fs::create_directory_symlink(f.src, out);
       },
       nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    WriteLegacyTune(f.src / "T2", {"Other", 4, -1, {SectionId::Fuel, SectionId::System}});
    const fs::path out = f.root / "out";
    fs::create_directories(out);
    if (c.before) c.before(f, out);
    const auto before = Snapshot(f.src);
    f.conv.beforeEntry = [&](const fs::path& entry) {
      if (entry == f.src / c.at) c.plant(f, out);
    };
    RunConverter(f.conv, f.src, out, false);
    if (c.undo) c.undo(f, out);
    EXPECT_EQ(Snapshot(f.src), before) << "a source entry changed";
    EXPECT_EQ(f.conv.log().lines().back(), "Conversion Complete");
    if (c.failure) {
      EXPECT_TRUE(Logged(f.conv, c.failure));
      EXPECT_EQ(f.conv.filesFailed(), 1);
    } else {
      EXPECT_EQ(f.conv.filesFailed(), 0);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / "note.txt"))) << "the note was not written";
    }
  }
}

// A file of the output whose owner has no write bit stays as it is, even
// for root: that entry fails, and the run goes on.
TEST(OutputSafety, AReadOnlyFileInTheOutputIsKept) {
  struct Case {
    const char* name;
    const char* file;  // below the output folder
    std::function<std::string(const Fixture&, const fs::path& out)> line;  // the failure's line
  };
  const char* const kReadOnly = ": the file there is read-only";
  const Case cases[] = {
      {"a note", "note.txt",
       [&](const Fixture& f, const fs::path&) { return "TryTextFiles " + (f.src / "note.txt").string() + " FAILED" + kReadOnly; }},
      {"a tune file", "T1/Demo.kora",
       [&](const Fixture&, const fs::path& out) { return "KVX Writing FAILED " + (out / "T1" / "Demo.kora").string() + kReadOnly; }},
      {"a version-4 rewrite", "T1/Fuel.dwx",
       [&](const Fixture& f, const fs::path& out) {
         return "TryDWXConversion " + (f.src / "T1" / "Fuel.dwx").string() + " FAILED writing " +
                (out / "T1" / "Fuel.dwx").string() + kReadOnly;
       }},
  };
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const fs::path out = f.root / "out", kept = out / c.file;
    legacy_fixture::WriteFile(kept, {'o', 'l', 'd'});
    fs::permissions(kept, readOnly);
    RunConverter(f.conv, f.src, out, true);
    EXPECT_EQ(legacy_fixture::ReadFile(kept), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(fs::status(kept).permissions(), readOnly);
    EXPECT_TRUE(Logged(f.conv, c.line(f, out))) << c.line(f, out);
    EXPECT_EQ(f.conv.filesFailed(), 1);
    EXPECT_EQ(f.conv.log().lines().back(), "Conversion Complete");
  }
}

// A file the run replaces keeps its mode, and a private one is never open to
// others, not even while its replacement is being written (the writes of the
// tune file are watched).
TEST(OutputSafety, AReplacedPrivateFileStaysPrivate) {
  Fixture f;
  const fs::path out = f.root / "out";
  const fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
  const char* const kFiles[] = {"T1/Demo.kora", "note.txt"};
  for (const char* file : kFiles) {
    legacy_fixture::WriteFile(out / file, {'o', 'l', 'd'});
    fs::permissions(out / file, kPrivate);
  }
  mode_t widest = 0;
  int writes = 0;
  files::FileCalls calls = files::RealFileCalls();
  calls.pwrite = [&](int fd, const void* bytes, size_t count, off_t at) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) widest |= st.st_mode & 0777;
    ++writes;
    return ::pwrite(fd, bytes, count, at);
  };
  {
    const files::ScopedFileCalls scoped(calls);
    RunConverter(f.conv, f.src, out, false);
  }
  EXPECT_EQ(f.conv.filesFailed(), 0);
  EXPECT_GT(writes, 0) << "no write was watched";
  EXPECT_EQ(widest & 077, 0u) << "a file was open to others while it was written";
  for (const char* file : kFiles) {
    EXPECT_EQ(fs::status(out / file).permissions(), kPrivate) << file;
    EXPECT_NE(legacy_fixture::ReadFile(out / file), (std::vector<uint8_t>{'o', 'l', 'd'})) << file;
  }
}

// Whatever one entry throws fails that entry alone; the walk goes on.
TEST(OutputSafety, AnExceptionInOneEntryFailsThatEntryAlone) {
  Fixture f;
  f.conv.beforeEntry = [&](const fs::path& entry) {
    if (entry == f.src / "T1") throw std::bad_alloc();
  };
  RunConverter(f.conv, f.src, f.root / "out", false);
  EXPECT_TRUE(Logged(f.conv, "Converting " + (f.src / "T1").string() + " FAILED: std::bad_alloc"));
  EXPECT_EQ(f.conv.filesFailed(), 1);
  EXPECT_EQ(f.conv.tunesWritten(), 0);
  EXPECT_TRUE(fs::is_regular_file(f.root / "out" / "note.txt"));
  EXPECT_EQ(f.conv.log().lines().back(), "Conversion Complete");
}

// A note's copy holds its bytes, and its holes stay holes.
TEST(OutputSafety, ANoteIsCopiedByteForByteHolesIncluded) {
  Fixture f;
  const fs::path note = f.src / "big.txt";
  std::vector<uint8_t> data(1u << 20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  {
    const int fd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 0), static_cast<ssize_t>(data.size()));
    ASSERT_EQ(::pwrite(fd, data.data(), 4096, 9 << 20), 4096);  // after a hole of 8 MiB
    ASSERT_EQ(::ftruncate(fd, 12 << 20), 0);                     // and a hole at the end
    ::close(fd);
  }
  const auto before = Snapshot(f.src);
  RunConverter(f.conv, f.src, f.root / "out", false);
  EXPECT_EQ(Snapshot(f.src), before);
  EXPECT_TRUE(Logged(f.conv, "TryTextFiles " + note.string() + " Copied"));
  const fs::path copy = f.root / "out" / "big.txt";
  EXPECT_TRUE(ReadAll(copy) == ReadAll(note)) << "the copy differs";
  struct stat src {}, dst {};
  ASSERT_EQ(::stat(note.c_str(), &src), 0);
  ASSERT_EQ(::stat(copy.c_str(), &dst), 0);
  if (src.st_blocks * 512 < (4 << 20)) {
    EXPECT_LT(dst.st_blocks * 512, 4 << 20) << "the holes were filled";
  }
}

// A note of 40 GB that is all hole: copied in bounded memory (measured in a
// child process, as growth of its peak, since the sanitizers inflate it).
TEST(OutputSafety, AHugeNoteIsCopiedInBoundedMemory) {
  Fixture f;
  const fs::path note = f.src / "huge.txt";
  const off_t size = off_t{40} << 30;
  {
    const int fd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const bool sparse = ::ftruncate(fd, size) == 0 && ::lseek(fd, 0, SEEK_HOLE) == 0;
    ::close(fd);
    // Where the file system cannot keep it a hole, the copy would fill the disk.
    if (!sparse) GTEST_SKIP() << "this file system keeps no sparse file of 40 GB";
  }
  const auto before = Snapshot(f.src);
  const fs::path out = f.root / "out";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rusage start {}, end {};
    ::getrusage(RUSAGE_SELF, &start);
    RunConverter(f.conv, f.src, out, true);
    ::getrusage(RUSAGE_SELF, &end);
    const long growthKb = end.ru_maxrss - start.ru_maxrss;
    if (!Logged(f.conv, "TryTextFiles " + note.string() + " Copied")) ::_exit(2);
    if (f.conv.log().lines().back() != "Conversion Complete") ::_exit(3);
    if (growthKb >= 64 * 1024) {
      std::fprintf(stderr, "peak memory grew by %ld KB\n", growthKb);
      ::_exit(4);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the run died";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not copied, 3: the run did not complete, 4: too much memory";
  EXPECT_EQ(Snapshot(f.src), before);
  std::error_code ec;
  EXPECT_EQ(fs::file_size(out / "huge.txt", ec), static_cast<uintmax_t>(size));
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
    RunConverter(conv, src, out, false);
    const bool logged = Logged(conv, "TryTextFiles " + (src / "notes.txt").string() + " FAILED: writing the new file: " + std::strerror(EFBIG));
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
  RunConverter(f.conv, f.src, out, false);
  EXPECT_TRUE(Logged(f.conv, "TryTextFiles " + (f.src / "note.txt").string() + " FAILED"));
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
    RunConverter(conv, src, out, true);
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
  RunConverter(conv, src, out, false);
  EXPECT_TRUE(Logged(conv, "FAILED: too deep to walk"));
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

namespace {

// The folders a run makes, the output folder's missing parents among them,
// get their mode as `mkdir -p` gives it: all bits the umask leaves.
TEST(OutputSafety, FoldersTheRunMakesFollowTheUmask) {
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}, mode_t{002}}) {
    SCOPED_TRACE(mask);
    Fixture f;
    const fs::path out = f.root / "made" / "out";
    const mode_t was = ::umask(mask);
    RunConverter(f.conv, f.src, out, false);
    ::umask(was);
    EXPECT_EQ(f.conv.tunesWritten(), 1);
    for (const fs::path& folder : {f.root / "made", out, out / "T1"}) {
      struct stat st {};
      ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
      EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask) << folder;
    }
  }
}

// A folder where the run writes a file, empty or not, stays as it is; that
// file fails with the reason, and the run goes on.
TEST(OutputSafety, AFolderInTheWayOfAFileIsReportedAndKept) {
  struct Case {
    const char* name;
    const char* file;  // below the output folder
    std::function<std::string(const Fixture&, const fs::path& out)> line;  // the failure's line
    bool empty;
  };
  const char* const kInTheWay = ": a folder of that name is in the way";
  const auto note = [&](const Fixture& f, const fs::path&) {
    return "TryTextFiles " + (f.src / "note.txt").string() + " FAILED" + kInTheWay;
  };
  const auto tune = [&](const Fixture&, const fs::path& out) {
    return "KVX Writing FAILED " + (out / "T1" / "Demo.kora").string() + kInTheWay;
  };
  const auto rewrite = [&](const Fixture& f, const fs::path& out) {
    return "TryDWXConversion " + (f.src / "T1" / "Fuel.dwx").string() + " FAILED writing " +
           (out / "T1" / "Fuel.dwx").string() + kInTheWay;
  };
  const Case cases[] = {
      {"a note, empty folder", "note.txt", note, true},    {"a note", "note.txt", note, false},
      {"a tune file, empty folder", "T1/Demo.kora", tune, true}, {"a tune file", "T1/Demo.kora", tune, false},
      {"a version-4 rewrite, empty folder", "T1/Fuel.dwx", rewrite, true},
      {"a version-4 rewrite", "T1/Fuel.dwx", rewrite, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const fs::path out = f.root / "out";
    fs::create_directories(out / c.file);
    if (!c.empty) legacy_fixture::WriteFile(out / c.file / "inside", {'i'});
    RunConverter(f.conv, f.src, out, true);
    EXPECT_TRUE(Logged(f.conv, c.line(f, out))) << c.line(f, out);
    EXPECT_EQ(f.conv.filesFailed(), 1);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(out / c.file)));
    EXPECT_EQ(fs::is_empty(out / c.file), c.empty);
    EXPECT_EQ(f.conv.log().lines().back(), "Conversion Complete");
  }
}

// An output folder inside the source may hold empty folders, as deep as the
// guard's walk goes (101 levels): one level more cannot be shown to be empty
// and is refused.
TEST(OutputSafety, EmptyFoldersInAnOutputInsideTheSourceAreWalkedToTheLimit) {
  for (const int levels : {101, 102}) {
    SCOPED_TRACE(levels);
    Fixture f;
    const fs::path out = f.src / "out";
    fs::path deepest = out;
    for (int level = 1; level <= levels; ++level) deepest /= "d";
    fs::create_directories(deepest);
    RunConverter(f.conv, f.src, out, true);
    if (levels == 101) {
      EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown[0].text;
      EXPECT_EQ(f.conv.tunesWritten(), 1);
      EXPECT_TRUE(Logged(f.conv, "Skipping output folder " + out.string()));
    } else {
      ASSERT_EQ(f.messages.shown.size(), 1u);
      EXPECT_EQ(f.messages.shown[0].caption, "Output Directory Refused");
      EXPECT_NE(f.messages.shown[0].text.find("already holds " + deepest.string() + "."), std::string::npos)
          << f.messages.shown[0].text;
      EXPECT_FALSE(fs::exists(out / "T1"));
    }
  }
}

}  // namespace

namespace {

// A source folder moved to the output's place just as the run opens its
// output folder, and moved back before the check before the run looks there:
// nothing is written into the folder the run opened.
TEST(OutputSafety, ASourceFolderMovedToTheOutputAsTheRunOpensItIsNeverWrittenInto) {
  Fixture f;
  const fs::path out = f.root / "out";
  const auto before = Snapshot(f.src);
  bool moved = false, back = false;
  files::FileCalls calls = files::RealFileCalls();
  calls.openat = [&](int folder, const char* name, int flags, mode_t mode) {
    if (!moved && std::strcmp(name, "out") == 0) {
      fs::rename(f.src / "T1", out);
      moved = true;
    }
    return ::openat(folder, name, flags, mode);
  };
  calls.fstatat = [&](int folder, const char* name, struct stat* st, int flags) {
    if (moved && !back && folder == AT_FDCWD && name == out.string()) {
      fs::rename(out, f.src / "T1");
      back = true;
    }
    return ::fstatat(folder, name, st, flags);
  };
  {
    const files::ScopedFileCalls scoped(calls);
    RunConverter(f.conv, f.src, out, false);
  }
  ASSERT_TRUE(moved) << "the output folder was not opened through the file calls";
  ASSERT_TRUE(back) << "the check did not look at the output folder through the file calls";
  EXPECT_EQ(Snapshot(f.src), before) << "a source entry changed";
  EXPECT_TRUE(Logged(f.conv, "FAILED: the output folder " + out.string() + " belongs to the source tree"));
  EXPECT_GE(f.conv.filesFailed(), 1);
  EXPECT_EQ(f.conv.log().lines().back(), "Conversion Complete");
}

}  // namespace

namespace {

// A folder of an output inside the source that the guard cannot open (here:
// no descriptor is left for it) cannot be shown to be empty: the run is
// refused. Measured in a child process, whose descriptor limit is lowered;
// an alarm ends it if it ever hangs.
TEST(OutputSafety, AFolderTheGuardCannotOpenIsNotTakenForEmpty) {
  Fixture f;
  const fs::path out = f.src / "out";
  fs::create_directories(out / "a" / "b" / "c");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);
    const int free = ::dup(0);  // the lowest free descriptor
    ::close(free);
    // The output folder and at most its first level open; the folders below cannot be.
    const rlimit limit{static_cast<rlim_t>(free + 2), static_cast<rlim_t>(free + 2)};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(2);
    RunConverter(f.conv, f.src, out, false);
    const bool refused = f.messages.shown.size() == 1 && f.messages.shown[0].caption == "Output Directory Refused" &&
                         f.messages.shown[0].text.find("already holds " + (out / "a").string()) != std::string::npos;
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the run died";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused, 2: no descriptor limit";
  EXPECT_FALSE(fs::exists(out / "T1"));
}

}  // namespace

namespace {

// A write error that surfaces only when a new file is closed fails that file
// and leaves nothing behind, a new name or a replaced one alike.
TEST(OutputSafety, AWriteErrorAtTheCloseLeavesNothingBehind) {
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "replacing a file" : "a new file");
    Fixture f;
    const fs::path out = f.root / "out";
    if (replacing) legacy_fixture::WriteFile(out / "note.txt", {'o', 'l', 'd'});
    fs::create_directories(out);
    files::FileCalls calls = files::RealFileCalls();
    calls.close = [](int fd) {
      ::close(fd);
      return errno = EIO, -1;
    };
    {
      const files::ScopedFileCalls scoped(calls);
      RunConverter(f.conv, f.src, out, false);
    }
    const std::string closing = std::string("closing the new file: ") + std::strerror(EIO);
    EXPECT_TRUE(Logged(f.conv, "TryTextFiles " + (f.src / "note.txt").string() + " FAILED: " + closing));
    EXPECT_TRUE(Logged(f.conv, "KVX Writing FAILED " + (out / "T1" / "Demo.kora").string() + ": " + closing));
    EXPECT_EQ(f.conv.filesFailed(), 2);
    const std::vector<std::string> left =
        replacing ? std::vector<std::string>{"note.txt"} : std::vector<std::string>{};
    EXPECT_EQ(legacy_fixture::FilesUnder(out), left);
    if (replacing) {
      EXPECT_EQ(legacy_fixture::ReadFile(out / "note.txt"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
  }
}

}  // namespace

namespace {

// A source file swapped for a link after the scan saw a file is not read
// through the link: the section is reported absent and nothing the link names
// gets into the tune. A file the scan saw as a link is still read through it.
// The scanned file is moved aside, not removed: a removed file's inode number
// can come back for the output folder the run makes next (where other
// processes take and free numbers meanwhile, as tests running alongside do),
// and the run then rightly refuses that folder as one of the source tree.
TEST(OutputSafety, ASourceFileSwappedForALinkAfterTheScanIsNotFollowed) {
  for (const bool linkedBefore : {false, true}) {
    SCOPED_TRACE(linkedBefore ? "a link the scan saw" : "swapped after the scan");
    Fixture f;
    const fs::path out = f.root / "out", fuel = f.src / "T1" / legacy_fixture::SectionFileName(SectionId::Fuel);
    const fs::path outside = f.root / "outside.dwx";
    fs::rename(fuel, outside);
    if (linkedBefore) fs::create_symlink(outside, fuel);
    else legacy_fixture::WriteFile(fuel, {});  // an empty file: loaded as nothing
    f.conv.beforeEntry = [&](const fs::path& entry) {
      if (linkedBefore || entry != f.src / "T1") return;
      fs::rename(fuel, f.root / "scanned.dwx");
      fs::create_symlink(outside, fuel);
    };
    RunConverter(f.conv, f.src, out, false);
    EXPECT_EQ(Logged(f.conv, "absent: " + fuel.filename().string() + " cannot be read"), !linkedBefore);
    EXPECT_EQ(f.conv.filesFailed(), linkedBefore ? 0 : 1);
    EXPECT_EQ(f.conv.tunesWritten(), 1);
  }
}

}  // namespace

namespace {

// Where descriptors are short the walk opens a scanned folder again: another
// folder moved to its place meanwhile is not read. Measured in a child whose
// descriptor limit keeps few folders open.
TEST(OutputSafety, AFolderSwappedAfterTheScanIsNotReadWhereItIsOpenedAgain) {
  Fixture f;
  for (int i = 0; i < 12; ++i) fs::create_directories(f.src / (std::string("A").append(std::to_string(i))));  // scanned before T1
  WriteLegacyTune(f.root / "other" / "T1", {"Planted", 4, -1, {SectionId::Fuel}});
  const fs::path out = f.root / "out";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);
    const rlimit limit{32, 32};  // a quarter kept: the root and the first few folders
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(2);
    f.conv.beforeEntry = [&](const fs::path& entry) {
      if (entry != f.src / "T1") return;
      fs::rename(f.src / "T1", f.root / "moved");
      fs::rename(f.root / "other" / "T1", f.src / "T1");
    };
    RunConverter(f.conv, f.src, out, false);
    const bool refused = Logged(f.conv, "the global file T1.kvx cannot be read") && f.conv.tunesWritten() == 0;
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the run died";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the folder moved in was read, 2: no descriptor limit";
}

}  // namespace

// The way to the output starts at "/", opened through the file calls as each
// step after it is: where it cannot be opened, the run makes and writes
// nothing, and each write says why.
TEST(OutputSafety, WhereTheTopFolderCannotBeOpenedNothingIsWritten) {
  legacy_fixture::SmallTree t;
  const fs::path out = t.root / "out";
  files::FileCalls calls = files::RealFileCalls();
  calls.openat = [](int folder, const char* name, int flags, mode_t mode) {
    if (folder == AT_FDCWD && std::strcmp(name, "/") == 0) return errno = EMFILE, -1;
    return ::openat(folder, name, flags, mode);
  };
  converter::Converter conv({nullptr, nullptr, nullptr});
  {
    const files::ScopedFileCalls scoped(calls);
    RunConverter(conv, t.src, out, false);
  }
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(conv.tunesWritten(), 0);
  EXPECT_GT(conv.filesFailed(), 0);
  EXPECT_TRUE(Logged(conv, "KVX Writing FAILED " + (out / "T1" / "Demo.kora").string() +
                               ": the folder / cannot be opened: " + std::strerror(EMFILE)));
}
