// The Idle and Spark pages: fields and formats by the records' offsets, the
// IAC PWM output's pin group, the base timing map's sizes and refusal, the
// max retard table over every other System breakpoint, and the curves.
#include <gtest/gtest.h>

#include "tests/view/section_pages_fixture.h"

namespace tune::view {
namespace {

using testing::Cell;
using testing::CurveCase;
using testing::Type;
using testing::ValueCase;
using testing::XAxis;
using testing::YAxis;
// Records are named once here because offsets in the rows below count from the start of the record
// named beside them, not from the start of the tune file.
constexpr SectionId I = SectionId::Idle, Sp = SectionId::Spark, Sys = SectionId::System;

TEST(IdlePages, ValuePagesShowEachFilesFieldByThePagesFormat) {
  // A row holds page id, title, kind, record, byte offset, stored type, the two files' values and
  // the two expected texts; check pages add the label of the box. The values differ between the
  // files, so a page that showed one file twice would fail. 4294967295 is expected as 4294967296
  // because the shown number passes through single precision, which cannot hold 2^32 - 1.
  const ValueCase cases[] = {
      {4003, "Idle - Spark - Enabled", PageKind::CheckPair, I, 12, Type::I32, 0, 255, "0", "1", "Enable"},
      {4004, "Idle - Spark - P Term", PageKind::NumberPair, I, 16, Type::F32, 1.26, -2, "1.3", "-2.0"},
      {4005, "Idle - Spark - D Term", PageKind::NumberPair, I, 20, Type::F32, 0.44, 9, "0.4", "9.0"},
      {4007, "Idle - IAC Control - Advanced Idle Control", PageKind::TextPair, I, 24, Type::I32, 5, 255, "5.0L Ford",
       "CUSTOM"},
      {4008, "Idle - IAC Control - IAC Type", PageKind::TextPair, I, 28, Type::I32, 1, 4, "PWM", "Unknown"},
      {4009, "Idle - IAC Control - PWM Frequency", PageKind::NumberPair, I, 32, Type::F32, 32.06, 150, "32.1", "150.0"},
      {4012, "Idle - Advanced - Idle Control - Main P", PageKind::NumberPair, I, 36, Type::F32, 1, 2, "1.0", "2.0"},
      {4013, "Idle - Advanced - Idle Control - Main I", PageKind::NumberPair, I, 40, Type::F32, 3, 4, "3.0", "4.0"},
      {4014, "Idle - Advanced - Idle Control - Main D", PageKind::NumberPair, I, 44, Type::F32, 5, 6, "5.0", "6.0"},
      {4015, "Idle - Advanced - Idle Control - IAC Blanking Window", PageKind::NumberPair, I, 48, Type::F32, 7.4, 8.6,
       "7", "9"},
      {4016, "Idle - Advanced - Idle Control - Low Side Enabling RPM", PageKind::NumberPair, I, 52, Type::U32,
       2147483648.0, 900, "2147483648 RPM", "900 RPM"},
      {4017, "Idle - Advanced - Idle Control - Low Side P", PageKind::NumberPair, I, 56, Type::F32, 9, 10, "9.0",
       "10.0"},
      {4018, "Idle - Advanced - Idle Control - Low Side I", PageKind::NumberPair, I, 60, Type::F32, 11, 12, "11.0",
       "12.0"},
      {4019, "Idle - Advanced - Idle Control - Low Side D", PageKind::NumberPair, I, 64, Type::F32, 13, 14, "13.0",
       "14.0"},
      {4020, "Idle - Advanced - Idle Control - D Blanking Window", PageKind::NumberPair, I, 68, Type::F32, 15, 16.5,
       "15.0", "16.5"},
      {4022, "Idle - Advanced - IAC Ramp Down - Hold Position", PageKind::NumberPair, I, 72, Type::U32, 40, 4294967295.0,
       "40%", "4294967296%"},
      {4023, "Idle - Advanced - IAC Ramp Down - RPM Above Idle to Start Ramp", PageKind::NumberPair, I, 76, Type::U32,
       300, 450, "300 RPM", "450 RPM"},
      {4024, "Idle - Advanced - IAC Ramp Down - Ramp Decay Time", PageKind::NumberPair, I, 80, Type::F32, 2.5, 0.25,
       "2.5 sec", "0.2 sec"},
      {4025, "Idle - Advanced - IAC Ramp Down - RPM Above Idle to Re-enable Idle Control", PageKind::NumberPair, I, 84,
       Type::U32, 100, 125, "100 RPM", "125 RPM"},
      {4027, "Idle - Advanced - Startup IAC Position - Hold Time", PageKind::NumberPair, I, 88, Type::F32, 3, 4.04,
       "3.0 sec", "4.0 sec"},
      {4028, "Idle - Advanced - Startup IAC Position - Decay Time", PageKind::NumberPair, I, 92, Type::F32, 6.06, 1,
       "6.1 sec", "1.0 sec"},
  };
  testing::ExpectValuePages(std::begin(cases), std::end(cases));
}

TEST(SparkPages, ValuePagesShowEachFilesFieldByThePagesFormat) {
  // The degree sign is the single byte B0, not a UTF-8 pair, so the expected texts must keep the
  // escape. The unsigned fields are tried with 4294967295 to show that large values neither turn
  // negative nor keep more digits than a float has.
  const ValueCase cases[] = {
      {5002, "Spark Base Timing - Large Table", PageKind::CheckPair, Sp, 12, Type::I32, 1, 0, "1", "0", "Large Table"},
      {5005, "Spark ESC Parameters - Retard Per Ring", PageKind::NumberPair, Sp, 4108, Type::U32, 3, 4294967295.0,
       "3\xB0", "4294967296\xB0"},
      {5006, "Spark ESC Parameters - Timing Restore Rate", PageKind::NumberPair, Sp, 4112, Type::U32, 2, 10, "2\xB0",
       "10\xB0"},
  };
  testing::ExpectValuePages(std::begin(cases), std::end(cases));
}

TEST(IdlePages, CurvesAgainstTheSystemCoolantScaling) {
  // Both curves take their breakpoints from System byte 4704, which is 4464 + 2 * 120, the third
  // scaling block. Their own values are 16 floats each and adjoin: 96 + 64 = 160.
  const CurveCase cases[] = {
      {4029, "Idle - Target Idle Speed", I, 96, Sys, 4704, "Target Idle Speed", 400, 2500, "Coolant Temperature", -40,
       999},
      {4030, "Idle - IAC Parked Position", I, 160, Sys, 4704, "IAC Parked Position", 0, 100, "Coolant Temperature", -40,
       999},
  };
  testing::ExpectCurvePages(std::begin(cases), std::end(cases));
  // Two blank tunes are enough here, since the scale belongs to the page and not to the data. It
  // is checked apart because the case rows have no column for it.
  CKVX a, b;
  EXPECT_EQ(DescribePage(4029, a, b, DisplayMode::KVX1Base).curve.y.scale, 10);
  EXPECT_EQ(DescribePage(4030, a, b, DisplayMode::KVX1Base).curve.y.scale, 1);
}

TEST(SparkPages, CurvesAgainstTheSystemTemperatureScalings) {
  // The two pages must use different scaling blocks: 4704 is 4464 + 2 * 120 and 4824 is 4464 + 3 *
  // 120. The curve values lie one after the other in the Spark record, 4372 + 64 = 4436, so a
  // wrong offset would show the neighbour's numbers.
  const CurveCase cases[] = {
      {5009, "Spark Modifiers - Timing vs Coolant Temperature", Sp, 4372, Sys, 4704, "Timing", -20, 20,
       "Coolant Temperature", -40, 999},
      {5010, "Spark Modifiers - Timing vs Manifold Air Temperature", Sp, 4436, Sys, 4824, "Timing", -20, 20,
       "Manifold Air Temperature", -40, 999},
  };
  testing::ExpectCurvePages(std::begin(cases), std::end(cases));
}

// Adds nothing to the fixture; the class exists because TEST_F names the test suite after it.
class IdlePinPages : public testing::TwoTunes {};

TEST_F(IdlePinPages, TheIacOutputsFourPagesReadItsIOFunction) {
  // enabled at +48, type at +60, ECU pin at +64 of the function at IdleSection+224
  Put(file1, I, 224 + 48, Type::I32, 0);
  Put(file2, I, 224 + 48, Type::I32, 1);
  Put(file1, I, 224 + 60, Type::I32, 512);
  Put(file2, I, 224 + 60, Type::I32, 16);
  Put(file1, I, 224 + 64, Type::I32, -1);
  // The bit pattern 80000003 is the negative number -2147483645 as a signed word. File 1's -1 has
  // its top bit set as well, yet it must read as not defined, so the page has to tell -1 apart
  // before it takes the top bit as the CAN bus mark.
  Put(file2, I, 224 + 64, Type::I32, static_cast<double>(static_cast<int32_t>(0x80000003u)));
  const std::string group = "Idle - Inputs/Outputs - IAC PWM Output";
  const auto header = Load(4032);
  EXPECT_EQ(header.kind, PageKind::Header);
  EXPECT_EQ(header.title, group);
  const auto enabled = Load(4033);
  EXPECT_EQ(enabled.title, group + " - Enabled");
  EXPECT_FALSE(enabled.checked1);
  EXPECT_TRUE(enabled.checked2);
  const auto type = Load(4034);
  EXPECT_EQ(type.title, group + " - Type");
  EXPECT_EQ(type.text1, "PWM+");
  EXPECT_EQ(type.text2, "GROUND");
  const auto pin = Load(4035);
  EXPECT_EQ(pin.title, group + "- ECU Pin");
  EXPECT_EQ(pin.text1, "NOT DEFINED");
  EXPECT_EQ(pin.text2, "CAN BUS");
}

class SparkMapPages : public testing::TwoTunes {
 protected:
  // Writes the large-table flag of each file separately, because the timing page depends on
  // whether the two agree.
  void Flags(int32_t f1, int32_t f2) {
    Put(file1, Sp, 12, Type::I32, f1);
    Put(file2, Sp, 12, Type::I32, f2);
  }
};

TEST_F(SparkMapPages, SmallMapsShowTheCornerOfTheFrameLargeOnesTheWhole) {
  // Cell (r, c) gets 100 * r + c, so its text tells where it was read. Rows are 31 floats apart
  // whatever the flag says. The last row ends at 16 + 4 * 961 = 3860, where the 31 load
  // breakpoints start, and the RPM breakpoints follow at 3984.
  for (int r = 0; r < 31; ++r) PutSeries(file1, Sp, 16 + 4u * static_cast<uint32_t>(31 * r), 31, 100.0f * r, 1);
  PutSeries(file1, Sp, 3984, 31, 2000, 1);
  PutSeries(file1, Sp, 3860, 31, 20, 1);
  Flags(0, 0);
  auto p = Load(5003);
  EXPECT_EQ(p.title, "Spark Base Timing - Table");
  ASSERT_EQ(p.kind, PageKind::Table);
  EXPECT_EQ(p.table.grid, TableGrid::G16x16);
  EXPECT_EQ(Cell(p, 1, 0), "100.0");
  EXPECT_EQ(Cell(p, 0, 5), "5.0") << "no automatic decimals";
  // With a row step of 16 floats this cell would be the 255th float of the frame and show another
  // number; 1515.0 proves the step stays 31 for small maps too.
  EXPECT_EQ(Cell(p, 15, 15), "1515.0");
  EXPECT_EQ(XAxis(p, 15), "2015");
  EXPECT_EQ(YAxis(p, 15), "35");
  // Any nonzero flag means a large map, so 3 is used instead of 1. Both files need it, or the page
  // would be refused.
  Flags(3, 3);
  p = Load(5003);
  EXPECT_EQ(p.table.grid, TableGrid::G31x31);
  EXPECT_EQ(Cell(p, 30, 30), "3030.0");
  EXPECT_EQ(XAxis(p, 30), "2030");
  EXPECT_EQ(YAxis(p, 30), "50");
}

TEST_F(SparkMapPages, TimingMapsOfDifferentSizesAreRefusedWithTheirTitleOnly) {
  const PageMessage box{
      "The spark timing tables are not the same size. Comparisons can only be shown if they are the same size.",
      "Spark Timing Sizes Different", PageMessage::When::Before};
  // Both orders are tried, since the refusal must not depend on which file has the larger map.
  for (const auto& [f1, f2] : {std::pair{0, 1}, std::pair{1, 0}}) {
    Flags(f1, f2);
    const auto p = Load(5003);
    // A refused page still counts as drawn: it falls back to a header with its title and id, and
    // the message goes with it.
    EXPECT_EQ(p.outcome, Outcome::Drawn);
    EXPECT_EQ(p.kind, PageKind::Header);
    EXPECT_EQ(p.title, "Spark Base Timing - Table");
    EXPECT_EQ(p.id, 5003);
    EXPECT_EQ(p.message, box);
  }
  // The Fuel map's flags do not matter to the timing map.
  Flags(1, 1);
  // The Fuel record keeps its own map flag at the same offset, 12, so reading the flag from the
  // wrong record would be easy to miss without this line.
  Put(file2, SectionId::Fuel, 12, Type::I32, 0);
  EXPECT_FALSE(Load(5003).message);
}

TEST_F(SparkMapPages, MaxRetardTakesEveryOtherSystemRpmAndMapBreakpoint) {
  // The 64 cells are stored row by row, so row 1 starts at 8 and the last cell is 63. They end at
  // 4116 + 256 = 4372, where the coolant timing curve begins.
  PutSeries(file1, Sp, 4116, 64, 0, 1);
  PutSeries(file1, Sys, 5064, 16, 0, 500);   // RPM scaling
  PutSeries(file1, Sys, 4584, 16, 10, 10);   // MAP scaling
  PutSeries(file2, Sys, 5064, 16, 250, 500);
  const auto p = Load(5007);
  EXPECT_EQ(p.title, "Spark ESC Parameters - Max Timing Retard");
  ASSERT_EQ(p.kind, PageKind::Table);
  EXPECT_EQ(p.table.grid, TableGrid::G8x8);
  EXPECT_EQ(Cell(p, 1, 0), "8");
  EXPECT_EQ(Cell(p, 7, 7), "63");
  // Each axis shows 8 of the 16 System breakpoints, taking index 2 * k. For k = 3 that is index 6:
  // 6 * 500 = 3000 RPM and 10 + 6 * 10 = 70 for the load.
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(XAxis(p, k), std::to_string(1000 * k)) << k;
    EXPECT_EQ(YAxis(p, k), std::to_string(10 + 20 * k)) << k;
  }
  const auto two = Load(5007, DisplayMode::KVX2Base);
  // In file 2's view the axis comes from file 2's own System record: 250 + 6 * 500 = 3250.
  EXPECT_EQ(XAxis(two, 3), "3250");
}

}  // namespace
}  // namespace tune::view
