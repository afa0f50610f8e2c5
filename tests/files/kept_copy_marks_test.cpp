// What is known of the saves after a kept copy rests on facts: a save that
// worked leaves one mark in the folder of copies, however many there are;
// a mark that is torn, empty or says what cannot be is no mark; a copy is
// called older than a save only where it was kept before the saved tune was
// read; "changed since" is judged by the file's identity and bytes, which no
// other program can set back, not by its times.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/bytes_hash.h"
#include "files/content_hash.h"
#include "files/copies_folder.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_save.h"
#include "files/kept_copy.h"
#include "files/kept_copies_removal.h"
#include "files/save_mark.h"
#include "save_process.h"
#include "support/planted_copy.h"
#include "support/state_home_set.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace save_process;
using testing_support::PlantCopy;
using testing_support::StatOf;

// A time `seconds` (and `ns`) from `base`.
struct timespec At(const struct timespec& base, long seconds, long ns = 0) {
  struct timespec t = base;
  t.tv_sec += seconds;
  t.tv_nsec += ns;
  if (t.tv_nsec >= 1000000000L) t.tv_sec += 1, t.tv_nsec -= 1000000000L;
  if (t.tv_nsec < 0) t.tv_sec -= 1, t.tv_nsec += 1000000000L;
  return t;
}

struct stat StatOfPath(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

// The moment `t`, with no tick: every file time is ordered against it.
FileMoment Exactly(const struct timespec& t) { return {t, t}; }

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string TimeText(const struct timespec& t) { return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec); }

// A file holding kNewBytes, as a save left it, and its folder of copies in
// the state folder of the test's own, the clock files are dated by set to
// `now` (an hour ago, whole seconds, so that every time in a case is exact).
struct Saved {
  TempDir dir;
  std::string file = dir.File("t.kora");
  std::string own;
  UniqueFd fd;
  struct stat st {};
  std::shared_ptr<struct timespec> clock = std::make_shared<struct timespec>(At({::time(nullptr), 0}, -3600));
  // How long after `clock` the fine clock reads (FileMoment::latest).
  std::shared_ptr<long> tickNs = std::make_shared<long>(0);
  std::optional<testing_support::StateHomeSet> home;

  Saved() {
    fs::create_directory(dir.File("state"));
    home.emplace(dir.File("state"));
    WriteBytes(file, kNewBytes, 0644);
    fd.Reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ::fstat(fd.get(), &st);
    own = dir.File("state/") + std::string(kSaveNames.stateFolder) + "/" + IdentityOf(st);
    fs::create_directories(own);
    fs::permissions(fs::path(own).parent_path(), fs::perms::owner_all);
    fs::permissions(own, fs::perms::owner_all);
  }
  // The calls in force for a lookup: real, but now is from `clock` to
  // `tickNs` after it, and no time bound is reached.
  FileCalls LookupCalls() const {
    FileCalls c = RealFileCalls();
    c.fileClock = [clock = clock, tickNs = tickNs] { return FileMoment{*clock, At(*clock, 0, *tickNs)}; };
    const auto start = std::chrono::steady_clock::now();
    c.now = [start] { return start; };
    return c;
  }
  // A copy as a killed save leaves it: other bytes than the file's, its
  // record naming the file, last written at `kept`.
  std::string Plant(const std::string& name, const struct timespec& kept,
                    const std::vector<uint8_t>& bytes = kOldBytes) const {
    const std::string copy = own + "/" + name + std::string(kSaveNames.copySuffix);
    WriteBytes(copy, bytes, 0600);
    std::ofstream(own + "/" + name + ".path", std::ios::binary) << RecordBytes(file, BirthOf(fd.get()));
    const struct timespec times[2] = {kept, kept};
    EXPECT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
    return copy;
  }
  KeptCopies Find(CompareWith compare = CompareWith::TheFile()) const {
    const ScopedFileCalls calls(LookupCalls());
    return FindKeptCopies(kSaveNames, fd.get(), st, Tidy::Yes, {}, compare);
  }
  // The mark of a save that just wrote kNewBytes, its tune read at `read`,
  // and the lookup that follows it.
  KeptCopies SaveJudged(std::optional<FileMoment> read) const {
    {
      const ScopedFileCalls calls(LookupCalls());
      MarkSaveWorked(kSaveNames, fd.get(), st, kNewBytes, read);
    }
    return Find();
  }
  std::string MarkPath() const { return own + "/" + kFolderMarkName; }
  std::string MarkBytes() const {
    const std::vector<uint8_t> b = ReadWholeFile(MarkPath());
    return {b.begin(), b.end()};
  }
  void WriteMark(const std::string& bytes) const { std::ofstream(MarkPath(), std::ios::binary | std::ios::trunc) << bytes; }
};

// Counts, through the file calls, the marks a save writes: its one mark
// (opened under a fresh name, renamed over "saved") and any mark of a copy's
// own.
struct MarkCount {
  int freshMarks = 0, renamedOver = 0, copyMarks = 0, recordsRead = 0;
};

FileCalls CountingMarks(FileCalls c, const std::shared_ptr<MarkCount>& count) {
  c.openat = [count, real = c.openat](int folder, const char* name, int flags, mode_t mode) {
    const std::string_view n(name);
    if (n.starts_with("saved-") && n.ends_with(".new")) ++count->freshMarks;
    if (n.ends_with(".saved")) ++count->copyMarks;
    if (n.ends_with(".path") && (flags & O_CREAT) == 0) ++count->recordsRead;
    return real(folder, name, flags, mode);
  };
  c.renameat = [count, real = c.renameat](int from, const char* a, int to, const char* b) {
    if (std::string_view(b) == kFolderMarkName) ++count->renamedOver;
    return real(from, a, to, b);
  };
  return InPlaceOnly(c);
}

// An in-place save that worked writes the folder's one mark once, whether it
// leaves one copy or a hundred, and no mark of a copy's own, reading no
// copy's record; the next lookup finds every copy older than that save by
// that one mark.
TEST(SaveMark, OneMarkPerSaveWhateverTheNumberOfCopies) {
  for (const int copies : {1, 100}) {
    SCOPED_TRACE(std::to_string(copies) + " copies");
    Saved s;
    WriteBytes(s.file, kOldBytes, 0644);
    for (int i = 0; i < copies; ++i) s.Plant(testing_support::Numbered("c", i), At(*s.clock, -600 - i));
    auto count = std::make_shared<MarkCount>();
    const struct timespec read = At(*s.clock, -60);
    SaveResult saved;
    {
      const ScopedFileCalls calls(CountingMarks(s.LookupCalls(), count));
      saved = SaveFile(kSaveNames, s.file, kNewBytes, {}, {}, Exactly(read));
    }

    ASSERT_EQ(saved.outcome, SaveResult::Outcome::Saved);
    EXPECT_EQ(count->recordsRead, 0) << "a save that worked reads no copy's record";
    EXPECT_EQ(count->freshMarks, 1);
    EXPECT_EQ(count->renamedOver, 1);
    EXPECT_EQ(count->copyMarks, 0);
    const KeptCopies opened = s.Find();
    ASSERT_EQ(opened.newestFirst.size(), static_cast<size_t>(copies));
    for (const KeptCopies::Copy& c : opened.newestFirst) {
      ASSERT_TRUE(c.savedAfter.has_value()) << c.name;
      EXPECT_TRUE(SameTime(*c.savedAfter, *s.clock)) << c.name << " " << TimeText(*c.savedAfter);
      EXPECT_FALSE(c.changedSince) << c.name;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(s.own)) names.push_back(e.path().filename().string());
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return IsFolderMarkName(n); }), 1)
        << "an unfinished mark was left";
  }
}

// A mark that is torn at any byte, empty, or says what cannot be (a save
// that ends in 2100, a tune read after its save ended, another version) is
// no mark: no copy is called older, none said to hold more. One that ended
// before the copy was kept says nothing of that copy. An old mark of a
// copy's own is not believed.
TEST(SaveMark, ATornEmptyOrForgedMarkIsNoMark) {
  Saved s;
  s.Plant("kept", At(*s.clock, -100));
  SaveMark valid;
  valid.tuneRead = At(*s.clock, -50);
  valid.ended = At(*s.clock, -40);
  valid.file = FileIdOf(s.fd.get(), s.st);
  valid.size = kNewBytes.size();
  valid.hash = HashOf(kNewBytes);
  const std::string whole = SaveMarkBytes(valid);
  s.WriteMark(whole);
  {
    const KeptCopies k = s.Find();
    ASSERT_EQ(k.newestFirst.size(), 1u);
    ASSERT_TRUE(k.newestFirst[0].savedAfter.has_value()) << "the whole mark, as written, is read";
    EXPECT_TRUE(SameTime(*k.newestFirst[0].savedAfter, valid.ended));
    EXPECT_FALSE(k.newestFirst[0].changedSince);
  }
  const auto with = [&](const std::function<void(SaveMark&)>& change) {
    SaveMark m = valid;
    change(m);
    return SaveMarkBytes(m);
  };
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"a save that ends in 2100", with([](SaveMark& m) { m.ended = {4102444800, 0}; })},
      {"a save that ended before the copy was kept",
       with([&](SaveMark& m) { m.tuneRead = At(*s.clock, -300), m.ended = At(*s.clock, -200); })},
      {"a tune read after its save ended", with([&](SaveMark& m) { m.tuneRead = At(*s.clock, -30); })},
      {"another version", "kept copies mark 2" + whole.substr(whole.find('\n'))},
      {"a hash of a kind not known", [&] {
         std::string b = whole;
         b.replace(b.find("hash x3:") + 5, 3, "x4:");
         return b;
       }()},
      {"a byte past its end", whole + "x"},
      {"an end line of another word", whole.substr(0, whole.size() - 4) + "fin\n"},
      {"nanoseconds of eight digits", [&] {
         std::string b = whole;
         const size_t at = b.find("read ") + 5;
         b.erase(b.find('.', at) + 1, 1);
         return b;
       }()},
      {"nanoseconds of ten digits", [&] {
         std::string b = whole;
         const size_t at = b.find("read ") + 5;
         b.insert(b.find('.', at) + 1, "0");
         return b;
       }()},
      {"nanoseconds out of range", [&] {
         std::string b = whole;
         const size_t at = b.find("ended ") + 6;
         b.replace(b.find('.', at) + 1, 9, "999999999x");
         return b;
       }()},
  };
  for (size_t n = 1; n < whole.size(); ++n) cases.push_back({"torn after " + std::to_string(n) + " bytes", whole.substr(0, n)});
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    s.WriteMark(bytes);

    const KeptCopies k = s.Find();

    ASSERT_EQ(k.newestFirst.size(), 1u);
    EXPECT_FALSE(k.newestFirst[0].savedAfter.has_value());
    EXPECT_FALSE(k.newestFirst[0].mayHoldMore);
  }
  // The mark an earlier version left beside the copy, with no mark of the folder's.
  fs::remove(s.MarkPath());
  std::ofstream(s.own + "/kept.saved") << (s.clock->tv_sec - 10) << ".0";
  const KeptCopies k = s.Find();
  ASSERT_EQ(k.newestFirst.size(), 1u);
  EXPECT_FALSE(k.newestFirst[0].savedAfter.has_value()) << "a copy's own mark was believed";
}

// A copy is older than a save only where it was certainly kept before the
// saved tune was read; one kept from then until the save ended, or too near
// either to tell, may hold what the file lacks; of one certainly kept later
// the save says nothing. The read takes a millisecond, and so does the fine
// clock's lead over the coarse one at the save's end: a copy within either
// is not ordered against it. As the save judges it, and as a later lookup
// reads its mark back. A save that does not know when its tune was read
// calls no copy older, then or later.
TEST(SaveMark, ACopyKeptAfterTheTuneWasReadIsNeverOlder) {
  struct Case {
    const char* name;
    long keptSeconds, keptNs;  // from when the tune's read began
    bool older, mayHoldMore;
  };
  constexpr long kMs = 1000000;
  // The tune is read from 0 to 1 ms, the save ends at 30 s (to 30 s 1 ms).
  for (const Case& c : {Case{"kept a nanosecond before the tune's read began", -1, 999999999, true, false},
                        Case{"kept long before", -500, 0, true, false},
                        Case{"kept a second before, a time of whole seconds", -1, 0, false, true},
                        Case{"kept as the tune's read began", 0, 0, false, true},
                        Case{"kept while the tune was read", 0, kMs / 2, false, true},
                        Case{"kept while the tune was on show", 10, 0, false, true},
                        Case{"kept within the tick the save ended in", 30, kMs / 2, false, true},
                        Case{"kept at the latest the save ended", 30, kMs, false, true},
                        Case{"kept a nanosecond after the latest the save ended", 30, kMs + 1, false, false}}) {
    for (const bool readKnown : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (readKnown ? "" : ", the save knows not when its tune was read"));
      Saved s;
      *s.tickNs = kMs;
      const struct timespec read = At(*s.clock, -30);
      s.Plant("kept", At(read, c.keptSeconds, c.keptNs));

      const KeptCopies atTheSave =
          s.SaveJudged(readKnown ? std::optional(FileMoment{read, At(read, 0, kMs)}) : std::nullopt);
      *s.clock = At(*s.clock, 600);
      const KeptCopies later = s.Find();

      for (const KeptCopies* k : {&atTheSave, &later}) {
        ASSERT_EQ(k->newestFirst.size(), 1u);
        const KeptCopies::Copy& copy = k->newestFirst[0];
        EXPECT_EQ(copy.savedAfter.has_value(), readKnown && c.older);
        if (copy.savedAfter) {
          EXPECT_TRUE(SameTime(*copy.savedAfter, At(read, 30, kMs))) << TimeText(*copy.savedAfter);
        }
        EXPECT_EQ(copy.mayHoldMore, readKnown && c.mayHoldMore);
        EXPECT_FALSE(copy.changedSince);
      }
    }
  }
}

// A mark whose save ended later than now is not believed: by the fine
// clock's reading of both, so that a save that ended within now's tick (its
// end's latest bound past now's coarse reading) is still believed.
TEST(SaveMark, AMarkIsBelievedUnlessItsSaveEndedAfterNow) {
  struct Case {
    const char* name;
    long endedNs;  // the mark's end, from now's coarse reading (now's fine one is 1 ms later)
    bool believed;
  };
  constexpr long kMs = 1000000;
  for (const Case& c : {Case{"ended within now's tick", kMs / 2, true}, Case{"ended as the fine clock reads now", kMs, true},
                        Case{"ended a nanosecond after now", kMs + 1, false}}) {
    SCOPED_TRACE(c.name);
    Saved s;
    *s.tickNs = kMs;
    s.Plant("kept", At(*s.clock, -100));
    SaveMark m;
    m.tuneRead = At(*s.clock, -50);
    m.ended = At(*s.clock, 0, c.endedNs);
    m.file = FileIdOf(s.fd.get(), s.st);
    m.size = kNewBytes.size();
    m.hash = HashOf(kNewBytes);
    s.WriteMark(SaveMarkBytes(m));

    const KeptCopies k = s.Find();

    ASSERT_EQ(k.newestFirst.size(), 1u);
    EXPECT_EQ(k.newestFirst[0].savedAfter.has_value(), c.believed);
  }
}

// "Changed since" a save is said where the file is not what that save left,
// by its identity and its bytes, however its times were set: not after a
// chmod nor after its times were moved, but after a one-byte change within
// the save's second with its times set back, after another tune of the same
// size was copied over it with its times kept, and where the file is not the
// one the save left.
TEST(SaveMark, ChangedSinceIsJudgedByTheFilesBytesNotItsTimes) {
  struct Case {
    const char* name;
    std::function<void(Saved& s)> act;
    bool changed;
  };
  const auto timesBack = [](const std::string& file, const struct stat& before) {
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  const Case cases[] = {
      {"unchanged", [](Saved&) {}, false},
      {"chmod", [](Saved& s) { ASSERT_EQ(::chmod(s.file.c_str(), 0600), 0); }, false},
      {"times moved back and forward (touch -d)",
       [](Saved& s) {
         const struct timespec times[2] = {{978307200, 0}, {::time(nullptr) + 86400, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, s.file.c_str(), times, 0), 0);
       },
       false},
      {"one byte changed within the save's second, times set back",
       [&](Saved& s) {
         const struct stat before = StatOfPath(s.file);
         const UniqueFd w(::open(s.file.c_str(), O_WRONLY | O_CLOEXEC));
         const uint8_t b = kNewBytes[1234] ^ 1;
         ASSERT_EQ(::pwrite(w.get(), &b, 1, 1234), 1);
         timesBack(s.file, before);
       },
       true},
      {"another tune of the same size copied over it, times kept",
       [&](Saved& s) {
         const struct stat before = StatOfPath(s.file);
         std::vector<uint8_t> other(kNewBytes.size(), 0x33);
         WriteBytes(s.file, other, 0644);
         timesBack(s.file, before);
       },
       true},
      {"cut short", [](Saved& s) { fs::resize_file(s.file, kNewBytes.size() / 2); }, true},
      {"not the file the save left: a later file given its number",
       [](Saved& s) {
         std::optional<SaveMark> m = ParseSaveMark(s.MarkBytes());
         ASSERT_TRUE(m.has_value());
         ASSERT_FALSE(m->file.birth.empty()) << "the file system tells no file from a later one";
         m->file.birth += m->file.birth.back() == '1' ? "2" : "1";
         s.WriteMark(SaveMarkBytes(*m));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Saved s;
    s.Plant("kept", At(*s.clock, -100));
    const KeptCopies atTheSave = s.SaveJudged(Exactly(At(*s.clock, -50)));
    ASSERT_EQ(atTheSave.newestFirst.size(), 1u);
    ASSERT_TRUE(atTheSave.newestFirst[0].savedAfter.has_value());
    EXPECT_FALSE(atTheSave.newestFirst[0].changedSince) << "the file as the save left it";
    ASSERT_TRUE(fs::exists(s.MarkPath()));

    c.act(s);
    const KeptCopies later = s.Find();

    ASSERT_EQ(later.newestFirst.size(), 1u);
    ASSERT_TRUE(later.newestFirst[0].savedAfter.has_value());
    EXPECT_EQ(later.newestFirst[0].changedSince, c.changed);
    EXPECT_TRUE(SameTime(later.fileChanged, StatOfPath(s.file).st_ctim)) << "the file's status change time";
  }
}

// The hash earlier versions wrote of `bytes`, as they wrote it: 16 hex
// digits, untagged.
std::string EarlierHashText(const std::vector<uint8_t>& bytes) {
  BytesHash h;
  h.Add(bytes);
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h.Value()));
  return text;
}

// A mark an earlier version left (its hash the earlier one, untagged) is read
// as it was written: the copy kept before its save is older than it, and the
// file changed since that save only where its bytes did.
TEST(SaveMark, AMarkOfAnEarlierVersionIsReadAsItWasWritten) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "a byte changed since, times set back" : "the file as that save left it");
    Saved s;
    s.Plant("kept", At(*s.clock, -100));
    const struct timespec read = At(*s.clock, -50), ended = At(*s.clock, -40);
    const auto timeText = [](const struct timespec& t) { return std::to_string(t.tv_sec) + ".000000000"; };
    s.WriteMark("kept copies mark 1\nread " + timeText(read) + "\nended " + timeText(ended) + "\ndev " +
                std::to_string(s.st.st_dev) + "\nino " + std::to_string(s.st.st_ino) + "\nbirth " +
                BirthText(BirthOf(s.fd.get())) + "\nsize " + std::to_string(kNewBytes.size()) + "\nhash " +
                EarlierHashText(kNewBytes) + "\nend\n");
    if (changed) {
      const struct stat before = StatOfPath(s.file);
      const UniqueFd w(::open(s.file.c_str(), O_WRONLY | O_CLOEXEC));
      const uint8_t b = kNewBytes[1234] ^ 1;
      ASSERT_EQ(::pwrite(w.get(), &b, 1, 1234), 1);
      const struct timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, s.file.c_str(), times, 0), 0);
    }

    const KeptCopies k = s.Find();

    ASSERT_EQ(k.newestFirst.size(), 1u);
    ASSERT_TRUE(k.newestFirst[0].savedAfter.has_value()) << "the earlier version's mark was not read";
    EXPECT_TRUE(SameTime(*k.newestFirst[0].savedAfter, ended));
    EXPECT_EQ(k.newestFirst[0].changedSince, changed);
  }
}

// Bytes of the file that cannot be read are not the bytes the save wrote:
// where a read fails, or the file ends before its size, the file is said to
// have changed since the save.
TEST(SaveMark, AFileWhoseBytesCannotBeReadChangedSince) {
  struct Case {
    const char* name;
    ssize_t result;  // of each read of the file
    int error;
  };
  for (const Case& c : {Case{"a read fails", -1, EIO}, Case{"a read is refused", -1, EACCES},
                        Case{"it ends before its size", 0, 0}}) {
    SCOPED_TRACE(c.name);
    Saved s;
    s.Plant("kept", At(*s.clock, -100));
    const KeptCopies atTheSave = s.SaveJudged(Exactly(At(*s.clock, -50)));
    ASSERT_EQ(atTheSave.newestFirst.size(), 1u);
    ASSERT_FALSE(atTheSave.newestFirst[0].changedSince) << "the file as the save left it";
    FileCalls calls = s.LookupCalls();
    const struct stat file = s.st;
    calls.pread = [file, c](int fd, void* bytes, size_t count, off_t at) -> ssize_t {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
        errno = c.error;
        return c.result;
      }
      return ::pread(fd, bytes, count, at);
    };
    KeptCopies later;
    {
      const ScopedFileCalls scoped(calls);
      later = FindKeptCopies(kSaveNames, s.fd.get(), s.st, Tidy::Yes, {});
    }

    ASSERT_EQ(later.newestFirst.size(), 1u);
    ASSERT_TRUE(later.newestFirst[0].savedAfter.has_value());
    EXPECT_TRUE(later.newestFirst[0].changedSince);
  }
}

// A mark that could not be renamed over the folder's mark was not written,
// and its unfinished file does not stay: the folder holds what it held.
TEST(SaveMark, AMarkThatCouldNotBeRenamedIsNotWrittenAndLeavesNothing) {
  Saved s;
  s.Plant("kept", At(*s.clock, -100));
  const auto names = [&] {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(s.own)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  };
  const std::vector<std::string> before = names();
  SaveMark m;
  m.tuneRead = At(*s.clock, -50);
  m.ended = At(*s.clock, -40);
  m.file = FileIdOf(s.fd.get(), s.st);
  const UniqueFd folder(::open(s.own.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  FileCalls c = s.LookupCalls();
  c.renameat = [](int, const char*, int, const char*) { return errno = EIO, -1; };
  bool written = true;
  {
    const ScopedFileCalls calls(c);
    written = WriteSaveMark(folder.get(), m);
  }

  EXPECT_FALSE(written);
  EXPECT_EQ(names(), before);
}

// A save that knows not when its tune was read (none given, or one later
// than its end) takes the mark of the save before away: that save is no
// longer the newest, and no copy is older than it any more.
TEST(SaveMark, ASaveWithoutAReadTimeTakesTheMarkBeforeAway) {
  struct Case {
    const char* name;
    long readFromNow;  // seconds; 0: none
  };
  for (const Case& c : {Case{"no read time", 0}, Case{"a read after the save's end", 100}}) {
    SCOPED_TRACE(c.name);
    Saved s;
    s.Plant("kept", At(*s.clock, -100));
    const KeptCopies first = s.SaveJudged(Exactly(At(*s.clock, -50)));
    ASSERT_EQ(first.newestFirst.size(), 1u);
    ASSERT_TRUE(first.newestFirst[0].savedAfter.has_value()) << "the first save's mark";
    *s.clock = At(*s.clock, 10);

    const KeptCopies later =
        s.SaveJudged(c.readFromNow == 0 ? std::nullopt : std::optional(Exactly(At(*s.clock, c.readFromNow))));

    EXPECT_FALSE(fs::exists(s.MarkPath()));
    ASSERT_EQ(later.newestFirst.size(), 1u);
    EXPECT_FALSE(later.newestFirst[0].savedAfter.has_value()) << "called older than the save before";
    EXPECT_FALSE(later.newestFirst[0].mayHoldMore);
  }
}

// A tune read is later than the save's end only past the fine clock's
// reading of that end: one read within the tick the save ended in (past the
// coarse clock's reading) leaves the save's mark, and the copy kept before
// is older than that save.
TEST(SaveMark, ATuneReadWithinTheTickTheSaveEndedInLeavesTheMark) {
  constexpr long kMs = 1000000;
  Saved s;
  *s.tickNs = kMs;
  s.Plant("kept", At(*s.clock, -100));

  const KeptCopies k = s.SaveJudged(Exactly(At(*s.clock, 0, kMs / 2)));

  EXPECT_TRUE(fs::exists(s.MarkPath())) << "the save's mark was taken away";
  ASSERT_EQ(k.newestFirst.size(), 1u);
  EXPECT_TRUE(k.newestFirst[0].savedAfter.has_value());
}

// A mark holds the file's birth as BirthOf gives it, of either kind, or
// none; each is read back as written, and the copies are judged by it: a
// birth of the other kind than the file's now is not compared with it,
// another of its own kind is another file.
TEST(SaveMark, AMarkWithABirthOfEitherKindIsReadBack) {
  Saved s;
  const std::string birth = BirthOf(s.fd.get());
  if (birth.empty()) GTEST_SKIP() << "the file system tells no file from a later one";
  const std::string otherKind = birth.front() == 'b' ? "g4294967294" : "b1700000000.5";
  struct Case {
    const char* name;
    std::string birth;
    bool changed;
  };
  const Case cases[] = {{"the file's own", birth, false},
                        {"of the other kind", otherKind, false},
                        {"none", "", false},
                        {"another of the file's kind", birth + "1", true}};
  s.Plant("kept", At(*s.clock, -100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveMark m;
    m.tuneRead = At(*s.clock, -50);
    m.ended = At(*s.clock, -40);
    m.file = {s.st.st_dev, s.st.st_ino, c.birth};
    m.size = kNewBytes.size();
    m.hash = HashOf(kNewBytes);
    s.WriteMark(SaveMarkBytes(m));

    const std::optional<SaveMark> read = ParseSaveMark(s.MarkBytes());
    const KeptCopies k = s.Find();

    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->file.birth, c.birth);
    ASSERT_EQ(k.newestFirst.size(), 1u);
    ASSERT_TRUE(k.newestFirst[0].savedAfter.has_value()) << "the mark was not believed";
    EXPECT_EQ(k.newestFirst[0].changedSince, c.changed);
  }
}

// A save that leaves no copy in the folder leaves no mark there either: the
// mark speaks only of copies.
TEST(SaveMark, NoMarkWhereNoCopyIsLeft) {
  Saved s;
  const KeptCopies k = s.SaveJudged(Exactly(At(*s.clock, -50)));
  EXPECT_TRUE(k.empty());
  EXPECT_FALSE(fs::exists(s.MarkPath())) << "a mark was left in a folder without copies";
}

// The mark is the save's own: a lookup after a save that worked finds the
// copies it left older than it, as of when it ended, and a later lookup reads
// that back from the folder's mark. The mark an earlier version left beside a
// copy is not believed, and goes with the folder when its last copy goes.
TEST(KeptCopyMarks, AMarkIsReadBackAndGoesWithItsCopy) {
  TempDir dir;
  const std::string file = dir.File("t.kora");
  WriteBytes(file, kNewBytes, 0644);
  const testing_support::StateHomeSet state(dir.File("home/state"));
  const std::string own =
      dir.File("home/state/" + std::string(kSaveNames.stateFolder) + "/" + testing_support::IdentityOf(file));
  PlantCopy(own, "kept", kSaveNames.copySuffix, kOldBytes, file, 100);
  std::ofstream(own + "/kept.saved") << ::time(nullptr) << ".0";
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  const struct stat st = StatOf(file);
  const std::vector<uint8_t> now = kNewBytes;
  const struct timespec ended{::time(nullptr) - 10, 5};
  FileCalls c = RealFileCalls();
  c.fileClock = [ended] { return Exactly(ended); };
  const ScopedFileCalls calls(c);

  const KeptCopies beforeSave = FindKeptCopies(kSaveNames, fd.get(), st, Tidy::Yes, {});
  MarkSaveWorked(kSaveNames, fd.get(), st, now, Exactly({ended.tv_sec - 50, 0}));
  const KeptCopies afterSave = FindKeptCopies(kSaveNames, fd.get(), st, Tidy::Yes, {});
  const KeptCopies onOpen = FindKeptCopies(kSaveNames, fd.get(), st, Tidy::Yes, {});

  ASSERT_EQ(beforeSave.newestFirst.size(), 1u);
  EXPECT_FALSE(beforeSave.newestFirst[0].savedAfter.has_value()) << "the copy's own mark was believed";
  for (const KeptCopies* k : {&afterSave, &onOpen}) {
    ASSERT_EQ(k->newestFirst.size(), 1u);
    ASSERT_TRUE(k->newestFirst[0].savedAfter.has_value());
    EXPECT_EQ(k->newestFirst[0].savedAfter->tv_sec, ended.tv_sec);
    EXPECT_EQ(k->newestFirst[0].savedAfter->tv_nsec, ended.tv_nsec);
    EXPECT_FALSE(k->newestFirst[0].changedSince);
  }
  EXPECT_TRUE(RemoveKeptCopies(kSaveNames, fd.get(), st, onOpen, RemovalGuard::Locked).left.empty());
  EXPECT_FALSE(fs::exists(own + "/kept" + std::string(kSaveNames.copySuffix)));
  EXPECT_FALSE(fs::exists(own + "/kept.saved")) << "a copy's own mark outlived it";
}

// A folder of copies that cannot be listed to its end says why, with the
// error of the read of the folder that failed, not of a call made after it;
// the copies listed before it are still read.
TEST(KeptCopyListing, AFolderReadFailingAfterItsFirstBatchIsUnlisted) {
  Saved s;
  for (const char* name : {"a", "b", "c"}) s.Plant(name, At(*s.clock, -100));
  FileCalls c = s.LookupCalls();
  auto reads = std::make_shared<int>(0);
  c.readFolder = [reads, real = c.readFolder](int folder, void* buffer, size_t size) -> ssize_t {
    if (++*reads == 2) return errno = EIO, -1;
    return real(folder, buffer, size);
  };
  // A call between the failing read and the lookup's end fails otherwise.
  c.fstatat = [real = c.fstatat](int folder, const char* name, struct stat* st, int flags) {
    if (std::string_view(name) == "b.copy") return errno = ENOENT, -1;
    return real(folder, name, st, flags);
  };
  KeptCopies k;
  {
    const ScopedFileCalls calls(c);
    k = FindKeptCopies(kSaveNames, s.fd.get(), s.st, Tidy::Yes, {});
  }

  EXPECT_EQ(*reads, 2);
  EXPECT_EQ(k.unlisted, "listing " + s.own + ": " + std::strerror(EIO));
  EXPECT_EQ(k.newestFirst.size(), 2u) << "the copies of the first batch";
}

// A lookup that may not tidy (no exclusive lock of the file: a save of it
// may be running) removes no copy: not one that holds what the file holds (a
// running save's copy, the file's way back until its write ends), nor one
// without a record (a save's copy whose record is still being written). One
// that may tidy removes both.
TEST(KeptCopyListing, ALookupThatMayNotTidyRemovesNoCopy) {
  for (const Tidy tidy : {Tidy::No, Tidy::Yes}) {
    SCOPED_TRACE(tidy == Tidy::No ? "may not tidy" : "may tidy");
    Saved s;
    const std::string same = s.Plant("same", At(*s.clock, -100), kNewBytes);
    const std::string unrecorded = s.Plant("unrecorded", At(*s.clock, -100));
    fs::remove(s.own + "/unrecorded.path");
    KeptCopies k;
    {
      const ScopedFileCalls calls(s.LookupCalls());
      k = FindKeptCopies(kSaveNames, s.fd.get(), s.st, tidy, {});
    }

    EXPECT_TRUE(k.newestFirst.empty()) << "neither holds what the file lacks";
    EXPECT_EQ(fs::exists(same), tidy == Tidy::No);
    EXPECT_EQ(fs::exists(unrecorded), tidy == Tidy::No);
  }
}

// Every listing of a folder gives its entries but its copies, then fails
// with EIO: a folder whose read fails after its first batch, the copies
// past that point.
FileCalls CopiesPastAFailingRead(FileCalls c) {
  auto reads = std::make_shared<int>(0);
  c.readFolder = [reads, real = c.readFolder](int fd, void* buffer, size_t size) -> ssize_t {
    if (++*reads % 2 == 0) return errno = EIO, -1;
    std::vector<char> all(size);
    const ssize_t n = real(fd, all.data(), size);
    if (n <= 0) return n;
    size_t given = 0;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(all.data() + at);
      if (!std::string_view(e->d_name).ends_with(kSaveNames.copySuffix)) {
        std::memcpy(static_cast<char*>(buffer) + given, e, e->d_reclen);
        given += e->d_reclen;
      }
      at += e->d_reclen;
    }
    return static_cast<ssize_t>(given);
  };
  return c;
}

// A listing that failed midway is no proof that no copy is left: neither an
// in-place save nor a tidy that listed the folder so removes the folder's
// mark (nor the folder), and the copy past the failing read stays.
TEST(KeptCopyListing, APartialListingRemovesNoMark) {
  for (const bool afterASave : {true, false}) {
    SCOPED_TRACE(afterASave ? "an in-place save" : "a tidy");
    Saved s;
    const std::string copy = s.Plant("kept", At(*s.clock, -100));
    (void)s.SaveJudged(Exactly(At(*s.clock, -50)));
    ASSERT_TRUE(fs::exists(s.MarkPath()));
    {
      const ScopedFileCalls calls(CopiesPastAFailingRead(s.LookupCalls()));
      if (afterASave) {
        MarkSaveWorked(kSaveNames, s.fd.get(), s.st, kNewBytes, Exactly(At(*s.clock, -50)));
      } else {
        EXPECT_FALSE(FindKeptCopies(kSaveNames, s.fd.get(), s.st, Tidy::Yes, {}).complete());
      }
    }

    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(s.MarkPath())) << "the mark went on a partial listing";
  }
}

// Copies the lookup had no time to read are named unread and left where they
// are, though they hold the file's bytes and the lookup tidies.
TEST(KeptCopyListing, UnreadCopiesAreNeverTidied) {
  Saved s;
  for (int i = 0; i < 5; ++i) s.Plant(testing_support::Numbered("c", i), At(*s.clock, -100 - i), kNewBytes);
  FileCalls c = s.LookupCalls();
  auto opened = std::make_shared<int>(0);
  c.openat = [opened, real = c.openat](int folder, const char* name, int flags, mode_t mode) {
    if (std::string_view(name).ends_with(".copy")) ++*opened;
    return real(folder, name, flags, mode);
  };
  const auto start = std::chrono::steady_clock::now();
  c.now = [opened, start] { return start + (*opened >= 1 ? std::chrono::hours(1) : std::chrono::hours(0)); };
  KeptCopies k;
  {
    const ScopedFileCalls calls(c);
    k = FindKeptCopies(kSaveNames, s.fd.get(), s.st, Tidy::Yes, {});
  }

  EXPECT_TRUE(k.newestFirst.empty()) << "the one read holds the file's bytes, and went";
  ASSERT_EQ(k.unread.size(), 4u);
  for (const KeptCopies::Copy& u : k.unread) EXPECT_TRUE(fs::exists(u.path)) << u.name;
  EXPECT_FALSE(fs::exists(s.own + "/c0.copy"));
}

// A copy's record says what the copy held when it was kept (its size and
// hash); records of earlier versions (the path alone, or with the birth)
// still read, and one whose content is not as written is not a record.
TEST(CopyRecord, ReadsBackWhatItWasWritten) {
  struct Case {
    const char* name;
    std::string bytes;
    Record state;
    std::optional<std::string> birth;
    std::optional<CopyContent> content;
  };
  const CopyContent content{70000, {HashKind::Xxh3, 0x0123456789abcdefULL}};
  const std::string path = "/tunes/t.kora";
  const std::string z(1, '\0');
  for (const Case& c : {
           Case{"path, birth and content", RecordBytes(path, "b17.5", content), Record::Complete, "b17.5", content},
           Case{"no birth, content", RecordBytes(path, "", content), Record::Complete, std::nullopt, content},
           Case{"path and birth, as an earlier version wrote", RecordBytes(path, "g5"), Record::Complete, "g5",
                std::nullopt},
           Case{"content of the earlier hash, as an earlier version wrote", path + z + "g5" + z + "70000-0123456789abcdef" + z,
                Record::Complete, "g5", CopyContent{70000, {HashKind::Earlier, 0x0123456789abcdefULL}}},
           Case{"a hash of a kind not known", path + z + "g5" + z + "70000-x4:0123456789abcdef" + z, Record::Unusable, {}, {}},
           Case{"the path alone", RecordBytes(path, ""), Record::Complete, std::nullopt, std::nullopt},
           Case{"a field too many", RecordBytes(path, "g5", content) + "x" + z, Record::Unusable, {}, {}},
           Case{"a birth not as BirthOf writes it", path + z + "x5" + z, Record::Unusable, {}, {}},
           Case{"a hash not in hex", path + z + "g5" + z + "70000-0123456789abcdeg" + z, Record::Unusable, {}, {}},
           Case{"a hash too short", path + z + "g5" + z + "70000-0123456789abcde" + z, Record::Unusable, {}, {}},
           Case{"a size led by zero", path + z + "g5" + z + "070000-0123456789abcdef" + z, Record::Unusable, {}, {}},
           Case{"no size", path + z + "g5" + z + "-0123456789abcdef" + z, Record::Unusable, {}, {}},
           Case{"torn within its content", RecordBytes(path, "g5", content).substr(0, path.size() + 10),
                Record::Unfinished, {}, {}},
       }) {
    SCOPED_TRACE(c.name);
    TempDir d;
    std::ofstream(d.File("r.path"), std::ios::binary) << c.bytes;
    const UniqueFd folder(::open(d.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    const RecordRead r = ReadRecord(folder.get(), "r.path");

    ASSERT_EQ(r.state, c.state);
    if (c.state != Record::Complete) continue;
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.birth, c.birth);
    ASSERT_EQ(r.content.has_value(), c.content.has_value());
    if (c.content) {
      EXPECT_EQ(r.content->size, c.content->size);
      EXPECT_EQ(r.content->hash, c.content->hash);
    }
  }
}

// A record that is not this user's own regular file is no record of this
// user's (Unusable), not one that could not be read (Unreadable): a link to
// a record, another user's record, a folder. Its copy is then neither found
// nor counted as unreadable, and the lookup is complete.
TEST(CopyRecord, AnotherUsersRecordOrALinkIsNoRecord) {
  struct Case {
    const char* name;
    std::function<void(const Saved& s, const std::string& record)> make;
  };
  const Case cases[] = {
      {"a link to a record",
       [](const Saved& s, const std::string& record) {
         const std::string elsewhere = s.dir.File("elsewhere.path");
         fs::rename(record, elsewhere);
         fs::create_symlink(elsewhere, record);
       }},
      {"another user's record", [](const Saved&, const std::string& record) {
         ASSERT_EQ(::chown(record.c_str(), 5002, 5002), 0) << std::strerror(errno);
       }},
      {"a folder", [](const Saved&, const std::string& record) {
         fs::remove(record);
         fs::create_directory(record);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Saved s;
    s.Plant("kept", At(*s.clock, -100));
    c.make(s, s.own + "/kept.path");
    const UniqueFd folder(::open(s.own.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    EXPECT_EQ(ReadRecord(folder.get(), "kept.path").state, Record::Unusable);
    const KeptCopies k = s.Find();
    EXPECT_TRUE(k.newestFirst.empty());
    EXPECT_EQ(k.unreadable, 0u) << k.unreadableWhy;
    EXPECT_TRUE(k.complete());
  }
}

// The copy a save keeps has a record that says what it holds.
TEST(CopyRecord, AKeptCopysRecordSaysWhatItHolds) {
  Saved s;
  KeptCopy copy;
  std::string why;
  ASSERT_TRUE(copy.Make(kSaveNames, s.fd.get(), s.st, s.file, why)) << why;
  copy.Keep();
  const std::string name = fs::path(copy.path()).filename().string();
  const UniqueFd folder(::open(s.own.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

  const RecordRead r = ReadRecord(folder.get(), RecordOf(name, kSaveNames.copySuffix));

  ASSERT_EQ(r.state, Record::Complete);
  ASSERT_TRUE(r.content.has_value());
  EXPECT_EQ(r.content->size, kNewBytes.size());
  EXPECT_EQ(r.content->hash, HashOf(kNewBytes));
}

// A save judges the copies whose records say they hold other bytes without
// reading them, however many there are; a hash that is equal is not trusted
// alone: a copy of other bytes with that hash stays, and one that holds the
// bytes written goes. So are the copies an earlier version kept, their
// records holding its hash, as it wrote them, alone or beside copies kept now.
TEST(CopyRecord, ACopyIsReadOnlyWhereItsRecordDoesNotTellItApart) {
  enum class Records { Now, Earlier, Both };
  for (const Records records : {Records::Now, Records::Earlier, Records::Both}) {
    SCOPED_TRACE(records == Records::Now       ? "records as written now"
                 : records == Records::Earlier ? "records of an earlier version"
                                               : "records of both");
    Saved s;
    bool earlier = records == Records::Earlier;
    const auto plant = [&](const std::string& name, const std::vector<uint8_t>& bytes,
                           const std::vector<uint8_t>& hashed) {
      s.Plant(name, At(*s.clock, -100), bytes);
      std::ofstream record(s.own + "/" + name + ".path", std::ios::binary | std::ios::trunc);
      if (earlier) {
        record << s.file << '\0' << BirthOf(s.fd.get()) << '\0' << bytes.size() << '-' << EarlierHashText(hashed) << '\0';
      } else {
        record << RecordBytes(s.file, BirthOf(s.fd.get()), CopyContent{bytes.size(), HashOf(hashed)});
      }
    };
    std::vector<uint8_t> other = kNewBytes;
    other.back() ^= 1;
    for (int i = 0; i < 20; ++i) {
      if (records == Records::Both) earlier = i % 2 == 1;
      plant("differs" + std::to_string(i), other, other);
    }
    plant("forged", other, kNewBytes);
    plant("same", kNewBytes, kNewBytes);
    std::vector<std::string> expectOpened{"forged.copy", "same.copy"};
    if (records == Records::Both) {
      // Judged first (newest first, then by name), with the other kind.
      earlier = !earlier;
      plant("sameother", kNewBytes, kNewBytes);
      expectOpened.push_back("sameother.copy");
    }
    // Of another size, its record of an earlier version (no content): told
    // apart by its size alone.
    std::vector<uint8_t> longer = kNewBytes;
    longer.push_back(0x5A);
    s.Plant("longer", At(*s.clock, -100), longer);
    FileCalls c = s.LookupCalls();
    auto opened = std::make_shared<std::vector<std::string>>();
    c.openat = [opened, real = c.openat](int folder, const char* name, int flags, mode_t mode) {
      if (std::string_view(name).ends_with(".copy")) opened->push_back(name);
      return real(folder, name, flags, mode);
    };
    KeptCopies k;
    {
      const ScopedFileCalls calls(c);
      k = FindKeptCopies(kSaveNames, s.fd.get(), s.st, Tidy::Yes, {});
    }

    std::sort(opened->begin(), opened->end());
    EXPECT_EQ(*opened, expectOpened);
    EXPECT_EQ(k.newestFirst.size(), 22u);
    EXPECT_TRUE(fs::exists(s.own + "/forged.copy")) << "a copy of other bytes went for its hash";
    EXPECT_FALSE(fs::exists(s.own + "/same.copy")) << "the copy of the bytes written stayed";
    EXPECT_FALSE(fs::exists(s.own + "/sameother.copy")) << "the copy of the bytes written stayed";
  }
}

// The mark of a save of another file, in this file's folder of copies, is no
// mark: linked in from that file's folder (one inode, two folders), or
// naming another device or inode than the folder is named after. Else a
// file nobody touched is called changed since a save, and its copy older
// than that save.
TEST(SaveMark, AMarkOfAnotherFileIsNoMark) {
  struct Case {
    const char* name;
    std::function<void(Saved& s, const std::string& otherMark)> put;
  };
  const auto changed = [](const std::function<void(SaveMark&)>& change) {
    return [change](Saved& s, const std::string&) {
      std::optional<SaveMark> m = ParseSaveMark(s.MarkBytes());
      ASSERT_TRUE(m.has_value());
      change(*m);
      s.WriteMark(SaveMarkBytes(*m));
    };
  };
  const Case cases[] = {
      {"linked in from another file's folder",
       [](Saved& s, const std::string& otherMark) {
         fs::remove(s.MarkPath());
         ASSERT_EQ(::link(otherMark.c_str(), s.MarkPath().c_str()), 0) << std::strerror(errno);
       }},
      {"naming another device", changed([](SaveMark& m) { m.file.dev += 1; })},
      {"naming another inode", changed([](SaveMark& m) { m.file.ino += 1; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Saved s;
    s.Plant("kept", At(*s.clock, -100));
    // Another file, with a copy of its own, saved in place: its tune read after that copy was kept.
    const std::string other = s.dir.File("u.kora");
    WriteBytes(other, kOldBytes, 0644);
    const UniqueFd otherFd(::open(other.c_str(), O_RDONLY | O_CLOEXEC));
    const struct stat otherSt = StatOfPath(other);
    const std::string otherOwn = fs::path(s.own).parent_path().string() + "/" + IdentityOf(otherSt);
    PlantCopy(otherOwn, "kept", kSaveNames.copySuffix, kNewBytes, other, 100);
    {
      const ScopedFileCalls calls(s.LookupCalls());
      MarkSaveWorked(kSaveNames, otherFd.get(), otherSt, kOldBytes, Exactly(At(*s.clock, -50)));
    }
    ASSERT_TRUE(fs::exists(otherOwn + "/" + kFolderMarkName));
    // And this file's own mark of a save alike, before it is changed.
    const KeptCopies ownMark = s.SaveJudged(Exactly(At(*s.clock, -50)));
    ASSERT_EQ(ownMark.newestFirst.size(), 1u);
    ASSERT_TRUE(ownMark.newestFirst[0].savedAfter.has_value()) << "its own mark";

    c.put(s, otherOwn + "/" + kFolderMarkName);
    const KeptCopies k = s.Find();

    ASSERT_EQ(k.newestFirst.size(), 1u);
    EXPECT_FALSE(k.newestFirst[0].savedAfter.has_value()) << "called older than another file's save";
    EXPECT_FALSE(k.newestFirst[0].changedSince);
    EXPECT_FALSE(k.newestFirst[0].mayHoldMore);
  }
}

// A mark a save was killed while writing ("saved-<letters>.new") goes at the
// next save that writes the folder's mark, whether it knows when its tune was
// read or not; nothing else is taken for one: no name of another pattern, no
// folder or link by that name.
TEST(SaveMark, TheNextSaveRemovesAMarkLeftUnfinished) {
  struct Case {
    const char* name;
    const char* left;
    enum Kind { File, Folder, Link } kind;
    bool goes;
  };
  const Case cases[] = {
      {"a mark left unfinished", "saved-Ab3xY9.new", Case::File, true},
      {"one of one letter", "saved-q.new", Case::File, true},
      {"a folder by that name", "saved-Ab3xY9.new", Case::Folder, false},
      {"a link by that name", "saved-Ab3xY9.new", Case::Link, false},
      {"no letters", "saved-.new", Case::File, false},
      {"a dot among the letters", "saved-Ab.3.new", Case::File, false},
      {"more after .new", "saved-Ab3xY9.new.keep", Case::File, false},
      {"another name before", "kept-Ab3xY9.new", Case::File, false},
  };
  for (const Case& c : cases) {
    for (const bool readKnown : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (readKnown ? "" : ", the save knows not when its tune was read"));
      Saved s;
      s.Plant("kept", At(*s.clock, -100));
      const std::string left = s.own + "/" + c.left, target = s.dir.File("target");
      std::ofstream(target) << "not a mark";
      if (c.kind == Case::File) std::ofstream(left) << SaveMarkBytes({}).substr(0, 30);
      if (c.kind == Case::Folder) fs::create_directory(left);
      if (c.kind == Case::Link) fs::create_symlink(target, left);

      const KeptCopies k = s.SaveJudged(readKnown ? std::optional(Exactly(At(*s.clock, -50))) : std::nullopt);

      EXPECT_EQ(fs::exists(fs::symlink_status(left)), !c.goes);
      EXPECT_TRUE(fs::exists(target));
      EXPECT_EQ(fs::exists(s.MarkPath()), readKnown) << "the save's own mark";
      ASSERT_EQ(k.newestFirst.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace files
