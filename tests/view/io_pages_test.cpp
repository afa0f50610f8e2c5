// The channel pages of the Inputs/Outputs section: the id arithmetic, the
// fields each field number reads, the bodies that need code, and the one
// place where a tune's own text becomes a printf format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Comparison/document/page_index.h"
#include "tunefile/io_layout.h"
#include "tunefile/layout_table.h"
#include "tunefile/kvx.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/section_pages.h"
#include "tests/view/section_pages_fixture.h"

namespace tune::view {
namespace {

using pages::Body;
using pages::PageRow;

// Holds the two tunes that the pages compare. The test framework builds a new fixture for each
// test, so a test may change either file without restoring it for the next one.
class IOPagesTest : public ::testing::Test {
 protected:
  PageDescription Load(PageId id, DisplayMode mode = DisplayMode::KVX1Base) {
    return DescribePage(id, file1, file2, mode);
  }
  // The caller names T, and it must be the type the field is stored as: a float written to an
  // integer field would leave the float's bit pattern there. The field offset counts from the
  // start of the channel, and q counts from zero while titles count from one.
  template <class T>
  static void SetIn(CKVX& f, int q, uint32_t field, T v) {
    f.data().io.Set<T>(io::InputChannel(q) + field, v);
  }
  template <class T>
  static void SetOut(CKVX& f, int q, uint32_t field, T v) {
    f.data().io.Set<T>(io::OutputChannel(q) + field, v);
  }
  static void SetInText(CKVX& f, int q, uint32_t field, uint32_t capacity, const char* text) {
    f.data().io.SetText(io::InputChannel(q) + field, capacity, text);
  }
  // The 5-byte format field written raw: no terminating zero needed.
  static void SetFormatBytes(CKVX& f, int q, const char* text) {
    auto bytes = f.data().io.Span().subspan(io::InputChannel(q) + io::input::format.offset, 5);
    // Clearing first matters when one test writes several formats to the same channel, since the
    // tail of a longer one would otherwise stay behind a shorter one. A text of five characters
    // fills the field and leaves no zero at its end.
    std::memset(bytes.data(), 0, 5);
    std::memcpy(bytes.data(), text, std::min<size_t>(std::strlen(text), 5));
  }
  CKVX file1;
  CKVX file2;
};

// --- ids, titles, kinds ---

TEST_F(IOPagesTest, ChannelIdsGiveTheirTitlesAndKinds) {
  // Plain numbers stand beside computed ids so that the arithmetic itself is tested. Inputs are 54
  // ids apart: 100002 + 54 = 100056 is the header of Input #2, and 100001 + 79 * 54 + 53 = 104320
  // is the last field of Input #80. Outputs are 85 apart: 105001 + 61 * 85 + 84 = 110270. Spacing
  // in the titles is compared exactly, including the double blanks.
  const struct {
    PageId id;
    const char* title;
    PageKind kind;
  } cases[] = {
      {100002, "Inputs/Outputs - Input #1", PageKind::Header},
      {100056, "Inputs/Outputs - Input #2", PageKind::Header},
      {100003, "Inputs/Outputs - Input #1 - Name", PageKind::TextPair},
      {100006, "Inputs/Outputs - Input #1 - ECU Pin", PageKind::TextPair},
      {io::InputPage(2, 8), "Inputs/Outputs - Input #3 - Sensor Settings - Sensor Min", PageKind::NumberPair},
      {io::InputPage(0, 26), "Inputs/Outputs - Input #1 - Sensor Settings  - Type Data - Calibration",
       PageKind::Curve},
      {io::InputPage(0, 29), "Inputs/Outputs - Input #1 - Sensor Settings  - Type Data", PageKind::Header},
      {io::InputPage(0, 30), "Inputs/Outputs - Input #1 - Sensor Settings  - Type Data - Speed", PageKind::Header},
      {io::InputPage(0, 31), "Inputs/Outputs - Input #1 - Sensor Settings - Type Data - Speed - Pulses",
       PageKind::NumberPair},
      {io::InputPage(0, 37), "Inputs/Outputs - Input #1 - Sensor Settings  - Type Data - Gear", PageKind::Header},
      {io::InputPage(4, 39), "Inputs/Outputs - Input #5 - Sensor Settings - Type Data - Gear #1 Voltage",
       PageKind::NumberPair},
      {io::InputPage(4, 46), "Inputs/Outputs - Input #5 - Sensor Settings - Type Data - Gear #8 Voltage",
       PageKind::NumberPair},
      {io::InputPage(0, 47), "Inputs/Outputs - Input #1 - Sensor Settings - Type Data - Offset", PageKind::NumberPair},
      {io::InputPage(0, 49), "Inputs/Outputs - Input #1 - CANBus", PageKind::Header},
      {104320, "Inputs/Outputs - Input #80 - CANBus - Device Serial", PageKind::NumberPair},
      {105002, "Inputs/Outputs - Output #1", PageKind::Header},
      {io::OutputPage(0, 10), "Inputs/Outputs - Output #1 - Input Triggers - Switched - Input #1", PageKind::TextPair},
      {io::OutputPage(0, 19), "Inputs/Outputs - Output #1 - Input Triggers - Switched - Input #5 Enabled",
       PageKind::TextPair},
      {io::OutputPage(1, 20), "Inputs/Outputs - Output #2 - Input Triggers - And/Or", PageKind::TextPair},
      {io::OutputPage(0, 43), "Inputs/Outputs - Output #1 - Input Triggers - Sensor - Input #5 Secondary Deactivation",
       PageKind::CheckPair},
      {io::OutputPage(0, 44),
       "Inputs/Outputs - Output #1 - Input Triggers - Sensor - Input #1 Secondary Deactivation Value",
       PageKind::NumberPair},
      {io::OutputPage(0, 56), "Inputs/Outputs - Output #1 - Linked Outputs - Input #5", PageKind::TextPair},
      {io::OutputPage(0, 70), "Inputs/Outputs - Output #1 - PWM Setup - Table", PageKind::Table},
      {io::OutputPage(0, 73), "Inputs/Outputs - Output #1 - CAN Bus", PageKind::Header},
      {110270, "Inputs/Outputs - Output #62 - Timer - Inactive Time", PageKind::NumberPair},
  };
  for (const auto& c : cases) {
    const auto p = Load(c.id);
    // Stops at the first page that is not drawn, since its title and kind would tell nothing more.
    ASSERT_EQ(p.outcome, Outcome::Drawn) << c.id;
    EXPECT_EQ(p.title, c.title) << c.id;
    EXPECT_EQ(p.kind, c.kind) << c.id;
    EXPECT_EQ(p.id, c.id);
  }
}

TEST_F(IOPagesTest, FieldNumbersWithoutABodyAndChannelsPastTheLastShowNothing) {
  for (int q : {0, 1, 41, 79}) {
    // These numbers are gaps in the id range that still belong to an existing channel. They must
    // be silent, with no message, which is a different outcome from the ids below that have no
    // channel at all.
    for (int j : {0, 27, 28, 48}) {
      if (q == 0 && j == 0) continue;  // 100001 is the inputs header
      const auto p = Load(io::InputPage(q, j));
      EXPECT_EQ(p.outcome, Outcome::Silent) << q << "/" << j;
      EXPECT_FALSE(p.message);
    }
  }
  for (int q : {0, 1, 61}) {
    for (int j : {0, 71, 72}) {
      // The same exception as for the inputs: id 105001 is field 0 of the first output.
      if (q == 0 && j == 0) continue;
      EXPECT_EQ(Load(io::OutputPage(q, j)).outcome, Outcome::Silent) << q << "/" << j;
    }
  }
  // Every other field of the first and last channel draws.
  for (int q : {0, 79}) {
    // Together with the gaps above, this walks the full field range of the two outermost channels,
    // so a field that lost its body would be noticed.
    for (int j = 1; j <= io::kInputLastField; ++j) {
      if (j == 27 || j == 28 || j == 48) continue;
      EXPECT_EQ(Load(io::InputPage(q, j)).outcome, Outcome::Drawn) << q << "/" << j;
    }
  }
  for (int q : {0, 61}) {
    for (int j = 1; j <= io::kOutputLastField; ++j) {
      if (j == 71 || j == 72) continue;
      EXPECT_EQ(Load(io::OutputPage(q, j)).outcome, Outcome::Drawn) << q << "/" << j;
    }
  }
  // No channel record behind these: never a read past the channel arrays.
  for (PageId id : {io::InputPage(80, 1), io::InputPage(80, 53), 105000, io::OutputPage(62, 1), 111000})
    EXPECT_EQ(Load(id).outcome, Outcome::NotFound) << id;
}

// --- the channel's own number format ---

std::string OneDecimal(double v) {
  // The expected text comes from the same C library that formats the page, so a value halfway
  // between two results, such as 1.25, is rounded alike on both sides.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// A format is accepted when it has exactly one conversion and that conversion takes a double;
// plain text and a doubled percent sign around it are allowed. Anything else could make printf
// read or write through an argument that was never passed, so the value is shown in its plain form
// instead.
TEST_F(IOPagesTest, OnlyAOneValueFloatFormatFromTheTuneReachesPrintf) {
  // 12.5 lies exactly between 12 and 13 and is rounded to the even digit, hence 12 for the formats
  // without decimals. The same happens to 1.25 in the exponent form, which gives 1.2e+01.
  const struct {
    const char* format;
    const char* shown;
  } cases[] = {
      {"%.1f", "12.5"},
      {"%.3f", "12.500"},
      {"%5.0f", "   12"},
      {"%g", "12.5"},
      {"%.1e", "1.2e+01"},
      {"%lf", "12.500000"},
      {"%f%%", "12.500000%"},
      {"V%.0f", "V12"},
      {"%.2fX", "12.50X"},  // all five bytes, no zero after them
      // Refused: the plain form of the value instead.
      {"%d", "12.5"},
      {"%s", "12.5"},
      {"%n", "12.5"},
      {"%f%f", "12.5"},
      {"%*f", "12.5"},
      {"%Lf", "12.5"},
      {"%hf", "12.5"},
      {"%", "12.5"},
      {"%.1", "12.5"},
      {"abc", "12.5"},
      {"%%", "12.5"},
      {"", "12.5"},
  };
  // Both files get the same number, so one expected text serves for both sides, although the
  // format is set in file 1 alone.
  SetIn<float>(file1, 3, io::input::sensorMin.offset, 12.5f);
  SetIn<float>(file2, 3, io::input::sensorMin.offset, 12.5f);
  // The byte after the field is not a zero: the field alone is the format.
  file1.data().io.Set<uint8_t>(io::InputChannel(3) + io::input::format.offset + 5, 'Z');
  for (const auto& c : cases) {
    // The five-byte case is the one that touches the neighbouring byte: a reader that looked for a
    // terminating zero would run into the Z and show 12.50XZ.
    SetFormatBytes(file1, 3, c.format);
    const auto p = Load(io::InputPage(3, 8));
    ASSERT_EQ(p.kind, PageKind::NumberPair) << c.format;
    EXPECT_EQ(p.text1, c.shown) << c.format;
    EXPECT_EQ(p.text2, c.shown) << c.format;
  }
}

TEST_F(IOPagesTest, FileOnesFormatShowsBothFilesOnEverySensorRangePage) {
  // The order matters: entry k must be the field shown by page 8 + k, because the loops below use
  // k for both.
  const uint32_t fields[] = {io::input::sensorMin.offset,  io::input::sensorMax.offset,
                             io::input::displayMin.offset, io::input::displayMax.offset,
                             io::input::normalMin.offset,  io::input::normalMax.offset,
                             io::input::cautionMin.offset, io::input::cautionMax.offset};
  // The formats differ on purpose. If file 2's own format were used for its value, -2.5 would
  // appear as -2.500.
  SetFormatBytes(file1, 7, "%.1f");
  SetFormatBytes(file2, 7, "%.3f");
  for (int k = 0; k < 8; ++k) {
    // Each field gets a number of its own, so a page that read the neighbouring field would show a
    // wrong value and not pass by chance.
    SetIn<float>(file1, 7, fields[k], 1.25f + static_cast<float>(k));
    SetIn<float>(file2, 7, fields[k], -2.5f - static_cast<float>(k));
  }
  for (int k = 0; k < 8; ++k) {
    const auto p = Load(io::InputPage(7, 8 + k));
    EXPECT_EQ(p.text1, OneDecimal(1.25 + k)) << k;
    EXPECT_EQ(p.text2, OneDecimal(-2.5 - k)) << k;
  }
}

TEST_F(IOPagesTest, CalibrationCurveTakesItsYAxisFromFileOneAndItsXAxisFromFileOnesType) {
  const int q = 5;
  file1.data().io.SetText(io::InputChannel(q) + iofn::kName, iofn::kNameSize, "Oil Temp");
  file2.data().io.SetText(io::InputChannel(q) + iofn::kName, iofn::kNameSize, "Other");
  // The literal is split after B0 because a hex escape takes in all hex digits that follow, and F
  // is one of them.
  SetInText(file1, q, io::input::units.offset, io::input::units.count, "\xB0" "F");
  SetFormatBytes(file1, q, "%.1f");
  SetFormatBytes(file2, q, "%.3f");
  SetIn<float>(file1, q, io::input::sensorMin.offset, -40.0f);
  SetIn<float>(file1, q, io::input::sensorMax.offset, 300.0f);
  // File 2 gets another minimum, so the expected -40 can only have come from file 1.
  SetIn<float>(file2, q, io::input::sensorMin.offset, 0.0f);
  // The four arrays rise in different steps, so any point tells which file and which array it was
  // read from: at index 15 the inputs are 1500 and 750, at index 3 the values are 1.5 and -3.
  for (int i = 0; i < 16; ++i) {
    SetIn<float>(file1, q, io::input::calibrationInputs.At(i), 100.0f * static_cast<float>(i));
    SetIn<float>(file2, q, io::input::calibrationInputs.At(i), 50.0f * static_cast<float>(i));
    SetIn<float>(file1, q, io::input::calibrationValues.At(i), 0.5f * static_cast<float>(i));
    SetIn<float>(file2, q, io::input::calibrationValues.At(i), -1.0f * static_cast<float>(i));
  }
  // The type of file 1 chooses title, units, format and upper limit of the x axis. File 2 has
  // another type in the first three rows, which would show if it were consulted. The last row
  // covers a type that is neither a thermistor nor a voltage input; it gets the 5 volt axis.
  const struct {
    int32_t type1, type2;
    const char* xTitle;
    const char* xUnits;
    const char* xFormat;
    double xMax;
  } cases[] = {
      {Thermistor, Volt20, "Sensor Resistance", "ohms", "%.0f", 999999},
      {Volt20, Thermistor, "Voltage", "volts", "%.1f", 20},
      {Volt5, Thermistor, "Voltage", "volts", "%.2f", 5},
      {Internal, Internal, "Voltage", "volts", "%.2f", 5},
  };
  for (const auto& c : cases) {
    SetIn<int32_t>(file1, q, iofn::kType, c.type1);
    SetIn<int32_t>(file2, q, iofn::kType, c.type2);
    const auto p = Load(io::InputPage(q, 26));
    ASSERT_EQ(p.kind, PageKind::Curve) << c.type1;
    const CurveView& v = p.curve;
    EXPECT_EQ(v.x.title, c.xTitle) << c.type1;
    EXPECT_EQ(v.x.units, c.xUnits);
    EXPECT_EQ(v.x.valueFormat, c.xFormat);
    EXPECT_EQ(v.x.labelFormat, c.xFormat);
    EXPECT_EQ(v.x.min, 0.0);
    EXPECT_EQ(v.x.max, c.xMax);
    EXPECT_EQ(v.y.title, "Oil Temp");
    EXPECT_EQ(v.y.units, "\xB0" "F");
    EXPECT_EQ(v.y.valueFormat, "%.1f");
    EXPECT_EQ(v.y.labelFormat, "%.1f");
    EXPECT_EQ(v.y.min, -40.0);
    EXPECT_EQ(v.y.max, 300.0);
    EXPECT_EQ(v.y.showTitle, 1);
    EXPECT_EQ(v.y.showLabels, 1);
    EXPECT_EQ(v.y.autoScale, 0);
    EXPECT_EQ(v.y.scale, 1);
    EXPECT_FALSE(v.fixedRange);
    // Both sets of breakpoints have to be present before they are dereferenced below. The curve
    // keeps one set per file, although the axis description is shared.
    ASSERT_TRUE(v.xs1 && v.xs2);
    EXPECT_EQ((*v.xs1)[15], 1500.0f);
    EXPECT_EQ((*v.xs2)[15], 750.0f);
    EXPECT_EQ(v.values1[3], 1.5f);
    EXPECT_EQ(v.values2[3], -3.0f);
    EXPECT_EQ(v.valueTexts[1][3], "-3.0");  // file 1's format for both rows
  }
  // A format that is not one float never reaches the grid's printf.
  SetFormatBytes(file1, q, "%s%s");
  const auto p = Load(io::InputPage(q, 26));
  EXPECT_EQ(p.curve.y.valueFormat, "%g");
  EXPECT_EQ(p.curve.valueTexts[0][3], "1.5");
}

// --- named bodies ---

TEST_F(IOPagesTest, InputDeviceCountsFromOneAndOutputDeviceIsPlain) {
  // The input page adds one before it converts to single precision, and the output page does not.
  // 4294967295 + 1 wraps to 0 in 32 bits, so the input shows #0, while the output shows the same
  // stored value as 4294967296.
  const struct {
    uint32_t v1, v2;
    const char* in1;
    const char* in2;
    const char* out1;
  } cases[] = {
      {0, 5, "Future #1", "Future #6", "0"},
      {0xFFFFFFFFu, 16777216u, "Future #0", "Future #16777216", "4294967296"},
      {16777216u, 7, "Future #16777216", "Future #8", "16777216"},  // 2^24 + 1 rounds to 2^24
  };
  for (const auto& c : cases) {
    SetIn<uint32_t>(file1, 2, io::input::canDevice.offset, c.v1);
    SetIn<uint32_t>(file2, 2, io::input::canDevice.offset, c.v2);
    SetOut<uint32_t>(file1, 2, io::output::canDevice.offset, c.v1);
    // Both channel kinds are loaded from the same stored value, so the difference in text comes
    // from the page and not from the data.
    const auto in = Load(io::InputPage(2, 52));
    EXPECT_EQ(in.title, "Inputs/Outputs - Input #3 - CANBus - Device");
    EXPECT_EQ(in.text1, c.in1) << c.v1;
    EXPECT_EQ(in.text2, c.in2) << c.v2;
    EXPECT_EQ(Load(io::OutputPage(2, 76)).text1, c.out1) << c.v1;
  }
}

TEST_F(IOPagesTest, UnsignedFieldsStayPositiveAndRoundToSinglePrecision) {
  // A float has 24 significant bits. 2^32 - 1 therefore becomes 2^32, and 2^24 + 1 becomes 2^24.
  // The expected texts are these rounded numbers and not the stored ones.
  SetIn<uint32_t>(file1, 0, io::input::canDeviceSerial.offset, 0xFFFFFFFFu);
  SetIn<uint32_t>(file2, 0, io::input::canDeviceSerial.offset, (1u << 24) + 1);
  const auto serial = Load(io::InputPage(0, 53));
  EXPECT_EQ(serial.text1, "4294967296");
  EXPECT_EQ(serial.text2, "16777216");
  SetIn<uint32_t>(file1, 0, io::input::speedView::pulses.offset, 0x80000000u);
  EXPECT_EQ(Load(io::InputPage(0, 31)).text1, "2147483648 pprot");
  // The last output channel is used, with a value just above 2^31: read as signed it would be
  // negative, and as a float it rounds down to 2147483648.
  SetOut<uint32_t>(file2, 61, io::output::pwmDivider.offset, 0x80000001u);
  EXPECT_EQ(Load(io::OutputPage(61, 66)).text2, "2147483648");
}

TEST_F(IOPagesTest, FlagWordsAreChosenPerFileFromAnyNonzeroValue) {
  // The words depend on zero or nonzero alone, so 7, 2 and -1 count the same as 1. The files
  // differ in two rows, which shows that each side uses its own flag.
  const struct {
    int32_t v1, v2;
    const char* andOr1;
    const char* andOr2;
    const char* enabled1;
    const char* enabled2;
  } cases[] = {
      {0, 7, "AND", "OR", "Disabled", "Enabled"},
      {1, 0, "OR", "AND", "Enabled", "Disabled"},
      {-1, 2, "OR", "OR", "Enabled", "Enabled"},
  };
  for (const auto& c : cases) {
    SetOut<int32_t>(file1, 4, io::output::andOr.offset, c.v1);
    SetOut<int32_t>(file2, 4, io::output::andOr.offset, c.v2);
    SetOut<int32_t>(file1, 4, io::output::switchedInputEnabled.At(2), c.v1);
    SetOut<int32_t>(file2, 4, io::output::switchedInputEnabled.At(2), c.v2);
    SetOut<int32_t>(file1, 4, io::output::linkedInputEnabled.At(4), c.v1);
    SetOut<int32_t>(file2, 4, io::output::linkedInputEnabled.At(4), c.v2);
    const auto andOr = Load(io::OutputPage(4, 20));
    EXPECT_EQ(andOr.text1, c.andOr1);
    EXPECT_EQ(andOr.text2, c.andOr2);
    // The flags of the five switched inputs are pages 15 to 19, so index 2 is page 17.
    const auto switched = Load(io::OutputPage(4, 17));  // switched input #3
    EXPECT_EQ(switched.text1, c.enabled1);
    EXPECT_EQ(switched.text2, c.enabled2);
    // The flags of the five linked inputs are pages 57 to 61, so index 4 is page 61.
    const auto linked = Load(io::OutputPage(4, 61));  // linked input #5
    EXPECT_EQ(linked.text1, c.enabled1);
    EXPECT_EQ(linked.text2, c.enabled2);
  }
}

// Each code page through its own text list, each file's code on its side
// (input channel 70, output channel 40).
TEST_F(IOPagesTest, CodePagesNameEachFilesCode) {
  constexpr SectionId R = SectionId::IO;
  constexpr testing::Type I = testing::Type::I32;
  constexpr PageKind K = PageKind::TextPair;
  // The case rows need offsets within the IO record, so these helpers add the start of the channel
  // to the field.
  auto in = [](uint32_t field) { return io::InputChannel(70) + field; };
  auto out = [](uint32_t field) { return io::OutputChannel(40) + field; };
  // Several rows probe the edge of a list. Type codes are not combined by name, so two of them
  // joined with a bitwise or give Unknown. The bus number is stored from zero, so 3 is shown as
  // #4, and 4 is already past the list.
  const testing::ValueCase cases[] = {
      {io::InputPage(70, 4), nullptr, K, R, in(iofn::kType), I, Volt20, Plus12V | Ground, "20 VOLT", "Unknown"},
      {io::InputPage(70, 50), nullptr, K, R, in(io::input::canBusNumber.offset), I, 3, 4, "#4", "Unknown"},
      {io::OutputPage(40, 4), nullptr, K, R, out(iofn::kType), I, PwmMinus, Locked, "PWM-", "LOCKED"},
      {io::OutputPage(40, 9), nullptr, K, R, out(io::output::switchedActivate.offset), I, 1, 0, "All", "Single"},
      {io::OutputPage(40, 23), nullptr, K, R, out(io::output::sensorActivate.offset), I, 0, 1, "Single", "All"},
      {io::OutputPage(40, 31), nullptr, K, R, out(io::output::sensorConditions.At(2)), I, 1, 0, "Below", "Above"},
      {io::OutputPage(40, 51), nullptr, K, R, out(io::output::linkedActivate.offset), I, 1, 2, "All", "Unknown"},
      {io::OutputPage(40, 63), nullptr, K, R, out(io::output::pwmType.offset), I, 1, 0, "Fixed", "RPM Derived"},
      {io::OutputPage(40, 67), nullptr, K, R, out(io::output::pwmTableUnits.offset), I, 1, 0, "Duty Cycle (%)",
       "Pulsewidth (msec)"},
  };
  testing::ExpectValuePages(std::begin(cases), std::end(cases));
}

TEST_F(IOPagesTest, SensorTypeIsReadByEachFilesOwnPinType) {
  // The same code 2 is stored in both files; only the pin type beside it differs. It names a
  // sensor for the speed input and nothing for the 5 volt input, so the page has to choose its
  // list from the pin type of the same file.
  SetIn<int32_t>(file1, 9, io::input::sensorType.offset, 2);
  SetIn<int32_t>(file2, 9, io::input::sensorType.offset, 2);
  SetIn<int32_t>(file1, 9, iofn::kType, DigitalSpeedFreq);
  SetIn<int32_t>(file2, 9, iofn::kType, Volt5);
  auto p = Load(io::InputPage(9, 7));
  EXPECT_EQ(p.text1, "RPM");
  EXPECT_EQ(p.text2, "Unknown");
  // This code is listed for the 5 volt type, which proves that the Unknown above came from the
  // code and not from a missing list.
  SetIn<int32_t>(file2, 9, io::input::sensorType.offset, 1003);
  p = Load(io::InputPage(9, 7));
  EXPECT_EQ(p.text2, "Tarvex 3bar");
  // Another channel's type does not count.
  SetIn<int32_t>(file1, 10, iofn::kType, Volt5);
  // Channel 10 now has the type under which code 2 is unknown. Channel 9 must still read its own
  // type field and keep its name.
  EXPECT_EQ(Load(io::InputPage(9, 7)).text1, "RPM");
}

TEST_F(IOPagesTest, EcuPinIsNamedFromEachFilesPinTable) {
  // The four values cover the four outcomes. -1 means no pin, and it must be recognised before the
  // top bit is tested, because it has that bit set too. Any other value with the top bit set is a
  // CAN bus pin, and the rest is an index into the pin table.
  SetIn<int32_t>(file1, 1, iofn::kEcuPin, -1);
  SetIn<int32_t>(file2, 1, iofn::kEcuPin, static_cast<int32_t>(0x80000001u));
  SetOut<int32_t>(file1, 1, iofn::kEcuPin, 0);
  SetOut<int32_t>(file2, 1, iofn::kEcuPin, 112);
  const auto in = Load(io::InputPage(1, 5));
  EXPECT_EQ(in.title, "Inputs/Outputs - Input #2 - ECU Pin");
  EXPECT_EQ(in.text1, "NOT DEFINED");
  EXPECT_EQ(in.text2, "CAN BUS");
  const auto out = Load(io::OutputPage(1, 5));
  // The expected text is built from the tune's own first pin, so the test does not depend on what
  // a blank tune calls it.
  EXPECT_EQ(out.text1, file1.pins[0].connector + std::string("-") + file1.pins[0].pin);
  EXPECT_EQ(out.text2, "Unknown");  // past the table: no pin, nothing read
}

TEST_F(IOPagesTest, TriggerInputsAreNamedByEachFilesOwnChannels) {
  // Input channel 0 logs under function id 72 in a blank tune.
  file1.data().io.SetText(io::InputChannel(0) + iofn::kName, iofn::kNameSize, "Line Lock");
  // Both files refer to the same function id, 72, but name the channel differently, so a name
  // looked up in the wrong file would show.
  file2.data().io.SetText(io::InputChannel(0) + iofn::kName, iofn::kNameSize, "Two Step");
  // The cases mix both ways of addressing a channel: one entry of a trigger array, and the single
  // fields that select the axes of the PWM table.
  const struct {
    PageId id;
    uint32_t field;
  } cases[] = {
      {io::OutputPage(3, 12), io::output::switchedInputs.At(2)},
      {io::OutputPage(3, 28), io::output::sensorInputs.At(4)},
      {io::OutputPage(3, 52), io::output::linkedInputs.At(0)},
      {io::OutputPage(3, 68), io::output::pwmXAxisChannel.offset},
      {io::OutputPage(3, 69), io::output::pwmYAxisChannel.offset},
  };
  for (const auto& c : cases) {
    SetOut<int32_t>(file1, 3, c.field, 72);
    SetOut<int32_t>(file2, 3, c.field, 72);
    auto p = Load(c.id);
    EXPECT_EQ(p.text1, "Line Lock") << c.id;
    EXPECT_EQ(p.text2, "Two Step") << c.id;
    // Id 218 is not one of the renamed channels and resolves to a built-in name. File 1 keeps 72,
    // so the lookup has to cope with both kinds of id in one page.
    SetOut<int32_t>(file2, 3, c.field, 218);
    EXPECT_EQ(Load(c.id).text2, "RPM") << c.id;
  }
}

TEST_F(IOPagesTest, AFullNameFieldShowsAllItsCharactersAndNoMore) {
  auto bytes = file2.data().io.Span();
  // The name is filled to its last byte, with no zero to end it, and the label gets a nonzero
  // first byte. The reader must therefore stop by the size of the field; looking for a zero would
  // give a longer text.
  for (uint32_t i = 0; i < iofn::kNameSize; ++i) bytes[io::InputChannel(4) + iofn::kName + i] = 'N';
  bytes[io::InputChannel(4) + iofn::kLabel] = 'L';
  EXPECT_EQ(Load(io::InputPage(4, 2)).text2, std::string(iofn::kNameSize, 'N'));
}

TEST_F(IOPagesTest, PwmTableShowsEachFilesCellsAndAxesOfItsOwnChannel) {
  const int q = 60;
  // Cells are stored row by row, 16 to a row, so the cell at row 1, column 2 is number 18. File 2
  // adds a quarter, which is exact in binary and visible with two decimals.
  for (int i = 0; i < 256; ++i) {
    SetOut<float>(file1, q, io::output::pwmCells.At(static_cast<uint32_t>(i)), static_cast<float>(i));
    SetOut<float>(file2, q, io::output::pwmCells.At(static_cast<uint32_t>(i)), static_cast<float>(i) + 0.25f);
  }
  for (int i = 0; i < 16; ++i) {
    // Only file 1's x axis and file 2's y axis are filled; each is checked in the view that takes
    // that file as its base.
    SetOut<float>(file1, q, io::output::pwmXAxis.At(static_cast<uint32_t>(i)), 1000.0f * static_cast<float>(i));
    SetOut<float>(file2, q, io::output::pwmYAxis.At(static_cast<uint32_t>(i)), 2.0f * static_cast<float>(i));
  }
  const auto base1 = Load(io::OutputPage(q, 70), DisplayMode::KVX1Base);
  ASSERT_EQ(base1.table.rows, 16);
  // Table row 1, column 2 sits at grid row 14, column 3.
  EXPECT_EQ(base1.table.At(14, 3)->text, "18.00");
  // The grid is 17 by 17: the cells are drawn with the last row on top, column 0 holds the y axis
  // and row 16 the x axis. The last breakpoint is 15 * 1000.
  EXPECT_EQ(base1.table.At(16, 16)->text, "15000.00");  // x axis, last column
  const auto base2 = Load(io::OutputPage(q, 70), DisplayMode::KVX2Base);
  EXPECT_EQ(base2.table.At(14, 3)->text, "18.25");
  EXPECT_EQ(base2.table.At(0, 0)->text, "30.00");  // y axis of the last row
  // The neighbour channel's table is its own.
  EXPECT_EQ(Load(io::OutputPage(q + 1, 70)).table.At(14, 3)->text, "0.00");
}

// --- the page tables against the document's byte ranges ---

// Bytes of a row's own field inside the IO record, when it has a single one.
bool FieldSize(const PageRow& row, uint32_t* size) {
  // Text rows give their own length and numbers are four bytes. The default covers rows without a
  // single field, such as headers, curves and tables; callers skip them when this returns false
  // and must not use the size then.
  switch (row.value) {
    case pages::Value::Int32:
    case pages::Value::UInt32:
    case pages::Value::Float: *size = 4; return true;
    case pages::Value::Char: *size = row.size; return true;
    default: return false;
  }
}

// Walks a page table and calls fn for each page that has a single field. A row with a count of 5
// stands for five consecutive ids, with the last field at 4 * stride from the first. The offset
// passed on counts from the start of the file, which is how the document's byte ranges are
// expressed.
template <class Fn>
void ForEachChannelField(const pages::SectionPages& table, PageId first, uint32_t channelStart, Fn fn) {
  // The id is advanced in the loop header, so it also moves past rows that are skipped. Counting
  // only the reported fields would shift all ids after the first header.
  PageId id = first;
  for (const PageRow& row : table.rows)
    for (int32_t i = 0; i < row.count; ++i, ++id) {
      uint32_t size = 0;
      if (!FieldSize(row, &size)) continue;
      const uint32_t offset = Record(SectionId::IO).offset + channelStart + row.field.offset +
                              row.stride * static_cast<uint32_t>(i);
      fn(id, row, offset, size);
    }
}

TEST_F(IOPagesTest, EveryChannelFieldLiesInsideTheBytesItsPageCompares) {
  const auto& index = doc::PageIndex::Get();
  auto inside = [&](PageId id, uint32_t offset, uint32_t size) {
    // A page compares at most two byte ranges, and SpansOf returns how many it filled in. The
    // field has to fit whole into one of them; a field that straddled both would not count.
    doc::ByteSpan spans[2];
    const int n = doc::PageIndex::SpansOf(index.Find(id), spans);
    bool in = false;
    for (int s = 0; s < n; ++s) in |= offset >= spans[s].offset && offset + size <= spans[s].offset + spans[s].length;
    return in;
  };
  // The first channel would pass even with a wrong distance between channels, the second would
  // not, and the last one shows that the ranges reach the end of the array.
  for (int q : {0, 1, 79})
    ForEachChannelField(pages::kInputChannelPages, io::InputPage(q, 1), io::InputChannel(q),
                        [&](PageId id, const PageRow&, uint32_t offset, uint32_t size) {
                          EXPECT_TRUE(inside(id, offset, size)) << "page " << id << " reads " << offset << "+" << size;
                        });
  for (int q : {0, 1, 61})
    ForEachChannelField(pages::kOutputChannelPages, io::OutputPage(q, 1), io::OutputChannel(q),
                        [&](PageId id, const PageRow&, uint32_t offset, uint32_t size) {
                          EXPECT_TRUE(inside(id, offset, size)) << "page " << id << " reads " << offset << "+" << size;
                        });
  // The curve and the table: every array they read lies inside their page.
  const uint32_t io0 = Record(SectionId::IO).offset;
  for (int q : {0, 79}) {
    const uint32_t c = io0 + io::InputChannel(q);
    // The curve and table rows have no single field, so the walk above passes over them. The sizes
    // here are 16 floats, or 64 bytes, for an axis or a curve, and 256 floats, or 1024 bytes, for
    // the table.
    EXPECT_TRUE(inside(io::InputPage(q, 26), c + io::input::calibrationInputs.offset, 64));
    EXPECT_TRUE(inside(io::InputPage(q, 26), c + io::input::calibrationValues.offset, 64));
  }
  for (int q : {0, 61}) {
    const uint32_t c = io0 + io::OutputChannel(q);
    EXPECT_TRUE(inside(io::OutputPage(q, 70), c + io::output::pwmCells.offset, 1024));
    EXPECT_TRUE(inside(io::OutputPage(q, 70), c + io::output::pwmXAxis.offset, 64));
    EXPECT_TRUE(inside(io::OutputPage(q, 70), c + io::output::pwmYAxis.offset, 64));
  }
}

// The record layout, written apart from the pages, says how each field is
// stored: a page must read it as that type (an unsigned count read as signed
// would show negative numbers from 2^31 up).
const layout::Field* StoredAt(const layout::Layout& channel, uint32_t offset) {
  // Finds the field whose bytes contain the offset, so an offset inside an array gives the array's
  // field. Null means that the offset falls in a gap or past the end. The pointer refers to the
  // layout passed in and is valid as long as that is.
  for (const layout::Field& f : channel.fields)
    if (offset >= f.offset && offset < f.offset + layout::FieldSize(f)) return &f;
  return nullptr;
}

bool LayoutAgrees(const layout::Layout& channel, const PageRow& row, uint32_t offset) {
  const layout::Field* f = StoredAt(channel, offset);
  if (f == nullptr) return false;
  // The count matters for text alone, where the page must read the full field. A number may be one
  // element of an array, so its count is ignored.
  auto matches = [&](layout::Type t, uint32_t count) {
    switch (row.value) {
      case pages::Value::Int32: return t == layout::Type::Int32;
      case pages::Value::UInt32: return t == layout::Type::UInt32;
      case pages::Value::Float: return t == layout::Type::Float;
      case pages::Value::Char: return t == layout::Type::Char && count == row.size;
      default: return false;
    }
  };
  if (f->type == layout::Type::IOFunction) {
    // An IO function is a structure of its own, so the offset is taken relative to it. Channel
    // pages may read its name, its enabled flag, its type and its pin; an offset that hits any
    // other byte is refused, even if the type would fit.
    const uint32_t in = offset - f->offset;
    if (in == iofn::kName) return matches(layout::Type::Char, iofn::kNameSize);
    return (in == iofn::kEnabled || in == iofn::kType || in == iofn::kEcuPin) && matches(layout::Type::Int32, 1);
  }
  if (f->type == layout::Type::Byte && offset >= layout::kInputTypeData) {
    // The type data is read three ways; the field must be one of them.
    for (const layout::Layout* view : {&layout::kInputSpeedView, &layout::kInputGearView, &layout::kInputOffsetView}) {
      // Each view counts from the start of the type data, hence the subtraction. It cannot go
      // below zero because the condition above has already checked the offset.
      const layout::Field* v = StoredAt(*view, offset - layout::kInputTypeData);
      // The remainder check refuses an offset in the middle of an element: in an array of
      // four-byte floats, 8 is the third element and 6 is none.
      if (v && (offset - layout::kInputTypeData - v->offset) % layout::ElementSize(*v) == 0 &&
          matches(v->type, v->count))
        return true;
    }
    return false;
  }
  return (offset - f->offset) % layout::ElementSize(*f) == 0 && matches(f->type, f->count);
}

TEST_F(IOPagesTest, EveryChannelFieldIsReadAsItIsStored) {
  // A channel start of 0 is passed in and the record offset is taken off again, which leaves the
  // offset within a channel, as the layout wants it. One channel is enough, since the layout is
  // the same for all of them.
  ForEachChannelField(pages::kInputChannelPages, io::InputPage(0, 1), 0,
                      [&](PageId id, const PageRow& row, uint32_t offset, uint32_t) {
                        EXPECT_TRUE(LayoutAgrees(layout::kInputChannelLayout, row,
                                                 offset - Record(SectionId::IO).offset))
                            << "page " << id;
                      });
  ForEachChannelField(pages::kOutputChannelPages, io::OutputPage(0, 1), 0,
                      [&](PageId id, const PageRow& row, uint32_t offset, uint32_t) {
                        EXPECT_TRUE(LayoutAgrees(layout::kOutputChannelLayout, row,
                                                 offset - Record(SectionId::IO).offset))
                            << "page " << id;
                      });
}

// Values with their units, one per number format of the channel pages.
TEST_F(IOPagesTest, NumberPagesShowTheirValuesWithTheirUnits) {
  // Most of these values lie exactly halfway between two shown results and are rounded to the even
  // digit: 2.5 gives 2, 0.25 gives 0.2 and 3.125 gives 3.12. Changing a value or a precision can
  // therefore move the last digit in either direction.
  const struct {
    PageId id;
    uint32_t field;
    float value;
    const char* shown;
  } inputs[] = {
      {io::InputPage(6, 23), io::input::timingOffset.offset, 2.5f, "2"},
      {io::InputPage(6, 25), io::input::filtering.offset, 0.25f, "0.2"},
      {io::InputPage(6, 33), io::input::speedView::tireDiameter.offset, 26.25f, "26.2 inch"},
      {io::InputPage(6, 34), io::input::speedView::gearRatio.offset, 3.125f, "3.12"},
      {io::InputPage(6, 35), io::input::speedView::frequency.offset, 150.5f, "150 Hz"},
      {io::InputPage(6, 36), io::input::speedView::minSignalVoltage.offset, 1.5f, "1.50 V"},
      {io::InputPage(6, 41), io::input::gearView::gearVoltage.At(2), 2.25f, "2.25 volts"},
      {io::InputPage(6, 47), io::input::offsetView::offset.offset, -0.5f, "-0.50"},
  };
  for (const auto& c : inputs) {
    // The value is written and read back in the same pass. The speed, gear and offset fields are
    // different readings of the same type data, so writing all of them first could overwrite some.
    SetIn<float>(file2, 6, c.field, c.value);
    EXPECT_EQ(Load(c.id).text2, c.shown) << c.id;
  }
  const struct {
    PageId id;
    uint32_t field;
    float value;
    const char* shown;
  } outputs[] = {
      {io::OutputPage(6, 36), io::output::sensorValues.At(2), 99.5f, "99.50"},
      {io::OutputPage(6, 48), io::output::secondaryDeactivationValues.At(4), -1.25f, "-1.25"},
      {io::OutputPage(6, 80), io::output::startActivationDelay.offset, 0.25f, "0.250 sec"},
      {io::OutputPage(6, 82), io::output::outputDuration.offset, 1.5f, "1.500 sec"},
      {io::OutputPage(6, 84), io::output::inactiveTime.offset, 2.0f, "2.000 sec"},
  };
  for (const auto& c : outputs) {
    SetOut<float>(file2, 6, c.field, c.value);
    EXPECT_EQ(Load(c.id).text2, c.shown) << c.id;
  }
  // These two are integers and need their own type, since the table above writes floats. They too
  // share the type data, so each check directly follows its write.
  SetIn<uint32_t>(file1, 6, io::input::speedView::pulses.offset, 4);
  EXPECT_EQ(Load(io::InputPage(6, 31)).text1, "4 pprot");
  SetIn<uint32_t>(file1, 6, io::input::gearView::numberOfGears.offset, 4);
  EXPECT_EQ(Load(io::InputPage(6, 38)).text1, "4");
}

TEST_F(IOPagesTest, AByteOfFileTwoChangesOnlyTheRightHandValue) {
  auto flip = [&](PageId id, const PageRow& row, uint32_t offset, uint32_t size) {
    // A changed code need not change the text, because two codes that are both missing from a list
    // give the same Unknown. The check further down would then fail without a fault in the page.
    if (row.body == Body::Code || row.body == Body::Channel) return;  // named bodies have their own tests above
    const auto before = Load(id);
    // Numbers are stored with the low byte first, so the top byte is at + 3. Flipping it changes
    // the value enough to survive rounding: a float of 0 becomes 8.0, while a change in the lowest
    // byte could vanish in a format with one decimal. In an empty text the first byte becomes A.
    const uint32_t at = offset + (size == 4 ? 3 : 0);  // a number's top byte, a text's first character
    file2.data().All()[at] ^= 0x41;
    const auto after = Load(id);
    // The same exclusive or a second time restores the byte, so the next field starts from an
    // unchanged file 2.
    file2.data().All()[at] ^= 0x41;
    EXPECT_EQ(after.text1, before.text1) << id;
    EXPECT_EQ(after.checked1, before.checked1) << id;
    // Either the text or the check mark may show the change, since the walk covers check pages as
    // well as numbers and texts.
    EXPECT_TRUE(after.text2 != before.text2 || after.checked2 != before.checked2) << id;
  };
  // A channel from the middle joins the first and the last one, so a wrong channel distance would
  // also show away from the ends.
  for (int q : {0, 33, 79})
    ForEachChannelField(pages::kInputChannelPages, io::InputPage(q, 1), io::InputChannel(q), flip);
  for (int q : {0, 30, 61})
    ForEachChannelField(pages::kOutputChannelPages, io::OutputPage(q, 1), io::OutputChannel(q), flip);
}

}  // namespace
}  // namespace tune::view
