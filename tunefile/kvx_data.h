#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tunefile/byte_field.h"
#include "tunefile/page_placed.h"
#include "tunefile/section_id.h"

namespace tune {

// One record of the tune: a fixed block of bytes, read and written through
// the bounded accessors. Pad bytes and the bytes behind a text's zero belong
// to the record like any other.
template <SectionId Id>
struct RecordOf {
  static constexpr SectionId kId = Id;
  static constexpr uint32_t kSize = Record(Id).size;

  alignas(4) uint8_t bytes[kSize];

  std::span<uint8_t> Span() { return std::span<uint8_t>(bytes, kSize); }
  std::span<const uint8_t> Span() const { return std::span<const uint8_t>(bytes, kSize); }

  template <class T>
  T Get(size_t offset) const { return ReadLE<T>(Span(), offset); }
  template <class T>
  void Set(size_t offset, T value) { WriteLE<T>(Span(), offset, value); }
  std::string Text(size_t offset, size_t capacity) const { return ReadText(Span(), offset, capacity); }
  void SetText(size_t offset, size_t capacity, std::string_view text) { WriteText(Span(), offset, capacity, text); }
};

using GlobalRecord = RecordOf<SectionId::Global>;
using FuelSection = RecordOf<SectionId::Fuel>;
using SparkSection = RecordOf<SectionId::Spark>;
using IdleSection = RecordOf<SectionId::Idle>;
using IOSection = RecordOf<SectionId::IO>;
using BoostSection = RecordOf<SectionId::Boost>;
using WMSection = RecordOf<SectionId::WM>;
using NitrousSection = RecordOf<SectionId::Nitrous>;
using SystemSection = RecordOf<SectionId::System>;
using TransmissionSection = RecordOf<SectionId::Transmission>;
using SensorSection = RecordOf<SectionId::Sensor>;
using DBWSection = RecordOf<SectionId::DBW>;
using TractionSection = RecordOf<SectionId::Traction>;
using AdvancedSection = RecordOf<SectionId::Advanced>;

// The tune: the global record and the thirteen sections in id order, with no gap.
struct KVXData {
  GlobalRecord global;
  FuelSection fuel;
  SparkSection spark;
  IdleSection idle;
  IOSection io;
  BoostSection boost;
  WMSection wm;
  NitrousSection nitrous;
  SystemSection system;
  TransmissionSection transmission;
  SensorSection sensor;
  DBWSection dbw;
  TractionSection traction;
  AdvancedSection advanced;

  // A tune made with new lies kPlacedAt bytes into a page: where the global
  // record starts in a file, behind the file header. The global record and
  // most sections then sit at their own offset within a page, or far from it,
  // for a file laid out as the writer lays it out, so reading one straight
  // into the tune copies at full speed (see page_placed.h).
  static constexpr size_t kPlacedAt = 12;
  static void* operator new(size_t size) { return AllocateAtPageOffset(size, kPlacedAt); }
  static void operator delete(void* tune) noexcept { FreeAtPageOffset(tune, kPlacedAt); }

  std::span<uint8_t> All() { return std::span<uint8_t>(reinterpret_cast<uint8_t*>(this), kKVXDataSize); }
  std::span<const uint8_t> All() const {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(this), kKVXDataSize);
  }
  std::span<uint8_t> Record(SectionId id) {
    const RecordInfo& r = tune::Record(id);
    return All().subspan(r.offset, r.size);
  }
  std::span<const uint8_t> Record(SectionId id) const {
    const RecordInfo& r = tune::Record(id);
    return All().subspan(r.offset, r.size);
  }
};

static_assert(sizeof(KVXData) == kKVXDataSize);
static_assert(offsetof(KVXData, fuel) == Record(SectionId::Fuel).offset);
static_assert(offsetof(KVXData, spark) == Record(SectionId::Spark).offset);
static_assert(offsetof(KVXData, idle) == Record(SectionId::Idle).offset);
static_assert(offsetof(KVXData, io) == Record(SectionId::IO).offset);
static_assert(offsetof(KVXData, boost) == Record(SectionId::Boost).offset);
static_assert(offsetof(KVXData, wm) == Record(SectionId::WM).offset);
static_assert(offsetof(KVXData, nitrous) == Record(SectionId::Nitrous).offset);
static_assert(offsetof(KVXData, system) == Record(SectionId::System).offset);
static_assert(offsetof(KVXData, transmission) == Record(SectionId::Transmission).offset);
static_assert(offsetof(KVXData, sensor) == Record(SectionId::Sensor).offset);
static_assert(offsetof(KVXData, dbw) == Record(SectionId::DBW).offset);
static_assert(offsetof(KVXData, traction) == Record(SectionId::Traction).offset);
static_assert(offsetof(KVXData, advanced) == Record(SectionId::Advanced).offset);

// SectionHeader {id, version, size}: the first 12 bytes of every record.
struct SectionHeader {
  int32_t id;
  int32_t version;
  int32_t size;
};
static_assert(sizeof(SectionHeader) == 12);
// Offsets of the header's three fields.
inline constexpr size_t kHeaderIdAt = 0, kHeaderVersionAt = 4, kHeaderSizeAt = 8;

inline SectionHeader ReadHeader(std::span<const uint8_t> record) {
  return {ReadLE<int32_t>(record, kHeaderIdAt), ReadLE<int32_t>(record, kHeaderVersionAt),
          ReadLE<int32_t>(record, kHeaderSizeAt)};
}
inline void WriteHeader(std::span<uint8_t> record, SectionHeader h) {
  WriteLE(record, kHeaderIdAt, h.id);
  WriteLE(record, kHeaderVersionAt, h.version);
  WriteLE(record, kHeaderSizeAt, h.size);
}

// GlobalRecord fields.
namespace global {
inline constexpr size_t kName = 12, kNameSize = 260;
inline constexpr size_t kComment = 272, kCommentSize = 1024;
inline constexpr size_t kSlots = 1296, kSlotStride = 264;
inline constexpr size_t kSlotPresent = 0, kSlotName = 4, kSlotNameSize = 260;
constexpr size_t SlotPresent(int slot) { return kSlots + kSlotStride * static_cast<size_t>(slot) + kSlotPresent; }
constexpr size_t SlotName(int slot) { return kSlots + kSlotStride * static_cast<size_t>(slot) + kSlotName; }
static_assert(kSlots + 13 * kSlotStride == 4728);
static_assert(SlotPresent(1) == 1560 && SlotName(12) == 4468);
}  // namespace global

inline bool SlotPresent(const KVXData& d, int slot) { return d.global.Get<int32_t>(global::SlotPresent(slot)) != 0; }
inline bool SectionPresent(const KVXData& d, SectionId id) { return SlotPresent(d, Record(id).slot); }

}  // namespace tune
