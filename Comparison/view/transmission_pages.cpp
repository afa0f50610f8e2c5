// The Transmission pages: setup values, shift curves per gear change, WOT
// shift points, line and accumulator pressure per gear, TCC settings and
// curves, torque management curves and four I/O function groups.
//
// Four groups of curves lie over throttle position or manifold pressure as a
// scale field of the section says. They are drawn only when both files use
// the same scale, over each file's own TPS or MAP scaling row of the System
// section; otherwise the page refuses and shows only its group's title.
#include "tunefile/system_layout.h"
#include "tunefile/transmission_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

// Describes the Transmission section as a compile-time table of rows, most of them plain values,
// switches and curves that need no code of their own. Curves whose x axis depends on a setting
// take a longer path: Scaled builds a row that calls ScaledCurve, which has the scale field
// compared between the two files, and on a match DrawOverScale completes the curve with the right
// axis and passes it on to the ordinary row drawing. Rows that differ only by gear or shift are
// written once and repeated at a fixed byte step.
constexpr SectionId T = SectionId::Transmission;
// Binds a byte offset to the Transmission section. Where made this way may be shifted for family
// members; fields that must stay put are wrapped in Fixed instead.
constexpr Where Tr(uint32_t offset) { return At(T, offset); }
// Byte offset of one gear's ratio, counted from zero: Gear(0) is 1st gear and Gear(7) is 8th.
constexpr uint32_t Gear(uint32_t g) { return transmission::gearRatio.At(g); }
// Byte offset of one full-throttle upshift point, counted from zero, so Wot(0) is the 1-2 shift.
// The table passes only the first and lets the family step reach the others.
constexpr uint32_t Wot(uint32_t s) { return transmission::wotUpshiftRpm.At(s); }

// --- axes ---
// Every curve of this section: a y axis with its title and labels, without
// automatic scaling, scale 1; an x axis with its title alone.
constexpr AxisSpec YAxis(const char* title, const char* units, const char* value, const char* label, float lo,
                         float hi) {
  // Here value formats the numbers and label the axis labels, and both are printf-style, so a
  // percent sign in them must be doubled, while units is plain text.
  return {.title = title,
          .units = units,
          .valueFormat = value,
          .labelFormat = label,
          .min = lo,
          .max = hi,
          .showTitle = 1,
          .showLabels = 1,
          .autoScale = 0,
          .scale = 1};
}
// Parameters run in the same order as for YAxis, and since both return an AxisSpec, using the
// wrong one compiles and merely changes the labels and scaling fields.
constexpr AxisSpec XAxis(const char* title, const char* units, const char* value, const char* label, float lo,
                         float hi) {
  return {.title = title,
          .units = units,
          .valueFormat = value,
          .labelFormat = label,
          .min = lo,
          .max = hi,
          .showTitle = 1,
          .showLabels = 0,
          .limitToBreakpoints = 0};
}
// Shared by the shift curves and the two TCC lock curves, all of which give a speed for each point
// of the load scale.
constexpr AxisSpec kSpeedY = YAxis("Speed", "MPH", "%.0f", "%.0f", 0, 300);
// Shared by the line pressure and accumulator pressure curves, which are shown as a duty cycle and
// not as a pressure.
constexpr AxisSpec kDutyY = YAxis("Duty Cycle", "%", "%.0f", "%.0f%%", 0, 100);
// The x axis used when the scale field is 0. It must be paired with kTpsRow, whose breakpoints are
// throttle percentages.
constexpr AxisSpec kTpsX = XAxis("TPS", "%", "%.0f", "%.0f", 0, 100);
// The x axis used for the other scale codes, paired with kMapRow; its range is far wider than the
// TPS one because it counts kPa.
constexpr AxisSpec kMapX = XAxis("MAP", "kPa", "%.0f", "%.0f", 0, 999);
// The scaling rows of the System section: the same for every member of a family.
constexpr ArraySpec kTpsRow{Fixed(SectionId::System, system::tpsScaling + system::scaling::breakpoints.offset)};
// The TPS and MAP scaling blocks share one inner layout, so the same breakpoints offset is added
// to either base. Fixed keeps the gear step from moving this: without it, the page for gear #2
// would look for its breakpoints one curve length too far on.
constexpr ArraySpec kMapRow{Fixed(SectionId::System, system::mapScaling + system::scaling::breakpoints.offset)};

// --- curves laid over a scale ---
// The row's field holds the curve, its CurveSpec gives the y axis, its check
// names the scale field; the x axis follows the common scale (0 TPS, any
// other code MAP).
PageDescription DrawOverScale(const PageContext& ctx) {
  // Reading file1 alone is enough, because this runs only after Checked has found the scale field
  // equal in both files. Called directly, it could lay the second file's curve over the wrong
  // axis.
  const bool tps = Read<int32_t>(ctx, ctx.file1, ctx.row.check->field) == 0;
  // Works on a copy, since the row points at a constant shared by many rows.
  CurveSpec spec = *ctx.row.curve;
  // The row's field is the family's first curve; the shift handed on in the context below is what
  // selects the member's own curve.
  spec.values = ArraySpec{ctx.row.field};
  spec.hasBreakpoints = true;
  // Breakpoints and axis are chosen by the same flag and must stay together. A scale of 0 gives
  // the TPS row over 0 to 100 %, while 1 gives the MAP row over 0 to 999 kPa.
  spec.breakpoints = tps ? kTpsRow : kMapRow;
  spec.x = tps ? kTpsX : kMapX;
  // The table row is constant as well, so the changes go into a local copy.
  PageRow row = ctx.row;
  // Turns the code row into an ordinary curve row, so that DrawRow draws the curve and does not go
  // back through ScaledCurve.
  row.body = Body::Curve;
  // Points at a local variable. That is sound only while this function runs, so the returned
  // description must not hold on to the pointer.
  row.curve = &spec;
  // The comparison has already been made, and the drawn row needs no second one.
  row.check = nullptr;
  // Same files, mode, id, family position and title as the original context, with only the row
  // exchanged. The fields are filled by position, so a change to the order of PageContext's
  // members has to be followed here.
  const PageContext drawn{ctx.file1, ctx.file2, ctx.mode, ctx.id, ctx.first, ctx.index, ctx.shift, row, ctx.title};
  return DrawRow(drawn);
}

// The entry point stored in each Scaled row. Passing DrawOverScale as a callback, and not calling
// it here, keeps the comparison ahead of any drawing.
PageDescription ScaledCurve(const PageContext& ctx) { return Checked(ctx, *ctx.row.check, &DrawOverScale); }

// The y axis only; values and x axis come from the row and the scale.
constexpr CurveSpec kSpeedOverScale{.y = kSpeedY, .hasBreakpoints = false};
// The false here is only a starting value: DrawOverScale sets hasBreakpoints to true in its copy
// once it knows which scaling row applies.
constexpr CurveSpec kDutyOverScale{.y = kDutyY, .hasBreakpoints = false};

// Stores the addresses of y and scale, so both arguments must be objects with static storage, as
// the constants here are. A temporary would leave the row with dangling pointers, and the
// constexpr table would reject it.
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
// The last text is the title of the group, without a gear number, because one check serves all
// eight gear pages.
constexpr CheckSpec kLinePressureScale{Fixed(T, transmission::linePressureScale.offset), 4,
                                       "Line Pressure Scale Mismatch",
                                       "Unable to compare with different Line Pressure Scales.", Way::Refuse,
                                       "Transmission - Line Pressure Parameters - Load vs Line Pressure"};
// The group title is one level shorter than for line pressure, since the accumulator gear pages
// stand directly under their section header.
constexpr CheckSpec kAccumulatorScale{Fixed(T, transmission::accumulatorPressureScale.offset), 4,
                                      "Accumulator Pressure Scale Mismatch",
                                      "Unable to compare with different Accumulator Pressure Scales.", Way::Refuse,
                                      "Transmission - Accumulator Pressure Parameters"};
// Lock and unlock share one scale field and the same messages. They need separate checks only
// because each refusal shows its own group title.
constexpr CheckSpec kTccLockScale{Fixed(T, transmission::tccLockupScale.offset), 4, "TCC Lockup Scale Mismatch",
                                  "Unable to compare with different TCC Lockup Scales.", Way::Refuse,
                                  "Transmission - TCC - Lock/Unlock - Lock"};
constexpr CheckSpec kTccUnlockScale{Fixed(T, transmission::tccLockupScale.offset), 4, "TCC Lockup Scale Mismatch",
                                    "Unable to compare with different TCC Lockup Scales.", Way::Refuse,
                                    "Transmission - TCC - Lock/Unlock - Unlock"};

// s counts shift pairs from zero, so 0 is the 1-2 upshift and 6 is 7-8. The title is written by
// hand and has to agree with s; nothing here checks that.
constexpr PageRow Up(const char* title, uint32_t s) {
  return Scaled(title, transmission::UpshiftCurveOffset(s), kSpeedOverScale, kShiftScale);
}
// Uses the same pair number as the matching upshift: s = 0 is 2-1, the way back from 1-2. Both
// directions share the one part-throttle scale check.
constexpr PageRow Down(const char* title, uint32_t s) {
  return Scaled(title, transmission::DownshiftCurveOffset(s), kSpeedOverScale, kShiftScale);
}

// --- curves over a fixed range, points spread evenly ---
constexpr CurveSpec kTempVsLinePressure{.values = {Tr(transmission::tempVsLinePressure.offset)},
                                        .y = YAxis("Modified", "%", "%.0f", "%.0f", -25, 25),
                                        .hasBreakpoints = false,
                                        .x = XAxis("Temperature",
                                                   "\xB0"
                                                   "F",
                                                   "%.0f", "%.0f", -50, 325)};
// Names the curve of the first shift only. The family in the table moves on by kCurveBytes per
// page, so page 10098, the third, reads 2 * kCurveBytes further on and shows shift 3-4.
constexpr CurveSpec kTorqueManagement{.values = {Tr(transmission::TorqueManagementOffset(0))},
                                      .y = YAxis("Timing", "\xB0", "%.1f", "%.1f", 0, 50),
                                      .hasBreakpoints = false,
                                      .x = XAxis("Time", "sec", "%.1f", "%.1f", 0, 1)};

// Size of one stored curve at 4 bytes per point, used as the step between family members. It holds
// only while the curves of a family lie back to back in the section.
constexpr uint32_t kCurveBytes = 4 * transmission::kCurvePoints;
constexpr int32_t kGears = static_cast<int32_t>(transmission::kGears);
// One fewer than the gears, as a shift joins two neighbours: eight gears give seven pairs.
constexpr int32_t kShifts = static_cast<int32_t>(transmission::kShiftPairs);

// A family takes one id per member, and the next row must start after them: eight gears from 10057
// end at 10064, so the temperature curve is 10065, and seven torque curves from 10096 end at
// 10102. Pins rows are spaced four ids apart. The part-throttle shifts are written out singly
// because a header for each gear stands between them, which a family could not allow for. The WOT
// family steps by 4 bytes, the size of one float, while the curve families step by a whole curve.
constexpr PageRow kRows[] = {
    Id(10001, Header("Transmission - Setup")),
    Id(10002, Option("Transmission - Setup - Type", Tr(transmission::transmissionType.offset), TransmissionTypeText)),
    Id(10003,
       Check("Transmission - Setup - Paddle Shift Enable", Tr(transmission::paddleShiftEnabled.offset), "Enable")),
    Id(10004, Option("Transmission - Setup - Gear Ratios", Tr(transmission::gearRatios.offset), GearRatiosText)),
    Id(10005, Number("Transmission - Setup - 1st Gear Ratio", Tr(Gear(0)), Value::Float, "%.2f")),
    Id(10006, Number("Transmission - Setup - 2nd Gear Ratio", Tr(Gear(1)), Value::Float, "%.2f")),
    Id(10007, Number("Transmission - Setup - 3rd Gear Ratio", Tr(Gear(2)), Value::Float, "%.2f")),
    Id(10008, Number("Transmission - Setup - 4th Gear Ratio", Tr(Gear(3)), Value::Float, "%.2f")),
    Id(10009, Number("Transmission - Setup - 5th Gear Ratio", Tr(Gear(4)), Value::Float, "%.2f")),
    Id(10010, Number("Transmission - Setup - 6th Gear Ratio", Tr(Gear(5)), Value::Float, "%.2f")),
    Id(10011, Number("Transmission - Setup - 7th Gear Ratio", Tr(Gear(6)), Value::Float, "%.2f")),
    Id(10012, Number("Transmission - Setup - 8th Gear Ratio", Tr(Gear(7)), Value::Float, "%.2f")),
    // Stored as int32; shown unsigned, so a value with the top bit set stays positive.
    Id(10013,
       Number("Transmission - Setup - Maximum RPM", Tr(transmission::maximumRpm.offset), Value::UInt32, "%.0f RPM")),
    Id(10014, Number("Transmission - Setup - Tire Diameter", Tr(transmission::tireDiameter.offset), Value::Float,
                     "%.1f inch")),
    Id(10015,
       Number("Transmission - Setup - Rear Gear Ratio", Tr(transmission::rearGearRatio.offset), Value::Float, "%.2f")),
    Id(10016,
       Check("Transmission - Setup - Speedometer Enable", Tr(transmission::speedometerEnabled.offset), "Enable")),
    Id(10017, Number("Transmission - Setup - Pulse per Mile", Tr(transmission::pulsesPerMile.offset), Value::Float,
                     "%.0f ppmile")),
    Id(10018, Option("Transmission - Setup - Part Throttle Shift Scale",
                     Tr(transmission::partThrottleShiftScale.offset), ScaleAxisText)),
    Id(10019,
       Option("Transmission - Setup - Line Pressure Scale", Tr(transmission::linePressureScale.offset), ScaleAxisText)),
    Id(10020, Option("Transmission - Setup - Torque Converter Lockup Scale", Tr(transmission::tccLockupScale.offset),
                     ScaleAxisText)),
    Id(10021, Option("Transmission - Setup - Accumulator Pressure Scale",
                     Tr(transmission::accumulatorPressureScale.offset), ScaleAxisText)),
    Id(10022, Number("Transmission - Setup - Maximum Speed", Tr(transmission::maximumSpeed.offset), Value::UInt32,
                     "%.0f MPH")),
    Id(10023, Check("Transmission - Setup - Enable Auto/Manual Shift Mode",
                    Tr(transmission::autoManualShiftModeEnabled.offset), "Enable")),
    Id(10024, Header("Transmission - Shift Parameters")),
    Id(10025, Header("Transmission - Shift Parameters - Up/Down")),
    Id(10026, Header("Transmission - Shift Parameters - Up/Down - 1st")),
    Id(10027, Up("Transmission - Shift Parameters - Up/Down - 1-2", 0)),
    Id(10028, Down("Transmission - Shift Parameters - Up/Down - 2-1", 0)),
    Id(10029, Header("Transmission - Shift Parameters - Up/Down - 2nd")),
    Id(10030, Up("Transmission - Shift Parameters - Up/Down - 2-3", 1)),
    Id(10031, Down("Transmission - Shift Parameters - Up/Down - 3-2", 1)),
    Id(10032, Header("Transmission - Shift Parameters - Up/Down - 3rd")),
    Id(10033, Up("Transmission - Shift Parameters - Up/Down - 3-4", 2)),
    Id(10034, Down("Transmission - Shift Parameters - Up/Down - 4-3", 2)),
    Id(10035, Header("Transmission - Shift Parameters - Up/Down - 4th")),
    Id(10036, Up("Transmission - Shift Parameters - Up/Down - 4-5", 3)),
    Id(10037, Down("Transmission - Shift Parameters - Up/Down - 5-4", 3)),
    Id(10038, Header("Transmission - Shift Parameters - Up/Down - 5th")),
    Id(10039, Up("Transmission - Shift Parameters - Up/Down - 5-6", 4)),
    Id(10040, Down("Transmission - Shift Parameters - Up/Down - 6-5", 4)),
    Id(10041, Header("Transmission - Shift Parameters - Up/Down - 6th")),
    Id(10042, Up("Transmission - Shift Parameters - Up/Down - 6-7", 5)),
    Id(10043, Down("Transmission - Shift Parameters - Up/Down - 7-6", 5)),
    Id(10044, Header("Transmission - Shift Parameters - Up/Down - 7th")),
    Id(10045, Up("Transmission - Shift Parameters - Up/Down - 7-8", 6)),
    Id(10046, Down("Transmission - Shift Parameters - Up/Down - 8-7", 6)),
    Id(10047, Header("Transmission - Shift Parameters - WOT")),
    // 10048-10054: "1-2 Upshift" to "7-8 Upshift".
    Id(10048,
       Family(Number("Transmission - Shift Parameters - WOT - %i-%i Upshift", Tr(Wot(0)), Value::Float, "%.0f RPM"),
              kShifts, 4)),
    Id(10055, Header("Transmission - Line Pressure Parameters")),
    Id(10056, Header("Transmission - Line Pressure Parameters - Load vs Line Pressure")),
    Id(10057, Family(Scaled("Transmission - Line Pressure Parameters - Load vs Line Pressure - Gear #%i",
                            transmission::LoadVsLinePressureOffset(0), kDutyOverScale, kLinePressureScale),
                     kGears, kCurveBytes)),
    Id(10065, Curve("Transmission - Line Pressure Parameters - Temp vs Line Pressure", kTempVsLinePressure)),
    Id(10066, Header("Transmission - Accumulator Pressure Parameters")),
    Id(10067, Family(Scaled("Transmission - Accumulator Pressure Parameters - Gear #%i",
                            transmission::AccumulatorPressureOffset(0), kDutyOverScale, kAccumulatorScale),
                     kGears, kCurveBytes)),
    Id(10075, Header("Transmission - TCC")),
    Id(10076, Header("Transmission - TCC Parameters")),
    Id(10077, Option("Transmission - TCC Parameters - Minimum Gear TCC Enable", Tr(transmission::tccMinimumGear.offset),
                     TccMinimumGearText)),
    Id(10078, Number("Transmission - TCC Parameters - Minimum RPM TCC Enable", Tr(transmission::tccMinimumRpm.offset),
                     Value::UInt32, "%.0f RPM")),
    Id(10079, Number("Transmission - TCC Parameters - Maximum TPS TCC", Tr(transmission::tccMaximumTps.offset),
                     Value::UInt32, "%.0f%%")),
    Id(10080, Check("Transmission - TCC Parameters - Disable", Tr(transmission::tccDisabled.offset), "Disable")),
    Id(10081, Check("Transmission - TCC Parameters - Unlock TCC During Upshift",
                    Tr(transmission::tccUnlockDuringUpshift.offset), "Unlock")),
    Id(10082, Check("Transmission - TCC Parameters - Unlock TCC During Downshift",
                    Tr(transmission::tccUnlockDuringDownshift.offset), "Unlock")),
    Id(10083, Number("Transmission - TCC Parameters - RPM to Disable TCC", Tr(transmission::tccDisableRpm.offset),
                     Value::UInt32, "%.0f RPM")),
    Id(10084, Header("Transmission - TCC - Lock/Unlock")),
    Id(10085, Scaled("Transmission - TCC - Lock/Unlock - Lock", transmission::tccLockCurve.offset, kSpeedOverScale,
                     kTccLockScale)),
    Id(10086, Scaled("Transmission - TCC - Lock/Unlock - Unlock", transmission::tccUnlockCurve.offset, kSpeedOverScale,
                     kTccUnlockScale)),
    Id(10087, Header("Transmission - TCC - Slew Rate")),
    Id(10088, Number("Transmission - TCC - Slew Rate - Lockup Beginning Duty Cycle",
                     Tr(transmission::lockupBeginningDutyCycle.offset), Value::UInt32, "%.0f%%")),
    Id(10089, Number("Transmission - TCC - Slew Rate - Lockup Ending Duty Cycle",
                     Tr(transmission::lockupEndingDutyCycle.offset), Value::UInt32, "%.0f%%")),
    Id(10090, Number("Transmission - TCC - Slew Rate - Lockup Time", Tr(transmission::lockupTime.offset), Value::Float,
                     "%.1f sec")),
    Id(10091, Number("Transmission - TCC - Slew Rate - Unlock Beginning Duty Cycle",
                     Tr(transmission::unlockBeginningDutyCycle.offset), Value::UInt32, "%.0f%%")),
    Id(10092, Number("Transmission - TCC - Slew Rate - Unlock Ending Duty Cycle",
                     Tr(transmission::unlockEndingDutyCycle.offset), Value::UInt32, "%.0f%%")),
    Id(10093, Number("Transmission - TCC - Slew Rate - Unlock Time", Tr(transmission::unlockTime.offset), Value::Float,
                     "%.1f sec")),
    Id(10094, Header("Transmission - Advanced")),
    Id(10095, Header("Transmission - Advanced - Torque Management")),
    // 10096-10102: "1-2" to "7-8".
    Id(10096,
       Family(Curve("Transmission - Advanced - Torque Management - %i-%i", kTorqueManagement), kShifts, kCurveBytes)),
    Id(10103, Header("Transmission - Inputs/Outputs")),
    Id(10104, Pins("Transmission - Inputs/Outputs - Manual Upshift Input", Tr(transmission::manualUpshiftInput))),
    Id(10108, Pins("Transmission - Inputs/Outputs - Manual Downshift Input", Tr(transmission::manualDownshiftInput))),
    Id(10112, Pins("Transmission - Inputs/Outputs - Trans Auto/Manual Input", Tr(transmission::autoManualInput))),
    Id(10116, Pins("Transmission - Inputs/Outputs - Speedometer Output", Tr(transmission::speedometerOutput))),
};

// Fails the build when a row's id doesn't fit its place in the section's range. A changed family
// count moves the ids behind it too, so the gear and shift counts of the layout header are tied to
// this numbering.
static_assert(FirstMisnumberedRow(kRows, kTransmissionIds.first, kTransmissionIds.last) == -1);

}  // namespace

// The one object of this section that other files use. The rows it is built from have static
// storage, so they last as long as the program.
const SectionPages kTransmissionPages{kRows};

}  // namespace tune::view::pages
