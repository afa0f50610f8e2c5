#pragma once
// Saves and opens of a tune file run in a child process, so that a test can
// limit the size of the files it may write, put its own file calls in place,
// kill it midway, stop it at a step while another runs, or act as a user who
// is not root; and what the tests look for in the user's state folder.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "tunefile/shown_tunes.h"
#include "files/file_calls.h"
#include "files/unique_fd.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "platform/message_box.h"
#include "support/planted_copy.h"
#include "support/state_home_set.h"
#include "support/temp_dir.h"
#include "support/test_users.h"

namespace tune::save_child {

// The bytes a test file holds before a save: no tune at all.
extern const std::vector<uint8_t> kOldBytes;
// Writes kOldBytes to `path` with `mode`.
void WriteOld(const std::string& path, mode_t mode);

// The users a save runs as where it must not be root.
using testing_support::User;
using testing_support::kNobody;
using testing_support::kNobodyUser;
using testing_support::kTuner;
using testing_support::kOtherTuner;
using testing_support::kThirdTuner;
using testing_support::kTunerUser;
using testing_support::kTunerInOtherGroup;

// What the child's action did: its result, `modified` afterwards, every
// message shown, and how far its peak memory grew meanwhile.
struct Outcome {
  bool killed = false;
  bool result = false;
  uint8_t modified = 0;
  std::vector<platform::MessageRequest> messages;
  long peakGrowthKb = 0;
  const std::string& text() const {
    static const std::string none;
    return messages.empty() ? none : messages.front().text;
  }
};

// How the child runs.
struct ChildRun {
  std::optional<rlim_t> fileSizeLimit;  // its files may grow to this many bytes at most
  std::optional<files::FileCalls> calls;       // the system calls the save makes
  std::optional<User> as;               // root becomes this user first
  std::string stateHome;                // XDG_STATE_HOME; empty: not set, nor HOME unless `home` is
  bool noProc = false;                  // runs where /proc is not mounted
  std::optional<std::string> home = {};  // HOME
  std::vector<platform::Answer> answers = {};  // to the boxes that ask, in turn; then No
};

// Unmounts /proc for this process alone (a mount namespace of its own).
bool LeaveProc();
using testing_support::BecomeUser;

// A child started and not yet waited for.
struct Child {
  pid_t pid = -1;
  files::UniqueFd from;  // what it reports
};

// Starts `action` on a blank tune file object in a child process, which the
// action may kill.
Child StartChild(const ChildRun& how, const std::function<bool(CKVX&)>& action);
// Waits for the child and reads its report. A child that has not ended within
// two minutes (or a pipe a descriptor leaked into this process keeps open)
// fails the test and is killed.
Outcome FinishChild(Child& child);
Outcome RunInChild(const ChildRun& how, const std::function<bool(CKVX&)>& action);

// SaveAs of a blank tune with `modified` set.
bool SaveBlank(const std::string& path, CKVX& kvx);
Outcome SaveInChild(const std::string& path, const ChildRun& how);
// The file read again (Rescan of a loaded file).
bool Reopen(const std::string& path, CKVX& kvx);
// The file opened as the tuner opens it: Open, `path` chosen in its dialog.
bool OpenChosen(const std::string& path, CKVX& kvx);
Outcome OpenInChild(const std::string& path, const ChildRun& how);
Outcome RescanInChild(const std::string& path, const ChildRun& how);

using testing_support::StatOf;

// A folder closed to the saving user, holding a file he may write: as root the
// file goes to the unprivileged user who saves it; otherwise the folder is
// closed to its own owner.
std::string WritableFileInClosedFolder(testing_support::TempDir& d);

// WritableFileInClosedFolder with a home (`home`, the saver's) beside it, for
// `nobody`, who saves it in place.
std::string InPlaceFileOfNobody(testing_support::TempDir& d);

// Each write, copy, cut and sync of a save, each folder it makes, each entry
// it removes and its rename is a step; `before` runs before each. Writes go
// in pieces of `writeChunk` bytes and copies of 16 KiB, so that there are
// many steps to stop at.
files::FileCalls EachStep(std::function<void()> before, size_t writeChunk);

// A test's name made of a case's text.
std::string CaseNameOf(std::string text);

// The copies kept in the saving user's state folder (home/state/tunediff, in
// the folders of each file there), by full path, sorted.
std::vector<std::string> KeptCopyFiles(const testing_support::TempDir& d);

// A time as a box about kept copies gives it: local, to the minute.
std::string LocalMinute(const struct timespec& t);

// The facts a box about kept copies must show, as each case states them.
struct CopiesSeen {
  explicit CopiesSeen(std::string in, std::string newestWhole = {})
      : folder(std::move(in)), newest(std::move(newestWhole)) {}
  std::string folder;  // the folder of the copies
  std::string newest;  // the newest copy that reads whole; empty: none does
  size_t newer = 0;    // copies newer than it (all of them, where none reads whole): none reads whole
  size_t older = 0;    // copies older than it
  size_t notRead = 0;  // copies not read in the time a lookup reads for
  // A save of the file that worked after `newest` was kept: the file's last
  // change as that save left it. None: no such save is known, and the box
  // says nothing of saves or changes after the copy.
  std::optional<struct timespec> savedAfter = std::nullopt;
  // The file changed after that save, last at this time.
  std::optional<struct timespec> changedSince = std::nullopt;
  // The window holds the tune last read from or saved to the file: it comes first.
  bool windowHolds = false;
  // The slots whose tunes on show of the file come first ("KVX1"), in place
  // of windowHolds; and those that come after the newest whole copy, which
  // was kept after they read the file.
  std::vector<std::string> onShowFirst = {};
  std::vector<std::string> onShowAfter = {};
  // The newest whole copy was kept after the tune of the file's last save
  // was read: it may hold changes the file lacks.
  bool mayHoldMore = false;
  // What the tuner can do after the box: save or Save As; answer the
  // question to save that follows a let-go; or, a save having just failed,
  // Save As.
  enum class Then { SaveOrSaveAs, SaveQuestion, SaveAs };
  Then then = Then::SaveOrSaveAs;
};
// How a box about kept copies ends: they stay; the open asks whether to
// remove them; they stay, and the file system grants no lock; the open asks,
// and the file system grants no lock.
enum class Ending { Stays, Asks, Unguarded, AsksUnguarded };
// The paragraphs of a box about the copies of `file` that follow the file's
// state: the tune the window holds, the newest whole copy with the time it
// was kept (read from the copy), the save known after it, the counts, the
// advice and the ending.
std::string CopiesLines(const std::string& file, const CopiesSeen& c, bool fileWhole, Ending ending = Ending::Stays);
// The first paragraph of the box about the copies of `file`; `whole`: the
// file reads as a whole tune file.
std::string FileState(const std::string& file, bool whole);
// The one box about the copies of `file` found on an open, a Rescan or a save.
std::string CopiesBox(const std::string& file, const CopiesSeen& c, bool whole, Ending ending = Ending::Stays);
// The box of a save that failed and could not put the old bytes back, which
// `copy` holds (`copyWhole`: and reads whole); `windowHolds`: the save was
// of the window's own file, which no longer reads whole.
std::string DamagedSaveBox(const std::string& file, const std::string& copy, bool whole, bool copyWhole = true,
                           bool windowHolds = false);
// The question Open asks before it lets an edited tune go, or one that counts as not saved.
inline constexpr const char* kOpenQuestion = "The KVX has changed. Would you like to save it?";
// The paragraph about the tune on show of a file that no longer reads whole.
inline constexpr const char* kWindowHolds =
    "The tune on show for it in Tunediff is whole, and counts as not saved: saving it writes the file back whole, "
    "or Save As writes it under another name.";
// What saving a tune on show to its file's path can do there: write the file
// back whole, write it there anew (it is gone; the folder takes a new file),
// or only Save As.
enum class SaveCan { WriteBack, WriteAnew, SaveAsOnly, NotAFile, NotKnown };
// The paragraph about the whole tunes on show in `slots` ("KVX1";
// "Tunediff" for a tune alone) of a file that no longer reads whole or is
// gone; `withoutCopy`: a newer copy was named before them.
std::string OnShow(const std::vector<std::string>& slots, SaveCan can = SaveCan::WriteBack, bool withoutCopy = false,
                   CopiesSeen::Then then = CopiesSeen::Then::SaveOrSaveAs);
// The box about a file that does not read whole, and about one that is gone
// from its path, whose tunes on show in `slots` count as not saved.
std::string NotWholeBox(const std::string& file, const std::vector<std::string>& slots,
                        CopiesSeen::Then then = CopiesSeen::Then::SaveOrSaveAs);
std::string GoneBox(const std::string& file, const std::vector<std::string>& slots, SaveCan can,
                    CopiesSeen::Then then = CopiesSeen::Then::SaveOrSaveAs);
// What follows the tunes on show where another program held the file, so
// that its copies were not looked up.
inline constexpr const char* kCopiesHeldOff =
    "\n\nIts kept copies were not looked up while another program holds it, so none is named here; one may hold "
    "changes the file lacks.";
// The copy a box about the copies of `file` names as the newest that reads
// whole, or nothing when the text is not such a box.
std::optional<std::string> NewestCopyIn(const std::string& text, const std::string& file);

// Tunes as a file holds them around an in-place save: before it (larger than
// the blank tune saved over it), another one named `name`, the blank tune
// SaveBlank writes, and the new bytes over the first half of the old.
std::vector<uint8_t> OldTune();
std::vector<uint8_t> OtherTune(const char* name);
std::vector<uint8_t> NewTune();
std::vector<uint8_t> TornTune();
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// tunes/car.kora in `dir`, holding the tune "Car": its path.
std::string CarTune(testing_support::TempDir& dir);

// The name of the folder of a file's copies: its device and inode.
using testing_support::IdentityOf;

// A copy as a save leaves it in the folder `folder` (it and its parent, the
// state folder, made 0700): <name>.kora holding `bytes`, made `age` seconds
// ago, and <name>.path naming `recorded` with the zero byte that ends a
// record (none when nullopt; without the zero byte when `finished` is false).
void PlantCopy(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes,
               const std::optional<std::string>& recorded, int age = 0, bool finished = true);

using testing_support::StateHomeSet;

// `path` and everything under it made the user's.
void GiveTo(const std::string& path, const User& u);

// One window: two slots on show, each with its own file dialog, one box.
struct Window {
  explicit Window(testing_support::TempDir& dir) : state(dir.File("home/state")) {
    shown.Add(kvx1, "KVX1");
    shown.Add(kvx2, "KVX2");
  }
  testing_support::StateHomeSet state;
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog1, dialog2;
  ShownTunes shown;
  CKVX kvx1{Ports(dialog1)}, kvx2{Ports(dialog2)};

  KvxPorts Ports(platform::ScriptedFileDialog& dialog) {
    KvxPorts p{&box, &dialog};
    p.shownTunes = &shown;
    return p;
  }
  bool Open(CKVX& kvx, platform::ScriptedFileDialog& dialog, const std::string& file) {
    dialog.Script(file);
    return kvx.Open();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& m : box.shown) t.push_back(m.text);
    return t;
  }
};

}  // namespace tune::save_child
