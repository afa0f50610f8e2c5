// The tuner's Yes to "Remove the copies now?" ends with a true word: the file
// is judged again at the answer, only copies whose record names the file go,
// and every copy that stays is counted with why, in one box. Where the file
// system grants no lock the tuner is asked too, with what that means, and
// copies a save may still be using stay.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/fd_path.h"
#include "support/temp_dir.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using namespace files;

namespace fs = std::filesystem;
using namespace save_child;
using platform::Answer;
using testing_support::TempDir;

using testing_support::PathOf;

// Answers from a script as the recording box does, and runs `atQuestion`
// when a box asks whether to remove copies, before it is answered.
class AnsweringBox : public platform::IMessageBox {
 public:
  Answer Show(const platform::MessageRequest& request) override {
    if (request.buttons == platform::Buttons::YesNoDefaultNo && atQuestion) atQuestion();
    return recorded.Show(request);
  }
  platform::RecordingMessageBox recorded;
  std::function<void()> atQuestion;
};

// A tune file with copies, opened in this process by a tuner whose state
// folder lies in the test's folder.
struct Opened {
  TempDir dir;
  std::string file = dir.File("t.kora");
  std::string own;  // the folder of the file's copies
  StateHomeSet state{dir.File("home/state")};
  AnsweringBox box;
  platform::ScriptedFileDialog dialog;
  std::unique_ptr<CKVX> kvx;
  std::optional<ScopedFileCalls> calls;  // in force from the question on

  explicit Opened(const std::vector<uint8_t>& bytes) {
    WriteBytes(file, bytes);
    own = dir.File("home/state/tunediff/" + IdentityOf(file));
    kvx = std::make_unique<CKVX>(KvxPorts{&box, &dialog});
  }
  std::string Plant(const std::string& name, const std::vector<uint8_t>& bytes, int age) {
    PlantCopy(own, name, bytes, file, age);
    return own + "/" + name + ".kora";
  }
  bool Open(Answer answer) {
    box.recorded.Script({answer});
    dialog.Script(file);
    const bool opened = kvx->Open();
    calls.reset();
    return opened;
  }
  const std::vector<platform::MessageRequest>& shown() const { return box.recorded.shown; }
};

// Whatever happens between the question and the tuner's Yes, the file is
// judged again at the answer: a file torn meanwhile keeps its copies, its
// way back; another file at the path is not the one asked about; an open
// that fails says what failed.
TEST(CopiesRemoval, AtYesTheFileIsJudgedAgain) {
  struct Case {
    const char* name;
    std::function<void(Opened&)> meanwhile;
    std::function<std::string(const Opened&)> why;  // empty: the copies go
  };
  const auto openFails = [](int error) {
    return [error](Opened& o) {
      FileCalls c = RealFileCalls();
      const std::string file = o.file;
      c.openat = [file, error](int at, const char* name, int flags, mode_t mode) {
        if (name == file) {
          errno = error;
          return -1;
        }
        return ::openat(at, name, flags, mode);
      };
      o.calls.emplace(c);
    };
  };
  // The `nth` status read of the file by its descriptor (by statx or
  // fstat) fails with EIO.
  const auto statusFails = [](int nth) {
    return [nth](Opened& o) {
      FileCalls c = RealFileCalls();
      const std::string file = o.file;
      auto seen = std::make_shared<int>(0);
      c.fstatat = [file, nth, seen](int fd, const char* name, struct stat* st, int flags) {
        if (name[0] == '\0' && PathOf(fd) == file && ++*seen == nth) return errno = EIO, -1;
        return ::fstatat(fd, name, st, flags);
      };
      c.statx = [file, nth, seen](int fd, unsigned mask, struct statx* st) {
        if (PathOf(fd) == file && ++*seen == nth) return errno = EIO, -1;
        return ::statx(fd, "", AT_EMPTY_PATH, mask, st);
      };
      o.calls.emplace(c);
    };
  };
  // The status of the file's path fails with `error`.
  const auto pathStatusFails = [](int error) {
    return [error](Opened& o) {
      FileCalls c = RealFileCalls();
      const std::string file = o.file;
      c.fstatat = [file, error](int at, const char* name, struct stat* st, int flags) {
        if (name == file) return errno = error, -1;
        return ::fstatat(at, name, st, flags);
      };
      o.calls.emplace(c);
    };
  };
  const auto failed = [](const char* text) {
    return [text](const Opened&) { return std::string("opening it again failed: ") + text; };
  };
  const Case cases[] = {
      {"nothing happens: the copies go", [](Opened&) {}, nullptr},
      {"the file is torn meanwhile", [](Opened& o) { WriteBytes(o.file, TornTune()); },
       [](const Opened&) { return std::string("it no longer reads as a whole tune file"); }},
      {"another file is put at the path",
       [](Opened& o) {
         WriteBytes(o.dir.File("other.kora"), OtherTune("Other"));
         fs::rename(o.dir.File("other.kora"), o.file);
       },
       [](const Opened&) { return std::string("another file is at that path now"); }},
      {"the file is removed", [](Opened& o) { fs::remove(o.file); },
       [](const Opened&) { return std::string("there is no file at that path now"); }},
      {"the path leads through a file now", pathStatusFails(ENOTDIR),
       [](const Opened&) { return std::string("there is no file at that path now"); }},
      {"its path's status cannot be read", pathStatusFails(EIO),
       [](const Opened&) { return std::string("reading its status failed: Input/output error"); }},
      {"no access", openFails(EACCES), failed("Permission denied")},
      {"an I/O error", openFails(EIO), failed("Input/output error")},
      {"no descriptor left", openFails(EMFILE), failed("Too many open files")},
      {"its status cannot be read", statusFails(1),
       [](const Opened&) { return std::string("reading its status failed: Input/output error"); }},
      {"its status cannot be read as it is read again", statusFails(2),
       [](const Opened&) { return std::string("reading it again failed: Input/output error"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened o(OtherTune("Now"));
    o.Plant("a", OldTune(), 100);
    o.Plant("b", TornTune(), 50);
    o.box.atQuestion = [&] { c.meanwhile(o); };

    (void)o.Open(Answer::Yes);

    ASSERT_FALSE(o.shown().empty());
    EXPECT_EQ(o.shown()[0].buttons, platform::Buttons::YesNoDefaultNo);
    if (!c.why) {
      EXPECT_EQ(o.shown().size(), 1u) << o.shown().back().text;
      EXPECT_TRUE(fs::is_empty(o.own)) << "the copies went; their folder stays";
      continue;
    }
    ASSERT_EQ(o.shown().size(), 2u);
    EXPECT_EQ(o.shown()[1].text,
              "The copies of " + o.file + " were not removed: " + c.why(o) + ". They stay in " + o.own + ".");
    EXPECT_EQ(o.shown()[1].caption, "Copies Not Removed");
    EXPECT_EQ(KeptCopyFiles(o.dir).size(), 2u);
  }
}

// The removal reads each copy's record: a copy kept of an earlier file that
// had the same inode number (another birth) is not this file's, and stays
// without a word.
TEST(CopiesRemoval, ACopyOfAnEarlierFileWithTheNumberStays) {
  Opened o(OtherTune("Now"));
  const std::string mine = o.Plant("mine", OldTune(), 100);
  const UniqueFd fd(::open(o.file.c_str(), O_RDONLY | O_CLOEXEC));
  std::ofstream(o.own + "/mine.path", std::ios::binary) << o.file << '\0' << BirthOf(fd.get()) << '\0';
  const std::string earlier = o.Plant("earlier", OtherTune("Earlier"), 300);
  std::ofstream(o.own + "/earlier.path", std::ios::binary) << o.file << '\0' << "b1.1" << '\0';
  const std::string asked = CopiesBox(o.file, CopiesSeen{o.own, mine}, true, Ending::Asks);

  EXPECT_TRUE(o.Open(Answer::Yes));

  ASSERT_EQ(o.shown().size(), 1u) << o.shown().back().text;
  EXPECT_EQ(o.shown()[0].text, asked) << "the earlier file's copy is not offered";
  EXPECT_EQ(KeptCopyFiles(o.dir), std::vector<std::string>{earlier});
}

// Every copy the tuner was told of that stays is counted, with why, in one
// box: the folder of copies that cannot be opened, a record that cannot be
// read, a copy that cannot be removed, records that cannot be removed (the
// reason said of as many copies as it holds back). The copies go by the names asked
// about: a folder that cannot be listed keeps only itself, without a word.
TEST(CopiesRemoval, EveryCopyThatStaysIsCountedWithWhy) {
  struct Case {
    const char* name;
    std::function<FileCalls(const Opened&)> calls;
    std::function<std::string(const Opened&)> box;  // empty: no box after the question
    size_t left;
  };
  const auto readOf = [](const char* suffix) {
    return [suffix](const Opened&) {
      FileCalls c = RealFileCalls();
      c.read = [suffix](int fd, void* bytes, size_t count) -> ssize_t {
        if (PathOf(fd).ends_with(suffix)) {
          errno = EIO;
          return -1;
        }
        return ::read(fd, bytes, count);
      };
      return c;
    };
  };
  const Case cases[] = {
      {"the folder cannot be opened",
       [](const Opened& o) {
         FileCalls c = RealFileCalls();
         c.openat = [own = o.own](int at, const char* name, int flags, mode_t mode) {
           if (name == own) {
             errno = EACCES;
             return -1;
           }
           return ::openat(at, name, flags, mode);
         };
         return c;
       },
       [](const Opened& o) {
         return "2 copies of " + o.file + " were not removed: opening " + o.own +
                ": Permission denied. They stay in " + o.own + ".";
       },
       2},
      {"the folder cannot be listed: the copies go, the folder stays",
       [](const Opened&) {
         FileCalls c = RealFileCalls();
         c.readFolder = [](int, void*, size_t) -> ssize_t {
           errno = EIO;
           return -1;
         };
         return c;
       },
       [](const Opened&) { return std::string(); }, 0},
      {"a record cannot be read", readOf("/b.path"),
       [](const Opened& o) {
         return "1 copy of " + o.file + " was not removed: reading its record failed: Input/output error. It stays in " +
                o.own + ".";
       },
       1},
      {"one record cannot be read, one copy cannot be removed",
       [readOf](const Opened& o) {
         FileCalls c = readOf("/b.path")(o);
         c.unlinkat = [](int folder, const char* name, int flags) {
           if (std::string_view(name) == "a.kora") {
             errno = EPERM;
             return -1;
           }
           return ::unlinkat(folder, name, flags);
         };
         return c;
       },
       [](const Opened& o) {
         return "2 copies of " + o.file + " were not removed. They stay in " + o.own +
                ".\n\n1 copy: reading its record failed: Input/output error.\n1 copy: removing it failed: Operation not "
                "permitted.";
       },
       2},
      {"neither record can be removed",
       [](const Opened&) {
         FileCalls c = RealFileCalls();
         c.unlinkat = [](int folder, const char* name, int flags) {
           if (std::string_view(name).ends_with(".path")) {
             errno = EPERM;
             return -1;
           }
           return ::unlinkat(folder, name, flags);
         };
         return c;
       },
       [](const Opened& o) {
         return "2 copies of " + o.file +
                " were not removed: removing their record failed: Operation not permitted. They stay in " + o.own + ".";
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened o(OtherTune("Now"));
    o.Plant("a", OldTune(), 100);
    o.Plant("b", TornTune(), 50);
    o.box.atQuestion = [&] { o.calls.emplace(c.calls(o)); };

    EXPECT_TRUE(o.Open(Answer::Yes));

    const std::string box = c.box(o);
    ASSERT_EQ(o.shown().size(), box.empty() ? 1u : 2u) << o.shown().back().text;
    if (!box.empty()) {
      EXPECT_EQ(o.shown()[1].text, box);
      EXPECT_EQ(o.shown()[1].caption, "Copies Not Removed");
    }
    EXPECT_EQ(KeptCopyFiles(o.dir).size(), c.left);
    EXPECT_TRUE(fs::exists(o.own));
  }
}

// Whether the open of a whole file asks to remove its copies, by the lock it
// has: with the exclusive lock it asks; where other programs read the file
// (a shared lock) it does not; where the file system grants no lock at all
// it asks, saying that this holds only if no other program saves the file
// now, and Yes leaves a copy kept in the last minute, which a save may still
// be using.
TEST(CopiesRemoval, TheQuestionByTheLock) {
  enum class Lock { Held, Shared, None };
  struct Case {
    const char* name;
    Lock lock;
    Ending ending;
    size_t left;  // after Yes
  };
  for (const Case& c : {Case{"the exclusive lock", Lock::Held, Ending::Asks, 0},
                        Case{"a shared lock", Lock::Shared, Ending::Stays, 2},
                        Case{"no lock at all", Lock::None, Ending::AsksUnguarded, 1}}) {
    SCOPED_TRACE(c.name);
    Opened o(OtherTune("Now"));
    const std::string old = o.Plant("old", OldTune(), 3600);
    const std::string recent = o.Plant("recent", TornTune(), 5);
    FileCalls calls = RealFileCalls();
    calls.lockPause = [] {};
    if (c.lock == Lock::None) {
      calls.lock = [](int, int) {
        errno = ENOLCK;
        return -1;
      };
    }
    const ScopedFileCalls scoped(calls);
    const UniqueFd reader(::open(o.file.c_str(), O_RDONLY | O_CLOEXEC));
    if (c.lock == Lock::Shared) {
      ASSERT_EQ(::flock(reader.get(), LOCK_SH), 0);
    }
    CopiesSeen seen{o.own, old};
    seen.newer = 1;
    const std::string box = CopiesBox(o.file, seen, true, c.ending);

    EXPECT_TRUE(o.Open(Answer::Yes));

    ASSERT_FALSE(o.shown().empty());
    EXPECT_EQ(o.shown()[0].text, box);
    const bool asks = c.ending != Ending::Stays;
    EXPECT_EQ(o.shown()[0].buttons, asks ? platform::Buttons::YesNoDefaultNo : platform::Buttons::Ok);
    EXPECT_EQ(KeptCopyFiles(o.dir).size(), c.left);
    if (c.lock == Lock::None) {
      ASSERT_EQ(o.shown().size(), 2u);
      EXPECT_EQ(o.shown()[1].text, "1 copy of " + o.file +
                                       " was not removed: it was kept in the last minute, and a save may still be "
                                       "using it. It stays in " + o.own + ".");
      EXPECT_EQ(KeptCopyFiles(o.dir), std::vector<std::string>{recent});
    } else {
      EXPECT_EQ(o.shown().size(), 1u) << o.shown().back().text;
    }
  }
}

// A copy kept while the question is up (another save of the file, killed
// just after its write) was never named: it may be the file's last whole
// tune, and Yes leaves it, without a word, whatever lock the open had.
TEST(CopiesRemoval, ACopyKeptAfterTheQuestionStays) {
  for (const bool locks : {true, false}) {
    SCOPED_TRACE(locks ? "the exclusive lock" : "no lock at all");
    Opened o(OtherTune("Now"));
    const std::string named = o.Plant("named", OldTune(), 3600);
    std::string later;
    o.box.atQuestion = [&] { later = o.Plant("later", OtherTune("Later"), 3600); };
    FileCalls calls = RealFileCalls();
    if (!locks) {
      calls.lock = [](int, int) {
        errno = ENOLCK;
        return -1;
      };
    }
    const ScopedFileCalls scoped(calls);

    EXPECT_TRUE(o.Open(Answer::Yes));

    ASSERT_EQ(o.shown().size(), 1u) << o.shown().back().text;
    EXPECT_EQ(o.shown()[0].buttons, platform::Buttons::YesNoDefaultNo);
    EXPECT_EQ(KeptCopyFiles(o.dir), std::vector<std::string>{later});
  }
}

// A save of a file that does not read whole, where the file system grants
// no lock, says in its box that this holds only if no other program saves
// the file now.
TEST(CopiesRemoval, ASaveWithoutAnyLockSaysWhatThatMeans) {
  Opened o(TornTune());
  const std::string kept = o.Plant("kept", OldTune(), 100);
  ASSERT_EQ(::chmod(o.file.c_str(), 0444), 0);
  FileCalls calls = RealFileCalls();
  calls.lock = [](int, int) {
    errno = ENOLCK;
    return -1;
  };
  const ScopedFileCalls scoped(calls);

  o.kvx->modified = 1;
  EXPECT_FALSE(o.kvx->SaveAs(o.file));

  ASSERT_EQ(o.shown().size(), 2u);
  EXPECT_EQ(o.shown()[1].text, CopiesBox(o.file, CopiesSeen{o.own, kept}, false, Ending::Unguarded));
}

// A copy longer than the file whose first bytes are the file's holds more
// than the file: it is no copy of what the file holds, and stays.
TEST(KeptCopyCompare, ALongerCopyThatBeginsWithTheFileStays) {
  std::vector<uint8_t> longer = OtherTune("Now");
  longer.insert(longer.end(), {1, 2, 3});
  Opened o(OtherTune("Now"));
  const std::string copy = o.Plant("longer", longer, 100);

  EXPECT_TRUE(o.Open(Answer::No));

  // The reader reads a tune file to its end record: the bytes after it do
  // not keep the copy from reading whole.
  ASSERT_EQ(o.shown().size(), 1u);
  EXPECT_EQ(o.shown()[0].text, CopiesBox(o.file, CopiesSeen{o.own, copy}, true, Ending::Asks));
  EXPECT_EQ(KeptCopyFiles(o.dir), std::vector<std::string>{copy});
}

// A file system that gives neither a birth time nor a generation: copies are
// kept with a record of the path alone, found by the path that is still the
// file, and removed so; a copy whose path leads elsewhere is not the file's.
TEST(KeptCopyIdentity, AFileWithNeitherBirthTimeNorGeneration) {
  Opened o(OtherTune("Now"));
  FileCalls calls = RealFileCalls();
  calls.statx = [](int fd, unsigned mask, struct statx* st) {
    const int r = ::statx(fd, "", AT_EMPTY_PATH, mask, st);
    st->stx_mask &= ~STATX_BTIME;
    return r;
  };
  calls.generation = [](int, int*) {
    errno = ENOTTY;
    return -1;
  };
  const ScopedFileCalls scoped(calls);
  ASSERT_EQ(BirthOf(UniqueFd(::open(o.file.c_str(), O_RDONLY | O_CLOEXEC)).get()), "");
  const std::string mine = o.Plant("mine", OldTune(), 100);
  const std::string elsewhere = o.Plant("elsewhere", OtherTune("Elsewhere"), 50);
  std::ofstream(o.own + "/elsewhere.path", std::ios::binary) << o.dir.File("moved.kora") << '\0';
  const std::string asked = CopiesBox(o.file, CopiesSeen{o.own, mine}, true, Ending::Asks);

  EXPECT_TRUE(o.Open(Answer::Yes));

  ASSERT_EQ(o.shown().size(), 1u) << o.shown().back().text;
  EXPECT_EQ(o.shown()[0].text, asked);
  EXPECT_EQ(KeptCopyFiles(o.dir), std::vector<std::string>{elsewhere});
}

}  // namespace
}  // namespace tune
