#include "Comparison/document/comparer_doc.h"

namespace tune::doc {

CKORAKVXComparerDoc::CKORAKVXComparerDoc(KvxPorts ports) : kvx1(ports), kvx2(ports), ports_(ports) {}

platform::Answer CKORAKVXComparerDoc::Ask(const platform::MessageRequest& request) {
  if (ports_.messages == nullptr) return request.buttons != platform::Buttons::Ok ? platform::Answer::No
                                                                                     : platform::Answer::Ok;
  return ports_.messages->Show(request);
}

void CKORAKVXComparerDoc::RescanFiles() {
  kvx1.Reload();
  kvx2.Reload();
}

bool CKORAKVXComparerDoc::OnCloseDocument() {
  // A failed save stops the close at once, so the changes are not lost and
  // the user is not asked about the other file before the first is settled.
  if (!kvx1.SaveIfModified()) return false;
  if (!kvx2.SaveIfModified()) return false;
  return true;
}

}  // namespace tune::doc
