/*
 * Builds legacy tune files in memory and on disk for the converter tests, and reads back what a
 * run wrote. Record bodies are filled with words that encode their own offset, so a test can
 * decode a word found in converted output and learn which source field it came from. LegacyFile
 * puts a file header before such a body, and WriteLegacyTune combines these builders into a whole
 * tune folder with a global file and its sections. After a run, EntriesUnder turns an output tree
 * into a map that can be compared in one step.
 */
#include "legacy_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "tunefile/byte_field.h"
#include "Converter/converter.h"
#include "Converter/legacy_format.h"
#include "Converter/output_tree.h"

namespace legacy_fixture {

// Stores the word's index, offset / 4, in three groups of 7 bits, each in a byte with its top bit
// set, so no byte is ever zero. Offset 1300 is index 325 = 2 * 128 + 69, which gives 0x808082C5.
// The 21 bits keep words distinct for offsets below 8 MiB.
uint32_t Word(size_t offset) {
  const uint32_t q = static_cast<uint32_t>(offset / 4);
  return (0x80u | (q & 0x7F)) | ((0x80u | ((q >> 7) & 0x7F)) << 8) | ((0x80u | ((q >> 14) & 0x7F)) << 16) |
         (0x80u << 24);
}

// The inverse of Word: 0x808082C5 gives 1300 again. A last byte of 0x00 instead of 0x80 is
// accepted and reported in the second member; any other word is taken as not coming from a record.
std::optional<Origin> Decode(uint32_t w) {
  const uint8_t b[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
  if (!(b[0] & 0x80) || !(b[1] & 0x80) || !(b[2] & 0x80)) return std::nullopt;
  if (b[3] != 0x80 && b[3] != 0x00) return std::nullopt;
  const size_t q = (b[0] & 0x7F) | ((b[1] & 0x7F) << 7) | ((b[2] & 0x7F) << 14);
  return Origin{q * 4, b[3] == 0x00};
}

uint32_t WordAt(std::span<const uint8_t> bytes, size_t offset) { return tune::ReadLE<uint32_t>(bytes, offset); }
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return WordAt(std::span<const uint8_t>(bytes), offset);
}

std::vector<uint8_t> OldRecord(size_t size) {
  std::vector<uint8_t> r(size);
  // Only whole words are written: a size of 851 gets 212 words and its last 3 bytes stay zero.
  for (size_t o = 0; o + 4 <= size; o += 4) tune::WriteLE<uint32_t>(r, o, Word(o));
  return r;
}

// The id, version and size replace the first three pattern words, so only words from offset 12 on
// decode to their place.
std::vector<uint8_t> V4Record(SectionId id) {
  const auto& info = tune::Record(id);
  auto r = OldRecord(info.size);
  tune::WriteLE<int32_t>(r, 0, static_cast<int32_t>(id));
  tune::WriteLE<int32_t>(r, 4, 4);
  tune::WriteLE<int32_t>(r, 8, static_cast<int32_t>(info.size));
  return r;
}

// The version goes before the type in the file, the reverse of the parameter order. Nothing checks
// the record against the type or version, which lets tests build files that do not fit together.
std::vector<uint8_t> LegacyFile(uint32_t type, uint32_t version, const std::vector<uint8_t>& record) {
  std::vector<uint8_t> f(converter::DWXFileHeader::kSize + record.size(), 0);
  tune::WriteLE<uint32_t>(f, 0, converter::DWXFileHeader::kMagic);
  tune::WriteLE<uint32_t>(f, 4, version);
  tune::WriteLE<uint32_t>(f, 8, type);
  std::copy(record.begin(), record.end(), f.begin() + converter::DWXFileHeader::kSize);
  return f;
}

// A missing file reads as empty, so a caller that must tell the two apart has to check for the
// file itself.
std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Global has no name here because WriteLegacyTune names that file after its folder.
std::string SectionFileName(SectionId id) {
  switch (id) {
    case SectionId::Fuel: return "Fuel.dwx";
    case SectionId::Spark: return "Spark.dwx";
    case SectionId::Idle: return "Idle.dwx";
    case SectionId::IO: return "IO.dwx";
    case SectionId::Boost: return "Boost.dwx";
    case SectionId::WM: return "WM.dwx";
    case SectionId::Nitrous: return "Nitrous.dwx";
    case SectionId::System: return "System.dwx";
    case SectionId::Transmission: return "Trans.dwx";
    case SectionId::Sensor: return "Sensor.dwx";
    case SectionId::DBW: return "DBW.dwx";
    case SectionId::Traction: return "Traction.dwx";
    case SectionId::Advanced: return "Advanced.dwx";
    case SectionId::Global: return "";
  }
  return "";
}

// Thirteen slots of 264 bytes, a flag and a 260-byte name, follow the comment: slot 12 has its
// flag at 4464 and its name at 4468, ending exactly at 4728.
std::vector<uint8_t> GlobalRecordV4(const std::string& name, const std::vector<std::pair<int, std::string>>& slots) {
  std::vector<uint8_t> r(4728, 0);
  tune::WriteLE<int32_t>(r, 0, 239);
  tune::WriteLE<int32_t>(r, 4, 4);
  tune::WriteLE<int32_t>(r, 8, 4728);
  tune::WriteText(r, 12, 260, name);
  tune::WriteText(r, 272, 1024, "a comment");
  for (const auto& [slot, file] : slots) {
    tune::WriteLE<int32_t>(r, 1296 + 264 * slot, 1);
    tune::WriteText(r, 1300 + 264 * slot, 260, file);
  }
  return r;
}

// Here flags and names are separate arrays: slots 0 to 10 have flags in bytes 0 to 43 and names up
// to 2904. Slot 11 sits apart, after the comment, and slot 12 has no place, so it is skipped
// silently.
std::vector<uint8_t> GlobalRecordOld(const std::string& name, const std::vector<std::pair<int, std::string>>& slots) {
  std::vector<uint8_t> r(5212, 0);
  tune::WriteText(r, 2904, 260, name);
  tune::WriteText(r, 3164, 1024, "an old comment");
  for (const auto& [slot, file] : slots) {
    if (slot <= 10) {
      tune::WriteLE<int32_t>(r, 4 * slot, 1);
      tune::WriteText(r, 44 + 260 * slot, 260, file);
    } else if (slot == 11) {
      tune::WriteLE<int32_t>(r, 4188, 1);
      tune::WriteText(r, 4192, 260, file);
    }
  }
  return r;
}

// The folder path must not end in a slash, since its last part names the .kvx file. Global does
// not belong in the sections: it has no slot and its file is written separately.
void WriteLegacyTune(const fs::path& folder, const LegacyTune& t) {
  std::vector<std::pair<int, std::string>> slots;
  for (SectionId id : t.sections) slots.push_back({tune::Record(id).slot, SectionFileName(id)});
  const int gv = t.globalVersion >= 0 ? t.globalVersion : t.version;
  const auto global = gv == 4 ? GlobalRecordV4(t.tuneName, slots) : GlobalRecordOld(t.tuneName, slots);
  WriteFile(folder / (folder.filename().string() + ".kvx"), LegacyFile(239, static_cast<uint32_t>(gv), global));
  for (SectionId id : t.sections) {
    // An entry in versionOf overrides the tune's version for its section; with several for one
    // section, the last wins.
    int v = t.version;
    for (const auto& [sid, ver] : t.versionOf)
      if (sid == id) v = ver;
    // Stays empty for version 0 and for versions above 4, so those files are a bare header.
    std::vector<uint8_t> rec;
    if (v == 4) rec = V4Record(id);
    else if (v >= 1 && v <= 3) rec = OldRecord(id == SectionId::Advanced ? 64 : converter::FindLegacyType(uint32_t(id))->oldSize);
    WriteFile(folder / SectionFileName(id), LegacyFile(static_cast<uint32_t>(id), static_cast<uint32_t>(v), rec));
  }
}

// The random part is not checked, so tests can also build names that only resemble a temporary
// one.
std::string UnfinishedName(const std::string& random) {
  return std::string(converter::kUnfinishedFile.prefix) + random + std::string(converter::kUnfinishedFile.suffix);
}

std::map<std::string, std::string> EntriesUnder(const fs::path& root) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string place = e.path().lexically_relative(root).string();
    // Links are tested first because the other two tests follow them and would report the target.
    // A FIFO ends up as "other" without being opened, which could block.
    if (e.is_symlink()) all[place] = "link to " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) all[place] = "folder";
    else if (e.is_regular_file()) {
      const auto bytes = ReadFile(e.path());
      all[place] = "file " + std::string(bytes.begin(), bytes.end());
    } else all[place] = "other";
  }
  return all;
}

void RunConverter(converter::Converter& conv, const fs::path& source, const fs::path& output, bool convertDWX) {
  conv.sourceFolder = source.string();
  conv.outputFolder = output.string();
  conv.Run(convertDWX);
}

bool Logged(const converter::Converter& conv, const std::string& part) {
  return std::ranges::any_of(conv.log().lines(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

}  // namespace legacy_fixture
