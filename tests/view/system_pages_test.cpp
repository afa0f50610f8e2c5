// The System section's pages against the record as its screens describe it:
// offsets are written out here as numbers, apart from the layout the pages
// read through, so a wrong handle or a shifted family shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Comparison/document/page_index.h"
#include "tunefile/kvx.h"
#include "Comparison/view/data_log_channel_name.h"
#include "Comparison/view/page_loader.h"

namespace tune::view {
namespace {

// Picks the C++ type that Put casts its double to before storing it. The tests need all three
// because the same four bytes can be read differently: offset 260 holds an unsigned injector count
// for page 3023 and a float angle for page 3031.
enum class Kind { F, I, U };

// GoogleTest builds a new fixture object for each TEST_F, so files do not carry over from one test
// to the next. Within a test, the cases of a loop share f1 and f2, which is why many loops end by
// blanking them or overwrite what the case before wrote.
class SystemPagesTest : public ::testing::Test {
 protected:
  // Describes the page from the files as they stand at the moment of the call. A description taken
  // earlier does not follow later writes, so tests call this again after changing a field.
  PageDescription Load(PageId id, DisplayMode mode = DisplayMode::KVX1Base) {
    return DescribePage(id, f1, f2, mode);
  }
  // A double carries each int32_t and uint32_t value exactly, so one value column can serve all
  // three kinds. The value must fit the chosen type, since converting an out-of-range double to an
  // integer type is undefined in C++.
  static void Put(CKVX& f, uint32_t offset, Kind kind, double v) {
    switch (kind) {
      case Kind::F: f.data().system.Set<float>(offset, static_cast<float>(v)); break;
      case Kind::I: f.data().system.Set<int32_t>(offset, static_cast<int32_t>(v)); break;
      case Kind::U: f.data().system.Set<uint32_t>(offset, static_cast<uint32_t>(v)); break;
    }
  }
  // Writes the values one after another, 4 bytes apart. With {1.4f, 2.6f} at 4464 they land at
  // 4464 and 4468.
  static void PutFloats(CKVX& f, uint32_t offset, const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i) f.data().system.Set<float>(offset + 4 * static_cast<uint32_t>(i), v[i]);
  }
  // f1 is passed to DescribePage as file 1 and f2 as file 2. Their results come back as text1 and
  // text2, checked1 and checked2, or index 0 and 1 of the curve texts.
  CKVX f1, f2;
};

// Grid texts of a table page: y axis of table row t, x axis of column c, cell (t, c).
std::string YText(const PageDescription& p, int t) { return p.table.At(p.table.rows - 1 - t, 0)->text; }
// Grid row `rows` lies just past the cells and holds the x axis. Grid column 0 holds the y axis,
// hence c + 1.
std::string XText(const PageDescription& p, int c) { return p.table.At(p.table.rows, c + 1)->text; }
// Table rows run opposite to grid rows. In a 16 row table, cell (2, 5) sits at grid row 16 - 1 - 2
// = 13 and grid column 6. The coordinates must lie inside the table, because the result of At is
// used directly.
std::string CellText(const PageDescription& p, int t, int c) { return p.table.At(p.table.rows - 1 - t, c + 1)->text; }

// Each case writes one field of file 2 and expects exactly that field's text back, so both the
// offset and the number format are pinned. Title, kind and outcome are checked along with it.
TEST_F(SystemPagesTest, NumberPagesReadTheirOffsetWithTheirFormat) {
  // Some rows sit at the edges. 2147483648 does not fit a signed int, so it shows the field is
  // read as unsigned. 4294967295 has no exact float, and the nearest one is 4294967296, the text
  // expected for page 3096. Page 3153 shows the code plus one with 32-bit wrap: 0 gives "Type 1"
  // and 4294967295 gives "Type 0".
  const struct {
    PageId id;
    const char* title;
    uint32_t offset;
    Kind kind;
    double value;
    // The degree sign is the single byte B0. Where an F follows, the literal is split in two,
    // because a hex escape takes in all hex digits after it and F is one of them.
    const char* shown;
  } cases[] = {
      {3003, "System - Engine - Number of Cylinders", 16, Kind::U, 2147483648.0, "2147483648"},
      {3004, "System - Engine - Engine Displacement", 20, Kind::F, 350, "350 CI"},
      {3010, "System - Engine - Clear Flood TPS", 24, Kind::F, 80, "80.0%"},
      {3023, "System - Engine - TBI Fuel System - Number of Injectors per TBI Unit", 260, Kind::U, 2, "2"},
      {3031, "System - Engine - Multiport Fuel System - Injector End Angle", 260, Kind::F, 12.5, "12.5 \xB0"},
      {3034, "System - Engine - Multiport Fuel System - Injector Set #1 Rated Flow per Injector", 280, Kind::F, 42,
       "42.0 lb/hr"},
      {3036, "System - Engine - Multiport Fuel System - Injector Set #1 Max Duty Cycle", 312, Kind::F, 85.5,
       "85.50 %"},
      {3040, "System - Engine - Multiport Fuel System - Injector Set #2 Duty Cycle", 304, Kind::F, 40, "40.0 %"},
      {3043, "System - Engine - Multiport Fuel System - Injector Set #3 Rated Injector Pressure", 300, Kind::F, 43.5,
       "43.5 psi"},
      {3047, "System - Engine - Phase Map - CAM Intake Open", 320, Kind::F, 10.5, "10.5\xB0"},
      {3052, "System - Engine - Phase Map - Injector Placement", 340, Kind::F, 3, "3.0 inches"},
      {3062, "System - Ignition - Inductive Delay", 2552, Kind::F, 150, "150.0 usec"},
      {3087, "System - Ignition - Rev Limiter - Rev Limiter #2 On RPM", 3860, Kind::F, 6500, "6500 RPM"},
      {3092, "System - Ignition - Knock Frequency", 3880, Kind::F, 6.5, "6.5 kHz"},
      {3096, "System - Ignition - CAM Filtering", 3896, Kind::U, 4294967295.0, "4294967296"},
      {3100, "System - Basic I/O - Fans/Pumps/AC - Electric Fan #1 On", 3904, Kind::F, 195, "195\xB0" "F"},
      {3104, "System - Basic I/O - Fans/Pumps/AC - Electric Fan #2 Off", 3920, Kind::F, 180, "180\xB0" "F"},
      {3111, "System - Basic I/O - Fans/Pumps/AC - A/C Shutdown Max Coolant Temp", 3948, Kind::F, 230.5,
       "230.5\xB0" "F"},
      {3122, "System - Basic I/O - TCC - WOT Unlock MAP", 3984, Kind::F, 95, "95 kPa"},
      {3127, "System - Basic I/O - TCC - Min Coolant Temp for Lockup", 4004, Kind::F, 150, "150\xB0" "F"},
      {3147, "System - Basic I/O - Datalog - Logging Rate", 4436, Kind::U, 100, "100 FPS"},
      {3151, "System - Basic I/O - Datalog - Trigger Point", 4452, Kind::F, 2.5, "2.50"},
      {3153, "System - Basic I/O - Datalog - Diagnostic Type", 4460, Kind::U, 0, "Type 1"},
      {3153, "System - Basic I/O - Datalog - Diagnostic Type", 4460, Kind::U, 4294967295.0, "Type 0"},
      {3158, "System - Sensor Scaling/Warning - TPS Sensor Min", 4528, Kind::F, 12.6, "13"},
      {3175, "System - Sensor Scaling/Warning - MAP Sensor Min", 4648, Kind::F, 20, "20"},
      {3266, "System - Sensor Scaling/Warning - Battery Caution Min", 5272, Kind::F, 11.5, "11.5"},
      {3273, "System - Sensor Scaling/Warning - Battery Timing Offset", 5300, Kind::F, 2, "2"},
      {3290, "System - Sensor Scaling/Warning - Oil Pressure Timing Offset", 5420, Kind::F, -4, "-4"},
      {3298, "System - Sensor Scaling/Warning - Fuel Pressure Normal Min", 5504, Kind::F, 40, "40"},
      {3318, "System - Closed Loop Parameters - Minimum Coolant Temp for Closed Loop", 5576, Kind::F, 160,
       "160 \xB0" "F"},
      {3325, "System - Closed Loop Learn - Advanced Control - Lean A/F Offset Above Target to Enable", 6104, Kind::F,
       0.5, "0.5"},
      {3336, "System - Closed Loop Learn - Base Fuel Learn Gain", 6652, Kind::F, 50, "50 %"},
      {3344, "System - Individual Cylinder - Fuel Correction - Cylinder #1", 7180, Kind::F, 2.5, "2.5%"},
      {3359, "System - Individual Cylinder - Fuel Correction - Cylinder #16", 7240, Kind::F, -1.5, "-1.5%"},
      {3410, "System - Individual Cylinder - Timing Correction - Cylinder #1", 42128, Kind::F, 3, "3.0\xB0"},
      {3425, "System - Individual Cylinder - Timing Correction - Cylinder #16", 42188, Kind::F, 1.5, "1.5\xB0"},
  };
  for (const auto& c : cases) {
    Put(f2, c.offset, c.kind, c.value);
    const auto p = Load(c.id);
    EXPECT_EQ(p.outcome, Outcome::Drawn) << c.id;
    EXPECT_EQ(p.id, c.id);
    EXPECT_EQ(p.title, c.title) << c.id;
    EXPECT_EQ(p.kind, PageKind::NumberPair) << c.id;
    EXPECT_EQ(p.text2, c.shown) << c.id;
    // Offsets repeat between cases with different kinds, for example 260 as unsigned and then as
    // float, so the bytes of one case must not reach the next.
    f2.Blank();
  }
}

// Code 1 is stored in both files. A row with a caption expects a check box page, and a row without
// one expects the name that belongs to code 1. Offset 276 appears both ways, as the dual TBI check
// and as the type of injector set #3, because the page decides how the field is read.
TEST_F(SystemPagesTest, CheckAndOptionPagesReadTheirOffset) {
  const struct {
    PageId id;
    const char* title;
    uint32_t offset;
    const char* caption;  // null: a text page; `shown` is the text of code 1
    const char* shown;
  } cases[] = {
      {3011, "System - Engine - Enable Fuel Prime", 1376, "Enable", nullptr},
      {3027, "System - Engine - TBI Fuel System - Check for Dual TBI Setup", 276, "Enabled", nullptr},
      {3046, "System - Engine - Phase Map - Table Enabled", 316, "Table Enabled", nullptr},
      {3071, "System - Ignition - Output Dwell Time Table Enable", 2588, "Table Enabled", nullptr},
      {3134, "System - Basic I/O - Timing Retard #3 Enable", 4288, "Enable", nullptr},
      {3166, "System - Sensor Scaling/Warning - TPS Enable PC/LCD Caution Output", 4560, "Enable", nullptr},
      {3305, "System - Sensor Scaling/Warning - Fuel Pressure Enable Switched Warning Output", 5532, "Enable", nullptr},
      {3333, "System - Closed Loop Learn - Enable", 6640, "Enable", nullptr},
      {3343, "System - Individual Cylinder - Fuel Correction Table Enable", 7176, "Table Enabled", nullptr},
      {3409, "System - Individual Cylinder - Timing Correction Table Enable", 42124, "Table Enabled", nullptr},
      {3013, "System - Engine - Injection Type", 44, nullptr, "Multiport"},
      {3141, "System - Basic I/O - Timing Retard #1 Axis", 4016, nullptr, "Time"},
      {3143, "System - Basic I/O - Timing Retard #3 Axis", 4296, nullptr, "Time"},
      {3022, "System - Engine - TBI Fuel System - Injector Type", 256, nullptr, "Low Impedance"},
      {3041, "System - Engine - Multiport Fuel System - Injector Set #3 Type", 276, nullptr, "Low Impedance"},
  };
  for (const auto& c : cases) {
    Put(f1, c.offset, Kind::I, 1);
    Put(f2, c.offset, Kind::I, 1);
    const auto p = Load(c.id);
    EXPECT_EQ(p.title, c.title) << c.id;
    if (c.caption) {
      EXPECT_EQ(p.kind, PageKind::CheckPair) << c.id;
      EXPECT_EQ(p.caption, c.caption) << c.id;
      EXPECT_TRUE(p.checked1 && p.checked2) << c.id;
      // Clearing file 2 alone and loading again proves that the box follows the field. A page that
      // always drew a ticked box would pass the check above but not this one.
      Put(f2, c.offset, Kind::I, 0);
      EXPECT_FALSE(Load(c.id).checked2) << c.id;
    } else {
      EXPECT_EQ(p.kind, PageKind::TextPair) << c.id;
      EXPECT_EQ(p.text2, c.shown) << c.id;
    }
    f1.Blank();
    f2.Blank();
  }
}

// No field is written here, since a header page has nothing to show but its title. The driver ids
// show the spacing of the I/O groups: #1 is 3535 and #12 is 3579, which is 44 ids for 11 steps, or
// four pages per function.
TEST_F(SystemPagesTest, HeaderPagesShowTheirTitleOnly) {
  const struct {
    PageId id;
    const char* title;
  } cases[] = {
      {3002, "System - Engine"},
      {3020, "System - Engine - Injection Data"},
      {3055, "System - Engine - DI Target Fuel Pressure"},
      {3131, "System - Basic I/O - Timing Retard #3"},
      {3154, "System - Sensor Scaling/Warning"},
      {3157, "System - Sensor Scaling/Warning - TPS Info"},
      {3189, "System - Sensor Scaling/Warning - CTS"},
      {3257, "System - Sensor Scaling/Warning - Battery"},
      {3291, "System - Sensor Scaling/Warning - Fuel Pressure"},
      {3322, "System - Closed Loop Learn - Advanced Control"},
      {3474, "System - Inputs/Outputs"},
      {3475, "System - Inputs/Outputs - Rev Limiter #1 Input"},
      {3535, "System - Inputs/Outputs - Injector Driver #1 Output"},
      {3579, "System - Inputs/Outputs - Injector Driver #12 Output"},
  };
  for (const auto& c : cases) {
    const auto p = Load(c.id);
    EXPECT_EQ(p.outcome, Outcome::Drawn) << c.id;
    EXPECT_EQ(p.kind, PageKind::Header) << c.id;
    EXPECT_EQ(p.title, c.title) << c.id;
  }
}

// Each sensor has a group page g and a table page g + 1. The table page is a row for all nine
// sensors, while the group page repeats that row for sensors 0, 1, 4 and 5 and is a bare header
// for the rest.
TEST_F(SystemPagesTest, SensorGroupPageShowsTheScalingRowForFourSensors) {
  // Sensor s: first id 3155 + 17 s, block at 4464 + 120 s.
  const struct {
    // Position of the sensor in both families. Sensor 6, the battery, gives group page 3155 + 17 *
    // 6 = 3257 and block 4464 + 120 * 6 = 5184.
    int sensor;
    bool row;
  } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, true}, {5, true}, {6, false}, {7, false}, {8, false}};
  for (const auto& c : cases) {
    const PageId g = 3155 + 17 * c.sensor;
    const uint32_t block = 4464 + 120 * static_cast<uint32_t>(c.sensor);
    PutFloats(f2, block, {1.4f, 2.6f});
    const auto group = Load(g), table = Load(g + 1);
    ASSERT_EQ(table.kind, PageKind::Row) << g;
    // The first index is the file, so 1 means file 2, and the second is the cell. 1.4 and 2.6 tell
    // rounding from truncation: without decimals they must become "1" and "3", where cutting off
    // would give "2" for the second.
    EXPECT_EQ(table.curve.valueTexts[1][0], c.sensor == 6 ? "1.4" : "1") << g;
    EXPECT_EQ(table.curve.valueTexts[1][1], c.sensor == 6 ? "2.6" : "3") << g;
    if (c.row) {
      ASSERT_EQ(group.kind, PageKind::Row) << g;
      EXPECT_EQ(group.curve.valueTexts, table.curve.valueTexts) << g;
    } else {
      EXPECT_EQ(group.kind, PageKind::Header) << g;
    }
    // Blanks file 2 after each sensor, so a page that read a neighbour's block would not find
    // values left there by an earlier case.
    f2.Blank();
  }
  // Battery's table and limits keep one decimal.
  PutFloats(f2, 5184, {12.25f});
  // 12.25 is exact in binary and lies halfway between 12.2 and 12.3. The expected text takes the
  // even digit, as printf style formatting does under the default rounding mode.
  EXPECT_EQ(Load(3258).curve.valueTexts[1][0], "12.2");
}

// Page ids and offsets step together here: function k starts at page 3475 + 4 k, followed by its
// enabled, type and pin pages. Injector driver #12 is k = 26, so its header is 3579, its pin page
// 3582 and its block 60752 + 68 * 26 = 62520. The DI PWM output is k = 14, with block 61704 and
// enabled page 3532.
TEST_F(SystemPagesTest, PinGroupPagesReadTheirFunction) {
  // I/O function k at 60752 + 68 k; the ECU pin at +64, the enabled flag at +48.
  f1.data().system.Set<int32_t>(62520 + 64, -1);
  // The field is a signed int, so the pattern with the top bit set needs the cast. The low bits
  // hold 1, yet the text must be "CAN BUS" and not the name of pin 1.
  f2.data().system.Set<int32_t>(62520 + 64, static_cast<int32_t>(0x80000001u));
  // The two files get opposite flags, so a page that mixed up its files, or read one of them
  // twice, would fail.
  f2.data().system.Set<int32_t>(61704 + 48, 1);
  f1.data().system.Set<int32_t>(61704 + 48, 0);
  const auto pin = Load(3582);
  EXPECT_EQ(pin.title, "System - Inputs/Outputs - Injector Driver #12 Output- ECU Pin");
  EXPECT_EQ(pin.text1, "NOT DEFINED");
  EXPECT_EQ(pin.text2, "CAN BUS");
  const auto enabled = Load(3532);
  EXPECT_EQ(enabled.title, "System - Inputs/Outputs - DI PWM Output - Enabled");
  EXPECT_FALSE(enabled.checked1);
  EXPECT_TRUE(enabled.checked2);
  EXPECT_EQ(Load(3477).title, "System - Inputs/Outputs - Rev Limiter #1 Input - Type");
  EXPECT_EQ(Load(3549).title, "System - Inputs/Outputs - Injector Driver #4 Output - Type");
}

// Compares the page before and after the types differ. While both files hold the same type there
// is no notice. Once file 2 holds 1, both texts are still drawn and the notice is added to them.
TEST_F(SystemPagesTest, DifferentInjectionTypesShowBothTextsThenTheNotice) {
  auto p = Load(3013);
  EXPECT_FALSE(p.message);
  f2.data().system.Set<int32_t>(44, 1);
  p = Load(3013);
  EXPECT_EQ(p.outcome, Outcome::Drawn);
  EXPECT_EQ(p.text1, "TBI");
  EXPECT_EQ(p.text2, "Multiport");
  ASSERT_TRUE(p.message);
  EXPECT_EQ(p.message->caption, "Different Injection Types");
  EXPECT_EQ(p.message->text, "The injection types are different and can not be compared.");
  // After means the notice follows a page that has been drawn in full. The retard tables below use
  // Before, where the comparison itself is refused.
  EXPECT_EQ(p.message->when, PageMessage::When::After);
  // The TBI pages read the bytes in their TBI reading whatever the types.
  f1.data().system.Set<int32_t>(44, 1);
  // Both files now hold type 1, the multiport code, and page 3024 must still read offset 264 as a
  // TBI flow. The stored type does not choose between the two readings; the page does.
  f2.data().system.Set<float>(264, 30.0f);
  EXPECT_EQ(Load(3024).text2, "30.0 lb/hr");
  EXPECT_FALSE(Load(3024).message);
}

// A curve is drawn when both files store the same axis code, and that code then sets the x range
// and title: 0 gives RPM up to 20000, while 1 and 3 give Time up to 5. Different codes leave just
// the title and a notice. The mismatch is tried in both directions, so neither file's code may win
// on its own.
TEST_F(SystemPagesTest, RetardTablesNeedTheSameAxisAndPickItsRange) {
  // Block i at 4008 + 140 i: axis code +8, values +12, breakpoints +76.
  const struct {
    int block;
    int32_t code1, code2;
    bool refused;
    // Read for drawn pages only. The refused rows fill this and the title with placeholders.
    double xMax;
    const char* xTitle;
  } cases[] = {
      {0, 0, 0, false, 20000, "RPM"}, {1, 1, 1, false, 5, "Time"}, {2, 3, 3, false, 5, "Time"},
      {0, 0, 1, true, 0, ""},         {2, 1, 0, true, 0, ""},
  };
  for (const auto& c : cases) {
    const uint32_t b = 4008 + 140 * static_cast<uint32_t>(c.block);
    const PageId id = 3138 + c.block;
    f1.data().system.Set<int32_t>(b + 8, c.code1);
    f2.data().system.Set<int32_t>(b + 8, c.code2);
    // 75 lies above the y axis maximum of 60 on purpose: the value and its text must come through
    // unclamped.
    f2.data().system.Set<float>(b + 12, 75.0f);
    // The last of the 16 breakpoints, at 76 + 60 = 136, fills the final 4 bytes of the 140 byte
    // block. A wrong stride or start would miss it.
    f2.data().system.Set<float>(b + 76 + 4 * 15, 4.5f);
    const auto p = Load(id);
    const std::string title = "System - Basic I/O - Timing Retard #" + std::to_string(c.block + 1) + " Table";
    EXPECT_EQ(p.title, title);
    // A refused comparison still counts as Drawn. What marks it is the Header kind together with a
    // message shown Before.
    if (c.refused) {
      EXPECT_EQ(p.kind, PageKind::Header) << id;
      EXPECT_EQ(p.outcome, Outcome::Drawn) << id;
      ASSERT_TRUE(p.message) << id;
      EXPECT_EQ(p.message->caption, "Axis Mismatch");
      EXPECT_EQ(p.message->text, "Retard tables must use the same axis to be compared.");
      EXPECT_EQ(p.message->when, PageMessage::When::Before);
    } else {
      ASSERT_EQ(p.kind, PageKind::Curve) << id;
      EXPECT_FALSE(p.message) << id;
      EXPECT_EQ(p.curve.x.title, c.xTitle) << id;
      EXPECT_EQ(p.curve.x.max, c.xMax) << id;
      EXPECT_EQ(p.curve.y.max, 60);
      EXPECT_EQ(p.curve.values2[0], 75.0f) << id;
      EXPECT_EQ(p.curve.valueTexts[1][0], "75.0") << id;
      ASSERT_TRUE(p.curve.xs2) << id;
      EXPECT_EQ((*p.curve.xs2)[15], 4.5f) << id;
    }
    // Blocks 0 and 2 are used by two cases each, so values and codes must not stay behind.
    f1.Blank();
    f2.Blank();
  }
}

// Both files must be given the same 16 voltages, 8.0 + 0.8 i, running from 8.0 to 20.0. Only the
// off times come from the files.
TEST_F(SystemPagesTest, OffTimeCurvesUseFixedVoltagesForBothFiles) {
  // Injector set n's 16 values at 60 + 64 (n - 1); file 2's breakpoints are ignored whatever it holds.
  for (int set = 0; set < 3; ++set) {
    const PageId id = 3017 + set;
    // The extra 4 bytes select the second value of the set. For set #2 that is 60 + 64 + 4 = 128,
    // and it must appear as cell 1 of file 2.
    f2.data().system.Set<float>(60 + 64 * static_cast<uint32_t>(set) + 4, 12.5f);
    const auto p = Load(id);
    ASSERT_EQ(p.kind, PageKind::Curve) << id;
    EXPECT_EQ(p.title, "System - Engine - Injector Set #" + std::to_string(set + 1) + " Off Time");
    EXPECT_EQ(p.curve.valueTexts[1][1], "12.50") << id;
    // The limits are floats widened to double. 9.99f is not the same number as the double 9.99, so
    // the expected value has to take the same route for an exact comparison.
    EXPECT_EQ(p.curve.y.min, static_cast<double>(-9.99f));
    EXPECT_EQ(p.curve.y.max, static_cast<double>(9.99f));
    ASSERT_TRUE(p.curve.xs1 && p.curve.xs2) << id;
    for (int i = 0; i < 16; ++i) {
      // 0.8 has no exact binary form, so the voltages are compared with a small tolerance. The two
      // files are then compared with each other exactly, as they must hold the very same numbers.
      EXPECT_NEAR((*p.curve.xs1)[static_cast<size_t>(i)], 8.0 + 0.8 * i, 1e-5) << id << " " << i;
      EXPECT_EQ((*p.curve.xs1)[static_cast<size_t>(i)], (*p.curve.xs2)[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(p.curve.breakpointTexts[0][15], "20.0");
    EXPECT_EQ(p.curve.breakpointTexts[1][1], "8.8");
  }
}

// The cylinder count at offset 16 decides how many positions are listed, whatever the positions
// hold: a count of 0 gives an empty text although an order is stored. Each entry ends in a comma,
// the last one included. A count above 16 stops at the sixteen stored positions.
TEST_F(SystemPagesTest, FiringOrderListsOnePositionPerCylinder) {
  const struct {
    uint32_t cylinders;
    std::vector<int32_t> order;
    std::string shown;
  } cases[] = {
      {0, {1, 3, 4, 2}, ""},
      {4, {1, 3, 4, 2}, "Cyl #1,Cyl #3,Cyl #4,Cyl #2,"},
      {2, {8, 7}, "Cyl #8,Cyl #7,"},
      // More cylinders than stored positions: the sixteen positions only.
      {40, {}, "Cyl #0,Cyl #0,Cyl #0,Cyl #0,Cyl #0,Cyl #0,Cyl #0,Cyl #0,"
               "Cyl #0,Cyl #0,Cyl #0,Cyl #0,Cyl #0,Cyl #0,Cyl #0,Cyl #5,"},
  };
  for (const auto& c : cases) {
    f2.data().system.Set<uint32_t>(16, c.cylinders);
    // Writes all sixteen positions, with zeros past the end of the given order. The loop does not
    // blank the files, so this is what removes the order of the case before.
    for (uint32_t i = 0; i < 16; ++i) f2.data().system.Set<int32_t>(3752 + 4 * i, i < c.order.size() ? c.order[i] : 0);
    // For the count of 40, the last position, at 3752 + 60, gets a 5. The closing "Cyl #5," then
    // proves that the list reaches the sixteenth entry and ends there.
    if (c.order.empty()) f2.data().system.Set<int32_t>(3752 + 60, 5);
    f1.data().system.Set<uint32_t>(16, 0);
    const auto p = Load(3075);
    EXPECT_EQ(p.title, "System - Ignition - Firing Order");
    EXPECT_EQ(p.text1, "");
    EXPECT_EQ(p.text2, c.shown) << c.cylinders;
  }
}

// The flag is not limited to 0 and 1. Both 5 and -1 must give ">", so a test for equality with 1,
// or for a positive value, would be wrong.
TEST_F(SystemPagesTest, TriggerDirectionIsLessOnlyForZero) {
  const struct {
    int32_t flag;
    const char* shown;
  } cases[] = {{0, "<"}, {5, ">"}, {-1, ">"}, {1, ">"}};
  for (const auto& c : cases) {
    f2.data().system.Set<int32_t>(4448, c.flag);
    EXPECT_EQ(Load(3150).text2, c.shown) << c.flag;
  }
}

// The phase map and the compensation limits take their axes from each file's
// own base fuel table: x at 3984, y at 3860, 31 points, used 16 at a time or
// every other one by the size flag at 12.
class SystemFuelAxesTest : public SystemPagesTest {
 protected:
  // Gives both files the same 31 points, x from 100 to 3100 and y from 3 to 93, and lets only the
  // size flag differ. Any difference between the two files' axes in the tests below therefore
  // comes from that flag, unless the test changes a point itself.
  void SetUp() override {
    for (uint32_t i = 0; i < 31; ++i) {
      for (CKVX* f : {&f1, &f2}) {
        f->data().fuel.Set<float>(3984 + 4 * i, 100.0f * static_cast<float>(i + 1));
        f->data().fuel.Set<float>(3860 + 4 * i, 3.0f * static_cast<float>(i + 1));
      }
    }
    f1.data().fuel.Set<int32_t>(12, 0);  // 16 x 16
    f2.data().fuel.Set<int32_t>(12, 1);  // 31 x 31
  }
};

// File 1 uses its first 16 points, so x runs 100, 200 up to 1600. File 2 takes every other one of
// its 31, so x runs 100, 300 up to 3100. Column i of file 2 is point 2 i, whose value is 100 * (2
// i + 1).
TEST_F(SystemFuelAxesTest, PhaseMapUsesEachFilesBaseFuelBreakpoints) {
  // Cells are stored row by row with 16 to a row, so the offset is 348 + 4 * 37 = 496. Row and
  // column differ, which would expose swapped coordinates.
  f2.data().system.Set<float>(348 + 4 * (16 * 2 + 5), 7.25f);  // row 2, column 5
  // The display mode chooses whose table is shown: KVX1Base gives file 1 and KVX2Base file 2, each
  // with its own axes.
  const auto left = Load(3054, DisplayMode::KVX1Base), right = Load(3054, DisplayMode::KVX2Base);
  ASSERT_EQ(left.kind, PageKind::Table);
  EXPECT_EQ(left.table.grid, TableGrid::G16x16);
  EXPECT_EQ(left.title, "System - Engine - Phase Map - Table");
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(XText(left, i), std::to_string(100 * (i + 1))) << i;
    EXPECT_EQ(XText(right, i), std::to_string(100 * (2 * i + 1))) << i;
    EXPECT_EQ(YText(left, i), std::to_string(3 * (i + 1))) << i;
    EXPECT_EQ(YText(right, i), std::to_string(3 * (2 * i + 1))) << i;
  }
  EXPECT_EQ(CellText(right, 2, 5), "7.2");
  EXPECT_EQ(CellText(left, 2, 5), "0.0");
}

// Label k is k eighths of the last breakpoint in use, starting at 0. File 1 ends at 1600 and 48,
// giving steps of 200 and 6. File 2 ends at 8000 and 93. The labels stop at seven eighths, so the
// last breakpoint itself is not among them.
TEST_F(SystemFuelAxesTest, CompensationLimitsSpreadEighthsOfTheLastFuelBreakpoint) {
  // File 2 (31 points): last x 8000 at 4104, last y 93 at 3980. File 1 (16 points): 1600 at 4044, 48 at 3920.
  f2.data().fuel.Set<float>(4104, 8000.0f);
  const struct {
    PageId id;
    const char* title;
    uint32_t cells;
  } cases[] = {
      {3320, "System - Closed Loop Parameters - Positive Compensation Limits", 5584},
      {3321, "System - Closed Loop Parameters - Negative Compensation Limits", 5840},
      {3339, "System - Closed Loop Learn - Positive Compensation Limits", 6664},
      {3340, "System - Closed Loop Learn - Negative Compensation Limits", 6920},
  };
  for (const auto& c : cases) {
    // These tables have 8 cells to a row, so row 7, column 1 is cell 57, at 228 bytes past the
    // start. Each case writes to its own table, so nothing needs blanking in between.
    f2.data().system.Set<float>(c.cells + 4 * (8 * 7 + 1), 12.0f);  // row 7, column 1
    const auto left = Load(c.id, DisplayMode::KVX1Base), right = Load(c.id, DisplayMode::KVX2Base);
    ASSERT_EQ(left.kind, PageKind::Table) << c.id;
    EXPECT_EQ(left.table.grid, TableGrid::G8x8) << c.id;
    EXPECT_EQ(left.title, c.title);
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(XText(right, k), std::to_string(1000 * k)) << c.id;
      EXPECT_EQ(XText(left, k), std::to_string(200 * k)) << c.id;
      EXPECT_EQ(YText(left, k), std::to_string(6 * k)) << c.id;
    }
    char y[16];
    // 93 * 7 / 8 is 81.375, shown as "81". Formatting it here keeps the rounding rule the same as
    // for whole number labels.
    std::snprintf(y, sizeof y, "%.0f", 93.0 * 7 / 8);
    EXPECT_EQ(YText(right, 7), y);
    EXPECT_EQ(CellText(right, 7, 1), "12") << c.id;
    char own[16];
    // The expected text is made from what file 1 really stores, so the test does not depend on the
    // value a blank file has in this cell.
    std::snprintf(own, sizeof own, "%.0f", f1.data().system.Get<float>(c.cells + 4 * (8 * 7 + 1)));
    EXPECT_EQ(CellText(left, 7, 1), own) << c.id;
  }
}

// The x labels are a fixed, uneven list and the y labels are multiples of 14 from 0 to 98. Neither
// may depend on the base fuel table, which gives other tables their axes.
TEST_F(SystemPagesTest, GainMultiplierHasFixedAxesWhateverTheFilesHold) {
  f2.data().fuel.Set<int32_t>(12, 0);
  // The table has 8 rows of 16, so this is cell 63, at 6128 + 252 = 6380. Column 15 is the last of
  // its row, so a row length other than 16 would put the value elsewhere.
  f2.data().system.Set<float>(6128 + 4 * (16 * 3 + 15), 1.25f);  // row 3, column 15
  const auto p = Load(3331, DisplayMode::KVX2Base);
  ASSERT_EQ(p.kind, PageKind::Table);
  EXPECT_EQ(p.table.grid, TableGrid::G8x16);
  EXPECT_EQ(p.title, "System - Closed Loop Learn - Gain Multiplier");
  const char* xs[] = {"500",  "800",  "1100", "1500", "2000", "2500",  "3000",  "4000",
                      "5000", "6000", "7000", "8000", "9000", "10000", "11000", "12000"};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(XText(p, c), xs[c]);
  for (int t = 0; t < 8; ++t) EXPECT_EQ(YText(p, t), std::to_string(14 * t));
  EXPECT_EQ(CellText(p, 3, 15), "1.25");
}

// Differing axis sensors bring a notice but do not stop the drawing, unlike the axis check of the
// retard tables. The first and last cylinder of each family are tried, so a wrong table stride
// shows: fuel table #16 starts at 7244 + 15 * 2180 = 39944.
TEST_F(SystemPagesTest, CylinderTablesWarnOnceWhenAxisSensorsDifferAndDrawAllTheSame) {
  // Fuel table of cylinder n at 7244 + 2180 (n - 1): sensors at +2172/+2176;
  // timing table at 42192 + 1160 (n - 1): sensors at +1152/+1156.
  const struct {
    PageId id;
    uint32_t table;
    uint32_t sensors;
    TableGrid grid;
    const char* title;
    const char* text;
  } cases[] = {
      {3360, 7244, 7244 + 2172, TableGrid::G16x31,
       "System - Individual Cylinder - Fuel Correction Table - Cylinder #1",
       "Individual Cylinder Fuel Correction tables axes sensors do not match."},
      {3375, 39944, 39944 + 2172, TableGrid::G16x31,
       "System - Individual Cylinder - Fuel Correction Table - Cylinder #16",
       "Individual Cylinder Fuel Correction tables axes sensors do not match."},
      {3426, 42192, 42192 + 1152, TableGrid::G16x16,
       "System - Individual Cylinder - Timing Correction Table - Cylinder #1",
       "Individual Cylinder Timing Correction axes sensors do not match."},
      {3441, 42192 + 15 * 1160, 42192 + 15 * 1160 + 1152, TableGrid::G16x16,
       "System - Individual Cylinder - Timing Correction Table - Cylinder #16",
       "Individual Cylinder Timing Correction axes sensors do not match."},
  };
  for (const auto& c : cases) {
    // The first float of the block is cell (0, 0). It is checked again after each sensor change,
    // to show that the values are still drawn beside the notice.
    f2.data().system.Set<float>(c.table, 4.5f);
    auto p = Load(c.id, DisplayMode::KVX2Base);
    ASSERT_EQ(p.kind, PageKind::Table) << c.id;
    EXPECT_EQ(p.table.grid, c.grid);
    EXPECT_EQ(p.title, c.title);
    EXPECT_EQ(CellText(p, 0, 0), "4.5") << c.id;
    // Two blank files agree on their sensors, so at this point there must be no notice.
    EXPECT_FALSE(p.message) << c.id;
    for (uint32_t which : {0u, 4u}) {  // x sensor, then y sensor
      f2.data().system.Set<int32_t>(c.sensors + which, 9999);
      p = Load(c.id, DisplayMode::KVX2Base);
      ASSERT_EQ(p.kind, PageKind::Table) << c.id;
      EXPECT_EQ(CellText(p, 0, 0), "4.5") << c.id;
      ASSERT_TRUE(p.message) << c.id << " " << which;
      EXPECT_EQ(p.message->caption, "Axis Mismatch");
      EXPECT_EQ(p.message->text, c.text);
      // Puts file 2's sensor back to the value file 1 holds, so the second pass has only the y
      // sensor differing. Without this, the x sensor would still raise the notice and a missing y
      // check would go unnoticed.
      f2.data().system.Set<int32_t>(c.sensors + which, f1.data().system.Get<int32_t>(c.sensors + which));
    }
    f2.Blank();
  }
}

// The same channel id is stored in both files but only file 2 gives it a name of its own. Each
// side must therefore be looked up in its own file: file 1 shows the text DataLogChannelName
// returns for it, and file 2 shows "MY VALVE".
TEST_F(SystemPagesTest, ChannelPagesAskEachFileForItsOwnName) {
  // File 2's Idle I/O function (Idle + 224) logs under id 9999 with its own name.
  f2.data().idle.Set<int32_t>(224, 9999);
  f2.data().idle.SetText(224 + 4, 18, "MY VALVE");
  const std::string unknown = DataLogChannelName(f1.data(), 9999);
  // Stops the test if both files would give the same name, since the comparisons below could then
  // no longer tell them apart.
  ASSERT_NE(unknown, "MY VALVE");
  const struct {
    PageId id;
    // Where the page's sensor id is stored. For the fuel tables, 26860 is 7244 + 8 * 2180 + 2176,
    // the y sensor of cylinder #9. Page ids list all sixteen x sensors before the y sensors: 3376
    // is x for #1, 3392 is y for #1 and 3400 is y for #9.
    uint32_t offset;
    const char* title;
  } cases[] = {
      {3056, 1384, "System - Engine - DI Target Fuel Pressure - X Axis Sensor"},
      {3073, 2596, "System - Ignition - Output Dwell Time Table Y Axis Sensor"},
      {3149, 4444, "System - Basic I/O - Datalog - Trigger Input"},
      {3376, 7244 + 2172, "System - Individual Cylinder - Fuel Correction Table - Cylinder #1 - X Axis Sensor"},
      {3400, 26860, "System - Individual Cylinder - Fuel Correction Table - Cylinder #9 - Y Axis Sensor"},
      {3457, 42192 + 15 * 1160 + 1152,
       "System - Individual Cylinder - Timing Correction Table - Cylinder #16 - X Axis Sensor"},
      {3458, 42192 + 1156, "System - Individual Cylinder - Timing Correction Table - Cylinder #1 - Y Axis Sensor"},
  };
  for (const auto& c : cases) {
    f1.data().system.Set<int32_t>(c.offset, 9999);
    f2.data().system.Set<int32_t>(c.offset, 9999);
    const auto p = Load(c.id);
    EXPECT_EQ(p.kind, PageKind::TextPair) << c.id;
    EXPECT_EQ(p.title, c.title);
    EXPECT_EQ(p.text1, unknown) << c.id;
    EXPECT_EQ(p.text2, "MY VALVE") << c.id;
  }
}

// These two tables carry their axes with them, so no fuel breakpoints are set up. All the marks go
// into file 2 and the page is loaded with KVX2Base, which shows that file.
TEST_F(SystemPagesTest, DirectInjectionAndDwellTablesReadTheirOwnAxes) {
  const struct {
    PageId id;
    // The axes follow the cells directly: 1392 plus 256 floats gives 2416 for x, and 16 floats
    // later 2480 for y. The dwell table has the same shape, starting at 2600.
    uint32_t cells, x, y;
    const char* title;
  } cases[] = {
      {3058, 1392, 2416, 2480, "System - Engine - DI Target Fuel Pressure - Table"},
      {3074, 2600, 3624, 3688, "System - Ignition - Output Dwell Time Table"},
  };
  for (const auto& c : cases) {
    // Row 15 and column 14 are near the far corner but not equal, so a swap of row and column or
    // of the two axes would show. 2.25 and 77.75 both lie halfway between two one-decimal texts
    // and go to the even digit, "2.2" and "77.8".
    f2.data().system.Set<float>(c.cells + 4 * (16 * 15 + 14), 2.25f);
    f2.data().system.Set<float>(c.x + 4 * 14, 77.75f);
    f2.data().system.Set<float>(c.y + 4 * 15, 12.5f);
    const auto p = Load(c.id, DisplayMode::KVX2Base);
    ASSERT_EQ(p.kind, PageKind::Table) << c.id;
    EXPECT_EQ(p.title, c.title);
    EXPECT_EQ(CellText(p, 15, 14), "2.2") << c.id;
    EXPECT_EQ(XText(p, 14), "77.8") << c.id;
    EXPECT_EQ(YText(p, 15), "12.5") << c.id;
  }
}

}  // namespace
}  // namespace tune::view
