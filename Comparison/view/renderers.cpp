/*
 * Turns pairs of values from two files into page descriptions, without touching a widget. The
 * builders start from HeaderPage, which sets outcome, id and title, then set their own kind and
 * fill the fields that go with it. TablePage works in two passes: it first collects the shown
 * values and the extremes of each group, then formats and colours them, because a shade depends on
 * the largest differences of the whole group. UserCurvePage only prepares arguments and hands them
 * to CurvePage.
 */
#include "Comparison/view/renderers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Comparison/controls/c_locale_text.h"
#include "tunefile/io_function.h"
#include "Comparison/view/data_log_channel_name.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/pin_location_text.h"

namespace tune::view {

namespace {

std::string FormatOne(const std::string& format, double v) { return FormatC(format.c_str(), v); }

// Copies the bytes because a record gives no promise of alignment. The caller makes sure that four
// bytes are there at the offset.
int32_t Int32At(const uint8_t* record, uint32_t offset) {
  int32_t v;
  std::memcpy(&v, record + offset, sizeof v);
  return v;
}

// 255 - 255 * ratio, truncated toward zero and kept inside a colour channel.
int Shade(double ratio) {
  const double s = std::trunc(255.0 - 255.0 * ratio);
  if (!(s > 0)) return 0;  // NaN too
  return s > 255 ? 255 : static_cast<int>(s);
}

// Positive differences shade toward red, negative ones toward blue, each against its own extreme.
// With d 2 and maxPos 4 the ratio is 0.5, Shade gives 127 and the colour is (255, 127, 127). An
// extreme of zero gives the full colour instead of a division by zero.
platform::ColorRef ColourOf(double d, float maxPos, float maxNeg) {
  if (!std::isfinite(d)) return kNeutralColour;
  if (d == 0) return kWhite;
  if (d > 0) {
    const int s = Shade(maxPos > 0 ? d / maxPos : 1.0);
    return platform::Rgb(255, s, s);
  }
  const int s = Shade(maxNeg < 0 ? d / maxNeg : 1.0);
  return platform::Rgb(s, s, 255);
}

}  // namespace

PageDescription HeaderPage(std::string title, PageId id) {
  PageDescription p;
  p.outcome = Outcome::Drawn;
  p.id = id;
  p.title = std::move(title);
  p.kind = PageKind::Header;
  return p;
}

PageDescription CheckPairPage(std::string title, PageId id, std::string caption, int32_t value1, int32_t value2) {
  PageDescription p = HeaderPage(std::move(title), id);
  p.kind = PageKind::CheckPair;
  p.caption = std::move(caption);
  p.checked1 = value1 != 0;
  p.checked2 = value2 != 0;
  return p;
}

PageDescription NumberPairPage(std::string title, PageId id, const std::string& format, float value1, float value2) {
  PageDescription p = HeaderPage(std::move(title), id);
  p.kind = PageKind::NumberPair;
  p.text1 = FormatOne(format, static_cast<double>(value1));
  p.text2 = FormatOne(format, static_cast<double>(value2));
  return p;
}

PageDescription TextPairPage(std::string title, PageId id, std::string text1, std::string text2) {
  PageDescription p = HeaderPage(std::move(title), id);
  p.kind = PageKind::TextPair;
  p.text1 = std::move(text1);
  p.text2 = std::move(text2);
  return p;
}

PageDescription PinGroupPage(const std::string& title, PageId baseId, PageId id, const uint8_t* io1,
                             const uint8_t* io2, const CKVX& file1, const CKVX& file2) {
  // The distance from baseId picks the page of the group. A distance outside 0 to 3, negative ones
  // included, ends in the Silent description.
  switch (static_cast<int64_t>(id) - baseId) {
    case 0:
      return HeaderPage(title, id);
    case 1:
      return CheckPairPage(title + " - Enabled", id, "Enabled", Int32At(io1, iofn::kEnabled),
                           Int32At(io2, iofn::kEnabled));
    case 2:
      return TextPairPage(title + " - Type", id, PinTypeText(Int32At(io1, iofn::kType)),
                          PinTypeText(Int32At(io2, iofn::kType)));
    case 3:
      return TextPairPage(title + "- ECU Pin", id, PinLocationText(file1.pins, Int32At(io1, iofn::kEcuPin)),
                          PinLocationText(file2.pins, Int32At(io2, iofn::kEcuPin)));
    default: {
      PageDescription p;
      p.outcome = Outcome::Silent;
      return p;
    }
  }
}

std::string FormatForValue(float v) {
  const double d = v;
  if (d <= 9.995) return "%.2f";
  if (d <= 99.95) return "%.1f";
  return "%.0f";
}

platform::ColorRef DiffColour(float maxPos, float maxNeg, float a, float b) {
  return ColourOf(static_cast<double>(a) - static_cast<double>(b), maxPos, maxNeg);
}

// The delta counts from file 1 to file 2, the shading from file 2 to file 1, hence the sign
// change. A delta of +10 becomes -10 and is shaded blue against maxNeg.
platform::ColorRef DiffColourOfDelta(float maxPos, float maxNeg, float delta) {
  const float d = -delta;
  return ColourOf(d, maxPos, maxNeg);
}

TableShape ShapeOf(TableGrid grid) {
  switch (grid) {
    case TableGrid::G16x16: return {grid, 16, 16};
    case TableGrid::G16x31: return {grid, 16, 31};
    case TableGrid::G31x31: return {grid, 31, 31};
    case TableGrid::G8x16: return {grid, 8, 16};
    case TableGrid::G6x6: return {grid, 6, 6};
    case TableGrid::G8x8: return {grid, 8, 8};
  }
  // A value outside the enum gets an empty shape, for which TablePage adds no cells.
  return {grid, 0, 0};
}

namespace {

// One value of one group, as the display mode shows and colours it.
struct Shown {
  float v;   // the number written
  float d;   // the difference that shades it
  float f1;
  float f2;
};

// For f1 10 and f2 12, KVX1Base shows 10 with difference -2, KVX2Base 12 with 2, Delta 2 with -2
// and Percent 20 with -20. So only KVX2Base turns the colour round.
Shown ShowValue(DisplayMode mode, float f1, float f2) {
  switch (mode) {
    case DisplayMode::KVX1Base: return {f1, f1 - f2, f1, f2};
    case DisplayMode::KVX2Base: return {f2, f2 - f1, f1, f2};
    case DisplayMode::Delta: return {f2 - f1, f1 - f2, f1, f2};
    case DisplayMode::Percent: {
      // Equal values are no change, even when both are zero; a change from
      // zero has no finite percentage and stays non-finite.
      const float p = f1 == f2 ? 0.0f
                               : static_cast<float>((static_cast<double>(f2) - static_cast<double>(f1)) /
                                                    static_cast<double>(f1) * 100.0);
      return {p, -p, f1, f2};
    }
  }
  return {f1, f1 - f2, f1, f2};
}

struct Extremes {
  float maxPos = 0;
  float maxNeg = 0;
  // Non-finite differences are left out, since one infinity would flatten the shades of its whole
  // group. Both extremes start at zero, so maxPos is never negative and maxNeg never positive.
  void Take(float d) {
    if (!std::isfinite(d)) return;
    if (d >= maxPos) maxPos = d;
    if (d <= maxNeg) maxNeg = d;
  }
};

// The operand order has to give the same sign as Shown::d, from which the extremes were taken. The
// difference is taken again in double and can pass the float extreme by a rounding error; Shade
// clamps that.
platform::ColorRef ColourFor(DisplayMode mode, const Shown& s, const Extremes& e) {
  switch (mode) {
    case DisplayMode::KVX2Base: return DiffColour(e.maxPos, e.maxNeg, s.f2, s.f1);
    case DisplayMode::Percent: return DiffColourOfDelta(e.maxPos, e.maxNeg, s.v);
    default: return DiffColour(e.maxPos, e.maxNeg, s.f1, s.f2);
  }
}

}  // namespace

// The y arrays hold one value per row, the x arrays one per column, and the cells lie row after
// row.
PageDescription TablePage(std::string title, PageId id, TableGrid grid, const TableArgs& args, DisplayMode mode) {
  PageDescription p = HeaderPage(std::move(title), id);
  p.kind = PageKind::Table;
  const TableShape shape = ShapeOf(grid);
  const int R = shape.rows, C = shape.cols;
  const bool autoDecimals = args.autoDecimals && (grid == TableGrid::G16x16 || grid == TableGrid::G31x31);
  p.table.grid = grid;
  p.table.rows = R;
  p.table.cols = C;

  // The group is also the index into extremes, so axes and cells are shaded independently.
  enum Group { kY, kX, kCells };
  struct Pending {
    int row, col;
    Group group;
    Shown shown;
  };
  std::vector<Pending> pending;
  pending.reserve(static_cast<size_t>((R + 1) * (C + 1)));
  Extremes extremes[3];
  auto add = [&](int row, int col, Group g, float f1, float f2) {
    const Shown s = ShowValue(mode, f1, f2);
    extremes[g].Take(s.d);
    pending.push_back({row, col, g, s});
  };
  for (int g = 0; g < R; ++g) {
    // The last data row is shown at the top: with 16 rows, grid row 0 reads data row 15. Column 0
    // holds the y axis and the row below the cells the x axis; their shared corner gets no entry.
    const int t = R - 1 - g;
    add(g, 0, kY, args.y1[t], args.y2[t]);
    for (int c = 0; c < C; ++c) add(g, c + 1, kCells, args.cells1[t * C + c], args.cells2[t * C + c]);
  }
  for (int c = 0; c < C; ++c) add(R, c + 1, kX, args.x1[c], args.x2[c]);

  p.table.cells.reserve(pending.size());
  for (const Pending& e : pending) {
    // FormatForValue returns by value; binding the result to this const reference keeps it alive
    // for the loop body.
    const std::string& format = e.group == kY   ? args.yFormat
                                : e.group == kX ? args.xFormat
                                : autoDecimals  ? FormatForValue(e.shown.v)
                                                : args.cellFormat;
    p.table.cells.push_back({e.row, e.col, FormatOne(format, static_cast<double>(e.shown.v)),
                             ColourFor(mode, e.shown, extremes[e.group])});
  }
  return p;
}

namespace {

void FillRows(CurveRowTexts& texts, const std::string& format, const float* a, const float* b) {
  for (int i = 0; i < kCurvePoints; ++i) {
    texts[0][i] = FormatOne(format, static_cast<double>(a[i]));
    texts[1][i] = FormatOne(format, static_cast<double>(b[i]));
  }
}

CurveArray Copy16(const float* v) {
  CurveArray a{};
  std::copy(v, v + kCurvePoints, a.begin());
  return a;
}

}  // namespace

// The value arrays must hold kCurvePoints floats. A breakpoint array may be null; that file's
// breakpoint texts are then spread evenly over the x axis range.
PageDescription CurvePage(std::string title, PageId id, const CurveArgs& args) {
  PageDescription p = HeaderPage(std::move(title), id);
  p.kind = PageKind::Curve;
  CurveView& c = p.curve;
  c.withGraph = true;
  c.y = args.y;
  c.x = args.x;
  // The graph's x axis always shows its title and labels and keeps to the
  // breakpoints; the flags a page passes have never changed that.
  c.x.showTitle = c.x.showLabels = c.x.limitToBreakpoints = 1;
  c.values1 = Copy16(args.values1);
  c.values2 = Copy16(args.values2);
  if (args.xs1) c.xs1 = Copy16(args.xs1);
  if (args.xs2) c.xs2 = Copy16(args.xs2);
  FillRows(c.valueTexts, c.y.valueFormat, args.values1, args.values2);
  for (int i = 0; i < kCurvePoints; ++i) {
    // Dividing by 15 puts point 0 on min and point 15 on max: for a range of 0 to 30, point 3
    // reads 6.
    const double even = c.x.min + (c.x.max - c.x.min) * i / 15.0;
    c.breakpointTexts[0][i] = FormatOne(c.x.valueFormat, args.xs1 ? static_cast<double>(args.xs1[i]) : even);
    c.breakpointTexts[1][i] = FormatOne(c.x.valueFormat, args.xs2 ? static_cast<double>(args.xs2[i]) : even);
  }
  return p;
}

// Unlike in CurvePage, both breakpoint arrays are required, because the axis limits are read from
// them. The range spans both files if breakpoints ascend: 500 to 6000 and 800 to 7000 give 500 to
// 7000. The axis title comes from file 1 alone.
PageDescription UserCurvePage(std::string title, PageId id, const float* values1, const float* values2,
                              int32_t tableType, const float* xs1, const float* xs2, int32_t axisChannel,
                              const KVXData& file1) {
  CurveArgs a{};
  a.values1 = values1;
  a.values2 = values2;
  a.y = {.title = TableTypeText(tableType),
         .units = "",
         .valueFormat = "%.2f",
         .labelFormat = "%.2f",
         .min = -99999.0,
         .max = 999999.0,
         .showTitle = 1,
         .showLabels = 1,
         .autoScale = 1,
         .scale = 1};
  a.xs1 = xs1;
  a.xs2 = xs2;
  a.x = {.title = DataLogChannelName(file1, axisChannel),
         .units = "",
         .valueFormat = "%.2f",
         .labelFormat = "%.2f",
         .min = static_cast<double>(std::min(xs1[0], xs2[0])),
         .max = static_cast<double>(std::max(xs1[15], xs2[15])),
         .showTitle = 1,
         .showLabels = 1,
         .limitToBreakpoints = 1};
  return CurvePage(std::move(title), id, a);
}

// Uses the curve fields for the values alone: no graph, and the axes and breakpoint texts stay at
// their defaults.
PageDescription RowPage(std::string title, PageId id, const std::string& format, const float* values1,
                        const float* values2) {
  PageDescription p = HeaderPage(std::move(title), id);
  p.kind = PageKind::Row;
  p.curve.withGraph = false;
  p.curve.values1 = Copy16(values1);
  p.curve.values2 = Copy16(values2);
  FillRows(p.curve.valueTexts, format, values1, values2);
  return p;
}

}  // namespace tune::view
