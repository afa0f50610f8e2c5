#pragma once
// What a value or curve page shows of one file, as one comparable text, and a
// probe of a page against the bytes the document compares for it: every word
// of the page's bytes must show on file 2's side (and never on file 1's), and
// no word of the record outside them may show at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "Comparison/tunefile/kvx.h"
#include "Comparison/view/page_loader.h"

namespace tune::view::sides {

inline void PutBits(std::ostringstream& out, const CurveArray& a) {
  for (float v : a) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    out << bits << ',';
  }
}

// File `side`'s part of a page (1 or 2). `withBreakpoints` false leaves a
// curve's x positions out (they belong to the page of the method's axis).
inline std::string SideOf(const PageDescription& p, int side, bool withBreakpoints = true) {
  std::ostringstream out;
  out << static_cast<int>(p.outcome) << '|' << p.title << '|' << static_cast<int>(p.kind) << '|';
  const size_t s = static_cast<size_t>(side - 1);
  switch (p.kind) {
    case PageKind::CheckPair: out << p.caption << (side == 1 ? p.checked1 : p.checked2); break;
    case PageKind::NumberPair:
    case PageKind::TextPair: out << (side == 1 ? p.text1 : p.text2); break;
    case PageKind::Curve:
    case PageKind::Row: {
      const CurveView& c = p.curve;
      PutBits(out, side == 1 ? c.values1 : c.values2);
      for (const auto& t : c.valueTexts[s]) out << t << ';';
      if (withBreakpoints) {
        const auto& xs = side == 1 ? c.xs1 : c.xs2;
        if (xs) PutBits(out, *xs);
        for (const auto& t : c.breakpointTexts[s]) out << t << ';';
      }
      break;
    }
    case PageKind::Table:
    case PageKind::Header: break;
  }
  return out.str();
}

inline bool InsideSpans(PageId id, uint32_t at) {
  doc::ByteSpan spans[2];
  const int n = doc::PageIndex::SpansOf(doc::PageIndex::Get().Find(id), spans);
  for (int i = 0; i < n; ++i)
    if (at >= spans[i].offset && at + 4 <= spans[i].offset + spans[i].length) return true;
  return false;
}

// Probes every 4-byte word of `record` after its header against page id of
// f1 and f2 (equal tunes at the start). Inside the page's bytes a word of file
// 2 is complemented, or, where that leaves a flag as it was, cleared or set;
// either must change file 2's side and neither file 1's. Outside them, a
// complemented word must change nothing the page shows (a curve's x positions
// aside). Returns one line per fault.
inline std::vector<std::string> ProbeFailures(PageId id, const CKVX& f1, CKVX& f2, SectionId record) {
  std::vector<std::string> fails;
  const uint32_t base = Record(record).offset;
  const uint32_t size = Record(record).size;
  auto describe = [&] { return DescribePage(id, f1, f2, DisplayMode::KVX1Base); };
  const auto before = describe();
  const std::string left = SideOf(before, 1), right = SideOf(before, 2);
  const std::string rightNoX = SideOf(before, 2, false);
  uint8_t* all = f2.data.All().data();
  for (uint32_t at = base + 12; at + 4 <= base + size; at += 4) {
    uint8_t* w = all + at;
    uint8_t saved[4];
    std::memcpy(saved, w, 4);
    const std::string where = "page " + std::to_string(id) + " word +" + std::to_string(at - base);
    if (InsideSpans(id, at)) {
      bool shown = false;
      for (int way = 0; way < 2; ++way) {
        uint32_t v;
        std::memcpy(&v, saved, 4);
        v = way == 0 ? ~v : (v != 0 ? 0u : 1u);
        std::memcpy(w, &v, 4);
        const auto after = describe();
        if (SideOf(after, 1) != left) fails.push_back(where + " shows on file 1's side");
        shown |= SideOf(after, 2) != right;
      }
      if (!shown) fails.push_back(where + " is compared but not shown");
    } else {
      for (int b = 0; b < 4; ++b) w[b] = static_cast<uint8_t>(~w[b]);
      const auto after = describe();
      if (SideOf(after, 1) != left || SideOf(after, 2, false) != rightNoX)
        fails.push_back(where + " is shown but not compared");
    }
    std::memcpy(w, saved, 4);
  }
  return fails;
}

}  // namespace tune::view::sides
