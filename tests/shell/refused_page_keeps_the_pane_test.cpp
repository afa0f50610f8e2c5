// A click on a tree item whose page the view refuses without drawing (the two
// files' Advanced tables are of different types and cannot be compared): the
// box says why, and the page on show before stays on show, values, labels and
// selection and all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "Comparison/shell/left_view.h"
#include "tunefile/advanced_layout.h"
#include "tunefile/kvx.h"
#include "Comparison/view/form_template.h"
#include "Comparison/view/qt/value_box.h"
#include "support/temp_dir.h"
#include "support_qt/real_frame.h"

namespace {

namespace adv = tune::advanced;
using tune::doc::PageId;
using tune::view::ctl::kTitle;

constexpr int kAdvancedSlot = 12;

// Everything the form shows of a page: its title and both files' values.
struct Shown {
  std::string title;
  bool values = false;
  std::string value1, value2;
  bool checks = false;
  bool checked1 = false, checked2 = false;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "\"" << s.title << "\" values " << s.values << " [" << s.value1 << " | " << s.value2 << "] checks "
            << s.checks << " [" << s.checked1 << " | " << s.checked2 << "]";
}

class RefusedPage : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.frame->resize(1400, 900);
    frame.frame->show();
    QApplication::processEvents();
    frame.frame->Splitter()->setSizes({400, 1000});  // room for the deep Advanced items
    QApplication::processEvents();
  }

  std::string WriteTune(const std::string& name, const std::function<void(tune::KVXData&)>& tweak) {
    tune::CKVX kvx;
    for (int slot : {0, 1, 2, 3, 4, kAdvancedSlot}) kvx.data().global.Set<int32_t>(tune::global::SlotPresent(slot), 1);
    tweak(kvx.data());
    const std::string path = dir.File(name);
    EXPECT_TRUE(kvx.SaveAs(path)) << path;
    return path;
  }

  // A left click on the item's row, as a tuner selects a page.
  void Click(PageId id) {
    QTreeWidget* tree = frame.frame->Tree();
    QTreeWidgetItem* item = frame.frame->Tree()->FindItem(id);
    ASSERT_NE(item, nullptr) << id;
    for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
    tree->scrollToItem(item);
    QApplication::processEvents();
    const QRect row = tree->visualItemRect(item);
    ASSERT_FALSE(row.isEmpty()) << id;
    // On the label's start: the row may reach past the pane's right edge.
    const QPoint at(row.left() + 10, row.center().y());
    ASSERT_TRUE(tree->viewport()->rect().contains(at)) << id;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();  // the selection returns once the change is over
  }

  Shown OnShow() const {
    const auto* view = frame.view;
    Shown s;
    s.title = view->Label(kTitle)->text().toStdString();
    s.values = view->Value(1)->isVisibleTo(view->Form()) && view->Value(2)->isVisibleTo(view->Form());
    s.value1 = view->Value(1)->Text().toStdString();
    s.value2 = view->Value(2)->Text().toStdString();
    s.checks = view->Check(1)->isVisibleTo(view->Form()) && view->Check(2)->isVisibleTo(view->Form());
    s.checked1 = view->Check(1)->isChecked();
    s.checked2 = view->Check(2)->isChecked();
    return s;
  }

  PageId Selected() const {
    const auto selected = frame.frame->Tree()->selectedItems();
    return selected.isEmpty() ? -2 : shell::CLeftView::PageOf(selected.front());
  }

  testing_support::TempDir dir;
  testing_support::RealFrame frame;
};

TEST_F(RefusedPage, KeepsThePreviousPageOnShow) {
  // File 1: four gears, manual gear reset on, every table of the plain type.
  // File 2: six gears, manual gear reset off, table #1 of each 1D and 2D kind
  // of another type.
  const auto setGears = [](tune::KVXData& d, int32_t gears, int32_t reset) {
    d.advanced.Set<int32_t>(adv::numberOfGears.offset, gears);
    d.advanced.Set<int32_t>(adv::manualGearReset.offset, reset);
  };
  frame.Open(1, WriteTune("one.kora", [&](tune::KVXData& d) { setGears(d, 4, 1); }));
  frame.Open(2, WriteTune("two.kora", [&](tune::KVXData& d) {
    setGears(d, 6, 0);
    d.advanced.Set<int32_t>(adv::Table1DOffset(0) + adv::head1D.tableType.offset, 1);
    d.advanced.Set<int32_t>(adv::Table2DOffset(0) + adv::head2D.tableType.offset, 1);
  }));
  ASSERT_TRUE(frame.messages.shown.empty());

  const struct {
    PageId shown;  // the page selected first
    Shown expected;
    PageId refused;  // then the click on this one
  } cases[] = {
      {13002, {"Advanced - Setup - Number of Gears", true, "4", "6", false, false, false}, 13203},
      {13007, {"Advanced - Setup - Manual Gear Reset", false, "", "", true, true, false}, 13412},
  };
  for (const auto& c : cases) {
    const std::string where = std::to_string(c.shown) + " then " + std::to_string(c.refused);
    frame.messages.shown.clear();
    Click(c.shown);
    ASSERT_EQ(frame.doc->currentPage, c.shown) << where;
    Shown before = OnShow();
    if (!c.expected.values) before.value1 = before.value2 = "";  // hidden boxes keep old text
    ASSERT_EQ(before, c.expected) << where;
    ASSERT_TRUE(frame.messages.shown.empty()) << where;

    Click(c.refused);
    ASSERT_EQ(frame.messages.shown.size(), 1u) << where << ": the refusal says why";
    EXPECT_EQ(frame.messages.shown[0].caption, "Table Type Mismatch") << where;
    EXPECT_EQ(frame.doc->currentPage, c.shown) << where;
    Shown after = OnShow();
    if (!c.expected.values) after.value1 = after.value2 = "";
    EXPECT_EQ(after, c.expected) << where << ": the previous page stays on show";
    EXPECT_EQ(Selected(), c.shown) << where << ": the selection goes back to the page on show";
  }
}

}  // namespace
