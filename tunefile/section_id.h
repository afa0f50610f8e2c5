#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace tune {

enum class SectionId : int32_t {
  Global = 239,
  Fuel = 160,
  Spark = 161,
  Idle = 162,
  IO = 163,
  Boost = 164,
  WM = 165,
  Nitrous = 166,
  System = 167,
  Transmission = 168,
  Sensor = 169,
  DBW = 170,
  Traction = 171,
  Advanced = 172,
};

inline constexpr uint32_t kEndRecordId = 0xFF000000u;
inline constexpr int32_t kCurrentVersion = 4;

struct RecordInfo {
  SectionId id;
  uint32_t size;
  uint32_t offset;            // where the record starts in KVXData
  std::string_view messageName;  // in the reader's messages
  std::string_view treeHeading;
  std::string_view shortName;    // on the Global pages
  int slot;                      // -1 for the global record
  int writePosition;             // 0 = global record, then 1..13
};

// The fourteen records in id order (the order of KVXData). One source for
// sizes, names, slots and the file write order.
inline constexpr std::array<RecordInfo, 14> kRecords = {{
    {SectionId::Global, 4728, 0, "Global DWX", "Global", "", -1, 0},
    {SectionId::Fuel, 10956, 4728, "Fuel DWX", "Fuel", "Fuel", 0, 1},
    {SectionId::Spark, 4500, 15684, "Spark DWX", "Spark", "Spark", 4, 2},
    {SectionId::Idle, 292, 20184, "Idle DWX", "Idle", "Idle", 3, 3},
    {SectionId::IO, 119004, 20476, "IO DWX", "Inputs/Outputs", "I/O", 5, 6},
    {SectionId::Boost, 6524, 139480, "Boost DWX", "Boost", "Boost", 6, 7},
    {SectionId::WM, 1612, 146004, "WM DWX", "Water/Methanol", "Water/Meth", 7, 8},
    {SectionId::Nitrous, 6148, 147616, "Nitrous DWX", "Nitrous", "Nitrous", 8, 9},
    {SectionId::System, 62588, 153764, "System DWX", "System", "System", 2, 4},
    {SectionId::Transmission, 3012, 216352, "Transmission DWX", "Transmission", "Transmission", 9, 10},
    {SectionId::Sensor, 712, 219364, "Sensor DWX", "Sensor", "Sensor", 1, 5},
    {SectionId::DBW, 848, 220076, "DBW DWX", "Drive By Wire", "DBW", 10, 11},
    {SectionId::Traction, 1888, 220924, "Traction DWX", "Traction", "Traction", 11, 12},
    {SectionId::Advanced, 95416, 222812, "Advanced DWX", "Advanced", "Advanced", 12, 13},
}};

inline constexpr uint32_t kKVXDataSize = 318228;
inline constexpr int kSlotCount = 13;

// A record id's place in kRecords, which is also its place in every table
// kept in id order: 0 for the global record, 1 to 13 for the sections 160 to
// 172; -1 for any other id. Wide enough for a file's unsigned type word.
constexpr int RecordIndex(int64_t id) {
  if (id == static_cast<int32_t>(SectionId::Global)) return 0;
  constexpr int64_t kFirst = static_cast<int32_t>(SectionId::Fuel), kLast = static_cast<int32_t>(SectionId::Advanced);
  if (id >= kFirst && id <= kLast) return static_cast<int>(id - kFirst) + 1;
  return -1;
}
// Every enumerator names a record; a value cast into SectionId that names
// none is a programming error, never an index.
constexpr size_t RecordIndex(SectionId id) {
  const int k = RecordIndex(static_cast<int32_t>(id));
  if (k < 0) throw std::out_of_range("no record has this section id");
  return static_cast<size_t>(k);
}

constexpr const RecordInfo* FindRecord(int32_t id) {
  const int k = RecordIndex(id);
  return k < 0 ? nullptr : &kRecords[static_cast<size_t>(k)];
}

constexpr const RecordInfo& Record(SectionId id) { return kRecords[RecordIndex(id)]; }

// Slot order: Fuel, Sensor, System, Idle, Spark, Inputs/Outputs, Boost,
// Water/Methanol, Nitrous, Transmission, Drive By Wire, Traction, Advanced.
inline constexpr std::array<SectionId, 13> kSlotOrder = {
    SectionId::Fuel, SectionId::Sensor, SectionId::System, SectionId::Idle, SectionId::Spark,
    SectionId::IO, SectionId::Boost, SectionId::WM, SectionId::Nitrous, SectionId::Transmission,
    SectionId::DBW, SectionId::Traction, SectionId::Advanced};

// The sections from Inputs/Outputs on in slot order are optional: a tune may
// leave them out, their present flag guards their branch of the tree and
// travels with their whole-record page. The first five are in every tune.
inline constexpr int kFirstOptionalSlot = 5;
constexpr bool IsOptionalSlot(int slot) { return slot >= kFirstOptionalSlot && slot < kSlotCount; }
// The slot whose present flag a section has when it is optional; -1 otherwise.
constexpr int OptionalSlot(SectionId id) { return IsOptionalSlot(Record(id).slot) ? Record(id).slot : -1; }

// File write order: Fuel, Spark, Idle, System, Sensor, Inputs/Outputs, Boost,
// Water/Methanol, Nitrous, Transmission, Drive By Wire, Traction, Advanced.
inline constexpr std::array<SectionId, 13> kFileWriteOrder = {
    SectionId::Fuel, SectionId::Spark, SectionId::Idle, SectionId::System, SectionId::Sensor,
    SectionId::IO, SectionId::Boost, SectionId::WM, SectionId::Nitrous, SectionId::Transmission,
    SectionId::DBW, SectionId::Traction, SectionId::Advanced};

namespace detail {
constexpr bool RecordTableConsistent() {
  uint32_t at = 0;
  for (const auto& r : kRecords) {
    if (r.offset != at || r.size % 4 != 0) return false;
    at += r.size;
  }
  if (at != kKVXDataSize) return false;
  for (size_t k = 0; k < kRecords.size(); ++k)
    if (FindRecord(static_cast<int32_t>(kRecords[k].id)) != &kRecords[k]) return false;
  // The ids just outside the two ranges name no record.
  for (int64_t id : std::array<int64_t, 4>{159, 173, 238, 240})
    if (RecordIndex(id) >= 0) return false;
  if (kSlotOrder[kFirstOptionalSlot] != SectionId::IO) return false;
  for (int k = 0; k < 13; ++k) {
    if (Record(kSlotOrder[k]).slot != k) return false;
    if (Record(kFileWriteOrder[k]).writePosition != k + 1) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::RecordTableConsistent());

}  // namespace tune
