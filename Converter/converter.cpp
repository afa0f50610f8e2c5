#include "Converter/converter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "Comparison/tunefile/byte_field.h"
#include "Comparison/tunefile/kvx.h"
#include "Comparison/tunefile/tune_file_format.h"
#include "Converter/file_names.h"
#include "Converter/upgrades.h"
#include "platform/cp1252.h"

namespace converter {
namespace {

using tune::SectionId;

size_t IndexOf(SectionId id) { return id == SectionId::Global ? 0 : static_cast<size_t>(static_cast<int32_t>(id) - 159); }

// Reads at most `limit` bytes of the file; nothing when it cannot be read.
std::optional<std::vector<uint8_t>> ReadHead(const fs::path& path, size_t limit) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uintmax_t>(size, limit)));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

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
  if (ports_.messages) ports_.messages->Show({platform::Owner::MainWindow, text, caption, platform::Buttons::Ok, icon});
}

void Converter::ReportNewerVersion(std::string_view name, uint32_t version) {
  const std::string n(name);
  Message("The " + n + " you are trying to load is a newer version (" + std::to_string(version) +
              ") than this software supports and can not be loaded.  You must use the appropriate software "
              "version to load this DWX. Please visit " +
              tune::MakerWebSite() + " for a software update.",
          n + " Incompatible", platform::Icon::Stop);
}

void Converter::AddToLog(const std::string& line) {
  log_.Add(line);
  if (ports_.log) ports_.log->ShowLog(log_.Text());
}

void Converter::Failed(const std::string& line) {
  ++filesFailed_;
  AddToLog(line);
}

bool Converter::Filled(SectionId id) const { return filled_[IndexOf(id)]; }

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
  tunesWritten_ = 0;
  filesFailed_ = 0;
  AddToLog("Starting Conversion");
  convertSections_ = convertSections;
  std::error_code ec;
  outputCanonical_ = fs::weakly_canonical(fs::absolute(outputFolder, ec), ec);
  if (ec) outputCanonical_.clear();
  ConvertDirectory(sourceFolder, outputFolder);
  AddToLog("Tunes written: " + std::to_string(tunesWritten_) + ", files failed: " + std::to_string(filesFailed_));
  AddToLog("Conversion Complete");
}

// ---- Legacy files ---------------------------------------------------------------

LoadResult Converter::LoadFile(const fs::path& path, Expect expect) {
  auto bytes = ReadHead(path, DWXFileHeader::kSize + std::max<size_t>(tune::Record(SectionId::IO).size, kLargestOldRecord));
  if (!bytes) return {LoadStatus::Unreadable};
  if (bytes->empty()) return {LoadStatus::Empty};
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
    filled_[IndexOf(type->id)] = true;
  } else if (h.version >= 1 && type->upgrade != nullptr) {
    if (body.size() < type->oldSize) {
      r.status = LoadStatus::TooShort;
      return r;
    }
    NotifyUpgrade(type->displayName);
    type->upgrade(record, body.first(type->oldSize));
    filled_[IndexOf(type->id)] = true;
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
  auto bytes = ReadHead(path, DWXFileHeader::kSize);
  if (!bytes) return -1;
  bytes->resize(DWXFileHeader::kSize, 0);
  if (U32(*bytes, 0) != DWXFileHeader::kMagic) return 0;
  return U32(*bytes, DWXFileHeader::kTypeAt);
}

bool Converter::WriteDWXFile(int32_t type, const fs::path& path) {
  const LegacyType* t = FindLegacyType(static_cast<uint32_t>(type));
  if (t == nullptr) return false;
  const auto record = tune_->Record(t->id);
  std::vector<uint8_t> bytes(DWXFileHeader::kSize + record.size(), 0);
  tune::WriteLE<uint32_t>(bytes, DWXFileHeader::kMagicAt, DWXFileHeader::kMagic);
  tune::WriteLE<uint32_t>(bytes, DWXFileHeader::kVersionAt, 4);
  tune::WriteLE<uint32_t>(bytes, DWXFileHeader::kTypeAt, static_cast<uint32_t>(type));
  std::copy(record.begin(), record.end(), bytes.begin() + DWXFileHeader::kSize);
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  return tune::WriteFileAtomically(path.string(), bytes);
}

void Converter::FinishTune() {
  if (boostSpeedPending_) FillBoostSpeedBreakpoints(*tune_);
  boostSpeedPending_ = false;
}

// ---- The walk ---------------------------------------------------------------------

bool Converter::IsGlobalFolder(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(path, ec))) return false;
  return FindInFolder(path, path.filename().string() + ".kvx").has_value();
}

void Converter::ConvertDirectory(const fs::path& source, const fs::path& destination) {
  AddToLog("Working on " + LogText(source) + " to " + LogText(destination));
  std::vector<fs::path> names;
  std::error_code ec;
  fs::directory_iterator it(source, ec);
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename());
  if (ec) {
    Failed("Working on " + LogText(source) + " FAILED: the folder cannot be read");
    return;
  }
  std::sort(names.begin(), names.end());  // repeatable runs, whatever the file system's order
  for (const fs::path& name : names) {
    const fs::path entrySource = source / name;
    const fs::path entryDestination = destination / name;
    std::error_code e2;
    const fs::file_status link = fs::symlink_status(entrySource, e2);
    if (fs::is_symlink(link)) {
      if (fs::is_directory(entrySource, e2)) {
        AddToLog("Skipping folder link " + LogText(entrySource));
        continue;
      }
    }
    if (fs::is_directory(link)) {
      if (!outputCanonical_.empty() && fs::weakly_canonical(entrySource, e2) == outputCanonical_) {
        AddToLog("Skipping output folder " + LogText(entrySource));
        continue;
      }
      if (IsGlobalFolder(entrySource)) ConvertGlobalFolder(entrySource, entryDestination);
      ConvertDirectory(entrySource, entryDestination);
    } else if (fs::is_regular_file(entrySource, e2)) {
      if (convertSections_) TryDWXConversion(entrySource, entryDestination);
      TryTextFiles(entrySource, entryDestination, destination);
    }
  }
}

void Converter::ConvertGlobalFolder(const fs::path& source, const fs::path& destination) {
  AddToLog("Converting " + LogText(source) + " to " + LogText(destination));
  Blank();
  const std::string title = source.filename().string();
  const auto globalFile = FindInFolder(source, title + ".kvx");
  const LoadResult g = globalFile ? LoadFile(*globalFile, Expect::Global) : LoadResult{LoadStatus::Unreadable};
  if (g.status != LoadStatus::Loaded) {
    Failed("Converting " + LogText(source) + " FAILED: the global file " +
           LogText(globalFile.value_or(source / (title + ".kvx")).filename()) + " " + ReasonText(g.status) +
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
      absent("\"" + slotName + "\" is not a file name in the tune folder");
      continue;
    }
    const auto file = FindInFolder(source, platform::Cp1252ToUtf8(slotName));
    if (!file) {
      absent(slotName + " " + ReasonText(LoadStatus::Unreadable));
      continue;
    }
    const LoadResult r = LoadFile(*file, Expect::Section);
    if (!r.ok()) absent(slotName + " " + ReasonText(r.status));
  }
  FinishTune();
  WriteKORAFile(destination, title);
}

void Converter::DropUnfilledSlots() {
  for (int slot = 0; slot < tune::kSlotCount; ++slot) {
    const SectionId id = tune::kSlotOrder[static_cast<size_t>(slot)];
    if (!tune::SlotPresent(*tune_, slot) || Filled(id)) continue;
    tune_->global.Set<int32_t>(tune::global::SlotPresent(slot), 0);
    Failed("Section " + std::string(tune::Record(id).treeHeading) + " absent: its DWX holds no record to convert");
  }
}

bool Converter::WriteKORAFile(const fs::path& destinationFolder, const std::string& fallbackName) {
  DropUnfilledSlots();
  auto& global = tune_->global;
  const std::string name = global.Text(tune::global::kName, tune::global::kNameSize);
  if (!EndsWithNoCase(name, ".kora")) global.SetText(tune::global::kName, tune::global::kNameSize, name + ".kora");
  const fs::path path = destinationFolder / TuneFileName(name, fallbackName);
  std::error_code ec;
  fs::create_directories(destinationFolder, ec);
  AddToLog("KVX Writing " + LogText(path));
  if (!tune::WriteFileAtomically(path.string(), tune::SerializeTune(*tune_))) {
    Failed("KVX Writing FAILED " + LogText(path));
    return false;
  }
  ++tunesWritten_;
  return true;
}

void Converter::TryDWXConversion(const fs::path& source, const fs::path& destination) {
  const int64_t type = GetDWXType(source);
  if (type < 0) {
    Failed("TryDWXConversion " + LogText(source) + " FAILED: " + ReasonText(LoadStatus::Unreadable));
    return;
  }
  if (type == 0) {
    AddToLog("TryDWXConversion " + LogText(source) + " NOT AN DWX");
    return;
  }
  Blank();  // a loose file never inherits an earlier tune's records
  const LoadResult r = LoadFile(source);
  if (type == static_cast<int64_t>(SectionId::Global)) {
    AddToLog("TryDWXConversion - IGNORING KVX:" + LogText(source));
    return;
  }
  const LegacyType* t = FindLegacyType(static_cast<uint32_t>(type));
  if (r.status != LoadStatus::Loaded || t == nullptr || !Filled(t->id)) {
    Failed("TryDWXConversion " + LogText(source) + " FAILED: " + ReasonText(r.status == LoadStatus::Loaded ? LoadStatus::NoRecord : r.status));
    return;
  }
  FinishTune();
  if (!WriteDWXFile(static_cast<int32_t>(type), destination)) {
    Failed("TryDWXConversion " + LogText(source) + " FAILED writing " + LogText(destination));
    return;
  }
  AddToLog("TryDWXConversion " + LogText(source) + " to " + LogText(destination));
}

void Converter::TryTextFiles(const fs::path& source, const fs::path& destination, const fs::path& destinationFolder) {
  if (!EndsWithNoCase(source.filename().string(), ".txt")) return;
  std::error_code ec;
  fs::create_directories(destinationFolder, ec);
  ec.clear();
  if (fs::exists(destination, ec) && fs::equivalent(source, destination, ec)) {
    Failed("TryTextFiles " + LogText(source) + " FAILED: it is its own destination");
    return;
  }
  fs::copy_file(source, destination, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    Failed("TryTextFiles " + LogText(source) + " FAILED");
    return;
  }
  AddToLog("TryTextFiles " + LogText(source) + " Copied");
}

}  // namespace converter
