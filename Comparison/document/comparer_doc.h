#pragma once
// The comparison: two tune files side by side, the tree's filter flag and the
// page on screen, with the difference test and the copy that work on a page.
#include <cstdint>

#include "Comparison/document/page_index.h"
#include "tunefile/kvx.h"
#include "tunefile/shown_tunes.h"

namespace tune::doc {

class CKORAKVXComparerDoc {
  // The two tunes on show, "KVX1" and "KVX2": what one finds of a file
  // counts for the other's tune of that file. Made before them, gone after.
  ShownTunes shown_;

 public:
  // Both files are built with the same ports, which name the tunes on show
  // (shown_); the document's own messages go through ports.messages too.
  explicit CKORAKVXComparerDoc(KvxPorts ports = {});
  CKORAKVXComparerDoc(const CKORAKVXComparerDoc&) = delete;
  CKORAKVXComparerDoc& operator=(const CKORAKVXComparerDoc&) = delete;

  CKVX kvx1;
  CKVX kvx2;
  int32_t showDifferencesOnly = 0;
  PageId currentPage = kNoPage;

  // TRUE when any byte of the page differs between kvx1 and kvx2.
  // An id without a page shows "IsDifferent - no match" and is FALSE.
  bool IsDifferent(PageId id);
  // The four pages of an embedded IOFunction: k = id - base picks the record
  // (0), enabled (1), type (2) or ecuPin (3); any other k is FALSE.
  static bool IOFunctionDiffers(PageId base, PageId id, const IOFunction* first, const IOFunction* second);

  // Copies currentPage's parameter from source to destination, with its
  // confirmations and refusals. TRUE only when bytes were copied; the
  // destination is then marked modified.
  bool DoCopy(CKVX& source, CKVX& destination);
  static void CopyIOFunction(PageId base, PageId id, IOFunction* destination, const IOFunction* source);

  // Reloads kvx1, then kvx2, each with its own save prompt.
  void RescanFiles();

  // Nothing is reset: the files and both flags keep their state.
  bool OnNewDocument() { return true; }
  // Offers to save each loaded, modified file, file 1 first, each after its
  // unmodified tune's file is checked (CKVX::CheckBeforeLetGo). FALSE when a
  // save the user asked for failed: the close must not go on.
  bool OnCloseDocument();

  // The document-level flag; nothing in the program sets it, per-file changes
  // live in each file's `modified`.
  bool IsModified() const { return documentModified_; }
  void SetModifiedFlag(bool modified = true) { documentModified_ = modified; }

 private:
  platform::Answer Ask(const platform::MessageRequest& request);
  KvxPorts WithShownTunes(KvxPorts ports) {
    ports.shownTunes = &shown_;
    return ports;
  }

  KvxPorts ports_;
  bool documentModified_ = false;
};

}  // namespace tune::doc
