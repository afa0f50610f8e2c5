// The copy of the current page from one file to the other. Most pages copy
// exactly the bytes the difference test compares; the rule table names the
// pages that refuse, ask first or carry more.
#include "Comparison/document/parameter_copy.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/tunefile/fuel_layout.h"
#include "Comparison/tunefile/global_layout.h"
#include "Comparison/tunefile/spark_layout.h"
#include "Comparison/tunefile/system_layout.h"

namespace tune::doc {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::Owner;

// The page a layout gives a field: its own, or the group it is compared in.
consteval PageId PageOf(const layout::Layout& l, std::string_view field) {
  const int i = layout::FindField(l, field);
  if (i < 0) throw "no such field";
  const layout::Page& p = l.fields[static_cast<size_t>(i)].page;
  if (p.first >= 0 && p.step == 0 && p.outer == 0) return p.first;
  if (p.in >= 0) return p.in;
  throw "field has no single page";
}

constexpr PageId kFuelTableSize = PageOf(layout::kFuelLayout, "largeTable");
constexpr PageId kFuelBaseMap = PageOf(layout::kFuelLayout, "baseFuel");
constexpr PageId kFuelLearn = PageOf(layout::kFuelLayout, "fuelLearn");
constexpr PageId kSparkTableSize = PageOf(layout::kSparkLayout, "largeTable");
constexpr PageId kSparkBaseMap = PageOf(layout::kSparkLayout, "baseTiming");
constexpr PageId kInjectionType = PageOf(layout::kSystemLayout, "injectionType");
constexpr PageId kInjectionData = PageOf(layout::kSystemLayout, "injectionData");
constexpr PageId kGlobalName = PageOf(layout::kGlobalLayout, "name");
constexpr PageId kGlobalPage = 0;

// A slot's present flag and name pages: first + slot, by the slot sub-layout.
consteval PageId FirstPageOf(const layout::Layout& l, std::string_view field) {
  const int i = layout::FindField(l, field);
  if (i < 0) throw "no such field";
  return l.fields[static_cast<size_t>(i)].page.first;
}
constexpr PageId kSlotPresentFirst = FirstPageOf(layout::kSectionSlotLayout, "present");
constexpr PageId kSlotNameFirst = FirstPageOf(layout::kSectionSlotLayout, "name");

constexpr const char* kSlotWords[kSlotCount] = {"Fuel",  "Sensor",     "System",  "Idle",         "Spark",
                                                "IO",    "Boost",      "Water/Meth", "Nitrous", "Transmission",
                                                "Drive By Wire", "Traction", "Advanced"};

// Sections whose whole-record page carries the present flag with it; the
// other five copy their record as an ordinary page.
constexpr int kFirstOptionalSlot = 5;

const char* const kUnableToCopy = "Unable to Copy";
const char* const kSizeMismatchText =
    "Can not copy tables of different sizes. Please copy the table size if this is desired.";
const char* const kSizeMismatchCaption = "Table Size Mismatch";

std::vector<CopyRule> BuildRules() {
  std::vector<CopyRule> r;
  r.push_back({});
  r.push_back({.id = kGlobalPage,
               .kind = CopyRuleKind::Refuse,
               .text = "The whole Global DWX can not be copied, KVXs must have unique names.",
               .caption = kUnableToCopy});
  r.push_back({.id = kGlobalName,
               .kind = CopyRuleKind::Refuse,
               .text = "The Global DWX name can not be copied, KVXs must have unique names.",
               .caption = kUnableToCopy});
  for (int slot = 0; slot < kSlotCount; ++slot)
    r.push_back({.id = SlotPresentPage(slot), .kind = CopyRuleKind::SlotPresent, .slot = slot});
  for (int slot = kFirstOptionalSlot; slot < kSlotCount; ++slot)
    r.push_back({.id = PageIndex::SectionPage(slot), .kind = CopyRuleKind::SlotPresent, .slot = slot});
  r.push_back({.id = kFuelTableSize,
               .kind = CopyRuleKind::TableSize,
               .guard = kFuelTableSize,
               .extents = {kFuelTableSize, kFuelBaseMap, kFuelLearn},
               .text = "The table sizes do not match. If you copy this, the base fuel table and the fuel learn "
                       "table will also be copied. Would you like to do this?",
               .caption = "Fuel Table Size Mismatch"});
  r.push_back({.id = kSparkTableSize,
               .kind = CopyRuleKind::TableSize,
               .guard = kSparkTableSize,
               .extents = {kSparkTableSize, kSparkBaseMap, kNoPage},
               .text = "The table sizes do not match. If you copy this, the base spark table will also be copied. "
                       "Would you like to do this?",
               .caption = "Spark Table Size Mismatch"});
  for (const auto& [table, flag] : {std::pair{kFuelBaseMap, kFuelTableSize}, std::pair{kFuelLearn, kFuelTableSize},
                                    std::pair{kSparkBaseMap, kSparkTableSize}})
    r.push_back({.id = table,
                 .kind = CopyRuleKind::SizedTable,
                 .guard = flag,
                 .text = kSizeMismatchText,
                 .caption = kSizeMismatchCaption});
  r.push_back({.id = kInjectionType,
               .kind = CopyRuleKind::InjectionType,
               .guard = kInjectionType,
               .extents = {kInjectionType, kInjectionData, kNoPage},
               .text = "The injection types do not match. The injection type parameters will also be copied. "
                       "Would you like to continue?",
               .caption = "Injection Type Mismatch"});
  return r;
}

// TRUE when the page's bytes are the same in both tunes.
bool SameBytes(PageId id, const KVXData& a, const KVXData& b) {
  return PageIndex::SameBytes(PageIndex::Get().Find(id), a.All().data(), b.All().data());
}

// Copies one page; the number of bytes moved.
uint32_t CopyPage(PageId id, const KVXData& from, KVXData& to) {
  const PageBytes& page = PageIndex::Get().Find(id);
  if (page.kind == PageKind::IOFunctionPart) {
    const uint32_t start = IOFunctionStart(page);
    CKORAKVXComparerDoc::CopyIOFunction(id - page.ioPart, id, reinterpret_cast<IOFunction*>(to.All().data() + start),
                                        reinterpret_cast<const IOFunction*>(from.All().data() + start));
    return IOFunctionPartOf(page.ioPart).length;
  }
  ByteSpan spans[2];
  const int n = PageIndex::SpansOf(page, spans);
  uint32_t moved = 0;
  for (int i = 0; i < n; ++i) {
    // memmove: a file copied onto itself is harmless.
    std::memmove(to.All().data() + spans[i].offset, from.All().data() + spans[i].offset, spans[i].length);
    moved += spans[i].length;
  }
  return moved;
}

}  // namespace

std::span<const CopyRule> CopyRules() {
  static const std::vector<CopyRule> rules = BuildRules();
  return rules;
}

const char* SlotWord(int slot) { return (slot >= 0 && slot < kSlotCount) ? kSlotWords[slot] : ""; }

std::string SlotCopyQuestion(int slot) {
  const std::string w = SlotWord(slot);
  return "If this parameter is copied, the " + w + " Name and " + w + " DWX will also be copied. Do you wish to continue?";
}

std::string SlotCopyCaption(int slot) { return std::string(SlotWord(slot)) + " DWX Copy"; }

PageId SlotPresentPage(int slot) { return kSlotPresentFirst + slot; }
PageId SlotNamePage(int slot) { return kSlotNameFirst + slot; }

void CKORAKVXComparerDoc::CopyIOFunction(PageId base, PageId id, IOFunction* destination, const IOFunction* source) {
  const IOFunctionPartSpan part = IOFunctionPartOf(id - base);
  if (part.length == 0 || destination == nullptr || source == nullptr) return;
  std::memmove(destination->bytes + part.offset, source->bytes + part.offset, part.length);
}

bool CKORAKVXComparerDoc::DoCopy(CKVX& source, CKVX& destination) {
  const PageBytes& page = PageIndex::Get().Find(currentPage);
  if (page.kind == PageKind::None) {
    Ask({Owner::None, "DoCopy - No section selected", "DoCopy", Buttons::Ok, Icon::None});
    return false;
  }
  const KVXData& from = source.data;
  KVXData& to = destination.data;
  const CopyRule& rule = CopyRules()[page.copyRule];
  auto askYes = [&](const std::string& text, const char* caption) {
    return Ask({Owner::MainWindow, text, caption, Buttons::YesNo, Icon::None}) == Answer::Yes;
  };

  uint32_t moved = 0;
  switch (rule.kind) {
    case CopyRuleKind::Ordinary:
      moved = CopyPage(currentPage, from, to);
      break;
    case CopyRuleKind::Refuse:
      Ask({Owner::MainWindow, rule.text, rule.caption, Buttons::Ok, Icon::None});
      return false;
    case CopyRuleKind::SlotPresent:
      if (SameBytes(SlotPresentPage(rule.slot), from, to)) return false;
      if (!askYes(SlotCopyQuestion(rule.slot), SlotCopyCaption(rule.slot).c_str())) return false;
      for (PageId p : {SlotPresentPage(rule.slot), SlotNamePage(rule.slot), PageIndex::SectionPage(rule.slot)})
        moved += CopyPage(p, from, to);
      break;
    case CopyRuleKind::TableSize:
    case CopyRuleKind::InjectionType:
      if (SameBytes(rule.guard, from, to)) return false;
      if (!askYes(rule.text, rule.caption)) return false;
      for (PageId p : rule.extents)
        if (p != kNoPage) moved += CopyPage(p, from, to);
      break;
    case CopyRuleKind::SizedTable:
      if (!SameBytes(rule.guard, from, to)) {
        Ask({Owner::MainWindow, rule.text, rule.caption, Buttons::Ok, Icon::None});
        return false;
      }
      moved = CopyPage(currentPage, from, to);
      break;
  }
  // A page without bytes reports nothing copied rather than a copy that never happened.
  if (moved == 0) return false;
  destination.modified = 1;
  return true;
}

}  // namespace tune::doc
