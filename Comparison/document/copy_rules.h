#pragma once
// The pages whose copy is not simply "copy the compared bytes": refusals,
// confirmations and extents larger than the page. Every extent is named by
// page id, so the bytes come from the same page index as the difference test.
// Below the page index, which marks each page with its row.
#include <cstdint>
#include <span>
#include <string>

#include "Comparison/document/page_id.h"

namespace tune::doc {

enum class CopyRuleKind : uint8_t {
  Ordinary,       // copy the page's bytes
  Refuse,         // OK box, nothing copied
  SlotPresent,    // a slot's present flag or an optional section's whole record
  TableSize,      // a largeTable flag: asks, then copies the flag and its tables
  SizedTable,     // a table whose size follows a largeTable flag: refused when the flags differ
  InjectionType,  // asks, then copies the type and the data it gives meaning to
};

inline constexpr int kMaxExtents = 3;

struct CopyRule {
  PageId id = kNoPage;
  CopyRuleKind kind = CopyRuleKind::Ordinary;
  int slot = -1;                        // SlotPresent
  PageId guard = kNoPage;               // the page whose bytes must differ (or agree) between the files
  PageId extents[kMaxExtents] = {kNoPage, kNoPage, kNoPage};  // copied on Yes, in order
  const char* text = nullptr;
  const char* caption = nullptr;
};

// Row 0 is the ordinary copy; every other row names one page.
std::span<const CopyRule> CopyRules();

// The word a slot's confirmation uses in its text and caption.
const char* SlotWord(int slot);
std::string SlotCopyQuestion(int slot);
std::string SlotCopyCaption(int slot);

// Extents of a slot's copy: its present flag, its name, its whole record.
PageId SlotPresentPage(int slot);
PageId SlotNamePage(int slot);

}  // namespace tune::doc
