#include "tunefile/kvx.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <utility>

#include "tunefile/kept_copies_box.h"
#include "tunefile/lock_wait_note.h"
#include "tunefile/look_box.h"
#include "tunefile/look_found.h"
#include "tunefile/section_layouts.h"
#include "tunefile/shown_tunes.h"
#include "tunefile/tune_file_format.h"
#include "tunefile/tune_file_name.h"
#include "tunefile/tune_save_names.h"
#include "files/file_calls.h"
#include "files/file_save.h"
#include "files/folder_prefix.h"
#include "files/kept_copies_lookup.h"
#include "platform/cp1252.h"
#include "platform/file_title.h"
#include "platform/path_text.h"

#ifndef TUNE_MAKER_WEB_SITE
#define TUNE_MAKER_WEB_SITE "www.tarvexefi.com"
#endif

namespace tune {

const char* MakerWebSite() { return TUNE_MAKER_WEB_SITE; }

std::string PathForMessage(const std::string& path) { return platform::PathText(path); }

std::string WithWhy(std::string text, const std::string& why) {
  if (why.empty()) return text;
  text += "\n\n";
  text += static_cast<char>(std::toupper(static_cast<unsigned char>(why.front())));
  return text + why.substr(1) + ".";
}

namespace {

void ApplyRecordDefaults(KVXData& data, SectionId id) { layout::ApplyDefaults(LayoutOf(id), data.Record(id)); }

}  // namespace

const KVXData& BlankTuneData() {
  static const std::unique_ptr<const KVXData> blank = [] {
    auto d = std::make_unique<KVXData>();  // value-initialised: every byte zero
    for (const SectionId id : kBlankOrder) ApplyRecordDefaults(*d, id);
    return std::unique_ptr<const KVXData>(std::move(d));
  }();
  return *blank;
}

void BlankTune(KVXData& data) { std::memcpy(&data, &BlankTuneData(), sizeof(KVXData)); }

// The tune is left unset here: Blank writes every byte of it.
CKVX::CKVX(KvxPorts ports)
    : storage_(std::make_unique_for_overwrite<KVXData>()), ports_(std::move(ports)) {
  Blank();
  BuildPinTable(pins);
}

CKVX::~CKVX() {
  if (ports_.shownTunes != nullptr) ports_.shownTunes->Remove(*this);
}

TuneOnShow CKVX::OnShow() const {
  return {ports_.shownTunes ? ports_.shownTunes->SlotOf(*this) : std::string(),
          shownFrom_ ? std::optional<files::FileMoment>(shownFrom_->at) : std::nullopt, {}};
}

std::vector<TuneOnShow> CKVX::CountNotSaved(const std::optional<files::FileId>& file, bool ownPath,
                                            const std::string& ownCopy) {
  std::vector<CKVX*> all{this};
  if (ports_.shownTunes != nullptr) {
    all.clear();
    for (const ShownTunes::Shown& s : ports_.shownTunes->All()) all.push_back(s.kvx);
  }
  std::vector<TuneOnShow> tunes;
  for (CKVX* k : all) {
    const bool same = file && k->shownFrom_ && files::IsSameFile(*file, k->shownFrom_->file);
    if (k->loaded && (same || (k == this && ownPath))) {
      k->modified = 1;
      tunes.push_back(k->OnShow());
      if (k == this) tunes.back().newerThan = ownCopy;
    }
  }
  return tunes;
}

void CKVX::Blank() {
  path.clear();
  // A copy of the whole blank tune: no byte of a file read earlier survives.
  BlankTune(data());
}

void CKVX::SetDefaults(SectionId id) { ApplyRecordDefaults(data(), id); }
void CKVX::SetFuelDefaults() { SetDefaults(SectionId::Fuel); }
void CKVX::SetSparkDefaults() { SetDefaults(SectionId::Spark); }
void CKVX::SetIdleDefaults() { SetDefaults(SectionId::Idle); }
void CKVX::SetIODefaults() { SetDefaults(SectionId::IO); }
void CKVX::SetBoostDefaults() { SetDefaults(SectionId::Boost); }
void CKVX::SetWMDefaults() { SetDefaults(SectionId::WM); }
void CKVX::SetNitrousDefaults() { SetDefaults(SectionId::Nitrous); }
void CKVX::SetSystemDefaults() { SetDefaults(SectionId::System); }
void CKVX::SetTransmissionDefaults() { SetDefaults(SectionId::Transmission); }
void CKVX::SetSensorDefaults() { SetDefaults(SectionId::Sensor); }
void CKVX::SetDBWDefaults() { SetDefaults(SectionId::DBW); }
void CKVX::SetTractionDefaults() { SetDefaults(SectionId::Traction); }
void CKVX::SetAdvancedDefaults() { SetDefaults(SectionId::Advanced); }

std::string CKVX::GetTitle() const { return platform::FileTitle(path); }

bool CKVX::IsValidPath(const std::string& p) { return HasTuneFileSuffix(p) && PathExists(p); }

bool CKVX::HasTuneFileSuffix(const std::string& p) {
  if (p.size() < kTuneFileSuffix.size()) return false;
  std::string ext = p.substr(p.size() - kTuneFileSuffix.size());
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == kTuneFileSuffix;
}

bool CKVX::PathExists(const std::string& p) { return files::Calls().faccessat(AT_FDCWD, p.c_str(), F_OK, 0) == 0; }

void CKVX::ReportInvalidPath() {
  Message("This is not a valid global config folder.", "Invalid Global Config", platform::Icon::Exclamation);
}

platform::Answer CKVX::Message(const std::string& text, const std::string& caption, platform::Icon icon,
                               platform::Buttons buttons, platform::Owner owner) {
  if (held_ != nullptr) {
    held_->push_back({owner, text, caption, buttons, icon});
    return platform::Answer::Ok;  // only the reader's messages wait, and they have OK alone
  }
  if (ports_.messages == nullptr) return platform::Answer::No;
  return ports_.messages->Show({owner, text, caption, buttons, icon});
}

bool CKVX::AskToSave(const char* text, platform::Owner owner) {
  if (!(loaded && modified)) return true;
  if (Message(text, PathForMessage(path), platform::Icon::None, platform::Buttons::YesNo, owner) ==
      platform::Answer::Yes) {
    return SaveAs(path);
  }
  return true;
}

bool CKVX::SavePrompt() {
  return AskToSave("The KVX has changed. Would you like to save it?", platform::Owner::MainWindow);
}

bool CKVX::SaveIfModified() {
  return AskToSave("This KVX has changed. Would you like to save it?", platform::Owner::None);
}

bool CKVX::Open() {
  CheckBeforeLetGo(platform::Owner::MainWindow);
  if (!SavePrompt()) return false;
  if (ports_.fileDialog == nullptr) return false;
  const std::string start = ports_.prefs ? ports_.prefs->GetGlobalFilesFolder() : std::string();
  const auto chosen = ports_.fileDialog->GetOpenFileName(
      {"Choose Config File", TuneFileFilterName(), TuneFilePattern(), start, true});
  if (!chosen) return false;
  if (ports_.prefs) ports_.prefs->SetLastConfig(*chosen);
  // A path that does not exist is refused as one of the wrong kind is, left
  // as a cancel leaves it: the tune on show stays loaded, so Save, Copy,
  // Rescan and the exit's save prompt still reach its changes. Whether it
  // exists, the open itself tells.
  if (!HasTuneFileSuffix(*chosen)) {
    ReportInvalidPath();
    return false;
  }
  return LoadFrom(*chosen, LoadKind::Open);
}

void CKVX::Reload() {
  if (!SavePrompt()) return;
  LoadFrom(path, LoadKind::Rescan);
}

namespace {

// What a save checked at its path, under the file's lock: the file it
// wrote reads whole; otherwise only what it judged, or the refusal of what
// stands there, is known.
PathFacts FactsOf(const files::SaveResult& saved) {
  PathFacts facts;
  const bool didSave = saved.outcome == files::SaveResult::Outcome::Saved;
  facts.standing = didSave ? files::Standing::File : saved.standing;
  if (didSave || (saved.judged && saved.fileWhole)) {
    facts.reads = PathFacts::Reads::Whole;
  } else if (saved.judged && saved.fileUnread != 0) {
    facts.notKnownWhy = "reading it failed: " + std::string(std::strerror(saved.fileUnread));
  } else if (saved.judged || saved.outcome == files::SaveResult::Outcome::Damaged) {
    facts.reads = PathFacts::Reads::NotWhole;
  } else {
    facts.notKnownWhy = saved.why;
  }
  facts.copiesLookedUp = saved.judged;
  facts.copies = saved.keptCopies;
  facts.unguarded = saved.unguarded;
  return facts;
}

}  // namespace

bool CKVX::SaveAs(const std::string& filePath) {
  const std::string shown = PathForMessage(filePath);
  // Only the copies kept before the tune saved was read are older than it.
  const std::optional<files::FileMoment> tuneRead =
      shownFrom_ ? std::optional<files::FileMoment>(shownFrom_->at) : std::nullopt;
  const files::SaveResult saved = [&] {
    const platform::WaitCursorScope wait(ports_.waitCursor);
    LockWaitNote note(ports_.statusNote, shown);
    return files::SaveFile(kTuneSaveNames, filePath, SerializeTune(data()), &CKVX::ReadsWhole, note.Waiting(),
                           tuneRead);
  }();
  const bool didSave = saved.outcome == files::SaveResult::Outcome::Saved;
  const bool damaged = saved.outcome == files::SaveResult::Outcome::Damaged;
  if (didSave && saved.savedFile) {
    shownFrom_ = ShownFrom{*saved.savedFile, saved.judgedAt, saved.savedStatus};
  }
  LookFound found = FoundAt(filePath, FactsOf(saved));
  // Every tune on show of a file that no longer reads whole is a way back to
  // it, and counts as not saved: the one this save was writing where it is
  // this tune's own file, and those read from or saved to that very file.
  // The tune handed to the save is newer than the copy the save kept itself.
  if (!didSave && found.CountsNotSaved() && (saved.judged || damaged)) {
    found.onShow = CountNotSaved(files::FileIdAt(AT_FDCWD, filePath), loaded && filePath == path, saved.ownCopy);
  }
  // Why a save that did not save failed: what stands at the path, where
  // that is what refused it, or the step that failed.
  const std::string why = found.saveThere == SaveThere::NotAFile
                              ? shown + " is " + NotAFileKind(saved.standing) + ", not a tune file"
                              : saved.why;
  switch (saved.outcome) {
    case files::SaveResult::Outcome::Saved:
      modified = 0;
      break;
    case files::SaveResult::Outcome::Displaced:
      // Another program's file now has the name: the tune on show is not in it.
      if (loaded && filePath == path) modified = 1;
      [[fallthrough]];
    case files::SaveResult::Outcome::Failed:
      Message(WithWhy("There was a problem saving " + shown + ".", why), "DWX Not Saved");
      break;
    case files::SaveResult::Outcome::NoCopy:
      Message(shown + " was not saved. It can only be written in place, and a copy of its present contents could "
                      "not be kept first (" + saved.why + "). The file is unchanged.",
              "DWX Not Saved", platform::Icon::Exclamation);
      break;
    case files::SaveResult::Outcome::Busy:
      Message(shown + " was not saved: another program holds its lock, reading or saving it. The file is unchanged.",
              "DWX Not Saved", platform::Icon::Exclamation);
      break;
    case files::SaveResult::Outcome::Damaged:
      // The one box about copies, this save's the newest.
      Report(filePath, found, Looker::Damaging, platform::Owner::MainWindow);
      return false;
  }
  // While the file reads whole, only an open speaks of its copies.
  if (saved.judged) Report(filePath, found, Looker::Save, platform::Owner::MainWindow);
  return didSave;
}

std::string NewerVersionText(std::string_view recordName, uint32_t version) {
  return "The " + std::string(recordName) + " you are trying to load is a newer version (" + std::to_string(version) +
         ") than this software supports and can not be loaded.  You must use the appropriate software "
         "version to load this DWX. Please visit " +
         MakerWebSite() + " for a software update.";
}

std::string NewerVersionCaption(std::string_view recordName) { return std::string(recordName) + " Incompatible"; }

void CKVX::ReportNewerVersion(const std::string& recordName, uint32_t version) {
  Message(NewerVersionText(recordName, version), NewerVersionCaption(recordName), platform::Icon::Stop);
}

// No routine upgrades an older record inside a tune file, so the message says
// plainly that the record can not be loaded.
void CKVX::ReportOlderVersion(const std::string& recordName, uint32_t supportedVersion) {
  Message("The " + recordName + " you are trying to load is an earlier version than this software supports (V" +
              std::to_string(supportedVersion) + ") and can not be loaded.",
          recordName + " Upgrading", platform::Icon::Exclamation);
}

}  // namespace tune
