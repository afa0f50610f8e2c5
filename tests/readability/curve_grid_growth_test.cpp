// A curve grid whose numbers are too wide for it scrolls sideways, and grows
// by its scroll bar's height so that its two rows keep the height the form
// gave them, whole above the bar; where the numbers fit it keeps its place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <array>

#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/qt/graph_widget.h"
#include "Comparison/controls/qt/grid_widget.h"
#include "Comparison/view/form_template.h"
#include "Comparison/view/qt/comparer_view.h"
#include "Comparison/view/renderers.h"
#include "platform/doubles/recording_message_box.h"

namespace tune::view {
namespace {

using Values = std::array<float, 16>;

// Sixteen values whose texts are `digits` digits before the point.
Values Wide(int digits) {
  Values v{};
  float base = 1.0f;
  for (int d = 1; d < digits; ++d) base *= 10.0f;
  for (int i = 0; i < 16; ++i) v[static_cast<size_t>(i)] = base + static_cast<float>(i);
  return v;
}

// Clicks the bar near one end until it gets there, as a person pages along.
void ClickBarTo(QScrollBar* bar, bool toEnd) {
  const QPoint at(toEnd ? bar->width() - bar->height() - 2 : bar->height() + 2, bar->height() / 2);
  for (int i = 0; i < 100 && bar->value() != (toEnd ? bar->maximum() : bar->minimum()); ++i)
    QTest::mouseClick(bar, Qt::LeftButton, {}, at);
}

class CurveGridGrowthTest : public ::testing::Test {
 protected:
  CurveGridGrowthTest() : view(doc, messages) {
    view.resize(1200, 800);
    view.show();
    QApplication::processEvents();
  }

  PageDescription Row(const Values& v) { return RowPage("Row", 3100, "%.2f", v.data(), v.data()); }

  PageDescription Curve(const Values& v) {
    const CurveArgs args{v.data(), v.data(), GraphAxis{"Y", "u", "%.2f", "%.0f", 0, 100, 1, 1, 0, 1}, nullptr,
                         nullptr, GraphAxis{"X", "v", "%.0f", "%.0f", 0, 150, 1, 0, 0, 1}};
    return CurvePage("Curve", 1011, args);
  }

  // Shows `page` and its grid 1 as a person would see it.
  GridWidget* Show(const PageDescription& page) {
    view.Apply(page);
    QApplication::processEvents();
    GridWidget* w = view.CurveGrid(1);
    w->grab();  // lays the frame and its bars out and paints
    return w;
  }

  doc::CKORAKVXComparerDoc doc;
  platform::RecordingMessageBox messages;
  CKORAKVXComparerView view;
};

TEST_F(CurveGridGrowthTest, AGridThatScrollsGrowsByItsBarAndKeepsBothRowsWhole) {
  const struct {
    const char* name;
    bool curve;  // a curve page (grid, graph and breakpoints) or a row page (one grid)
    int digits;
    bool scrolls;
  } cases[] = {
      {"row page that fits", false, 2, false},  {"row page too wide", false, 9, true},
      {"row page that fits again", false, 1, false}, {"curve page too wide", true, 9, true},
      {"curve page that fits", true, 2, false},
  };
  const QRect place = view.PixelRect(ctl::kCurveGrid1Place);
  const QRect graphPlace = view.PixelRect(ctl::kGraph);

  // The rows' heights as the form lays them out, before anything scrolls.
  GridWidget* w = Show(Row(Wide(2)));
  CGridCtrl& g = w->Grid();
  ASSERT_EQ(g.GetRowCount(), 2);
  const int row0 = g.GetRowHeight(0), row1 = g.GetRowHeight(1);
  const int viewHeight = w->viewport()->height();
  ASSERT_EQ(row0 + row1, viewHeight) << "the rows fill the grid";

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w = Show(c.curve ? Curve(Wide(c.digits)) : Row(Wide(c.digits)));
    ASSERT_EQ(&w->Grid(), &g);
    QScrollBar* bar = w->horizontalScrollBar();
    ASSERT_EQ(g.GetContentWidth() > w->viewport()->width(), c.scrolls) << "the texts chosen overflow or fit";
    EXPECT_EQ(bar->isVisibleTo(w), c.scrolls);
    const int grown = c.scrolls ? bar->height() : 0;
    if (c.scrolls) {
      EXPECT_GT(grown, 0);
    }
    EXPECT_EQ(w->geometry(), place.adjusted(0, 0, 0, grown));
    if (c.curve) {
      EXPECT_EQ(view.Graph()->geometry(), graphPlace.adjusted(0, grown, 0, 0)) << "the graph makes room";
    }
    // Both rows as high as the form made them, together as high as the room
    // above the bar.
    EXPECT_EQ(g.GetRowHeight(0), row0);
    EXPECT_EQ(g.GetRowHeight(1), row1);
    EXPECT_EQ(w->viewport()->height(), viewHeight);

    // Scrolled to its end, the last column lies whole inside the grid, both
    // rows whole above the bar.
    if (c.scrolls) {
      ClickBarTo(bar, true);
      EXPECT_EQ(bar->value(), bar->maximum());
      EXPECT_GT(bar->value(), 0);
    }
    for (int r = 0; r < 2; ++r) {
      platform::Rect box;
      ASSERT_TRUE(g.GetCellBounds(r, g.GetColumnCount() - 1, &box)) << r;
      EXPECT_LE(box.right, w->viewport()->width() - 1) << r;
      EXPECT_LE(box.bottom, w->viewport()->height() - 1) << r;
    }
    if (c.scrolls) ClickBarTo(bar, false);
  }
}

}  // namespace
}  // namespace tune::view
