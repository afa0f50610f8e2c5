#pragma once
// The form in which every section writes its page bodies: one row per page,
// or per family of pages sharing one body, in page-id order. Rows are plain
// data; a page that needs code names a function (Body::Code). The loader
// finds a row by table index, never by search.
//
// A section's table covers the ids after its header page without a gap: row
// k covers `count` ids starting where row k-1 ended, and the last row ends
// with the block. Each row names its first id, and every table is checked
// against that numbering where it is defined, so a row out of place or a
// renumbering fails the build.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tunefile/section_id.h"
#include "Comparison/view/page_description.h"

namespace tune {
class CKVX;
}

namespace tune::view::pages {

using OptionText = std::string (*)(int32_t code);

enum class Body : uint8_t {
  Header,    // title only
  Check,     // ShowCheckPair: int32 field with `caption`
  Number,    // ShowNumberPair: Int32/UInt32/Float field in printf `format`
  Text,      // ShowTextPair: Char field of `size` characters
  Option,    // ShowTextPair: int32 code through `option`
  Channel,   // ShowTextPair: int32 data-log channel id, each file naming it by its own channels
  PinGroup,  // the four pages of the IOFunction at the field (count 4)
  Table,     // a table renderer, `table`
  Curve,     // ShowCurveCompare, `curve`
  Row,       // ShowRowCompare: float[16] at the field in `format`
  Code,      // a named page body, `code`
  Nothing,   // an id of the numbering that shows nothing (no box, no change)
};

enum class Value : uint8_t { None, Int32, UInt32, Float, Char };

// How a page goes on after its comparability box.
enum class Way : uint8_t {
  Refuse,      // A: a header page with the check's title; the page becomes current
  RefuseKeep,  // B: nothing more; pane and current page stay
  Warn,        // C: the page is drawn all the same
  Notice,      // D: the page is drawn first, the box follows
};

// A place in a tune: record and byte offset from the record's first byte.
// `follows` fields move with the family index (and the channel of a channel
// page); fixed ones (an axis borrowed from another section) do not.
struct Where {
  SectionId record = SectionId::Global;
  uint32_t offset = 0;
  bool follows = true;
};
constexpr Where At(SectionId record, uint32_t offset) { return {record, offset, true}; }
constexpr Where Fixed(SectionId record, uint32_t offset) { return {record, offset, false}; }

// An array of floats shown densely. `rowStride` > 0: rows stored that many
// floats apart (a 16 x 16 corner of a 31-wide store); `step` 2: every other
// value of a longer axis.
struct ArraySpec {
  Where at;
  uint32_t step = 1;
  uint32_t rowStride = 0;
};

// The comparability test: the two files' controlling fields must be equal.
struct CheckSpec {
  Where field;
  uint32_t size;  // bytes compared
  const char* caption;
  const char* text;
  Way way;
  const char* refusedTitle = nullptr;  // way A: null shows the page's own title
};

struct TableSpec {
  TableGrid grid;
  ArraySpec cells;
  const char* cellFormat;
  ArraySpec x;
  const char* xFormat;
  ArraySpec y;
  const char* yFormat;
  bool autoDecimals = false;
};

// A curve's axis as its page names it; the graph's options as in GraphAxis.
struct AxisSpec {
  const char* title;
  const char* units;
  const char* valueFormat;
  const char* labelFormat;
  float min;
  float max;
  uint8_t showTitle = 0;
  uint8_t showLabels = 0;
  uint8_t autoScale = 0;           // y only
  int scale = 1;                   // y only
  uint8_t limitToBreakpoints = 0;  // x only
};

struct CurveSpec {
  ArraySpec values{};
  AxisSpec y{};
  bool hasBreakpoints = false;
  ArraySpec breakpoints{};  // when hasBreakpoints
  AxisSpec x{};
  bool fixedRange = false;  // after drawing: the graph's y scale always takes in [fixedLo, fixedHi]
  float fixedLo = 0;
  float fixedHi = 0;
};

struct PageContext;
using CodeBody = PageDescription (*)(const PageContext& ctx);

struct PageRow {
  PageId id = kNoPage;  // the first id covered (a channel page: its field number)
  int32_t count = 1;    // ids covered: 1 for a page, n for a family
  Body body = Body::Header;
  const char* titleHead = "";  // the title's opening, shared by a set of families
  const char* title = "";      // after titleHead; a family's "%i" takes index + titleBase
  Where field{};
  Value value = Value::None;
  uint32_t size = 0;      // Char: capacity
  uint32_t stride = 0;    // family: bytes between members
  const char* caption = "";  // Check: the check boxes' caption
  const char* format = "";   // Number and Row: the printf format of each value
  OptionText option = nullptr;
  const TableSpec* table = nullptr;
  const CurveSpec* curve = nullptr;
  const CheckSpec* check = nullptr;
  CodeBody code = nullptr;
  int32_t titleBase = 1;
};

// --- row builders, so a section's table reads as a list ---
constexpr PageRow Header(const char* title) { return {.body = Body::Header, .title = title}; }
constexpr PageRow Check(const char* title, Where f, const char* caption) {
  return {.body = Body::Check, .title = title, .field = f, .value = Value::Int32, .caption = caption};
}
constexpr PageRow Number(const char* title, Where f, Value v, const char* format) {
  return {.body = Body::Number, .title = title, .field = f, .value = v, .format = format};
}
constexpr PageRow Text(const char* title, Where f, uint32_t capacity) {
  return {.body = Body::Text, .title = title, .field = f, .value = Value::Char, .size = capacity};
}
constexpr PageRow Option(const char* title, Where f, OptionText fn) {
  return {.body = Body::Option, .title = title, .field = f, .value = Value::Int32, .option = fn};
}
constexpr PageRow Channel(const char* title, Where f) {
  return {.body = Body::Channel, .title = title, .field = f, .value = Value::Int32};
}
constexpr PageRow Pins(const char* title, Where ioFunction) {
  return {.count = 4, .body = Body::PinGroup, .title = title, .field = ioFunction};
}
constexpr PageRow Table(const char* title, const TableSpec& spec, const CheckSpec* check = nullptr) {
  return {.body = Body::Table, .title = title, .table = &spec, .check = check};
}
constexpr PageRow Curve(const char* title, const CurveSpec& spec) {
  return {.body = Body::Curve, .title = title, .curve = &spec};
}
constexpr PageRow Row(const char* title, Where values, const char* format) {
  return {.body = Body::Row, .title = title, .field = values, .value = Value::Float, .format = format};
}
constexpr PageRow Code(const char* title, CodeBody body) { return {.body = Body::Code, .title = title, .code = body}; }
constexpr PageRow Nothing() { return {.body = Body::Nothing}; }
// Ids one member of a row takes: four for a pin group, one otherwise.
constexpr int32_t IdsPerMember(const PageRow& row) { return row.body == Body::PinGroup ? 4 : 1; }
// A family of n members `stride` bytes apart, numbered from titleBase (a
// family of pin groups takes four ids per member).
constexpr PageRow Family(PageRow row, int32_t n, uint32_t stride, int32_t titleBase = 1) {
  row.count = n * IdsPerMember(row);
  row.stride = stride;
  row.titleBase = titleBase;
  return row;
}
constexpr PageRow WithCheck(PageRow row, const CheckSpec& check) {
  row.check = &check;
  return row;
}
// The row as the table's row for `id` (a family's first id).
constexpr PageRow Id(PageId id, PageRow row) {
  row.id = id;
  return row;
}

// The index of the first row whose id is not the one the loader gives it
// (`first` for row 0, then where the row before ended), rows.size() when the
// ids run on to `last` but not exactly, and -1 when every row is in place.
constexpr std::ptrdiff_t FirstMisnumberedRow(std::span<const PageRow> rows, PageId first, PageId last) {
  PageId next = first;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].id != next) return static_cast<std::ptrdiff_t>(i);
    next += rows[i].count;
  }
  return next == last + 1 ? -1 : static_cast<std::ptrdiff_t>(rows.size());
}

// Everything a page body sees.
struct PageContext {
  const CKVX& file1;
  const CKVX& file2;
  DisplayMode mode;
  PageId id;
  PageId first;    // the member's first id (a pin group's base)
  int32_t index;   // the family member (0 for a single page)
  uint32_t shift;  // bytes added to every following field: family index x stride, plus a channel's start
  const PageRow& row;
  std::string title;  // formatted
};

// One section's page table.
struct SectionPages {
  std::span<const PageRow> rows;
};

}  // namespace tune::view::pages
