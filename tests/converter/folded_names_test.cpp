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
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "Converter/converter.h"
#include "Converter/file_names.h"
#include "files/file_calls.h"
#include "files/folder_entries.h"
#include "files/unique_fd.h"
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
  // A hard link at notes.txt to the NOTES.TXT the run wrote.
  const auto linkNotes = [](const fs::path& o) {
    fs::create_hard_link(o / "Loose" / "NOTES.TXT", o / "Loose" / "notes.txt");
  };
  const auto notesTaken = [](const fs::path& s, const fs::path&) {
    return std::vector<std::string>{"TryTextFiles " + (s / "Loose" / "notes.txt").string() + " FAILED: " +
                                    FileTaken(s / "Loose" / "NOTES.TXT")};
  };
  const auto notesKept = [](const fs::path&, const fs::path& o) {
    EXPECT_EQ(ReadFile(o / "Loose" / "NOTES.TXT"), std::vector<uint8_t>{'A'});
  };
  const Case cases[] = {
      {"a file name",
       [](const fs::path& s) {
         WriteFile(s / "Loose" / "NOTES.TXT", {'A'});
         WriteFile(s / "Loose" / "notes.txt", {'b'});
       },
       "Loose/notes.txt", linkNotes, false, notesTaken, notesKept, 0, 1},
      {"a file the run replaced",
       [](const fs::path& s) {
         WriteFile(s / "Loose" / "NOTES.TXT", {'A'});
         WriteFile(s / "Loose" / "notes.txt", {'b'});
         WriteFile(s.parent_path() / "out" / "Loose" / "NOTES.TXT", {'o', 'l', 'd'});
       },
       "Loose/notes.txt", linkNotes, false, notesTaken, notesKept, 0, 1},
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

// A file system that folds letter case and numbers each spelling apart, as a
// user-space or network file system may, played on a real one through the
// output's calls: a name is taken for the entry of its folder that folds
// alike, and each spelling of an entry has an inode number of its own.
class FoldingFileSystem {
 public:
  FoldingFileSystem() : files_(Folding()) {}

  int readings = 0;  // of a folder's names by the run

 private:
  // The entry of `folder` that `name` is taken for: the one that folds alike.
  static std::string Stored(int folder, const char* name) {
    if (name[0] == '\0' || std::strcmp(name, ".") == 0) return name;
    // Read by the system's own calls: the run's readings are what is counted.
    const files::UniqueFd dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string folded = converter::FoldCase(name);
    std::optional<std::string> stored;
    if (dir) {
      files::ForEachFolderEntry(
          dir.get(),
          [&](const dirent64& e) {
            if (!stored && converter::FoldCase(e.d_name) == folded) stored = e.d_name;
          },
          files::FolderReading::Direct);
    }
    return stored.value_or(name);
  }
  // What a spelling adds to the entry's own inode number: nothing for the
  // spelling it is stored by.
  static ino_t Numbered(const std::string& asked, const std::string& stored) {
    return asked == stored ? 0 : (std::hash<std::string>()(asked) | (ino_t{1} << 40));
  }

  files::FileCalls Folding() {
    files::FileCalls c = files::RealFileCalls();
    // A reading ends with the one read that finds no more entries.
    c.readFolder = [this](int folder, void* buffer, size_t size) {
      const ssize_t n = ::getdents64(folder, buffer, size);
      if (n == 0) ++readings;
      return n;
    };
    c.openat = [this](int folder, const char* name, int flags, mode_t mode) {
      const std::string stored = Stored(folder, name);
      const int fd = ::openat(folder, stored.c_str(), flags, mode);
      if (fd >= 0) spelling_[fd] = Numbered(name, stored);
      return fd;
    };
    c.mkdirat = [](int folder, const char* name, mode_t mode) {
      if (Stored(folder, name) != name) return errno = EEXIST, -1;
      return ::mkdirat(folder, name, mode);
    };
    c.linkat = [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
      if (Stored(toFolder, to) != to) return errno = EEXIST, -1;
      return ::linkat(fromFolder, from, toFolder, to, flags);
    };
    c.renameat = [](int fromFolder, const char* from, int toFolder, const char* to) {
      return ::renameat(fromFolder, from, toFolder, Stored(toFolder, to).c_str());
    };
    c.fstatat = [this](int folder, const char* name, struct stat* st, int flags) {
      const bool self = name[0] == '\0';
      const std::string stored = Stored(folder, name);
      const int result = ::fstatat(folder, stored.c_str(), st, flags);
      if (result == 0) st->st_ino ^= self ? spelling_[folder] : Numbered(name, stored);
      return result;
    };
    return c;
  }

  std::map<int, ino_t> spelling_;  // of each descriptor opened, by the spelling it was opened by
  files::ScopedFileCalls files_;
};

std::string TakenFor(const fs::path& existing) {
  return "the output already holds " + existing.string() + ", which its file system takes for that name";
}

// Files and folders alike: the second spelling fails, naming the entry it
// was taken for, and that entry keeps its bytes; the rest of the run goes on.
TEST(FoldedNames, NamesFoldedWithoutStableInodeNumbersNeverBecomeOne) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& src, const fs::path& out)> build;
    std::function<std::vector<std::string>(const fs::path& src, const fs::path& out)> lines;
    std::function<void(const fs::path& out)> kept;
    int failed;
    // Folders that were there before the run and that the check before it
    // looks into, by the source's names as the file system takes them.
    int listed;
  };
  const Case cases[] = {
      {"a file the run wrote",
       [](const fs::path& s, const fs::path&) {
         WriteFile(s / "Loose" / "NOTES.TXT", {'A'});
         WriteFile(s / "Loose" / "notes.txt", {'b'});
       },
       [](const fs::path& s, const fs::path&) {
         return std::vector<std::string>{"TryTextFiles " + (s / "Loose" / "notes.txt").string() + " FAILED: " +
                                         FileTaken(s / "Loose" / "NOTES.TXT")};
       },
       [](const fs::path& o) {
         EXPECT_EQ(legacy_fixture::FilesUnder(o), std::vector<std::string>{"Loose/NOTES.TXT"});
         EXPECT_EQ(ReadFile(o / "Loose" / "NOTES.TXT"), std::vector<uint8_t>{'A'});
       },
       1, 0},
      {"a folder the run used",
       [](const fs::path& s, const fs::path&) {
         WriteFile(s / "Loose" / "a.txt", {'a'});
         WriteFile(s / "loose" / "a.txt", {'b'});
         WriteFile(s / "loose" / "deeper" / "c.txt", {'c'});
       },
       [](const fs::path& s, const fs::path& o) {
         const std::string taken = FolderTaken(o / "loose", s / "Loose");
         return std::vector<std::string>{"TryTextFiles " + (s / "loose" / "a.txt").string() + " FAILED: " + taken,
                                         "TryTextFiles " + (s / "loose" / "deeper" / "c.txt").string() + " FAILED: " + taken};
       },
       [](const fs::path& o) {
         EXPECT_EQ(legacy_fixture::FilesUnder(o), std::vector<std::string>{"Loose/a.txt"});
         EXPECT_EQ(ReadFile(o / "Loose" / "a.txt"), std::vector<uint8_t>{'a'});
       },
       2, 0},
      {"a file that was there before the run",
       [](const fs::path& s, const fs::path& o) {
         WriteFile(o / "Loose" / "NOTES.TXT", {'o', 'l', 'd'});
         WriteFile(s / "Loose" / "notes.txt", {'b'});
       },
       [](const fs::path& s, const fs::path& o) {
         return std::vector<std::string>{"TryTextFiles " + (s / "Loose" / "notes.txt").string() + " FAILED: " +
                                         TakenFor(o / "Loose" / "NOTES.TXT")};
       },
       [](const fs::path& o) {
         EXPECT_EQ(legacy_fixture::FilesUnder(o), std::vector<std::string>{"Loose/NOTES.TXT"});
         EXPECT_EQ(ReadFile(o / "Loose" / "NOTES.TXT"), (std::vector<uint8_t>{'o', 'l', 'd'}));
       },
       1, 2},
      {"a folder that was there before the run",
       [](const fs::path& s, const fs::path& o) {
         WriteFile(o / "LOOSE" / "a.txt", {'o', 'l', 'd'});
         WriteFile(s / "loose" / "a.txt", {'b'});
       },
       [](const fs::path& s, const fs::path& o) {
         return std::vector<std::string>{"TryTextFiles " + (s / "loose" / "a.txt").string() + " FAILED: " +
                                         TakenFor(o / "LOOSE")};
       },
       [](const fs::path& o) {
         EXPECT_EQ(legacy_fixture::FilesUnder(o), std::vector<std::string>{"LOOSE/a.txt"});
         EXPECT_EQ(ReadFile(o / "LOOSE" / "a.txt"), (std::vector<uint8_t>{'o', 'l', 'd'}));
       },
       1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const fs::path out = fs::path(f.dir.path()) / "out";
    c.build(f.src, out);
    {
      const FoldingFileSystem folding;
      RunConverter(f.conv, f.src, out, false);
      // Each folder that was there is read once, and once more to find the
      // entry the name was taken for: that finding is kept for the run.
      EXPECT_EQ(folding.readings, c.listed + 1);
    }
    for (const std::string& line : c.lines(f.src, out)) EXPECT_TRUE(Logged(f.conv, line)) << line;
    c.kept(out);
    EXPECT_EQ(f.conv.filesFailed(), c.failed);
    f.ExpectEnd(0, c.failed);
  }
}

// The names of a folder are read when the run first goes into it, and again
// only when an entry turns up that they lack: an entry another program makes
// meanwhile, by its exact name, is used as any entry that was there.
TEST(FoldedNames, EachFolderIsReadOnceAndAgainOnlyForAnEntryItLacked) {
  Fixture f;
  const fs::path out = fs::path(f.dir.path()) / "out";
  for (const char* note : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
    WriteFile(f.src / "Many" / note, {'n'});
    WriteFile(f.src / "Many" / "Deeper" / note, {'d'});
  }
  legacy_fixture::WriteLegacyTune(f.src / "T1", {"Demo", 4, -1, {SectionId::Fuel}});
  int readings = 0;  // each ends with the one read that finds no more entries
  files::FileCalls calls = files::RealFileCalls();
  calls.readFolder = [&](int folder, void* buffer, size_t size) {
    const ssize_t n = ::getdents64(folder, buffer, size);
    if (n == 0) ++readings;
    return n;
  };
  {
    // The run makes every folder: it knows their names without reading them.
    const files::ScopedFileCalls scoped(calls);
    RunConverter(f.conv, f.src, out, true);
  }
  ASSERT_EQ(f.conv.filesFailed(), 0);
  EXPECT_EQ(readings, 0);
  readings = 0;
  // Made by another program after the run read their folders: a folder and a file.
  f.conv.beforeEntry = [&](const fs::path& entry) {
    if (entry == f.src / "T1" / "Made") fs::create_directory(out / "T1" / "Made");
    if (entry == f.src / "Many" / "late.txt") WriteFile(out / "Many" / "late.txt", {'x'});
  };
  WriteFile(f.src / "Many" / "late.txt", {'l'});
  WriteFile(f.src / "T1" / "Made" / "m.txt", {'m'});
  {
    const files::ScopedFileCalls scoped(calls);
    RunConverter(f.conv, f.src, out, true);
  }
  EXPECT_EQ(f.conv.filesFailed(), 0);
  EXPECT_EQ(ReadFile(out / "Many" / "late.txt"), std::vector<uint8_t>{'l'});
  EXPECT_EQ(ReadFile(out / "T1" / "Made" / "m.txt"), std::vector<uint8_t>{'m'});
  // Once each, and once more for each of the two folders an entry was added to.
  int folders = 1;
  for (const auto& e : fs::recursive_directory_iterator(out)) folders += e.is_directory() ? 1 : 0;
  EXPECT_EQ(readings, folders + 2);
}

// An inode number the run saw for a file it replaced may come back for a
// file it never wrote: that file is then written like any other.
TEST(FoldedNames, AnInodeNumberThatComesBackIsNotTakenForTheFileItNamedBefore) {
  Fixture f;
  const fs::path out = fs::path(f.dir.path()) / "out";
  // A note that is a legacy file is written twice: rewritten, then copied
  // over its rewrite.
  WriteFile(f.src / "Loose" / "fuel.txt", LegacyFile(160, 4, legacy_fixture::V4Record(SectionId::Fuel)));
  WriteFile(f.src / "Loose" / "other.txt", {'n', 'e', 'w'});
  WriteFile(out / "Loose" / "other.txt", {'o', 'l', 'd'});
  // The first fuel.txt's number is the one other.txt shows from then on.
  std::optional<ino_t> first;
  std::map<int, std::string> opened;
  files::FileCalls calls = files::RealFileCalls();
  calls.openat = [&](int folder, const char* name, int flags, mode_t mode) {
    const int fd = ::openat(folder, name, flags, mode);
    if (fd >= 0) opened[fd] = name;
    return fd;
  };
  calls.fstatat = [&](int folder, const char* name, struct stat* st, int flags) {
    const int result = ::fstatat(folder, name, st, flags);
    const std::string entry = name[0] == '\0' ? opened[folder] : name;
    if (result == 0 && entry == "fuel.txt" && !first) first = st->st_ino;
    if (result == 0 && entry == "other.txt" && first) st->st_ino = *first;
    return result;
  };
  {
    const files::ScopedFileCalls scopedFiles(calls);
    RunConverter(f.conv, f.src, out, true);
  }
  ASSERT_TRUE(first) << "the rewrite was not seen";
  EXPECT_EQ(f.conv.filesFailed(), 0);
  EXPECT_EQ(ReadFile(out / "Loose" / "other.txt"), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(ReadFile(out / "Loose" / "fuel.txt"), ReadFile(f.src / "Loose" / "fuel.txt"));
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
      const files::UniqueFd fd(::open(casefolded.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
