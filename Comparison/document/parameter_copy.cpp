// The copy of the current page from one file to the other. Most pages copy
// exactly the bytes the difference test compares; the rule table names the
// pages that refuse, ask first or carry more.
#include <cstring>
#include <string>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/document/copy_rules.h"

namespace tune::doc {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::Owner;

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
  const KVXData& from = source.data();
  KVXData& to = destination.data();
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
      for (PageId p : {SlotPresentPage(rule.slot), SlotNamePage(rule.slot), SectionPage(rule.slot)})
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
