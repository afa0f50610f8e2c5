#pragma once
// A plain right-hand pane until the comparison form view takes its place:
// the two file labels, the page's title and its id.
#include <QWidget>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/page_view.h"

class QLabel;

namespace shell {

class PlaceholderPageView : public QWidget, public IPageView {
  Q_OBJECT
 public:
  PlaceholderPageView(tune::doc::CKORAKVXComparerDoc& doc, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void LoadPage(PageId id) override;
  void ResetPage(const std::string& title, PageId id) override;
  void SetFileLabel(int file, const std::string& text) override;
  std::string FileLabel(int file) const override;
  int DisplayMode() const override { return 0; }

  // What the pane shows, for the tests.
  std::string Title() const;

 private:
  tune::doc::CKORAKVXComparerDoc& doc_;
  QLabel* kvx1Label_;
  QLabel* kvx2Label_;
  QLabel* title_;
};

}  // namespace shell
