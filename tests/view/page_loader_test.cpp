#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view {
namespace {

// The test framework builds a new fixture for each test, so bytes one test writes never reach
// another.
class PageLoaderTest : public ::testing::Test {
 protected:
  PageDescription Load(PageId id, DisplayMode mode = DisplayMode::KVX1Base) {
    return DescribePage(id, file1, file2, mode);
  }
  CKVX file1;
  CKVX file2;
};

// The ids sit below, between and past the blocks. 104321 is the first id after the last input,
// 100001 + 54 * 80, and 110271 the first after the last output, 105001 + 85 * 62.
TEST_F(PageLoaderTest, IdsOutsideEveryBlockAreNotFound) {
  for (PageId id : {-1, -100000, 29, 999, 1035, 6000, 6999, 13677, 13700, 13740, 14019, 15000, 99999, 111001,
                    104321, 105000, 110271, 111000}) {
    const auto p = Load(id);
    EXPECT_EQ(p.outcome, Outcome::NotFound) << id;
    EXPECT_FALSE(p.message) << id;
  }
}

// Field zero of a later channel is part of the numbering but has no page, so it is Silent and not
// NotFound. The first channel differs: 100001 and 105001 draw the group headers.
TEST_F(PageLoaderTest, ChannelFieldZeroDrawsNothing) {
  for (PageId id : {100001 + 54, 100001 + 54 * 79, 105001 + 85, 105001 + 85 * 61}) {
    const auto p = Load(id);
    EXPECT_EQ(p.outcome, Outcome::Silent) << id;
    EXPECT_FALSE(p.message) << id;
  }
}

// Every section's page table covers its whole block: each id draws its own page.
TEST_F(PageLoaderTest, EveryBlockIdReachesABody) {
  for (const PageBlock& b : PageBlocks()) {
    ASSERT_NE(b.pages, nullptr);
    for (PageId id = b.first; id <= b.last; ++id) {
      const auto p = Load(id);
      EXPECT_EQ(p.outcome, Outcome::Drawn) << id;
      if (p.outcome == Outcome::Drawn) {
        EXPECT_EQ(p.id, id);
      }
    }
    // This needs a gap after each block: a block starting right at last + 1 would draw here.
    EXPECT_EQ(Load(b.last + 1).outcome, Outcome::NotFound) << b.last + 1;
  }
}

TEST_F(PageLoaderTest, HeaderPagesShowTitleOrThePresentFlags) {
  file2.data().global.Set<int32_t>(global::SlotPresent(6), 1);   // Boost
  file1.data().global.Set<int32_t>(global::SlotPresent(5), 1);   // Inputs/Outputs
  // Cleared in both files so that the Advanced row does not rest on a new tune's defaults. The
  // unset sides of Boost and Inputs/Outputs do rest on them being zero.
  file1.data().global.Set<int32_t>(global::SlotPresent(12), 0);  // Advanced
  file2.data().global.Set<int32_t>(global::SlotPresent(12), 0);
  const struct {
    PageId id;
    const char* title;
    PageKind kind;
    bool checked1, checked2;
  } cases[] = {
      {0, "Global DWX", PageKind::Header, false, false},
      {1000, "Fuel DWX", PageKind::Header, false, false},
      {3000, "System DWX", PageKind::Header, false, false},
      {5000, "Spark DWX", PageKind::Header, false, false},
      {7000, "Boost DWX", PageKind::CheckPair, false, true},
      {13000, "Advanced DWX", PageKind::CheckPair, false, false},
      {100000, "Inputs/Outputs DWX", PageKind::CheckPair, true, false},
      {100001, "Inputs/Outputs - Inputs", PageKind::Header, false, false},
      {105001, "Inputs/Outputs - Outputs", PageKind::Header, false, false},
  };
  for (const auto& c : cases) {
    const auto p = Load(c.id);
    ASSERT_EQ(p.outcome, Outcome::Drawn) << c.id;
    EXPECT_EQ(p.title, c.title);
    EXPECT_EQ(p.kind, c.kind) << c.id;
    // The check columns of the Header rows are fillers and are not compared.
    if (c.kind == PageKind::CheckPair) {
      EXPECT_EQ(p.caption, "Present");
      EXPECT_EQ(p.checked1, c.checked1) << c.id;
      EXPECT_EQ(p.checked2, c.checked2) << c.id;
    }
  }
}

TEST_F(PageLoaderTest, GlobalPresentPageOfEachSlotReadsOnlyThatSlot) {
  // All flags start at zero, so the one set below is the sole reason for a checked box.
  for (int k = 0; k < 13; ++k) {
    file1.data().global.Set<int32_t>(global::SlotPresent(k), 0);
    file2.data().global.Set<int32_t>(global::SlotPresent(k), 0);
  }
  for (int k = 0; k < 13; ++k) {
    // 255 instead of 1 shows that a non-zero value counts as present. Slot 5 must check page 6 and
    // leave the other twelve unchecked.
    file2.data().global.Set<int32_t>(global::SlotPresent(k), 255);
    for (int page = 1; page <= 13; ++page) {
      const auto p = Load(page);
      ASSERT_EQ(p.kind, PageKind::CheckPair);
      EXPECT_EQ(p.caption, "DWX Present");
      EXPECT_FALSE(p.checked1);
      EXPECT_EQ(p.checked2, page == 1 + k) << "slot " << k << " page " << page;
    }
    // Without this reset the next slot's pass would find two pages checked.
    file2.data().global.Set<int32_t>(global::SlotPresent(k), 0);
  }
}

TEST_F(PageLoaderTest, GlobalTextPagesShowEachFilesTextUpToItsField) {
  // All names are written before the first page is read, and each differs, so a page reading a
  // neighbour's slot shows the wrong number. Slot 5 is page 19 and must give "one5".
  for (int k = 0; k < 13; ++k) {
    file1.data().global.SetText(global::SlotName(k), global::kSlotNameSize, "one" + std::to_string(k));
    file2.data().global.SetText(global::SlotName(k), global::kSlotNameSize, "");
  }
  for (int k = 0; k < 13; ++k) {
    const auto p = Load(14 + k);
    ASSERT_EQ(p.kind, PageKind::TextPair);
    EXPECT_EQ(p.text1, "one" + std::to_string(k));
    EXPECT_EQ(p.text2, "");
  }
  // A name that fills its field without a zero shows all of it and nothing beyond.
  auto bytes = file2.data().global.Span();
  for (size_t i = 0; i < global::kNameSize; ++i) bytes[global::kName + i] = 'N';
  // The byte above 0x7F must come through unchanged. The space after \xB0 ends the hex escape.
  file1.data().global.SetText(global::kComment, global::kCommentSize, "comment \xB0 one");
  const auto name = Load(27);
  EXPECT_EQ(name.title, "Global - Name");
  EXPECT_EQ(name.text2, std::string(global::kNameSize, 'N'));
  const auto comment = Load(28);
  EXPECT_EQ(comment.title, "Global - Comment");
  EXPECT_EQ(comment.text1, "comment \xB0 one");
}

TEST_F(PageLoaderTest, GlobalTitles) {
  const struct {
    PageId id;
    const char* title;
  } cases[] = {
      {1, "Global - Fuel Present"},       {6, "Global - I/O Present"},  {8, "Global - Water/Meth Present"},
      {13, "Global - Advanced Present"},  {14, "Global - Fuel Name"},   {19, "Global - I/O Name"},
      {24, "Global - DBW Name"},          {26, "Global - Advanced Name"},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.id).title, c.title) << c.id;
}

// --- the refusal ways, on a check of one int32 field ---

class RefusalTest : public PageLoaderTest {
 protected:
  static constexpr uint32_t kFlag = 12;  // the Fuel table size flag
  // A null refusedTitle leaves a refused page with the title of its context.
  pages::CheckSpec Spec(pages::Way way, const char* refusedTitle = nullptr) const {
    return {pages::At(SectionId::Fuel, kFlag), 4, "Caption", "Text", way, refusedTitle};
  }
  // The values are fixed, so a NumberPair in the result proves that the body ran, whatever the
  // files hold.
  static PageDescription Draw(const pages::PageContext& ctx) {
    return NumberPairPage(ctx.title, ctx.id, "%.0f", 1.0f, 2.0f);
  }
  PageDescription Run(const pages::CheckSpec& spec) {
    const pages::PageRow row = pages::Header("Page");
    // The context's title differs from the row's "Page", so the title of a refused page tells
    // which of the two was used.
    const pages::PageContext ctx{file1, file2, DisplayMode::KVX1Base, 1003, 1003, 0, 0, row, "Page Title"};
    return pages::Checked(ctx, spec, &Draw);
  }
};

TEST_F(RefusalTest, EqualFieldsDrawThePageWithoutABox) {
  for (auto way : {pages::Way::Refuse, pages::Way::RefuseKeep, pages::Way::Warn, pages::Way::Notice}) {
    const auto p = Run(Spec(way));
    EXPECT_EQ(p.outcome, Outcome::Drawn);
    EXPECT_EQ(p.kind, PageKind::NumberPair);
    EXPECT_FALSE(p.message);
  }
}

TEST_F(RefusalTest, DifferentFieldsGoOnByTheirWay) {
  // Adding one to file 1's value makes the fields differ whatever the default is.
  file2.data().fuel.Set<int32_t>(kFlag, file1.data().fuel.Get<int32_t>(kFlag) + 1);
  // PageMessage takes the text first, while CheckSpec takes the caption first.
  const PageMessage before{"Text", "Caption", PageMessage::When::Before};
  const PageMessage after{"Text", "Caption", PageMessage::When::After};

  // Refuse still counts as Drawn, but a bare header takes the body's place.
  const auto a = Run(Spec(pages::Way::Refuse));
  EXPECT_EQ(a.outcome, Outcome::Drawn);
  EXPECT_EQ(a.kind, PageKind::Header);
  EXPECT_EQ(a.title, "Page Title");
  EXPECT_EQ(a.id, 1003);
  EXPECT_EQ(a.message, before);

  const auto group = Run(Spec(pages::Way::Refuse, "Group Header"));
  EXPECT_EQ(group.title, "Group Header");
  EXPECT_EQ(group.kind, PageKind::Header);

  // RefuseKeep gives no page to draw, so the outcome and the message are all there is to compare.
  const auto b = Run(Spec(pages::Way::RefuseKeep));
  EXPECT_EQ(b.outcome, Outcome::KeepPane);
  EXPECT_EQ(b.message, before);

  const auto c = Run(Spec(pages::Way::Warn));
  EXPECT_EQ(c.kind, PageKind::NumberPair);
  EXPECT_EQ(c.text2, "2");
  EXPECT_EQ(c.message, before);

  // Notice draws the same body as Warn; the box differs in coming after the page.
  const auto d = Run(Spec(pages::Way::Notice));
  EXPECT_EQ(d.kind, PageKind::NumberPair);
  EXPECT_EQ(d.message, after);
}

TEST(FamilyTitleTest, NumbersEachPlaceholderInTurn) {
  EXPECT_EQ(pages::FamilyTitle("Input #%i", 3), "Input #3");
  // The second placeholder gets the number plus one, so 2 gives "2-3". Just %i is replaced: a lone
  // percent sign and %d stay as they are, unlike in printf.
  EXPECT_EQ(pages::FamilyTitle("Gears %i-%i", 2), "Gears 2-3");
  EXPECT_EQ(pages::FamilyTitle("100% %d", 1), "100% %d");
}

}  // namespace
}  // namespace tune::view
