/*
 * Loads the water/methanol pages by id through DescribePage, from two CKVX objects whose wm
 * records are filled at raw byte offsets. The tests thus fix three things together: which offset a
 * page id reads, how the value is formatted and which title goes with it. File 1 supplies the left
 * text or box and file 2 the right one, while the table page draws the file chosen by the display
 * mode. Changing a field's offset, an id or a format breaks the matching row in a case table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tunefile/kvx.h"
#include "tunefile/wm_layout.h"
#include "Comparison/view/page_loader.h"

namespace tune::view {
namespace {

constexpr uint32_t kWmStart = Record(SectionId::WM).offset;
constexpr uint32_t kWmSize = Record(SectionId::WM).size;

// Googletest builds a new fixture for each test, so fields written in one test don't reach the
// next. The mode defaults to KVX1Base, and only the table test passes another.
class WaterMethPagesTest : public ::testing::Test {
 protected:
  PageDescription Load(PageId id, DisplayMode mode = DisplayMode::KVX1Base) {
    return DescribePage(id, file1, file2, mode);
  }
  CKVX file1;
  CKVX file2;
};

TEST_F(WaterMethPagesTest, ValuePagesShowEachFilesFieldByTheirFormats) {
  // The fields are four bytes each and follow the page ids in order: page id reads offset 12 + 4 *
  // (id - 8002), so 8002 reads 12 and 8011 reads 48.
  auto& a = file1.data().wm;
  auto& b = file2.data().wm;
  a.Set<int32_t>(12, 1);
  b.Set<int32_t>(12, 7);
  a.Set<uint32_t>(16, 2);
  // The count is unsigned and passes through a float on its way to the text, so this value shows
  // as 4294967296, not as -1.
  b.Set<uint32_t>(16, 0xFFFFFFFFu);
  a.Set<int32_t>(20, 0);
  b.Set<int32_t>(20, -1);
  a.Set<int32_t>(24, 255);
  b.Set<int32_t>(24, 0);
  a.Set<float>(28, 12.25f);
  b.Set<float>(28, 30.0f);
  a.Set<float>(32, 90.4f);
  b.Set<float>(32, 5.0f);
  a.Set<float>(36, 12.0f);
  b.Set<float>(36, -3.0f);
  a.Set<int32_t>(40, 2);
  b.Set<int32_t>(40, 0);
  a.Set<int32_t>(44, 1);  // output #2's nozzle shows even with one output
  b.Set<int32_t>(44, 3);
  a.Set<int32_t>(48, 1);
  b.Set<int32_t>(48, 0);
  // For CheckPair rows, left and right are "0" or "1" for unchecked or checked; for the other
  // kinds they are the exact texts. Values outside a choice list, mode 7 and nozzle 3 here, must
  // read "Unknown". 12.25 shows as 12.2 because the tie rounds to even.
  const struct {
    PageId id;
    const char* title;
    PageKind kind;
    const char* left;
    const char* right;
  } cases[] = {
      {8002, "Water/Methanol - Parameters - Injection Mode", PageKind::TextPair, "Fuel Flow %", "Unknown"},
      {8003, "Water/Methanol - Parameters - Number of Outputs", PageKind::NumberPair, "2", "4294967296"},
      {8004, "Water/Methanol - Parameters - Enable Manual Activation", PageKind::CheckPair, "0", "1"},
      {8005, "Water/Methanol - Parameters - Low Reservoir Warning Enabled", PageKind::CheckPair, "1", "0"},
      {8006, "Water/Methanol - Parameters - Max Boost", PageKind::NumberPair, "12.2 psi", "30.0 psi"},
      {8007, "Water/Methanol - Parameters - Turn Pump Off After Non-Use", PageKind::NumberPair, "90 sec", "5 sec"},
      {8008, "Water/Methanol - Parameters - Timing Reduction", PageKind::NumberPair, "12\xB0", "-3\xB0"},
      {8009, "Water/Methanol - Parameters - Output #1 Nozzle Size", PageKind::TextPair, "1000", "600"},
      {8010, "Water/Methanol - Parameters - Output #2 Nozzle Size", PageKind::TextPair, "900", "Unknown"},
      {8011, "Water/Methanol - Parameters - Output Mode", PageKind::TextPair, "Parallel", "Sequential"},
  };
  for (const auto& c : cases) {
    const auto p = Load(c.id);
    ASSERT_EQ(p.outcome, Outcome::Drawn) << c.id;
    EXPECT_EQ(p.id, c.id);
    EXPECT_EQ(p.title, c.title);
    EXPECT_EQ(p.kind, c.kind) << c.id;
    EXPECT_FALSE(p.message) << c.id;
    if (c.kind == PageKind::CheckPair) {
      EXPECT_EQ(p.caption, "Enable") << c.id;
      EXPECT_EQ(p.checked1, c.left[0] == '1') << c.id;
      EXPECT_EQ(p.checked2, c.right[0] == '1') << c.id;
    } else {
      EXPECT_EQ(p.text1, c.left) << c.id;
      EXPECT_EQ(p.text2, c.right) << c.id;
    }
  }
}

TEST_F(WaterMethPagesTest, HeadersShowTheirTitlesAlone) {
  // Each header id comes directly before the pages it introduces: 8001 before 8002, 8012 before
  // 8013 and 8014 before 8015. No field is set, as a header needs no data.
  const struct {
    PageId id;
    const char* title;
  } cases[] = {
      {8001, "Water/Methanol - Parameters"},
      {8012, "Water/Methanol - Settings"},
      {8014, "Water/Methanol - Inputs/Outputs"},
  };
  for (const auto& c : cases) {
    const auto p = Load(c.id);
    EXPECT_EQ(p.outcome, Outcome::Drawn) << c.id;
    EXPECT_EQ(p.kind, PageKind::Header) << c.id;
    EXPECT_EQ(p.title, c.title);
  }
}

// The duty cycle table is stored 16 floats per row: row r column c at
// 52 + 64r + 4c, its rows' breakpoints at 1076, its columns' at 1140.
TEST_F(WaterMethPagesTest, DutyCycleTableReadsItsDenseStoreAndBothFilesAxes) {
  auto& a = file1.data().wm;
  auto& b = file2.data().wm;
  // The two files get different axes, so a breakpoint taken from the wrong file shows. The 16 y
  // values fill 1076 to 1139 and the x values 1140 to 1203, right up to the first pin block at
  // 1204.
  for (int i = 0; i < 16; ++i) {
    a.Set<float>(1076 + 4 * i, 100.0f + i);  // y
    b.Set<float>(1076 + 4 * i, 200.0f + i);
    a.Set<float>(1140 + 4 * i, 1000.0f * i);  // x
    b.Set<float>(1140 + 4 * i, 1500.0f * i);
  }
  a.Set<float>(52 + 64 * 2 + 4 * 5, 3.14f);   // row 2, column 5
  a.Set<float>(52 + 64 * 1 + 4 * 0, 47.26f);  // row 1, column 0
  // This cell lies at 52 + 960 + 60 = 1072, the last float before the y breakpoints, so a wrong
  // row stride would read something else.
  b.Set<float>(52 + 64 * 15 + 4 * 15, 8.0f);  // the last cell
  const auto p = Load(8013);
  ASSERT_EQ(p.kind, PageKind::Table);
  EXPECT_EQ(p.title, "Water/Methanol - Settings - Injection Duty Cycle");
  EXPECT_EQ(p.table.grid, TableGrid::G16x16);
  ASSERT_EQ(p.table.rows, 16);
  // The grid is drawn with table row 0 at the bottom: table row r, column c appears at grid row 15
  // - r, column c + 1. Row 2, column 5 is therefore at 13, 6. Grid row 16 holds the x axis and
  // grid column 0 the y axis.
  const struct {
    int row, col;
    const char* text;
  } shown[] = {
      {13, 6, "3.1"},    // automatic decimals off: 3.14 keeps one decimal
      {14, 1, "47.3"},   // row 1 of the table sits two grid rows above the axis row
      {15, 1, "0.0"},
      {0, 16, "0.0"},    // file 1's last cell
      {16, 3, "2000"},   // x axis, column 2
      {16, 16, "15000"},
      {15, 0, "100"},    // y axis of table row 0
      {0, 0, "115"},
  };
  for (const auto& s : shown) {
    const auto* cell = p.table.At(s.row, s.col);
    // Stops the test before a null cell is dereferenced below.
    ASSERT_NE(cell, nullptr) << s.row << "," << s.col;
    EXPECT_EQ(cell->text, s.text) << s.row << "," << s.col;
  }
  // In this mode the axes must follow the cells to file 2: column 2 reads 2 * 1500 = 3000 and
  // table row 15 reads 200 + 15 = 215.
  const auto second = Load(8013, DisplayMode::KVX2Base);
  EXPECT_EQ(second.table.At(0, 16)->text, "8.0");
  EXPECT_EQ(second.table.At(16, 3)->text, "3000");
  EXPECT_EQ(second.table.At(0, 0)->text, "215");
  // The breakpoints differ, yet nothing refuses.
  EXPECT_FALSE(p.message);
}

TEST_F(WaterMethPagesTest, EachPinGroupReadsItsOwnIOFunction) {
  // Bases step by 4, for the four pages of a group, and offsets by 68, the size of one IOFunction.
  const struct {
    PageId base;
    uint32_t offset;
    const char* title;
  } groups[] = {
      {8015, 1204, "Water/Methanol - Inputs/Outputs - Manual Enable Input"},
      {8019, 1272, "Water/Methanol - Inputs/Outputs - Low Fluid Input"},
      {8023, 1340, "Water/Methanol - Inputs/Outputs - Low Fluid Output"},
      {8027, 1408, "Water/Methanol - Inputs/Outputs - Solenoid #1 Output"},
      {8031, 1476, "Water/Methanol - Inputs/Outputs - Solenoid #2 Output"},
      {8035, 1544, "Water/Methanol - Inputs/Outputs - Pump Activate Output"},
  };
  for (const auto& g : groups) {
    auto& a = file1.data().wm;
    auto& b = file2.data().wm;
    // The reset covers the group under test too, which also wipes what the previous pass wrote.
    for (const auto& other : groups) {  // every other group disabled, no pin
      for (auto* r : {&a, &b}) {
        r->Set<int32_t>(other.offset + iofn::kEnabled, 0);
        r->Set<int32_t>(other.offset + iofn::kType, 16);
        r->Set<int32_t>(other.offset + iofn::kEcuPin, -1);
      }
    }
    // Each field is changed in one file only. A page that read a neighbouring group, or the wrong
    // file, would show the reset state instead: unchecked, GROUND or NOT DEFINED.
    b.Set<int32_t>(g.offset + iofn::kEnabled, 1);
    a.Set<int32_t>(g.offset + iofn::kType, 512);
    b.Set<int32_t>(g.offset + iofn::kEcuPin, static_cast<int32_t>(0x80000002u));

    const auto header = Load(g.base);
    EXPECT_EQ(header.kind, PageKind::Header) << g.base;
    EXPECT_EQ(header.title, g.title);
    const auto enabled = Load(g.base + 1);
    EXPECT_EQ(enabled.title, std::string(g.title) + " - Enabled");
    EXPECT_FALSE(enabled.checked1) << g.base;
    EXPECT_TRUE(enabled.checked2) << g.base;
    const auto type = Load(g.base + 2);
    EXPECT_EQ(type.title, std::string(g.title) + " - Type");
    EXPECT_EQ(type.text1, "PWM+") << g.base;
    EXPECT_EQ(type.text2, "GROUND") << g.base;
    const auto pin = Load(g.base + 3);
    EXPECT_EQ(pin.title, std::string(g.title) + "- ECU Pin");
    EXPECT_EQ(pin.text1, "NOT DEFINED") << g.base;
    EXPECT_EQ(pin.text2, "CAN BUS") << g.base;
  }
}

}  // namespace
}  // namespace tune::view
