// The channel pages of the Inputs/Outputs section: one body per field number,
// shared by all 80 input channels and all 62 output channels. Fields are
// channel-relative; the loader adds the channel's start.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tunefile/io_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/pin_location_text.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

namespace in = io::input;
namespace out = io::output;

// Builds a field address in the IO section from an offset that counts from the start of a channel,
// not of the section. The rows and bodies below name their fields through it, and the reads take
// the page context along so that the start of the page's channel gets added. An offset that
// already includes a channel's start would count it twice.
constexpr Where F(uint32_t channelOffset) { return At(SectionId::IO, channelOffset); }

// A named body that still names its own field, so the body reads the row
// instead of hard-coding an offset.
constexpr PageRow CodeAt(const char* title, Where f, Value v, CodeBody body) {
  // Keeping the field in the row lets one function serve several pages: OwnFormatNumber stands
  // behind fields 8 to 15 and reads ctx.row.field each time. The value kind has to match the type
  // the body reads, such as Value::Float with Read<float>, because nothing in this helper ties the
  // two together.
  return {.body = Body::Code, .title = title, .field = f, .value = v, .code = body};
}

// --- the number format a channel carries in the tune ---

// True when `format` makes printf read exactly one double: one conversion of
// f F e E g G a A with flags, width and precision written as digits (no "*"),
// an "l" allowed; "%%" and other literal text around it are fine. Anything
// else (%s, %n, %d, two conversions, none, a trailing "%") would let the
// tune's bytes decide what printf reads.
bool IsOneFloatFormat(std::string_view format) {
  // Literal text leaves this count alone. A second conversion has to be refused because printf
  // would then fetch an argument that was not passed.
  int conversions = 0;
  // The body moves i as well. After an accepted conversion i rests on its letter and the loop's
  // own step goes past it: in "%5.2f psi" the scan takes the 5, the point, the 2 and the f, then
  // goes on at the space.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // For "%%" i now stands on the second sign and the loop's step leaves it behind, so it is not
    // taken for the start of a new conversion. If the text ends at the first sign, i equals the
    // size and the letter test below refuses the format.
    if (++i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    // The digits after the point may be missing: printf reads "%.f" as a precision of zero.
    if (i < format.size() && format[i] == '.') {
      ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    }
    // An "l" changes nothing for a floating-point conversion, so "%lf" still reads a double. It is
    // stepped over once only: "%llf" leaves its second l where the letter belongs and is refused.
    // So is "%Lf", which would read a long double.
    if (i < format.size() && format[i] == 'l') ++i;
    // The bounds test has to come first, because the steps above may have reached the end of the
    // text, as with "%5.". One bad conversion rejects the whole format, whatever good ones stand
    // before it.
    if (i >= format.size() || std::string_view("fFeEgGaA").find(format[i]) == std::string_view::npos) return false;
    ++conversions;
  }
  // Text without a conversion, an empty one included, ends with 0 and is refused, since it would
  // print no value. "%g%%" ends with 1 and passes, "%f/%f" ends with 2 and fails.
  return conversions == 1;
}

// Shown when a channel's own format is unusable: the value, nothing lost.
constexpr const char* kPlainFormat = "%g";

// File 1's number format of the channel, or the plain one when it is not a
// one-value floating-point format.
std::string ChannelFormat(const PageContext& ctx) {
  // These bytes come from the tune itself, so they must pass the check below before they serve as
  // a format. Asking file 1 alone gives both files' numbers the same look.
  const std::string text = ReadText(RecordOf(ctx.file1, SectionId::IO), OffsetOf(ctx, F(in::format.offset)),
                                    in::format.count);
  // The replacement happens silently: a stored "%d" makes the numbers print with "%g", while the
  // page of field 17 still reads the stored text itself.
  return IsOneFloatFormat(text) ? text : kPlainFormat;
}

// Reads a text of the page's channel from whichever file is passed. The capacity has to belong to
// the same field as the offset, as in::units.count does to in::units.offset, since it bounds the
// read.
std::string ChannelText(const PageContext& ctx, const CKVX& file, uint32_t offset, uint32_t capacity) {
  return ReadText(RecordOf(file, SectionId::IO), OffsetOf(ctx, F(offset)), capacity);
}

// --- named bodies ---

// A float of both files by file 1's own format of the channel.
PageDescription OwnFormatNumber(const PageContext& ctx) {
  // Only the format is shared; each value comes from its own file. With "%.1f" in file 1 and
  // "%.3f" in file 2, both numbers get one decimal.
  return NumberPairPage(ctx.title, ctx.id, ChannelFormat(ctx), Read<float>(ctx, ctx.file1, ctx.row.field),
                        Read<float>(ctx, ctx.file2, ctx.row.field));
}

// The pin from each file's own pin table.
PageDescription EcuPin(const PageContext& ctx) {
  // The number is looked up once per file because equal numbers can name different locations when
  // the two pin tables differ. Using one table for both would give file 2 a location taken from
  // file 1.
  return TextPairPage(ctx.title, ctx.id, PinLocationText(ctx.file1.pins, Read<int32_t>(ctx, ctx.file1, ctx.row.field)),
                      PinLocationText(ctx.file2.pins, Read<int32_t>(ctx, ctx.file2, ctx.row.field)));
}

// The sensor code read by each file's own pin type.
PageDescription SensorType(const PageContext& ctx) {
  // The row's own field holds just the sensor code. The pin type that gives the code its meaning
  // sits in another field, so it is named here.
  const Where type = F(iofn::kType);
  // The type goes first and the code second. Both are int32_t, so swapping them would compile
  // without a word.
  return TextPairPage(ctx.title, ctx.id,
                      SensorTypeText(Read<int32_t>(ctx, ctx.file1, type), Read<int32_t>(ctx, ctx.file1, ctx.row.field)),
                      SensorTypeText(Read<int32_t>(ctx, ctx.file2, type), Read<int32_t>(ctx, ctx.file2, ctx.row.field)));
}

// Devices count from "Future #1" for a stored 0; the increment wraps as an
// unsigned 32-bit number.
PageDescription InputDevice(const PageContext& ctx) {
  // Unsigned arithmetic makes the overflow well defined: a stored 4 becomes 5, and 0xFFFFFFFF
  // becomes 0.
  const uint32_t d1 = Read<uint32_t>(ctx, ctx.file1, ctx.row.field) + 1u;
  const uint32_t d2 = Read<uint32_t>(ctx, ctx.file2, ctx.row.field) + 1u;
  // The numbers are passed as floating-point values, hence "%.0f" for what is a whole number.
  return NumberPairPage(ctx.title, ctx.id, "Future #%.0f", UnsignedAsFloat(d1), UnsignedAsFloat(d2));
}

// The calibration curve: outputs against inputs; the y axis is file 1's
// channel (its name, units, format and sensor range), the x axis follows
// file 1's pin type alone.
PageDescription Calibration(const PageContext& ctx) {
  // Both arrays are named here instead of being taken from ctx.row.field, so changing the field in
  // row 26 alone does not change what is drawn.
  const ArraySpec values{F(in::calibrationValues.offset)};
  const ArraySpec inputs{F(in::calibrationInputs.offset)};
  // All four reads ask for the same number of points, because the curve later gets bare pointers
  // without lengths. A shorter array here could be read past its end.
  const auto v1 = ReadAxis(ctx, ctx.file1, values, kCurvePoints);
  const auto v2 = ReadAxis(ctx, ctx.file2, values, kCurvePoints);
  const auto b1 = ReadAxis(ctx, ctx.file1, inputs, kCurvePoints);
  const auto b2 = ReadAxis(ctx, ctx.file2, inputs, kCurvePoints);
  // Ticks and values both use this checked format, so the stored text does not reach the graph
  // unchecked.
  const std::string format = ChannelFormat(ctx);
  // The sensor minimum and maximum of file 1 fix the range, with automatic scaling off. A
  // different range in file 2 does not alter the axis.
  const GraphAxis y{.title = ChannelText(ctx, ctx.file1, iofn::kName, iofn::kNameSize),
                    .units = ChannelText(ctx, ctx.file1, in::units.offset, in::units.count),
                    .valueFormat = format,
                    .labelFormat = format,
                    .min = Read<float>(ctx, ctx.file1, F(in::sensorMin.offset)),
                    .max = Read<float>(ctx, ctx.file1, F(in::sensorMax.offset)),
                    .showTitle = 1,
                    .showLabels = 1,
                    .autoScale = 0,
                    .scale = 1};
  // Each branch of the switch assigns x, the default included, so it does not reach the curve
  // unset.
  GraphAxis x;
  // File 2's pin type is not consulted. If file 1 holds a Thermistor and file 2 a Volt20 channel,
  // both curves are drawn over resistance.
  switch (Read<int32_t>(ctx, ctx.file1, F(iofn::kType))) {
    case Volt20:
      x = {.title = "Voltage",
           .units = "volts",
           .valueFormat = "%.1f",
           .labelFormat = "%.1f",
           .min = 0,
           .max = 20,
           .showTitle = 1,
           .showLabels = 0,
           .limitToBreakpoints = 0};
      break;
    case Thermistor:
      // Whole ohms are enough over a range that runs to 999999, while the voltage axes keep one or
      // two decimals.
      x = {.title = "Sensor Resistance",
           .units = "ohms",
           .valueFormat = "%.0f",
           .labelFormat = "%.0f",
           .min = 0,
           .max = 999999,
           .showTitle = 1,
           .showLabels = 0,
           .limitToBreakpoints = 0};
      break;
    // Takes in the remaining pin types as well as numbers that match no type, and draws them over
    // 0 to 5 volts.
    default:
      x = {.title = "Voltage",
           .units = "volts",
           .valueFormat = "%.2f",
           .labelFormat = "%.2f",
           .min = 0,
           .max = 5,
           .showTitle = 1,
           .showLabels = 0,
           .limitToBreakpoints = 0};
      break;
  }
  // The order is positional: file 1 before file 2, outputs with the y axis, then inputs with the x
  // axis. The pointers refer to local buffers, which live until CurvePage has returned its
  // description.
  const CurveArgs args{v1.data(), v2.data(), y, b1.data(), b2.data(), x};
  return CurvePage(ctx.title, ctx.id, args);
}

// Per-file words of a flag: any nonzero value counts.
std::string EnabledWord(int32_t v) { return v != 0 ? "Enabled" : "Disabled"; }
// Follows the same nonzero rule, so 1 and -1 both read "OR" and only 0 reads "AND".
std::string AndOrWord(int32_t v) { return v != 0 ? "OR" : "AND"; }

// --- input channel, row j-1 is field j ---

constexpr PageRow OwnFormat(const char* title, const layout::Ref<float>& f) {
  // Taking a Ref<float> instead of a bare offset keeps integer fields out, which matters because
  // OwnFormatNumber reads the bytes as a float.
  return CodeAt(title, F(f.offset), Value::Float, &OwnFormatNumber);
}

// A family is one array element that covers several numbers: the gear voltages start at 39 and the
// next row is 47, so they take the eight numbers 39 to 46. Nothing() keeps 27, 28 and 48 occupied
// so that later numbers stay put. The speed, gear and offset rows do not look at the channel's
// type before they read.
constexpr PageRow kInputRows[] = {
    Id(1, Header("")),
    Id(2, Text(" - Name", F(iofn::kName), iofn::kNameSize)),
    Id(3, Check(" - Enabled", F(iofn::kEnabled), "Enabled")),
    Id(4, Option(" - Type", F(iofn::kType), &PinTypeText)),
    Id(5, CodeAt(" - ECU Pin", F(iofn::kEcuPin), Value::Int32, &EcuPin)),
    Id(6, Header(" - Sensor Settings")),
    Id(7, CodeAt(" - Sensor Settings - Type", F(in::sensorType.offset), Value::Int32, &SensorType)),
    Id(8, OwnFormat(" - Sensor Settings - Sensor Min", in::sensorMin)),
    Id(9, OwnFormat(" - Sensor Settings - Sensor Max", in::sensorMax)),
    Id(10, OwnFormat(" - Sensor Settings - Display Min", in::displayMin)),
    Id(11, OwnFormat(" - Sensor Settings - Display Max", in::displayMax)),
    Id(12, OwnFormat(" - Sensor Settings - Normal Min", in::normalMin)),
    Id(13, OwnFormat(" - Sensor Settings - Normal Max", in::normalMax)),
    Id(14, OwnFormat(" - Sensor Settings - Caution Min", in::cautionMin)),
    Id(15, OwnFormat(" - Sensor Settings - Caution Max", in::cautionMax)),
    Id(16, Text(" - Sensor Settings - Units", F(in::units.offset), in::units.count)),
    Id(17, Text(" - Sensor Settings - Format", F(in::format.offset), in::format.count)),
    Id(18, Check(" - Sensor Settings - Enable PC/LCD Caution Output", F(in::pcLcdCautionOutput.offset), "Enabled")),
    Id(19,
       Check(" - Sensor Settings - Enable Switched Caution Output", F(in::switchedCautionOutput.offset), "Enabled")),
    Id(20, Check(" - Sensor Settings - Enable PC/LCD Warning Output", F(in::pcLcdWarningOutput.offset), "Enabled")),
    Id(21,
       Check(" - Sensor Settings - Enable Switched Warning Output", F(in::switchedWarningOutput.offset), "Enabled")),
    Id(22, Check(" - Sensor Settings - Warning Enabled Timing Offset", F(in::timingOffsetEnabled.offset), "Enabled")),
    Id(23, Number(" - Sensor Settings - Warning Timing Offset", F(in::timingOffset.offset), Value::Float, "%.0f")),
    Id(24, Check(" - Sensor Settings - Warning Enabled Filtering", F(in::filteringEnabled.offset), "Enabled")),
    Id(25, Number(" - Sensor Settings - Warning Filtering", F(in::filtering.offset), Value::Float, "%.1f")),
    Id(26, CodeAt(" - Sensor Settings  - Type Data - Calibration", F(in::calibrationInputs.offset), Value::Float,
                  &Calibration)),
    Id(27, Nothing()),
    Id(28, Nothing()),
    Id(29, Header(" - Sensor Settings  - Type Data")),
    Id(30, Header(" - Sensor Settings  - Type Data - Speed")),
    Id(31, Number(" - Sensor Settings - Type Data - Speed - Pulses", F(in::speedView::pulses.offset), Value::UInt32,
                  "%.0f pprot")),
    Id(32, Number(" - Sensor Settings - Type Data - Speed - Pulses to Average",
                  F(in::speedView::pulsesToAverage.offset), Value::UInt32, "%.0f")),
    Id(33, Number(" - Sensor Settings - Type Data - Speed - Tire Diameter", F(in::speedView::tireDiameter.offset),
                  Value::Float, "%.1f inch")),
    Id(34, Number(" - Sensor Settings - Type Data - Speed - Gear Ratio", F(in::speedView::gearRatio.offset),
                  Value::Float, "%.2f")),
    Id(35, Number(" - Sensor Settings - Type Data - Speed - Frequency", F(in::speedView::frequency.offset),
                  Value::Float, "%.0f Hz")),
    Id(36, Number(" - Sensor Settings - Type Data - Speed - Minimum Signal Voltage",
                  F(in::speedView::minSignalVoltage.offset), Value::Float, "%.2f V")),
    Id(37, Header(" - Sensor Settings  - Type Data - Gear")),
    Id(38, Number(" - Sensor Settings - Type Data - Gear - Number of Gears", F(in::gearView::numberOfGears.offset),
                  Value::UInt32, "%.0f")),
    Id(39, Family(Number(" - Sensor Settings - Type Data - Gear #%i Voltage", F(in::gearView::gearVoltage.offset),
                         Value::Float, "%.2f volts"),
                  static_cast<int32_t>(in::gearView::gearVoltage.count), 4)),
    Id(47, Number(" - Sensor Settings - Type Data - Offset", F(in::offsetView::offset.offset), Value::Float, "%.2f")),
    Id(48, Nothing()),
    Id(49, Header(" - CANBus")),
    Id(50, Option(" - CANBus - Bus Number", F(in::canBusNumber.offset), &CanBusNumberText)),
    Id(51, Number(" - CANBus - Channel", F(in::canChannel.offset), Value::UInt32, "%.0f")),
    Id(52, CodeAt(" - CANBus - Device", F(in::canDevice.offset), Value::UInt32, &InputDevice)),
    Id(53, Number(" - CANBus - Device Serial", F(in::canDeviceSerial.offset), Value::UInt32, "%.0f")),
};

// --- output channel, row j-1 is field j ---

// Five members, one int32 or float apart.
constexpr PageRow Five(PageRow row) { return Family(row, 5, 4); }
// Used inside Five for lists of inputs and alone for the two PWM axis sensors. The offset is that
// of the first input; Five adds 4 for each further one.
constexpr PageRow ChannelName(const char* title, uint32_t offset) { return Channel(title, F(offset)); }

// The cells and both axes are given relative to the channel, so this one table description serves
// the PWM page of each output channel.
constexpr TableSpec kPwmTable{TableGrid::G16x16, {F(out::pwmCells.offset)}, "%.2f", {F(out::pwmXAxis.offset)},
                              "%.2f",            {F(out::pwmYAxis.offset)}, "%.2f", false};

// Matching families run in parallel: the switched inputs take 10 to 14 and their enabled flags 15
// to 19, so input #3 is on pages 12 and 17. Resizing one family shifts the numbers after it. The
// device row prints the stored number as it is, without the added 1 of InputDevice.
constexpr PageRow kOutputRows[] = {
    Id(1, Header("")),
    Id(2, Text(" - Name", F(iofn::kName), iofn::kNameSize)),
    Id(3, Check(" - Enabled", F(iofn::kEnabled), "Enabled")),
    Id(4, Option(" - Type", F(iofn::kType), &PinTypeText)),
    Id(5, CodeAt(" - ECU Pin", F(iofn::kEcuPin), Value::Int32, &EcuPin)),
    Id(6, Header(" - Input Triggers")),
    Id(7, Header(" - Input Triggers - Switched")),
    Id(8, Number(" - Input Triggers - Switched - Number", F(out::switchedNumber.offset), Value::UInt32, "%.0f")),
    Id(9, Option(" - Input Triggers - Switched - Activate", F(out::switchedActivate.offset), &TriggerActivateText)),
    Id(10, Five(ChannelName(" - Input Triggers - Switched - Input #%i", out::switchedInputs.offset))),
    Id(15, Five(Option(" - Input Triggers - Switched - Input #%i Enabled", F(out::switchedInputEnabled.offset),
                       &EnabledWord))),
    Id(20, Option(" - Input Triggers - And/Or", F(out::andOr.offset), &AndOrWord)),
    Id(21, Header(" - Input Triggers - Sensor")),
    Id(22, Number(" - Input Triggers - Sensor - Number", F(out::sensorNumber.offset), Value::UInt32, "%.0f")),
    Id(23, Option(" - Input Triggers - Sensor - Activate", F(out::sensorActivate.offset), &TriggerActivateText)),
    Id(24, Five(ChannelName(" - Input Triggers - Sensor - Input #%i", out::sensorInputs.offset))),
    Id(29, Five(Option(" - Input Triggers - Sensor - Input #%i Condition", F(out::sensorConditions.offset),
                       &TriggerConditionText))),
    Id(34,
       Five(Number(" - Input Triggers - Sensor - Input #%i Value", F(out::sensorValues.offset), Value::Float, "%.2f"))),
    Id(39, Five(Check(" - Input Triggers - Sensor - Input #%i Secondary Deactivation",
                      F(out::secondaryDeactivation.offset), "Enabled"))),
    Id(44, Five(Number(" - Input Triggers - Sensor - Input #%i Secondary Deactivation Value",
                       F(out::secondaryDeactivationValues.offset), Value::Float, "%.2f"))),
    Id(49, Header(" - Linked Outputs")),
    Id(50, Number(" - Linked Outputs - Number", F(out::linkedNumber.offset), Value::UInt32, "%.0f")),
    Id(51, Option(" - Linked Outputs - Activate", F(out::linkedActivate.offset), &TriggerActivateText)),
    Id(52, Five(ChannelName(" - Linked Outputs - Input #%i", out::linkedInputs.offset))),
    Id(57, Five(Option(" - Linked Outputs - Input #%i Enabled", F(out::linkedInputEnabled.offset), &EnabledWord))),
    Id(62, Header(" - PWM Setup")),
    Id(63, Option(" - PWM Setup - Type", F(out::pwmType.offset), &PwmTypeText)),
    Id(64, Number(" - PWM Setup - Frequency", F(out::pwmFrequency.offset), Value::UInt32, "%.0f")),
    Id(65, Number(" - PWM Setup - Multiplier", F(out::pwmMultiplier.offset), Value::UInt32, "%.0f")),
    Id(66, Number(" - PWM Setup - Divider", F(out::pwmDivider.offset), Value::UInt32, "%.0f")),
    Id(67, Option(" - PWM Setup - Table Units", F(out::pwmTableUnits.offset), &PwmTableUnitsText)),
    Id(68, ChannelName(" - PWM Setup - X Axis Sensor", out::pwmXAxisChannel.offset)),
    Id(69, ChannelName(" - PWM Setup - Y Axis Sensor", out::pwmYAxisChannel.offset)),
    Id(70, Table(" - PWM Setup - Table", kPwmTable)),
    Id(71, Nothing()),
    Id(72, Nothing()),
    Id(73, Header(" - CAN Bus")),
    Id(74, Number(" - CAN Bus - Bus Number", F(out::canBusNumber.offset), Value::UInt32, "%.0f")),
    Id(75, Number(" - CAN Bus - Channel", F(out::canChannel.offset), Value::UInt32, "%.0f")),
    Id(76, Number(" - CAN Bus - Device", F(out::canDevice.offset), Value::UInt32, "%.0f")),
    Id(77, Number(" - CAN Bus - Device Serial", F(out::canDeviceSerial.offset), Value::UInt32, "%.0f")),
    Id(78, Header(" - Timer")),
    Id(79, Check(" - Timer - Enabled", F(out::timerEnabled.offset), "Enabled")),
    Id(80, Number(" - Timer - Start Activation Delay", F(out::startActivationDelay.offset), Value::Float, "%.3f sec")),
    Id(81, Check(" - Timer - Active Time Enabled", F(out::activeTimeEnabled.offset), "Enabled")),
    Id(82, Number(" - Timer - Output Duration", F(out::outputDuration.offset), Value::Float, "%.3f sec")),
    Id(83, Check(" - Timer - Repeat Enabled", F(out::repeatEnabled.offset), "Enabled")),
    Id(84, Number(" - Timer - Inactive Time", F(out::inactiveTime.offset), Value::Float, "%.3f sec")),
};

// One row per field number, each carrying its number.
static_assert(FirstMisnumberedRow(kInputRows, kInputChannelIds.first, kInputChannelIds.last) == -1);
// The result -1 means that no row is out of place. A row added, dropped or numbered wrongly stops
// the build here instead of showing a field under another's title.
static_assert(FirstMisnumberedRow(kOutputRows, kOutputChannelIds.first, kOutputChannelIds.last) == -1);

}  // namespace

// The row arrays are hidden in the unnamed namespace, so other code reaches them through these two
// objects. The arrays have static storage and last as long as the program.
const SectionPages kInputChannelPages{kInputRows};
const SectionPages kOutputChannelPages{kOutputRows};

}  // namespace tune::view::pages
