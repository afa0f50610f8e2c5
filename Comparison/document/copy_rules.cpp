// The copy rule table: one row per page whose copy asks, refuses or carries
// more than its own bytes, each page found by field name in its layout.
#include "Comparison/document/copy_rules.h"

#include <string_view>
#include <utility>
#include <vector>

#include "tunefile/fuel_layout.h"
#include "tunefile/global_layout.h"
#include "tunefile/spark_layout.h"
#include "tunefile/system_layout.h"

namespace tune::doc {
namespace {

// The page a layout gives a field: its own, or the group it is compared in.
consteval PageId PageOf(const layout::Layout& l, std::string_view field) {
  const int i = layout::FindField(l, field);
  // A throw reached in a consteval function is a compile error, so a renamed or removed field
  // stops the build instead of leaving a rule on the wrong page.
  if (i < 0) throw "no such field";
  const layout::Page& p = l.fields[static_cast<size_t>(i)].page;
  // A page is the field's own only when first is set and both step and outer are zero; otherwise
  // the group page in `in` has to supply the id.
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
  // Unlike PageOf this takes first whatever the step is, because the slot number is added to it
  // later.
  const int i = layout::FindField(l, field);
  if (i < 0) throw "no such field";
  return l.fields[static_cast<size_t>(i)].page.first;
}
constexpr PageId kSlotPresentFirst = FirstPageOf(layout::kSectionSlotLayout, "present");
constexpr PageId kSlotNameFirst = FirstPageOf(layout::kSectionSlotLayout, "name");

// Indexed by slot number, so the order must follow the slots. A slot added without a word here
// would leave a null pointer, from which SlotCopyQuestion and SlotCopyCaption would build a
// string.
constexpr const char* kSlotWords[kSlotCount] = {"Fuel",  "Sensor",     "System",  "Idle",         "Spark",
                                                "IO",    "Boost",      "Water/Meth", "Nitrous", "Transmission",
                                                "Drive By Wire", "Traction", "Advanced"};

const char* const kUnableToCopy = "Unable to Copy";
const char* const kSizeMismatchText =
    "Can not copy tables of different sizes. Please copy the table size if this is desired.";
const char* const kSizeMismatchCaption = "Table Size Mismatch";

// A row's position is what PageIndex stores in PageBytes::copyRule, a uint8_t, so the table must
// stay within 256 rows. Each id must name a page the index knows, or building the index throws; if
// two rows name the same page, the later one wins.
std::vector<CopyRule> BuildRules() {
  std::vector<CopyRule> r;
  // The ordinary copy has to come first: copyRule starts at 0, so a page that no later row names
  // ends up here.
  r.push_back({});
  r.push_back({.id = kGlobalPage,
               .kind = CopyRuleKind::Refuse,
               .text = "The whole Global DWX can not be copied, KVXs must have unique names.",
               .caption = kUnableToCopy});
  r.push_back({.id = kGlobalName,
               .kind = CopyRuleKind::Refuse,
               .text = "The Global DWX name can not be copied, KVXs must have unique names.",
               .caption = kUnableToCopy});
  // The row carries the slot rather than extents; DoCopy works out the flag, name and record pages
  // from it.
  for (int slot = 0; slot < kSlotCount; ++slot)
    r.push_back({.id = SlotPresentPage(slot), .kind = CopyRuleKind::SlotPresent, .slot = slot});
  // From the first optional slot on, the whole-record page follows the same rule as the flag, so
  // the record does not arrive without its flag and name. The records of any slots below that get
  // no row and copy as ordinary pages.
  for (int slot = kFirstOptionalSlot; slot < kSlotCount; ++slot)
    r.push_back({.id = SectionPage(slot), .kind = CopyRuleKind::SlotPresent, .slot = slot});
  // The flag is its own guard: DoCopy returns without asking when both files already agree on it.
  // After a Yes the flag and both tables move together, so the destination's tables keep matching
  // the size its flag states.
  r.push_back({.id = kFuelTableSize,
               .kind = CopyRuleKind::TableSize,
               .guard = kFuelTableSize,
               .extents = {kFuelTableSize, kFuelBaseMap, kFuelLearn},
               .text = "The table sizes do not match. If you copy this, the base fuel table and the fuel learn "
                       "table will also be copied. Would you like to do this?",
               .caption = "Fuel Table Size Mismatch"});
  // Only one table follows the spark flag; DoCopy skips the unused third extent.
  r.push_back({.id = kSparkTableSize,
               .kind = CopyRuleKind::TableSize,
               .guard = kSparkTableSize,
               .extents = {kSparkTableSize, kSparkBaseMap, kNoPage},
               .text = "The table sizes do not match. If you copy this, the base spark table will also be copied. "
                       "Would you like to do this?",
               .caption = "Spark Table Size Mismatch"});
  // Here the guard works the other way round from the flag's own row: equal flags let the table
  // copy alone, different flags refuse it. A baseFuel copy between a large and a small tune is
  // therefore turned away until largeTable has been copied.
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

}  // namespace

std::span<const CopyRule> CopyRules() {
  // Built on the first call and kept until the program ends, so the span and references to its
  // rows stay valid. PageIndex calls this while it is being built, so BuildRules must not ask
  // PageIndex for anything.
  static const std::vector<CopyRule> rules = BuildRules();
  return rules;
}

const char* SlotWord(int slot) { return (slot >= 0 && slot < kSlotCount) ? kSlotWords[slot] : ""; }

// For slot 0 the word is used twice: "the Fuel Name and Fuel DWX will also be copied".
std::string SlotCopyQuestion(int slot) {
  const std::string w = SlotWord(slot);
  return "If this parameter is copied, the " + w + " Name and " + w + " DWX will also be copied. Do you wish to continue?";
}

std::string SlotCopyCaption(int slot) { return std::string(SlotWord(slot)) + " DWX Copy"; }

PageId SlotPresentPage(int slot) { return kSlotPresentFirst + slot; }
PageId SlotNamePage(int slot) { return kSlotNameFirst + slot; }

}  // namespace tune::doc
