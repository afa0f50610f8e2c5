// The Boost section's pages: setup and safety actions, the MAP and dome
// control loops with their tables, the boost curves over speed, time, gear,
// RPM and manual stage, the boost builder and the eleven I/O functions.
#include "tunefile/boost_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

// The Boost record's field handles: this project's layout, named in full.
using namespace tune::boost;

// The rows and curves below form their addresses through F, GearSetup or RpmSetup. These helpers
// all name this one section, so an offset given to them is counted from the start of the Boost
// record, and a field of another record cannot be reached with them.
constexpr SectionId B = SectionId::Boost;
// Takes a bare byte offset, where the template below takes a typed layout handle. Argument
// deduction picks the template for a Ref, so a row can write F(x) for either kind without naming
// the section. The helpers are constexpr because the specs and the row array are compile-time
// constants.
constexpr Where F(uint32_t offset) { return At(B, offset); }
template <class T>
constexpr Where F(const layout::Ref<T>& ref) {
  // Only the offset survives; the handle's type T is dropped here. A Number row therefore states
  // the stored type again, as U or R, and the compiler does not compare the two. When a field
  // changes type in the layout, its row needs the same change, or its bytes are read as the wrong
  // kind of number.
  return At(B, ref.offset);
}
// A member of the gear-curve or RPM-curve recognition setup.
template <class T>
constexpr Where GearSetup(const layout::Ref<T>& member) {
  // Member offsets count from the start of a setup block, not of the record, so the block's base
  // is added first: a member at offset 8 would lie at gearSetup + 8. Passing such a member to F
  // would compile as well, but would leave out the base and address some other place in the
  // record.
  return At(B, gearSetup + member.offset);
}
// The RPM curves have a recognition setup of their own, read with the same member handles as the
// gear curves' block. Only the base differs, so moving a member such as shiftRecognition in the
// layout moves it for both, while the choice of helper decides which of the two stored copies a
// row shows.
template <class T>
constexpr Where RpmSetup(const layout::Ref<T>& member) {
  return At(B, rpmSetup + member.offset);
}

// The stored type a Number row reads. Rows marked U still carry floating-point formats, such as
// "%.0f Hz" for the solenoid frequency, so a new integer row should follow that pattern and not
// use "%u" or "%d".
constexpr Value U = Value::UInt32, R = Value::Float;

// --- tables ---
constexpr TableSpec kBaseDutyTable{TableGrid::G16x16, {F(mapBaseDuty)}, "%.1f", {F(mapDutyXAxis)},
                                   "%.0f", {F(mapDutyYAxis)}, "%.1f", false};
// The initializers are positional: grid, cells with their format, X axis with its format, then Y
// axis with its format. Cells and axes are given in the same form, so swapping two of them still
// compiles and shows the wrong numbers. The formats differ between the two tables on the X axis: a
// breakpoint of 12.6 prints as "12.6" here but as "13" in the base duty table.
constexpr TableSpec kSignalTable{TableGrid::G16x16, {F(domeSignalCells)}, "%.1f", {F(domeSignalXAxis)},
                                 "%.1f", {F(domeSignalYAxis)}, "%.1f", false};

// --- curves ---
constexpr AxisSpec kBoostAxis{.title = "Boost/Dome/Duty",
                              .units = "psig/%",
                              .valueFormat = "%.1f",
                              .labelFormat = "%.1f",
                              .min = 0.0f,
                              .max = 520.0f,
                              .showTitle = 1,
                              .showLabels = 1,
                              .autoScale = 1,
                              .scale = 1};
// Shared by the time, gear and stage curves, so a change to the range or a format here alters all
// three. Members left out, such as autoScale and scale, take their defaults, just as kBoostAxis
// leaves out limitToBreakpoints. Designated initializers must follow the declaration order of
// AxisSpec, so an added member has to go in at its declared place.
constexpr AxisSpec kTimeAxis{.title = "Time",
                             .units = "sec",
                             .valueFormat = "%.2f",
                             .labelFormat = "%.2f",
                             .min = 0.0f,
                             .max = 99.0f,
                             .showTitle = 1,
                             .showLabels = 0,
                             .limitToBreakpoints = 0};

// Dead time has no breakpoints of its own: 16 supply voltages spread over 8-20 V.
constexpr CurveSpec kDeadTimeCurve{.values = {F(solenoidDeadTime)},
                                   .y = {.title = "Solenoid Dead Time",
                                         .units = "msec",
                                         .valueFormat = "%.2f",
                                         .labelFormat = "%.2f msec",
                                         .min = 0.0f,
                                         .max = 9.99f,
                                         .showTitle = 1,
                                         .showLabels = 1,
                                         .autoScale = 0,
                                         .scale = 1},
                                   .hasBreakpoints = false,
                                   .x = {.title = "Voltage",
                                         .units = "V",
                                         .valueFormat = "%.1f",
                                         .labelFormat = "%.1f V",
                                         .min = 8.0f,
                                         .max = 20.0f,
                                         .showTitle = 1,
                                         .showLabels = 1,
                                         .limitToBreakpoints = 1}};
// Unlike the dead time curve, which spreads its points evenly, this one reads its X positions from
// the tune, so the two files of a comparison can differ in breakpoints as well as in values. That
// is why hasBreakpoints and the breakpoints address are set together. The Y axis is the common one
// for boost, dome pressure and duty, which is why its units read "psig/%".
constexpr CurveSpec kSpeedCurve{.values = {F(speedCurveValues)},
                                .y = kBoostAxis,
                                .hasBreakpoints = true,
                                .breakpoints = {F(speedCurveX)},
                                .x = {.title = "Speed",
                                      .units = "MPH",
                                      .valueFormat = "%.0f",
                                      .labelFormat = "%.0f",
                                      .min = 0.0f,
                                      .max = 300.0f,
                                      .showTitle = 1,
                                      .showLabels = 0,
                                      .limitToBreakpoints = 0}};
// A single curve, not a family: its addresses are used as they stand, with no stride added. It has
// the same axes as the gear and stage curves, and only the two addresses set it apart.
constexpr CurveSpec kTimeCurve{.values = {F(timeCurveValues)},
                               .y = kBoostAxis,
                               .hasBreakpoints = true,
                               .breakpoints = {F(timeCurveX)},
                               .x = kTimeAxis};
// The per-gear and per-stage curves: values and breakpoints of member k lie in
// two arrays, row k of each; the family stride moves both.
constexpr CurveSpec kGearCurve{.values = {F(gearCurveValues)},
                               .y = kBoostAxis,
                               .hasBreakpoints = true,
                               .breakpoints = {F(gearCurveX)},
                               .x = kTimeAxis};
// The addresses are those of the first gear. The row wraps this spec in a Family of 8 with a
// stride of kCurveBytes, so member k, counted from 0, has its values at rpmCurveValues + k *
// kCurveBytes and its breakpoints at rpmCurveX + k * kCurveBytes. Both arrays therefore need rows
// of that same size. The X axis is engine speed here, where the gear curves use time.
constexpr CurveSpec kRpmCurve{.values = {F(rpmCurveValues)},
                              .y = kBoostAxis,
                              .hasBreakpoints = true,
                              .breakpoints = {F(rpmCurveX)},
                              .x = {.title = "RPM",
                                    .units = "RPM",
                                    .valueFormat = "%.0f",
                                    .labelFormat = "%.0f",
                                    .min = 0.0f,
                                    .max = 20000.0f,
                                    .showTitle = 1,
                                    .showLabels = 0,
                                    .limitToBreakpoints = 0}};
// Works as the gear curves do, but its Family has 6 members, so the row starting at id 7107 covers
// 7107 to 7112 and the next header is 7113. Changing the number of stages means changing the count
// in the row and renumbering the rows after it.
constexpr CurveSpec kStageCurve{.values = {F(stageCurveValues)},
                                .y = kBoostAxis,
                                .hasBreakpoints = true,
                                .breakpoints = {F(stageCurveX)},
                                .x = kTimeAxis};

// Rows stand in id order, and some take more than one id. A Family uses one per member: 8 gear
// curves from 7072 run to 7079, so the next header is 7080. A Pins row uses four, which is why the
// I/O rows step from 7125 to 7129. Inserting a row shifts the ids after it. In the formats, "%%"
// prints one percent sign, and \xB0 is a single byte, the degree sign in Latin-1. A hex escape
// takes in any hex digits that follow, so text after it may need a separate literal.
constexpr PageRow kRows[] = {
    Id(7001, Header("Boost - Setup")),
    Id(7002, Option("Boost - Setup - Wastegate Type", F(wastegateType), &WastegateTypeText)),
    Id(7003, Option("Boost - Setup - Operating Mode", F(operatingMode), &BoostModeText)),
    Id(7004, Option("Boost - Setup - Solenoid Configuration", F(solenoidConfiguration), &SolenoidConfigText)),
    Id(7005, Option("Boost - Setup - Control Method", F(controlMethod), &BoostControlMethodText)),
    Id(7006, Check("Boost - Setup - Use Master Enable Input", F(useMasterEnableInput), "Enabled")),
    Id(7007, Check("Boost - Setup - Trans Brake/Launch Input Enabled", F(launchInputEnabled), "Enabled")),
    Id(7008, Number("Boost - Setup - Launch Target", F(launchTarget), R, "%.1f")),
    Id(7009, Check("Boost - Setup - Boost Scramble Increase Enable", F(scrambleIncreaseEnabled), "Enabled")),
    Id(7010,
       Number("Boost - Setup - Boost Scramble Increase Amount at Apply", F(scrambleIncreaseAmount), R, "%.1f psig")),
    Id(7011, Check("Boost - Setup - Boost Scramble Decrease Enable", F(scrambleDecreaseEnabled), "Enabled")),
    Id(7012,
       Number("Boost - Setup - Boost Scramble Decrease Amount at Apply", F(scrambleDecreaseAmount), R, "%.1f psig")),
    Id(7013, Channel("Boost - Setup - Speed Input", F(speedInputChannel))),
    Id(7014, Check("Boost - Setup - TPS Based Boost Modulation Enable", F(tpsModulationEnabled), "Enabled")),
    Id(7015, Number("Boost - Setup - TPS To Start Modulation Ramp", F(tpsModulationStart), R, "%.0f%%")),
    Id(7016, Check("Boost - Setup - Manifold Pressure Loop Bypass", F(manifoldPressureLoopBypass), "Bypass")),
    Id(7017, Check("Boost - Setup - Dome Control Loop Bypass", F(domeControlLoopBypass), "Bypass")),
    Id(7018, Number("Boost - Setup - Solenoid Frequency", F(solenoidFrequency), U, "%.0f Hz")),
    Id(7019, Curve("Boost - Setup - Solenoid Deadtime", kDeadTimeCurve)),
    Id(7020, Header("Boost - Setup - Safety")),
    Id(7021,
       Option("Boost - Setup - Safety - Boost Pressure Above Option", F(pressureAboveAction), &BoostSafetyActionText)),
    Id(7022, Number("Boost - Setup - Safety - Boost Pressure Above", F(pressureAbove), R, "%.1f psig")),
    Id(7023, Option("Boost - Setup - Safety - Boost Pressure Above For Option", F(pressureAboveForAction),
                    &BoostSafetyActionText)),
    Id(7024, Number("Boost - Setup - Safety - Boost Pressure Above For Pressure", F(pressureAboveForPressure), R,
                    "%.1f psig")),
    Id(7025, Number("Boost - Setup - Safety - Boost Pressure Above For Time", F(pressureAboveForTime), R, "%.1f sec")),
    Id(7026, Option("Boost - Setup - Safety - Boost Error Index Above For Option", F(errorIndexAboveForAction),
                    &BoostSafetyActionText)),
    Id(7027,
       Number("Boost - Setup - Safety - Boost Error Index Above For Index", F(errorIndexAboveForIndex), R, "%.1f")),
    Id(7028,
       Number("Boost - Setup - Safety - Boost Error Index Above For Time", F(errorIndexAboveForTime), R, "%.1f sec")),
    Id(7029, Option("Boost - Setup - Safety - Dome Pressure Above Option", F(domePressureAboveAction),
                    &BoostSafetyActionText)),
    Id(7030, Number("Boost - Setup - Safety - Dome Pressure Above Pressure", F(domePressureAbove), R, "%.1f psig")),
    Id(7031, Option("Boost - Setup - Safety - Dome Pressure Above For Option", F(domePressureAboveForAction),
                    &BoostSafetyActionText)),
    Id(7032, Number("Boost - Setup - Safety - Dome Pressure Above For Pressure", F(domePressureAboveForPressure), R,
                    "%.1f psig")),
    Id(7033,
       Number("Boost - Setup - Safety - Dome Pressure Above For Time", F(domePressureAboveForTime), R, "%.1f sec")),
    Id(7034, Option("Boost - Setup - Safety - Dome Error Index Above For Option", F(domeErrorIndexAboveForAction),
                    &BoostSafetyActionText)),
    Id(7035,
       Number("Boost - Setup - Safety - Dome Error Index Above For Index", F(domeErrorIndexAboveForIndex), R, "%.1f")),
    Id(7036, Number("Boost - Setup - Safety - Dome Error Index Above For Time", F(domeErrorIndexAboveForTime), R,
                    "%.1f sec")),
    Id(7037, Channel("Boost - Setup - Safety - Switched Output", F(switchedOutputChannel))),
    Id(7038, Option("Boost - Setup - Safety - Switched Output Active For Option", F(switchedOutputActiveForAction),
                    &BoostSafetyActionText)),
    Id(7039, Number("Boost - Setup - Safety - Switched Output Active For Time", F(switchedOutputActiveForTime), R,
                    "%.1f sec")),
    Id(7040, Header("Boost - MAP Control Setup")),
    Id(7041, Number("Boost - MAP Control Setup - P Term", F(mapP), R, "%.1f")),
    Id(7042, Number("Boost - MAP Control Setup - I Term", F(mapI), R, "%.1f")),
    Id(7043, Number("Boost - MAP Control Setup - D Term", F(mapD), R, "%.1f")),
    Id(7044, Number("Boost - MAP Control Setup - Target Rate  Limiter", F(mapTargetRateLimit), R, "%.1f psi/sec")),
    Id(7045, Number("Boost - MAP Control Setup - Activation Threshold", F(mapActivationThreshold), R, "%.1f psi")),
    Id(7046, Table("Boost - MAP Control Setup - Base Duty Cycle Table", kBaseDutyTable)),
    Id(7047, Header("Boost - Dome Control Setup")),
    Id(7048, Number("Boost - Dome Control Setup - P Term", F(domeP), R, "%.1f")),
    Id(7049, Number("Boost - Dome Control Setup - I Term", F(domeI), R, "%.1f")),
    Id(7050, Number("Boost - Dome Control Setup - D Term", F(domeD), R, "%.1f")),
    Id(7051, Number("Boost - Dome Control Setup - Target Rate Limiter", F(domeTargetRateLimit), R, "%.1f psi/sec")),
    Id(7052, Channel("Boost - Dome Control Setup - Dome Pressure Input", F(domePressureInputChannel))),
    Id(7053, Table("Boost - Dome Control Setup - Solenoid Control Signal Table", kSignalTable)),
    Id(7054, Header("Boost - Dome Control Setup - Solenoid Source Pressure")),
    Id(7055, Option("Boost - Dome Control Setup - Solenoid Source Pressure - Type", F(sourcePressureType),
                    &SourcePressureTypeText)),
    Id(7056, Number("Boost - Dome Control Setup - Solenoid Source Pressure - Fixed Pressure Value",
                    F(sourcePressureFixed), R, "%.1f PSIG")),
    Id(7057, Channel("Boost - Dome Control Setup - Solenoid Source Pressure - Source Pressure Input",
                     F(sourcePressureInputChannel))),
    Id(7058, Curve("Boost - Boost vs Speed", kSpeedCurve)),
    Id(7059, Curve("Boost - Boost vs Time", kTimeCurve)),
    Id(7060, Header("Boost - Boost vs Gear")),
    Id(7061, Header("Boost - Boost vs Gear - Setup")),
    Id(7062, Number("Boost - Boost vs Gear - Setup - Number of Gears", GearSetup(numberOfGears), U, "%.0f")),
    Id(7063,
       Option("Boost - Boost vs Gear - Setup - Shift Recognition", GearSetup(shiftRecognition), &ShiftRecognitionText)),
    Id(7064,
       Number("Boost - Boost vs Gear - Setup - Automatic Gear Reset RPM", GearSetup(autoGearResetRpm), R, "%.0f RPM")),
    Id(7065, Number("Boost - Boost vs Gear - Setup - Automatic Gear Reset Time", GearSetup(autoGearResetTime), R,
                    "%.1f sec")),
    Id(7066, Number("Boost - Boost vs Gear - Setup - RPM Drop for Shift Detect", GearSetup(rpmDropForShiftDetect), R,
                    "%.0f RPM")),
    Id(7067, Check("Boost - Boost vs Gear - Setup - Manual Gear Reset", GearSetup(manualGearReset), "Enabled")),
    Id(7068, Channel("Boost - Boost vs Gear - Setup - Gear Input", GearSetup(gearInputChannel))),
    Id(7069, Number("Boost - Boost vs Gear - Setup - Min RPM for Shift Detect", GearSetup(minRpmForShiftDetect), U,
                    "%.0f RPM")),
    Id(7070, Number("Boost - Boost vs Gear - Setup - TPS to Start Timer", GearSetup(tpsToStartTimer), U, "%.0f%%")),
    Id(7071, Header("Boost - Boost vs Gear - Curves")),
    Id(7072, Family(Curve("Boost - Boost vs Gear - Gear #%i", kGearCurve), 8, kCurveBytes)),
    Id(7080, Header("Boost - Boost vs RPM")),
    Id(7081, Header("Boost - Boost vs RPM - Setup")),
    Id(7082, Number("Boost - Boost vs RPM - Setup - Number of Gears", RpmSetup(numberOfGears), U, "%.0f")),
    Id(7083,
       Option("Boost - Boost vs RPM - Setup - Shift Recognition", RpmSetup(shiftRecognition), &ShiftRecognitionText)),
    Id(7084,
       Number("Boost - Boost vs RPM - Setup - Automatic Gear Reset RPM", RpmSetup(autoGearResetRpm), R, "%.0f RPM")),
    Id(7085,
       Number("Boost - Boost vs RPM - Setup - Automatic Gear Reset Time", RpmSetup(autoGearResetTime), R, "%.1f sec")),
    Id(7086, Number("Boost - Boost vs RPM - Setup - RPM Drop for Shift Detect", RpmSetup(rpmDropForShiftDetect), R,
                    "%.0f RPM")),
    Id(7087, Check("Boost - Boost vs RPM - Setup - Manual Gear Reset", RpmSetup(manualGearReset), "Enabled")),
    Id(7088, Channel("Boost - Boost vs RPM - Setup - Gear Input", RpmSetup(gearInputChannel))),
    Id(7089, Number("Boost - Boost vs RPM - Setup - Min RPM for Shift Detect", RpmSetup(minRpmForShiftDetect), U,
                    "%.0f RPM")),
    Id(7090, Header("Boost - Boost vs RPM  - Curves")),
    Id(7091, Family(Curve("Boost - Boost vs RPM - Gear #%i", kRpmCurve), 8, kCurveBytes)),
    Id(7099, Header("Boost - Boost Manual")),
    Id(7100, Header("Boost - Boost Manual - Setup")),
    Id(7101, Number("Boost - Boost Manual - Setup - Number of Stages", F(numberOfStages), U, "%.0f")),
    Id(7102, Number("Boost - Boost Manual - Setup - Automatic Stage Reset RPM", F(autoStageResetRpm), R, "%.0f RPM")),
    Id(7103, Number("Boost - Boost Manual - Setup - Automatic Stage Reset Time", F(autoStageResetTime), R, "%.1f sec")),
    Id(7104, Check("Boost - Boost Manual - Setup - Manual Stage Reset", F(manualStageReset), "Enabled")),
    Id(7105, Number("Boost - Boost Manual - Setup - TPS to Start Timer", F(stageTpsToStartTimer), U, "%.0f%%")),
    Id(7106, Header("Boost - Boost Manual - Curves")),
    Id(7107, Family(Curve("Boost - Boost Manual - Stage #%i", kStageCurve), 6, kCurveBytes)),
    Id(7113, Header("Boost - Boost Builder")),
    Id(7114, Number("Boost - Boost Builder - Minimum TPS for Activation", F(builderMinTps), R, "%.0f%%")),
    Id(7115, Number("Boost - Boost Builder - Minimum Boost for Activation", F(builderMinBoost), R, "%.1f psig")),
    Id(7116, Number("Boost - Boost Builder - Maximum Boost for Activation", F(builderMaxBoost), R, "%.1f psig")),
    Id(7117, Check("Boost - Boost Builder - Trans Brake/Launch Enabled", F(builderLaunchEnabled), "Enabled")),
    Id(7118, Check("Boost - Boost Builder - Manual Boost Builder Enabled", F(manualBuilderEnabled), "Enabled")),
    Id(7119, Check("Boost - Boost Builder - Fixed Timing Enabled", F(builderFixedTimingEnabled), "Enabled")),
    Id(7120, Number("Boost - Boost Builder - Fixed Timing", F(builderFixedTiming), R, "%.1f\xB0")),
    Id(7121, Check("Boost - Boost Builder - Fixed Fuel Enabled", F(builderFixedFuelEnabled), "Enabled")),
    Id(7122, Number("Boost - Boost Builder - Fixed Fuel", F(builderFixedFuel), R, "%.0f lb/hr")),
    Id(7123,
       Check("Boost - Boost Builder - Nitrous Activation Enabled", F(builderNitrousActivationEnabled), "Enabled")),
    Id(7124, Header("Boost - I/O")),
    Id(7125, Pins("Boost - I/O - Master Enable Input", F(masterEnableInput))),
    Id(7129, Pins("Boost - I/O - T-Brake/Launch Input", F(launchInput))),
    Id(7133, Pins("Boost - I/O - Boost Scramble Increase Input", F(scrambleIncreaseInput))),
    Id(7137, Pins("Boost - I/O - Boost Scramble Decrease Input", F(scrambleDecreaseInput))),
    Id(7141, Pins("Boost - I/O - Manual Boost Build Input", F(manualBoostBuildInput))),
    Id(7145, Pins("Boost - I/O - Manual Shift Input", F(manualShiftInput))),
    Id(7149, Pins("Boost - I/O - Manual Stage Input", F(manualStageInput))),
    Id(7153, Pins("Boost - I/O - Manual Reset Input", F(manualResetInput))),
    Id(7157, Pins("Boost - I/O - Boost Increase Solenoid Output", F(increaseSolenoidOutput))),
    Id(7161, Pins("Boost - I/O - Boost Decrease Solenoid Output", F(decreaseSolenoidOutput))),
    Id(7165, Pins("Boost - I/O - Boost - Nitrous Boost Builder Output", F(nitrousBoostBuilderOutput))),
};

// Stops the build when the numbering breaks; -1 means that no row is out of place. It catches a
// row added without renumbering, or a Family count changed without moving the ids behind it. By
// the four-id step, the last Pins row at 7165 ends at 7168, which the end of the range has to
// agree with. The check gets just the rows and the range, so it cannot tell whether a title stands
// beside the right field handle.
static_assert(FirstMisnumberedRow(kRows, kBoostIds.first, kBoostIds.last) == -1);

}  // namespace

// The one name here outside the unnamed namespace. A const at namespace scope has internal linkage
// unless an earlier declaration makes it extern, so that declaration must be visible through the
// includes for other files to link to it. The rows have static storage, so a view of them stays
// valid for the whole run.
const SectionPages kBoostPages{kRows};

}  // namespace tune::view::pages
