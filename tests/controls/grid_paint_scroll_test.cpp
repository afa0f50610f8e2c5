/*
 * Sends scroll, wheel and draw requests to the grid and reads the outcome from what the fakes
 * record: bar state and invalidated rectangles on the host, drawing calls on the device context.
 * Most expected numbers follow from a 400 x 200 window whose bars take 17 pixels each, which
 * leaves 383 x 183 beside both. Scroll positions count pixels of the content beyond the fixed
 * cells. Building and sizing a grid can leave records too, so they are cleared before the step
 * under test.
 */
#include <gtest/gtest.h>

#include "grid_fixture.h"

using platform::RecordingDeviceContext;
using platform::ScrollBarKind;
using namespace grid::win;
using Op = RecordingDeviceContext::Op;

namespace {

using PaintScrollTest = GridFixture;

TEST_F(PaintScrollTest, FittedGridHasNoHorizontalBarAndADisabledVerticalOne) {
  auto grid = MakeGrid(17, 17, 0, 1);
  // Once fitted, neither direction has a scroll range left. The vertical bar is kept but disabled,
  // so it still takes its width from the client area; the horizontal one goes away.
  grid->FitToClientArea(true);
  EXPECT_EQ(grid->GetVScrollMax(), 0);
  EXPECT_EQ(grid->GetHScrollMax(), 0);
  EXPECT_FALSE(host.hbar.shown);
  EXPECT_TRUE(host.vbar.shown);
  EXPECT_FALSE(host.vbar.enabled);
  // Nothing to scroll: line and page steps change nothing.
  host.invalidations.clear();
  grid->OnVScroll(SB_PAGEDOWN);
  grid->OnVScroll(SB_LINEDOWN);
  EXPECT_EQ(host.vbar.pos, 0);
  EXPECT_TRUE(host.invalidations.empty());
}

TEST_F(PaintScrollTest, FixedColumnsWiderThanTheWindowShowNoBars) {
  // No width is left for scrolling cells, so even the vertical bar is hidden, although 30 rows of
  // 20 are far taller than the window.
  auto grid = MakeGrid(30, 10, 1, 2, 20, 250);  // fixed columns 500 > 400
  EXPECT_FALSE(host.hbar.shown);
  EXPECT_FALSE(host.vbar.shown);
}

// h says whether the horizontal bar is shown, v whether the vertical one is enabled; the maxima
// are 0 where there is nothing to scroll.
struct BarCase {
  int rows, cols;
  bool h, v;
  int hMax, vMax;
};

TEST_F(PaintScrollTest, ScrollBarsFollowTheContent) {
  // Window 400 x 200 whose vertical bar stays (disabled) when not needed, so
  // the client area is 383 wide; fixed row and column of 20 x 50.
  const BarCase cases[] = {
      {9, 7, false, false, 0, 0},      // 180 x 350: fits
      {12, 7, false, true, 0, 219},    // too tall; 300 scrolling pixels fit in 333
      {9, 9, true, false, 399, 0},     // too wide; 160 still fit above the bar
      {11, 9, true, true, 399, 199},   // too tall, then too wide beside the bar
  };
  // A maximum is the content less its fixed part, less 1 as positions start at 0: 12 rows give 240
  // - 20 - 1 = 219, and 9 columns 450 - 50 - 1 = 399.
  for (const BarCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << "x" << c.cols);
    host = platform::FakeWindowHost{};
    auto grid = MakeGrid(c.rows, c.cols, 1, 1);
    EXPECT_EQ(host.hbar.shown, c.h);
    EXPECT_TRUE(host.vbar.shown);
    EXPECT_EQ(host.vbar.enabled, c.v);
    EXPECT_EQ(grid->GetHScrollMax(), c.hMax);
    EXPECT_EQ(grid->GetVScrollMax(), c.vMax);
    // Bit 1 stands for the horizontal bar and bit 2 for the vertical one. A bar that is shown but
    // disabled does not count, so the 9 x 7 grid gives 0.
    EXPECT_EQ(grid->GetBarState(), (c.h ? 1 : 0) | (c.v ? 2 : 0));
  }
}

TEST_F(PaintScrollTest, ColumnsWidenedPastAFittedGridScrollToTheirLastPixel) {
  // A fitted table (disabled vertical bar) whose last column then grows a
  // little, and whose rows are fitted again to what the bar leaves, as
  // FitColumnsToText does: the horizontal bar must stay, and at its end the
  // last column lies whole inside the client area.
  auto grid = MakeGrid(9, 9, 0, 1);
  grid->FitToClientArea(true);
  grid->SetColumnWidth(8, grid->GetColumnWidth(8) + 5);
  // The wider column brings in the horizontal bar, which takes height from the client area, so the
  // rows must be fitted again. The client rectangle is read after this for the same reason.
  grid->FitRowsToClient(true);
  const platform::Rect client = host.ClientRect();
  ASSERT_GT(grid->GetContentWidth(), client.Width());
  EXPECT_TRUE(host.hbar.shown);
  EXPECT_EQ(grid->GetContentHeight(), client.Height());
  grid->OnHScroll(SB_RIGHT);
  for (int r = 0; r < 9; ++r) {
    platform::Rect cell;
    ASSERT_TRUE(grid->GetCellBounds(r, 8, &cell)) << r;
    // The cell's right and bottom are its last pixels, while the client's lie one past the end,
    // hence the - 1.
    EXPECT_LE(cell.right, client.right - 1) << r;
    EXPECT_LE(cell.bottom, client.bottom - 1) << r;
  }
}

TEST_F(PaintScrollTest, VisibleRangeFollowsTheScrollPosition) {
  auto grid = MakeGrid(20, 20, 1, 1);  // 20 x 50 cells in 383 x 183
  platform::Rect rect;
  CCellSpan span = grid->GetVisibleScrollRange(&rect, false);
  // Cells cut off by the edge count as visible: row 9 covers y 180 to 199 and column 7 x 350 to
  // 399, both only partly inside 383 x 183.
  EXPECT_EQ(span, CCellSpan(1, 1, 9, 7));
  EXPECT_EQ(rect, (platform::Rect{0, 0, 383, 183}));
  grid->OnVScroll(SB_LINEDOWN);
  grid->OnVScroll(SB_LINEDOWN);
  grid->OnHScroll(SB_PAGERIGHT);  // 333 pixels: six and a bit columns
  span = grid->GetVisibleScrollRange(&rect, false);
  EXPECT_EQ(span.minRow, 3);
  EXPECT_EQ(span.maxRow, 11);
  // A position inside a column counts as the start of the next: column 7 begins at 300 and column
  // 8 at 350, so 333 gives 8.
  EXPECT_EQ(span.minCol, 8);
  EXPECT_TRUE(grid->IsCellOnScreen(0, 0));
  EXPECT_TRUE(grid->IsCellOnScreen(3, 0));
  EXPECT_FALSE(grid->IsCellOnScreen(2, 8));
  EXPECT_FALSE(grid->IsCellOnScreen(12, 8));
}

TEST_F(PaintScrollTest, LineDownAtTheEndDoesNotRepaint) {
  auto grid = MakeGrid(12, 3, 1, 0);  // 240 high in 200: scrolls 40 + a bit
  grid->OnVScroll(SB_BOTTOM);
  const int bottom = host.vbar.pos;
  host.invalidations.clear();
  grid->OnVScroll(SB_LINEDOWN);
  EXPECT_EQ(host.vbar.pos, bottom);
  EXPECT_TRUE(host.invalidations.empty());
  grid->OnVScroll(SB_LINEUP);
  EXPECT_LT(host.vbar.pos, bottom);
  ASSERT_EQ(host.invalidations.size(), 1u);
  // The fixed row does not scroll, so the repaint starts below it at y = 20.
  EXPECT_EQ(host.invalidations[0].rect, (platform::Rect{0, 20, 383, 200}));
}

TEST_F(PaintScrollTest, ThumbTrackUsesTheBarsTrackPosition) {
  auto grid = MakeGrid(30, 3, 1, 0);
  // The request carries no position, so the grid has to ask the bar. At 100 pixels, rows 1 to 5 of
  // 20 each have gone by and row 6 is on top.
  host.vbar.track = 100;
  grid->OnVScroll(SB_THUMBTRACK);
  EXPECT_EQ(host.vbar.pos, 100);
  EXPECT_EQ(grid->GetTopLeftScrollCell(false).row, 6);
}

// Where a scroll request starts and ends: a position, or the bar's last.
constexpr int kBarEnd = -1;

// None expects no invalidation, Scrolled one that covers the area moving with that bar, and Whole
// one without a rectangle, which stands for the entire window.
enum class Repaint { None, Scrolled, Whole };

// One request on one bar: start is set first, code is sent, and end is the position expected.
// kBarEnd in start or end is worked out at run time from the bar's range.
struct ScrollCase {
  const char* name;
  ScrollBarKind bar;
  int code;
  int start;
  int hidden;  // a row (vertical) or column (horizontal) sized to 0; -1 none
  int track;   // the bar's track position, for thumb requests
  int end;
  Repaint repaint;
};

// Each request on each bar of a 30 x 30 grid (row 0 and column 0 fixed;
// rows 20 high, columns 50 wide) that scrolls both ways: the client area is
// 383 x 183 beside the bars, so a page is 163 rows' pixels or 333 columns'.
TEST_F(PaintScrollTest, ScrollRequestsMoveEachBar) {
  const auto V = ScrollBarKind::Vertical, H = ScrollBarKind::Horizontal;
  // Paging moves by pixels and is held to the range: up from 200 gives 200 - 163 = 37, and down
  // from 400 stops at the end. Thumb requests repaint only if the first row or column changes: 95
  // and 100 both put row 6 on top, since a position inside a row counts as the next, so the bar
  // moves without a repaint. Line steps pass over a hidden row, so they still move 20.
  const ScrollCase cases[] = {
      {"line down", V, SB_LINEDOWN, 0, -1, 0, 20, Repaint::Scrolled},
      {"line down over a hidden top row", V, SB_LINEDOWN, 0, 1, 0, 20, Repaint::Scrolled},
      {"line down at the end", V, SB_LINEDOWN, kBarEnd, -1, 0, kBarEnd, Repaint::None},
      {"line up", V, SB_LINEUP, 60, -1, 0, 40, Repaint::Scrolled},
      {"line up at the top", V, SB_LINEUP, 0, -1, 0, 0, Repaint::None},
      {"page down", V, SB_PAGEDOWN, 0, -1, 0, 163, Repaint::Scrolled},
      {"page down stops at the end", V, SB_PAGEDOWN, 400, -1, 0, kBarEnd, Repaint::Scrolled},
      {"page up", V, SB_PAGEUP, 200, -1, 0, 37, Repaint::Scrolled},
      {"page up stops at the top", V, SB_PAGEUP, 100, -1, 0, 0, Repaint::Scrolled},
      {"page up at the top", V, SB_PAGEUP, 0, -1, 0, 0, Repaint::None},
      {"thumb track", V, SB_THUMBTRACK, 0, -1, 100, 100, Repaint::Scrolled},
      {"thumb position", V, SB_THUMBPOSITION, 0, -1, 100, 100, Repaint::Scrolled},
      {"thumb on the same top row", V, SB_THUMBTRACK, 100, -1, 95, 95, Repaint::None},
      {"top", V, SB_TOP, 100, -1, 0, 0, Repaint::Whole},
      {"top at the top", V, SB_TOP, 0, -1, 0, 0, Repaint::None},
      {"bottom", V, SB_BOTTOM, 0, -1, 0, kBarEnd, Repaint::Whole},
      {"end of scrolling", V, SB_ENDSCROLL, 100, -1, 0, 100, Repaint::None},
      {"line right", H, SB_LINERIGHT, 0, -1, 0, 50, Repaint::Scrolled},
      {"line right over a hidden first column", H, SB_LINERIGHT, 0, 1, 0, 50, Repaint::Scrolled},
      {"line right at the end", H, SB_LINERIGHT, kBarEnd, -1, 0, kBarEnd, Repaint::None},
      {"line left", H, SB_LINELEFT, 150, -1, 0, 100, Repaint::Scrolled},
      {"line left at the left", H, SB_LINELEFT, 0, -1, 0, 0, Repaint::None},
      {"page right", H, SB_PAGERIGHT, 0, -1, 0, 333, Repaint::Scrolled},
      {"page right stops at the end", H, SB_PAGERIGHT, 1000, -1, 0, kBarEnd, Repaint::Scrolled},
      {"page left", H, SB_PAGELEFT, 400, -1, 0, 67, Repaint::Scrolled},
      {"page left stops at the left", H, SB_PAGELEFT, 200, -1, 0, 0, Repaint::Scrolled},
      {"page left at the left", H, SB_PAGELEFT, 0, -1, 0, 0, Repaint::None},
      {"thumb track", H, SB_THUMBTRACK, 0, -1, 120, 120, Repaint::Scrolled},
      {"thumb position", H, SB_THUMBPOSITION, 0, -1, 120, 120, Repaint::Scrolled},
      {"thumb on the same left column", H, SB_THUMBTRACK, 250, -1, 210, 210, Repaint::None},
      {"left", H, SB_LEFT, 100, -1, 0, 0, Repaint::Whole},
      {"left at the left", H, SB_LEFT, 0, -1, 0, 0, Repaint::None},
      {"right", H, SB_RIGHT, 0, -1, 0, kBarEnd, Repaint::Whole},
      {"end of scrolling", H, SB_ENDSCROLL, 100, -1, 0, 100, Repaint::None},
  };
  for (const ScrollCase& c : cases) {
    const bool vertical = c.bar == V;
    SCOPED_TRACE(::testing::Message() << (vertical ? "vertical: " : "horizontal: ") << c.name);
    host = platform::FakeWindowHost{};
    auto grid = MakeGrid(30, 30, 1, 1);
    if (c.hidden >= 0) vertical ? grid->SetRowHeight(c.hidden, 0) : grid->SetColumnWidth(c.hidden, 0);
    // Lets the bars take in the row or column just hidden, before the range is read below.
    grid->UpdateScrollBars();
    const platform::Rect client = host.ClientRect();
    ASSERT_EQ(client, (platform::Rect{0, 0, 383, 183}));
    // Must be a reference: pos is read through it after the request has moved the bar.
    const auto& bar = host.BarOf(c.bar);
    // The last position still fills a whole page. With 30 rows that is 579 - 163 + 1 = 417, with
    // 30 columns 1449 - 333 + 1 = 1117.
    const int last = bar.max - bar.page + 1;
    grid->SetScrollPosition(c.bar, c.start == kBarEnd ? last : c.start, true);
    host.BarOf(c.bar).track = c.track;
    // Going to the start position may have invalidated something itself, so the count begins here.
    host.invalidations.clear();
    vertical ? grid->OnVScroll(c.code) : grid->OnHScroll(c.code);
    EXPECT_EQ(bar.pos, c.end == kBarEnd ? last : c.end);
    // The other bar stays where it was.
    EXPECT_EQ(host.BarOf(vertical ? H : V).pos, 0);
    switch (c.repaint) {
      case Repaint::None:
        EXPECT_TRUE(host.invalidations.empty());
        break;
      case Repaint::Scrolled: {
        // What scrolls: everything beside the fixed rows, or the fixed columns.
        const platform::Rect scrolled =
            vertical ? platform::Rect{0, 20, 383, 183} : platform::Rect{50, 0, 383, 183};
        ASSERT_EQ(host.invalidations.size(), 1u);
        EXPECT_EQ(host.invalidations[0].rect, scrolled);
        break;
      }
      case Repaint::Whole:
        ASSERT_EQ(host.invalidations.size(), 1u);
        EXPECT_FALSE(host.invalidations[0].rect.has_value());
        break;
    }
  }
}

// lines is the setting per wheel notch, where -1 means a page; codes are the scroll requests that
// delta should turn into.
struct WheelCase {
  int lines, delta;
  std::vector<int> codes;
};

TEST_F(PaintScrollTest, WheelPostsScrollSteps) {
  // A notch is 120 and a positive delta scrolls up. Parts of a step are dropped: half a notch at 3
  // lines is 1.5 and posts one line, half a notch of a page posts nothing.
  const WheelCase cases[] = {
      {3, 120, {SB_LINEUP, SB_LINEUP, SB_LINEUP}},
      {3, -120, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}},
      {-1, 120, {SB_PAGEUP}},
      {-1, -240, {SB_PAGEDOWN, SB_PAGEDOWN}},
      {3, 60, {SB_LINEUP}},
      {-1, 60, {}},
      {1, -120, {SB_LINEDOWN}},
  };
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lines << " lines, delta " << c.delta);
    host = platform::FakeWindowHost{};
    auto grid = MakeGrid(60, 3, 1, 0);
    grid->SetRowsPerWheelNotch(c.lines);
    grid->OnVScroll(SB_PAGEDOWN);  // room to go both ways
    const int start = host.vbar.pos;
    grid->OnMouseWheel(0, c.delta, {10, 10});
    EXPECT_EQ(host.posted.size(), c.codes.size());
    EXPECT_EQ(host.vbar.pos, start) << "posted, not run at once";
    host.RunPosted();
    // Replay the expected codes on a twin grid and compare where both end.
    platform::FakeWindowHost twinHost;
    // The count above does not show which requests were posted, but the end position does. The
    // twin has its own host so that the two share no bar, and that host is declared first so it
    // outlives the grid using it.
    CGridCtrl twin;
    twin.Create(&twinHost);
    twin.SetRowCount(60);
    twin.SetColumnCount(3);
    twin.SetFixedRowCount(1);
    for (int r = 0; r < 60; ++r) twin.SetRowHeight(r, 20);
    for (int col = 0; col < 3; ++col) twin.SetColumnWidth(col, 50);
    twin.OnVScroll(SB_PAGEDOWN);
    for (int code : c.codes) twin.OnVScroll(code);
    EXPECT_EQ(host.vbar.pos, twinHost.vbar.pos);
  }
}

TEST_F(PaintScrollTest, WheelSettingComesFromTheDesktop) {
  // Set before the grid is made, because the grid takes the value over without being asked to
  // update.
  sys.wheelLines = 7;
  CGridCtrl grid;
  EXPECT_EQ(grid.GetRowsPerWheelNotch(), 7);
}

TEST_F(PaintScrollTest, NothingHappensWhileDrawingIsOff) {
  auto grid = MakeGrid(30, 30, 1, 1);
  grid->SetAllowDraw(false);
  // With a context on offer, a RedrawCell that ignored the switch would leave calls in clientDC.
  host.provideClientDC = true;
  host.invalidations.clear();
  RecordingDeviceContext dc;
  grid->OnDraw(&dc);
  EXPECT_TRUE(dc.calls.empty());
  EXPECT_FALSE(grid->RedrawCell(2, 2, nullptr));
  EXPECT_FALSE(grid->InvalidateCell(2, 2));
  // Counts how often the bar's range was set, so even an update to the same values would be
  // noticed.
  const int rangeCalls = host.vbar.rangeCalls;
  grid->UpdateScrollBars();
  EXPECT_EQ(host.vbar.rangeCalls, rangeCalls);
  grid->ScrollCellIntoView(20, 20);
  EXPECT_EQ(host.vbar.pos, 0);
  EXPECT_TRUE(host.clientDC.calls.empty());
  EXPECT_TRUE(host.invalidations.empty());
}

TEST_F(PaintScrollTest, GridLinesRunUnderEveryVisibleRowAndColumn) {
  auto grid = MakeGrid(4, 4, 1, 1);  // 200 x 80 of 400 x 200
  RecordingDeviceContext dc;
  grid->OnDraw(&dc);
  std::vector<std::vector<platform::Point>> lines;
  for (const auto& call : dc.Of(Op::Polyline))
    if (call.color == 0xC0C0C0) lines.push_back(call.points);
  // Lines lie on the last pixel of each scrolling column and row, 99 for the one covering 50 to
  // 99, and begin where the fixed cells end, at (50,20).
  const std::vector<std::vector<platform::Point>> expected = {
      {{99, 20}, {99, 80}}, {{149, 20}, {149, 80}}, {{199, 20}, {199, 80}},
      {{50, 39}, {200, 39}}, {{50, 59}, {200, 59}}, {{50, 79}, {200, 79}},
  };
  EXPECT_EQ(lines, expected);
  // Every cell drawn once, fixed ones included.
  EXPECT_EQ(dc.Of(Op::Text).size(), 16u);
  // Beside the cells: the grid's background colour.
  bool right = false, below = false;
  // The right strip takes the full height and the lower one stops at x = 200, so the two fills do
  // not overlap.
  for (const auto& call : dc.Of(Op::Fill)) {
    if (call.rect == platform::Rect{200, 0, 10000, 10000} && call.color == grid->GetGridBkColor()) right = true;
    if (call.rect == platform::Rect{0, 80, 200, 10000} && call.color == grid->GetGridBkColor()) below = true;
  }
  EXPECT_TRUE(right);
  EXPECT_TRUE(below);
}

TEST_F(PaintScrollTest, CellsOutsideTheClipBoxAreSkipped) {
  auto grid = MakeGrid(6, 6, 1, 1);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) grid->FormatCellText(r, c, "%d,%d", r, c);
  RecordingDeviceContext dc;
  dc.clip = platform::Rect{100, 40, 149, 59};  // just cell (2, 2)
  grid->OnDraw(&dc);
  const auto texts = dc.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2,2"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "4,4"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "2,4"), texts.end());
  dc.calls.clear();
  // Without any clip box the grid draws nothing at all, not even its background.
  dc.clip.reset();
  grid->OnDraw(&dc);
  EXPECT_TRUE(dc.calls.empty());
}

TEST_F(PaintScrollTest, ARedrawnCellKeepsItsGridLinesAFixedOneGetsNone) {
  auto grid = MakeGrid(4, 4, 1, 1);
  host.provideClientDC = true;
  ASSERT_TRUE(grid->RedrawCell(2, 2, nullptr));
  std::vector<std::vector<platform::Point>> lines;
  for (const auto& call : host.clientDC.Of(Op::Polyline))
    if (call.color == 0xC0C0C0) lines.push_back(call.points);
  // The cell covers 100 to 149 by 40 to 59, so its lines sit on y = 59 and x = 149. Their end
  // points lie one past the cell, as a GDI polyline leaves out its last pixel.
  EXPECT_EQ(lines, (std::vector<std::vector<platform::Point>>{{{100, 59}, {150, 59}}, {{149, 40}, {149, 60}}}));
  host.clientDC.calls.clear();
  ASSERT_TRUE(grid->RedrawCell(0, 2, nullptr));
  for (const auto& call : host.clientDC.Of(Op::Polyline)) EXPECT_NE(call.color, 0xC0C0C0u);
  // Without a context at hand the cell is repainted later instead.
  host.provideClientDC = false;
  host.invalidations.clear();
  grid->RedrawCell(2, 2, nullptr);
  ASSERT_EQ(host.invalidations.size(), 1u);
  EXPECT_EQ(host.invalidations[0].rect, (platform::Rect{100, 40, 150, 60}));
}

TEST_F(PaintScrollTest, ColourChangeFollowsOnlyUntouchedColours) {
  auto grid = MakeGrid(3, 3, 1, 1);
  grid->GetDefaultCell(true, false)->SetBackColor(0x00FF00);  // owner's own colour
  sys.colors[platform::SysColor::Window] = 0x101010;
  sys.colors[platform::SysColor::WindowText] = 0x202020;
  sys.colors[platform::SysColor::Shadow3D] = 0x303030;
  // Changing sys alone does not reach a grid already made; this call makes it take over the new
  // colours, and the fixed row's colour set above must survive it.
  grid->OnSysColorChange();
  EXPECT_EQ(grid->GetDefaultCell(false, false)->GetBackColor(), 0x101010u);
  EXPECT_EQ(grid->GetDefaultCell(false, false)->GetForeColor(), 0x202020u);
  EXPECT_EQ(grid->GetDefaultCell(true, false)->GetBackColor(), 0x00FF00u);
  EXPECT_EQ(grid->GetDefaultCell(false, true)->GetBackColor(), 0xE0E0E0u);  // 3D face stays
  EXPECT_EQ(grid->GetGridBkColor(), 0x303030u);
}

TEST_F(PaintScrollTest, ScrollCellIntoViewBringsAFarCellIn) {
  auto grid = MakeGrid(40, 40, 1, 1);
  grid->ScrollCellIntoView(30, 25);
  // The two visibility checks must agree after a jump along both axes. Going back to (1,1) then
  // tests the opposite direction.
  EXPECT_TRUE(grid->IsCellOnScreen(30, 25));
  const CCellSpan span = grid->GetVisibleScrollRange(nullptr, false);
  EXPECT_TRUE(span.Contains(30, 25));
  grid->ScrollCellIntoView(1, 1);
  EXPECT_EQ(grid->GetTopLeftScrollCell(false), CCellID(1, 1));
}

}  // namespace
