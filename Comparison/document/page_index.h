#pragma once
// Where every comparison page lies in a tune. Built once from the record
// layouts (their page columns, group tables and IOFunction groups) plus the
// whole-record page that opens each block; looked up by block arithmetic and
// a dense table, never by search.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "Comparison/document/page_id.h"
#include "tunefile/io_function.h"
#include "tunefile/io_layout.h"
#include "tunefile/section_id.h"

namespace tune::doc {

// One embedded 68-byte IOFunction, seen as raw bytes.
struct IOFunction {
  uint8_t bytes[iofn::kSize];
};
static_assert(sizeof(IOFunction) == iofn::kSize);

enum class PageKind : uint8_t {
  None,            // the id names no page
  Empty,           // a channel id of field 0: a number of the scheme that covers no byte
  Range,           // one run of bytes
  Curve,           // two arrays of the same length (values and axis)
  IOFunctionPart,  // a page of an IOFunction group: whole, enabled, type or ecuPin
};

// A page's bytes. Offsets count from the first byte of KVXData.
struct PageBytes {
  PageKind kind = PageKind::None;
  uint8_t ioPart = 0;    // IOFunctionPart: 0 whole record, 1 enabled, 2 type, 3 ecuPin
  uint8_t copyRule = 0;  // index into CopyRules(); 0 is the ordinary copy
  uint32_t first = 0;    // the first byte of the page's (first) run
  uint32_t length = 0;   // of the run; of each array for a Curve
  uint32_t second = 0;   // Curve: the first byte of the second array
};

// Offset and length of one part of an IOFunction group (k = 0..3); length 0 otherwise.
struct IOFunctionPartSpan {
  uint32_t offset;
  uint32_t length;
};
constexpr IOFunctionPartSpan IOFunctionPartOf(int k) {
  switch (k) {
    case 0: return {0, iofn::kSize};
    case 1: return {iofn::kEnabled, 4};
    case 2: return {iofn::kType, 4};
    case 3: return {iofn::kEcuPin, 4};
    default: return {0, 0};
  }
}

// An IOFunctionPart page's IOFunction: its first byte in KVXData.
constexpr uint32_t IOFunctionStart(const PageBytes& page) { return page.first - IOFunctionPartOf(page.ioPart).offset; }

// A run of bytes of KVXData.
struct ByteSpan {
  uint32_t offset;
  uint32_t length;
};

class PageIndex {
 public:
  // The one index, built on first use.
  static const PageIndex& Get() {
    static const PageIndex index;
    return index;
  }

  // The page's bytes; kind None when the id names no page. Inline: the tree
  // asks it for every page of both tunes on each rebuild.
  const PageBytes& Find(PageId id) const {
    static constexpr PageBytes kNone{};
    const Block* b = BlockOf(id);
    return b ? b->pages[static_cast<size_t>(id - b->first)] : kNone;
  }
  // TRUE for every id of the scheme, field 0 of a channel included.
  bool Has(PageId id) const { return Find(id).kind != PageKind::None; }

  // The byte runs a page covers (one, two for a curve, none for no page).
  static int SpansOf(const PageBytes& page, ByteSpan out[2]);
  // TRUE when every byte of the page's runs is the same in `a` and `b`
  // (a page without bytes is the same everywhere).
  static bool SameBytes(const PageBytes& page, const uint8_t* a, const uint8_t* b) {
    switch (page.kind) {
      case PageKind::Range:
      case PageKind::IOFunctionPart:
        return SameRun(a + page.first, b + page.first, page.length);
      case PageKind::Curve:
        return SameRun(a + page.first, b + page.first, page.length) &&
               SameRun(a + page.second, b + page.second, page.length);
      case PageKind::None:
      case PageKind::Empty: return true;
    }
    return true;
  }

  // The first id of a slot's block: the page of the whole section record
  // (numbered in page_id.h).
  static constexpr PageId SectionPage(int slot) { return doc::SectionPage(slot); }

  // Every id that names a page (Empty ones included), in ascending order.
  void ForEachId(const std::function<void(PageId, const PageBytes&)>& fn) const;

  // A page's place among a sweep's answers; -1 when the id names no page.
  int SlotOf(PageId id) const {
    const Block* b = BlockOf(id);
    if (b == nullptr || b->pages[static_cast<size_t>(id - b->first)].kind == PageKind::None) return -1;
    return static_cast<int>(b->slot0) + (id - b->first);
  }
  // The difference test of every page at once: differs[SlotOf(id)] is 1
  // exactly where SameBytes is false. Each record is compared whole first
  // and the pages of an identical one are passed over; the others' runs are
  // walked in the order they lie in memory.
  void Sweep(const uint8_t* a, const uint8_t* b, std::vector<uint8_t>& differs) const;

 private:
  PageIndex();
  // One run of a page's bytes and the slot of the page's answer.
  struct Run {
    uint32_t offset;
    uint32_t length;
    uint32_t slot;
  };
  struct Block {
    PageId first = 0;
    std::vector<PageBytes> pages;  // indexed by id - first
    uint32_t slot0 = 0;            // the slot of id `first`
    std::vector<Run> runs;         // of every page but the first (the whole record), by offset
  };
  // blocks_[0] is the global record, blocks_[1 + slot] the section of that slot.
  Block blocks_[1 + kSlotCount];
  size_t slotCount_ = 0;

  static constexpr int kIOSlot = Record(SectionId::IO).slot;
  static constexpr int kLastSlot = kSlotCount - 1;
  // The Advanced block runs past the next thousand.
  static constexpr PageId kSectionBlocksEnd = kBlockStride * (kSlotCount + 2);

  const Block* BlockOf(PageId id) const {
    if (id < 0) return nullptr;
    const Block* b = nullptr;
    if (id < kBlockStride) {
      b = &blocks_[0];
    } else if (id < kSectionBlocksEnd) {
      const int slot = std::min(id / kBlockStride - 1, kLastSlot);
      if (slot == kIOSlot) return nullptr;
      b = &blocks_[slot + 1];
    } else if (id >= io::kSectionPage) {
      b = &blocks_[kIOSlot + 1];
    } else {
      return nullptr;
    }
    return (id >= b->first && static_cast<size_t>(id - b->first) < b->pages.size()) ? b : nullptr;
  }

  // Most pages are one 4-byte field: compared as one word, without a call.
  static bool SameRun(const uint8_t* a, const uint8_t* b, uint32_t length) {
    if (length == 4) {
      uint32_t x, y;
      std::memcpy(&x, a, 4);
      std::memcpy(&y, b, 4);
      return x == y;
    }
    return std::memcmp(a, b, length) == 0;
  }
};

}  // namespace tune::doc
