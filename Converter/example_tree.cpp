// A small legacy tree for examples: one tune of version 4 written by the
// converter's own writer, the same kind of tune in versions 1, 2 and 3 (old
// layouts), a note and a loose old section file.
#include <algorithm>
#include <fstream>

#include "tunefile/byte_field.h"
#include "tunefile/kvx.h"
#include "Converter/converter.h"
#include "Converter/legacy_series.h"

namespace converter {
namespace {

using tune::SectionId;

std::vector<uint8_t> LegacyBytes(uint32_t type, uint32_t version, const std::vector<uint8_t>& record) {
  std::vector<uint8_t> f(DWXFileHeader::kSize + record.size(), 0);
  tune::WriteLE<uint32_t>(f, DWXFileHeader::kMagicAt, DWXFileHeader::kMagic);
  tune::WriteLE<uint32_t>(f, DWXFileHeader::kVersionAt, version);
  tune::WriteLE<uint32_t>(f, DWXFileHeader::kTypeAt, type);
  std::copy(record.begin(), record.end(), f.begin() + DWXFileHeader::kSize);
  return f;
}

void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutFloats(std::vector<uint8_t>& r, size_t at, std::span<const float> v) {
  for (size_t k = 0; k < v.size(); ++k) tune::WriteLE(std::span<uint8_t>(r), at + 4 * k, v[k]);
}

struct OldSection {
  SectionId id;
  const char* file;
};
constexpr OldSection kOldSections[] = {
    {SectionId::Fuel, "fuel.dwx"}, {SectionId::Spark, "spark.dwx"}, {SectionId::Idle, "idle.dwx"},
    {SectionId::System, "system.dwx"}, {SectionId::Sensor, "sensor.dwx"}, {SectionId::Boost, "boost.dwx"},
};

// Old records: zeros with a few values a tuner would recognise.
std::vector<uint8_t> OldRecordOf(SectionId id, int version) {
  std::vector<uint8_t> r(FindLegacyType(static_cast<uint32_t>(id))->oldSize, 0);
  std::span<uint8_t> s(r);
  switch (id) {
    case SectionId::System:
      tune::WriteLE<int32_t>(s, 0, 8);            // cylinders
      tune::WriteLE<int32_t>(s, 28, 1);           // multiport injection
      tune::WriteLE<float>(s, 244, 360.0f);       // injector end angle
      PutFloats(r, 1384, series::kS100x16);       // TPS scaling
      PutFloats(r, 1816, series::kS100x16);       // speed scaling
      PutFloats(r, 1896, series::kS20000);        // RPM scaling
      tune::WriteLE<float>(s, 4112, 1.5f * version);  // fuel correction, cylinder 1
      tune::WriteLE<float>(s, 4152, -2.0f);       // timing correction, cylinder 1
      break;
    case SectionId::Fuel:
      for (size_t k = 0; k < 16; ++k) tune::WriteLE<float>(s, 8868 + 4 * k, 1.0f + k);
      break;
    case SectionId::Boost:
      PutFloats(r, 2756, series::kS99);  // boost vs speed values
      break;
    default: break;
  }
  return r;
}

std::vector<uint8_t> OldGlobal(const std::string& name) {
  std::vector<uint8_t> g(kOldGlobal, 0);
  tune::WriteText(g, 2904, 260, name);
  tune::WriteText(g, 3164, 1024, "An example tune in an old layout");
  for (const OldSection& s : kOldSections) {
    const int slot = tune::Record(s.id).slot;
    tune::WriteLE<int32_t>(g, 4 * static_cast<size_t>(slot), 1);
    tune::WriteText(g, 44 + 260 * static_cast<size_t>(slot), 260, s.file);
  }
  return g;
}

}  // namespace

void WriteExampleLegacyTree(const fs::path& folder) {
  // Version 4: a tune holding every section's defaults, named, written by
  // the converter's own writer.
  Converter conv(Ports{});
  tune::BlankTune(conv.tune());
  const fs::path v4 = folder / "Demo V4";
  auto& global = conv.tune().global;
  global.SetText(tune::global::kName, tune::global::kNameSize, "Demo V4");
  global.SetText(tune::global::kComment, tune::global::kCommentSize, "An example tune of version 4");
  for (SectionId id : {SectionId::Fuel, SectionId::Spark, SectionId::System, SectionId::Sensor}) {
    const int slot = tune::Record(id).slot;
    const std::string file = std::string(tune::Record(id).treeHeading) + ".dwx";
    global.Set<int32_t>(tune::global::SlotPresent(slot), 1);
    global.SetText(tune::global::SlotName(slot), tune::global::kSlotNameSize, file);
    conv.WriteDWXFile(static_cast<int32_t>(id), v4 / file);
  }
  conv.WriteDWXFile(239, v4 / "Demo V4.kvx");

  // Versions 1 to 3.
  for (int version = 1; version <= 3; ++version) {
    const std::string name = "Demo V" + std::to_string(version);
    const fs::path t = folder / "Old Tunes" / name;
    Write(t / (name + ".kvx"), LegacyBytes(239, uint32_t(version), OldGlobal(name)));
    for (const OldSection& s : kOldSections)
      Write(t / s.file, LegacyBytes(uint32_t(s.id), uint32_t(version), OldRecordOf(s.id, version)));
  }

  std::ofstream(folder / "Old Tunes" / "notes.txt") << "Tunes of the old layouts, versions 1 to 3.\n";
  Write(folder / "Loose" / "fuel.dwx", LegacyBytes(160, 2, OldRecordOf(SectionId::Fuel, 2)));
}

}  // namespace converter
