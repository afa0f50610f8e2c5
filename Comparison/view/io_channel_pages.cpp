// The channel pages of the Inputs/Outputs section: one body per field number,
// shared by all 80 input channels and all 62 output channels. Fields are
// channel-relative; the loader adds the channel's start.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Comparison/tunefile/io_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/pin_location_text.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

namespace in = io::input;
namespace out = io::output;

constexpr Where F(uint32_t channelOffset) { return At(SectionId::IO, channelOffset); }

// A named body that still names its own field, so the body reads the row
// instead of hard-coding an offset.
constexpr PageRow CodeAt(const char* title, Where f, Value v, CodeBody body) {
  return {.body = Body::Code, .title = title, .field = f, .value = v, .code = body};
}

// --- the number format a channel carries in the tune ---

// True when `format` makes printf read exactly one double: one conversion of
// f F e E g G a A with flags, width and precision written as digits (no "*"),
// an "l" allowed; "%%" and other literal text around it are fine. Anything
// else (%s, %n, %d, two conversions, none, a trailing "%") would let the
// tune's bytes decide what printf reads.
bool IsOneFloatFormat(std::string_view format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (i < format.size() && format[i] == '.') {
      ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    }
    if (i < format.size() && format[i] == 'l') ++i;
    if (i >= format.size() || std::string_view("fFeEgGaA").find(format[i]) == std::string_view::npos) return false;
    ++conversions;
  }
  return conversions == 1;
}

// Shown when a channel's own format is unusable: the value, nothing lost.
constexpr const char* kPlainFormat = "%g";

// File 1's number format of the channel, or the plain one when it is not a
// one-value floating-point format.
std::string ChannelFormat(const PageContext& ctx) {
  const std::string text = ReadText(RecordOf(ctx.file1, SectionId::IO), OffsetOf(ctx, F(in::format.offset)),
                                    in::format.count);
  return IsOneFloatFormat(text) ? text : kPlainFormat;
}

std::string ChannelText(const PageContext& ctx, const CKVX& file, uint32_t offset, uint32_t capacity) {
  return ReadText(RecordOf(file, SectionId::IO), OffsetOf(ctx, F(offset)), capacity);
}

// --- named bodies ---

// A float of both files by file 1's own format of the channel.
PageDescription OwnFormatNumber(const PageContext& ctx) {
  return NumberPairPage(ctx.title, ctx.id, ChannelFormat(ctx), Read<float>(ctx, ctx.file1, ctx.row.field),
                        Read<float>(ctx, ctx.file2, ctx.row.field));
}

// The pin from each file's own pin table.
PageDescription EcuPin(const PageContext& ctx) {
  return TextPairPage(ctx.title, ctx.id, PinLocationText(ctx.file1.pins, Read<int32_t>(ctx, ctx.file1, ctx.row.field)),
                      PinLocationText(ctx.file2.pins, Read<int32_t>(ctx, ctx.file2, ctx.row.field)));
}

// The sensor code read by each file's own pin type.
PageDescription SensorType(const PageContext& ctx) {
  const Where type = F(iofn::kType);
  return TextPairPage(ctx.title, ctx.id,
                      SensorTypeText(Read<int32_t>(ctx, ctx.file1, type), Read<int32_t>(ctx, ctx.file1, ctx.row.field)),
                      SensorTypeText(Read<int32_t>(ctx, ctx.file2, type), Read<int32_t>(ctx, ctx.file2, ctx.row.field)));
}

// Devices count from "Future #1" for a stored 0; the increment wraps as an
// unsigned 32-bit number.
PageDescription InputDevice(const PageContext& ctx) {
  const uint32_t d1 = Read<uint32_t>(ctx, ctx.file1, ctx.row.field) + 1u;
  const uint32_t d2 = Read<uint32_t>(ctx, ctx.file2, ctx.row.field) + 1u;
  return NumberPairPage(ctx.title, ctx.id, "Future #%.0f", UnsignedAsFloat(d1), UnsignedAsFloat(d2));
}

// The calibration curve: outputs against inputs; the y axis is file 1's
// channel (its name, units, format and sensor range), the x axis follows
// file 1's pin type alone.
PageDescription Calibration(const PageContext& ctx) {
  const ArraySpec values{F(in::calibrationValues.offset)};
  const ArraySpec inputs{F(in::calibrationInputs.offset)};
  const auto v1 = ReadAxis(ctx, ctx.file1, values, kCurvePoints);
  const auto v2 = ReadAxis(ctx, ctx.file2, values, kCurvePoints);
  const auto b1 = ReadAxis(ctx, ctx.file1, inputs, kCurvePoints);
  const auto b2 = ReadAxis(ctx, ctx.file2, inputs, kCurvePoints);
  const std::string format = ChannelFormat(ctx);
  const GraphAxis y{ChannelText(ctx, ctx.file1, iofn::kName, iofn::kNameSize),
                    ChannelText(ctx, ctx.file1, in::units.offset, in::units.count),
                    format,
                    format,
                    Read<float>(ctx, ctx.file1, F(in::sensorMin.offset)),
                    Read<float>(ctx, ctx.file1, F(in::sensorMax.offset)),
                    1,
                    1,
                    0,
                    1};
  GraphAxis x;
  switch (Read<int32_t>(ctx, ctx.file1, F(iofn::kType))) {
    case Volt20: x = {"Voltage", "volts", "%.1f", "%.1f", 0, 20, 1, 0, 0, 1}; break;
    case Thermistor: x = {"Sensor Resistance", "ohms", "%.0f", "%.0f", 0, 999999, 1, 0, 0, 1}; break;
    default: x = {"Voltage", "volts", "%.2f", "%.2f", 0, 5, 1, 0, 0, 1}; break;
  }
  const CurveArgs args{v1.data(), v2.data(), y, b1.data(), b2.data(), x};
  return CurvePage(ctx.title, ctx.id, args);
}

// Per-file words of a flag: any nonzero value counts.
std::string EnabledWord(int32_t v) { return v != 0 ? "Enabled" : "Disabled"; }
std::string AndOrWord(int32_t v) { return v != 0 ? "OR" : "AND"; }

// --- input channel, row j-1 is field j ---

constexpr PageRow OwnFormat(const char* title, const layout::Ref<float>& f) {
  return CodeAt(title, F(f.offset), Value::Float, &OwnFormatNumber);
}

constexpr PageRow kInputRows[] = {
    Header(""),                                                                     // 1
    Text(" - Name", F(iofn::kName), iofn::kNameSize),                                // 2
    Check(" - Enabled", F(iofn::kEnabled), "Enabled"),                               // 3
    Option(" - Type", F(iofn::kType), &PinTypeText),                                 // 4
    CodeAt(" - ECU Pin", F(iofn::kEcuPin), Value::Int32, &EcuPin),                   // 5
    Header(" - Sensor Settings"),                                                   // 6
    CodeAt(" - Sensor Settings - Type", F(in::sensorType.offset), Value::Int32, &SensorType),  // 7
    OwnFormat(" - Sensor Settings - Sensor Min", in::sensorMin),                    // 8
    OwnFormat(" - Sensor Settings - Sensor Max", in::sensorMax),
    OwnFormat(" - Sensor Settings - Display Min", in::displayMin),
    OwnFormat(" - Sensor Settings - Display Max", in::displayMax),
    OwnFormat(" - Sensor Settings - Normal Min", in::normalMin),
    OwnFormat(" - Sensor Settings - Normal Max", in::normalMax),
    OwnFormat(" - Sensor Settings - Caution Min", in::cautionMin),
    OwnFormat(" - Sensor Settings - Caution Max", in::cautionMax),                  // 15
    Text(" - Sensor Settings - Units", F(in::units.offset), in::units.count),       // 16
    Text(" - Sensor Settings - Format", F(in::format.offset), in::format.count),    // 17
    Check(" - Sensor Settings - Enable PC/LCD Caution Output", F(in::pcLcdCautionOutput.offset), "Enabled"),
    Check(" - Sensor Settings - Enable Switched Caution Output", F(in::switchedCautionOutput.offset), "Enabled"),
    Check(" - Sensor Settings - Enable PC/LCD Warning Output", F(in::pcLcdWarningOutput.offset), "Enabled"),
    Check(" - Sensor Settings - Enable Switched Warning Output", F(in::switchedWarningOutput.offset), "Enabled"),
    Check(" - Sensor Settings - Warning Enabled Timing Offset", F(in::timingOffsetEnabled.offset), "Enabled"),  // 22
    Number(" - Sensor Settings - Warning Timing Offset", F(in::timingOffset.offset), Value::Float, "%.0f"),
    Check(" - Sensor Settings - Warning Enabled Filtering", F(in::filteringEnabled.offset), "Enabled"),
    Number(" - Sensor Settings - Warning Filtering", F(in::filtering.offset), Value::Float, "%.1f"),  // 25
    CodeAt(" - Sensor Settings  - Type Data - Calibration", F(in::calibrationInputs.offset), Value::Float,
           &Calibration),                                                                             // 26
    Nothing(),                                                                                        // 27
    Nothing(),                                                                                        // 28
    Header(" - Sensor Settings  - Type Data"),                                                         // 29
    Header(" - Sensor Settings  - Type Data - Speed"),                                                // 30
    Number(" - Sensor Settings - Type Data - Speed - Pulses", F(in::speedView::pulses.offset), Value::UInt32,
           "%.0f pprot"),
    Number(" - Sensor Settings - Type Data - Speed - Pulses to Average", F(in::speedView::pulsesToAverage.offset),
           Value::UInt32, "%.0f"),
    Number(" - Sensor Settings - Type Data - Speed - Tire Diameter", F(in::speedView::tireDiameter.offset),
           Value::Float, "%.1f inch"),
    Number(" - Sensor Settings - Type Data - Speed - Gear Ratio", F(in::speedView::gearRatio.offset), Value::Float,
           "%.2f"),
    Number(" - Sensor Settings - Type Data - Speed - Frequency", F(in::speedView::frequency.offset), Value::Float,
           "%.0f Hz"),
    Number(" - Sensor Settings - Type Data - Speed - Minimum Signal Voltage",
           F(in::speedView::minSignalVoltage.offset), Value::Float, "%.2f V"),                        // 36
    Header(" - Sensor Settings  - Type Data - Gear"),                                                  // 37
    Number(" - Sensor Settings - Type Data - Gear - Number of Gears", F(in::gearView::numberOfGears.offset),
           Value::UInt32, "%.0f"),                                                                     // 38
    Family(Number(" - Sensor Settings - Type Data - Gear #%i Voltage", F(in::gearView::gearVoltage.offset),
                  Value::Float, "%.2f volts"),
           static_cast<int32_t>(in::gearView::gearVoltage.count), 4),                                  // 39-46
    Number(" - Sensor Settings - Type Data - Offset", F(in::offsetView::offset.offset), Value::Float, "%.2f"),  // 47
    Nothing(),                                                                                          // 48
    Header(" - CANBus"),                                                                                // 49
    Option(" - CANBus - Bus Number", F(in::canBusNumber.offset), &CanBusNumberText),
    Number(" - CANBus - Channel", F(in::canChannel.offset), Value::UInt32, "%.0f"),
    CodeAt(" - CANBus - Device", F(in::canDevice.offset), Value::UInt32, &InputDevice),
    Number(" - CANBus - Device Serial", F(in::canDeviceSerial.offset), Value::UInt32, "%.0f"),        // 53
};

// --- output channel, row j-1 is field j ---

// Five members, one int32 or float apart.
constexpr PageRow Five(PageRow row) { return Family(row, 5, 4); }
constexpr PageRow ChannelName(const char* title, uint32_t offset) { return Channel(title, F(offset)); }

constexpr TableSpec kPwmTable{TableGrid::G16x16, {F(out::pwmCells.offset)}, "%.2f", {F(out::pwmXAxis.offset)},
                              "%.2f",            {F(out::pwmYAxis.offset)}, "%.2f", false};

constexpr PageRow kOutputRows[] = {
    Header(""),                                                                     // 1
    Text(" - Name", F(iofn::kName), iofn::kNameSize),
    Check(" - Enabled", F(iofn::kEnabled), "Enabled"),
    Option(" - Type", F(iofn::kType), &PinTypeText),
    CodeAt(" - ECU Pin", F(iofn::kEcuPin), Value::Int32, &EcuPin),                   // 5
    Header(" - Input Triggers"),
    Header(" - Input Triggers - Switched"),
    Number(" - Input Triggers - Switched - Number", F(out::switchedNumber.offset), Value::UInt32, "%.0f"),
    Option(" - Input Triggers - Switched - Activate", F(out::switchedActivate.offset), &TriggerActivateText),  // 9
    Five(ChannelName(" - Input Triggers - Switched - Input #%i", out::switchedInputs.offset)),                 // 10-14
    Five(Option(" - Input Triggers - Switched - Input #%i Enabled", F(out::switchedInputEnabled.offset),
                &EnabledWord)),                                                                               // 15-19
    Option(" - Input Triggers - And/Or", F(out::andOr.offset), &AndOrWord),                                   // 20
    Header(" - Input Triggers - Sensor"),
    Number(" - Input Triggers - Sensor - Number", F(out::sensorNumber.offset), Value::UInt32, "%.0f"),
    Option(" - Input Triggers - Sensor - Activate", F(out::sensorActivate.offset), &TriggerActivateText),     // 23
    Five(ChannelName(" - Input Triggers - Sensor - Input #%i", out::sensorInputs.offset)),                     // 24-28
    Five(Option(" - Input Triggers - Sensor - Input #%i Condition", F(out::sensorConditions.offset),
                &TriggerConditionText)),                                                                      // 29-33
    Five(Number(" - Input Triggers - Sensor - Input #%i Value", F(out::sensorValues.offset), Value::Float,
                "%.2f")),                                                                                     // 34-38
    Five(Check(" - Input Triggers - Sensor - Input #%i Secondary Deactivation",
               F(out::secondaryDeactivation.offset), "Enabled")),                                             // 39-43
    Five(Number(" - Input Triggers - Sensor - Input #%i Secondary Deactivation Value",
                F(out::secondaryDeactivationValues.offset), Value::Float, "%.2f")),                           // 44-48
    Header(" - Linked Outputs"),                                                                              // 49
    Number(" - Linked Outputs - Number", F(out::linkedNumber.offset), Value::UInt32, "%.0f"),
    Option(" - Linked Outputs - Activate", F(out::linkedActivate.offset), &TriggerActivateText),              // 51
    Five(ChannelName(" - Linked Outputs - Input #%i", out::linkedInputs.offset)),                              // 52-56
    Five(Option(" - Linked Outputs - Input #%i Enabled", F(out::linkedInputEnabled.offset), &EnabledWord)),   // 57-61
    Header(" - PWM Setup"),                                                                                   // 62
    Option(" - PWM Setup - Type", F(out::pwmType.offset), &PwmTypeText),
    Number(" - PWM Setup - Frequency", F(out::pwmFrequency.offset), Value::UInt32, "%.0f"),
    Number(" - PWM Setup - Multiplier", F(out::pwmMultiplier.offset), Value::UInt32, "%.0f"),
    Number(" - PWM Setup - Divider", F(out::pwmDivider.offset), Value::UInt32, "%.0f"),
    Option(" - PWM Setup - Table Units", F(out::pwmTableUnits.offset), &PwmTableUnitsText),
    ChannelName(" - PWM Setup - X Axis Sensor", out::pwmXAxisChannel.offset),
    ChannelName(" - PWM Setup - Y Axis Sensor", out::pwmYAxisChannel.offset),                                // 69
    Table(" - PWM Setup - Table", kPwmTable),                                                                 // 70
    Nothing(),                                                                                                // 71
    Nothing(),                                                                                                // 72
    Header(" - CAN Bus"),                                                                                     // 73
    Number(" - CAN Bus - Bus Number", F(out::canBusNumber.offset), Value::UInt32, "%.0f"),
    Number(" - CAN Bus - Channel", F(out::canChannel.offset), Value::UInt32, "%.0f"),
    Number(" - CAN Bus - Device", F(out::canDevice.offset), Value::UInt32, "%.0f"),
    Number(" - CAN Bus - Device Serial", F(out::canDeviceSerial.offset), Value::UInt32, "%.0f"),             // 77
    Header(" - Timer"),                                                                                       // 78
    Check(" - Timer - Enabled", F(out::timerEnabled.offset), "Enabled"),
    Number(" - Timer - Start Activation Delay", F(out::startActivationDelay.offset), Value::Float, "%.3f sec"),
    Check(" - Timer - Active Time Enabled", F(out::activeTimeEnabled.offset), "Enabled"),
    Number(" - Timer - Output Duration", F(out::outputDuration.offset), Value::Float, "%.3f sec"),
    Check(" - Timer - Repeat Enabled", F(out::repeatEnabled.offset), "Enabled"),
    Number(" - Timer - Inactive Time", F(out::inactiveTime.offset), Value::Float, "%.3f sec"),               // 84
};

constexpr int32_t IdsCovered(std::span<const PageRow> rows) {
  int32_t n = 0;
  for (const PageRow& r : rows) n += r.count;
  return n;
}
static_assert(IdsCovered(kInputRows) == io::kInputLastField, "one input row per field number");
static_assert(IdsCovered(kOutputRows) == io::kOutputLastField, "one output row per field number");

}  // namespace

const SectionPages kInputChannelPages{kInputRows};
const SectionPages kOutputChannelPages{kOutputRows};

}  // namespace tune::view::pages
