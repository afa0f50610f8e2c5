#pragma once
// The page loader without widgets: which page an id names and what it shows
// of both files in the current display mode.
#include <span>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "Comparison/view/family_title.h"
#include "Comparison/view/page_catalogue.h"
#include "Comparison/view/page_description.h"

namespace tune::view {

inline constexpr const char* kNotFoundText = "View::LoadPage - not found";
inline constexpr const char* kNotFoundCaption = "Page Not Found";

// One block of page ids. Its first id is the section's header page when
// `headerTitle` is set: the title alone, or with `slot` >= 0 a check pair of
// the slot's present flags captioned "Present". The rows cover the ids after
// the header (or from `first` when there is none).
struct PageBlock {
  PageId first;
  PageId last;
  const char* headerTitle;
  int slot;
  const pages::SectionPages* pages;
};
std::span<const PageBlock> PageBlocks();

// What page `id` shows of the two files. Reads both tunes in place.
PageDescription DescribePage(PageId id, const CKVX& file1, const CKVX& file2, DisplayMode mode);

namespace pages {

// Helpers for page bodies, the generic ones and named ones alike.
std::span<const uint8_t> RecordOf(const CKVX& file, SectionId record);
uint32_t OffsetOf(const PageContext& ctx, const Where& w);
template <class T>
T Read(const PageContext& ctx, const CKVX& file, const Where& w) {
  return ReadLE<T>(RecordOf(file, w.record), OffsetOf(ctx, w));
}
// n values of an axis or curve (every `step`-th stored value).
std::vector<float> ReadAxis(const PageContext& ctx, const CKVX& file, const ArraySpec& a, int n);
// rows x cols cells, dense row-major, from a store `rowStride` floats wide.
std::vector<float> ReadCells(const PageContext& ctx, const CKVX& file, const ArraySpec& a, int rows, int cols);
// The body a row describes when it is not Body::Code, with its check.
PageDescription DescribeRow(const PageContext& ctx);
// The row's body without its check (for named bodies that check themselves).
PageDescription DrawRow(const PageContext& ctx);
// A table page by spec for both files.
PageDescription DrawTable(const PageContext& ctx, const std::string& title, const TableSpec& spec);
// TRUE when the two files' bytes of the field differ.
bool FieldsDiffer(const PageContext& ctx, const Where& field, uint32_t size);
// Runs a check: when the files agree, `draw`; else the check's box and way
// (A a header page, B nothing, C the page, D the page with the box after it).
PageDescription Checked(const PageContext& ctx, const CheckSpec& check, CodeBody draw);

}  // namespace pages

}  // namespace tune::view
