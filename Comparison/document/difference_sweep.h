#pragma once
// The difference test of every page at once, for a rebuild of the tree that
// asks it of thousands of pages: the answers of
// CKORAKVXComparerDoc::IsDifferent over the bytes as they were when the
// sweep was made.
#include <cstdint>
#include <optional>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/document/page_index.h"

namespace tune::doc {

class DifferenceSweep {
 public:
  explicit DifferenceSweep(const CKORAKVXComparerDoc& doc) {
    PageIndex::Get().Sweep(doc.kvx1.data().All().data(), doc.kvx2.data().All().data(), differs_);
  }

  // Nothing for an id without a page: IsDifferent answers that one, with its box.
  std::optional<bool> Differs(PageId id) const {
    const int slot = PageIndex::Get().SlotOf(id);
    if (slot < 0) return std::nullopt;
    return differs_[static_cast<size_t>(slot)] != 0;
  }

 private:
  std::vector<uint8_t> differs_;  // by PageIndex::SlotOf
};

}  // namespace tune::doc
