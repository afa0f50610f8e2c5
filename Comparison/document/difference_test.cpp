// The difference test: a page differs when any byte of its runs differs
// between the two files. Bytes are compared, not checksums, so no collision
// and no pair of swapped arrays can make differing pages look equal.
#include <cstring>

#include "Comparison/document/comparer_doc.h"

namespace tune::doc {

bool CKORAKVXComparerDoc::IOFunctionDiffers(PageId base, PageId id, const IOFunction* first,
                                            const IOFunction* second) {
  const IOFunctionPartSpan part = IOFunctionPartOf(id - base);
  if (part.length == 0 || first == nullptr || second == nullptr) return false;
  return std::memcmp(first->bytes + part.offset, second->bytes + part.offset, part.length) != 0;
}

bool CKORAKVXComparerDoc::IsDifferent(PageId id) {
  const PageBytes& page = PageIndex::Get().Find(id);
  if (page.kind == PageKind::None) {
    Ask({platform::Owner::None, "IsDifferent - no match", "IsDiff", platform::Buttons::Ok, platform::Icon::None});
    return false;
  }
  return !PageIndex::SameBytes(page, kvx1.data.All().data(), kvx2.data.All().data());
}

}  // namespace tune::doc
