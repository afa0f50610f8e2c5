/*
 * Fills the page tree from the outline data and turns a selection into a drawn page. BuildBranch
 * walks one branch and calls back through the IOutlineTarget methods, which end in AddPageItem,
 * where pages are filtered and made bold. RebuildTree gathers the branches off-screen and inserts
 * them together. A selection goes through OnSelchanged to the page view, and doc_.currentPage is
 * then the record of what is shown. SetPageView must come before selections can draw.
 */
#include "Comparison/shell/left_view.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include "Comparison/shell/outline_branches.h"
#include "Comparison/view/family_title.h"
#include "platform/qt/qt_text.h"

namespace shell {
namespace {

// A page's item. The page id is a member rather than a role entry, which
// spares every item an allocation; it still reads as the item's user data.
class PageItem final : public QTreeWidgetItem {
 public:
  explicit PageItem(PageId id) : QTreeWidgetItem(UserType), page_(id) {}
  PageItem(QTreeWidgetItem* parent, PageId id) : QTreeWidgetItem(parent, UserType), page_(id) {}
  // The base clone() would make a plain QTreeWidgetItem and lose page_.
  QTreeWidgetItem* clone() const override { return new PageItem(*this); }
  QVariant data(int column, int role) const override {
    if (column == 0 && role == Qt::UserRole) return page_;
    return QTreeWidgetItem::data(column, role);
  }
  void setData(int column, int role, const QVariant& value) override {
    if (column == 0 && role == Qt::UserRole) {
      page_ = value.toInt();
      // The base setData is bypassed for the id, so the change has to be announced here.
      emitDataChanged();
      return;
    }
    QTreeWidgetItem::setData(column, role, value);
  }

 private:
  PageId page_;
};

}  // namespace

CLeftView::CLeftView(tune::doc::CKORAKVXComparerDoc& doc, platform::IWaitCursor* waitCursor, QWidget* parent)
    : QTreeWidget(parent), doc_(doc), waitCursor_(waitCursor) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setRootIsDecorated(true);
  setItemsExpandable(true);
  setSortingEnabled(false);
  setUniformRowHeights(true);
  // Long labels scroll sideways instead of being cut short.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // Selection, not the current item: moving the focus rectangle draws nothing.
  connect(this, &QTreeWidget::itemSelectionChanged, this, &CLeftView::OnSelchanged);
}

PageId CLeftView::PageOf(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toInt(); }

QTreeWidgetItem* CLeftView::AddItem(const std::string& label, PageId id, QTreeWidgetItem* parent) {
  return AddPageItem(platform::ToQString(label), id, parent);
}

// Returns null without making an item when only differences are shown and the page has none. A
// null parent means a top-level item: during a rebuild it waits in pendingTop_, otherwise it goes
// straight into the tree.
QTreeWidgetItem* CLeftView::AddPageItem(const QString& label, PageId id, QTreeWidgetItem* parent) {
  const bool diff = Differs(id);
  if (doc_.showDifferencesOnly != 0 && !diff) return nullptr;
  QTreeWidgetItem* item = nullptr;
  if (parent != nullptr) {
    item = new PageItem(parent, id);
  } else {
    item = new PageItem(id);
    if (collecting_)
      pendingTop_.append(item);
    else
      addTopLevelItem(item);
  }
  item->setText(0, label);
  // Only differing items carry a font: the others show the default, which is
  // not bold. One bold font serves them all, made once.
  if (diff) {
    static const QFont bold = [] {
      QFont f;
      f.setBold(true);
      return f;
    }();
    item->setFont(0, bold);
  }
  return item;
}

// Asks the sweep first, and the document when no sweep runs or the sweep has no answer for this
// id.
bool CLeftView::Differs(PageId id) {
  if (sweep_)
    if (const std::optional<bool> differs = sweep_->Differs(id)) return *differs;
  return doc_.IsDifferent(id);
}

QTreeWidgetItem* CLeftView::AddIOGroup(const std::string& label, PageId baseId, QTreeWidgetItem* parent) {
  return AddPageGroup(platform::ToQString(label), baseId, parent);
}

// The children take the three ids after the group's: a baseId of 100 gives Enabled 101, Type 102
// and ECU Pin 103. Each child is tested for differences by its own id.
QTreeWidgetItem* CLeftView::AddPageGroup(const QString& label, PageId baseId, QTreeWidgetItem* parent) {
  static const QString enabled = QStringLiteral("Enabled");
  static const QString type = QStringLiteral("Type");
  static const QString pin = QStringLiteral("ECU Pin");
  QTreeWidgetItem* group = AddPageItem(label, baseId, parent);
  AddPageItem(enabled, baseId + 1, group);
  AddPageItem(type, baseId + 2, group);
  AddPageItem(pin, baseId + 3, group);
  return group;
}

// The key holds the label's address, not its characters, so a label must stay in place for as long
// as the cache lives. A numbered line's member 3 is kept under (label, 3), while a literal line
// uses (label, 0) whatever number is passed. The returned reference survives later insertions,
// because an unordered_map does not move its elements when it rehashes.
const QString& CLeftView::LabelOf(const OutlineLine& line, int number) {
  const bool numbered = line.form == LabelForm::Numbered;
  const auto [at, added] = labels_.try_emplace(LabelKey{line.label, numbered ? number : 0});
  if (added)
    at->second = platform::ToQString(numbered ? tune::view::pages::FamilyTitle(line.label, number) : std::string(line.label));
  return at->second;
}

// The outline builder holds items only as Ref handles. The casts in these overrides are valid
// because each handle passed back as a parent began as a QTreeWidgetItem pointer returned from
// here.
IOutlineTarget::Ref CLeftView::AddOutlineItem(const std::string& label, int32_t id, Ref parent) {
  return AddItem(label, id, static_cast<QTreeWidgetItem*>(parent));
}

IOutlineTarget::Ref CLeftView::AddOutlineGroup(const std::string& label, int32_t baseId, Ref parent) {
  return AddIOGroup(label, baseId, static_cast<QTreeWidgetItem*>(parent));
}

IOutlineTarget::Ref CLeftView::AddOutlineLine(const OutlineLine& line, int number, int32_t id, Ref parent) {
  const QString& label = LabelOf(line, number);
  auto* under = static_cast<QTreeWidgetItem*>(parent);
  return line.kind == LineKind::PinGroup ? AddPageGroup(label, id, under) : AddPageItem(label, id, under);
}

QTreeWidgetItem* CLeftView::FindItemUnder(PageId id, QTreeWidgetItem* item) const {
  if (PageOf(item) == id) return item;
  for (int i = 0; i < item->childCount(); ++i)
    if (QTreeWidgetItem* found = FindItemUnder(id, item->child(i))) return found;
  return nullptr;
}

// Looks at items one by one and returns the first match, or null when the page was left out of the
// tree.
QTreeWidgetItem* CLeftView::FindItem(PageId id) const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (QTreeWidgetItem* found = FindItemUnder(id, topLevelItem(i))) return found;
  return nullptr;
}

// Passes the raw data of both tunes and this view as the target, so the items arrive through the
// AddOutline overrides. index must be a valid position in kBranches, as it is not checked.
void CLeftView::AddBranch(int index) {
  BuildBranch(outline::kBranches[static_cast<size_t>(index)], doc_.kvx1.data(), doc_.kvx2.data(), *this);
}

void CLeftView::AddGlobalBranch() { AddBranch(outline::kGlobalBranch); }
void CLeftView::AddFuelBranch() { AddBranch(outline::kFuelBranch); }
void CLeftView::AddSensorBranch() { AddBranch(outline::kSensorBranch); }
void CLeftView::AddSystemBranch() { AddBranch(outline::kSystemBranch); }
void CLeftView::AddIdleBranch() { AddBranch(outline::kIdleBranch); }
void CLeftView::AddSparkBranch() { AddBranch(outline::kSparkBranch); }
void CLeftView::AddIOBranch() { AddBranch(outline::kIOBranch); }
void CLeftView::AddBoostBranch() { AddBranch(outline::kBoostBranch); }
void CLeftView::AddWaterMethBranch() { AddBranch(outline::kWaterMethBranch); }
void CLeftView::AddNitrousBranch() { AddBranch(outline::kNitrousBranch); }
void CLeftView::AddTransmissionBranch() { AddBranch(outline::kTransmissionBranch); }
void CLeftView::AddDBWBranch() { AddBranch(outline::kDBWBranch); }
void CLeftView::AddTractionBranch() { AddBranch(outline::kTractionBranch); }
void CLeftView::AddAdvancedBranch() { AddBranch(outline::kAdvancedBranch); }

void CLeftView::RebuildTree() {
  const platform::WaitCursorScope wait(waitCursor_);
  setUpdatesEnabled(false);
  // Deleting a selected item changes the selection. The flag makes OnSelchanged ignore that, so
  // that emptying the tree does not load a page.
  rebuilding = 1;
  clear();
  rebuilding = 0;

  // Every page's answer in one pass over both tunes, before the first item.
  sweep_.emplace(doc_);
  collecting_ = true;
  pendingTop_.clear();
  // The order of these calls is the order of the top-level items.
  AddGlobalBranch();
  AddFuelBranch();
  AddSensorBranch();
  AddSystemBranch();
  AddIdleBranch();
  AddSparkBranch();
  AddIOBranch();
  AddBoostBranch();
  AddWaterMethBranch();
  AddNitrousBranch();
  AddTransmissionBranch();
  AddDBWBranch();
  AddTractionBranch();
  AddAdvancedBranch();
  collecting_ = false;
  // The answers hold only for the tunes as they were when the sweep was made; from here on Differs
  // asks the document again.
  sweep_.reset();
  // Whole sub-trees go in at once: one insertion for the model, not thousands.
  addTopLevelItems(pendingTop_);
  // Drops the pointers only: the tree owns the items now.
  pendingTop_.clear();
  setUpdatesEnabled(true);
}

// Relies on running after RebuildTree, which leaves nothing selected. setCurrentItem then changes
// the selection, and OnSelchanged loads the page; if the item were already selected, no signal
// would come and nothing would be drawn.
void CLeftView::SelectCurrentPage() {
  const PageId id = doc_.currentPage;
  QTreeWidgetItem* item = id == tune::doc::kNoPage ? nullptr : FindItem(id);
  if (item == nullptr) {
    if (pageView_ != nullptr) pageView_->ResetPage("", tune::doc::kNoPage);
    return;
  }
  for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
  setCurrentItem(item);
  scrollToItem(item);
}

void CLeftView::OnSelchanged() {
  if (rebuilding != 0) return;
  const QList<QTreeWidgetItem*> selected = selectedItems();
  // An empty selection, such as after a click that deselects, leaves the shown page alone.
  if (selected.isEmpty() || pageView_ == nullptr) return;
  const PageId id = PageOf(selected.front());
  pageView_->LoadPage(id);
  // A refusal that keeps the previous page: the highlight follows the pane,
  // so the selection, the page shown and the copy commands agree. The
  // selection model is still inside this change; the highlight moves once
  // it is done, never from within it.
  if (doc_.currentPage != id) QMetaObject::invokeMethod(this, &CLeftView::HighlightCurrentPage, Qt::QueuedConnection);
}

// Runs from the event queue, so it reads currentPage afresh instead of taking the id from the
// refused selection. Blocking this widget's signals silences itemSelectionChanged, but the
// selection model still signals the view, so the highlight is repainted.
void CLeftView::HighlightCurrentPage() {
  const PageId id = doc_.currentPage;
  QTreeWidgetItem* item = id == tune::doc::kNoPage ? nullptr : FindItem(id);
  // The current page is already drawn: this selection is not announced.
  const QSignalBlocker quiet(this);
  if (item == nullptr) {
    selectionModel()->clearSelection();
    return;
  }
  for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
  // Selecting through the model leaves the current item where it is, which setCurrentItem would
  // not.
  selectionModel()->select(indexFromItem(item), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace shell
