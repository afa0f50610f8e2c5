#include "Converter/converter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>

#include "tunefile/byte_field.h"
#include "tunefile/kvx.h"
#include "tunefile/tune_file_format.h"
#include "tunefile/tune_file_name.h"
#include "Converter/file_names.h"
#include "Converter/output_guard.h"
#include "Converter/output_tree.h"
#include "Converter/upgrades.h"
#include "files/file_calls.h"
#include "files/file_contents_copy.h"
#include "platform/cp1252.h"

namespace converter {
namespace {

using tune::SectionId;

// The most of a legacy file that is ever read: its header and the larger of
// any record's old and version-4 size. Anything past it is never looked at.
constexpr size_t kLegacyReadLimit =
    DWXFileHeader::kSize +
    std::max<size_t>(kLargestOldRecord, std::ranges::max(tune::kRecords, {}, &tune::RecordInfo::size).size);

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Reads at most `limit` bytes of the open file `fd` when it is a regular
// file; nothing when it is not or cannot be read. Files are opened without
// blocking, so a FIFO met by name never stalls the run.
std::optional<std::vector<uint8_t>> ReadHead(const files::UniqueFd& fd, size_t limit) {
  if (!fd) return std::nullopt;
  struct stat st {};
  std::optional<std::vector<uint8_t>> result;
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uintmax_t>(static_cast<uintmax_t>(st.st_size), limit)));
    size_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed = true;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    if (!failed) result = std::move(bytes);
  }
  return result;
}

// Points `slot` at a path for as long as a step lasts, also when the step
// ends in an exception. Steps never nest: the slot is empty again after.
class PathFor {
 public:
  PathFor(const fs::path*& slot, const fs::path& path) : slot_(slot) { slot_ = &path; }
  ~PathFor() { slot_ = nullptr; }
  PathFor(const PathFor&) = delete;
  PathFor& operator=(const PathFor&) = delete;

 private:
  const fs::path*& slot_;
};

// Why an entry met by name cannot be read as a legacy file or note.
std::string NotAFile(EntryKind kind) {
  switch (kind) {
    case EntryKind::File: return "";
    case EntryKind::Folder:
    case EntryKind::OutputFolder:
    case EntryKind::FolderLink:
    case EntryKind::TooDeep: return "is a folder, not a file";
    case EntryKind::DanglingLink: return "is a link that names nothing";
    case EntryKind::LoopingLink: return "is a link that loops";
    case EntryKind::Special: return "is not a regular file";
    case EntryKind::Unreadable: return "cannot be read";
  }
  return "cannot be read";
}

// A failure's reason as the end of its log line.
std::string Because(const std::string& why) { return why.empty() ? std::string() : ": " + why; }

uint32_t U32(std::span<const uint8_t> b, size_t at) { return tune::ReadLE<uint32_t>(b, at); }

// The order in which a tune folder's sections are loaded: section id order.
constexpr SectionId kLoadOrder[] = {SectionId::Fuel,    SectionId::Spark,  SectionId::Idle,         SectionId::IO,
                                    SectionId::Boost,   SectionId::WM,     SectionId::Nitrous,      SectionId::System,
                                    SectionId::Transmission, SectionId::Sensor, SectionId::DBW, SectionId::Traction,
                                    SectionId::Advanced};

}  // namespace

const char* ReasonText(LoadStatus s) {
  switch (s) {
    case LoadStatus::Loaded: return "loaded";
    case LoadStatus::Empty: return "is empty";
    case LoadStatus::NoRecord: return "holds no record that can be converted";
    case LoadStatus::Unreadable: return "cannot be read";
    case LoadStatus::TooShort: return "is shorter than its header and record";
    case LoadStatus::BadMagic: return "is not a DWX";
    case LoadStatus::UnknownType: return "has an unrecognized type";
    case LoadStatus::Newer: return "is a newer version";
    case LoadStatus::BadHeader: return "has a wrong record header";
    case LoadStatus::WrongKind: return "is not the kind of DWX expected here";
  }
  return "";
}

Converter::Converter(Ports ports) : ports_(ports), tune_(std::make_unique<tune::KVXData>()) { Blank(); }
Converter::~Converter() = default;

void Converter::Message(const std::string& text, const std::string& caption, platform::Icon icon) {
  if (reading_ != nullptr) {
    AddToLog("Reading " + LogText(*reading_));
    reading_ = nullptr;
  }
  if (ports_.messages) ports_.messages->Show({platform::Owner::MainWindow, text, caption, platform::Buttons::Ok, icon});
}

void Converter::ReportNewerVersion(std::string_view name, uint32_t version) {
  Message(tune::NewerVersionText(name, version), tune::NewerVersionCaption(name), platform::Icon::Stop);
}

void Converter::AddToLog(const std::string& line) {
  log_.Add(line);
  if (ports_.log) ports_.log->AppendLine(line);
}

void Converter::Failed(const std::string& line) {
  ++filesFailed_;
  AddToLog(line);
}

bool Converter::Filled(SectionId id) const { return filled_[tune::RecordIndex(id)]; }

// ---- The dialog's commands ---------------------------------------------------

bool Converter::PickSourceDirectory() {
  if (!ports_.folders) return false;
  auto picked = ports_.folders->PickFolder("Pick Source Directory", sourceFolder);
  if (!picked || picked->empty()) return false;
  sourceFolder = *picked;
  return true;
}

bool Converter::PickOutputDirectory() {
  if (!ports_.folders) return false;
  auto picked = ports_.folders->PickFolder("Pick Output Directory", outputFolder);
  if (!picked || picked->empty()) return false;
  outputFolder = *picked;
  return true;
}

void Converter::Run(bool convertSections) {
  if (sourceFolder.empty()) {
    Message("Please choose a source directory.", "Source Required");
    return;
  }
  if (outputFolder.empty()) {
    Message("Please choose an output directory.", "Output Required");
    return;
  }
  // Each run's log stands alone.
  log_.Clear();
  if (ports_.log) ports_.log->Clear();
  tunesWritten_ = 0;
  filesFailed_ = 0;
  wroteAny_ = false;
  AddToLog("Starting Conversion");
  convertSections_ = convertSections;
  const fs::path source(sourceFolder), output(outputFolder);
  // Where the output really is, even where it does not exist yet or its
  // path holds "..": that is what is checked and written.
  const fs::path normalOutput = NormalOutputPath(output);
  // The whole source tree is read first: nothing the run writes can then be
  // taken for a source entry, and a run that could write onto the tree is
  // refused before it writes anything.
  const SourceTree tree = ScanSourceTree(source, IdOf(normalOutput), normalOutput);
  if (!TakeOutput(tree, normalOutput)) return;
  outputShown_ = output;
  ConvertDirectory(tree.root, source, output);
  kept_.clear();
  SyncOutput();
  output_.reset();
  AddToLog("Tunes written: " + std::to_string(tunesWritten_) + ", files failed: " + std::to_string(filesFailed_));
  AddToLog("Conversion Complete");
}

bool Converter::TakeOutput(const SourceTree& tree, const fs::path& normalOutput) {
  // Every write goes through this tree, which checks each folder and entry
  // against the source tree as the run meets it. It holds the output before
  // anything in it is looked at, so that what the run reads there is no other
  // run's work in progress. (The output folder is made here where missing:
  // only an output that exists can be refused below.)
  output_ = std::make_unique<OutputTree>(normalOutput, tree.ids, fs::path(sourceFolder),
                                         [this](const std::string& line) { AddToLog(line); });
  if (output_->root() >= 0) {  // else nothing is written: each write says why
    bool said = false;
    const OutputHold hold = output_->Hold([&] {
      if (!said) AddToLog("waiting for another run writing into " + LogText(outputFolder));
      said = true;
      if (ports_.waiting) ports_.waiting();
    });
    const std::string error = std::strerror(errno);
    if (hold == OutputHold::Busy) {
      output_.reset();
      AddToLog("Conversion refused: another run is writing into " + LogText(outputFolder) + "; nothing was written");
      return false;
    }
    if (hold == OutputHold::Ungranted)
      AddToLog("The file system of " + LogText(outputFolder) + " grants no lock (" + error +
               "): another run into it is not kept out, and no file that a run left unfinished is removed");
  }
  // The check lists the output folders it looks into; the walk takes their
  // listings rather than reading each folder again. An output folder the
  // run has just made holds nothing to check.
  if (output_->madeRoot()) return true;
  OutputListings listings;
  if (const auto overlap = FindOverlap(tree, normalOutput, &listings)) {
    output_.reset();
    Refuse(*overlap);
    return false;
  }
  output_->TakeListings(std::move(listings));
  return true;
}

void Converter::Refuse(const Overlap& overlap) {
  std::string text;
  switch (overlap.kind) {
    case OverlapKind::OutputIsSource:
      text = "The output directory " + LogText(outputFolder) + " is the source directory " + LogText(sourceFolder) +
             ". Converting there would overwrite the legacy files. Please choose another output directory.";
      break;
    case OverlapKind::HoldsSourceEntries:
      text = "The output directory " + LogText(outputFolder) + " lies inside the source directory " +
             LogText(sourceFolder) + " and already holds " + LogText(overlap.where) +
             ". Converting there could overwrite it. Please choose an empty output directory or one outside the "
             "source tree.";
      break;
    case OverlapKind::ThroughEntry:
      text = "Converting into " + LogText(outputFolder) + " would write into the source tree through " +
             LogText(overlap.where) + ". Please choose an output directory outside the source tree.";
      break;
  }
  AddToLog("Conversion refused: nothing was written");
  Message(text, "Output Directory Refused", platform::Icon::Stop);
}

OutputTree::Level* Converter::OutputFolderOf(const fs::path& path, std::string& name, std::string& why) {
  name = path.filename().native();
  if (output_ == nullptr) {
    // Outside a run (a lone file written on request): the path's own folder.
    static const DevInos kNoSource;
    output_ = std::make_unique<OutputTree>(NormalOutputPath(path.parent_path()), kNoSource);
    outputShown_ = path.parent_path();
  }
  // The walk builds every path from the output folder's own text; the rest
  // are the names to go down.
  const std::string& all = path.native();
  const std::string& root = outputShown_.native();
  const bool under = all.compare(0, root.size(), root) == 0 &&
                     (all.size() == root.size() || root.empty() || root.back() == '/' || all[root.size()] == '/');
  if (!under) {
    why = LogText(path) + " is outside the output folder";
    return nullptr;
  }
  std::vector<std::string> names;
  size_t at = root.size();
  while (at < all.size()) {
    while (at < all.size() && all[at] == '/') ++at;
    const size_t end = std::min(all.find('/', at), all.size());
    if (end > at) names.push_back(all.substr(at, end - at));
    at = end;
  }
  if (names.empty() || names.back() != name || name == "." || name == "..") {
    why = LogText(path) + " names no file of the output folder";
    return nullptr;
  }
  names.pop_back();
  return output_->Folder(names, why);
}

bool Converter::ReplaceOutput(const fs::path& path, std::string& why, const Fill& fill) {
  const bool lone = output_ == nullptr;
  std::string name;
  OutputTree::Level* folder = OutputFolderOf(path, name, why);
  const bool ok = folder != nullptr && output_->Write(*folder, name, WrittenFor(path), fill, why);
  if (lone) output_.reset();
  if (ok) wroteAny_ = true;
  return ok;
}

bool Converter::WriteOutput(const fs::path& path, std::span<const uint8_t> bytes, std::string& why) {
  return ReplaceOutput(path, why, [bytes](int fd) { return files::WriteAllAt(fd, bytes); });
}

bool Converter::CopyOutput(const files::UniqueFd& from, const fs::path& path, std::string& why) {
  // The kernel copies (or one fixed buffer does), and holes stay holes; a
  // note cut short while it is copied is copied as far as it goes.
  return ReplaceOutput(path, why, [&from](int to) {
    return files::CopyContents(from.get(), to, files::WhenSourceShrinks::CopyWhatIsLeft);
  });
}

// Every file of the run reaches the disk here, once, instead of one flush
// per file and folder; each replacement was atomic all along.
void Converter::SyncOutput() {
  if (!wroteAny_ || output_ == nullptr) return;
  if (output_->root() < 0 || ::syncfs(output_->root()) != 0)
    Failed("Conversion FAILED to flush the output to disk: " + LogText(outputFolder));
}

const fs::path& Converter::WrittenFor(const fs::path& output) const { return entry_ ? *entry_ : output; }

template <typename Step>
void Converter::Guarded(const fs::path& entry, Step step) {
  const PathFor writing(entry_, entry);
  try {
    step();
  } catch (const std::exception& e) {
    Failed("Converting " + LogText(entry) + " FAILED: " + e.what());
  }
}

// ---- Legacy files ---------------------------------------------------------------

LoadResult Converter::LoadFile(const fs::path& path, Expect expect) {
  auto bytes = ReadHead(OpenSource(path), kLegacyReadLimit);
  if (!bytes) return {LoadStatus::Unreadable};
  if (keepReads_) kept_[path.native()] = *bytes;
  if (bytes->empty()) return {LoadStatus::Empty};
  const PathFor reading(reading_, path);
  return MySerialize(*bytes, SlotNameOf(path), expect);
}

LoadResult Converter::MySerialize(std::span<const uint8_t> bytes, const std::string& fileName, Expect expect) {
  if (bytes.size() < DWXFileHeader::kSize) return {LoadStatus::TooShort};
  const DWXFileHeader h{U32(bytes, DWXFileHeader::kMagicAt), U32(bytes, DWXFileHeader::kVersionAt),
                        U32(bytes, DWXFileHeader::kTypeAt)};
  LoadResult r{LoadStatus::Loaded, h.type, h.version};
  if (h.magic != DWXFileHeader::kMagic) {
    Message("Magic Number does not match", "");
    r.status = LoadStatus::BadMagic;
    return r;
  }
  const LegacyType* type = FindLegacyType(h.type);
  if (type == nullptr) {
    Message("MySerialize !IsStoring - Unrecognized DWX", "");
    r.status = LoadStatus::UnknownType;
    return r;
  }
  const bool isGlobal = type->id == SectionId::Global;
  if ((expect == Expect::Global && !isGlobal) || (expect == Expect::Section && isGlobal)) {
    r.status = LoadStatus::WrongKind;
    return r;
  }
  const tune::RecordInfo& info = tune::Record(type->id);
  const int slot = info.slot;
  auto& global = tune_->global;
  if (h.version > 4) {  // unsigned: a negative version is newer too
    ReportNewerVersion(type->displayName, h.version);
    if (!isGlobal) global.Set<int32_t>(tune::global::SlotPresent(slot), 0);
    r.status = LoadStatus::Newer;
    return r;
  }
  const auto body = bytes.subspan(DWXFileHeader::kSize);
  auto record = tune_->Record(type->id);
  if (h.version == 4) {
    if (body.size() < info.size) {
      r.status = LoadStatus::TooShort;
      return r;
    }
    const tune::SectionHeader sh = tune::ReadHeader(body);
    if (sh.id != static_cast<int32_t>(type->id) || sh.version != 4 || sh.size != static_cast<int32_t>(info.size)) {
      r.status = LoadStatus::BadHeader;
      return r;
    }
    std::memcpy(record.data(), body.data(), info.size);
    filled_[tune::RecordIndex(type->id)] = true;
  } else if (h.version >= 1 && type->upgrade != nullptr) {
    if (body.size() < type->oldSize) {
      r.status = LoadStatus::TooShort;
      return r;
    }
    NotifyUpgrade(type->displayName);
    type->upgrade(record, body.first(type->oldSize));
    filled_[tune::RecordIndex(type->id)] = true;
    if (type->id == SectionId::Boost) boostSpeedPending_ = true;
  } else {
    r.status = LoadStatus::NoRecord;  // version 0, or an old Advanced record
  }
  if (!isGlobal) {
    global.Set<int32_t>(tune::global::SlotPresent(slot), 1);
    global.SetText(tune::global::SlotName(slot), tune::global::kSlotNameSize, fileName);
  }
  return r;
}

int64_t Converter::GetDWXType(const fs::path& path) {
  const auto bytes = ReadHead(files::UniqueFd(::open(path.c_str(), kReadFlags)), DWXFileHeader::kSize);
  if (!bytes) return -1;
  return GetDWXType(*bytes);
}

uint32_t Converter::GetDWXType(std::span<const uint8_t> bytes) {
  // A short file reads as a zeroed header.
  uint8_t head[DWXFileHeader::kSize] = {};
  std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof head), head);
  if (tune::ReadLE<uint32_t>(head, DWXFileHeader::kMagicAt) != DWXFileHeader::kMagic) return 0;
  return tune::ReadLE<uint32_t>(head, DWXFileHeader::kTypeAt);
}

bool Converter::WriteDWXFile(int32_t type, const fs::path& path) {
  std::string why;
  return WriteDWXFile(type, path, why);
}

bool Converter::WriteDWXFile(int32_t type, const fs::path& path, std::string& why) {
  const LegacyType* t = FindLegacyType(static_cast<uint32_t>(type));
  if (t == nullptr) return false;
  const auto record = tune_->Record(t->id);
  std::vector<uint8_t> bytes(DWXFileHeader::kSize + record.size(), 0);
  tune::WriteLE<uint32_t>(bytes, DWXFileHeader::kMagicAt, DWXFileHeader::kMagic);
  tune::WriteLE<uint32_t>(bytes, DWXFileHeader::kVersionAt, 4);
  tune::WriteLE<uint32_t>(bytes, DWXFileHeader::kTypeAt, static_cast<uint32_t>(type));
  std::copy(record.begin(), record.end(), bytes.begin() + DWXFileHeader::kSize);
  return WriteOutput(path, bytes, why);
}

void Converter::FinishTune() {
  if (boostSpeedPending_) FillBoostSpeedBreakpoints(*tune_);
  boostSpeedPending_ = false;
}

// ---- The walk ---------------------------------------------------------------------

void Converter::SkipEntry(const SourceEntry& entry, const fs::path& path) {
  switch (entry.kind) {
    case EntryKind::OutputFolder: AddToLog("Skipping output folder " + LogText(path)); return;
    case EntryKind::FolderLink: AddToLog("Skipping folder link " + LogText(path)); return;
    case EntryKind::DanglingLink: AddToLog("Skipping link " + LogText(path) + ": it names nothing"); return;
    case EntryKind::LoopingLink: AddToLog("Skipping link " + LogText(path) + ": it loops"); return;
    case EntryKind::Special: AddToLog("Skipping " + LogText(path) + ": not a regular file or folder"); return;
    case EntryKind::TooDeep: Failed("Skipping folder " + LogText(path) + " FAILED: too deep to walk"); return;
    case EntryKind::Unreadable: Failed("Skipping " + LogText(path) + " FAILED: it cannot be read"); return;
    case EntryKind::Folder:
    case EntryKind::File: return;
  }
}

// Points the walk's reads at one source folder while it lasts, and back at
// the one before after.
class Converter::ReadingIn {
 public:
  ReadingIn(SourceAt& slot, SourceAt at) : slot_(slot), before_(std::exchange(slot, at)) {}
  ~ReadingIn() { slot_ = before_; }
  ReadingIn(const ReadingIn&) = delete;
  ReadingIn& operator=(const ReadingIn&) = delete;

 private:
  SourceAt& slot_;
  SourceAt before_;
};

int Converter::WalkFolder(const SourceFolder& folder, const fs::path& path, files::UniqueFd& reopened) {
  if (folder.fd) return folder.fd.get();
  reopened.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  // Another folder moved to its place since the scan is not read.
  if (reopened && (::fstat(reopened.get(), &st) != 0 || DevIno{st.st_dev, st.st_ino} != folder.id)) {
    reopened.Reset();
    errno = ESTALE;
  }
  return reopened.get();
}

files::UniqueFd Converter::OpenSource(const fs::path& path) const {
  const std::string name = path.filename().native();
  if (sourceAt_.path == nullptr || (*sourceAt_.path / name).native() != path.native())
    return files::UniqueFd(::open(path.c_str(), kReadFlags));  // a lone file, outside the walk
  if (sourceAt_.fd < 0) return files::UniqueFd();
  const SourceEntry* entry = sourceAt_.folder->Find(name);
  // An entry swapped for a link since the scan is not followed.
  const int follow = entry != nullptr && entry->link ? 0 : O_NOFOLLOW;
  return files::UniqueFd(::openat(sourceAt_.fd, name.c_str(), kReadFlags | follow));
}

void Converter::ConvertDirectory(const SourceFolder& folder, const fs::path& source, const fs::path& destination) {
  AddToLog("Working on " + LogText(source) + " to " + LogText(destination));
  if (!folder.readable) {
    Failed("Working on " + LogText(source) + " FAILED: the folder cannot be read");
    return;
  }
  files::UniqueFd reopened;
  const SourceAt here{&source, &folder, WalkFolder(folder, source, reopened)};
  for (const SourceEntry& entry : folder.entries) {
    const ReadingIn reading(sourceAt_, here);
    const fs::path entrySource = source / entry.name;
    const fs::path entryDestination = destination / entry.name;
    // The hook belongs to the entry's first step: what it throws fails that step alone.
    auto before = [&] {
      if (beforeEntry) beforeEntry(entrySource);
    };
    if (entry.kind == EntryKind::Folder) {
      Guarded(entrySource, [&] {
        before();
        if (FindGlobalFile(*entry.folder, entry.name) == nullptr) return;
        keepReads_ = convertSections_;
        ConvertGlobalFolder(*entry.folder, entrySource, entryDestination);
        keepReads_ = false;
      });
      keepReads_ = false;
      ConvertDirectory(*entry.folder, entrySource, entryDestination);
      // What the folder's own entries did not take is not needed again.
      for (const SourceEntry& inside : entry.folder->entries) kept_.erase((entrySource / inside.name).native());
    } else if (entry.kind == EntryKind::File) {
      Guarded(entrySource, [&] {
        before();
        if (convertSections_) TryDWXConversion(entrySource, entryDestination);
      });
      Guarded(entrySource, [&] { TryTextFiles(entrySource, entryDestination, destination); });
    } else {
      Guarded(entrySource, [&] {
        before();
        SkipEntry(entry, entrySource);
      });
    }
  }
}

void Converter::ConvertGlobalFolder(const SourceFolder& folder, const fs::path& source, const fs::path& destination) {
  AddToLog("Converting " + LogText(source) + " to " + LogText(destination));
  files::UniqueFd reopened;
  const ReadingIn reading(sourceAt_, {&source, &folder, WalkFolder(folder, source, reopened)});
  Blank();
  const std::string title = source.filename().native();
  const SourceEntry* globalFile = FindGlobalFile(folder, title);
  const std::string globalName = globalFile ? globalFile->name : title + ".kvx";
  LoadResult g{LoadStatus::Unreadable};
  std::string why;
  if (globalFile && globalFile->kind != EntryKind::File) {
    why = NotAFile(globalFile->kind);
  } else {
    g = globalFile ? LoadFile(source / globalFile->name, Expect::Global) : LoadResult{LoadStatus::Unreadable};
    why = ReasonText(g.status);
  }
  if (g.status != LoadStatus::Loaded) {
    Failed("Converting " + LogText(source) + " FAILED: the global file " + LogText(globalName) + " " + why +
           "; no tune file written");
    return;
  }
  auto& global = tune_->global;
  for (SectionId id : kLoadOrder) {
    const int slot = tune::Record(id).slot;
    // Read afresh: every load changes the flags.
    if (!tune::SlotPresent(*tune_, slot)) continue;
    const std::string slotName = global.Text(tune::global::SlotName(slot), tune::global::kSlotNameSize);
    auto absent = [&](const std::string& why) {
      global.Set<int32_t>(tune::global::SlotPresent(slot), 0);
      Failed("Section " + std::string(tune::Record(id).treeHeading) + " of " + LogText(source) + " absent: " + why);
    };
    if (!IsPlainFileName(slotName)) {
      std::string why = "\"";  // built piecewise: GCC 12 warns falsely on "x" + temporary
      why.append(TuneText(slotName)).append("\" is not a file name in the tune folder");
      absent(why);
      continue;
    }
    const SourceEntry* file = FindLegacyName(folder, slotName);
    if (file == nullptr) {
      absent(TuneText(slotName) + " is not in the tune folder");
      continue;
    }
    if (file->kind != EntryKind::File) {
      absent(LogText(file->name) + " " + NotAFile(file->kind));
      continue;
    }
    const LoadResult r = LoadFile(source / file->name, Expect::Section);
    const LegacyType* held = FindLegacyType(r.type);
    if (!r.ok()) {
      absent(LogText(file->name) + " " + ReasonText(r.status));
    } else if (held != nullptr && held->id != id) {
      absent(LogText(file->name) + " holds the " + std::string(held->displayName) + ", not the " +
             std::string(FindLegacyType(static_cast<uint32_t>(id))->displayName));
    } else if (!Filled(id)) {
      absent("its DWX holds no record to convert (" + LogText(file->name) + ")");
    }
  }
  DropUnfilledSlots(source);
  FinishTune();
  WriteKORAFile(destination, title);
}

void Converter::DropUnfilledSlots(const fs::path& tuneFolder) {
  for (int slot = 0; slot < tune::kSlotCount; ++slot) {
    const SectionId id = tune::kSlotOrder[static_cast<size_t>(slot)];
    if (!tune::SlotPresent(*tune_, slot) || Filled(id)) continue;
    tune_->global.Set<int32_t>(tune::global::SlotPresent(slot), 0);
    Failed("Section " + std::string(tune::Record(id).treeHeading) + " of " + LogText(tuneFolder) +
           " absent: its DWX holds no record to convert");
  }
}

bool Converter::WriteKORAFile(const fs::path& destinationFolder, const std::string& fallbackName) {
  auto& global = tune_->global;
  const std::string name = global.Text(tune::global::kName, tune::global::kNameSize);
  if (!EndsWithNoCase(name, tune::kTuneFileSuffix))
    global.SetText(tune::global::kName, tune::global::kNameSize, std::string(name).append(tune::kTuneFileSuffix));
  const fs::path path = destinationFolder / TuneFileName(name, fallbackName);
  AddToLog("KVX Writing " + LogText(path));
  std::string why;
  if (!WriteOutput(path, tune::SerializeTune(*tune_), why)) {
    Failed("KVX Writing FAILED " + LogText(path) + Because(why));
    return false;
  }
  ++tunesWritten_;
  return true;
}

void Converter::TryDWXConversion(const fs::path& source, const fs::path& destination) {
  // One read serves both the type and the record, and the tune folder's
  // conversion, when it read this file.
  std::optional<std::vector<uint8_t>> bytes;
  if (auto kept = kept_.extract(source.native())) bytes = std::move(kept.mapped());
  else bytes = ReadHead(OpenSource(source), kLegacyReadLimit);
  if (!bytes) {
    Failed("TryDWXConversion " + LogText(source) + " FAILED: " + ReasonText(LoadStatus::Unreadable));
    return;
  }
  const uint32_t type = GetDWXType(*bytes);
  if (type == 0) {
    AddToLog("TryDWXConversion " + LogText(source) + " NOT AN DWX");
    return;
  }
  // A loose file never inherits an earlier tune's records.
  if (const LegacyType* known = FindLegacyType(type)) BlankFor(known->id);
  else Blank();
  const LoadResult r = [&] {
    const PathFor reading(reading_, source);
    return MySerialize(*bytes, SlotNameOf(source), Expect::Any);
  }();
  if (type == static_cast<uint32_t>(SectionId::Global)) {
    AddToLog("TryDWXConversion - IGNORING KVX:" + LogText(source));
    return;
  }
  const LegacyType* t = FindLegacyType(type);
  if (r.status != LoadStatus::Loaded || t == nullptr || !Filled(t->id)) {
    Failed("TryDWXConversion " + LogText(source) + " FAILED: " + ReasonText(r.status == LoadStatus::Loaded ? LoadStatus::NoRecord : r.status));
    return;
  }
  FinishTune();
  std::string why;
  if (!WriteDWXFile(static_cast<int32_t>(type), destination, why)) {
    Failed("TryDWXConversion " + LogText(source) + " FAILED writing " + LogText(destination) + Because(why));
    return;
  }
  AddToLog("TryDWXConversion " + LogText(source) + " to " + LogText(destination));
}

// The destination's folder is made on the way down to the copy.
void Converter::TryTextFiles(const fs::path& source, const fs::path& destination, const fs::path& /*destinationFolder*/) {
  if (!EndsWithNoCase(source.filename().native(), ".txt")) return;
  // Streamed, never read whole: a note may be of any size. Opened without
  // blocking, so a FIFO met by name never stalls the run.
  const files::UniqueFd from = OpenSource(source);
  struct stat st {};
  if (!from || ::fstat(from.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    Failed("TryTextFiles " + LogText(source) + " FAILED: it cannot be read");
    return;
  }
  std::string why;
  const bool copied = CopyOutput(from, destination, why);
  if (!copied) {
    Failed("TryTextFiles " + LogText(source) + " FAILED" + Because(why));
    return;
  }
  AddToLog("TryTextFiles " + LogText(source) + " Copied");
}

}  // namespace converter
