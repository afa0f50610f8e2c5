// The page tables against the document's page byte ranges: two tables written
// apart, so a wrong offset in either shows here.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <string>

#include "Comparison/document/page_index.h"
#include "tunefile/kvx.h"
#include "Comparison/view/form_template.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/section_pages.h"

namespace tune::view {
namespace {

using pages::Body;
using pages::PageRow;

// Calls fn(id, row, index) for every id a block's table covers.
template <class Fn>
void ForEachCataloguedId(Fn fn) {
  for (const PageBlock& b : PageBlocks()) {
    PageId id = b.first + (b.headerTitle ? 1 : 0);
    for (const PageRow& row : b.pages->rows)
      for (int32_t i = 0; i < row.count; ++i) fn(id++, row, i);
  }
}

// Bytes of the row's own field in KVXData, when it has a single one.
bool FieldBytes(const PageRow& row, int32_t index, uint32_t* offset, uint32_t* size) {
  switch (row.body) {
    case Body::Check:
    case Body::Number:
    case Body::Option:
    case Body::Channel: *size = 4; break;
    case Body::Text: *size = row.size; break;
    case Body::Row: *size = 64; break;
    default: return false;
  }
  *offset = Record(row.field.record).offset + row.field.offset + row.stride * static_cast<uint32_t>(index);
  return true;
}

TEST(PageCatalogueCrossCheck, EveryFieldLiesInsideTheBytesItsPageCompares) {
  const auto& index = doc::PageIndex::Get();
  int checked = 0;
  ForEachCataloguedId([&](PageId id, const PageRow& row, int32_t i) {
    ASSERT_TRUE(index.Has(id)) << "page " << id << " has a body but no byte range";
    uint32_t offset = 0, size = 0;
    if (!FieldBytes(row, i, &offset, &size)) return;
    doc::ByteSpan spans[2];
    const int n = doc::PageIndex::SpansOf(index.Find(id), spans);
    bool inside = false;
    for (int s = 0; s < n; ++s)
      inside |= offset >= spans[s].offset && offset + size <= spans[s].offset + spans[s].length;
    EXPECT_TRUE(inside) << "page " << id << " reads bytes " << offset << "+" << size;
    ++checked;
  });
  EXPECT_GT(checked, 0);
}

TEST(PageCatalogueCrossCheck, AByteOfFileTwoChangesOnlyTheRightHandValue) {
  CKVX f1, f2;
  ForEachCataloguedId([&](PageId id, const PageRow& row, int32_t i) {
    uint32_t offset = 0, size = 0;
    if (!FieldBytes(row, i, &offset, &size) || row.body == Body::Row) return;
    const auto before = DescribePage(id, f1, f2, DisplayMode::KVX1Base);
    auto all = f2.data().All();
    const std::vector<uint8_t> saved(all.begin() + offset, all.begin() + offset + size);
    // Changes to try in turn until file 2's side shows one: a flag turned
    // over; an option code set to the first codes of the lists; a channel id
    // set to a built-in channel; otherwise the
    // most significant byte of a number or the first character of a text.
    std::vector<std::function<void()>> changes;
    if (row.body == Body::Check) {
      changes.push_back([&] { WriteLE<int32_t>(all, offset, ReadLE<int32_t>(all, offset) != 0 ? 0 : 1); });
    } else if (row.body == Body::Option) {
      for (int32_t code : {0, 1, 2, 1001, 2001, 3001}) changes.push_back([&, code] { WriteLE<int32_t>(all, offset, code); });
    } else if (row.body == Body::Channel) {
      // Two built-in channels: whatever the field held, one of them names it otherwise.
      for (int32_t channel : {214, 215}) changes.push_back([&, channel] { WriteLE<int32_t>(all, offset, channel); });
    } else {
      changes.push_back([&] { all[offset + (size == 4 ? 3 : 0)] ^= 0x41; });
    }
    bool shown = false;
    for (const auto& change : changes) {
      change();
      const auto after = DescribePage(id, f1, f2, DisplayMode::KVX1Base);
      std::copy(saved.begin(), saved.end(), all.begin() + offset);
      EXPECT_EQ(after.text1, before.text1) << id;
      EXPECT_EQ(after.checked1, before.checked1) << id;
      shown = shown || after.text2 != before.text2 || after.checked2 != before.checked2;
    }
    EXPECT_TRUE(shown) << id;
  });
}

TEST(FormTemplateTest, DialogUnitsRoundToTheNearestPixel) {
  const DialogBaseUnits b{7, 15};
  const struct {
    int du, x, y;
  } cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 4, 4}, {4, 7, 8}, {7, 12, 13}, {721, 1262, 1352}, {-2, -4, -4}};
  for (const auto& c : cases) {
    EXPECT_EQ(DialogXToPixels(c.du, b), c.x) << c.du;
    EXPECT_EQ(DialogYToPixels(c.du, b), c.y) << c.du;
  }
  const platform::Rect r = DialogToPixels({183, 34, 183 + 166, 34 + 10}, b);
  EXPECT_EQ(r.left, 320);
  EXPECT_EQ(r.top, 64);
  EXPECT_EQ(r.right, 611);
  EXPECT_EQ(r.bottom, 83);
}

TEST(FormTemplateTest, EveryControlIsFoundByItsId) {
  for (const FormControl& c : FormTemplate()) {
    const FormControl* found = FindControl(c.id);
    ASSERT_NE(found, nullptr) << c.id;
    EXPECT_EQ(found, &c);
  }
  for (int id : {0, 999, 1000, 1006, 1020, 1039, 3000}) EXPECT_EQ(FindControl(id), nullptr) << id;
}

}  // namespace
}  // namespace tune::view
