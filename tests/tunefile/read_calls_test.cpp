// The system calls a read of a tune file makes, seen through the file calls:
// a whole file is read with one scattered read and nothing else, an
// interrupted read is tried again, and a file reopened to take its lock is
// used only when it is the file first opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tunefile/global_layout.h"
#include "tunefile/kvx.h"
#include "tunefile/tune_file_format.h"
#include "files/file_calls.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"

namespace tune {
namespace {

using namespace files;

using testing_support::TempDir;
using testing_support::TuneFileBuilder;

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

bool IsInode(int fd, ino_t ino) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_ino == ino;
}

// A whole tune named `name`, as the writer lays it out.
std::vector<uint8_t> TuneNamed(const char* name) {
  CKVX t;
  t.data().global.SetText(global::kName, global::kNameSize, name);
  return SerializeTune(t.data());
}

std::string NameOf(const CKVX& kvx) { return kvx.data().global.Text(global::kName, global::kNameSize); }

// What one read left: its result, its messages and the tune.
struct Outcome {
  bool result = false;
  std::vector<std::string> texts;
  std::vector<uint8_t> tune;
};

// Reads `path` by Open (which reads the descriptor it locked) or by Read
// (which opens the file itself), with `calls` in force.
Outcome ReadWith(const std::string& path, bool byOpen, const FileCalls& calls) {
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog;
  CKVX kvx({&box, &dialog});
  Outcome o;
  {
    const ScopedFileCalls scoped(calls);
    if (byOpen) {
      dialog.Script(path);
      o.result = kvx.Open();
    } else {
      o.result = kvx.Read(path);
    }
  }
  for (const auto& m : box.shown) o.texts.push_back(m.caption + ": " + m.text);
  o.tune.assign(kvx.data().All().begin(), kvx.data().All().end());
  return o;
}

const char* HowRead(bool byOpen) { return byOpen ? "by Open" : "by Read"; }

// The reads of one file: scattered ones that succeeded, and any other.
struct ReadCount {
  int scattered = 0;
  int others = 0;
};

// Counts the reads of the file `ino`; its first scattered read is
// interrupted when `interrupt` says so.
FileCalls CountingReads(ino_t ino, const std::shared_ptr<ReadCount>& count, bool interrupt) {
  FileCalls c = RealFileCalls();
  auto interrupted = std::make_shared<bool>(!interrupt);
  c.preadv = [ino, count, interrupted](int fd, const struct iovec* parts, int n, off_t at) -> ssize_t {
    if (!IsInode(fd, ino)) return ::preadv(fd, parts, n, at);
    if (!*interrupted) {
      *interrupted = true;
      return errno = EINTR, -1;
    }
    const ssize_t got = ::preadv(fd, parts, n, at);
    if (got >= 0) ++count->scattered;
    return got;
  };
  c.pread = [ino, count](int fd, void* into, size_t n, off_t at) {
    if (IsInode(fd, ino)) ++count->others;
    return ::pread(fd, into, n, at);
  };
  c.read = [ino, count](int fd, void* into, size_t n) {
    if (IsInode(fd, ino)) ++count->others;
    return ::read(fd, into, n);
  };
  return c;
}

// A whole, well-formed file is read straight into the tune with one
// scattered read, checked whole there, and read no other way; a scattered
// read interrupted before it read anything is tried again, not given up for
// the read record by record.
TEST(ReadCalls, AWholeFileTakesOneScatteredReadAndNoOther) {
  TempDir dir;
  const std::string path = dir.File("t.kora");
  const std::vector<uint8_t> bytes = TuneNamed("Straight");
  TuneFileBuilder().Raw(bytes).WriteTo(path);
  for (const bool byOpen : {true, false}) {
    for (const bool interrupt : {false, true}) {
      SCOPED_TRACE(std::string(HowRead(byOpen)) + (interrupt ? ", the scattered read interrupted once" : ""));
      auto count = std::make_shared<ReadCount>();
      const Outcome o = ReadWith(path, byOpen, CountingReads(InodeOf(path), count, interrupt));
      EXPECT_TRUE(o.result);
      EXPECT_EQ(o.texts, std::vector<std::string>{});
      EXPECT_TRUE(SerializeTune(*reinterpret_cast<const KVXData*>(o.tune.data())) == bytes) << "another tune read";
      EXPECT_EQ(count->scattered, 1);
      EXPECT_EQ(count->others, 0) << "read again record by record";
    }
  }
}

constexpr size_t kPiece = 4096;

// Reads of the file `ino` (pread or read) come in pieces of kPiece bytes at
// most, as a network share may deliver them; the `n`th is interrupted before
// it reads anything, and `fired` says whether it was.
FileCalls NthReadInterrupted(ino_t ino, int n, const std::shared_ptr<bool>& fired) {
  FileCalls c = RealFileCalls();
  auto seen = std::make_shared<int>(0);
  const auto interrupts = [ino, n, seen, fired](int fd) {
    if (!IsInode(fd, ino) || ++*seen != n) return false;
    *fired = true;
    return true;
  };
  c.pread = [interrupts](int fd, void* into, size_t count, off_t at) -> ssize_t {
    return interrupts(fd) ? (errno = EINTR, -1) : ::pread(fd, into, std::min(count, kPiece), at);
  };
  c.read = [interrupts](int fd, void* into, size_t count) -> ssize_t {
    return interrupts(fd) ? (errno = EINTR, -1) : ::read(fd, into, std::min(count, kPiece));
  };
  return c;
}

// A file read record by record (an unknown record between its sections): a
// read interrupted before it read anything, the first or a later one, is
// tried again, and the read ends as it does uninterrupted.
TEST(ReadCalls, AnInterruptedReadRecordByRecordIsTriedAgain) {
  TempDir dir;
  const std::string path = dir.File("t.kora");
  TuneFileBuilder()
      .Header()
      .Known(SectionId::Global, 0x31)
      .Record(4321, 4, 5000, 0x32)
      .Known(SectionId::Fuel, 0x33)
      .Known(SectionId::Sensor, 0x34)
      .End()
      .WriteTo(path);
  for (const bool byOpen : {true, false}) {
    const Outcome expected = ReadWith(path, byOpen, RealFileCalls());
    ASSERT_TRUE(expected.result) << HowRead(byOpen);
    for (const int n : {1, 3}) {
      SCOPED_TRACE(std::string(HowRead(byOpen)) + ", read " + std::to_string(n) + " interrupted");
      auto fired = std::make_shared<bool>(false);
      const Outcome o = ReadWith(path, byOpen, NthReadInterrupted(InodeOf(path), n, fired));
      ASSERT_TRUE(*fired) << "no such read";
      EXPECT_EQ(o.result, expected.result);
      EXPECT_EQ(o.texts, expected.texts);
      EXPECT_TRUE(o.tune == expected.tune) << "the tunes differ";
    }
  }
}

bool OpenForReadingOnly(int fd) { return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY; }

// A file system that grants an exclusive lock only on a descriptor open for
// writing (NFS): the open takes the file again for writing to lock it, and
// takes that descriptor only when it is the file first opened. Where another
// file took the path between the two opens, the file first opened is read,
// never the other.
TEST(ReadCalls, AFileReopenedToLockItIsUsedOnlyWhenItIsTheSameFile) {
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "another file put at the path between the opens" : "the same file");
    TempDir dir;
    const std::string path = dir.File("t.kora"), other = dir.File("other.kora");
    TuneFileBuilder().Raw(TuneNamed("First")).WriteTo(path);
    TuneFileBuilder().Raw(TuneNamed("Other")).WriteTo(other);
    const ino_t first = InodeOf(path);
    bool reopened = false, lockedFirst = false;
    FileCalls calls = RealFileCalls();
    calls.openat = [&](int folder, const char* name, int flags, mode_t mode) {
      if (name == path && (flags & O_ACCMODE) == O_RDWR && !reopened) {
        reopened = true;
        if (swapped && ::rename(other.c_str(), path.c_str()) != 0) return errno = EIO, -1;
      }
      return ::openat(folder, name, flags, mode);
    };
    calls.lock = [&](int fd, int operation) {
      if (OpenForReadingOnly(fd)) return errno = EBADF, -1;
      const int locked = ::flock(fd, operation);
      if (locked == 0 && (operation & LOCK_EX) != 0 && IsInode(fd, first)) lockedFirst = true;
      return locked;
    };
    platform::RecordingMessageBox box;
    platform::ScriptedFileDialog dialog;
    CKVX kvx({&box, &dialog});
    dialog.Script(path);

    const bool opened = [&] {
      const ScopedFileCalls scoped(calls);
      return kvx.Open();
    }();

    ASSERT_TRUE(reopened) << "the file was not opened again to take its lock";
    EXPECT_TRUE(opened);
    EXPECT_EQ(NameOf(kvx), "First");
    EXPECT_EQ(lockedFirst, !swapped) << "the lock taken on the wrong descriptor";
    EXPECT_TRUE(box.shown.empty()) << box.shown.front().text;
  }
}

}  // namespace
}  // namespace tune
