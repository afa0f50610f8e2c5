#pragma once
// Page ids: the numbers the tree, the page bodies, the difference test and the
// copy rules name a page by. Each section's pages are a block of ids opened by
// the page of its whole record.
#include <cstdint>

#include "tunefile/io_layout.h"
#include "tunefile/section_id.h"

namespace tune::doc {

using PageId = int32_t;
inline constexpr PageId kNoPage = -1;

// Slot s's block starts at 1000 * (s + 1); the Inputs/Outputs block lies
// above all of them, at io::kSectionPage.
inline constexpr PageId kBlockStride = 1000;

// The first id of a slot's block: the page of the whole section record.
constexpr PageId SectionPage(int slot) {
  return slot == Record(SectionId::IO).slot ? io::kSectionPage : kBlockStride * (slot + 1);
}

}  // namespace tune::doc
