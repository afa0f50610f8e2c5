// The tree widget holds what the outline interpreter offers: the same items,
// labels, page ids and parents in the same order, bold where the tunes
// differ. Checked on a second rebuild too, which reuses converted labels.
#include <gtest/gtest.h>

#include <QTreeWidgetItem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/shell/outline_branches.h"
#include "platform/doubles/recording_wait_cursor.h"
#include "platform/qt/qt_text.h"
#include "tests/shell/outline_recorder.h"

namespace {

using outline_test::Recorder;
using shell::CLeftView;

class LeftViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (tune::CKVX* k : {&doc.kvx1, &doc.kvx2}) {
      for (int s = 0; s < tune::kSlotCount; ++s) outline_test::SetPresent(*k, s, 1);
      k->loaded = 1;
    }
    auto bytes = doc.kvx2.data().All();
    for (size_t at = 5000; at < bytes.size(); at += 997) bytes[at] ^= 0x5A;
  }

  // What the interpreter offers, with show-differences-only applied as the
  // document decides it.
  std::vector<Recorder::Item> Offered() {
    Recorder r([this](int32_t id) { return doc.showDifferencesOnly == 0 || doc.IsDifferent(id); });
    for (const auto& b : shell::outline::kBranches) shell::BuildBranch(b, doc.kvx1.data(), doc.kvx2.data(), r);
    return r.items;
  }

  // The tree, depth first, as recorder items (group marks left out).
  static std::vector<Recorder::Item> Held(const CLeftView& tree) {
    std::vector<Recorder::Item> out;
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
      const QTreeWidgetItem* p = item->parent();
      out.push_back({platform::FromQString(item->text(0)), CLeftView::PageOf(item), p ? CLeftView::PageOf(p) : -1});
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i));
    return out;
  }

  // Under each parent, the same children (label and page) in the same order.
  // Children of a left-out item land at the top level after what was there,
  // so across parents the order of creation and the tree's order can differ.
  static void ExpectSame(const std::vector<Recorder::Item>& held, const std::vector<Recorder::Item>& offered) {
    using Children = std::map<int32_t, std::vector<std::pair<std::string, int32_t>>>;
    const auto byParent = [](const std::vector<Recorder::Item>& items) {
      Children out;
      for (const Recorder::Item& i : items) out[i.parent].emplace_back(i.label, i.id);
      return out;
    };
    const Children h = byParent(held);
    const Children o = byParent(offered);
    EXPECT_EQ(held.size(), offered.size());
    for (const auto& [parent, children] : o) {
      const auto at = h.find(parent);
      ASSERT_NE(at, h.end()) << "nothing under page " << parent;
      EXPECT_EQ(at->second, children) << "under page " << parent;
    }
    for (const auto& [parent, children] : h) EXPECT_TRUE(o.count(parent) != 0) << "items under page " << parent;
  }

  void ExpectBoldWhereDifferent(const CLeftView& tree) {
    bool anyBold = false;
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
      const bool differs = doc.IsDifferent(CLeftView::PageOf(item));
      EXPECT_EQ(item->font(0).bold(), differs) << "page " << CLeftView::PageOf(item);
      anyBold = anyBold || differs;
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i));
    EXPECT_TRUE(anyBold) << "the tunes were meant to differ";
  }

  tune::doc::CKORAKVXComparerDoc doc{tune::KvxPorts{}};
};

TEST_F(LeftViewTest, TheTreeHoldsWhatTheOutlineOffersOnEveryRebuild) {
  platform::RecordingWaitCursor cursor;
  CLeftView tree(doc, &cursor);
  const auto offered = Offered();
  for (int rebuild = 0; rebuild < 2; ++rebuild) {
    tree.RebuildTree();
    ExpectSame(Held(tree), offered);
    ExpectBoldWhereDifferent(tree);
  }
  EXPECT_EQ(cursor.shows, 2) << "each rebuild under the wait cursor";
  EXPECT_EQ(cursor.depth, 0);
}

TEST_F(LeftViewTest, ShowDifferencesOnlyHoldsWhatTheOutlineOffersAfterAFullTree) {
  CLeftView tree(doc, nullptr);
  tree.RebuildTree();
  doc.showDifferencesOnly = 1;
  tree.RebuildTree();
  ExpectSame(Held(tree), Offered());
  ExpectBoldWhereDifferent(tree);
}

TEST_F(LeftViewTest, APageIdSetAsUserDataIsTheOneReadBack) {
  CLeftView tree(doc, nullptr);
  tree.RebuildTree();
  QTreeWidgetItem* item = tree.FindItem(7);
  ASSERT_NE(item, nullptr);
  item->setData(0, Qt::UserRole, 12345);
  EXPECT_EQ(CLeftView::PageOf(item), 12345);
  EXPECT_EQ(tree.FindItem(12345), item);
}

}  // namespace
