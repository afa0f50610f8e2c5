// Two source names that the output's file system takes for one (letter case
// on FAT or a casefolded volume) never become one output file or folder: the
// second entry fails, its line names the first, and the first keeps its
// bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "Comparison/tunefile/unique_fd.h"
#include "Converter/converter.h"
#include "legacy_fixture.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using legacy_fixture::LegacyFile;
using legacy_fixture::Logged;
using legacy_fixture::ReadFile;
using legacy_fixture::RunConverter;
using legacy_fixture::WriteFile;
using tune::SectionId;

struct Fixture {
  testing_support::TempDir dir;
  fs::path src = fs::path(dir.path()) / "src";
  platform::RecordingMessageBox messages;
  converter::Converter conv{{&messages, nullptr, nullptr}};

  // The summary line, then the run's end.
  void ExpectEnd(int written, int failed) const {
    const auto& lines = conv.log().lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "Tunes written: " + std::to_string(written) + ", files failed: " + std::to_string(failed));
    EXPECT_EQ(lines.back(), "Conversion Complete");
  }
};

std::string FileTaken(const fs::path& earlier) {
  return "the output already holds the file written for " + earlier.string() + " under that name";
}
std::string FolderTaken(const fs::path& output, const fs::path& earlier) {
  return "the output folder " + output.string() + " is the one already used for " + earlier.string();
}

// The second name is made to open the first entry just before the run gets
// to it, by a hard link or a rename: what a folding file system does, here
// on any file system.
TEST(FoldedNames, ASecondNameForAnEntryTheRunUsedFailsAndTheFirstIsKept) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& src)> build;
    const char* at;  // the source entry (below src) before which the plant is made; nothing: no plant
    std::function<void(const fs::path& out)> plant;
    bool convertDWX;
    std::function<std::vector<std::string>(const fs::path& src, const fs::path& out)> lines;
    std::function<void(const fs::path& src, const fs::path& out)> kept;
    int written, failed;
  };
  const Case cases[] = {
      {"a file name",
       [](const fs::path& s) {
         WriteFile(s / "Loose" / "NOTES.TXT", {'A'});
         WriteFile(s / "Loose" / "notes.txt", {'b'});
       },
       "Loose/notes.txt",
       [](const fs::path& o) { fs::create_hard_link(o / "Loose" / "NOTES.TXT", o / "Loose" / "notes.txt"); }, false,
       [](const fs::path& s, const fs::path&) {
         return std::vector<std::string>{"TryTextFiles " + (s / "Loose" / "notes.txt").string() + " FAILED: " +
                                         FileTaken(s / "Loose" / "NOTES.TXT")};
       },
       [](const fs::path&, const fs::path& o) {
         EXPECT_EQ(ReadFile(o / "Loose" / "NOTES.TXT"), std::vector<uint8_t>{'A'});
       },
       0, 1},
      {"a version-4 rewrite's name",
       [](const fs::path& s) {
         const auto fuel = LegacyFile(160, 4, legacy_fixture::V4Record(SectionId::Fuel));
         WriteFile(s / "Loose" / "FUEL.DWX", fuel);
         WriteFile(s / "Loose" / "fuel.dwx", fuel);
       },
       "Loose/fuel.dwx", [](const fs::path& o) { fs::rename(o / "Loose" / "FUEL.DWX", o / "Loose" / "fuel.dwx"); },
       true,
       [](const fs::path& s, const fs::path& o) {
         return std::vector<std::string>{"TryDWXConversion " + (s / "Loose" / "fuel.dwx").string() +
                                         " FAILED writing " + (o / "Loose" / "fuel.dwx").string() + ": " +
                                         FileTaken(s / "Loose" / "FUEL.DWX")};
       },
       [](const fs::path&, const fs::path& o) {
         EXPECT_EQ(legacy_fixture::FilesUnder(o), std::vector<std::string>{"Loose/fuel.dwx"});
       },
       0, 1},
      {"a folder name: every file below it fails",
       [](const fs::path& s) {
         WriteFile(s / "Loose" / "a.txt", {'a'});
         WriteFile(s / "loose" / "b.txt", {'b'});
         WriteFile(s / "loose" / "deeper" / "c.txt", {'c'});
       },
       "loose", [](const fs::path& o) { fs::rename(o / "Loose", o / "loose"); }, false,
       [](const fs::path& s, const fs::path& o) {
         const std::string taken = FolderTaken(o / "loose", s / "Loose");
         return std::vector<std::string>{
             "TryTextFiles " + (s / "loose" / "b.txt").string() + " FAILED: " + taken,
             "TryTextFiles " + (s / "loose" / "deeper" / "c.txt").string() + " FAILED: " + taken};
       },
       [](const fs::path&, const fs::path& o) {
         EXPECT_EQ(legacy_fixture::FilesUnder(o), std::vector<std::string>{"loose/a.txt"});
         EXPECT_EQ(ReadFile(o / "loose" / "a.txt"), std::vector<uint8_t>{'a'});
       },
       0, 2},
      // Without any folding: a legacy file named like the tune file of its
      // own folder would replace the tune.
      {"a tune file and a legacy file of its name",
       [](const fs::path& s) {
         legacy_fixture::WriteLegacyTune(s / "T1", {"Demo", 4, -1, {SectionId::Fuel}});
         WriteFile(s / "T1" / "Demo.kora", LegacyFile(160, 4, legacy_fixture::V4Record(SectionId::Fuel)));
       },
       nullptr, nullptr, true,
       [](const fs::path& s, const fs::path& o) {
         return std::vector<std::string>{"TryDWXConversion " + (s / "T1" / "Demo.kora").string() +
                                         " FAILED writing " + (o / "T1" / "Demo.kora").string() + ": " +
                                         FileTaken(s / "T1")};
       },
       [](const fs::path&, const fs::path& o) {
         const auto tune = ReadFile(o / "T1" / "Demo.kora");
         ASSERT_GE(tune.size(), 4u);
         EXPECT_EQ(legacy_fixture::WordAt(tune, 0), 0xDEADBEEFu) << "the tune file was replaced";
       },
       1, 1},
      // One source entry may write its own file twice: a note that is also a
      // legacy file is rewritten, then copied.
      {"a note that is a legacy file",
       [](const fs::path& s) {
         WriteFile(s / "Loose" / "fuel.txt", LegacyFile(160, 4, legacy_fixture::V4Record(SectionId::Fuel)));
       },
       nullptr, nullptr, true,
       [](const fs::path& s, const fs::path& o) {
         const fs::path note = s / "Loose" / "fuel.txt";
         return std::vector<std::string>{"TryDWXConversion " + note.string() + " to " + (o / "Loose" / "fuel.txt").string(),
                                         "TryTextFiles " + note.string() + " Copied"};
       },
       [](const fs::path& s, const fs::path& o) {
         EXPECT_EQ(ReadFile(o / "Loose" / "fuel.txt"), ReadFile(s / "Loose" / "fuel.txt"));
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const fs::path out = fs::path(f.dir.path()) / "out";
    c.build(f.src);
    if (c.at) {
      f.conv.beforeEntry = [&](const fs::path& entry) {
        if (entry == f.src / c.at) c.plant(out);
      };
    }
    RunConverter(f.conv, f.src, out, c.convertDWX);
    for (const std::string& line : c.lines(f.src, out)) EXPECT_TRUE(Logged(f.conv, line)) << line;
    c.kept(f.src, out);
    EXPECT_EQ(f.conv.tunesWritten(), c.written);
    EXPECT_EQ(f.conv.filesFailed(), c.failed);
    f.ExpectEnd(c.written, c.failed);
    EXPECT_TRUE(f.messages.shown.empty());
  }
}

// A case-insensitive file system mounted from an image for one test: FAT
// where the kernel has it, else a casefolded folder of ext4. Needs root and
// a loop device; `folder` stays empty, with `why`, where they are missing.
class CaseInsensitiveVolume {
 public:
  explicit CaseInsensitiveVolume(const fs::path& under) : image_(under / "volume.img"), mount_(under / "volume") {
    if (::geteuid() != 0) {
      why = "mounting needs root";
      return;
    }
    fs::create_directories(mount_);
    if (Make("mkfs.vfat") && Mount("vfat")) {
      folder = mount_;
      return;
    }
    if (Make("mkfs.ext4 -q -O casefold") && Mount("ext4")) {
      const fs::path casefolded = mount_ / "out";
      fs::create_directory(casefolded);
      const tune::UniqueFd fd(::open(casefolded.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      int flags = 0;
      if (fd && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_CASEFOLD_FL;
        if (::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0) {
          folder = casefolded;
          return;
        }
      }
    }
    why = "neither a FAT nor a casefolded ext4 image could be made and mounted here";
  }
  ~CaseInsensitiveVolume() { Unmount(); }
  CaseInsensitiveVolume(const CaseInsensitiveVolume&) = delete;
  CaseInsensitiveVolume& operator=(const CaseInsensitiveVolume&) = delete;

  std::optional<fs::path> folder;
  std::string why;

 private:
  bool Make(const std::string& mkfs) {
    std::error_code ec;
    fs::remove(image_, ec);
    const std::string command =
        "truncate -s 32M '" + image_.string() + "' && " + mkfs + " '" + image_.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  bool Mount(const std::string& type) {
    const std::string command =
        "mount -t " + type + " -o loop '" + image_.string() + "' '" + mount_.string() + "' >/dev/null 2>&1";
    mounted_ = std::system(command.c_str()) == 0;
    return mounted_;
  }
  void Unmount() {
    if (mounted_) ::umount2(mount_.c_str(), 0);  // the loop device goes with it
    mounted_ = false;
  }

  fs::path image_, mount_;
  bool mounted_ = false;
};

TEST(FoldedNames, ARunOntoACaseInsensitiveVolumeKeepsEveryFileApart) {
  Fixture f;
  CaseInsensitiveVolume volume(f.dir.path());
  if (!volume.folder) GTEST_SKIP() << volume.why;
  WriteFile(f.src / "Loose" / "NOTES.TXT", {'A'});
  WriteFile(f.src / "Loose" / "notes.txt", {'b'});
  WriteFile(f.src / "loose" / "x.txt", {'x'});
  const fs::path out = *volume.folder / "converted";
  RunConverter(f.conv, f.src, out, false);
  EXPECT_TRUE(Logged(f.conv, "TryTextFiles " + (f.src / "Loose" / "notes.txt").string() + " FAILED: " +
                                 FileTaken(f.src / "Loose" / "NOTES.TXT")));
  EXPECT_TRUE(Logged(f.conv, "TryTextFiles " + (f.src / "loose" / "x.txt").string() + " FAILED: " +
                                 FolderTaken(out / "loose", f.src / "Loose")));
  EXPECT_EQ(ReadFile(out / "Loose" / "NOTES.TXT"), std::vector<uint8_t>{'A'});
  EXPECT_EQ(legacy_fixture::FilesUnder(out).size(), 1u);
  f.ExpectEnd(0, 2);
}

}  // namespace
