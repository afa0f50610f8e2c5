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
  const uint8_t* a = kvx1.data().All().data();
  const uint8_t* b = kvx2.data().All().data();
  if (page.kind == PageKind::IOFunctionPart) {
    // The four pages of an IOFunction group: the group's own test.
    const uint32_t start = IOFunctionStart(page);
    return IOFunctionDiffers(id - page.ioPart, id, reinterpret_cast<const IOFunction*>(a + start),
                             reinterpret_cast<const IOFunction*>(b + start));
  }
  return !PageIndex::SameBytes(page, a, b);
}

}  // namespace tune::doc
