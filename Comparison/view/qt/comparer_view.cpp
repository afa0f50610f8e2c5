/*
 * Shows one comparison page at a time on a form of Qt widgets inside a scroll area. The
 * constructor builds the controls from the form template and then the grids; pages afterwards just
 * fill, show and hide them. LoadPage asks DescribePage for a description, Apply shows its message
 * box and decides whether to draw, and DrawPage clears the pane through ResetPage before filling
 * the controls of the page's kind. The methods share the document's current page, the display mode
 * and the visibility of the grids. LayOutGrids skips hidden grids, so a grid has to be shown
 * before it runs.
 */
#include "Comparison/view/qt/comparer_view.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/grid_types.h"
#include "Comparison/controls/qt/graph_widget.h"
#include "Comparison/controls/qt/grid_widget.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/qt/curve_grids_in_step.h"
#include "Comparison/view/qt/grid_placement.h"
#include "Comparison/view/qt/value_box.h"
#include "platform/cp1252.h"
#include "platform/qt/qt_dialog_units.h"
#include "platform/qt/qt_file_name_label.h"
#include "platform/qt/qt_form_font.h"
#include "platform/qt/qt_text.h"

namespace tune::view {

namespace {

// The label class is a parameter because the two file labels need FileNameLabel for SetCaption and
// WholeText; the others are plain QLabels.
template <class Label = QLabel>
Label* MakeLabel(QWidget* parent, const FormControl& c) {
  auto* l = new Label(parent);
  l->setTextFormat(Qt::PlainText);  // page texts and file names are never markup
  l->setText(platform::ToQString(c.text));
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setObjectName(QStringLiteral("control%1").arg(c.id));
  return l;
}

ValueBox* MakeValueBox(QWidget* parent, const FormControl& c) {
  auto* box = new ValueBox(parent);
  box->SetText(platform::ToQString(c.text));
  return box;
}

// The template box of each table grid, by TableGrid.
constexpr int kTablePlaces[] = {ctl::kGrid16x16Place, ctl::kGrid16x31Place, ctl::kGrid31x31Place,
                                ctl::kGrid8x16Place,  ctl::kGrid6x6Place,   ctl::kGrid8x8Place};

}  // namespace

CKORAKVXComparerView::CKORAKVXComparerView(doc::CKORAKVXComparerDoc& doc, platform::IMessageBox& messages,
                                           QWidget* parent)
    : QScrollArea(parent), doc_(doc), messages_(messages) {
  form_ = new QWidget;
  // The font comes before base_, because dialog units are measured on it, and base_ before any
  // PixelRect. BuildControls must run before OnInitialUpdate, which uses the graph and the radio
  // buttons, and before FitFormToPane, which moves the second file label.
  form_->setFont(platform::FormFont());
  base_ = platform::BaseUnitsOf(form_->font());
  form_->setFixedSize(DialogXToPixels(kFormWidth, base_), DialogYToPixels(kFormHeight, base_));
  // The scroll area takes ownership of the form, and with it of the controls parented to the form.
  setWidget(form_);
  // Off, because FitFormToPane sets the form's width and the template its height; otherwise the
  // scroll area would resize the form itself.
  setWidgetResizable(false);
  setFrameShape(QFrame::NoFrame);
  BuildControls();
  OnInitialUpdate();
  FitFormToPane();
}

CKORAKVXComparerView::~CKORAKVXComparerView() = default;

// Works from the template's rectangle, not from the widget's present geometry, so layout that
// starts here comes out the same however often it runs. An unknown id gives an empty rectangle.
QRect CKORAKVXComparerView::PixelRect(int controlId) const {
  const FormControl* c = FindControl(controlId);
  if (!c) return {};
  return platform::DialogRect(c->x, c->y, c->width, c->height, base_);
}

// The id decides which member a control fills. The template has to hold the controls that other
// methods use without a null test, such as title_, check1_ and graph_.
void CKORAKVXComparerView::BuildControls() {
  for (const FormControl& c : FormTemplate()) {
    QWidget* w = nullptr;
    switch (c.cls) {
      case ControlClass::CheckBox: {
        auto* box = new QCheckBox(platform::ToQString(c.text), form_);
        box->setEnabled(false);  // they only display
        (c.id == ctl::kCheck1 ? check1_ : check2_) = box;
        w = box;
        break;
      }
      case ControlClass::RadioButton: {
        auto* radio = new QRadioButton(platform::ToQString(c.text), form_);
        // The radio ids follow one another, so the distance from kRadioKvx1 is the index here and
        // the display mode in OnDisplayMode.
        radios_[static_cast<size_t>(c.id - ctl::kRadioKvx1)] = radio;
        w = radio;
        break;
      }
      case ControlClass::Static: {
        switch (c.id) {
          case ctl::kTitle: w = title_ = MakeLabel(form_, c); break;
          case ctl::kKvx1Label: w = kvx1Label_ = MakeLabel<platform::FileNameLabel>(form_, c); break;
          case ctl::kKvx2Label: w = kvx2Label_ = MakeLabel<platform::FileNameLabel>(form_, c); break;
          case ctl::kValue1: w = value1_ = MakeValueBox(form_, c); break;
          case ctl::kValue2: w = value2_ = MakeValueBox(form_, c); break;
          case ctl::kCurve1Kvx1:
          case ctl::kCurve1Kvx2:
          case ctl::kCurve2Kvx1:
          case ctl::kCurve2Kvx2:
            // Indexed by consecutive ids: the first two labels belong to the rows of grid 3000,
            // which is why a row page shows just those.
            w = rowLabels_[static_cast<size_t>(c.id - ctl::kCurve1Kvx1)] = MakeLabel(form_, c);
            break;
          case ctl::kGraph:
            w = graph_ = new GraphWidget(form_, ctl::kGraph);  // the placeholder becomes the graph
            break;
          default:
            break;  // a grid's placeholder: only its rectangle is used
        }
        break;
      }
    }
    // A grid's placeholder leaves w null and gets no widget; OnInitialUpdate and LayOutGrids look
    // its rectangle up by id.
    if (!w) continue;
    w->setObjectName(QStringLiteral("control%1").arg(c.id));
    QRect r = PixelRect(c.id);
    // This style's check and radio indicators are wider than the ones the
    // template was drawn for: let a caption take the room it needs rather
    // than be cut off (the gap to the next control absorbs it).
    if (c.cls != ControlClass::Static) r.setWidth(std::max(r.width(), w->sizeHint().width()));
    w->setGeometry(r);
    w->setVisible(c.visible);
  }
  radioGroup_ = new QButtonGroup(this);
  // The group ids are the control ids, so checkedId can be turned back into a mode. idClicked
  // fires on a click and not on setChecked, so choosing the first button in OnInitialUpdate loads
  // no page.
  for (int i = 0; i < 4; ++i) radioGroup_->addButton(radios_[static_cast<size_t>(i)], ctl::kRadioKvx1 + i);
  connect(radioGroup_, &QButtonGroup::idClicked, this, [this](int) { OnDisplayMode(); });
}

// Old grids are deleted before new ones are made, so a repeated call leaves no doubles on the
// form.
void CKORAKVXComparerView::OnInitialUpdate() {
  auto replace = [](GridWidget*& member) {
    delete member;
    member = nullptr;
  };
  auto readOnly = [](GridWidget* w, int rows, int cols) {
    CGridCtrl& g = w->Grid();
    // Marks the value cells: for a 16 x 16 table, grid rows 0 to 15 and columns 1 to 16. Column 0
    // holds the y axis and grid row 16 the x axis, and their state stays as the grid was made.
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c <= cols; ++c) g.SetCellState(r, c, g.GetCellState(r, c) | GVIS_READONLY);
  };
  auto table = [&](TableGrid which, GridWidget* made, int rows, int cols) {
    // The enum value is the index, in the same order as kTablePlaces. The rows and cols passed in
    // count values, without the axes.
    GridWidget*& member = tables_[static_cast<size_t>(which)];
    member = made;
    member->setObjectName(QStringLiteral("grid%1").arg(made->ControlId()));
    readOnly(member, rows, cols);
    member->hide();
  };
  for (auto*& t : tables_) replace(t);
  replace(curveGrid1_);
  replace(curveGrid2_);

  curveGrid1_ = GridWidget::CreateCurveGrid(form_, PixelRect(ctl::kCurveGrid1Place), 3000);
  curveGrid1_->setObjectName(QStringLiteral("grid3000"));
  curveGrid1_->hide();
  curveGrid2_ = GridWidget::CreateCurveGrid(form_, PixelRect(ctl::kCurveGrid2Place), 3001);
  curveGrid2_->setObjectName(QStringLiteral("grid3001"));
  curveGrid2_->hide();
  // Needs both curve grids, so it has to wait until the second is made.
  KeepColumnsInStep(curveGrid1_, curveGrid2_);
  graph_->Graph().InitToolTip();
  table(TableGrid::G16x16, GridWidget::CreateTableGrid(form_, PixelRect(ctl::kGrid16x16Place), 16, 3002, 14), 16, 16);
  table(TableGrid::G16x31, GridWidget::CreateTable17x32(form_, PixelRect(ctl::kGrid16x31Place), 3007), 16, 31);
  table(TableGrid::G31x31, GridWidget::CreateTableGrid(form_, PixelRect(ctl::kGrid31x31Place), 31, 3003, 14), 31, 31);
  radios_[0]->setChecked(true);  // matches display mode 0
  table(TableGrid::G8x16, GridWidget::CreateTable9x17(form_, PixelRect(ctl::kGrid8x16Place), 3004), 8, 16);
  table(TableGrid::G6x6, GridWidget::CreateTableGrid(form_, PixelRect(ctl::kGrid6x6Place), 6, 3005, 14), 6, 6);
  table(TableGrid::G8x8, GridWidget::CreateTableGrid(form_, PixelRect(ctl::kGrid8x8Place), 8, 3006, 14), 8, 8);
}

// Gives null for an id that is no text label, the two value boxes included.
QLabel* CKORAKVXComparerView::Label(int id) const {
  switch (id) {
    case ctl::kTitle: return title_;
    case ctl::kKvx1Label: return kvx1Label_;
    case ctl::kKvx2Label: return kvx2Label_;
    case ctl::kCurve1Kvx1:
    case ctl::kCurve1Kvx2:
    case ctl::kCurve2Kvx1:
    case ctl::kCurve2Kvx2: return rowLabels_[static_cast<size_t>(id - ctl::kCurve1Kvx1)];
    default: return nullptr;
  }
}

// Captions are UTF-8 display text and go through DisplayToQString, while page texts take
// ToQString. A file number other than 1 or 2 changes nothing.
void CKORAKVXComparerView::SetFileLabel(int file, const FileCaption& caption) {
  if (file != 1 && file != 2) return;
  (file == 1 ? kvx1Label_ : kvx2Label_)
      ->SetCaption(platform::DisplayToQString(caption.prefix), platform::DisplayToQString(caption.title),
                   platform::DisplayToQString(caption.path));
}

std::string CKORAKVXComparerView::FileLabel(int file) const {
  if (file != 1 && file != 2) return {};
  return (file == 1 ? kvx1Label_ : kvx2Label_)->WholeText().toStdString();
}

void CKORAKVXComparerView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);  // also reached when the viewport alone resizes
  // The form's width is settled first, because LayOutGrids measures the free room against it.
  FitFormToPane();
  LayOutGrids();
}

void CKORAKVXComparerView::FitFormToPane() {
  const int pane = viewport()->width();
  // In a narrow pane the form keeps its template width and the area scrolls; in a wider one it
  // grows with the pane.
  const int width = std::max(DialogXToPixels(kFormWidth, base_), pane);
  if (form_->width() != width) form_->setFixedWidth(width);
  // The template's left margin is kept on the right; the label is never
  // narrower than the template made it.
  const QRect place = PixelRect(ctl::kKvx2Label);
  // QRect::right() is the last pixel inside, hence the -1 here and the +1 in the width below. With
  // a pane of 1000 and a margin of 14 the label ends at 985; starting at 10, it is 976 wide.
  const int right = std::max(place.right(), pane - 1 - DialogXToPixels(7, base_));
  kvx2Label_->setGeometry(place.left(), place.top(), right - place.left() + 1, place.height());
}

void CKORAKVXComparerView::HideTableControls() {
  for (auto* t : tables_)
    if (t) t->hide();
  for (auto* r : radios_) r->hide();
}

void CKORAKVXComparerView::HideCurveControls() {
  if (curveGrid1_) curveGrid1_->hide();
  if (curveGrid2_) curveGrid2_->hide();
  graph_->hide();
  for (auto* l : rowLabels_) l->hide();
}

// Hides the controls of every page kind, so a page leaves none of its values behind for the next
// one.
void CKORAKVXComparerView::ResetPage(const std::string& title, PageId id) {
  doc_.currentPage = id;
  title_->setText(platform::ToQString(title));
  HideValues();
}

// Leaves the title, the file labels and the document's current page alone. LoadPage counts on that
// when the page on show can no longer be compared.
void CKORAKVXComparerView::HideValues() {
  check1_->hide();
  check2_->hide();
  value1_->hide();
  value2_->hide();
  HideTableControls();
  HideCurveControls();
}

// With no button checked checkedId is -1 and the mode stays as it was. Otherwise the distance from
// the first button is the enum value: the third gives 2, Delta. The cell texts depend on the mode,
// so the current page is described and drawn again.
void CKORAKVXComparerView::OnDisplayMode() {
  const int checked = radioGroup_->checkedId();
  if (checked < ctl::kRadioKvx1 || checked > ctl::kRadioPercent) return;
  displayMode_ = static_cast<tune::view::DisplayMode>(checked - ctl::kRadioKvx1);
  LoadPage(doc_.currentPage);
}

void CKORAKVXComparerView::LoadPage(PageId id) {
  const PageDescription page = DescribePage(id, doc_.kvx1, doc_.kvx2, displayMode_);
  // For KeepPane this leaves currentPage as it was, so equal ids below mean that the refused page
  // is the one on show.
  Apply(page);
  // The page on show, drawn again after its files changed, can no longer be
  // compared: its old values are not what the files hold, so only its title stays.
  if (page.outcome == Outcome::KeepPane && id == doc_.currentPage) HideValues();
}

// Page messages are held as Windows-1252 text and are converted to UTF-8 for the box.
void CKORAKVXComparerView::ShowMessage(const PageMessage& m) {
  messages_.Show({platform::Owner::View, platform::Cp1252ToUtf8(m.text), platform::Cp1252ToUtf8(m.caption),
                  platform::Buttons::Ok, platform::Icon::None});
}

// A Before box comes up while the old page is still in the pane; an After box waits until DrawPage
// has filled the new one. The other outcomes return without reaching ResetPage, so the current
// page stays.
void CKORAKVXComparerView::Apply(const PageDescription& page) {
  switch (page.outcome) {
    case Outcome::NotFound:
      ShowMessage({kNotFoundText, kNotFoundCaption});
      return;
    case Outcome::Silent:
      return;
    case Outcome::KeepPane:
      if (page.message) ShowMessage(*page.message);
      return;
    case Outcome::Drawn:
      break;
  }
  if (page.message && page.message->when == PageMessage::When::Before) ShowMessage(*page.message);
  DrawPage(page);
  if (page.message && page.message->when == PageMessage::When::After) ShowMessage(*page.message);
}

void CKORAKVXComparerView::FillCurveGrid(GridWidget* grid, const CurveRowTexts& texts) {
  CGridCtrl& g = grid->Grid();
  // Row 0 is the first file and row 1 the second. Passing the text through "%s" keeps a percent
  // sign in it from being read as a format.
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kCurvePoints; ++i) g.FormatCellText(row, i, "%s", texts[row][i].c_str());
}

// Starts from the template rectangles each time, so growth from an earlier call never adds up. The
// grids must already hold their texts and column widths.
void CKORAKVXComparerView::LayOutGrids() {
  // The room a grid may widen into ends inside the pane on show, with the
  // template's margin.
  const int paneRight = std::min(form_->width(), viewport()->width()) - 1;
  const int gap = DialogXToPixels(7, base_);
  for (size_t i = 0; i < tables_.size(); ++i) {
    GridWidget* t = tables_[i];
    // isVisibleTo tells whether the grid would show once the form does, so the layout also works
    // before the window is on screen, when isVisible is still false.
    if (!t || !t->isVisibleTo(form_)) continue;
    const QRect place = PixelRect(kTablePlaces[i]);
    MoveGrid(t, GridBox(t, place, FreeRoomRight(form_, place, paneRight, gap, {t}), false));
  }
  if (!curveGrid1_ || !curveGrid1_->isVisibleTo(form_)) return;
  // A curve grid that scrolls grows by its bar, so that both rows keep the
  // height the form gave them, level with their labels; the graph below
  // gives up as much.
  const bool pair = curveGrid2_->isVisibleTo(form_);
  const QRect place1 = PixelRect(ctl::kCurveGrid1Place), place2 = PixelRect(ctl::kCurveGrid2Place);
  int room = FreeRoomRight(form_, place1, paneRight, gap, {curveGrid1_, curveGrid2_});
  // Both grids get the smaller of the two rooms, so that their columns stay in line.
  if (pair) room = std::min(room, FreeRoomRight(form_, place2, paneRight, gap, {curveGrid1_, curveGrid2_}));
  const QRect box1 = GridBox(curveGrid1_, place1, room, true);
  MoveGrid(curveGrid1_, box1);
  // On a row page grid 3001 and the graph are hidden, so there is nothing more to place.
  if (!pair) return;
  // Just the top edge moves: a grid that grew from 40 to 56 pixels pushes it down by 16, and the
  // bottom stays.
  graph_->setGeometry(PixelRect(ctl::kGraph).adjusted(0, box1.height() - place1.height(), 0, 0));
  // Both grids have the same columns, so the same box; the same scroll
  // position too, from the first view on.
  MoveGrid(curveGrid2_, GridBox(curveGrid2_, place2, room, true));
  // Read once both grids have their boxes, and copied from the first grid to the second.
  const int at = curveGrid1_->Grid().GetScrollPosition(platform::ScrollBarKind::Horizontal);
  curveGrid2_->Grid().SetScrollPosition(platform::ScrollBarKind::Horizontal, at, true);
}

void CKORAKVXComparerView::DrawPage(const PageDescription& page) {
  // Has to come first: it hides the value controls, so each case below shows just what its kind
  // needs and a header page is already complete.
  ResetPage(page.title, page.id);
  switch (page.kind) {
    case PageKind::Header:
      break;
    case PageKind::CheckPair:
      check1_->setText(platform::ToQString(page.caption));
      check2_->setText(platform::ToQString(page.caption));
      check1_->setChecked(page.checked1);
      check2_->setChecked(page.checked2);
      check1_->show();
      check2_->show();
      break;
    case PageKind::NumberPair:
    case PageKind::TextPair:
      value1_->SetText(platform::ToQString(page.text1));
      value2_->SetText(platform::ToQString(page.text2));
      value1_->show();
      value2_->show();
      break;
    case PageKind::Table: {
      GridWidget* w = tables_[static_cast<size_t>(page.table.grid)];
      CGridCtrl& g = w->Grid();
      for (const GridCellText& c : page.table.cells) {
        g.FormatCellText(c.row, c.col, "%s", c.text.c_str());
        // The grids are reused from page to page, so the colour is written along with each text;
        // otherwise a cell would keep the background of an earlier table.
        g.SetCellBackColor(c.row, c.col, c.colour);
      }
      // The widths must follow the new texts before LayOutGrids works out the box.
      g.FitColumnsToText();
      w->show();
      w->viewport()->update();
      // Only table cells depend on the display mode, so no other case brings the radio buttons
      // back after ResetPage hid them.
      for (auto* r : radios_) r->show();
      LayOutGrids();
      break;
    }
    case PageKind::Curve: {
      const CurveView& c = page.curve;
      CGDIPGraph& graph = graph_->Graph();
      graph.SetGraphTitle("");
      // Null in place of the breakpoints means that the points are spread evenly over the x range.
      graph.SetXAxis(c.x.title, c.x.units, c.x.valueFormat, c.x.labelFormat, c.x.min, c.x.max, c.x.showTitle,
                     c.x.showLabels, c.x.limitToBreakpoints, c.xs1 ? c.xs1->data() : nullptr,
                     c.xs2 ? c.xs2->data() : nullptr);
      graph.SetYAxis(c.y.title, c.y.units, c.y.valueFormat, c.y.labelFormat, c.y.min, c.y.max, c.y.showTitle,
                     c.y.showLabels, c.y.autoScale, c.y.scale);
      graph.SetValues(c.values1.data(), c.values2.data(), 1, 0);
      // Comes after the axis calls, which pass the axes' own min and max; the layout is then
      // refreshed with the new range.
      if (c.fixedRange) {
        graph.SetFixedRange((*c.fixedRange)[0], (*c.fixedRange)[1]);
        graph.RefreshLayout();
      }
      FillCurveGrid(curveGrid1_, c.valueTexts);
      FillCurveGrid(curveGrid2_, c.breakpointTexts);
      // Waits until both grids hold their texts, since the column widths are fitted for the two
      // together.
      FitColumnsTogether(curveGrid1_->Grid(), curveGrid2_->Grid());
      // Shown before LayOutGrids, which takes a visible second grid as the sign of a curve page
      // and then places the graph as well.
      curveGrid1_->show();
      curveGrid2_->show();
      graph_->show();
      for (auto* l : rowLabels_) l->show();
      LayOutGrids();
      curveGrid1_->viewport()->update();
      curveGrid2_->viewport()->update();
      graph_->update();
      break;
    }
    case PageKind::Row:
      // A row page borrows the first curve grid and its two labels. The second grid stays hidden,
      // so LayOutGrids stops after the first.
      FillCurveGrid(curveGrid1_, page.curve.valueTexts);
      curveGrid1_->Grid().FitColumnsToText();
      curveGrid1_->show();
      rowLabels_[0]->show();
      rowLabels_[1]->show();
      LayOutGrids();
      curveGrid1_->viewport()->update();
      break;
  }
}

}  // namespace tune::view
