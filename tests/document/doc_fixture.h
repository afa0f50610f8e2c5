#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "tunefile/section_layouts.h"
#include "platform/doubles/recording_message_box.h"

namespace tune::doc::testing {

// Every byte of the tune from a seeded generator: a tune in which every page
// holds something and no two pages are alike.
inline void FillRandom(KVXData& d, uint32_t seed) {
  static std::map<uint32_t, std::vector<uint8_t>> made;
  auto& bytes = made[seed];
  if (bytes.empty()) {
    std::mt19937 gen(seed);
    bytes.resize(kKVXDataSize);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen());
  }
  std::memcpy(d.All().data(), bytes.data(), kKVXDataSize);
}

inline std::vector<uint8_t> Snapshot(const KVXData& d) { return {d.All().begin(), d.All().end()}; }

inline void Restore(KVXData& d, const std::vector<uint8_t>& bytes) { std::memcpy(d.All().data(), bytes.data(), bytes.size()); }

// Absolute offset of a record field.
inline uint32_t At(SectionId id, uint32_t offset) { return Record(id).offset + offset; }

// Every page straight from the record layouts (plus the whole-record page
// that opens each block), with its byte runs in KVXData: the oracle for the
// document's own index and its lookup.
inline const std::map<PageId, std::vector<ByteSpan>>& CatalogueSpans() {
  static const auto spans = [] {
    std::map<PageId, std::vector<ByteSpan>> m;
    for (const RecordInfo& r : kRecords) {
      const PageId first = r.slot < 0 ? 0 : r.id == SectionId::IO ? 100000 : 1000 * (r.slot + 1);
      m[first] = {{r.offset, r.size}};
      layout::ForEachPage(LayoutOf(r.id), [&](const layout::PageSpan& s) {
        auto& v = m[s.id];
        v.push_back({r.offset + s.offset, s.length});
        if (s.second >= 0) v.push_back({r.offset + static_cast<uint32_t>(s.second), s.length});
      });
    }
    return m;
  }();
  return spans;
}

inline bool Covers(const std::vector<ByteSpan>& spans, uint32_t at) {
  for (const ByteSpan& s : spans)
    if (at >= s.offset && at < s.offset + s.length) return true;
  return false;
}

struct DocFixture {
  platform::RecordingMessageBox box;
  CKORAKVXComparerDoc doc{{&box, nullptr, nullptr}};

  uint8_t& Byte1(uint32_t at) { return doc.kvx1.data().All()[at]; }
  uint8_t& Byte2(uint32_t at) { return doc.kvx2.data().All()[at]; }
};

}  // namespace tune::doc::testing
