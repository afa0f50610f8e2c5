#pragma once
// The left pane: the tree of comparison pages, bold where the two tunes
// differ. Built from the outline data of the fourteen branches; selecting an
// item draws its page in the right-hand pane.
#include <QTreeWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/document/difference_sweep.h"
#include "Comparison/shell/outline.h"
#include "Comparison/view/page_view.h"
#include "platform/wait_cursor.h"

namespace shell {

using tune::doc::PageId;

class CLeftView : public QTreeWidget, private IOutlineTarget {
  Q_OBJECT
 public:
  // The rebuild shows waitCursor (none when null).
  CLeftView(tune::doc::CKORAKVXComparerDoc& doc, platform::IWaitCursor* waitCursor, QWidget* parent = nullptr);

  // The pane whose pages the tree draws (the frame's right-hand pane).
  void SetPageView(tune::view::IPageView* view) { pageView_ = view; }

  // label is Windows-1252. Null when the page is left out (show differences
  // only, and the page does not differ).
  QTreeWidgetItem* AddItem(const std::string& label, PageId id, QTreeWidgetItem* parent);
  // The item and its "Enabled", "Type" and "ECU Pin" children (ids + 1..3).
  QTreeWidgetItem* AddIOGroup(const std::string& label, PageId baseId, QTreeWidgetItem* parent);
  // Depth first: the item, its sub-tree, then the next sibling.
  QTreeWidgetItem* FindItemUnder(PageId id, QTreeWidgetItem* item) const;
  QTreeWidgetItem* FindItem(PageId id) const;
  static PageId PageOf(const QTreeWidgetItem* item);

  // Empties the tree and adds the fourteen branches under a wait cursor.
  // Nothing is selected afterwards.
  void RebuildTree();
  // Selects the document's current page (which draws it again), or clears
  // the pane when the page has no item.
  void SelectCurrentPage();

  void AddGlobalBranch();
  void AddFuelBranch();
  void AddSensorBranch();
  void AddSystemBranch();
  void AddIdleBranch();
  void AddSparkBranch();
  void AddIOBranch();
  void AddBoostBranch();
  void AddWaterMethBranch();
  void AddNitrousBranch();
  void AddTransmissionBranch();
  void AddDBWBranch();
  void AddTractionBranch();
  void AddAdvancedBranch();

  // 1 only while the tree deletes its items.
  uint8_t rebuilding = 0;

 private:
  void OnSelchanged();
  // Puts the highlight back on the current page's item without drawing it:
  // the pane still shows that page after a refusal that kept it. The caret
  // stays where the keys put it, so the next key goes on from there.
  void HighlightCurrentPage();
  void AddBranch(int index);

  // The page's difference test: from the rebuild's sweep while one runs.
  bool Differs(PageId id);
  QTreeWidgetItem* AddPageItem(const QString& label, PageId id, QTreeWidgetItem* parent);
  QTreeWidgetItem* AddPageGroup(const QString& label, PageId baseId, QTreeWidgetItem* parent);
  // The converted text of an outline line's member: made on first use, kept
  // for later rebuilds (outline labels are static texts).
  const QString& LabelOf(const OutlineLine& line, int number);

  Ref AddOutlineItem(const std::string& label, int32_t id, Ref parent) override;
  Ref AddOutlineGroup(const std::string& label, int32_t baseId, Ref parent) override;
  Ref AddOutlineLine(const OutlineLine& line, int number, int32_t id, Ref parent) override;

  struct LabelKey {
    const char* text;
    int number;  // 0 for a literal label
    bool operator==(const LabelKey&) const = default;
  };
  struct LabelKeyHash {
    size_t operator()(const LabelKey& k) const {
      return std::hash<const char*>{}(k.text) ^ (static_cast<size_t>(k.number) * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<LabelKey, QString, LabelKeyHash> labels_;

  tune::doc::CKORAKVXComparerDoc& doc_;
  platform::IWaitCursor* waitCursor_;
  tune::view::IPageView* pageView_ = nullptr;
  std::optional<tune::doc::DifferenceSweep> sweep_;  // while a rebuild runs
  // While a rebuild runs, top-level items are held back and added in one go.
  bool collecting_ = false;
  QList<QTreeWidgetItem*> pendingTop_;
};

}  // namespace shell
