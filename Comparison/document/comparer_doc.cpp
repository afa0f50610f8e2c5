#include "Comparison/document/comparer_doc.h"

namespace tune::doc {

CKORAKVXComparerDoc::CKORAKVXComparerDoc(KvxPorts ports)
    : kvx1(WithShownTunes(ports)), kvx2(WithShownTunes(ports)), ports_(WithShownTunes(ports)) {
  shown_.Add(kvx1, "KVX1");
  shown_.Add(kvx2, "KVX2");
}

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
  // An unedited tune whose file no longer reads whole is asked about too.
  kvx1.CheckBeforeLetGo(platform::Owner::None);
  if (!kvx1.SaveIfModified()) return false;
  kvx2.CheckBeforeLetGo(platform::Owner::None);
  if (!kvx2.SaveIfModified()) return false;
  return true;
}

}  // namespace tune::doc
