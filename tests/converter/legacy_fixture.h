#pragma once
// Builders for legacy files and folder trees, from offsets. An old record is
// filled with words that name their own offset, so every upgraded word shows
// where it came from.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tunefile/section_id.h"
#include "support/temp_dir.h"

namespace converter {
class Converter;
}

namespace legacy_fixture {

namespace fs = std::filesystem;
using tune::SectionId;

// The word at `offset` of a filled record: every byte nonzero (so texts have
// no zero), the top bit of the last byte set (so a sign change shows).
uint32_t Word(size_t offset);
struct Origin {
  size_t offset;
  bool negated;
};
std::optional<Origin> Decode(uint32_t word);
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset);
uint32_t WordAt(std::span<const uint8_t> bytes, size_t offset);

std::vector<uint8_t> OldRecord(size_t size);
// A version-4 record: its header, then words naming their offsets.
std::vector<uint8_t> V4Record(SectionId id);
std::vector<uint8_t> LegacyFile(uint32_t type, uint32_t version, const std::vector<uint8_t>& record);
std::vector<uint8_t> ReadFile(const fs::path& p);
void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes);

std::string SectionFileName(SectionId id);

// A legacy tune folder `folder` holding `<folder name>.kvx` and one file per
// section, all of `version` (global of globalVersion when >= 0).
struct LegacyTune {
  LegacyTune(std::string name, int v, int gv, std::vector<SectionId> s, std::vector<std::pair<SectionId, int>> per = {})
      : tuneName(std::move(name)), version(v), globalVersion(gv), sections(std::move(s)), versionOf(std::move(per)) {}
  std::string tuneName;
  int version;
  int globalVersion;  // -1: the tune's version
  std::vector<SectionId> sections;
  std::vector<std::pair<SectionId, int>> versionOf;  // per-section overrides
};
void WriteLegacyTune(const fs::path& folder, const LegacyTune& t);

// A small source tree in a fresh temporary folder: two legacy tunes (one in
// a subfolder) and a text note, under `src`.
struct SmallTree {
  testing_support::TempDir dir;
  fs::path root{dir.path()};
  fs::path src = root / "src";
  SmallTree() {
    WriteLegacyTune(src / "T1", {"Demo", 1, -1, {SectionId::Fuel, SectionId::System}});
    WriteLegacyTune(src / "sub" / "T2", {"Other", 4, -1, {SectionId::Spark}});
    WriteFile(src / "note.txt", {'n', 'o', 't', 'e'});
  }
};

// The global record of either layout naming the given slots.
std::vector<uint8_t> GlobalRecordV4(const std::string& name, const std::vector<std::pair<int, std::string>>& slots);
std::vector<uint8_t> GlobalRecordOld(const std::string& name, const std::vector<std::pair<int, std::string>>& slots);

using testing_support::FilesUnder;
// The name Tuneconv gives a file it is writing, with `random` for its random part.
std::string UnfinishedName(const std::string& random);

// Every entry under `root`, links not followed, by relative path: its kind,
// and a file's bytes or a link's target.
std::map<std::string, std::string> EntriesUnder(const fs::path& root);

// A whole run of `conv` from `source` into `output`, as RUN starts it with
// "Convert DWXs" ticked or not.
void RunConverter(converter::Converter& conv, const fs::path& source, const fs::path& output, bool convertDWX);
// Whether a line of the last run's log holds `part`.
bool Logged(const converter::Converter& conv, const std::string& part);

}  // namespace legacy_fixture
