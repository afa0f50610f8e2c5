#pragma once
// What one comparison page shows, worked out from the two tunes and the
// display mode without any widget. The form view only applies it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "platform/gdi_types.h"

namespace tune::view {

using doc::kNoPage;
using doc::PageId;

// How table pages show their cells: the checked radio button's id minus 1016.
enum class DisplayMode : int32_t { KVX1Base = 0, KVX2Base = 1, Delta = 2, Percent = 3 };

// What the loader decided for an id.
enum class Outcome : uint8_t {
  Drawn,     // the page is drawn (a refusal of way A is drawn as its header)
  KeepPane,  // refused without a page: the box only, pane and current page stay
  NotFound,  // "View::LoadPage - not found"
  Silent,    // an id of a numbering scheme that names no page: nothing at all
};

enum class PageKind : uint8_t { Header, CheckPair, NumberPair, TextPair, Table, Curve, Row };

// A comparability box: shown before the page, or after it (a notice).
struct PageMessage {
  enum class When : uint8_t { Before, After };
  std::string text;
  std::string caption;
  When when = When::Before;
  bool operator==(const PageMessage&) const = default;
};

// The six table grids of the form.
enum class TableGrid : uint8_t { G16x16, G16x31, G31x31, G8x16, G6x6, G8x8 };

// One cell text (and its background) in grid coordinates.
struct GridCellText {
  int row = 0;
  int col = 0;
  std::string text;
  platform::ColorRef colour = platform::kColorDefault;
};

struct TableView {
  TableGrid grid = TableGrid::G16x16;
  int rows = 0;  // of the table; the grid has one more row (the x axis) and column (the y axis)
  int cols = 0;
  std::vector<GridCellText> cells;  // every cell but the bottom-left corner
  // Grid coordinates: table row t is grid row rows-1-t; the x axis is grid row `rows`.
  const GridCellText* At(int row, int col) const {
    for (const auto& c : cells)
      if (c.row == row && c.col == col) return &c;
    return nullptr;
  }
};

// The arguments of one graph axis as the graph takes them. Each axis takes
// three options: the title and the labels shown, and on the y axis automatic
// scaling, on the x axis a range kept to the breakpoints. The x-only option
// comes last: values listed in order fill title to scale.
struct GraphAxis {
  std::string title;
  std::string units;
  std::string valueFormat;
  std::string labelFormat;
  double min = 0;
  double max = 0;
  uint8_t showTitle = 0;
  uint8_t showLabels = 0;
  uint8_t autoScale = 0;           // y only
  int scale = 1;                   // y only
  uint8_t limitToBreakpoints = 0;  // x only
};

inline constexpr int kCurvePoints = 16;
using CurveArray = std::array<float, kCurvePoints>;
using CurveRowTexts = std::array<std::array<std::string, kCurvePoints>, 2>;  // [file][point]

// A curve page (graph, value grid 3000, breakpoint grid 3001) or a row page
// (value grid 3000 only).
struct CurveView {
  bool withGraph = true;  // false: a row page
  GraphAxis x;
  GraphAxis y;
  CurveArray values1{};
  CurveArray values2{};
  std::optional<CurveArray> xs1;  // empty: points spread evenly over the x range
  std::optional<CurveArray> xs2;
  std::optional<std::array<float, 2>> fixedRange;  // set after the axes: lo, hi
  CurveRowTexts valueTexts;                        // grid 3000
  CurveRowTexts breakpointTexts;                   // grid 3001 (curves only)
};

struct PageDescription {
  Outcome outcome = Outcome::NotFound;
  std::optional<PageMessage> message;
  PageId id = kNoPage;
  std::string title;
  PageKind kind = PageKind::Header;
  // CheckPair: the one caption and each box's state.
  std::string caption;
  bool checked1 = false;
  bool checked2 = false;
  // NumberPair and TextPair: the two value texts.
  std::string text1;
  std::string text2;
  TableView table;
  CurveView curve;
};

}  // namespace tune::view
