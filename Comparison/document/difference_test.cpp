// The difference test: a page differs when the CRC-32 of its bytes differs
// between the two files. Every checksum is started afresh with the test's own
// register, so a file being read or written meanwhile is not disturbed.
#include <span>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/tunefile/crc32.h"

namespace tune::doc {
namespace {

uint32_t CrcAt(const KVXData& d, uint32_t offset, uint32_t length) {
  return Crc32::Of(d.All().subspan(offset, length));
}

}  // namespace

bool CKORAKVXComparerDoc::IOFunctionDiffers(PageId base, PageId id, const IOFunction* first,
                                            const IOFunction* second) {
  const IOFunctionPartSpan part = IOFunctionPartOf(id - base);
  if (part.length == 0 || first == nullptr || second == nullptr) return false;
  return Crc32::Of(std::span<const uint8_t>(first->bytes + part.offset, part.length)) !=
         Crc32::Of(std::span<const uint8_t>(second->bytes + part.offset, part.length));
}

bool CKORAKVXComparerDoc::IsDifferent(PageId id) {
  const PageBytes& page = PageIndex::Get().Find(id);
  const KVXData& a = kvx1.data;
  const KVXData& b = kvx2.data;
  switch (page.kind) {
    case PageKind::Range:
      return CrcAt(a, page.offset, page.length) != CrcAt(b, page.offset, page.length);
    case PageKind::Curve: {
      // Unsigned sums wrap: the carry is dropped.
      const uint32_t s1 = CrcAt(a, page.offset, page.length) + CrcAt(a, page.second, page.length);
      const uint32_t s2 = CrcAt(b, page.offset, page.length) + CrcAt(b, page.second, page.length);
      return s1 != s2;
    }
    case PageKind::IOFunctionPart:
      return IOFunctionDiffers(id - page.ioPart, id,
                               reinterpret_cast<const IOFunction*>(a.All().data() + page.offset),
                               reinterpret_cast<const IOFunction*>(b.All().data() + page.offset));
    case PageKind::Empty:
      return false;
    case PageKind::None:
      break;
  }
  Ask({platform::Owner::None, "IsDifferent - no match", "IsDiff", platform::Buttons::Ok, platform::Icon::None});
  return false;
}

}  // namespace tune::doc
