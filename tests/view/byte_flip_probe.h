#pragma once
// Byte-flip probes of a page against the bytes the document compares for it:
// what a page shows of each file, as one comparable text, and the mutations
// used to show that a page reads a word.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Comparison/document/page_index.h"
#include "Comparison/tunefile/kvx.h"
#include "Comparison/view/page_loader.h"

namespace tune::view::probe {

inline void Put(std::ostringstream& out, const CurveArray& a) {
  for (float v : a) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    out << bits << ',';
  }
}

// Everything a page shows of one file (side 1 or 2), colours left aside: a
// table's texts are taken in the mode that shows that file's own values.
// `withXPositions` false leaves a curve's x positions and x axis out (they
// belong to the page of a shared axis).
inline std::string SideOf(const PageDescription& p, int side, bool withXPositions = true) {
  std::ostringstream out;
  out << static_cast<int>(p.outcome) << '|' << p.title << '|' << static_cast<int>(p.kind) << '|'
      << (p.message ? p.message->caption : "") << '|';
  switch (p.kind) {
    case PageKind::CheckPair: out << p.caption << (side == 1 ? p.checked1 : p.checked2); break;
    case PageKind::NumberPair:
    case PageKind::TextPair: out << (side == 1 ? p.text1 : p.text2); break;
    case PageKind::Table:
      for (const auto& c : p.table.cells) out << c.row << ',' << c.col << '=' << c.text << ';';
      break;
    case PageKind::Curve:
    case PageKind::Row: {
      const CurveView& c = p.curve;
      Put(out, side == 1 ? c.values1 : c.values2);
      for (const auto& t : c.valueTexts[static_cast<size_t>(side - 1)]) out << t << ';';
      if (withXPositions) {
        const auto& xs = side == 1 ? c.xs1 : c.xs2;
        if (xs) Put(out, *xs);
        for (const auto& t : c.breakpointTexts[static_cast<size_t>(side - 1)]) out << t << ';';
        out << c.x.title << c.x.min << c.x.max;
      }
      break;
    }
    case PageKind::Header: break;
  }
  return out.str();
}

// Both sides of page id: file 1's and file 2's.
inline std::pair<std::string, std::string> Sides(PageId id, const CKVX& f1, const CKVX& f2,
                                                 bool withXPositions = true) {
  const auto a = DescribePage(id, f1, f2, DisplayMode::KVX1Base);
  if (a.kind != PageKind::Table) return {SideOf(a, 1, withXPositions), SideOf(a, 2, withXPositions)};
  const auto b = DescribePage(id, f1, f2, DisplayMode::KVX2Base);
  return {SideOf(a, 1, withXPositions), SideOf(b, 2, withXPositions)};
}

// The byte runs (KVXData offsets) the document compares for id.
inline std::vector<doc::ByteSpan> SpansOf(PageId id) {
  doc::ByteSpan spans[2];
  const int n = doc::PageIndex::SpansOf(doc::PageIndex::Get().Find(id), spans);
  return {spans, spans + n};
}

inline bool Inside(const std::vector<doc::ByteSpan>& spans, uint32_t at) {
  for (const auto& s : spans)
    if (at >= s.offset && at < s.offset + s.length) return true;
  return false;
}

// Ways to change a little-endian word: its top byte flipped (a zero becomes
// 8.0f or a large integer), all its bits complemented, or the small integers
// 0 and 1 written over it (an option code or a flag shows no change under the
// flips alone).
inline void FlipTop(uint8_t* w) { w[3] ^= 0x41; }
inline void Complement(uint8_t* w) {
  for (int b = 0; b < 4; ++b) w[b] = static_cast<uint8_t>(~w[b]);
}
inline bool SetWord(uint8_t* w, uint32_t v) {
  const uint8_t le[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                         static_cast<uint8_t>(v >> 24)};
  if (std::memcmp(w, le, 4) == 0) return false;
  std::memcpy(w, le, 4);
  return true;
}

struct FlipOptions {
  std::vector<uint32_t> ignored;         // words (KVXData offsets) not probed at all
  bool outsideMovesXPositions = false;  // a word outside may move file 2's x positions (a shared axis)
};

// Failures of a page against its compared bytes, for words [from, to) of
// KVXData: a word inside its bytes must change file 2's side under one of the
// mutations and file 1's under none; a word outside (save ignored ones) must
// change nothing under the top-byte flip or the complement. Each failure is
// one line of text.
inline std::vector<std::string> FlipFailures(PageId id, CKVX& f1, CKVX& f2, uint32_t from, uint32_t to,
                                             const FlipOptions& options = {}) {
  std::vector<std::string> fails;
  const auto spans = SpansOf(id);
  const auto before = Sides(id, f1, f2);
  const auto beforeNoX = Sides(id, f1, f2, false);
  auto bytes = f2.data.All();
  for (uint32_t at = from; at + 4 <= to; at += 4) {
    bool skip = false;
    for (uint32_t i : options.ignored) skip |= i == at;
    if (skip) continue;
    uint8_t* w = bytes.data() + at;
    uint8_t saved[4];
    std::memcpy(saved, w, 4);
    const std::string where = "word " + std::to_string(at);
    if (Inside(spans, at)) {
      bool changed = false;
      auto probe = [&] {
        const auto after = Sides(id, f1, f2);
        changed |= after.second != before.second;
        if (after.first != before.first) fails.push_back(where + " changes file 1's side");
        std::memcpy(w, saved, 4);
      };
      FlipTop(w);
      probe();
      Complement(w);
      probe();
      for (uint32_t v : {0u, 1u})
        if (SetWord(w, v)) probe();
      if (!changed) fails.push_back(where + " is compared but not shown");
    } else {
      for (void (*mutate)(uint8_t*) : {&FlipTop, &Complement}) {
        mutate(w);
        // File 1's side may never move; file 2's x positions may when allowed.
        const auto after = Sides(id, f1, f2);
        const bool moved = after.first != before.first ||
                           (options.outsideMovesXPositions ? Sides(id, f1, f2, false).second != beforeNoX.second
                                                           : after.second != before.second);
        if (moved) fails.push_back(where + " is shown but not compared");
        std::memcpy(w, saved, 4);
      }
    }
  }
  return fails;
}

// The probe over a whole record after its header.
inline std::vector<std::string> RecordFlipFailures(PageId id, CKVX& f1, CKVX& f2, SectionId record,
                                                   const FlipOptions& options = {}) {
  const uint32_t base = Record(record).offset;
  return FlipFailures(id, f1, f2, base + 12, base + Record(record).size, options);
}

}  // namespace tune::view::probe
