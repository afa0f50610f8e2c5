/*
 * Describes the inputs and outputs section as compile-time tables, one layout per channel kind,
 * which kIOLayout then repeats 80 and 62 times as nested records. Offsets and pages inside a
 * channel table are relative: the channel index adds a byte stride to the offset and a page step
 * to the page number. The type-data bytes of an input channel have three further layouts laid over
 * them, checked here to cover the same 36 bytes. The typed handles at the end are resolved by name
 * from these tables, so callers combine a channel base with a handle rather than writing offsets
 * themselves. The Fill functions supply the defaults that a constant cannot express.
 */
#pragma once
// The Inputs/Outputs section: 80 input channels and 62 output channels, each
// opening with its IOFunction. Channel pages are numbered by rule: field j of
// input channel q is page 100001 + 54q + j, of output channel q page
// 105001 + 85q + j; j = 1 is the whole channel.
#include <cstdint>
#include <span>

#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"
#include "tunefile/section_id.h"

namespace tune::io {

// Inputs begin right after the 12-byte header. The channel size is the stride between channels and
// must equal the end of the last input row, 324 + 4 = 328.
inline constexpr uint32_t kInputs = 12, kInputSize = 328;
inline constexpr int kInputCount = 80;
// Outputs follow the last input directly: 12 + 80 * 328 = 26252. A change to the input count or
// size moves this start, and the assertions below then fail until it is corrected.
inline constexpr uint32_t kOutputs = 26252, kOutputSize = 1496;
inline constexpr int kOutputCount = 62;

// Sits one below kInputsPage, outside the per-channel numbering, so no channel and field pair
// yields it.
inline constexpr int32_t kSectionPage = 100000;  // the whole record
// Serves two purposes: it is the page of the whole input block and also the base that InputPage
// adds to, which is why field numbers within a channel start at 1.
inline constexpr int32_t kInputsPage = 100001;   // all input channels; channel ids count from here
// The input pages must stay below this base. The highest is InputPage(79, 53) = 100001 + 4266 + 53
// = 104320, which leaves room before 105001.
inline constexpr int32_t kOutputsPage = 105001;  // all output channels; channel ids count from here
// The step is one more than the last field number, so neighbouring channels cannot share a page:
// channel 0 ends at 100054 and channel 1 starts with its whole-channel page at 100056. The number
// between them is field 0 of channel 1, which no table row uses.
inline constexpr int32_t kInputStep = 54, kInputLastField = 53;
// The same spacing for outputs: channel 0 ends at 105085 and the whole of channel 1 is page
// 105087.
inline constexpr int32_t kOutputStep = 85, kOutputLastField = 84;

// Byte offset of channel q from the start of the section record, for example 12 + 328 = 340 for q
// = 1. There is no range check: q must be 0 to 79, and q = 80 would give 26252, the first output
// channel.
constexpr uint32_t InputChannel(int q) { return kInputs + kInputSize * static_cast<uint32_t>(q); }
// Takes q from 0 to 61. Channel 1 starts at 26252 + 1496 = 27748, and q = 62 would give 119004,
// the end of the record.
constexpr uint32_t OutputChannel(int q) { return kOutputs + kOutputSize * static_cast<uint32_t>(q); }
// For example, sensorType is field 7, so in channel 2 its page is 100001 + 108 + 7 = 100116.
// Neither argument is checked, and a j above 53 would run into the pages of the next channel.
constexpr int32_t InputPage(int q, int j) { return kInputsPage + kInputStep * q + j; }
// For example, switchedNumber is field 8, so in channel 2 its page is 105001 + 170 + 8 = 105179.
constexpr int32_t OutputPage(int q, int j) { return kOutputsPage + kOutputStep * q + j; }

// Defaults that depend on the channel index or are a series.
void FillInputFunction(std::span<uint8_t> field, const layout::Indices& where);   // functionId 72 + q
// Output ids continue where input ids stop: the 80 inputs take 72 to 151 and the 62 outputs 152 to
// 213. Adding input channels without moving this base would give two channels the same id.
void FillOutputFunction(std::span<uint8_t> field, const layout::Indices& where);  // functionId 152 + q
// The element count comes from the size of the field, so the 16-float axes receive 0 to 15. This
// gives calibration inputs and PWM axes distinct, rising breakpoints, where a constant fill would
// make them all equal.
void FillIndexSeries(std::span<uint8_t> field, const layout::Indices& where);     // element i = float(i)

}  // namespace tune::io

namespace tune::layout {
namespace io_rows {
// A field of channel q: page first + outer*q (+ step*k for element k of an array).
constexpr Page InChannel(int32_t first, int32_t outer, int32_t step = 0) {
  // With step left at 0 an array has one page for all its elements; with step 1 each element has
  // its own.
  return {.first = first, .step = step, .outer = outer};
}
// Also used for the 16-element calibration arrays, which are therefore each addressed as a whole.
constexpr Page In1(int j) { return InChannel(io::kInputsPage + j, io::kInputStep); }
constexpr Page InN(int j) { return InChannel(io::kInputsPage + j, io::kInputStep, 1); }
constexpr Page Out1(int j) { return InChannel(io::kOutputsPage + j, io::kOutputStep); }
// An array declared this way uses as many consecutive field numbers as it has elements, so the
// next row must skip them: switchedInputs has five elements from 10, and switchedInputEnabled
// starts at 15. Element 3 of switchedInputs in channel 2 is page 105001 + 10 + 170 + 3 = 105184.
constexpr Page OutN(int j) { return InChannel(io::kOutputsPage + j, io::kOutputStep, 1); }
// The offset counts from the channel's first byte; the page step between channels is supplied
// here. The default count and stride describe a single range, while a larger count describes equal
// ranges lying stride bytes apart.
constexpr Group InGroup(int j, uint32_t offset, uint32_t length, int32_t count = 1, uint32_t stride = 0) {
  return {.first = io::kInputsPage + j, .offset = offset, .length = length, .count = count, .stride = stride,
          .outer = io::kInputStep};
}
// Has no count or stride, because the output groups are each one continuous range.
constexpr Group OutGroup(int j, uint32_t offset, uint32_t length) {
  return {.first = io::kOutputsPage + j, .offset = offset, .length = length, .outer = io::kOutputStep};
}
}  // namespace io_rows

// The 36 type-data bytes of an input channel are read three ways, chosen by
// what the channel is; they are stored, compared and copied as raw bytes.
// Offsets of these views count from the first type-data byte.
inline constexpr Field kInputSpeedViewFields[] = {
    {0, Type::UInt32, 1, "pulses", None(), NoPage()},
    {4, Type::UInt32, 1, "pulsesToAverage", None(), NoPage()},
    {8, Type::Float, 1, "tireDiameter", None(), NoPage()},
    {12, Type::Float, 1, "gearRatio", None(), NoPage()},
    {16, Type::Float, 1, "frequency", None(), NoPage()},
    {20, Type::Float, 1, "minSignalVoltage", None(), NoPage()},
    {24, Type::Pad, 12, "unused", None(), NoPage()},
};
// The six used fields take 24 bytes, and the trailing pad brings the view to the full 36 so that
// it can be checked against typeData.
inline constexpr Layout kInputSpeedView{"InputSpeedView", 0, 36, kInputSpeedViewFields};

// Fills the 36 bytes exactly: a 4-byte count and eight floats. It shares storage with the speed
// view, so writing numberOfGears overwrites pulses, and gearVoltage[0] overwrites pulsesToAverage.
inline constexpr Field kInputGearViewFields[] = {
    {0, Type::UInt32, 1, "numberOfGears", None(), NoPage()},
    {4, Type::Float, 8, "gearVoltage", None(), NoPage()},
};
inline constexpr Layout kInputGearView{"InputGearView", 0, 36, kInputGearViewFields};

// The offset page compares and copies the word after `offset` too.
inline constexpr Field kInputOffsetViewFields[] = {
    {0, Type::Float, 1, "offset", None(), NoPage()},
    {4, Type::Pad, 4, "followingWord", None(), NoPage()},
    {8, Type::Pad, 28, "unused", None(), NoPage()},
};
// Only the first float has a meaning of its own here. The following word is a separate pad row
// because page 47 covers it together with the offset, whereas page 48 covers the offset alone.
inline constexpr Layout kInputOffsetView{"InputOffsetView", 0, 36, kInputOffsetViewFields};

// Follows calibrationValues, 212 + 16 * 4 = 276. The typeData row, the view groups and ViewRef all
// take their base from this constant, so the three views move together with the field they
// overlay.
inline constexpr uint32_t kInputTypeData = 276;

// The default limits nest: normal 20 to 80 lies inside caution 10 to 90, which lies inside display
// 0 to 100. The default format of four characters plus its terminator fills its 5 bytes exactly,
// so a longer one needs a wider field. The pad at 115 puts the next 32-bit value back on a
// multiple of four. The leading function has no page as a whole; the groups give pages to its
// name, enabled word, type and pin.
inline constexpr Field kInputChannelFields[] = {
    {0, Type::IOFunction, 1, "function", Fill(io::FillInputFunction), NoPage()},  // pages j 2-5: groups
    {68, Type::Int32, 1, "sensorType", Zero(), io_rows::In1(7)},
    {72, Type::Float, 1, "sensorMin", Number(-100.0), io_rows::In1(8)},
    {76, Type::Float, 1, "sensorMax", Number(2000.0), io_rows::In1(9)},
    {80, Type::Float, 1, "displayMin", Number(0.0), io_rows::In1(10)},
    {84, Type::Float, 1, "displayMax", Number(100.0), io_rows::In1(11)},
    {88, Type::Float, 1, "normalMin", Number(20.0), io_rows::In1(12)},
    {92, Type::Float, 1, "normalMax", Number(80.0), io_rows::In1(13)},
    {96, Type::Float, 1, "cautionMin", Number(10.0), io_rows::In1(14)},
    {100, Type::Float, 1, "cautionMax", Number(90.0), io_rows::In1(15)},
    {104, Type::Char, 6, "units", Text(""), io_rows::In1(16)},
    {110, Type::Char, 5, "format", Text("%.0f"), io_rows::In1(17)},
    {115, Type::Pad, 1, "pad115", None(), NoPage()},
    {116, Type::Int32, 1, "pcLcdCautionOutput", Zero(), io_rows::In1(18)},
    {120, Type::Int32, 1, "switchedCautionOutput", Zero(), io_rows::In1(19)},
    {124, Type::Int32, 1, "pcLcdWarningOutput", Zero(), io_rows::In1(20)},
    {128, Type::Int32, 1, "switchedWarningOutput", Zero(), io_rows::In1(21)},
    {132, Type::Int32, 1, "timingOffsetEnabled", Zero(), io_rows::In1(22)},
    {136, Type::Float, 1, "timingOffset", Number(0.0), io_rows::In1(23)},
    {140, Type::Int32, 1, "filteringEnabled", Zero(), io_rows::In1(24)},
    {144, Type::Float, 1, "filtering", Number(0.0), io_rows::In1(25)},
    {148, Type::Float, 16, "calibrationInputs", Fill(io::FillIndexSeries), io_rows::In1(27)},
    {212, Type::Float, 16, "calibrationValues", Number(0.0), io_rows::In1(28)},
    {kInputTypeData, Type::Byte, 36, "typeData", Zero(), io_rows::In1(29)},
    {312, Type::Int32, 1, "canBusNumber", Zero(), io_rows::In1(50)},
    {316, Type::UInt32, 1, "canChannel", Zero(), io_rows::In1(51)},
    {320, Type::UInt32, 1, "canDevice", Zero(), io_rows::In1(52)},
    {324, Type::UInt32, 1, "canDeviceSerial", Zero(), io_rows::In1(53)},
};

// These take the field numbers that the rows leave free. Speed, gear and offset pages overlap one
// another and page 29, because they address the same bytes under different readings, so a change
// made through one page also shows in the others. Group 39 describes eight 4-byte ranges, one for
// each gear voltage, which is why the next group is numbered 47. Group 6 stops at 312, leaving the
// CAN-bus fields to group 49.
inline constexpr Group kInputChannelGroups[] = {
    io_rows::InGroup(2, iofn::kName, iofn::kNameSize),
    io_rows::InGroup(3, iofn::kEnabled, 4),
    io_rows::InGroup(4, iofn::kType, 4),
    io_rows::InGroup(5, iofn::kEcuPin, 4),
    io_rows::InGroup(6, 68, 244),   // sensorType to the end of typeData
    io_rows::InGroup(26, 148, 128),  // calibration curve: breakpoints and values
    io_rows::InGroup(30, kInputTypeData + OffsetOf(kInputSpeedView, "pulses"), 24),
    io_rows::InGroup(31, kInputTypeData + OffsetOf(kInputSpeedView, "pulses"), 4),
    io_rows::InGroup(32, kInputTypeData + OffsetOf(kInputSpeedView, "pulsesToAverage"), 4),
    io_rows::InGroup(33, kInputTypeData + OffsetOf(kInputSpeedView, "tireDiameter"), 4),
    io_rows::InGroup(34, kInputTypeData + OffsetOf(kInputSpeedView, "gearRatio"), 4),
    io_rows::InGroup(35, kInputTypeData + OffsetOf(kInputSpeedView, "frequency"), 4),
    io_rows::InGroup(36, kInputTypeData + OffsetOf(kInputSpeedView, "minSignalVoltage"), 4),
    io_rows::InGroup(37, kInputTypeData, 36),
    io_rows::InGroup(38, kInputTypeData + OffsetOf(kInputGearView, "numberOfGears"), 4),
    io_rows::InGroup(39, kInputTypeData + OffsetOf(kInputGearView, "gearVoltage"), 4, 8, 4),
    io_rows::InGroup(47, kInputTypeData + OffsetOf(kInputOffsetView, "offset"), 8),
    io_rows::InGroup(48, kInputTypeData + OffsetOf(kInputOffsetView, "offset"), 4),
    io_rows::InGroup(49, 312, 16),  // the CAN-bus fields
};
// Built directly, since a channel has no section header: its offset 0 is the first byte of its
// IOFunction. The group table must be passed along with the fields, or the name, enabled, type and
// pin pages would not be part of the layout.
inline constexpr Layout kInputChannelLayout{"InputChannel", 0, io::kInputSize, kInputChannelFields,
                                            kInputChannelGroups};

// The trigger lists hold parallel arrays of five, so index k in switchedInputs belongs with index
// k in switchedInputEnabled, and likewise for sensors and linked outputs. PWM frequency,
// multiplier and divider default to 1, not 0. The 256 cells match the two 16-point axes, 16 * 16.
// The timer rows have no default, so blanking a channel does not reset them, and code that needs a
// known timer state has to write it.
inline constexpr Field kOutputChannelFields[] = {
    {0, Type::IOFunction, 1, "function", Fill(io::FillOutputFunction), NoPage()},  // pages j 2-5: groups
    {68, Type::UInt32, 1, "switchedNumber", Zero(), io_rows::Out1(8)},
    {72, Type::Int32, 1, "switchedActivate", Zero(), io_rows::Out1(9)},
    {76, Type::Int32, 5, "switchedInputs", Zero(), io_rows::OutN(10)},
    {96, Type::Int32, 5, "switchedInputEnabled", Zero(), io_rows::OutN(15)},
    {116, Type::Int32, 1, "andOr", Zero(), io_rows::Out1(20)},
    {120, Type::UInt32, 1, "sensorNumber", Zero(), io_rows::Out1(22)},
    {124, Type::Int32, 1, "sensorActivate", Zero(), io_rows::Out1(23)},
    {128, Type::Int32, 5, "sensorInputs", Zero(), io_rows::OutN(24)},
    {148, Type::Int32, 5, "sensorConditions", Zero(), io_rows::OutN(29)},
    {168, Type::Float, 5, "sensorValues", Number(0.0), io_rows::OutN(34)},
    {188, Type::Int32, 5, "secondaryDeactivation", Zero(), io_rows::OutN(39)},
    {208, Type::Float, 5, "secondaryDeactivationValues", Number(0.0), io_rows::OutN(44)},
    {228, Type::UInt32, 1, "linkedNumber", Zero(), io_rows::Out1(50)},
    {232, Type::Int32, 1, "linkedActivate", Zero(), io_rows::Out1(51)},
    {236, Type::Int32, 5, "linkedInputs", Zero(), io_rows::OutN(52)},
    {256, Type::Int32, 5, "linkedInputEnabled", Zero(), io_rows::OutN(57)},
    {276, Type::Int32, 1, "pwmType", Zero(), io_rows::Out1(63)},
    {280, Type::UInt32, 1, "pwmFrequency", Number(1), io_rows::Out1(64)},
    {284, Type::UInt32, 1, "pwmMultiplier", Number(1), io_rows::Out1(65)},
    {288, Type::UInt32, 1, "pwmDivider", Number(1), io_rows::Out1(66)},
    {292, Type::Int32, 1, "pwmTableUnits", Zero(), io_rows::Out1(67)},
    {296, Type::Int32, 1, "pwmXAxisChannel", Zero(), io_rows::Out1(68)},
    {300, Type::Int32, 1, "pwmYAxisChannel", Zero(), io_rows::Out1(69)},
    {304, Type::Float, 256, "pwmCells", Number(0.0), NoPage()},  // compared with its axes: page j 70
    {1328, Type::Float, 16, "pwmXAxis", Fill(io::FillIndexSeries), io_rows::Out1(71)},
    {1392, Type::Float, 16, "pwmYAxis", Fill(io::FillIndexSeries), io_rows::Out1(72)},
    {1456, Type::UInt32, 1, "canBusNumber", Zero(), io_rows::Out1(74)},
    {1460, Type::UInt32, 1, "canChannel", Zero(), io_rows::Out1(75)},
    {1464, Type::UInt32, 1, "canDevice", Zero(), io_rows::Out1(76)},
    {1468, Type::UInt32, 1, "canDeviceSerial", Zero(), io_rows::Out1(77)},
    // The timer keeps whatever the tune object held before blanking.
    {1472, Type::Int32, 1, "timerEnabled", None(), io_rows::Out1(79)},
    {1476, Type::Float, 1, "startActivationDelay", None(), io_rows::Out1(80)},
    {1480, Type::Int32, 1, "activeTimeEnabled", None(), io_rows::Out1(81)},
    {1484, Type::Float, 1, "outputDuration", None(), io_rows::Out1(82)},
    {1488, Type::Int32, 1, "repeatEnabled", None(), io_rows::Out1(83)},
    {1492, Type::Float, 1, "inactiveTime", None(), io_rows::Out1(84)},
};

// The ranges follow the field boundaries: triggers and linked outputs end at 68 + 208 = 276, PWM
// at 276 + 1180 = 1456, CAN bus at 1472 and the timer at 1496, the channel's end. Group 7 stops at
// 116, so andOr, which lies between the switched and the sensor triggers, is covered by group 6
// but by neither of the narrower trigger groups. Group 70 is the narrowest page that reaches
// pwmCells, whose own row has none.
inline constexpr Group kOutputChannelGroups[] = {
    io_rows::OutGroup(2, iofn::kName, iofn::kNameSize),
    io_rows::OutGroup(3, iofn::kEnabled, 4),
    io_rows::OutGroup(4, iofn::kType, 4),
    io_rows::OutGroup(5, iofn::kEcuPin, 4),
    io_rows::OutGroup(6, 68, 208),    // triggers and linked outputs
    io_rows::OutGroup(7, 68, 48),     // switched triggers
    io_rows::OutGroup(21, 120, 108),  // sensor triggers
    io_rows::OutGroup(49, 228, 48),   // linked outputs
    io_rows::OutGroup(62, 276, 1180),  // PWM setup
    io_rows::OutGroup(70, 304, 1152),  // PWM table with both axes
    io_rows::OutGroup(73, 1456, 16),   // CAN bus
    io_rows::OutGroup(78, 1472, 24),   // timer
};
// The size must equal the end of the last timer row, 1492 + 4 = 1496, because it is also the
// distance between output channels.
inline constexpr Layout kOutputChannelLayout{"OutputChannel", 0, io::kOutputSize, kOutputChannelFields,
                                             kOutputChannelGroups};

// The channel rows name their nested layout and have no default of their own; the defaults stand
// in the channel tables. Each family starts at field 1 of channel 0, giving 100002 for inputs and
// 105002 for outputs, and advances by the channel step to the next whole channel.
inline constexpr Field kIOFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {io::kInputs, Type::Record, io::kInputCount, "inputs", None(), Family(io::InputPage(0, 1), io::kInputStep),
     &kInputChannelLayout},
    {io::kOutputs, Type::Record, io::kOutputCount, "outputs", None(),
     Family(io::OutputPage(0, 1), io::kOutputStep), &kOutputChannelLayout},
};
// Field 0 of channel 0 is used for the whole block: 100001 spans 80 * 328 = 26240 bytes and 105001
// spans 62 * 1496 = 92752 bytes. The lengths are computed from the counts, so they follow a change
// in either.
inline constexpr Group kIOGroups[] = {
    {io::kInputsPage, io::kInputs, io::kInputSize * io::kInputCount},
    {io::kOutputsPage, io::kOutputs, io::kOutputSize * io::kOutputCount},
};
inline constexpr Layout kIOLayout = RecordLayout("IOSection", SectionId::IO, kIOFields, kIOGroups);

static_assert(Tiles(kIOLayout));
// Written with literal numbers on purpose of independence: the sum, 119004, does not move with the
// constants, so altering a channel count or size fails here and has to be confirmed.
static_assert(12 + 80 * 328 + 62 * 1496 == kIOLayout.size);
static_assert(OffsetOf(kIOLayout, "outputs") == 26252);
// Guards the bytes that other tables address by number: the view groups rely on 276, and input
// group 49 on 312.
static_assert(OffsetOf(kInputChannelLayout, "typeData") == 276 && OffsetOf(kInputChannelLayout, "canBusNumber") == 312);
// Output groups 70 and 78 repeat these two offsets as plain numbers, so a shifted row must not
// pass unnoticed.
static_assert(OffsetOf(kOutputChannelLayout, "pwmCells") == 304 && OffsetOf(kOutputChannelLayout, "timerEnabled") == 1472);

// Every view of the type data tiles and covers exactly the overlaid bytes.
constexpr bool FitsTypeData(const Layout& view) {
  // The lookup result indexes the table without a test for a missing name. It is evaluated while
  // compiling, where an index outside the array is an error rather than a bad read.
  const Field& td = kInputChannelFields[FindField(kInputChannelLayout, "typeData")];
  // The size test catches a view that is too short or too long: the speed view without its 12-byte
  // pad would total 24, not 36. The offset test ties the constant used by ViewRef to the actual
  // row.
  return Tiles(view) && view.size == FieldSize(td) && td.offset == kInputTypeData;
}
static_assert(FitsTypeData(kInputSpeedView) && FitsTypeData(kInputGearView) && FitsTypeData(kInputOffsetView));

}  // namespace tune::layout

// Typed handles. Channel handles count from the channel's first byte (add
// io::InputChannel(q) or io::OutputChannel(q)); the channel's own IOFunction
// is read through the iofn offsets.
namespace tune::io::input {
using layout::kInputChannelLayout;
using layout::RefOf;
// These offsets are relative to a channel, so the base must be added first: sensorType of input
// channel 2 lies at 12 + 2 * 328 + 68 = 736 in the record. Using a handle without the base would
// address the header or the first channel.
inline constexpr auto sensorType = RefOf<int32_t>(kInputChannelLayout, "sensorType");
inline constexpr auto sensorMin = RefOf<float>(kInputChannelLayout, "sensorMin");
inline constexpr auto sensorMax = RefOf<float>(kInputChannelLayout, "sensorMax");
inline constexpr auto displayMin = RefOf<float>(kInputChannelLayout, "displayMin");
inline constexpr auto displayMax = RefOf<float>(kInputChannelLayout, "displayMax");
inline constexpr auto normalMin = RefOf<float>(kInputChannelLayout, "normalMin");
inline constexpr auto normalMax = RefOf<float>(kInputChannelLayout, "normalMax");
inline constexpr auto cautionMin = RefOf<float>(kInputChannelLayout, "cautionMin");
inline constexpr auto cautionMax = RefOf<float>(kInputChannelLayout, "cautionMax");
inline constexpr auto units = RefOf<char>(kInputChannelLayout, "units");
inline constexpr auto format = RefOf<char>(kInputChannelLayout, "format");
inline constexpr auto pcLcdCautionOutput = RefOf<int32_t>(kInputChannelLayout, "pcLcdCautionOutput");
inline constexpr auto switchedCautionOutput = RefOf<int32_t>(kInputChannelLayout, "switchedCautionOutput");
inline constexpr auto pcLcdWarningOutput = RefOf<int32_t>(kInputChannelLayout, "pcLcdWarningOutput");
inline constexpr auto switchedWarningOutput = RefOf<int32_t>(kInputChannelLayout, "switchedWarningOutput");
inline constexpr auto timingOffsetEnabled = RefOf<int32_t>(kInputChannelLayout, "timingOffsetEnabled");
inline constexpr auto timingOffset = RefOf<float>(kInputChannelLayout, "timingOffset");
inline constexpr auto filteringEnabled = RefOf<int32_t>(kInputChannelLayout, "filteringEnabled");
inline constexpr auto filtering = RefOf<float>(kInputChannelLayout, "filtering");
inline constexpr auto calibrationInputs = RefOf<float>(kInputChannelLayout, "calibrationInputs");
inline constexpr auto calibrationValues = RefOf<float>(kInputChannelLayout, "calibrationValues");
// Gives the raw bytes, for copying or comparing without knowing which reading applies. Use the
// view handles below to read individual values.
inline constexpr auto typeData = RefOf<uint8_t>(kInputChannelLayout, "typeData");
// Signed here, while the field of the same name in an output channel is unsigned, so the two
// handles have different types.
inline constexpr auto canBusNumber = RefOf<int32_t>(kInputChannelLayout, "canBusNumber");
inline constexpr auto canChannel = RefOf<uint32_t>(kInputChannelLayout, "canChannel");
inline constexpr auto canDevice = RefOf<uint32_t>(kInputChannelLayout, "canDevice");
inline constexpr auto canDeviceSerial = RefOf<uint32_t>(kInputChannelLayout, "canDeviceSerial");

// A field of one type-data view, counted from the channel's first byte.
// The lookup of RefOf, spelled out: clang 14 refuses a consteval template that
// passes its own parameters on to another consteval template.
template <class T>
consteval layout::Ref<T> ViewRef(const layout::Layout& view, std::string_view name) {
  // The search runs in the given view, so asking the gear view for a speed field fails even though
  // both cover the same bytes.
  const int i = layout::FindField(view, name);
  // Being consteval, the function can only run while compiling, so reaching this throw makes a
  // misspelled name a build error; nothing is thrown at run time.
  if (i < 0) throw "no such field";
  const layout::Field& f = view.fields[static_cast<size_t>(i)];
  // Stops a handle from reading a float field as an integer or the reverse, which matters here
  // because the same bytes hold different types in different views.
  if (!layout::TypeMatches<T>(f.type)) throw "field has another type";
  // Adds the type-data base, so the result is used like the other channel handles: tireDiameter
  // becomes 276 + 8 = 284 and needs only the channel offset added.
  return {layout::kInputTypeData + f.offset, f.count};
}
namespace speedView {
// Meaningful only when the channel is one that uses the speed reading; the handle itself does not
// check this.
inline constexpr auto pulses = ViewRef<uint32_t>(layout::kInputSpeedView, "pulses");
inline constexpr auto pulsesToAverage = ViewRef<uint32_t>(layout::kInputSpeedView, "pulsesToAverage");
inline constexpr auto tireDiameter = ViewRef<float>(layout::kInputSpeedView, "tireDiameter");
inline constexpr auto gearRatio = ViewRef<float>(layout::kInputSpeedView, "gearRatio");
inline constexpr auto frequency = ViewRef<float>(layout::kInputSpeedView, "frequency");
inline constexpr auto minSignalVoltage = ViewRef<float>(layout::kInputSpeedView, "minSignalVoltage");
}  // namespace speedView
namespace gearView {
inline constexpr auto numberOfGears = ViewRef<uint32_t>(layout::kInputGearView, "numberOfGears");
// Starts at 276 + 4 = 280 with eight elements, so element 3 lies at 292, where the speed view
// keeps frequency.
inline constexpr auto gearVoltage = ViewRef<float>(layout::kInputGearView, "gearVoltage");
}  // namespace gearView
namespace offsetView {
// Resolves to 276, the same address as pulses and numberOfGears. The word after it has no handle,
// although page 47 carries it along.
inline constexpr auto offset = ViewRef<float>(layout::kInputOffsetView, "offset");
}  // namespace offsetView
}  // namespace tune::io::input

namespace tune::io::output {
using layout::kOutputChannelLayout;
using layout::RefOf;
// Add io::OutputChannel(q), not the input base: switchedNumber of output channel 1 is at 27748 +
// 68 = 27816 in the record.
inline constexpr auto switchedNumber = RefOf<uint32_t>(kOutputChannelLayout, "switchedNumber");
inline constexpr auto switchedActivate = RefOf<int32_t>(kOutputChannelLayout, "switchedActivate");
inline constexpr auto switchedInputs = RefOf<int32_t>(kOutputChannelLayout, "switchedInputs");
inline constexpr auto switchedInputEnabled = RefOf<int32_t>(kOutputChannelLayout, "switchedInputEnabled");
inline constexpr auto andOr = RefOf<int32_t>(kOutputChannelLayout, "andOr");
inline constexpr auto sensorNumber = RefOf<uint32_t>(kOutputChannelLayout, "sensorNumber");
inline constexpr auto sensorActivate = RefOf<int32_t>(kOutputChannelLayout, "sensorActivate");
inline constexpr auto sensorInputs = RefOf<int32_t>(kOutputChannelLayout, "sensorInputs");
inline constexpr auto sensorConditions = RefOf<int32_t>(kOutputChannelLayout, "sensorConditions");
inline constexpr auto sensorValues = RefOf<float>(kOutputChannelLayout, "sensorValues");
inline constexpr auto secondaryDeactivation = RefOf<int32_t>(kOutputChannelLayout, "secondaryDeactivation");
inline constexpr auto secondaryDeactivationValues = RefOf<float>(kOutputChannelLayout, "secondaryDeactivationValues");
inline constexpr auto linkedNumber = RefOf<uint32_t>(kOutputChannelLayout, "linkedNumber");
inline constexpr auto linkedActivate = RefOf<int32_t>(kOutputChannelLayout, "linkedActivate");
inline constexpr auto linkedInputs = RefOf<int32_t>(kOutputChannelLayout, "linkedInputs");
inline constexpr auto linkedInputEnabled = RefOf<int32_t>(kOutputChannelLayout, "linkedInputEnabled");
inline constexpr auto pwmType = RefOf<int32_t>(kOutputChannelLayout, "pwmType");
inline constexpr auto pwmFrequency = RefOf<uint32_t>(kOutputChannelLayout, "pwmFrequency");
inline constexpr auto pwmMultiplier = RefOf<uint32_t>(kOutputChannelLayout, "pwmMultiplier");
inline constexpr auto pwmDivider = RefOf<uint32_t>(kOutputChannelLayout, "pwmDivider");
inline constexpr auto pwmTableUnits = RefOf<int32_t>(kOutputChannelLayout, "pwmTableUnits");
inline constexpr auto pwmXAxisChannel = RefOf<int32_t>(kOutputChannelLayout, "pwmXAxisChannel");
inline constexpr auto pwmYAxisChannel = RefOf<int32_t>(kOutputChannelLayout, "pwmYAxisChannel");
// A flat run of 256 floats; the table records no row or column order, so code that indexes it must
// agree on one.
inline constexpr auto pwmCells = RefOf<float>(kOutputChannelLayout, "pwmCells");
inline constexpr auto pwmXAxis = RefOf<float>(kOutputChannelLayout, "pwmXAxis");
inline constexpr auto pwmYAxis = RefOf<float>(kOutputChannelLayout, "pwmYAxis");
inline constexpr auto canBusNumber = RefOf<uint32_t>(kOutputChannelLayout, "canBusNumber");
inline constexpr auto canChannel = RefOf<uint32_t>(kOutputChannelLayout, "canChannel");
inline constexpr auto canDevice = RefOf<uint32_t>(kOutputChannelLayout, "canDevice");
inline constexpr auto canDeviceSerial = RefOf<uint32_t>(kOutputChannelLayout, "canDeviceSerial");
// This and the five handles after it address the fields that blanking leaves untouched, so a value
// read here may date from before the channel was blanked.
inline constexpr auto timerEnabled = RefOf<int32_t>(kOutputChannelLayout, "timerEnabled");
inline constexpr auto startActivationDelay = RefOf<float>(kOutputChannelLayout, "startActivationDelay");
inline constexpr auto activeTimeEnabled = RefOf<int32_t>(kOutputChannelLayout, "activeTimeEnabled");
inline constexpr auto outputDuration = RefOf<float>(kOutputChannelLayout, "outputDuration");
inline constexpr auto repeatEnabled = RefOf<int32_t>(kOutputChannelLayout, "repeatEnabled");
inline constexpr auto inactiveTime = RefOf<float>(kOutputChannelLayout, "inactiveTime");
}  // namespace tune::io::output
