// Drives the real frame, tree and form view over every page of two tunes that
// differ almost everywhere and hold hostile values (NaN, infinities, -0.0,
// huge integers, unterminated names, codes, pins and channel ids out of
// range): every page must draw its title and the controls of its kind, never
// the "not found" box, and a copy of a differing page must make it equal.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ranges>
#include <string>
#include <vector>

#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/qt/graph_widget.h"
#include "Comparison/controls/qt/grid_widget.h"
#include "Comparison/document/comparer_doc.h"
#include "Comparison/document/page_index.h"
#include "Comparison/shell/commands.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/shell/main_frame.h"
#include "Comparison/view/form_template.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/qt/comparer_view.h"
#include "Comparison/view/qt/value_box.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "platform/qt/qt_text.h"
#include "support/temp_dir.h"
#include "support_qt/real_frame.h"

namespace {

using platform::Answer;
using tune::doc::PageId;
using tune::view::CKORAKVXComparerView;
using tune::view::DisplayMode;
using tune::view::Outcome;
using tune::view::PageDescription;
using tune::view::PageKind;
using tune::view::TableGrid;

// Words that break naive formatting and indexing: NaNs, infinities, -0.0,
// a denormal, the largest float, integers far past any code, pin or channel,
// and four letters without a terminating zero.
constexpr std::array<uint32_t, 13> kHostileWords = {
    0x7FC00000u, 0x7F800001u, 0x7F800000u, 0xFF800000u, 0x80000000u, 0x00000001u, 0x7F7FFFFFu,
    0xFFFFFFFFu, 0x7FFFFFFFu, 0xDEADBEEFu, 1000000u,    0x41414141u, 0xFFFFFF80u};

void WriteWord(std::span<uint8_t> bytes, size_t offset, uint32_t word) {
  for (int b = 0; b < 4; ++b) bytes[offset + static_cast<size_t>(b)] = static_cast<uint8_t>(word >> (8 * b));
}

// Every section present and named, with names filling their whole field.
void HoldEverySection(tune::KVXData& d, const std::string& name) {
  d.global.SetText(tune::global::kName, tune::global::kNameSize, name);
  for (int k = 0; k < tune::kSlotCount; ++k) {
    d.global.Set<int32_t>(tune::global::SlotPresent(k), 1);
    d.global.SetText(tune::global::SlotName(k), tune::global::kSlotNameSize, name + " section");
  }
}

// Writes a hostile word every `stride` words of every section, then fills the
// names to the last byte (no terminating zero) and keeps every section present.
void Scatter(tune::KVXData& d, size_t stride, size_t phase) {
  for (tune::SectionId s : tune::kSlotOrder) {
    std::span<uint8_t> rec = d.Record(s);
    size_t n = phase;
    for (size_t word = 3 + phase; 4 * word + 4 <= rec.size(); word += stride, ++n)
      WriteWord(rec, 4 * word, kHostileWords[n % kHostileWords.size()]);
  }
  auto global = d.global.Span();
  std::memset(&global[tune::global::kName], 'N', tune::global::kNameSize);
  std::memset(&global[tune::global::SlotName(1)], '\xE9', tune::global::kSlotNameSize);
  for (int k = 0; k < tune::kSlotCount; ++k) d.global.Set<int32_t>(tune::global::SlotPresent(k), 1);
}

class EveryPageTest : public ::testing::Test, protected testing_support::RealFrame {
 protected:
  void SetUp() override {
    frame->resize(1400, 900);
    frame->show();
    const std::string path1 = WriteTune("one.kora", 101, 7);
    const std::string path2 = WriteTune("two.kora", 37, 0);
    Open(1, path1);
    Open(2, path2);
    ASSERT_GT(frame->Tree()->topLevelItemCount(), 10);
    messages.shown.clear();
  }

  std::string WriteTune(const std::string& name, size_t stride, size_t phase) {
    tune::CKVX kvx;
    HoldEverySection(kvx.data(), name);
    Scatter(kvx.data(), stride, phase);
    const std::string path = dir.File(name);
    kvx.SaveAs(path);
    EXPECT_EQ(kvx.modified, 0) << path;
    return path;
  }

  bool Visible(QWidget* w) const { return w->isVisibleTo(view->Form()); }
  std::string Text(QLabel* l) const { return platform::FromQString(l->text()); }

  // The "not found" boxes among the boxes shown since the last call.
  int NotFoundBoxes() {
    int n = 0;
    for (const auto& m : messages.shown) n += m.text == tune::view::kNotFoundText;
    messages.shown.clear();
    return n;
  }

  // A label's text is not cut off: it fits its width on one line.
  void ExpectFits(QLabel* label, const std::string& where) {
    const QFontMetrics fm(label->font());
    EXPECT_LE(fm.horizontalAdvance(label->text()), label->width()) << where << ": '" << Text(label) << "'";
  }

  // A value box's whole text can be read: scrolled to its end, the box shows
  // its last character (a text cut off at the side or the bottom does not).
  void ExpectReadable(tune::view::ValueBox* box, const std::string& where) {
    QScrollBar* bar = box->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    EXPECT_TRUE(box->viewport()->rect().contains(box->cursorRect(end)))
        << where << ": the end of '" << platform::FromQString(box->Text()) << "' cannot be shown";
    bar->setValue(0);
  }

  // What the form shows after `id` was asked for in `mode`; `where` names the
  // case in failures.
  void ExpectShown(PageId id, DisplayMode mode, PageId before, const std::string& where) {
    const PageDescription page = DescribePage(id, doc->kvx1, doc->kvx2, mode);
    ASSERT_TRUE(page.outcome == Outcome::Drawn || page.outcome == Outcome::KeepPane)
        << where << ": outcome " << int(page.outcome);
    if (page.outcome == Outcome::KeepPane) {
      EXPECT_EQ(doc->currentPage, before) << where << ": a refused page keeps the current one";
      return;
    }
    EXPECT_EQ(doc->currentPage, id) << where;
    EXPECT_FALSE(page.title.empty()) << where;
    EXPECT_EQ(Text(view->Label(tune::view::ctl::kTitle)), page.title) << where;
    ExpectFits(view->Label(tune::view::ctl::kTitle), where);

    const bool table = page.kind == PageKind::Table;
    const bool curve = page.kind == PageKind::Curve;
    const bool row = page.kind == PageKind::Row;
    const bool checks = page.kind == PageKind::CheckPair;
    const bool values = page.kind == PageKind::NumberPair || page.kind == PageKind::TextPair;
    for (int g = 0; g < 6; ++g) {
      const bool wanted = table && static_cast<int>(page.table.grid) == g;
      ASSERT_EQ(Visible(view->TableGridWidget(static_cast<TableGrid>(g))), wanted) << where << ": table grid " << g;
    }
    for (int m = 0; m < 4; ++m) EXPECT_EQ(Visible(view->Radio(m)), table) << where << ": radio " << m;
    EXPECT_EQ(Visible(view->Graph()), curve) << where;
    EXPECT_EQ(Visible(view->CurveGrid(1)), curve || row) << where;
    EXPECT_EQ(Visible(view->CurveGrid(2)), curve) << where;
    EXPECT_EQ(Visible(view->Label(tune::view::ctl::kCurve1Kvx1)), curve || row) << where;
    EXPECT_EQ(Visible(view->Label(tune::view::ctl::kCurve2Kvx1)), curve) << where;
    EXPECT_EQ(Visible(view->Check(1)), checks) << where;
    EXPECT_EQ(Visible(view->Check(2)), checks) << where;
    EXPECT_EQ(Visible(view->Value(1)), values) << where;
    EXPECT_EQ(Visible(view->Value(2)), values) << where;

    if (checks) {
      EXPECT_EQ(platform::FromQString(view->Check(1)->text()), page.caption) << where;
      EXPECT_EQ(view->Check(1)->isChecked(), page.checked1) << where;
      EXPECT_EQ(view->Check(2)->isChecked(), page.checked2) << where;
    }
    if (values) {
      for (int file = 1; file <= 2; ++file) {
        const tune::view::ValueBox* box = view->Value(file);
        EXPECT_EQ(platform::FromQString(box->Text()), file == 1 ? page.text1 : page.text2) << where;
        ExpectReadable(view->Value(file), where);
      }
    }
    if (table) {
      CGridCtrl& g = view->TableGridWidget(page.table.grid)->Grid();
      EXPECT_EQ(g.GetRowCount(), page.table.rows + 1) << where;
      for (const auto& c : page.table.cells)
        if (g.GetCellText(c.row, c.col) != c.text) {
          ADD_FAILURE() << where << ": cell " << c.row << "," << c.col << " shows '" << g.GetCellText(c.row, c.col)
                        << "', not '" << c.text << "'";
          break;
        }
    }
    if (curve || row) {
      CGridCtrl& g = view->CurveGrid(1)->Grid();
      for (int r = 0; r < 2; ++r)
        for (int i = 0; i < tune::view::kCurvePoints; ++i)
          ASSERT_EQ(g.GetCellText(r, i), page.curve.valueTexts[r][i]) << where << ": value " << r << "," << i;
    }
  }

  // Selects `item` and checks the page in mode 0; a table page is shown in
  // every mode in turn (and painted), then set back to mode 0.
  void Visit(QTreeWidgetItem* item, std::map<PageKind, int>& kinds) {
    const PageId id = shell::CLeftView::PageOf(item);
    const PageId before = doc->currentPage;
    frame->Tree()->setCurrentItem(item);
    const std::string where = "page " + std::to_string(id);
    ExpectShown(id, DisplayMode::KVX1Base, before, where);
    const PageDescription page = DescribePage(id, doc->kvx1, doc->kvx2, DisplayMode::KVX1Base);
    if (page.outcome == Outcome::Drawn) ++kinds[page.kind];
    if (page.outcome == Outcome::Drawn && page.kind == PageKind::Table) {
      for (int m : {1, 2, 3, 0}) {
        view->Radio(m)->click();
        ExpectShown(id, static_cast<DisplayMode>(m), id, where + " mode " + std::to_string(m));
        // Paint the grid in this mode: the cells' texts and colours are drawn.
        if (m != 0) view->TableGridWidget(page.table.grid)->grab();
      }
    } else if (page.outcome == Outcome::Drawn && page.kind == PageKind::Curve) {
      view->Graph()->grab();
      view->CurveGrid(1)->grab();
    }
    EXPECT_EQ(NotFoundBoxes(), 0) << where;
  }

  testing_support::TempDir dir;
};

TEST_F(EveryPageTest, EveryItemOfTheTreeDrawsItsPage) {
  std::map<PageKind, int> kinds;
  const std::vector<QTreeWidgetItem*> items = AllItems();
  for (QTreeWidgetItem* item : items) {
    Visit(item, kinds);
    if (HasFatalFailure()) return;
  }
  // Every kind of page was among them, so every branch of the form was driven.
  for (PageKind k : {PageKind::Header, PageKind::CheckPair, PageKind::NumberPair, PageKind::TextPair, PageKind::Table,
                     PageKind::Curve, PageKind::Row})
    EXPECT_GT(kinds[k], 0) << "no page of kind " << int(k);
}

// A sample of the differing pages of every kind (the first, middle and last
// of each kind in tree order), each copied from file 1 to file 2, any question
// answered Yes: after the rebuild the page is equal, so its item is no longer
// bold, and it is still the current page.
TEST_F(EveryPageTest, CopyingADifferingPageOfEveryKindMakesItEqual) {
  std::map<PageKind, std::vector<PageId>> bold;
  for (QTreeWidgetItem* item : AllItems()) {
    const PageId id = shell::CLeftView::PageOf(item);
    const PageDescription page = DescribePage(id, doc->kvx1, doc->kvx2, DisplayMode::KVX1Base);
    // A section's own page stands for its whole record, which is copied only
    // when one file lacks the section.
    const bool sectionPage = id == 0 || std::ranges::any_of(std::views::iota(0, tune::kSlotCount), [id](int slot) {
                               return tune::doc::PageIndex::SectionPage(slot) == id;
                             });
    if (item->font(0).bold() && page.outcome == Outcome::Drawn && !sectionPage) bold[page.kind].push_back(id);
  }
  std::vector<PageId> sample;
  for (const auto& [kind, ids] : bold)
    for (size_t i : {size_t{0}, ids.size() / 2, ids.size() - 1})
      if (std::find(sample.begin(), sample.end(), ids[i]) == sample.end()) sample.push_back(ids[i]);
  for (PageKind k : {PageKind::CheckPair, PageKind::NumberPair, PageKind::TextPair, PageKind::Table,
                     PageKind::Curve, PageKind::Row})
    EXPECT_FALSE(bold[k].empty()) << "no differing page of kind " << int(k);

  for (PageId id : sample) {
    QTreeWidgetItem* item = frame->Tree()->FindItem(id);
    ASSERT_NE(item, nullptr) << id;
    frame->Tree()->setCurrentItem(item);
    ASSERT_EQ(doc->currentPage, id);
    messages.shown.clear();
    messages.Script({Answer::Yes});
    frame->Action(shell::ID_TOOLS_COPY1TO2)->trigger();
    // Ordinary pages copy at once; those that drag more along ask first.
    if (!messages.shown.empty()) {
      EXPECT_EQ(messages.shown.front().buttons, platform::Buttons::YesNo) << id << ": " << messages.shown.front().text;
    }
    EXPECT_EQ(doc->kvx2.modified, 1) << id;
    item = frame->Tree()->FindItem(id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_FALSE(item->font(0).bold()) << "page " << id << " still differs after the copy";
    EXPECT_FALSE(doc->IsDifferent(id)) << id;
    EXPECT_EQ(doc->currentPage, id) << "the copied page stays current";
    EXPECT_EQ(NotFoundBoxes(), 0) << id;
  }
}

}  // namespace
