#pragma once
// Tuneconv's core: the conversion of a legacy folder tree into tune files,
// with the dialog's state and commands. Messages, the log and the folder
// pickers go through ports, so a whole run works without a display.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "tunefile/kvx_data.h"
#include "Converter/conversion_log.h"
#include "Converter/legacy_format.h"
#include "Converter/output_tree.h"
#include "Converter/source_tree.h"
#include "files/unique_fd.h"
#include "platform/folder_picker.h"
#include "platform/log_view.h"
#include "platform/message_box.h"

namespace converter {

namespace fs = std::filesystem;

struct Overlap;

struct Ports {
  platform::IMessageBox* messages = nullptr;
  platform::ILogView* log = nullptr;
  platform::IFolderPicker* folders = nullptr;
  // Called again and again while a run waits for another one to let go of
  // its output, after the log says so: the window's chance to show that line
  // and keep itself painted.
  std::function<void()> waiting = {};
};

// What reading one legacy file did.
enum class LoadStatus {
  Loaded,       // the record was read (or upgraded) into the tune
  Empty,        // an empty file: accepted, nothing changed
  NoRecord,     // accepted, but no record was read (version 0, or an old Advanced record)
  Unreadable,   // could not be opened or read
  TooShort,     // shorter than its header and record
  BadMagic,
  UnknownType,
  Newer,
  BadHeader,    // a version-4 record whose own header is not {type, 4, size}
  WrongKind,    // a global file where a section was expected, or the other way round
};

struct LoadResult {
  LoadStatus status = LoadStatus::Unreadable;
  uint32_t type = 0;
  uint32_t version = 0;
  bool ok() const { return status == LoadStatus::Loaded || status == LoadStatus::Empty || status == LoadStatus::NoRecord; }
};

// The reason a refused file gives in the log.
const char* ReasonText(LoadStatus status);

enum class Expect { Any, Global, Section };

class Converter {
 public:
  explicit Converter(Ports ports);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // ---- The dialog's state and commands.
  std::string sourceFolder;  // native paths, "" at start
  std::string outputFolder;
  bool PickSourceDirectory();  // true when a folder was picked
  bool PickOutputDirectory();
  // RUN: the two input checks, then the whole walk.
  void Run(bool convertSections);

  // ---- The tune and the legacy files.
  tune::KVXData& tune() { return *tune_; }
  const tune::KVXData& tune() const { return *tune_; }
  // The global record "Untitled" with no slots and every section's defaults.
  void Blank();
  // The same for the records a lone file of that type reads and writes.
  void BlankFor(tune::SectionId id);
  // Reads one legacy file into the tune.
  LoadResult LoadFile(const fs::path& path, Expect expect = Expect::Any);
  // Reads one legacy file from its bytes; fileName goes into the section's slot.
  LoadResult MySerialize(std::span<const uint8_t> bytes, const std::string& fileName, Expect expect);
  // The type word of a legacy file, 0 when it does not start with the magic;
  // -1 when the file cannot be read.
  static int64_t GetDWXType(const fs::path& path);
  // The same for the file's first bytes, already read.
  static uint32_t GetDWXType(std::span<const uint8_t> bytes);
  // Writes the tune's record of that type as a version-4 legacy file.
  bool WriteDWXFile(int32_t type, const fs::path& path);
  bool WriteDWXFile(int32_t type, const fs::path& path, std::string& why);
  // Whether the record of that type was read (or upgraded) since the last Blank.
  bool Filled(tune::SectionId id) const;

  // ---- The walk, over the source tree read before anything is written.
  void ConvertDirectory(const SourceFolder& folder, const fs::path& source, const fs::path& destination);
  void ConvertGlobalFolder(const SourceFolder& folder, const fs::path& source, const fs::path& destination);
  bool WriteKORAFile(const fs::path& destinationFolder, const std::string& fallbackName);
  void TryDWXConversion(const fs::path& source, const fs::path& destination);
  void TryTextFiles(const fs::path& source, const fs::path& destination, const fs::path& destinationFolder);

  void AddToLog(const std::string& line);
  const ConversionLog& log() const { return log_; }

  // Called before each entry of the walk with its source path: lets a test
  // change the output tree while the run is busy.
  std::function<void(const fs::path&)> beforeEntry;

  int tunesWritten() const { return tunesWritten_; }
  int filesFailed() const { return filesFailed_; }

 private:
  void Message(const std::string& text, const std::string& caption,
               platform::Icon icon = platform::Icon::None);
  void ReportNewerVersion(std::string_view displayName, uint32_t version);
  void NotifyUpgrade(std::string_view) {}
  void Failed(const std::string& line);
  void FinishTune();  // the parts of upgrades that need the whole tune
  void DropUnfilledSlots(const fs::path& tuneFolder);
  void SkipEntry(const SourceEntry& entry, const fs::path& path);
  // Makes the run's output tree and holds the output, then checks that the
  // run stays out of the source tree; false, with the refusal said, when
  // another run holds the output or the run could write onto the source.
  bool TakeOutput(const SourceTree& tree, const fs::path& normalOutput);
  void Refuse(const Overlap& overlap);
  // Writes a file of the output tree through its folder handles; it reaches
  // the disk at the run's one sync. False with `why` set when refused or failed.
  bool WriteOutput(const fs::path& path, std::span<const uint8_t> bytes, std::string& why);
  // Copies the open file `from` there the same way, in bounded memory.
  bool CopyOutput(const files::UniqueFd& from, const fs::path& path, std::string& why);
  // What both do: finds the output folder of `path` and writes the entry
  // there, its content put by `fill` into the empty new file.
  using Fill = std::function<bool(int fd)>;
  bool ReplaceOutput(const fs::path& path, std::string& why, const Fill& fill);
  // The open output folder of `path` and the name it gets there; nullptr with `why` set.
  OutputTree::Level* OutputFolderOf(const fs::path& path, std::string& name, std::string& why);
  // The source entry an output file is written for.
  const fs::path& WrittenFor(const fs::path& output) const;
  // One entry's step: any exception it raises fails that entry, not the run.
  // What the step writes is written for that entry.
  template <typename Step>
  void Guarded(const fs::path& entry, Step step);
  void SyncOutput();
  // The source folder whose files the walk reads: they are opened relative to
  // it, and only an entry the scan saw as a link is opened through a link.
  struct SourceAt {
    const fs::path* path = nullptr;
    const SourceFolder* folder = nullptr;
    int fd = -1;
  };
  class ReadingIn;
  // The open folder for the walk: the scan's, or opened again by `path` and
  // checked to be the folder scanned (then held by `reopened`); -1 otherwise.
  static int WalkFolder(const SourceFolder& folder, const fs::path& path, files::UniqueFd& reopened);
  // A source file, opened for reading without blocking.
  files::UniqueFd OpenSource(const fs::path& path) const;

  Ports ports_;
  std::unique_ptr<tune::KVXData> tune_;
  std::array<bool, 14> filled_{};
  bool boostSpeedPending_ = false;
  bool convertSections_ = false;
  bool wroteAny_ = false;
  // The legacy file being read: a box about it is preceded by a log line
  // naming it, so the tuner can tell which file the box means.
  const fs::path* reading_ = nullptr;
  // The source entry whose step is running: each output file is recorded as
  // written for it, so that a second source entry that the output's file
  // system folds onto the same name is refused. Outside a step, a file is
  // its own source.
  const fs::path* entry_ = nullptr;
  SourceAt sourceAt_;
  // With "Convert DWXs": the legacy files a tune folder's conversion read,
  // by path, until the walk rewrites each from the same bytes.
  bool keepReads_ = false;
  std::unordered_map<std::string, std::vector<uint8_t>> kept_;
  std::unique_ptr<OutputTree> output_;  // during a run: the only way into the output
  fs::path outputShown_;                // the output folder as the walk's paths start
  ConversionLog log_;
  int tunesWritten_ = 0;
  int filesFailed_ = 0;
};

// Writes a small legacy tree (tunes of versions 1 to 4, a note and a loose
// section file) into `folder`, for examples and demonstrations.
void WriteExampleLegacyTree(const fs::path& folder);

}  // namespace converter
