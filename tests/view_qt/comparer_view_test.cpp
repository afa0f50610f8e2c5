/*
 * Drives the comparer view with real Qt widgets and checks what a user would see: which controls
 * show, their texts and the current page kept in the document. Pages arrive by two routes:
 * LoadPage takes an id and reads the document's two files, while Apply draws a description that
 * the test built by hand. Message boxes go to a recorder, so a test can count and compare them
 * without anything blocking. Many tests load one page after another on the same view, because
 * hiding the previous page's controls is part of the behaviour.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/grid_types.h"
#include "Comparison/controls/qt/graph_widget.h"
#include "Comparison/controls/qt/grid_widget.h"
#include "tunefile/fuel_layout.h"
#include "tunefile/spark_layout.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/qt/comparer_view.h"
#include "Comparison/view/qt/value_box.h"
#include "Comparison/view/renderers.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/qt/qt_text.h"

namespace tune::view {
namespace {

class ComparerViewTest : public ::testing::Test {
 protected:
  // The view is shown at a set size before each test body runs, so geometry is read from a form
  // that is already laid out.
  ComparerViewTest() : view(doc, messages) {
    view.resize(1200, 800);
    view.show();
  }
  std::string Text(int id) const { return platform::FromQString(view.Label(id)->text()); }
  // Asks whether the widget would show if the form did, so the answer doesn't depend on the window
  // itself being on screen.
  bool Visible(QWidget* w) const { return w->isVisibleTo(view.Form()); }
  int VisibleTableGrids() const {
    int n = 0;
    // Relies on the six TableGrid values being numbered 0 to 5.
    for (int g = 0; g < 6; ++g) n += Visible(view.TableGridWidget(static_cast<TableGrid>(g)));
    return n;
  }

  doc::CKORAKVXComparerDoc doc;
  platform::RecordingMessageBox messages;
  // Declared last because its constructor is given doc and messages: members are built in this
  // order and destroyed in reverse, so both outlive the view.
  CKORAKVXComparerView view;
};

TEST_F(ComparerViewTest, BeforeAnyPageOnlyTheFileLabelsShow) {
  EXPECT_TRUE(Visible(view.Label(1010)));
  EXPECT_TRUE(Visible(view.Label(1011)));
  EXPECT_EQ(Text(1001), "");
  EXPECT_EQ(VisibleTableGrids(), 0);
  EXPECT_FALSE(Visible(view.Graph()));
  EXPECT_FALSE(Visible(view.CurveGrid(1)));
  // The mode buttons are hidden until a table page needs them, yet mode 0 is already the checked
  // one.
  for (int m = 0; m < 4; ++m) EXPECT_FALSE(Visible(view.Radio(m)));
  EXPECT_TRUE(view.Radio(0)->isChecked());
  EXPECT_EQ(view.DisplayMode(), 0);
}

TEST_F(ComparerViewTest, GridsLieOverTheirPlaceholdersWithReadOnlyDataCells) {
  view.OnInitialUpdate();  // a second initial update makes them anew
  const struct {
    TableGrid grid;
    int placeholder, rows, cols;
  } cases[] = {{TableGrid::G16x16, 1015, 16, 16}, {TableGrid::G16x31, 1037, 16, 31},
               {TableGrid::G31x31, 1032, 31, 31}, {TableGrid::G8x16, 1030, 8, 16},
               {TableGrid::G6x6, 1031, 6, 6},     {TableGrid::G8x8, 1038, 8, 8}};
  for (const auto& c : cases) {
    GridWidget* w = view.TableGridWidget(c.grid);
    EXPECT_EQ(w->geometry(), view.PixelRect(c.placeholder)) << c.placeholder;
    EXPECT_FALSE(Visible(w));
    CGridCtrl& g = w->Grid();
    // One row more than the data, for the axis row at the bottom.
    EXPECT_EQ(g.GetRowCount(), c.rows + 1);
    // Covers the data cells only: column 0 and the last row hold the axes and are left out.
    for (int r = 0; r < c.rows; ++r)
      for (int col = 1; col <= c.cols; ++col) ASSERT_TRUE(g.GetCellState(r, col) & GVIS_READONLY) << r << "," << col;
  }
  EXPECT_EQ(view.CurveGrid(1)->geometry(), view.PixelRect(1012));
  EXPECT_EQ(view.CurveGrid(2)->geometry(), view.PixelRect(1014));
  // Six table grids and two curve grids. Widgets left over from the first initial update would
  // raise the count.
  EXPECT_EQ(view.Form()->findChildren<GridWidget*>().size(), 8);
}

TEST_F(ComparerViewTest, TemplateIsLaidOutInDialogUnitsOfTheFormFont) {
  // Expected positions are worked out from the font's base units, not written as pixels, since the
  // form font can differ between machines. Base units of zero would make the comparisons below
  // meaningless, so they are ruled out first.
  const DialogBaseUnits b = view.BaseUnits();
  ASSERT_GT(b.x, 0);
  ASSERT_GT(b.y, 0);
  const QRect title = view.Label(1001)->geometry();
  EXPECT_EQ(title.x(), DialogXToPixels(7, b));
  EXPECT_EQ(title.y(), DialogYToPixels(20, b));
  EXPECT_EQ(view.Check(2)->geometry().x(), DialogXToPixels(183, b)) << "file 2 stands on the right";
  EXPECT_EQ(view.Graph()->geometry(), view.PixelRect(1013));
}

TEST_F(ComparerViewTest, CheckPairPageShowsOnlyItsBoxes) {
  // The files get opposite flags, so exactly one of the boxes must be checked.
  doc.kvx2.data().global.Set<int32_t>(global::SlotPresent(3), 0);
  doc.kvx1.data().global.Set<int32_t>(global::SlotPresent(3), 1);
  view.LoadPage(4);
  EXPECT_EQ(doc.currentPage, 4);
  EXPECT_EQ(Text(1001), "Global - Idle Present");
  EXPECT_TRUE(Visible(view.Check(1)));
  EXPECT_TRUE(Visible(view.Check(2)));
  EXPECT_FALSE(view.Check(1)->isEnabled());
  EXPECT_EQ(view.Check(1)->text(), "DWX Present");
  EXPECT_TRUE(view.Check(1)->isChecked());
  EXPECT_FALSE(view.Check(2)->isChecked());
  EXPECT_FALSE(Visible(view.Value(1)));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ComparerViewTest, TextPageDecodesTheFilesTextsOnlyAtTheEdge) {
  // The file holds the degree sign as the single byte 0xB0, which must become U+00B0 in the
  // widget, and the tags must come back as plain characters. File 2's empty name still has to show
  // its box.
  doc.kvx1.data().global.SetText(global::kName, global::kNameSize, "<b>Tune</b> 90\xB0");
  doc.kvx2.data().global.SetText(global::kName, global::kNameSize, "");
  view.LoadPage(27);
  EXPECT_EQ(view.Value(1)->Text(), QString::fromUtf8("<b>Tune</b> 90\u00B0"));
  EXPECT_EQ(view.Value(2)->Text(), "");
  EXPECT_TRUE(Visible(view.Value(2)));
  EXPECT_FALSE(Visible(view.Check(1)));
}

TEST_F(ComparerViewTest, NotFoundAndSilentIdsLeaveThePaneAsItWas) {
  // Page 27 gives the pane known content, so the loop can tell that a failed load changed neither
  // the title nor the current page.
  view.LoadPage(27);
  for (PageId id : {-1, 29, 6000, 13700}) {
    // Emptied on every pass, so the count of one belongs to this id alone.
    messages.shown.clear();
    view.LoadPage(id);
    ASSERT_EQ(messages.shown.size(), 1u) << id;
    EXPECT_EQ(messages.shown[0],
              (platform::MessageRequest{platform::Owner::View, "View::LoadPage - not found", "Page Not Found",
                                        platform::Buttons::Ok, platform::Icon::None}));
    EXPECT_EQ(doc.currentPage, 27);
    EXPECT_EQ(Text(1001), "Global - Name");
  }
  messages.shown.clear();
  // A silent id differs from one that isn't found only in showing no box; the pane stays on page
  // 27 either way.
  view.LoadPage(100001 + 54);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(doc.currentPage, 27);
  EXPECT_TRUE(Visible(view.Value(1)));
}

TEST_F(ComparerViewTest, ResetPageClearsThePane) {
  view.LoadPage(5);
  view.ResetPage("", -1);
  EXPECT_EQ(doc.currentPage, -1);
  EXPECT_EQ(Text(1001), "");
  EXPECT_FALSE(Visible(view.Check(1)));
  EXPECT_FALSE(Visible(view.Check(2)));
}

TEST_F(ComparerViewTest, TablePageShowsItsGridAndTheRadiosAndRedrawsInANewMode) {
  std::vector<float> c1(36, 10.0f), c2(36, 10.0f), axis(6, 1.0f);
  // Only the first stored cell differs. Six rows are drawn bottom up, so it appears at grid row 5,
  // column 1, reading 10.0 from file 1 and 15 - 10 = 5.0 as the delta.
  c2[0] = 15.0f;
  // The texts depend on the mode, so the page is built again for each one; Apply only draws what
  // it is given.
  auto page = [&](DisplayMode mode) {
    const TableArgs args{c1.data(), c2.data(), "%.1f", axis.data(), axis.data(), "%.0f", axis.data(),
                         axis.data(), "%.0f", false};
    return TablePage("Alpha-N", 1009, TableGrid::G6x6, args, mode);
  };
  view.Apply(page(DisplayMode::KVX1Base));
  EXPECT_EQ(doc.currentPage, 1009);
  EXPECT_EQ(VisibleTableGrids(), 1);
  EXPECT_TRUE(Visible(view.TableGridWidget(TableGrid::G6x6)));
  for (int m = 0; m < 4; ++m) EXPECT_TRUE(Visible(view.Radio(m)));
  CGridCtrl& g = view.TableGridWidget(TableGrid::G6x6)->Grid();
  EXPECT_EQ(g.GetCellText(5, 1), "10.0");
  view.Apply(page(DisplayMode::Delta));
  EXPECT_EQ(g.GetCellText(5, 1), "5.0");

  // A click on a radio button re-loads the current page in that mode.
  view.LoadPage(3);
  // Page 3 was loaded by its id first because the click loads the current page from the document,
  // which holds none of the hand-made table.
  view.Radio(2)->click();
  EXPECT_EQ(view.DisplayMode(), 2);
  EXPECT_EQ(doc.currentPage, 3);
  EXPECT_TRUE(Visible(view.Check(1)));
}

TEST_F(ComparerViewTest, CurveAndRowPagesShowTheirControls) {
  std::array<float, 16> v1{}, v2{};
  for (int i = 0; i < 16; ++i) v1[i] = v2[i] = static_cast<float>(i);
  // Makes file 2 differ at point 4, which identifies row 1 of the first curve grid as file 2's.
  v2[4] = 40.0f;
  CurveArgs args{v1.data(), v2.data(), GraphAxis{"Y", "u", "%.1f", "%.0f", 0, 100, 1, 1, 0, 1}, nullptr, nullptr,
                 GraphAxis{"X", "v", "%.0f", "%.0f", 0, 150, 1, 0, 0, 1}};
  auto curve = CurvePage("Curve", 1011, args);
  // Set by hand to 0 to 75, while the graph's x maximum is still expected at 150, the end of the x
  // axis. With no breakpoints given, point 15 also falls on 150.
  curve.curve.fixedRange = std::array<float, 2>{0, 75};
  view.Apply(curve);
  EXPECT_TRUE(Visible(view.Graph()));
  EXPECT_TRUE(Visible(view.CurveGrid(1)));
  EXPECT_TRUE(Visible(view.CurveGrid(2)));
  for (int id : {1033, 1034, 1035, 1036}) EXPECT_TRUE(Visible(view.Label(id))) << id;
  EXPECT_EQ(view.CurveGrid(1)->Grid().GetCellText(1, 4), "40.0");
  EXPECT_EQ(view.CurveGrid(2)->Grid().GetCellText(0, 15), "150");
  EXPECT_DOUBLE_EQ(view.Graph()->Graph().XMax(), 150.0);

  // Applied straight over the curve page, so the graph, the second grid and its label have to be
  // hidden again, not merely never shown.
  view.Apply(RowPage("Row", 3100, "%.2f", v1.data(), v2.data()));
  EXPECT_EQ(doc.currentPage, 3100);
  EXPECT_TRUE(Visible(view.CurveGrid(1)));
  EXPECT_FALSE(Visible(view.CurveGrid(2)));
  EXPECT_FALSE(Visible(view.Graph()));
  EXPECT_TRUE(Visible(view.Label(1033)));
  EXPECT_FALSE(Visible(view.Label(1035)));
  EXPECT_EQ(view.CurveGrid(1)->Grid().GetCellText(1, 4), "40.00");
}

TEST_F(ComparerViewTest, RefusalBoxesComeBeforeOrAfterThePage) {
  // This refusal still carries a page: the box appears and the pane moves on to 1003.
  auto refused = HeaderPage("Base Fuel - Table", 1003);
  refused.message = PageMessage{"The fuel maps are not the same size.", "Fuel MAP Sizes Different"};
  view.Apply(refused);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].caption, "Fuel MAP Sizes Different");
  EXPECT_EQ(messages.shown[0].owner, platform::Owner::View);
  EXPECT_EQ(doc.currentPage, 1003);

  PageDescription keep;
  // KeepPane shows its message but leaves the title and current page alone. The recorder isn't
  // cleared in between, hence a count of two.
  keep.outcome = Outcome::KeepPane;
  keep.message = PageMessage{"Advanced tables must use the same table type to be compared.", "Table Type Mismatch"};
  view.Apply(keep);
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(doc.currentPage, 1003);
  EXPECT_EQ(Text(1001), "Base Fuel - Table");
}

}  // namespace
}  // namespace tune::view

namespace tune::view {
namespace {

// The base tables' size flags are on or off: two nonzero flags are the same
// size, whatever their values; nonzero against zero is refused.
TEST_F(ComparerViewTest, SizeFlagsCompareAsOnOrOff) {
  const struct {
    int32_t flag1, flag2;
    bool refused;
  } flags[] = {{1, 2, false}, {2, 1, false}, {7, 1, false}, {1, 0, true}, {0, 3, true}};
  for (const auto& f : flags) {
    // 1003 and 1004 read the fuel record's flag, 5003 the spark record's.
    for (const PageId id : {1003, 1004, 5003}) {
      const bool spark = id == 5003;
      for (CKVX* kvx : {&doc.kvx1, &doc.kvx2}) {
        const int32_t flag = kvx == &doc.kvx1 ? f.flag1 : f.flag2;
        if (spark)
          kvx->data().spark.Set<int32_t>(tune::spark::largeTable.offset, flag);
        else
          kvx->data().fuel.Set<int32_t>(tune::fuel::largeTable.offset, flag);
      }
      messages.shown.clear();
      // Clears the current page, so finding it equal to id afterwards proves that this load set
      // it, even when the tables were refused.
      view.ResetPage("", kNoPage);
      view.LoadPage(id);
      EXPECT_EQ(messages.shown.size(), f.refused ? 1u : 0u) << id << " flags " << f.flag1 << "/" << f.flag2;
      EXPECT_EQ(doc.currentPage, id);
      // With at least one nonzero flag in each case, an accepted pair must show the 31x31 grid; a
      // refused pair must leave it hidden.
      EXPECT_EQ(Visible(view.TableGridWidget(TableGrid::G31x31)), !f.refused)
          << id << " flags " << f.flag1 << "/" << f.flag2;
    }
  }
}

}  // namespace
}  // namespace tune::view
