#pragma once
// The page renderers without widgets: each turns one page's values into the
// description the form view applies. File 1 always goes first (left, row 0).
#include <cstdint>
#include <string>

#include "tunefile/kvx.h"
#include "Comparison/view/page_description.h"

namespace tune::view {

// --- value, text and pin-group pages ---
PageDescription HeaderPage(std::string title, PageId id);
PageDescription CheckPairPage(std::string title, PageId id, std::string caption, int32_t value1, int32_t value2);
// Both values formatted by one printf format for one double, in the "C" locale.
PageDescription NumberPairPage(std::string title, PageId id, const std::string& format, float value1, float value2);
PageDescription TextPairPage(std::string title, PageId id, std::string text1, std::string text2);
// The four pages of one embedded IOFunction (io1/io2: its 68 bytes in each
// file), chosen by id - baseId: header, enabled, type, ECU pin. Any other
// offset is a page of nothing (Outcome::Silent).
PageDescription PinGroupPage(const std::string& title, PageId baseId, PageId id, const uint8_t* io1,
                             const uint8_t* io2, const CKVX& file1, const CKVX& file2);

// An unsigned field as a number page shows it: unsigned, rounded to single precision.
inline float UnsignedAsFloat(uint32_t v) { return static_cast<float>(v); }

// --- tables ---
// printf format of a cell with automatic decimals.
std::string FormatForValue(float v);
// Colour of the difference a - b against its group's extremes: white for none,
// red shades above, blue shades below, the extremes fully saturated. A
// non-finite difference is neither: it shows the neutral colour.
platform::ColorRef DiffColour(float maxPos, float maxNeg, float a, float b);
platform::ColorRef DiffColourOfDelta(float maxPos, float maxNeg, float delta);
inline constexpr platform::ColorRef kWhite = platform::Rgb(255, 255, 255);
inline constexpr platform::ColorRef kNeutralColour = platform::Rgb(212, 212, 212);

struct TableShape {
  TableGrid grid;
  int rows;
  int cols;
};
TableShape ShapeOf(TableGrid grid);

// The arrays of one table page, dense and row-major (row t at t * cols).
struct TableArgs {
  const float* cells1;
  const float* cells2;
  std::string cellFormat;
  const float* x1;
  const float* x2;
  std::string xFormat;
  const float* y1;
  const float* y2;
  std::string yFormat;
  bool autoDecimals = false;  // honoured by the 16 x 16 and 31 x 31 grids only
};
PageDescription TablePage(std::string title, PageId id, TableGrid grid, const TableArgs& args, DisplayMode mode);

// --- curves and rows ---
struct CurveArgs {
  const float* values1;
  const float* values2;
  GraphAxis y;            // title, units, formats, min, max, its options, scale
  const float* xs1;       // null: evenly spread over the x range
  const float* xs2;
  GraphAxis x;  // title, units, formats, min, max; always with title, labels, kept to the breakpoints
};
PageDescription CurvePage(std::string title, PageId id, const CurveArgs& args);
// A user curve of the Advanced section: axis titles from the channel and the
// table type, range from the breakpoints.
PageDescription UserCurvePage(std::string title, PageId id, const float* values1, const float* values2,
                              int32_t tableType, const float* xs1, const float* xs2, int32_t axisChannel,
                              const KVXData& file1);
PageDescription RowPage(std::string title, PageId id, const std::string& format, const float* values1,
                        const float* values2);

}  // namespace tune::view
