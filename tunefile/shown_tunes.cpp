/*
 * Keeps tunes and their slot names in the order added, matching by address without owning them;
 * Remove must come before a tune is destroyed.
 */
#include "tunefile/shown_tunes.h"

#include <algorithm>
#include <utility>

namespace tune {

void ShownTunes::Add(CKVX& kvx, std::string slot) { shown_.push_back({&kvx, std::move(slot)}); }

// Drops each entry for the tune, should Add have run twice.
void ShownTunes::Remove(const CKVX& kvx) {
  std::erase_if(shown_, [&](const Shown& s) { return s.kvx == &kvx; });
}

std::string ShownTunes::SlotOf(const CKVX& kvx) const {
  const auto at = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.kvx == &kvx; });
  return at == shown_.end() ? std::string() : at->slot;
}

}  // namespace tune
