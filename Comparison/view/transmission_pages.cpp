// The Transmission pages: setup values, shift curves per gear change, WOT
// shift points, line and accumulator pressure per gear, TCC settings and
// curves, torque management curves and four I/O function groups.
//
// Four groups of curves lie over throttle position or manifold pressure as a
// scale field of the section says. They are drawn only when both files use
// the same scale, over each file's own TPS or MAP scaling row of the System
// section; otherwise the page refuses and shows only its group's title.
#include "Comparison/tunefile/system_layout.h"
#include "Comparison/tunefile/transmission_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId T = SectionId::Transmission;
constexpr Where Tr(uint32_t offset) { return At(T, offset); }
constexpr uint32_t Gear(uint32_t g) { return transmission::gearRatio.At(g); }
constexpr uint32_t Wot(uint32_t s) { return transmission::wotUpshiftRpm.At(s); }

// --- axes ---
// Every curve of this section: y flags 1, 1, 0 (no automatic scaling), scale 1; x flags 1, 0, 0.
constexpr AxisSpec YAxis(const char* title, const char* units, const char* value, const char* label, float lo,
                         float hi) {
  return {title, units, value, label, lo, hi, 1, 1, 0, 1};
}
constexpr AxisSpec XAxis(const char* title, const char* units, const char* value, const char* label, float lo,
                         float hi) {
  return {title, units, value, label, lo, hi, 1, 0, 0, 1};
}
constexpr AxisSpec kSpeedY = YAxis("Speed", "MPH", "%.0f", "%.0f", 0, 300);
constexpr AxisSpec kDutyY = YAxis("Duty Cycle", "%", "%.0f", "%.0f%%", 0, 100);
constexpr AxisSpec kTpsX = XAxis("TPS", "%", "%.0f", "%.0f", 0, 100);
constexpr AxisSpec kMapX = XAxis("MAP", "kPa", "%.0f", "%.0f", 0, 999);
// The scaling rows of the System section: the same for every member of a family.
constexpr ArraySpec kTpsRow{Fixed(SectionId::System, system::tpsScaling + system::scaling::breakpoints.offset)};
constexpr ArraySpec kMapRow{Fixed(SectionId::System, system::mapScaling + system::scaling::breakpoints.offset)};

// --- curves laid over a scale ---
// The row's field holds the curve, its CurveSpec gives the y axis, its check
// names the scale field; the x axis follows the common scale (0 TPS, any
// other code MAP).
PageDescription DrawOverScale(const PageContext& ctx) {
  const bool tps = Read<int32_t>(ctx, ctx.file1, ctx.row.check->field) == 0;
  CurveSpec spec = *ctx.row.curve;
  spec.values = ArraySpec{ctx.row.field};
  spec.hasBreakpoints = true;
  spec.breakpoints = tps ? kTpsRow : kMapRow;
  spec.x = tps ? kTpsX : kMapX;
  PageRow row = ctx.row;
  row.body = Body::Curve;
  row.curve = &spec;
  row.check = nullptr;
  const PageContext drawn{ctx.file1, ctx.file2, ctx.mode, ctx.id, ctx.first, ctx.index, ctx.shift, row, ctx.title};
  return DrawRow(drawn);
}

PageDescription ScaledCurve(const PageContext& ctx) { return Checked(ctx, *ctx.row.check, &DrawOverScale); }

// The y axis only; values and x axis come from the row and the scale.
constexpr CurveSpec kSpeedOverScale{{}, kSpeedY, false, {}, {}};
constexpr CurveSpec kDutyOverScale{{}, kDutyY, false, {}, {}};

constexpr PageRow Scaled(const char* title, uint32_t values, const CurveSpec& y, const CheckSpec& scale) {
  PageRow row = Code(title, &ScaledCurve);
  row.field = Tr(values);
  row.curve = &y;
  row.check = &scale;
  return row;
}

// The scale fields compared, fixed for every member of a family.
constexpr CheckSpec kShiftScale{Fixed(T, transmission::partThrottleShiftScale.offset), 4, "Shift Scale Mismatch",
                                "Unable to compare with different Part Throttle Shift Scales.", Way::Refuse,
                                "Transmission - Shift Parameters - Up/Down"};
constexpr CheckSpec kLinePressureScale{Fixed(T, transmission::linePressureScale.offset), 4,
                                       "Line Pressure Scale Mismatch",
                                       "Unable to compare with different Line Pressure Scales.", Way::Refuse,
                                       "Transmission - Line Pressure Parameters - Load vs Line Pressure"};
constexpr CheckSpec kAccumulatorScale{Fixed(T, transmission::accumulatorPressureScale.offset), 4,
                                      "Accumulator Pressure Scale Mismatch",
                                      "Unable to compare with different Accumulator Pressure Scales.", Way::Refuse,
                                      "Transmission - Accumulator Pressure Parameters"};
constexpr CheckSpec kTccLockScale{Fixed(T, transmission::tccLockupScale.offset), 4, "TCC Lockup Scale Mismatch",
                                  "Unable to compare with different TCC Lockup Scales.", Way::Refuse,
                                  "Transmission - TCC - Lock/Unlock - Lock"};
constexpr CheckSpec kTccUnlockScale{Fixed(T, transmission::tccLockupScale.offset), 4, "TCC Lockup Scale Mismatch",
                                    "Unable to compare with different TCC Lockup Scales.", Way::Refuse,
                                    "Transmission - TCC - Lock/Unlock - Unlock"};

constexpr PageRow Up(const char* title, uint32_t s) {
  return Scaled(title, transmission::UpshiftCurveOffset(s), kSpeedOverScale, kShiftScale);
}
constexpr PageRow Down(const char* title, uint32_t s) {
  return Scaled(title, transmission::DownshiftCurveOffset(s), kSpeedOverScale, kShiftScale);
}

// --- curves over a fixed range, points spread evenly ---
constexpr CurveSpec kTempVsLinePressure{{Tr(transmission::tempVsLinePressure.offset)},
                                        YAxis("Modified", "%", "%.0f", "%.0f", -25, 25),
                                        false,
                                        {},
                                        XAxis("Temperature", "\xB0" "F", "%.0f", "%.0f", -50, 325)};
constexpr CurveSpec kTorqueManagement{{Tr(transmission::TorqueManagementOffset(0))},
                                      YAxis("Timing", "\xB0", "%.1f", "%.1f", 0, 50),
                                      false,
                                      {},
                                      XAxis("Time", "sec", "%.1f", "%.1f", 0, 1)};

constexpr uint32_t kCurveBytes = 4 * transmission::kCurvePoints;
constexpr int32_t kGears = static_cast<int32_t>(transmission::kGears);
constexpr int32_t kShifts = static_cast<int32_t>(transmission::kShiftPairs);

constexpr PageRow kRows[] = {
    Header("Transmission - Setup"),  // 10001
    Option("Transmission - Setup - Type", Tr(transmission::transmissionType.offset), TransmissionTypeText),
    Check("Transmission - Setup - Paddle Shift Enable", Tr(transmission::paddleShiftEnabled.offset), "Enable"),
    Option("Transmission - Setup - Gear Ratios", Tr(transmission::gearRatios.offset), GearRatiosText),
    Number("Transmission - Setup - 1st Gear Ratio", Tr(Gear(0)), Value::Float, "%.2f"),  // 10005
    Number("Transmission - Setup - 2nd Gear Ratio", Tr(Gear(1)), Value::Float, "%.2f"),
    Number("Transmission - Setup - 3rd Gear Ratio", Tr(Gear(2)), Value::Float, "%.2f"),
    Number("Transmission - Setup - 4th Gear Ratio", Tr(Gear(3)), Value::Float, "%.2f"),
    Number("Transmission - Setup - 5th Gear Ratio", Tr(Gear(4)), Value::Float, "%.2f"),
    Number("Transmission - Setup - 6th Gear Ratio", Tr(Gear(5)), Value::Float, "%.2f"),
    Number("Transmission - Setup - 7th Gear Ratio", Tr(Gear(6)), Value::Float, "%.2f"),
    Number("Transmission - Setup - 8th Gear Ratio", Tr(Gear(7)), Value::Float, "%.2f"),  // 10012
    // Stored as int32; shown unsigned, so a value with the top bit set stays positive.
    Number("Transmission - Setup - Maximum RPM", Tr(transmission::maximumRpm.offset), Value::UInt32, "%.0f RPM"),
    Number("Transmission - Setup - Tire Diameter", Tr(transmission::tireDiameter.offset), Value::Float, "%.1f inch"),
    Number("Transmission - Setup - Rear Gear Ratio", Tr(transmission::rearGearRatio.offset), Value::Float, "%.2f"),
    Check("Transmission - Setup - Speedometer Enable", Tr(transmission::speedometerEnabled.offset), "Enable"),
    Number("Transmission - Setup - Pulse per Mile", Tr(transmission::pulsesPerMile.offset), Value::Float,
           "%.0f ppmile"),
    Option("Transmission - Setup - Part Throttle Shift Scale", Tr(transmission::partThrottleShiftScale.offset),
           ScaleAxisText),  // 10018
    Option("Transmission - Setup - Line Pressure Scale", Tr(transmission::linePressureScale.offset), ScaleAxisText),
    Option("Transmission - Setup - Torque Converter Lockup Scale", Tr(transmission::tccLockupScale.offset),
           ScaleAxisText),
    Option("Transmission - Setup - Accumulator Pressure Scale", Tr(transmission::accumulatorPressureScale.offset),
           ScaleAxisText),
    Number("Transmission - Setup - Maximum Speed", Tr(transmission::maximumSpeed.offset), Value::UInt32, "%.0f MPH"),
    Check("Transmission - Setup - Enable Auto/Manual Shift Mode", Tr(transmission::autoManualShiftModeEnabled.offset),
          "Enable"),                                    // 10023
    Header("Transmission - Shift Parameters"),          // 10024
    Header("Transmission - Shift Parameters - Up/Down"),  // 10025
    Header("Transmission - Shift Parameters - Up/Down - 1st"),  // 10026
    Up("Transmission - Shift Parameters - Up/Down - 1-2", 0),
    Down("Transmission - Shift Parameters - Up/Down - 2-1", 0),
    Header("Transmission - Shift Parameters - Up/Down - 2nd"),  // 10029
    Up("Transmission - Shift Parameters - Up/Down - 2-3", 1),
    Down("Transmission - Shift Parameters - Up/Down - 3-2", 1),
    Header("Transmission - Shift Parameters - Up/Down - 3rd"),  // 10032
    Up("Transmission - Shift Parameters - Up/Down - 3-4", 2),
    Down("Transmission - Shift Parameters - Up/Down - 4-3", 2),
    Header("Transmission - Shift Parameters - Up/Down - 4th"),  // 10035
    Up("Transmission - Shift Parameters - Up/Down - 4-5", 3),
    Down("Transmission - Shift Parameters - Up/Down - 5-4", 3),
    Header("Transmission - Shift Parameters - Up/Down - 5th"),  // 10038
    Up("Transmission - Shift Parameters - Up/Down - 5-6", 4),
    Down("Transmission - Shift Parameters - Up/Down - 6-5", 4),
    Header("Transmission - Shift Parameters - Up/Down - 6th"),  // 10041
    Up("Transmission - Shift Parameters - Up/Down - 6-7", 5),
    Down("Transmission - Shift Parameters - Up/Down - 7-6", 5),
    Header("Transmission - Shift Parameters - Up/Down - 7th"),  // 10044
    Up("Transmission - Shift Parameters - Up/Down - 7-8", 6),
    Down("Transmission - Shift Parameters - Up/Down - 8-7", 6),  // 10046
    Header("Transmission - Shift Parameters - WOT"),              // 10047
    // 10048-10054: "1-2 Upshift" to "7-8 Upshift".
    Family(Number("Transmission - Shift Parameters - WOT - %i-%i Upshift", Tr(Wot(0)), Value::Float, "%.0f RPM"),
           kShifts, 4),
    Header("Transmission - Line Pressure Parameters"),                       // 10055
    Header("Transmission - Line Pressure Parameters - Load vs Line Pressure"),  // 10056
    Family(Scaled("Transmission - Line Pressure Parameters - Load vs Line Pressure - Gear #%i",
                  transmission::LoadVsLinePressureOffset(0), kDutyOverScale, kLinePressureScale),
           kGears, kCurveBytes),  // 10057-10064
    Curve("Transmission - Line Pressure Parameters - Temp vs Line Pressure", kTempVsLinePressure),  // 10065
    Header("Transmission - Accumulator Pressure Parameters"),                                     // 10066
    Family(Scaled("Transmission - Accumulator Pressure Parameters - Gear #%i",
                  transmission::AccumulatorPressureOffset(0), kDutyOverScale, kAccumulatorScale),
           kGears, kCurveBytes),   // 10067-10074
    Header("Transmission - TCC"),  // 10075
    Header("Transmission - TCC Parameters"),
    Option("Transmission - TCC Parameters - Minimum Gear TCC Enable", Tr(transmission::tccMinimumGear.offset),
           TccMinimumGearText),
    Number("Transmission - TCC Parameters - Minimum RPM TCC Enable", Tr(transmission::tccMinimumRpm.offset),
           Value::UInt32, "%.0f RPM"),
    Number("Transmission - TCC Parameters - Maximum TPS TCC", Tr(transmission::tccMaximumTps.offset), Value::UInt32,
           "%.0f%%"),
    Check("Transmission - TCC Parameters - Disable", Tr(transmission::tccDisabled.offset), "Disable"),  // 10080
    Check("Transmission - TCC Parameters - Unlock TCC During Upshift", Tr(transmission::tccUnlockDuringUpshift.offset),
          "Unlock"),
    Check("Transmission - TCC Parameters - Unlock TCC During Downshift",
          Tr(transmission::tccUnlockDuringDownshift.offset), "Unlock"),
    Number("Transmission - TCC Parameters - RPM to Disable TCC", Tr(transmission::tccDisableRpm.offset),
           Value::UInt32, "%.0f RPM"),                // 10083
    Header("Transmission - TCC - Lock/Unlock"),       // 10084
    Scaled("Transmission - TCC - Lock/Unlock - Lock", transmission::tccLockCurve.offset, kSpeedOverScale,
           kTccLockScale),
    Scaled("Transmission - TCC - Lock/Unlock - Unlock", transmission::tccUnlockCurve.offset, kSpeedOverScale,
           kTccUnlockScale),
    Header("Transmission - TCC - Slew Rate"),  // 10087
    Number("Transmission - TCC - Slew Rate - Lockup Beginning Duty Cycle",
           Tr(transmission::lockupBeginningDutyCycle.offset), Value::UInt32, "%.0f%%"),
    Number("Transmission - TCC - Slew Rate - Lockup Ending Duty Cycle", Tr(transmission::lockupEndingDutyCycle.offset),
           Value::UInt32, "%.0f%%"),
    Number("Transmission - TCC - Slew Rate - Lockup Time", Tr(transmission::lockupTime.offset), Value::Float,
           "%.1f sec"),
    Number("Transmission - TCC - Slew Rate - Unlock Beginning Duty Cycle",
           Tr(transmission::unlockBeginningDutyCycle.offset), Value::UInt32, "%.0f%%"),
    Number("Transmission - TCC - Slew Rate - Unlock Ending Duty Cycle", Tr(transmission::unlockEndingDutyCycle.offset),
           Value::UInt32, "%.0f%%"),
    Number("Transmission - TCC - Slew Rate - Unlock Time", Tr(transmission::unlockTime.offset), Value::Float,
           "%.1f sec"),                                   // 10093
    Header("Transmission - Advanced"),                    // 10094
    Header("Transmission - Advanced - Torque Management"),  // 10095
    // 10096-10102: "1-2" to "7-8".
    Family(Curve("Transmission - Advanced - Torque Management - %i-%i", kTorqueManagement), kShifts, kCurveBytes),
    Header("Transmission - Inputs/Outputs"),  // 10103
    Pins("Transmission - Inputs/Outputs - Manual Upshift Input", Tr(transmission::manualUpshiftInput)),  // 10104-10107
    Pins("Transmission - Inputs/Outputs - Manual Downshift Input", Tr(transmission::manualDownshiftInput)),
    Pins("Transmission - Inputs/Outputs - Trans Auto/Manual Input", Tr(transmission::autoManualInput)),
    Pins("Transmission - Inputs/Outputs - Speedometer Output", Tr(transmission::speedometerOutput)),  // 10116-10119
};

}  // namespace

const SectionPages kTransmissionPages{kRows};

}  // namespace tune::view::pages
