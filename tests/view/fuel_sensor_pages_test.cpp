// The Fuel and Sensor pages: fields and formats by the offsets of the
// records, the base map's two sizes and their refusal, the target A/F ratio
// axes that follow each file's own map size, and the curves with their
// breakpoints (the System section's sensor scaling for the Fuel curves).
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
// Checks the Fuel and Sensor pages by writing values at fixed record offsets in two tunes and
// comparing the resulting titles, texts, curves and table cells. Single fields and curves are
// listed as rows of cases and handed to shared helpers. The table tests fill whole arrays through
// a fixture, set each file's map size flag and then load the page, since that flag decides grid,
// axis steps and refusal. Cell values encode their own position, so a wrong stride or offset shows
// up as a wrong number.
constexpr SectionId F = SectionId::Fuel, S = SectionId::Sensor, Sys = SectionId::System;

TEST(FuelPages, ValuePagesShowEachFilesFieldByThePagesFormat) {
  // Pages 1007 and 1008 read their fields in the reverse of record order: Max RPM is at 10760, Max
  // TPS at 10756. Any nonzero flag counts as checked, so 5 and -1 both give "1". The other values
  // sit close to a rounding step, as 6500.6 to "6501 RPM" and 0.04 to "0.0".
  const ValueCase cases[] = {
      {1002, "Base Fuel - Large Table", PageKind::CheckPair, F, 12, Type::I32, 0, 5, "0", "1", "Large Table"},
      {1007, "Alpha-N Idle Fuel - Activation Values - Max RPM", PageKind::NumberPair, F, 10760, Type::F32, 3000.4,
       6500.6, "3000 RPM", "6501 RPM"},
      {1008, "Alpha-N Idle Fuel - Activation Values - Max TPS", PageKind::NumberPair, F, 10756, Type::F32, 12.26, 99.94,
       "12.3 %", "99.9 %"},
      {1024, "Fuel Modifiers - Fuel Control - Decel Fuel Cutoff", PageKind::CheckPair, F, 9456, Type::I32, -1, 0, "1",
       "0", "Enable"},
      {1025, "Fuel Modifiers - Fuel Control - Decel Fuel Cutoff - Decel Wait Time", PageKind::NumberPair, F, 9460,
       Type::F32, 1.26, 12, "1.3 sec", "12.0 sec"},
      {1026, "Fuel Modifiers - Fuel Control - Decel Fuel Cutoff - RPM Added to Idle for Fuel Reactivation",
       PageKind::NumberPair, F, 9464, Type::F32, 200, 350.2, "200 RPM", "350 RPM"},
      {1028, "Fuel Modifiers - Fuel Control - Accel Enrichment - AE vs TPS RoC Blanking", PageKind::NumberPair, F, 9468,
       Type::F32, 7.76, 3, "7.8", "3.0"},
      {1029, "Fuel Modifiers - Fuel Control - Accel Enrichment - AE vs MAP RoC Blanking", PageKind::NumberPair, F, 9472,
       Type::F32, 3.14, 0.04, "3.1", "0.0"},
  };
  testing::ExpectValuePages(std::begin(cases), std::end(cases));
}

// The five sensor blocks are 140 bytes apart, starting at 12, with the type first and the offset
// field 132 bytes in: CTS has its type at 152 and its offset at 284. Code 1026 is a named oil
// pressure sensor but "Unknown" for fuel pressure, which tells the two lists apart. An offset of
// 0.125 is an exact tie and rounds to even, "0.12".
TEST(SensorPages, ValuePagesShowEachFilesFieldByThePagesFormat) {
  // Codes that one sensor's list knows and a neighbour's does not, so a page
  // using the wrong list or the wrong block shows.
  const ValueCase cases[] = {
      {2002, "Sensor - MAP - Type", PageKind::TextPair, S, 12, Type::I32, 1005, 1024, "Tarvex 5bar SS",
       "GM PN 12592525 3 bar"},
      {2003, "Sensor - MAP - Offset", PageKind::NumberPair, S, 144, Type::F32, 1.234, -2.5, "1.23 kPa", "-2.50 kPa"},
      {2006, "Sensor - CTS - Type", PageKind::TextPair, S, 152, Type::I32, 2004, 2013, "Tarvex CTS", "Ford Modular CTS"},
      {2007, "Sensor - CTS - Offset", PageKind::NumberPair, S, 284, Type::F32, 1.5, -40, "1.50\xB0" "F",
       "-40.00\xB0" "F"},
      {2010, "Sensor - MAT - Type", PageKind::TextPair, S, 292, Type::I32, 2001, 2012, "Tarvex MAT", "Ford Modular MAT"},
      {2011, "Sensor - MAT - Offset", PageKind::NumberPair, S, 424, Type::F32, 0.125, 3, "0.12\xB0" "F",
       "3.00\xB0" "F"},
      {2014, "Sensor - Oil Pressure - Type", PageKind::TextPair, S, 432, Type::I32, 1026, 1013, "Chrysler 05149062",
       "Tarvex 100psig SS"},
      {2015, "Sensor - Oil Pressure - Offset", PageKind::NumberPair, S, 564, Type::F32, 2.345, 7, "2.35 psi",
       "7.00 psi"},
      {2018, "Sensor - Fuel Pressure - Type", PageKind::TextPair, S, 572, Type::I32, 1016, 1026, "Custom Pressure",
       "Unknown"},
      {2019, "Sensor - Fuel Pressure - Offset", PageKind::NumberPair, S, 704, Type::F32, -1.5, 60, "-1.50 psi",
       "60.00 psi"},
  };
  testing::ExpectValuePages(std::begin(cases), std::end(cases));
}

TEST(FuelPages, CurvesReadTheirValuesAndBreakpoints) {
  // Four pages share this title, so only their ids, value offsets and axis titles tell them apart.
  // Page 1032 reads 9604 and page 1033 reads 9540, so the ids do not follow record order here.
  const char* kCranking = "Fuel Startup Enrichment - Cranking Fuel";
  // Each value array is 16 floats, 64 bytes, hence the steps from 7952 to 8016 to 8080. Seven of
  // the curves take their breakpoints from the same System array at 4704, so a change to that
  // offset moves all of them. The two rate-of-change rows give -1 where the others name a
  // breakpoint offset.
  const CurveCase cases[] = {
      {1011, "Fuel Acceleration Enrichment - AE vs TPS Rate of Change", F, 7952, Sys, -1, "Acceleration Enrichment", 0,
       999, "TPS Rate of Change", 0, 1000, 0, 75},
      {1012, "Fuel Acceleration Enrichment - AE TPS vs Coolant Temp", F, 8016, Sys, 4704, "Acceleration Enrichment TPS",
       0, 300, "Coolant Temperature", -40, 999},
      {1013, "Fuel Acceleration Enrichment - AE Correction vs TPS", F, 8080, Sys, 4464,
       "Acceleration Enrichment Correction", 0, 300, "TPS Position", 0, 100},
      {1014, "Fuel Acceleration Enrichment - AE vs MAP Rate of Change ", F, 8144, Sys, -1,
       "Added MAP Acceleration Enrichment", 0, 999, "MAP Rate of Change", 0, 100, 0, 75},
      {1015, "Fuel Acceleration Enrichment - MAP AE Time vs Coolant Temp", F, 8208, Sys, 4704, "MAP AE Decay Rate", 0,
       999, "Coolant Temperature", -40, 999},
      {1016, "Fuel Acceleration Enrichment - MAP AE vs Coolant Temp", F, 8272, Sys, 4704, "MAP AE Decay Rate", 0, 999,
       "Coolant Temperature", -40, 999},
      {1021, "Fuel Modifiers - Air Temp Enrichment", F, 9392, Sys, 4824, "Enrichment", 0, 300,
       "Manifold Air Temperature", -40, 999},
      {1031, kCranking, F, 9476, Sys, 4704, "Cranking Fuel", 0, 999, "Coolant Temperature", -40, 999, 0, 60},
      {1032, kCranking, F, 9604, Sys, 4704, "After Start Holdoff", 0, 999, "Coolant Temperature", -40, 999},
      {1033, kCranking, F, 9540, Sys, 4704, "After Start Enrichment", 75, 300, "Coolant Temperature", -40, 999},
      {1034, kCranking, F, 9668, Sys, 4704, "After Start Enrichment Time", 0, 99.9f, "Coolant Temperature", -40, 999},
  };
  testing::ExpectCurvePages(std::begin(cases), std::end(cases));
}

TEST(SensorPages, CalibrationCurvesPlotValuesAgainstTheBlocksOwnBreakpoints) {
  // Within each block the 16 breakpoints start 4 bytes after the type and the 16 values 68 bytes
  // after it: for CTS, 152 + 4 = 156 and 152 + 68 = 220. Both arrays come from the Sensor record,
  // unlike the Fuel curves, whose breakpoints lie in System.
  const CurveCase cases[] = {
      {2004, "Sensor - MAP - Calibration", S, 80, S, 16, "MAP", 0, 999, "Sensor Voltage", 0, 5},
      {2008, "Sensor - CTS - Calibration", S, 220, S, 156, "Coolant Temperature", -40, 999, "Sensor Resistance", 0,
       999999},
      {2012, "Sensor - MAT - Calibration", S, 360, S, 296, "Manifold Air Temperature", -40, 999, "Sensor Resistance", 0,
       999999},
      {2016, "Sensor - Oil Pressure - Calibration", S, 500, S, 436, "Oil Pressure", 0, 250, "Sensor Voltage", 0, 5},
      {2020, "Sensor - Fuel Pressure - Calibration", S, 640, S, 576, "Fuel Pressure", 0, 250, "Sensor Voltage", 0, 5},
  };
  testing::ExpectCurvePages(std::begin(cases), std::end(cases));
}

TEST(FuelPages, DegreeSignsAreTheSingleWindows1252Byte) {
  CKVX a, b;
  // The literal is split because a hex escape takes every hex digit that follows; written as one
  // piece, the F would become part of the character code.
  EXPECT_EQ(DescribePage(1012, a, b, DisplayMode::KVX1Base).curve.x.units, "\xB0" "F");
  EXPECT_EQ(DescribePage(1021, a, b, DisplayMode::KVX1Base).curve.x.units, "\xB0" "F");
  EXPECT_EQ(DescribePage(2008, a, b, DisplayMode::KVX1Base).curve.y.units, "\xB0" "F");
}

class FuelMapPages : public testing::TwoTunes {
 protected:
  // Frame cell (r, c) holds 100 r + c (+ extra in file 2); axes 1000 + i (rpm) and 500 + i (load).
  void FillFrame(uint32_t cellsAt, float extra) {
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c) {
        // Rows are 31 floats apart whatever the map size, so cell (1, 0) lies 124 bytes after cell
        // (0, 0). With cells at 16, cell (30, 30) lies at 3856, the last float before the load
        // axis at 3860.
        const uint32_t at = cellsAt + 4u * static_cast<uint32_t>(31 * r + c);
        Put(file1, F, at, Type::F32, 100.0 * r + c);
        Put(file2, F, at, Type::F32, 100.0 * r + c + extra);
      }
    // Only file 1 gets known axes, so axis texts can be checked only on pages that show file 1 as
    // the base.
    PutSeries(file1, F, 3984, 31, 1000, 1);
    PutSeries(file1, F, 3860, 31, 500, 1);
  }
  void Flags(int32_t f1, int32_t f2) {
    // Offset 12 is the "Large Table" flag that page 1002 shows; zero means a 16 x 16 map, anything
    // else 31 x 31.
    Put(file1, F, 12, Type::I32, f1);
    Put(file2, F, 12, Type::I32, f2);
  }
};

TEST_F(FuelMapPages, SmallMapsShowTheCornerOfTheFrameLargeOnesTheWhole) {
  const struct {
    PageId id;
    uint32_t cells;
    const char* title;
    const char* at1_0;  // table row 1, column 0: 100
    const char* at0_5;  // table row 0, column 5: 5
  } pages[] = {
      {1003, 16, "Base Fuel - Table", "100", "5.00"},  // automatic decimals
      {1004, 4108, "Fuel Learn", "100.0", "5.0"},      // "%.1f"
  };
  // Both maps use the same frame layout and the same two axes, so one set of expectations serves
  // both; only the start of the cells and the number format differ.
  for (const auto& pg : pages) {
    FillFrame(pg.cells, 0.5f);
    Flags(0, 0);
    auto p = Load(pg.id);
    EXPECT_EQ(p.title, pg.title);
    ASSERT_EQ(p.kind, PageKind::Table);
    EXPECT_FALSE(p.message);
    EXPECT_EQ(p.table.grid, TableGrid::G16x16) << pg.id;
    EXPECT_EQ(Cell(p, 1, 0), pg.at1_0) << pg.id << ": rows are 31 floats apart";
    EXPECT_EQ(Cell(p, 0, 5), pg.at0_5) << pg.id;
    // Row 15, column 15 is float 31 * 15 + 15 = 480 of the frame. Reading the small map as packed
    // 16-wide rows would take float 255 instead, which holds 807.
    EXPECT_EQ(Cell(p, 15, 15), pg.id == 1003 ? "1515" : "1515.0") << pg.id;
    EXPECT_EQ(XAxis(p, 15), "1015") << pg.id;
    EXPECT_EQ(YAxis(p, 15), "515") << pg.id;
    // In this mode the cells come from file 2, which holds 0.5 more in each cell: 203.5 at (2, 3).
    p = Load(pg.id, DisplayMode::KVX2Base);
    EXPECT_EQ(Cell(p, 2, 3), pg.id == 1003 ? "204" : "203.5") << pg.id;  // 203.5 with no decimals rounds to even

    // The cells are not written again: changing the flags alone must widen the view over the same
    // data.
    Flags(1, 1);
    p = Load(pg.id);
    EXPECT_EQ(p.table.grid, TableGrid::G31x31) << pg.id;
    EXPECT_EQ(Cell(p, 30, 30), pg.id == 1003 ? "3030" : "3030.0") << pg.id;
    EXPECT_EQ(Cell(p, 1, 0), pg.at1_0) << pg.id;
    EXPECT_EQ(XAxis(p, 30), "1030") << pg.id;
    EXPECT_EQ(YAxis(p, 30), "530") << pg.id;
  }
}

TEST_F(FuelMapPages, MapsOfDifferentSizesAreRefusedWithTheirTitleOnly) {
  // A refusal carries this box, and its whole content is compared, including the setting that
  // places it before the page.
  const PageMessage box{"The fuel maps are not the same size. Comparisons can only be shown if they are the same size.",
                        "Fuel MAP Sizes Different", PageMessage::When::Before};
  const struct {
    PageId id;
    const char* title;
  } pages[] = {{1003, "Base Fuel - Table"}, {1004, "Fuel Learn"}};
  for (const auto& pg : pages)
    for (const auto& [f1, f2] : {std::pair{0, 1}, std::pair{1, 0}}) {
      // Both orders are tried, so the refusal cannot depend on which file has the larger map. No
      // cells are filled because none may be shown.
      Flags(f1, f2);
      const auto p = Load(pg.id);
      // A refused page still counts as drawn: it falls back to a header with its title, and the
      // message alone carries the reason.
      EXPECT_EQ(p.outcome, Outcome::Drawn) << pg.id;
      EXPECT_EQ(p.kind, PageKind::Header) << pg.id;
      EXPECT_EQ(p.title, pg.title);
      EXPECT_EQ(p.id, pg.id);
      EXPECT_EQ(p.message, box) << pg.id << " " << f1 << "/" << f2;
      EXPECT_TRUE(p.table.cells.empty());
    }
}

TEST_F(FuelMapPages, TargetAfrAxesFollowEachFilesOwnMapSize) {
  // Cells 16 wide; axes rpm 10 i (file 1) and 10 i + 5 (file 2), load 3 i and 3 i + 1.
  PutSeries(file1, F, 9732, 256, 0, 1);
  // The 256 cells count up from 0, so cell (r, c) holds 16 r + c: 16 at (1, 0) and 255 at (15,
  // 15).
  PutSeries(file2, F, 9732, 256, 0, 1);
  PutSeries(file1, F, 3984, 31, 0, 10);
  PutSeries(file2, F, 3984, 31, 5, 10);
  PutSeries(file1, F, 3860, 31, 0, 3);
  PutSeries(file2, F, 3860, 31, 1, 3);
  const struct {
    int32_t flag1, flag2;
    int step1, step2;
  } cases[] = {{1, 0, 2, 1}, {0, 1, 1, 2}, {0, 0, 1, 1}, {7, 7, 2, 2}};
  // The table keeps 16 columns and rows for both map sizes, so a file with the large map uses
  // every second entry of its 31-entry axes: k = 15 reads entry 30, the last one. The mixed cases
  // show that each file's own flag sets its step and that unequal sizes are no reason to refuse
  // this page. The 7/7 case shows that any nonzero flag means large.
  for (const auto& c : cases) {
    Flags(c.flag1, c.flag2);
    const auto one = Load(1005, DisplayMode::KVX1Base);
    const auto two = Load(1005, DisplayMode::KVX2Base);
    EXPECT_FALSE(one.message) << "no refusal";
    ASSERT_EQ(one.kind, PageKind::Table);
    EXPECT_EQ(one.title, "Fuel TAFR");
    EXPECT_EQ(one.table.grid, TableGrid::G16x16);
    EXPECT_EQ(Cell(one, 1, 0), "16.0");
    EXPECT_EQ(Cell(one, 15, 15), "255.0");
    // Position 0 is left out because it reads entry 0 with either step and could not tell them
    // apart. At k = 15 with step 2, file 1 gives rpm 300 and load 90, file 2 gives 305 and 91.
    for (int k : {1, 7, 15}) {
      EXPECT_EQ(XAxis(one, k), std::to_string(10 * c.step1 * k)) << c.flag1 << "/" << c.flag2 << " " << k;
      EXPECT_EQ(XAxis(two, k), std::to_string(10 * c.step2 * k + 5)) << c.flag1 << "/" << c.flag2 << " " << k;
      EXPECT_EQ(YAxis(one, k), std::to_string(3 * c.step1 * k)) << c.flag1 << "/" << c.flag2 << " " << k;
      EXPECT_EQ(YAxis(two, k), std::to_string(3 * c.step2 * k + 1)) << c.flag1 << "/" << c.flag2 << " " << k;
    }
  }
}

TEST_F(FuelMapPages, SmallerTablesAndTheirAxes) {
  // Alpha-N fuel flow 6 x 6 with its own axes; the coolant tables 8 x 16
  // against the System section's coolant scaling.
  PutSeries(file1, F, 10764, 36, 0.25f, 1);
  // The flow table's 36 cells end where its x axis starts, 10764 + 144 = 10908, and six floats
  // later its y axis starts at 10932; a longer series would run into the next array.
  PutSeries(file1, F, 10908, 6, 1000, 1000);
  PutSeries(file1, F, 10932, 6, 16.66f, 16.66f);
  PutSeries(file1, F, 8368, 128, 0, 1);
  PutSeries(file1, F, 8880, 128, 0.25f, 1);
  // Both coolant tables share these eight row positions as well as the System columns below, so
  // their two cases can be checked against one pair of axes.
  PutSeries(file1, F, 8336, 8, -40, 20);
  PutSeries(file1, Sys, 4704, 16, -30, 10);
  // The expected texts follow from the series: flow cell (1, 2) is 0.25 + 6 * 1 + 2 = 8.25, a tie
  // that rounds to "8.2", and its row 2 is 3 * 16.66 = 49.98, shown as "50.0". Enrichment cell (7,
  // 15) is 16 * 7 + 15 = 127, at column -30 + 150 = 120 and row -40 + 140 = 100.
  const struct {
    PageId id;
    const char* title;
    TableGrid grid;
    int t, c;
    const char* cell;
    int xc;
    const char* x;
    int yt;
    const char* y;
  } cases[] = {
      {1009, "Alpha-N Idle Fuel - Activation Values - Fuel Flow", TableGrid::G6x6, 1, 2, "8.2", 5, "6000", 2, "50.0"},
      {1019, "Fuel Modifiers - Coolant Temp - Enrichment", TableGrid::G8x16, 7, 15, "127", 15, "120", 7, "100"},
      {1020, "Fuel Modifiers - Coolant Temp - A/F Ratio Offset", TableGrid::G8x16, 1, 0, "16.2", 0, "-30", 0, "-40"},
  };
  for (const auto& k : cases) {
    const auto p = Load(k.id);
    // ASSERT stops the test here if the page is no table, before the cell and axis lookups below.
    ASSERT_EQ(p.kind, PageKind::Table) << k.id;
    EXPECT_EQ(p.title, k.title);
    EXPECT_EQ(p.table.grid, k.grid) << k.id;
    EXPECT_EQ(Cell(p, k.t, k.c), k.cell) << k.id;
    EXPECT_EQ(XAxis(p, k.xc), k.x) << k.id;
    EXPECT_EQ(YAxis(p, k.yt), k.y) << k.id;
  }
}

}  // namespace
}  // namespace tune::view
