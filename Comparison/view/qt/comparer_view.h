#pragma once
// The right-hand pane: the comparison form (template 101) with every control
// a page can use. Pages are worked out headlessly (DescribePage); this widget
// only applies them and shows the page's boxes.
#include <QScrollArea>
#include <array>
#include <string>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/view/form_template.h"
#include "Comparison/view/page_description.h"
#include "Comparison/view/page_view.h"
#include "platform/message_box.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class GridWidget;
class GraphWidget;

namespace platform {
class FileNameLabel;
}

namespace tune::view {

class ValueBox;

class CKORAKVXComparerView : public QScrollArea, public IPageView {
  Q_OBJECT

 public:
  CKORAKVXComparerView(doc::CKORAKVXComparerDoc& doc, platform::IMessageBox& messages, QWidget* parent = nullptr);
  ~CKORAKVXComparerView() override;

  // --- IPageView ---
  QWidget* Widget() override { return this; }
  void LoadPage(PageId id) override;
  void ResetPage(const std::string& title, PageId id) override;
  void SetFileLabel(int file, const FileCaption& caption) override;
  std::string FileLabel(int file) const override;
  int DisplayMode() const override { return static_cast<int>(displayMode_); }

  // (Re)creates the eight grids over their placeholders, hidden, every data
  // cell of the table grids read-only, and checks "KVX1 Base".
  void OnInitialUpdate();
  void HideTableControls();
  void HideCurveControls();
  // The radio group's one click handler.
  void OnDisplayMode();

  // Shows one worked-out page (with its box before or after it).
  void Apply(const PageDescription& page);

  // --- the controls, for the frame and the tests ---
  QWidget* Form() const { return form_; }
  QLabel* Label(int controlId) const;  // 1001, 1010, 1011, 1033-1036
  ValueBox* Value(int file) const { return file == 1 ? value1_ : value2_; }
  QCheckBox* Check(int file) const { return file == 1 ? check1_ : check2_; }
  QRadioButton* Radio(int mode) const { return radios_[static_cast<size_t>(mode)]; }
  GridWidget* TableGridWidget(TableGrid grid) const { return tables_[static_cast<size_t>(grid)]; }
  GridWidget* CurveGrid(int n) const { return n == 1 ? curveGrid1_ : curveGrid2_; }
  GraphWidget* Graph() const { return graph_; }
  DialogBaseUnits BaseUnits() const { return base_; }
  // A template rectangle (dialog units) in pixels of the form.
  QRect PixelRect(int controlId) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  // The form is at least as wide as the pane, and file 2's label reaches to
  // the pane's right edge: the width the pane offers goes to the file name.
  void FitFormToPane();
  // Hides every value control; the title and the file labels stay.
  void HideValues();
  void ShowMessage(const PageMessage& m);
  void DrawPage(const PageDescription& page);
  void FillCurveGrid(GridWidget* grid, const CurveRowTexts& texts);
  // Places the grids on show over their template boxes, wider where their
  // columns need it and the pane has room (grid_placement.h), and the graph
  // below the upper curve grid.
  void LayOutGrids();

  doc::CKORAKVXComparerDoc& doc_;
  platform::IMessageBox& messages_;
  QWidget* form_ = nullptr;
  DialogBaseUnits base_{};

  QLabel* title_ = nullptr;
  platform::FileNameLabel* kvx1Label_ = nullptr;
  platform::FileNameLabel* kvx2Label_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  ValueBox* value1_ = nullptr;
  ValueBox* value2_ = nullptr;
  std::array<QLabel*, 4> rowLabels_{};  // 1033, 1034, 1035, 1036
  std::array<QRadioButton*, 4> radios_{};
  QButtonGroup* radioGroup_ = nullptr;
  GraphWidget* graph_ = nullptr;
  GridWidget* curveGrid1_ = nullptr;
  GridWidget* curveGrid2_ = nullptr;
  std::array<GridWidget*, 6> tables_{};  // by TableGrid
  tune::view::DisplayMode displayMode_ = tune::view::DisplayMode::KVX1Base;
};

}  // namespace tune::view
