/*
 * Builds the table that says where each comparison page lies in KVXData, then answers from it. For
 * every record the constructor sizes a block by the highest page id in the layout and fills in the
 * byte ranges; afterwards it attaches the copy rules, numbers the answer slots and lists the runs.
 * That order matters, because a rule may only name a page already filled and the runs are taken
 * from finished entries. Sweep and ForEachId only read the result.
 */
#include "Comparison/document/page_index.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Comparison/document/copy_rules.h"
#include "tunefile/io_layout.h"
#include "tunefile/section_layouts.h"

namespace tune::doc {
namespace {

constexpr PageId kGlobalFirst = 0;
// The last channel formula id is 111000.
constexpr PageId kIOBlockEnd = 111001;

// Thrown out of the constructor, so PageIndex::Get never hands out a half-built index; a later
// call to Get would try to build it again.
[[noreturn]] void Fail(const std::string& what) { throw std::logic_error("page index: " + what); }

}  // namespace

PageIndex::PageIndex() {
  for (size_t r = 0; r < kRecords.size(); ++r) {
    const RecordInfo& rec = kRecords[r];
    Block& block = blocks_[rec.slot + 1];
    block.first = rec.slot < 0 ? kGlobalFirst : doc::SectionPage(rec.slot);

    // A page numbered into a neighbour's block would be shadowed by it.
    const PageId limit = rec.slot < 0 ? kBlockStride
                         : rec.slot == kIOSlot ? kIOBlockEnd
                         : rec.slot == kLastSlot ? kSectionBlocksEnd
                                                 : block.first + kBlockStride;
    // The first pass only finds the highest id, so the table gets its final size before anything
    // is filled in. A block opening at 1000 whose last page is 1040 gets 41 entries, and numbers
    // in between that no page uses stay None.
    PageId last = block.first;
    layout::ForEachPage(LayoutOf(rec.id), [&](const layout::PageSpan& s) {
      if (s.id <= block.first || s.id >= limit) Fail("page " + std::to_string(s.id) + " outside its block");
      last = std::max(last, s.id);
    });
    block.pages.assign(static_cast<size_t>(last - block.first + 1), PageBytes{});

    // Gives out the entry to be filled. One that is no longer None was claimed before, which is
    // how two fields with the same page id are caught.
    auto at = [&](PageId id) -> PageBytes& {
      if (id < block.first || id > last) Fail("page " + std::to_string(id) + " outside its block");
      PageBytes& p = block.pages[static_cast<size_t>(id - block.first)];
      if (p.kind != PageKind::None) Fail("page " + std::to_string(id) + " given twice");
      return p;
    };

    // The whole record must sit at index 0: Sweep reads it through pages.front() to decide whether
    // the block needs a closer look.
    at(block.first) = {PageKind::Range, 0, 0, rec.offset, rec.size, 0};
    PageId groupBase = kNoPage;
    uint32_t groupOffset = 0;
    layout::ForEachPage(LayoutOf(rec.id), [&](const layout::PageSpan& s) {
      // Added in 64 bits, so a sum past the 32-bit range cannot wrap round and pass the check.
      if (uint64_t{s.offset} + s.length > rec.size) Fail("page " + std::to_string(s.id) + " past its record");
      PageBytes& p = at(s.id);
      if (s.ioGroup) {
        // A group arrives as its whole record and then enabled, type and ecuPin.
        if (s.length == iofn::kSize) {
          groupBase = s.id;
          groupOffset = s.offset;
        }
        // The part number is the distance from the group's whole-record page: with the group at
        // 5000, id 5002 is part 2, the type, and must lie at groupOffset + iofn::kType. A part
        // that arrives before any whole record fails because groupBase is still negative.
        const int k = s.id - groupBase;
        const IOFunctionPartSpan part = IOFunctionPartOf(k);
        if (groupBase < 0 || part.length != s.length || s.offset != groupOffset + part.offset)
          Fail("IOFunction page " + std::to_string(s.id));
        p = {PageKind::IOFunctionPart, static_cast<uint8_t>(k), 0, rec.offset + s.offset, part.length, 0};
      } else if (s.second >= 0) {
        // Both arrays of a curve share one length, so the second needs its own bounds check.
        // Layout offsets count from the record and become KVXData offsets by adding rec.offset.
        if (uint64_t(s.second) + s.length > rec.size) Fail("curve " + std::to_string(s.id) + " past its record");
        p = {PageKind::Curve, 0, 0, rec.offset + s.offset, s.length, rec.offset + static_cast<uint32_t>(s.second)};
      } else {
        p = {PageKind::Range, 0, 0, rec.offset + s.offset, s.length, 0};
      }
    });

    if (rec.id == SectionId::IO) {
      // Field 0 of a channel after the first is a number of the scheme without
      // bytes; ids past the last channel stay pages of nothing.
      for (int q = 1; q < io::kInputCount; ++q) at(io::InputPage(q, 0)).kind = PageKind::Empty;
      for (int q = 1; q < io::kOutputCount; ++q) at(io::OutputPage(q, 0)).kind = PageKind::Empty;
    }
  }

  const auto rules = CopyRules();
  for (size_t i = 1; i < rules.size(); ++i) {
    const Block* b = BlockOf(rules[i].id);
    if (b == nullptr) Fail("copy rule for page " + std::to_string(rules[i].id) + " without a block");
    // BlockOf returns a const pointer; its distance from blocks_ gives the index of the writable
    // block.
    PageBytes& p = blocks_[b - blocks_].pages[static_cast<size_t>(rules[i].id - b->first)];
    if (p.kind == PageKind::None) Fail("copy rule for page " + std::to_string(rules[i].id) + " without bytes");
    p.copyRule = static_cast<uint8_t>(i);
  }

  for (Block& block : blocks_) {
    // Slots run on from block to block, unused ids included, so SlotOf needs only an addition. If
    // the first block has 100 entries, the second starts at slot 100.
    block.slot0 = static_cast<uint32_t>(slotCount_);
    slotCount_ += block.pages.size();
    for (size_t i = 1; i < block.pages.size(); ++i) {
      ByteSpan spans[2];
      // A curve adds two runs with the same slot, so a difference in either array marks the page.
      const int n = SpansOf(block.pages[i], spans);
      for (int k = 0; k < n; ++k)
        block.runs.push_back({spans[k].offset, spans[k].length, block.slot0 + static_cast<uint32_t>(i)});
    }
    std::stable_sort(block.runs.begin(), block.runs.end(),
                     [](const Run& x, const Run& y) { return x.offset < y.offset; });
  }
}

// The caller must provide room for two spans; only the returned number of them is written.
int PageIndex::SpansOf(const PageBytes& page, ByteSpan out[2]) {
  switch (page.kind) {
    case PageKind::Range:
    case PageKind::IOFunctionPart:
      out[0] = {page.first, page.length};
      return 1;
    case PageKind::Curve:
      out[0] = {page.first, page.length};
      out[1] = {page.second, page.length};
      return 2;
    case PageKind::None:
    case PageKind::Empty: return 0;
  }
  return 0;
}

void PageIndex::Sweep(const uint8_t* a, const uint8_t* b, std::vector<uint8_t>& differs) const {
  // Clears answers left from an earlier sweep, so the loops below only ever have to set a 1.
  differs.assign(slotCount_, 0);
  for (const Block& block : blocks_) {
    const PageBytes& whole = block.pages.front();
    if (SameRun(a + whole.first, b + whole.first, whole.length)) continue;
    // The whole-record page has no entry in runs, so its answer is set here.
    differs[block.slot0] = 1;
    for (const Run& r : block.runs)
      if (!SameRun(a + r.offset, b + r.offset, r.length)) differs[r.slot] = 1;
  }
}

void PageIndex::ForEachId(const std::function<void(PageId, const PageBytes&)>& fn) const {
  // blocks_ is in slot order but the Inputs/Outputs block has the highest ids.
  for (int b = 0; b <= kSlotCount; ++b) {
    if (b == kIOSlot + 1) continue;
    for (size_t i = 0; i < blocks_[b].pages.size(); ++i)
      if (blocks_[b].pages[i].kind != PageKind::None) fn(blocks_[b].first + static_cast<PageId>(i), blocks_[b].pages[i]);
  }
  const Block& io = blocks_[kIOSlot + 1];
  for (size_t i = 0; i < io.pages.size(); ++i)
    if (io.pages[i].kind != PageKind::None) fn(io.first + static_cast<PageId>(i), io.pages[i]);
}

}  // namespace tune::doc
