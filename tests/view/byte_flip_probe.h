#pragma once
// Byte-flip probes of a page against the bytes the document compares for it:
// what a page shows of each file, as one comparable text, and the mutations
// of file 2's bytes that show whether a page reads them.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"

namespace tune::view::probe {

inline void Put(std::ostringstream& out, const CurveArray& a) {
  for (float v : a) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    out << bits << ',';
  }
}

// Everything a page shows of one file (side 1 or 2), colours left aside, led
// by what both sides share (outcome, title, kind and, `withBox`, the box).
// `withXPositions` false leaves a curve's x positions and x axis out (they
// may belong to the page of a shared axis).
inline std::string SideOf(const PageDescription& p, int side, bool withXPositions = true, bool withBox = true) {
  std::ostringstream out;
  out << static_cast<int>(p.outcome) << '|' << p.title << '|' << static_cast<int>(p.kind) << '|'
      << (p.message && withBox ? p.message->caption : "") << '|';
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

// The byte runs (KVXData offsets) the document compares for id.
inline std::vector<doc::ByteSpan> SpansOf(PageId id) {
  doc::ByteSpan spans[2];
  const int n = doc::PageIndex::SpansOf(doc::PageIndex::Get().Find(id), spans);
  return {spans, spans + n};
}

// Ways to change the chosen bytes of a little-endian word: the highest one
// flipped (a zero float becomes 8.0f, a small integer a large one, a
// character another), all complemented, or the bytes of 0, 1 or 333 written
// over them (an option code or a flag shows no change under the flips alone;
// 333 is a channel id every tune names).
enum class Mutation : uint8_t { FlipTop, Complement, Zero, One, Channel };
inline constexpr Mutation kInsideMutations[] = {Mutation::FlipTop, Mutation::Complement, Mutation::Zero,
                                                Mutation::One, Mutation::Channel};
inline constexpr Mutation kOutsideMutations[] = {Mutation::FlipTop, Mutation::Complement};

// `chosen` has bit i set for byte i of the word. FALSE when no byte changed.
inline bool Mutate(uint8_t* word, unsigned chosen, Mutation m) {
  uint8_t was[4];
  std::memcpy(was, word, 4);
  const uint32_t value = m == Mutation::One ? 1u : m == Mutation::Channel ? 333u : 0u;
  int top = -1;
  for (int b = 0; b < 4; ++b) {
    if (!(chosen & (1u << b))) continue;
    top = b;
    if (m == Mutation::Complement) word[b] = static_cast<uint8_t>(~word[b]);
    if (m == Mutation::Zero || m == Mutation::One || m == Mutation::Channel)
      word[b] = static_cast<uint8_t>(value >> (8 * b));
  }
  if (m == Mutation::FlipTop && top >= 0) word[top] ^= 0x41;
  return std::memcmp(was, word, 4) != 0;
}

}  // namespace tune::view::probe
