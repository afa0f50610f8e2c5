/*
 * Turns a page id into a PageDescription of two tunes without touching a widget. DescribePage
 * finds the block that holds the id, answers header ids itself and passes the rest to FromTable;
 * ids from io::kSectionPage up go through InputsOutputs first. FromTable finds the row and family
 * member in a prebuilt index and packs them into a PageContext. DescribeRow then runs the row's
 * check, and DrawRow reads both files and calls a renderer. An id that leads to no page comes back
 * as an outcome, not an error.
 */
#include "Comparison/view/page_loader.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "Comparison/view/data_log_channel_name.h"
#include "Comparison/view/option_texts.h"
#include "tunefile/io_function.h"
#include "tunefile/io_layout.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view {

namespace {

using namespace pages;

// A section's header page shows its present flags when the section is optional.
constexpr PageBlock kBlocks[] = {
    {0, 28, "Global DWX", OptionalSlot(SectionId::Global), &kGlobalPages},
    {1000, 1034, "Fuel DWX", OptionalSlot(SectionId::Fuel), &kFuelPages},
    {2000, 2020, "Sensor DWX", OptionalSlot(SectionId::Sensor), &kSensorPages},
    {3000, 3582, "System DWX", OptionalSlot(SectionId::System), &kSystemPages},
    {4000, 4035, "Idle DWX", OptionalSlot(SectionId::Idle), &kIdlePages},
    {5000, 5010, "Spark DWX", OptionalSlot(SectionId::Spark), &kSparkPages},
    {7000, 7168, "Boost DWX", OptionalSlot(SectionId::Boost), &kBoostPages},
    {8000, 8038, "Water/Methanol DWX", OptionalSlot(SectionId::WM), &kWaterMethPages},
    {9000, 9582, "Nitrous DWX", OptionalSlot(SectionId::Nitrous), &kNitrousPages},
    {10000, 10119, "Transmission DWX", OptionalSlot(SectionId::Transmission), &kTransmissionPages},
    {11000, 11054, "Drive By Wire DWX", OptionalSlot(SectionId::DBW), &kDbwPages},
    {12000, 12067, "Traction DWX", OptionalSlot(SectionId::Traction), &kTractionPages},
    {13000, 13676, "Advanced DWX", OptionalSlot(SectionId::Advanced), &kAdvancedPages},
    {13741, 14018, nullptr, -1, &kAdvancedUpperPages},  // 13677-13740 is a hole
};
// Inputs/Outputs has no entry in kBlocks, so the slot of its present flag is looked up here for
// the section page.
constexpr int kIOSlot = Record(SectionId::IO).slot;

// Every block hands its table the ids the table's rows carry: its rows start
// after its header and end with it.
struct BlockTable {
  const SectionPages* pages;
  IdRange ids;
};
// Listed in the order of kBlocks, because the check below pairs the two arrays by position. A new
// block needs an entry at the same place in both.
constexpr BlockTable kBlockTables[] = {
    {&kGlobalPages, kGlobalIds},     {&kFuelPages, kFuelIds},
    {&kSensorPages, kSensorIds},     {&kSystemPages, kSystemIds},
    {&kIdlePages, kIdleIds},         {&kSparkPages, kSparkIds},
    {&kBoostPages, kBoostIds},       {&kWaterMethPages, kWaterMethIds},
    {&kNitrousPages, kNitrousIds},   {&kTransmissionPages, kTransmissionIds},
    {&kDbwPages, kDbwIds},           {&kTractionPages, kTractionIds},
    {&kAdvancedPages, kAdvancedIds}, {&kAdvancedUpperPages, kAdvancedUpperIds},
};
// Runs at compile time, so a block whose ids drift from its table's stops the build. Fuel spans
// 1000 to 1034 with a header, so kFuelIds must run from 1001 to 1034; the block at 13741 has no
// header, so its ids must start at 13741 itself.
constexpr bool BlocksGiveTheirTablesTheirIds() {
  if (std::size(kBlocks) != std::size(kBlockTables)) return false;
  for (size_t b = 0; b < std::size(kBlocks); ++b) {
    const PageBlock& block = kBlocks[b];
    const BlockTable& table = kBlockTables[b];
    if (block.pages != table.pages || block.first + (block.headerTitle ? 1 : 0) != table.ids.first ||
        block.last != table.ids.last)
      return false;
  }
  return true;
}
static_assert(BlocksGiveTheirTablesTheirIds());

// Block of each thousand of ids below 15000; -1 for none. The 13000s hold
// two blocks; the upper one is the next entry.
constexpr int kThousands[15] = {0, 1, 2, 3, 4, 5, -1, 6, 7, 8, 9, 10, 11, 12, 13};

// Row of each id of a table, and the id's place in that row's family,
// built once per table: position k describes the table's k-th id.
class RowIndex {
 public:
  struct Entry {
    uint16_t row;
    // Counts ids within the row, not family members; FromTable divides it by the ids each member
    // takes.
    uint16_t member;
  };
  // Unrolls the rows in order: counts 1, 3, 1 give (0,0), (1,0), (1,1), (1,2), (2,0), so k = 3
  // finds row 1, place 2. A row with count 0 takes no position.
  explicit RowIndex(std::span<const PageRow> rows) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (int32_t k = 0; k < rows[r].count; ++k)
        index_.push_back({static_cast<uint16_t>(r), static_cast<uint16_t>(k)});
  }
  // Null past the table.
  const Entry* At(int32_t k) const { return k >= 0 && static_cast<size_t>(k) < index_.size() ? &index_[k] : nullptr; }

 private:
  std::vector<Entry> index_;
};

// Tables by number: the blocks in order, then the input and output channel tables.
constexpr int kInputTable = static_cast<int>(std::size(kBlocks));
constexpr int kOutputTable = kInputTable + 1;

// `table` must be 0 to kOutputTable. The two channel numbers lie past the end of kBlocks, so they
// are caught before the array is indexed.
const SectionPages& TableOf(int table) {
  if (table == kInputTable) return kInputChannelPages;
  if (table == kOutputTable) return kOutputChannelPages;
  return *kBlocks[table].pages;
}

const RowIndex& IndexOf(int table) {
  // Made on first use; the tables are fixed for the run.
  static const std::vector<RowIndex> indices = [] {
    std::vector<RowIndex> v;
    // The bound is inclusive, as kOutputTable is itself the last table number.
    for (int t = 0; t <= kOutputTable; ++t) v.emplace_back(TableOf(t).rows);
    return v;
  }();
  return indices[static_cast<size_t>(table)];
}

// Everything but the outcome keeps its default, so the page has no message and its id is kNoPage.
PageDescription WithOutcome(Outcome o) {
  PageDescription p;
  p.outcome = o;
  return p;
}

// Draws the k-th id of a page table; `prefix` goes before every title (the
// channel pages' "Inputs/Outputs - Input #n").
PageDescription FromTable(int table, int32_t k, PageId id, const CKVX& f1, const CKVX& f2, DisplayMode mode,
                          uint32_t channelStart, const std::string& prefix) {
  // A k outside the table's rows gives null and ends here, before a row is touched.
  const RowIndex::Entry* e = IndexOf(table).At(k);
  if (!e) return WithOutcome(Outcome::NotFound);
  const PageRow& row = TableOf(table).rows[e->row];
  // A member can take several ids. With 3 ids per member, place 7 is member 2 at its second id:
  // the group's first id is then id - 1, and the member's data lies 2 strides past channelStart.
  const int32_t per = IdsPerMember(row);
  const int32_t member = e->member / per;
  // Count 6 with 3 ids per member makes two members, each titled by FamilyTitle with a number
  // counted from titleBase. A row with a single member keeps its plain title.
  const bool family = row.count > per;
  const std::string own = std::string(row.titleHead) + row.title;
  std::string title = prefix + (family ? FamilyTitle(own.c_str(), member + row.titleBase) : own);
  PageContext ctx{f1, f2, mode, id, id - e->member % per, member,
                  channelStart + row.stride * static_cast<uint32_t>(member), row, std::move(title)};
  return DescribeRow(ctx);
}

// Inputs/Outputs: the section page, the two channel headers and the channel
// numbering of the layout (io::InputPage, io::OutputPage).
PageDescription InputsOutputs(PageId id, const CKVX& f1, const CKVX& f2, DisplayMode mode) {
  if (id == io::kSectionPage) {
    const size_t at = global::SlotPresent(kIOSlot);
    return CheckPairPage("Inputs/Outputs DWX", id, "Present", f1.data().global.Get<int32_t>(at),
                         f2.data().global.Get<int32_t>(at));
  }
  if (id == io::kInputsPage) return HeaderPage("Inputs/Outputs - Inputs", id);
  if (id == io::kOutputsPage) return HeaderPage("Inputs/Outputs - Outputs", id);
  const bool output = id > io::kOutputsPage;
  const int32_t rel = id - (output ? io::kOutputsPage : io::kInputsPage);
  const int32_t stride = output ? io::kOutputStep : io::kInputStep;
  // q is the channel counted from 0, j the place inside its step. With a step above 1, the first
  // id after the Inputs page has rel 1, so q is 0, j is 1 and the table position is 0.
  const int32_t q = rel / stride, j = rel % stride;
  if (q >= (output ? io::kOutputCount : io::kInputCount)) return WithOutcome(Outcome::NotFound);
  // A channel's table starts at j = 1, so an exact multiple of the step names no page and passes
  // without a box.
  if (j == 0) return WithOutcome(Outcome::Silent);
  char prefix[48];
  std::snprintf(prefix, sizeof prefix, "Inputs/Outputs - %s #%d", output ? "Output" : "Input", q + 1);
  // The channels of one direction share one table, so this start is what tells their data apart;
  // OffsetOf adds it to the fields marked `follows`.
  const uint32_t start = output ? io::OutputChannel(q) : io::InputChannel(q);
  return FromTable(output ? kOutputTable : kInputTable, j - 1, id, f1, f2, mode, start, prefix);
}

}  // namespace

std::span<const PageBlock> PageBlocks() { return kBlocks; }

PageDescription DescribePage(PageId id, const CKVX& file1, const CKVX& file2, DisplayMode mode) {
  if (id >= io::kSectionPage) return InputsOutputs(id, file1, file2, mode);
  // kThousands has 15 entries, so the id must lie in 0 to 14999 before the division picks one.
  if (id < 0 || id >= 15000) return WithOutcome(Outcome::NotFound);
  int b = kThousands[id / 1000];
  if (b < 0) return WithOutcome(Outcome::NotFound);
  // 13800 starts at the first Advanced block, which ends at 13676, and moves on to the one at
  // 13741. 13700 lies in the hole, stays put and fails the range test below. 14005 gets the upper
  // block straight from kThousands.
  if (id > kBlocks[b].last && b + 1 < static_cast<int>(std::size(kBlocks)) && id >= kBlocks[b + 1].first) ++b;
  const PageBlock& block = kBlocks[b];
  if (id < block.first || id > block.last) return WithOutcome(Outcome::NotFound);
  if (block.headerTitle && id == block.first) {
    if (block.slot < 0) return HeaderPage(block.headerTitle, id);
    const size_t at = global::SlotPresent(block.slot);
    return CheckPairPage(block.headerTitle, id, "Present", file1.data().global.Get<int32_t>(at),
                         file2.data().global.Get<int32_t>(at));
  }
  // Positions count from the first id after the header: 1001 in Fuel is k = 0, and so is 13741,
  // whose block has no header.
  const int32_t k = id - block.first - (block.headerTitle ? 1 : 0);
  return FromTable(b, k, id, file1, file2, mode, 0, "");
}

namespace pages {

std::span<const uint8_t> RecordOf(const CKVX& file, SectionId record) { return file.data().Record(record); }

// The shift applies just to a field that moves with its member or channel. A field without
// `follows` is read at one fixed place, which lets the members of a family share it.
uint32_t OffsetOf(const PageContext& ctx, const Where& w) { return w.offset + (w.follows ? ctx.shift : 0u); }

// The step counts floats, not bytes: with step 2, value 3 sits 4 * 2 * 3 = 24 bytes past the base.
std::vector<float> ReadAxis(const PageContext& ctx, const CKVX& file, const ArraySpec& a, int n) {
  std::vector<float> v(static_cast<size_t>(n));
  const auto rec = RecordOf(file, a.at.record);
  const uint32_t base = OffsetOf(ctx, a.at);
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = ReadLE<float>(rec, base + 4u * a.step * static_cast<uint32_t>(i));
  return v;
}

// A rowStride of 0 means the store is as wide as the table. With 16 columns in a store 32 wide,
// cell (2, 3) lies 4 * (32 * 2 + 3) = 268 bytes past the base and lands at index 35 of the dense
// result.
std::vector<float> ReadCells(const PageContext& ctx, const CKVX& file, const ArraySpec& a, int rows, int cols) {
  std::vector<float> v(static_cast<size_t>(rows * cols));
  const auto rec = RecordOf(file, a.at.record);
  const uint32_t base = OffsetOf(ctx, a.at);
  const uint32_t stride = a.rowStride ? a.rowStride : static_cast<uint32_t>(cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      v[static_cast<size_t>(r * cols + c)] =
          ReadLE<float>(rec, base + 4u * (stride * static_cast<uint32_t>(r) + static_cast<uint32_t>(c)));
  return v;
}

// Compares raw bytes, not values, so one test serves fields of different types; the floats 0.0 and
// -0.0 count as different.
bool FieldsDiffer(const PageContext& ctx, const Where& field, uint32_t size) {
  const auto a = Bytes(RecordOf(ctx.file1, field.record), OffsetOf(ctx, field), size);
  const auto b = Bytes(RecordOf(ctx.file2, field.record), OffsetOf(ctx, field), size);
  return std::memcmp(a.data(), b.data(), size) != 0;
}

// The compare comes first, so the two refusing ways never call `draw`. The message is set last and
// would replace one that `draw` had put there.
PageDescription Checked(const PageContext& ctx, const CheckSpec& check, CodeBody draw) {
  if (!FieldsDiffer(ctx, check.field, check.size)) return draw(ctx);
  PageMessage box{check.text, check.caption, PageMessage::When::Before};
  PageDescription p;
  switch (check.way) {
    case Way::Refuse:
      // The header page is given the id that was asked for, so the view can make it current.
      // RefuseKeep leaves the id at kNoPage.
      p = HeaderPage(check.refusedTitle ? check.refusedTitle : ctx.title, ctx.id);
      break;
    case Way::RefuseKeep:
      p.outcome = Outcome::KeepPane;
      break;
    case Way::Warn:
      p = draw(ctx);
      break;
    case Way::Notice:
      p = draw(ctx);
      box.when = PageMessage::When::After;
      break;
  }
  p.message = std::move(box);
  return p;
}

// Both files are read by one spec, so their cells match by position. TableArgs takes raw pointers
// into these vectors, which therefore have to live until TablePage returns.
PageDescription DrawTable(const PageContext& ctx, const std::string& title, const TableSpec& spec) {
  const TableShape s = ShapeOf(spec.grid);
  const auto c1 = ReadCells(ctx, ctx.file1, spec.cells, s.rows, s.cols);
  const auto c2 = ReadCells(ctx, ctx.file2, spec.cells, s.rows, s.cols);
  const auto x1 = ReadAxis(ctx, ctx.file1, spec.x, s.cols), x2 = ReadAxis(ctx, ctx.file2, spec.x, s.cols);
  const auto y1 = ReadAxis(ctx, ctx.file1, spec.y, s.rows), y2 = ReadAxis(ctx, ctx.file2, spec.y, s.rows);
  const TableArgs args{c1.data(), c2.data(), spec.cellFormat, x1.data(), x2.data(), spec.xFormat,
                       y1.data(), y2.data(), spec.yFormat, spec.autoDecimals};
  return TablePage(title, ctx.id, spec.grid, args, ctx.mode);
}

namespace {

GraphAxis AxisOf(const AxisSpec& a) {
  return {.title = a.title,
          .units = a.units,
          .valueFormat = a.valueFormat,
          .labelFormat = a.labelFormat,
          .min = a.min,
          .max = a.max,
          .showTitle = a.showTitle,
          .showLabels = a.showLabels,
          .autoScale = a.autoScale,
          .scale = a.scale,
          .limitToBreakpoints = a.limitToBreakpoints};
}

PageDescription DrawCurve(const PageContext& ctx, const CurveSpec& spec) {
  const auto v1 = ReadAxis(ctx, ctx.file1, spec.values, kCurvePoints);
  const auto v2 = ReadAxis(ctx, ctx.file2, spec.values, kCurvePoints);
  // Declared outside the branch because CurveArgs points into them until CurvePage returns.
  // Without breakpoints the curve gets null, not the data() of an empty vector.
  std::vector<float> b1, b2;
  if (spec.hasBreakpoints) {
    b1 = ReadAxis(ctx, ctx.file1, spec.breakpoints, kCurvePoints);
    b2 = ReadAxis(ctx, ctx.file2, spec.breakpoints, kCurvePoints);
  }
  const CurveArgs args{v1.data(), v2.data(), AxisOf(spec.y), spec.hasBreakpoints ? b1.data() : nullptr,
                       spec.hasBreakpoints ? b2.data() : nullptr, AxisOf(spec.x)};
  PageDescription p = CurvePage(ctx.title, ctx.id, args);
  if (spec.fixedRange) p.curve.fixedRange = std::array<float, 2>{spec.fixedLo, spec.fixedHi};
  return p;
}

// Brings each storage type to float, so one number page serves them all. A float holds 24
// significant bits, so the signed integer 16777217 arrives as 16777216.
float NumberOf(const PageContext& ctx, const CKVX& file) {
  const PageRow& row = ctx.row;
  switch (row.value) {
    case Value::Int32: return static_cast<float>(Read<int32_t>(ctx, file, row.field));
    case Value::UInt32: return UnsignedAsFloat(Read<uint32_t>(ctx, file, row.field));
    default: return Read<float>(ctx, file, row.field);
  }
}

}  // namespace

// A row must supply what its body uses: the table or curve spec, or the option or code function.
// They are used here without a null test.
PageDescription DrawRow(const PageContext& ctx) {
  const PageRow& row = ctx.row;
  switch (row.body) {
    case Body::Header:
      return HeaderPage(ctx.title, ctx.id);
    case Body::Check:
      return CheckPairPage(ctx.title, ctx.id, row.caption, Read<int32_t>(ctx, ctx.file1, row.field),
                           Read<int32_t>(ctx, ctx.file2, row.field));
    case Body::Number:
      return NumberPairPage(ctx.title, ctx.id, row.format, NumberOf(ctx, ctx.file1), NumberOf(ctx, ctx.file2));
    case Body::Text:
      return TextPairPage(ctx.title, ctx.id,
                          ReadText(RecordOf(ctx.file1, row.field.record), OffsetOf(ctx, row.field), row.size),
                          ReadText(RecordOf(ctx.file2, row.field.record), OffsetOf(ctx, row.field), row.size));
    case Body::Option:
      return TextPairPage(ctx.title, ctx.id, row.option(Read<int32_t>(ctx, ctx.file1, row.field)),
                          row.option(Read<int32_t>(ctx, ctx.file2, row.field)));
    case Body::Channel:
      // Each number is looked up with its own file's data, so the same channel number may read
      // differently on the two sides.
      return TextPairPage(ctx.title, ctx.id, DataLogChannelName(ctx.file1.data(), Read<int32_t>(ctx, ctx.file1, row.field)),
                          DataLogChannelName(ctx.file2.data(), Read<int32_t>(ctx, ctx.file2, row.field)));
    case Body::PinGroup: {
      const auto a = Bytes(RecordOf(ctx.file1, row.field.record), OffsetOf(ctx, row.field), iofn::kSize);
      const auto b = Bytes(RecordOf(ctx.file2, row.field.record), OffsetOf(ctx, row.field), iofn::kSize);
      // The group's title is the row's title; its pages add their own suffix.
      const std::string title = ctx.title;
      return PinGroupPage(title, ctx.first, ctx.id, a.data(), b.data(), ctx.file1, ctx.file2);
    }
    case Body::Table:
      return DrawTable(ctx, ctx.title, *row.table);
    case Body::Curve:
      return DrawCurve(ctx, *row.curve);
    case Body::Row: {
      // Wraps the row's field in a spec whose other members keep their defaults, so that ReadAxis
      // can serve row pages too.
      const ArraySpec values{row.field};
      const auto v1 = ReadAxis(ctx, ctx.file1, values, kCurvePoints);
      const auto v2 = ReadAxis(ctx, ctx.file2, values, kCurvePoints);
      return RowPage(ctx.title, ctx.id, row.format, v1.data(), v2.data());
    }
    case Body::Code:
      return row.code(ctx);
    case Body::Nothing:
      // Such a row still holds its positions in the index, so the ids after it keep theirs.
      return WithOutcome(Outcome::Silent);
  }
  return WithOutcome(Outcome::NotFound);
}

// Code bodies are left to check themselves; wrapping them here would test twice. Checked is handed
// DrawRow and not this function, which would come back to the same check without end.
PageDescription DescribeRow(const PageContext& ctx) {
  if (ctx.row.check && ctx.row.body != Body::Code) return Checked(ctx, *ctx.row.check, &DrawRow);
  return DrawRow(ctx);
}

}  // namespace pages

}  // namespace tune::view
