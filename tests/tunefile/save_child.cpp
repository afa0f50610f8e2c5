/*
 * Runs an action on a fresh CKVX in a forked child, so that a test can change the user,
 * environment, limits and file calls, or let the process be killed, without touching the test
 * process. StartChild sets up the child and sends its result and boxes through a pipe; FinishChild
 * reads that report, reaps the child and rebuilds an Outcome. Around this pair stand helpers that
 * prepare files and folders, hook the steps of a save, and build the expected box texts word for
 * word, so a change of wording in the program must be made here too.
 */
#include "tunefile/save_child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>

#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "tunefile/global_layout.h"
#include "tunefile/tune_file_format.h"
#include "support/tune_file_builder.h"

namespace tune::save_child {

using namespace files;
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The limit serves twice: as the child's own alarm, and as the parent's deadline for the report,
// counted from the call of FinishChild.
constexpr unsigned kTimeLimitSeconds = 120;

// The file dialog of the child running now, which OpenChosen answers.
platform::ScriptedFileDialog* childDialog = nullptr;

// The peak is in kilobytes on Linux and does not fall when memory is freed. A difference of two
// calls therefore shows only growth beyond the earlier peak.
long PeakKb() {
  rusage r {};
  ::getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss;
}

}  // namespace

// The size makes a save or copy take many steps: copied in the 16384-byte pieces of EachStep,
// 400000 bytes need at least 25 calls.
const std::vector<uint8_t> kOldBytes(400000, 0xCC);

// The mode is set after the writing, so a read-only mode does not hinder the write and the umask
// takes nothing from it.
void WriteOld(const std::string& path, mode_t mode) {
  testing_support::TuneFileBuilder().Raw(kOldBytes).WriteTo(path);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Unmounts /proc for this process alone (a mount namespace of its own).
bool LeaveProc() {
  // The mounts are made private before /proc is unmounted, or the unmount could spread to the
  // namespace the child came from. The last check makes sure that no other /proc shows through.
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::umount2("/proc", MNT_DETACH) == 0 && ::access("/proc/self", F_OK) != 0;
}

// Returns while the child may still be running, so a test can act in between; the Child must then
// go to FinishChild. The parent's write end closes on return, which lets the reader see the end of
// the pipe once the child is gone. If no pipe can be made, an empty Child comes back.
Child StartChild(const ChildRun& how, const std::function<bool(CKVX&)>& action) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  UniqueFd from(fds[0]), to(fds[1]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(kTimeLimitSeconds);
    // With its own read end open, the child could block forever on a full pipe after the parent
    // had gone.
    from.Reset();
    // This comes before the change of user, since unsharing and unmounting need privileges that
    // the other user lacks. The exit codes 6, 4 and 3 tell the failed step apart in FinishChild's
    // message.
    if (how.noProc && !LeaveProc()) ::_exit(6);
    if (how.fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      // The limit holds for regular files and not for pipes, so the report still gets through.
      const rlimit lim{*how.fileSizeLimit, *how.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Only root can take another user's identity; a test run by anyone else keeps its own user
    // here.
    if (how.as && ::geteuid() == 0 && !BecomeUser(*how.as)) ::_exit(4);
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("HOME");
    // Both variables were cleared first, so the child does not inherit the tester's own state
    // folder; what ChildRun leaves out stays unset.
    if (!how.stateHome.empty()) ::setenv("XDG_STATE_HOME", how.stateHome.c_str(), 1);
    if (how.home) ::setenv("HOME", how.home->c_str(), 1);
    std::optional<ScopedFileCalls> calls;
    if (how.calls) calls.emplace(*how.calls);
    platform::RecordingMessageBox box;
    box.Script(how.answers);
    platform::ScriptedFileDialog dialog;
    // The pointer is set in the child's copy of memory alone, and before the action runs, because
    // OpenChosen goes through it.
    childDialog = &dialog;
    CKVX kvx({&box, &dialog});
    const long before = PeakKb();
    const bool ok = action(kvx);
    // The report is a run of fields that each end in a NUL, since box texts contain line breaks.
    // The first holds three numbers, as in "1 0 512" for a success with modified at 0 and 512 KB
    // of growth; four more follow for each box.
    std::string out = std::to_string(ok) + " " + std::to_string(kvx.modified) + " " +
                      std::to_string(PeakKb() - before) + '\0';
    for (const auto& m : box.shown) {
      out += m.text + '\0' + m.caption + '\0' + std::to_string(int(m.icon)) + '\0' + std::to_string(int(m.buttons)) +
             '\0';
    }
    // A report larger than the pipe blocks here until FinishChild reads it. Leaving by _exit runs
    // no destructors or exit handlers, so what fork copied from the test is not torn down a second
    // time.
    const ssize_t w = ::write(to.get(), out.data(), out.size());
    ::_exit(w == static_cast<ssize_t>(out.size()) ? 0 : 3);
  }
  return {pid, std::move(from)};
}

// The pipe is read to its end before the child is waited for; the other way round, a child blocked
// on a full pipe would never end.
Outcome FinishChild(Child& child) {
  std::string got;
  char buf[4096];
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLimitSeconds);
  bool late = false;
  for (;;) {
    // The time left is worked out anew in each round, so the limit covers the whole report and not
    // each single read.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{child.from.get(), POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      late = true;
      break;
    }
    const ssize_t n = ::read(child.from.get(), buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  if (late) {
    ADD_FAILURE() << "the child did not end, or its pipe was left open, within " << kTimeLimitSeconds << " s";
    ::kill(child.pid, SIGKILL);
  }
  child.from.Reset();
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  Outcome o;
  // Death by SIGKILL counts as an outcome and not as a failure, so an action may kill its own
  // process in the middle of a step. The report is written last, so result and messages then keep
  // their defaults. Another signal or a nonzero exit status fails the test.
  o.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (o.killed) return o;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child, status " << status;
  std::vector<std::string> parts;
  // A field without its closing NUL is dropped, so a report cut short does not yield half a text.
  for (size_t at = 0, end; (end = got.find('\0', at)) != std::string::npos; at = end + 1) {
    parts.push_back(got.substr(at, end - at));
  }
  if (parts.empty()) return o;
  int result = 0, modified = 0;
  std::istringstream(parts[0]) >> result >> modified >> o.peakGrowthKb;
  o.result = result != 0;
  o.modified = static_cast<uint8_t>(modified);
  // With one box there are five parts, and i = 1 passes since 4 < 5. The icon is sent before the
  // buttons but Message takes the buttons first, hence parts[i + 3] before parts[i + 2]. The owner
  // is not sent and is filled in as the main window.
  for (size_t i = 1; i + 3 < parts.size(); i += 4) {
    o.messages.push_back({platform::Owner::MainWindow, parts[i], parts[i + 1],
                          static_cast<platform::Buttons>(std::stoi(parts[i + 3])),
                          static_cast<platform::Icon>(std::stoi(parts[i + 2]))});
  }
  return o;
}

Outcome RunInChild(const ChildRun& how, const std::function<bool(CKVX&)>& action) {
  Child child = StartChild(how, action);
  return FinishChild(child);
}

// The flag is raised first, so that Outcome::modified shows whether the save changed it.
bool SaveBlank(const std::string& path, CKVX& kvx) {
  kvx.modified = 1;
  return kvx.SaveAs(path);
}

Outcome SaveInChild(const std::string& path, const ChildRun& how) {
  return RunInChild(how, [&path](CKVX& kvx) { return SaveBlank(path, kvx); });
}

// Puts the object in the state of having `path` loaded without reading it, then reloads. Success
// is judged by whether the tune is still tied to that path afterwards.
bool Reopen(const std::string& path, CKVX& kvx) {
  kvx.path = path;
  kvx.loaded = 1;
  kvx.Reload();
  return kvx.path == path;
}

// Works only inside a child made by StartChild; elsewhere childDialog is null.
bool OpenChosen(const std::string& path, CKVX& kvx) {
  childDialog->Script(path);
  return kvx.Open();
}

Outcome OpenInChild(const std::string& path, const ChildRun& how) {
  return RunInChild(how, [&path](CKVX& kvx) { return OpenChosen(path, kvx); });
}

Outcome RescanInChild(const std::string& path, const ChildRun& how) {
  return RunInChild(how, [&path](CKVX& kvx) { return Reopen(path, kvx); });
}

// The file can be written but nothing can be created beside it, which rules out a save by a new
// file and a rename. Root is not held back by modes, so under root the file goes to kNobody, and
// the child should run as that user. The folder is closed last, because the file must be created
// in it first.
std::string WritableFileInClosedFolder(TempDir& d) {
  const std::string file = d.File("closed/t.kora");
  fs::create_directory(d.File("closed"));
  WriteOld(file, 0644);
  if (::geteuid() == 0) {
    EXPECT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  }
  EXPECT_EQ(::chmod(d.File("closed").c_str(), 0555), 0);
  return file;
}

// The outer folder is opened to 0755 so that the other user can pass through it, and `home` is
// handed over so that state can be written there.
std::string InPlaceFileOfNobody(TempDir& d) {
  EXPECT_EQ(::chmod(d.path().c_str(), 0755), 0);
  fs::create_directory(d.File("home"));
  GiveTo(d.File("home"), kNobodyUser);
  return WritableFileInClosedFolder(d);
}

// Calls `before` ahead of each hooked step, so a callback that kills the process leaves that step
// undone. Writes are cut to `writeChunk` bytes, which must be above zero for a write to advance:
// 400000 bytes at 4096 take at least 98 calls. Each hook holds its own copy of `before`, so a
// counter in it must be held by reference or pointer.
FileCalls EachStep(std::function<void()> before, size_t writeChunk) {
  FileCalls c = RealFileCalls();
  c.pwrite = [before, writeChunk](int fd, const void* p, size_t n, off_t at) {
    before();
    return ::pwrite(fd, p, std::min(n, writeChunk), at);
  };
  c.copyRange = [before, real = c.copyRange](int from, int to, off_t at, size_t n) {
    before();
    return real(from, to, at, std::min<size_t>(n, 16384));
  };
  c.truncate = [before](int fd, off_t length) {
    before();
    return ::ftruncate(fd, length);
  };
  c.syncFile = [before](int fd) {
    before();
    return ::fsync(fd);
  };
  c.syncFolder = [before](int fd) {
    before();
    return ::fsync(fd);
  };
  c.mkdirat = [before](int folder, const char* name, mode_t mode) {
    before();
    return ::mkdirat(folder, name, mode);
  };
  c.unlinkat = [before](int folder, const char* name, int flags) {
    before();
    return ::unlinkat(folder, name, flags);
  };
  // The rename itself is not replaced; this hook only announces it.
  c.beforeRename = [before](int) { before(); };
  return c;
}

// Test names in GoogleTest take letters, digits and underscores. Different texts can end up the
// same, as "a-b" and "a.b" both give "a_b", so the inputs must differ in more than punctuation.
std::string CaseNameOf(std::string text) {
  for (char& ch : text) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return text;
}

// A missing folder gives an empty list through `ec` instead of an exception. The paths are sorted
// because a folder is listed in no set order.
std::vector<std::string> KeptCopyFiles(const TempDir& d) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(d.File("home/state/tunediff"), ec)) {
    if (e.path().extension() == ".kora") found.push_back(e.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string LocalMinute(const struct timespec& t) {
  struct tm local {};
  char text[64] = {};
  ::localtime_r(&t.tv_sec, &local);
  ::strftime(text, sizeof text, "%Y-%m-%d at %H:%M", &local);
  return text;
}

namespace {

std::string Many(size_t n, const char* one, const char* many) {
  return (n == 1 ? "There is 1 " + std::string(one) : "There are " + std::to_string(n) + " " + many);
}

}  // namespace

// Builds what follows the opening sentence of a box about kept copies. A whole newest copy leads
// to its path, its age against the last save and the counts of the others; without one, the counts
// alone are told. The ending then either says that the copies stay or asks whether to remove them.
std::string CopiesLines(const std::string& file, const CopiesSeen& c, bool fileWhole, Ending ending) {
  // The newest whole copy counts as one beside the three counts: one newer, the newest and two
  // older make 4, so the closing sentence is in the plural.
  const size_t all = c.newer + c.older + (c.newest.empty() ? 0 : 1) + c.notRead;
  const bool asks = ending == Ending::Asks || ending == Ending::AsksUnguarded;
  std::string t;
  if (c.windowHolds) t += "\n\n" + OnShow({"Tunediff"}, SaveCan::WriteBack, false, c.then);
  if (!c.onShowFirst.empty()) t += "\n\n" + OnShow(c.onShowFirst, SaveCan::WriteBack, false, c.then);
  if (!c.newest.empty()) {
    // The time is read from the copy itself, so this must be called while the copy still stands.
    t += "\n\nIts newest earlier version that reads as a whole tune file, kept on " +
         LocalMinute(StatOf(c.newest).st_mtim) + ", is:\n" + c.newest;
    if (!c.onShowAfter.empty()) {
      const bool one = c.onShowAfter.size() == 1;
      t += "\nThat copy was kept after the " + std::string(one ? "tune" : "tunes") + " on show in " +
           c.onShowAfter[0] + (one ? "" : " and " + c.onShowAfter[1]) + (one ? " was" : " were") + " read.";
      t += "\n\n" + OnShow(c.onShowAfter, SaveCan::WriteBack, true, c.then);
    }
    // Of the sentences that date the copy at most one is used, and mayHoldMore wins over a known
    // later save. A damaged file with neither gets none. Each sentence begins with a line break,
    // so the one added before `known` leaves an empty line.
    std::string known;
    if (c.mayHoldMore) {
      known += "\nThat copy was kept after the tune of the file's last save was read, and may hold changes the file "
               "lacks.";
    } else if (c.savedAfter) {
      known += "\nA save of the file worked on " + LocalMinute(*c.savedAfter) +
               ", after that copy was kept, so that copy is older than that save.";
      if (c.changedSince) known += " The file has changed since that save (last on " + LocalMinute(*c.changedSince) + ").";
    } else if (fileWhole) {
      // No save is known to date the copy: it may hold what the file lacks.
      known += "\nNo save of the file is known to have worked since that copy was kept, so it may hold changes the "
               "file lacks.";
    }
    if (c.newer > 0) {
      known += "\n" + Many(c.newer, "newer copy", "newer copies") + " in " + c.folder + " that " +
               (c.newer == 1 ? "does" : "do") + " not read as a whole tune file.";
    }
    if (c.older > 0) known += "\n" + Many(c.older, "older copy", "older copies") + " in " + c.folder + ".";
    if (c.notRead > 0) {
      known += "\n" + Many(c.notRead, "more copy", "more copies") + " in " + c.folder + " that " +
               (c.notRead == 1 ? "was" : "were") + " not read.";
    }
    if (!known.empty()) t += "\n" + known;
    t += "\n\n";
    t += fileWhole ? "To look at it, open that copy; it can be saved under another name."
                   : "To go back to it, open that copy or copy it over " + file + ".";
    // Without a question the closing sentence goes on in this paragraph; with one, the question
    // starts its own.
    if (!asks) t += " ";
  } else {
    if (c.newer > 0) {
      t += "\n\nIts earlier contents are kept in " + std::to_string(c.newer) + (c.newer == 1 ? " copy" : " copies") +
           " in " + c.folder + ", but " + (c.newer == 1 ? "it does not read" : "none of them reads") +
           " as a whole tune file.";
    }
    if (c.notRead > 0) {
      t += "\n\n" + Many(c.notRead, "more copy", "more copies") + " in " + c.folder + " that " +
           (c.notRead == 1 ? "was" : "were") + " not read.";
    }
    if (!asks) t += "\n\n";
  }
  if (!asks) t += all > 1 ? "The copies stay until you remove them." : "The copy stays until you remove it.";
  if (ending == Ending::Unguarded || ending == Ending::AsksUnguarded) {
    t += "\n\nThe file system grants no lock on this file, so this holds only if no other program is saving it now.";
  }
  if (asks) t += std::string("\n\n") + (all > 1 ? "Remove the copies now?" : "Remove the copy now?");
  return t;
}

std::string FileState(const std::string& file, bool whole) {
  return file + (whole ? " reads as a whole tune file. Copies of earlier versions of it are kept."
                       : " does not read as a whole tune file.");
}

std::string CopiesBox(const std::string& file, const CopiesSeen& c, bool whole, Ending ending) {
  return FileState(file, whole) + CopiesLines(file, c, whole, ending);
}

// A copy that does not read whole is passed as one newer copy with no newest, which leads
// CopiesLines to say that it does not read. Either way one copy is counted, so the ending is in
// the singular.
std::string DamagedSaveBox(const std::string& file, const std::string& copy, bool whole, bool copyWhole,
                           bool windowHolds) {
  CopiesSeen c{fs::path(copy).parent_path()};
  if (copyWhole) {
    c.newest = copy;
  } else {
    c.newer = 1;
  }
  c.windowHolds = windowHolds;
  c.then = CopiesSeen::Then::SaveAs;  // a save to that path just failed
  return "Saving " + file + " failed. " +
         (whole ? "The file still reads as a whole tune file."
                : "The file is damaged: it does not read as a whole tune file.") +
         CopiesLines(file, c, whole);
}

// Takes one or two slots; the first decides nothing but its name, while the number picks "it" or
// "them" throughout. Then::SaveAs returns early, whatever `can` says, and Then::SaveQuestion
// changes only the cases where a save at the path is doubtful or impossible.
std::string OnShow(const std::vector<std::string>& slots, SaveCan can, bool withoutCopy, CopiesSeen::Then then) {
  const bool one = slots.size() == 1;
  const std::string in = one ? slots[0] : slots[0] + " and " + slots[1];
  std::string t = one ? "The tune on show for it in " + in + " is whole, and counts as not saved: "
                      : "The tunes on show for it in " + in + " are whole, and count as not saved: ";
  const std::string them = one ? "it" : "them";
  const std::string without = withoutCopy ? ", but without what that copy holds" : "";
  if (then == CopiesSeen::Then::SaveAs) return t + "Save As writes " + them + " under another name" + without + ".";
  const std::string orSaveAs =
      then == CopiesSeen::Then::SaveOrSaveAs ? ", or Save As writes " + them + " under another name" : "";
  switch (can) {
    case SaveCan::WriteBack:
      return t + (one ? "saving it" : "saving either") + " writes the file back whole" + without + orSaveAs + ".";
    case SaveCan::WriteAnew:
      return t + (one ? "saving it" : "saving either") + " writes the file there anew" + orSaveAs + ".";
    case SaveCan::NotKnown:
      if (then == CopiesSeen::Then::SaveQuestion) {
        return t + "what stands at that path could not be checked, so Yes may fail to save " + them + " there; " +
               them + (one ? " then stays" : " then stay") + " on show, where Save As can save " + them +
               " under another name.";
      }
      return t + "what stands at that path could not be checked, so saving " + them + " there may fail; Save As "
             "writes " + them + " under another name" + without + ".";
    case SaveCan::SaveAsOnly:
    case SaveCan::NotAFile: {
      const std::string cannot = can == SaveCan::SaveAsOnly ? "its folder takes no new file, so "
                                                            : "nothing but a tune file can be written there, so ";
      if (then == CopiesSeen::Then::SaveQuestion) {
        return t + cannot + (one ? "it cannot" : "neither can") + " be saved at that path: Yes leaves " + them +
               " on show, where Save As can save " + them + " under another name.";
      }
      return t + cannot + "only Save As can save " + them + ", under another name.";
    }
  }
  // A value outside the cases above gives the opening sentence alone.
  return t;
}

std::string NotWholeBox(const std::string& file, const std::vector<std::string>& slots, CopiesSeen::Then then) {
  return file + " does not read as a whole tune file. " + OnShow(slots, SaveCan::WriteBack, false, then);
}

std::string GoneBox(const std::string& file, const std::vector<std::string>& slots, SaveCan can,
                    CopiesSeen::Then then) {
  return file + ": there is no file at that path now. " + OnShow(slots, can, false, then);
}

// Undoes CopiesLines: takes the newest copy's path back out of a box, or nothing if the box is
// about another file or names no copy. The space after `file` keeps a longer path with the same
// beginning from matching. kIn must stay the same as the sentence built there, and 6 is the length
// of ", is:" with its line break.
std::optional<std::string> NewestCopyIn(const std::string& text, const std::string& file) {
  static const std::string kIn = "\n\nIts newest earlier version that reads as a whole tune file, kept on ";
  const size_t at = text.find(kIn);
  if (!(text.starts_with(file + " ") || text.starts_with("Saving " + file + " ")) || at == std::string::npos) {
    return std::nullopt;
  }
  const size_t from = text.find(", is:\n", at) + 6;
  return text.substr(from, text.find('\n', from) - from);
}

// The name and the slots marked present set these bytes apart from NewTune, so a test can tell
// which of the two a file holds.
std::vector<uint8_t> OldTune() {
  CKVX old;
  old.data().global.SetText(global::kName, global::kNameSize, "Old");
  for (int slot = 0; slot < kSlotCount; ++slot) old.data().global.Set<int32_t>(global::SlotPresent(slot), 1);
  return SerializeTune(old.data());
}
std::string CarTune(testing_support::TempDir& dir) {
  std::filesystem::create_directory(dir.File("tunes"));
  const std::string file = dir.File("tunes/car.kora");
  WriteBytes(file, OtherTune("Car"));
  return file;
}
std::vector<uint8_t> OtherTune(const char* name) {
  CKVX other;
  other.data().global.SetText(global::kName, global::kNameSize, name);
  return SerializeTune(other.data());
}
std::vector<uint8_t> NewTune() { return SerializeTune(CKVX().data()); }
// Looks like a save in place that stopped halfway: the first half of the new bytes lies over the
// old ones, and the old length stays.
std::vector<uint8_t> TornTune() {
  std::vector<uint8_t> torn = OldTune();
  const std::vector<uint8_t> now = NewTune();
  std::copy(now.begin(), now.begin() + static_cast<long>(now.size() / 2), torn.begin());
  return torn;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  testing_support::TuneFileBuilder().Raw(bytes).WriteTo(path);
}

// Adds the ending that KeptCopyFiles looks for. A smaller `age` makes a newer copy.
void PlantCopy(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes,
               const std::optional<std::string>& recorded, int age, bool finished) {
  testing_support::PlantCopy(folder, name, ".kora", bytes, recorded, age, finished);
}

// Links are handed over themselves and not followed, so nothing outside the folder changes owner;
// a link to a folder is not walked either.
void GiveTo(const std::string& path, const User& u) {
  ASSERT_EQ(::lchown(path.c_str(), u.uid, u.gid), 0);
  if (!fs::is_directory(fs::symlink_status(path))) return;
  for (const auto& e : fs::recursive_directory_iterator(path)) ASSERT_EQ(::lchown(e.path().c_str(), u.uid, u.gid), 0);
}

}  // namespace tune::save_child
