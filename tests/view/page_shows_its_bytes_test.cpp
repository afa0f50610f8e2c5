// Every page of every section against the bytes the document compares for
// it, one row per section. In file 2: each word inside the page's bytes,
// changed alone, changes what the page shows of file 2; each word just
// outside them, changed alone, and all words further away, changed together,
// change nothing it shows; and no change at all to file 2 moves what it shows
// of file 1. The page bodies and the byte ranges are written apart, so an
// offset wrong in either shows here. The rows name the bytes a page reads by
// design without comparing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tunefile/io_function.h"
#include "tunefile/kvx.h"
#include "tunefile/layout_table.h"
#include "tunefile/section_layouts.h"
#include "Comparison/view/page_loader.h"
#include "byte_flip_probe.h"

namespace tune::view {
namespace {

using probe::Mutation;
using IdRun = std::pair<PageId, PageId>;  // first and last id, both included

// Bytes of pages first, first + step, ... up to last: page first + step * k
// has `length` bytes at record offset `offset + stride * k`.
struct Bytes {
  PageId first, last;
  uint32_t offset, length, stride = 0;
  PageId step = 1;
};

struct Section {
  const char* name;
  SectionId record;
  std::vector<IdRun> ids;      // the pages probed
  std::vector<Bytes> alsoReads = {};  // read by design besides the compared bytes
  std::vector<Bytes> unseen = {};     // compared, but shown on other pages only
  std::vector<std::pair<uint32_t, uint32_t>> setup = {};  // words (record offset, value) of both files
  bool sharedXAxes = false;  // a curve may take its x positions from an axis page's bytes
};

// Calls fn(record offset) for each byte `b` gives page id.
template <class Fn>
void ForBytes(const std::vector<Bytes>& list, PageId id, Fn fn) {
  for (const Bytes& b : list)
    if (id >= b.first && id <= b.last && (id - b.first) % b.step == 0)
      for (uint32_t i = 0; i < b.length; ++i) fn(b.offset + b.stride * static_cast<uint32_t>((id - b.first) / b.step) + i);
}

// Every text of the record filled to its capacity, so each of its bytes is
// shown (behind a text's zero nothing is).
void FillTexts(std::span<uint8_t> rec, const layout::Layout& l, uint32_t at) {
  for (const layout::Field& f : l.fields) {
    if (f.type == layout::Type::Char)
      for (uint32_t i = 0; i < f.count; ++i) rec[at + f.offset + i] = static_cast<uint8_t>('a' + i % 26);
    if (f.type == layout::Type::IOFunction)
      for (uint32_t k = 0; k < f.count; ++k)
        for (uint32_t i = 0; i < iofn::kNameSize; ++i)
          rec[at + f.offset + k * iofn::kSize + iofn::kName + i] = static_cast<uint8_t>('a' + i % 26);
    if (f.type == layout::Type::Record)
      for (uint32_t k = 0; k < f.count; ++k) FillTexts(rec, *f.sub, at + f.offset + k * f.sub->size);
  }
}

constexpr uint32_t kHeader = 12;
constexpr uint32_t kMargin = 16;  // bytes probed word by word on each side of a run
// A long run (a table) is probed word by word at both ends and at every
// kStride-th word between: a misplaced range or field shows at its ends, and
// a table's description is costly.
constexpr uint32_t kEnds = 8, kStride = 16;

enum Role : uint8_t { kOutside, kInside, kAlsoRead, kUnseen };

// What a page shows of each file; a table's texts in the mode that shows
// that file's own values.
struct Seen {
  std::string left, right, rightWithoutX;
};

class PageProbe {
 public:
  // `mutated[m]`: file 2's record with every word after the header changed by mutation m.
  PageProbe(const Section& s, PageId id, const CKVX& f1, CKVX& f2, const std::vector<std::vector<uint8_t>>& mutated)
      : s_(s), id_(id), f1_(f1), f2_(f2), record_(Record(s.record)), mutated_(mutated), role_(record_.size, kOutside) {
    auto rec = f2_.data().Record(s_.record);
    original_.assign(rec.begin(), rec.end());
  }

  std::vector<std::string> Run() {
    const PageDescription first = DescribePage(id_, f1_, f2_, DisplayMode::KVX1Base);
    // An id of a numbering that shows nothing has nothing to show.
    if (first.outcome == Outcome::Silent) return {};
    if (first.outcome != Outcome::Drawn) return {"is not drawn"};
    table_ = first.kind == PageKind::Table;
    spans_ = probe::SpansOf(id_);
    if (spans_.empty()) return {"has no byte range"};
    for (const auto& sp : spans_)
      for (uint32_t b = sp.offset; b < sp.offset + sp.length; ++b) {
        if (b < record_.offset + kHeader || b >= record_.offset + record_.size) return {"compares bytes outside its record"};
        role_[b - record_.offset] = kInside;
        own_.push_back(b - record_.offset);
      }
    ForBytes(s_.alsoReads, id_, [&](uint32_t at) {
      if (role_[at] == kOutside) role_[at] = kAlsoRead;
      own_.push_back(at);
    });
    ForBytes(s_.unseen, id_, [&](uint32_t at) {
      if (role_[at] == kInside) role_[at] = kUnseen;
    });
    std::sort(own_.begin(), own_.end());
    own_.erase(std::unique(own_.begin(), own_.end()), own_.end());
    before_ = Look(true);
    if (first.kind != PageKind::Header) InsideWords();
    NearWords();
    AllTogether();
    return std::move(fails_);
  }

 private:
  // A table's file 1 side needs a second description: only when asked.
  Seen Look(bool withLeft) const {
    Seen s;
    const PageDescription b = DescribePage(id_, f1_, f2_, table_ ? DisplayMode::KVX2Base : DisplayMode::KVX1Base);
    s.right = probe::SideOf(b, 2);
    s.rightWithoutX = probe::SideOf(b, 2, false);
    // A box is the page's, not file 1's: it may follow a change of file 2.
    if (!table_) s.left = probe::SideOf(b, 1, true, false);
    if (table_ && withLeft) s.left = probe::SideOf(DescribePage(id_, f1_, f2_, DisplayMode::KVX1Base), 1, true, false);
    return s;
  }
  // Bit i set when byte i of the word at record offset `at` has role r.
  unsigned Chosen(uint32_t at, Role r) const {
    unsigned m = 0;
    for (uint32_t b = 0; b < 4; ++b)
      if (at + b >= kHeader && at + b < record_.size && role_[at + b] == r) m |= 1u << b;
    return m;
  }
  uint8_t* Word(uint32_t at) { return f2_.data().All().data() + record_.offset + at; }
  bool Moved(const Seen& after) const {
    return after.left != before_.left ||
           (s_.sharedXAxes ? after.rightWithoutX != before_.rightWithoutX : after.right != before_.right);
  }
  void Fail(uint32_t at, const char* what) { fails_.push_back("word " + std::to_string(at) + what); }

  // Every word inside: some change of it shows on file 2's side, none on
  // file 1's. All of them changed together change file 2's side.
  void InsideWords() {
    bool any = false;
    for (Mutation m : probe::kInsideMutations) any = any || !Together({kInside}, m, false);
    if (!any) fails_.push_back("shows none of its bytes");
    for (const auto& sp : spans_) {
      const uint32_t begin = (sp.offset - record_.offset) & ~3u, end = sp.offset - record_.offset + sp.length;
      const uint32_t words = (end - begin + 3) / 4;
      for (uint32_t at = begin; at < end; at += 4) {
        const uint32_t k = (at - begin) / 4;
        if (k >= kEnds && k + kEnds < words && k % kStride != 0) continue;
        const unsigned chosen = Chosen(at, kInside);
        if (!chosen) continue;
        uint8_t saved[4];
        std::memcpy(saved, Word(at), 4);
        bool shown = false;
        for (Mutation m : probe::kInsideMutations) {
          if (!probe::Mutate(Word(at), chosen, m)) continue;
          const Seen after = Look(false);
          std::memcpy(Word(at), saved, 4);
          if (!table_ && after.left != before_.left) Fail(at, " changes file 1's side");
          if (after.right != before_.right) {
            shown = true;
            break;
          }
        }
        if (!shown) Fail(at, " is compared but not shown");
      }
    }
  }

  // Every word just outside each run, changed alone, changes nothing.
  void NearWords() {
    std::vector<uint32_t> words;
    for (const auto& sp : spans_) {
      const uint32_t start = sp.offset - record_.offset, end = start + sp.length;
      const uint32_t lo = (start > kHeader + kMargin ? start - kMargin : kHeader) & ~3u;
      const uint32_t hi = std::min(record_.size, end + kMargin);
      for (uint32_t at = lo; at < hi; at += 4)
        if (Chosen(at, kOutside)) words.push_back(at);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (uint32_t at : words) {
      uint8_t saved[4];
      std::memcpy(saved, Word(at), 4);
      for (Mutation m : probe::kOutsideMutations) {
        probe::Mutate(Word(at), Chosen(at, kOutside), m);
        const bool moved = Moved(Look(true));
        std::memcpy(Word(at), saved, 4);
        if (moved) {
          Fail(at, " is shown but not compared");
          break;
        }
      }
    }
  }

  // Mutates every word whose chosen bytes have one of `roles`; FALSE when the page moved.
  // The whole-record mutation is made once per section; only the page's own
  // bytes are set apart here.
  bool Together(std::initializer_list<Role> roles, Mutation m, bool leftOnly) {
    auto rec = f2_.data().Record(s_.record);
    const std::vector<uint8_t>& changed = mutated_[static_cast<size_t>(m)];
    auto chosen = [&](Role r) { return std::find(roles.begin(), roles.end(), r) != roles.end(); };
    const bool outside = chosen(kOutside);
    if (outside) std::copy(changed.begin(), changed.end(), rec.begin());
    for (uint32_t b : own_) rec[b] = chosen(static_cast<Role>(role_[b])) ? changed[b] : original_[b];
    const Seen after = Look(true);
    std::copy(original_.begin(), original_.end(), rec.begin());
    return leftOnly ? after.left == before_.left : !Moved(after);
  }

  // All outside words changed together change nothing; no change of file 2
  // anywhere moves file 1's side. A failure is traced to its words.
  void AllTogether() {
    for (Mutation m : probe::kOutsideMutations)
      if (!Together({kOutside}, m, false)) {
        Trace(m);
        break;
      }
    for (Mutation m : probe::kInsideMutations)
      if (!Together({kOutside, kInside, kUnseen}, m, true)) {
        fails_.push_back("file 2's bytes change file 1's side");
        break;
      }
  }
  void Trace(Mutation m) {
    int found = 0;
    for (uint32_t at = kHeader; at < record_.size && found < 3; at += 4) {
      const unsigned chosen = Chosen(at, kOutside);
      if (!chosen) continue;
      uint8_t saved[4];
      std::memcpy(saved, Word(at), 4);
      probe::Mutate(Word(at), chosen, m);
      const bool moved = Moved(Look(true));
      std::memcpy(Word(at), saved, 4);
      if (moved) {
        Fail(at, " is shown but not compared");
        ++found;
      }
    }
    if (found == 0) fails_.push_back("the words outside, changed together, change what it shows");
  }

  const Section& s_;
  PageId id_;
  const CKVX& f1_;
  CKVX& f2_;
  const RecordInfo& record_;
  const std::vector<std::vector<uint8_t>>& mutated_;
  std::vector<uint8_t> original_;
  std::vector<uint8_t> role_;  // by record offset
  std::vector<uint32_t> own_;  // the bytes whose role is not kOutside
  bool table_ = false;
  std::vector<doc::ByteSpan> spans_;
  Seen before_;
  std::vector<std::string> fails_;
};

// The user tables' data pages are checked on their own table's type and
// axis channels (head bytes 24-31, 24-35 with the y channel): a per-gear
// page 8g + t belongs to table t.
std::vector<Bytes> AdvancedChecks() {
  std::vector<Bytes> b = {{13203, 13210, 44 + 24, 8, 220}, {13412, 13419, 1804 + 24, 12, 1248}};
  for (PageId g = 0; g < 8; ++g) {
    b.push_back({13613 + 8 * g, 13620 + 8 * g, 11788 + 24, 8, 1116});
    b.push_back({13942 + 8 * g, 13949 + 8 * g, 20716 + 24, 12, 9312});
  }
  return b;
}

std::vector<Section> Sections() {
  using S = SectionId;
  return {
      {"Global", S::Global, {{1, 28}}},
      // The maps are checked on the table size; the learn and target AFR
      // tables take their axes from the base map's frame, the AFR offset its
      // rows from the coolant table's y axis.
      {"Fuel",
       S::Fuel,
       {{1001, 1034}},
       {{1003, 1005, 12, 4}, {1004, 1005, 3860, 248}, {1020, 1020, 8336, 32}}},
      // An offset page compares the check word after the offset and shows the offset.
      {"Sensor", S::Sensor, {{2001, 2020}}, {}, {{2003, 2019, 144 + 4, 4, 140, 4}}},
      // The count that sizes the firing order, the axis code a retard table is
      // checked on, the axis sensors a cylinder table is checked on, and the
      // tune's own I/O functions that name a channel. The dwell table's axis
      // sensors and a sensor group's ranges are shown on their own pages;
      // sixteen cylinders show every place of the firing order.
      {"System",
       S::System,
       {{3001, 3582}},
       {{3075, 3075, 16, 4},
        {3138, 3140, 4016, 4, 140},
        {3360, 3375, 7244 + 2172, 8, 2180},
        {3426, 3441, 42192 + 1152, 8, 1160},
        {3056, 3057, 60752, 1836},
        {3072, 3073, 60752, 1836},
        {3149, 3149, 60752, 1836},
        {3376, 3407, 60752, 1836},
        {3442, 3473, 60752, 1836}},
       {{3074, 3074, 2592, 8}, {3155, 3240, 4528, 56, 120, 17}},
       {{16, 16}}},
      {"Idle", S::Idle, {{4001, 4035}}},
      {"Spark", S::Spark, {{5001, 5010}}, {{5003, 5003, 12, 4}}},
      {"Boost", S::Boost, {{7001, 7168}}},
      {"WaterMeth", S::WM, {{8001, 8038}}},
      // The retard and progressive axis pages follow their stage's units and strategy.
      {"Nitrous", S::Nitrous, {{9001, 9582}}, {{9388, 9395, 836, 4, 444}, {9452, 9459, 1048, 4, 444}}},
      // A scaled curve is checked on its group's scale.
      {"Transmission",
       S::Transmission,
       {{10001, 10119}},
       {{10027, 10045, 76, 4, 0, 3},
        {10028, 10046, 76, 4, 0, 3},
        {10057, 10064, 80, 4},
        {10067, 10074, 88, 4},
        {10085, 10086, 84, 4}}},
      {"DriveByWire", S::DBW, {{11001, 11054}}, {}, {}, {}, true},
      {"Traction", S::Traction, {{12001, 12067}}, {}, {}, {}, true},
      {"Advanced", S::Advanced, {{13001, 13676}, {13741, 14018}}, AdvancedChecks()},
      // Both channel arrays' pages, and every field of the first, second and
      // last channel of each. An input's type is named by its pin type; its
      // offset page compares the word after the offset too. A known type code
      // in the probed inputs, so that a change of it shows.
      {"InputsOutputs",
       S::IO,
       {{100001, 100054},
        {100055 + 1, 100055 + 53},
        {100001 + 54 * 79 + 1, 100001 + 54 * 79 + 53},
        {105001, 105085},
        {105086 + 1, 105086 + 84},
        {105001 + 85 * 61 + 1, 105001 + 85 * 61 + 84}},
       {{100008, 100008 + 54 * 79, 12 + iofn::kType, 4, 328, 54}},
       {{100048, 100048 + 54 * 79, 12 + 280, 4, 328, 54}},
       {{12 + 68, 1005}, {12 + 328 + 68, 1005}, {12 + 328 * 79 + 68, 1005}}},
  };
}

void PrintTo(const Section& s, std::ostream* out) { *out << s.name; }

class EveryPageShowsItsBytes : public ::testing::TestWithParam<Section> {};

TEST_P(EveryPageShowsItsBytes, InsideChangesFileTwosSideAloneAndOutsideNothing) {
  const Section& s = GetParam();
  CKVX file1, file2;
  for (CKVX* f : {&file1, &file2}) {
    auto rec = f->data().Record(s.record);
    FillTexts(rec, LayoutOf(s.record), 0);
    for (const auto& [at, value] : s.setup) WriteLE<uint32_t>(rec, at, value);
  }
  std::vector<std::vector<uint8_t>> mutated;
  for (Mutation m : probe::kInsideMutations) {
    auto rec = file2.data().Record(s.record);
    std::vector<uint8_t> changed(rec.begin(), rec.end());
    for (uint32_t at = kHeader; at + 4 <= changed.size(); at += 4) probe::Mutate(changed.data() + at, 0xF, m);
    mutated.push_back(std::move(changed));
  }
  for (const auto& [first, last] : s.ids)
    for (PageId id = first; id <= last; ++id)
      for (const std::string& f : PageProbe(s, id, file1, file2, mutated).Run())
        ADD_FAILURE() << "page " << id << ": " << f;
}

INSTANTIATE_TEST_SUITE_P(EverySection, EveryPageShowsItsBytes, ::testing::ValuesIn(Sections()),
                         [](const ::testing::TestParamInfo<Section>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tune::view
