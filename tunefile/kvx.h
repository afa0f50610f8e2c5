#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tunefile/kvx_data.h"
#include "tunefile/pin_table.h"
#include "tunefile/tune_source.h"
#include "files/copies_rule.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/kept_copies_removal.h"
#include "files/locked_open.h"
#include "files/path_standing.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/preferences.h"
#include "platform/status_note.h"
#include "platform/wait_cursor.h"

namespace tune {

class ShownTunes;

// The most of a tune file the reader holds in memory at once. A tune file with
// every section fits many times over and is read whole, with one read; only a
// file swollen by unknown records or header bytes is read window by window, so
// that no length from the file or the file system decides an allocation.
inline constexpr size_t kReadWindowSize = size_t{1} << 20;

// The platform services a tune file talks to; any may be null in a tool
// that never opens a dialog.
struct KvxPorts {
  platform::IMessageBox* messages = nullptr;
  platform::IFileDialog* fileDialog = nullptr;
  platform::IPreferences* prefs = nullptr;
  // How Read opens tune files; empty: the file system (OpenTuneFile). A
  // look at a tune's file (Open, Rescan, the check before a tune is let go)
  // reads the descriptor it opened and locked, through the file calls.
  TuneSourceOpener openFile = nullptr;
  // Shown while a save or a read runs, which may wait seconds for another
  // program's save of the file to finish.
  platform::IWaitCursor* waitCursor = nullptr;
  // Says, while an open or a save waits for another program's lock of the
  // file, that it waits for that program.
  platform::IStatusNote* statusNote = nullptr;
  // The tunes on show in the window, with their slots, which this file is
  // one of; null: it stands alone.
  ShownTunes* shownTunes = nullptr;
};

struct TuneOnShow;
struct LookFound;
struct LookBox;
enum class SaveThere;
enum class Looker;

// One tune file in memory.
class CKVX {
 public:
  explicit CKVX(KvxPorts ports = {});
  ~CKVX();
  CKVX(const CKVX&) = delete;
  CKVX& operator=(const CKVX&) = delete;

  uint8_t modified = 0;
  uint8_t loaded = 0;
  std::string path;

 private:
  // The tune on show (318 KB: kept off the stack), and the one a read fills:
  // it takes the place of the one on show only once the whole read succeeded.
  std::unique_ptr<KVXData> storage_, spare_;

 public:
  // The tune on show. A successful Open, Reload or Read puts another tune in
  // its place, so no reference to it is kept across one.
  KVXData& data() { return *storage_; }
  const KVXData& data() const { return *storage_; }
  PinTable pins;

  // `data` becomes the blank tune (BlankTuneData: every byte zero, then the
  // global record's defaults and the thirteen Set...Defaults below); `path`
  // becomes empty.
  void Blank();
  std::string GetTitle() const;
  static bool IsValidPath(const std::string& path);

  // Save prompt, open-file dialog, path check, read. TRUE when a file was loaded.
  bool Open();
  // Save prompt, then the file at `path` read again.
  void Reload();
  void Save() { SaveAs(path); }
  // Writes `data` to filePath (SaveFile); "There was a problem saving %s." when
  // it cannot, or what else the user must know: a file that could not be
  // written in place without a copy, a file whose lock another program holds,
  // a file that may be damaged and the copies that hold its earlier contents,
  // copies left by saves that did not finish (one box about copies at most,
  // about the file and its copies as the save leaves them). Where the file no
  // longer reads whole, the tunes on show of it count as not saved. Copies
  // kept before this tune was read are older than a save that worked.
  // Clears `modified` only after a successful write; leaves `path` alone.
  // TRUE when the file was written.
  bool SaveAs(const std::string& filePath);
  // Asks whether to save when loaded and modified. FALSE only when the user
  // asked for the save and it failed.
  bool SaveIfModified();
  // Before a loaded tune that is not modified is let go (Open into its slot,
  // the program's close), checks once that the file at `path` still reads
  // whole (a file that another program put there whole counts too): by its
  // status alone where that proves it unchanged since the tune was read or
  // saved (ProvablyUnchanged), otherwise by one look (LookAt). Where it does
  // not read whole, there is no file there now, or it could not be looked at
  // (another program holds its lock, a call failed), says so in one box
  // (owned by `owner`) that advises only what the question's Yes does, and
  // the tune counts as not saved, so that the question to save it comes
  // next.
  void CheckBeforeLetGo(platform::Owner owner);

  // Reads the file into `data` in place with every check; TRUE on success.
  bool Read(const std::string& filePath);

  void ReportNewerVersion(const std::string& recordName, uint32_t version);
  void ReportOlderVersion(const std::string& recordName, uint32_t supportedVersion);

  void SetFuelDefaults();
  void SetSparkDefaults();
  void SetIdleDefaults();
  void SetIODefaults();
  void SetBoostDefaults();
  void SetWMDefaults();
  void SetNitrousDefaults();
  void SetSystemDefaults();
  void SetTransmissionDefaults();
  void SetSensorDefaults();
  void SetDBWDefaults();
  void SetTractionDefaults();
  void SetAdvancedDefaults();

 private:
  void SetDefaults(SectionId id);
  // The loaded tunes on show (of the window's slots, or this one alone) last
  // read whole from or saved to the file `file`, and this one where
  // `ownPath`: each counts as not saved from now on. `ownCopy`, where given,
  // is the copy a save of this one kept itself: this tune is newer than it.
  std::vector<TuneOnShow> CountNotSaved(const std::optional<files::FileId>& file, bool ownPath,
                                        const std::string& ownCopy = {});
  // This tune on show, with its slot and its read time.
  TuneOnShow OnShow() const;
  // The tune a read fills, made on first use.
  KVXData& Spare();
  // Failed: the file is not a whole tune file; ReadFailed: a read of it
  // failed (an error, or it ended before its size).
  enum class ReadResult { Ok, Failed, ReadFailed, NotOpened };
  // A file's bytes as read, and where in them each record found lies (kvx_read.cpp).
  class FileRead;
  // Reads and checks the file (from `opened` when given), showing the
  // reader's messages; the records found stay in `read` until the caller
  // takes them.
  ReadResult ReadInto(FileRead& read, const std::string& filePath, std::unique_ptr<TuneSource> opened = nullptr);
  // The records after the file's header (`headerSize` bytes, the header's
  // own word), up to the end record and its CRC, each checked as it is
  // found (TakeRecord); the unknown ones skipped.
  ReadResult ReadRecords(FileRead& read, const std::string& filePath, uint32_t headerSize);
  // The record `rec`, its header (`version`, `size`) read and not yet
  // consumed: taken where it is of this software's version and its own
  // size; ReadFailed where its bytes could not be read.
  ReadResult TakeRecord(FileRead& read, const RecordInfo& rec, uint32_t version, uint32_t size);
  // What one look at a tune's file found (LookAt).
  struct FileLook {
    files::FileLock lock = files::FileLock::Failed;
    files::CopiesRule rule;
    struct stat st {};
    files::FileMoment statusAt;  // just before `st` was read
    std::optional<files::FileId> fileId;
    files::KeptCopies copies;
    ReadResult result = ReadResult::NotOpened;
    // The reader's messages of a file that does not read whole (one that
    // does has none).
    std::vector<platform::MessageRequest> held;
    files::FileMoment readAt;  // from before the status read to after the read
    // What stands at the path: a regular file, nothing, or something that
    // was not opened; none where the path's status could not be read.
    std::optional<files::Standing> standing = files::Standing::File;
    // Why the file could not be looked at (another program holds its lock,
    // it could not be opened, its status read, or it read); empty where it
    // could: then `result` says whether it reads whole.
    std::string couldNot;
  };
  // One look at the file at `filePath`, the one way every load and every
  // check before a tune is let go judge a tune's file: opened and locked
  // (waiting for another program's lock as a save does), its kept copies
  // looked up where the lock rule lets (CopiesRuleFor), then read into
  // `read` with the reader's messages held. A path the open could not take
  // is not opened again. `seen`, where given, is the path's status just
  // read: what it says is not a regular file is not opened.
  FileLook LookAt(const std::string& filePath, FileRead& read, const files::PathStatus* seen = nullptr);
  // What the look `look` at `filePath` found, its tunes on show not yet
  // counted (CountNotSaved).
  LookFound Found(const std::string& filePath, const FileLook& look);
  // The box of what was found (BoxOf), owned by `owner`; its answer, No
  // where there is nothing to say.
  platform::Answer Report(const std::string& filePath, const LookFound& found, Looker looker,
                          platform::Owner owner, bool asksToRemove = false);
  // Shows `box`, where there is one, owned by `owner`; its answer, No where
  // there is none.
  platform::Answer Show(const std::optional<LookBox>& box, platform::Owner owner);
  // Whether the file at `path` is provably the one the tune on show was
  // read from or saved to, as it was then, by its status alone: the same
  // file, size and status change time, where that change time is certainly
  // earlier than the moment the status was read (no change can hide in its
  // tick). The path's status, where it was read, is left in `seen`.
  bool ProvablyUnchanged(std::optional<files::PathStatus>& seen) const;
  // What a load of a file that does not read whole, or could not be looked
  // at, says: that another program is saving it, or the reader's messages
  // and the one box about the file, its copies and the tunes on show of it
  // (`ownPath`: this slot's own file), which count as not saved (put in
  // `found`).
  void ReportNotLoaded(const std::string& filePath, const FileLook& look, LookFound& found, bool ownPath,
                       Looker looker);
  // The box an open shows about the copies of a file that reads whole;
  // whether the tuner asked to remove them.
  bool AskToRemoveCopies(const std::string& filePath, const FileLook& look, const LookFound& found);
  // Puts the tune `read` whole on show, as read from `filePath`.
  void TakeTune(FileRead& read, const std::string& filePath, const FileLook& look);
  // Whether a file is loaded by Open, whose path may lead nowhere and which
  // speaks of the file's kept copies whether or not it reads whole, or by
  // Rescan, which speaks of them only when it does not.
  enum class LoadKind { Open, Rescan };
  // Looks at the file (LookAt) and takes the blank tune overlaid with its
  // records only when it reads whole, so that a failed read leaves the tune
  // shown whole (ReportNotLoaded says why). Where it reads whole, Open speaks
  // of its copies and may remove them (AskToRemoveCopies), and the tune
  // keeps the file's identity, its status and when it was read. A Rescan of
  // a path where there is no file now says so.
  bool LoadFrom(const std::string& filePath, LoadKind kind);
  // The path check's two halves: the ending (any case), and that the path
  // leads somewhere.
  static bool HasTuneFileSuffix(const std::string& path);
  static bool PathExists(const std::string& path);
  // "This is not a valid global config folder."
  void ReportInvalidPath();
  // "The KORA config %s could not be read.", and `why` (what failed, as
  // FileLook::couldNot says it), where it is known, as a second paragraph.
  void ReportNotRead(const std::string& filePath, const std::string& why = {});
  // Removes the copies of the file at `filePath` (RemoveKeptCopies) under its
  // exclusive lock (or where the file system grants none), where it is
  // still the file `judged` and still reads whole; `asked` are the copies
  // the tuner was asked about. Says, in one box, why none was removed, or
  // how many stay and why.
  void RemoveCopies(const std::string& filePath, const struct stat& judged, const files::KeptCopies& asked);
  // Whether the open file `fd` reads whole by the reader's rules, read from
  // its start without a word; false with errno set where it could not be
  // read (files::ReadsWholeCheck).
  static bool ReadsWhole(int fd);
  // The save prompt of Open and Reload; FALSE when a save was asked for and failed.
  bool SavePrompt();
  // When loaded and modified, asks `text` with the path as caption and saves
  // on Yes; FALSE only when the save was asked for and failed.
  bool AskToSave(const char* text, platform::Owner owner);
  platform::Answer Message(const std::string& text, const std::string& caption,
                           platform::Icon icon = platform::Icon::None,
                           platform::Buttons buttons = platform::Buttons::Ok,
                           platform::Owner owner = platform::Owner::MainWindow);

  KvxPorts ports_;
  // The file the tune on show was last read whole from or saved to, and
  // when, by the clock files are dated by: a read's span, from just before
  // the file's status was read to the end of the read, while its lock was
  // held; a save's judgedAt.
  struct ShownFrom {
    files::FileId file;
    files::FileMoment at;
    // Its status then, where it was read (ProvablyUnchanged).
    std::optional<files::StatusSeen> status;
  };
  std::optional<ShownFrom> shownFrom_;
  // Where the reader's messages wait while a look (LookAt) reads the file
  // under its lock, so that the caller shows them after, or not at all (set
  // for that read alone).
  std::vector<platform::MessageRequest>* held_ = nullptr;
};

// The maker's web-site address shown in the version messages (a build setting).
const char* MakerWebSite();

// The message for a record newer than this software supports, and its
// caption: the tune reader and Tuneconv's loader say the same.
std::string NewerVersionText(std::string_view recordName, uint32_t version);
std::string NewerVersionCaption(std::string_view recordName);

// A path as message text (display text, UTF-8; see platform/path_text.h).
std::string PathForMessage(const std::string& path);

// `text`, then `why` (what failed, as display text) as a paragraph of its
// own, begun in capitals, where there is one.
std::string WithWhy(std::string text, const std::string& why);

// The tune as CKVX::Blank leaves it: zeroes and every record's defaults in
// blanking order. Built once, on first use (thread-safe), and copied from then on.
const KVXData& BlankTuneData();
// Copies BlankTuneData() into `data`.
void BlankTune(KVXData& data);

}  // namespace tune
