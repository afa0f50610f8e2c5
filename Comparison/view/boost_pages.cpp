// The Boost section's pages: setup and safety actions, the MAP and dome
// control loops with their tables, the boost curves over speed, time, gear,
// RPM and manual stage, the boost builder and the eleven I/O functions.
#include "Comparison/tunefile/boost_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

// The Boost record's field handles: this project's layout, named in full.
using namespace tune::boost;

constexpr SectionId B = SectionId::Boost;
constexpr Where F(uint32_t offset) { return At(B, offset); }
template <class T>
constexpr Where F(const layout::Ref<T>& ref) {
  return At(B, ref.offset);
}
// A member of the gear-curve or RPM-curve recognition setup.
template <class T>
constexpr Where GearSetup(const layout::Ref<T>& member) {
  return At(B, gearSetup + member.offset);
}
template <class T>
constexpr Where RpmSetup(const layout::Ref<T>& member) {
  return At(B, rpmSetup + member.offset);
}

constexpr Value U = Value::UInt32, R = Value::Float;

// --- tables ---
constexpr TableSpec kBaseDutyTable{TableGrid::G16x16, {F(mapBaseDuty)}, "%.1f", {F(mapDutyXAxis)},
                                   "%.0f", {F(mapDutyYAxis)}, "%.1f", false};
constexpr TableSpec kSignalTable{TableGrid::G16x16, {F(domeSignalCells)}, "%.1f", {F(domeSignalXAxis)},
                                 "%.1f", {F(domeSignalYAxis)}, "%.1f", false};

// --- curves ---
constexpr AxisSpec kBoostAxis{"Boost/Dome/Duty", "psig/%", "%.1f", "%.1f", 0.0f, 520.0f, 1, 1, 1, 1};
constexpr AxisSpec kTimeAxis{"Time", "sec", "%.2f", "%.2f", 0.0f, 99.0f, 1, 0, 0};

// Dead time has no breakpoints of its own: 16 supply voltages spread over 8-20 V.
constexpr CurveSpec kDeadTimeCurve{{F(solenoidDeadTime)},
                                   {"Solenoid Dead Time", "msec", "%.2f", "%.2f msec", 0.0f, 9.99f, 1, 1, 0, 1},
                                   false,
                                   {},
                                   {"Voltage", "V", "%.1f", "%.1f V", 8.0f, 20.0f, 1, 1, 1}};
constexpr CurveSpec kSpeedCurve{{F(speedCurveValues)}, kBoostAxis, true, {F(speedCurveX)},
                                {"Speed", "MPH", "%.0f", "%.0f", 0.0f, 300.0f, 1, 0, 0}};
constexpr CurveSpec kTimeCurve{{F(timeCurveValues)}, kBoostAxis, true, {F(timeCurveX)}, kTimeAxis};
// The per-gear and per-stage curves: values and breakpoints of member k lie in
// two arrays, row k of each; the family stride moves both.
constexpr CurveSpec kGearCurve{{F(gearCurveValues)}, kBoostAxis, true, {F(gearCurveX)}, kTimeAxis};
constexpr CurveSpec kRpmCurve{{F(rpmCurveValues)}, kBoostAxis, true, {F(rpmCurveX)},
                              {"RPM", "RPM", "%.0f", "%.0f", 0.0f, 20000.0f, 1, 0, 0}};
constexpr CurveSpec kStageCurve{{F(stageCurveValues)}, kBoostAxis, true, {F(stageCurveX)}, kTimeAxis};

constexpr PageRow kRows[] = {
    Header("Boost - Setup"),  // 7001
    Option("Boost - Setup - Wastegate Type", F(wastegateType), &WastegateTypeText),
    Option("Boost - Setup - Operating Mode", F(operatingMode), &BoostModeText),
    Option("Boost - Setup - Solenoid Configuration", F(solenoidConfiguration), &SolenoidConfigText),
    Option("Boost - Setup - Control Method", F(controlMethod), &BoostControlMethodText),
    Check("Boost - Setup - Use Master Enable Input", F(useMasterEnableInput), "Enabled"),
    Check("Boost - Setup - Trans Brake/Launch Input Enabled", F(launchInputEnabled), "Enabled"),
    Number("Boost - Setup - Launch Target", F(launchTarget), R, "%.1f"),
    Check("Boost - Setup - Boost Scramble Increase Enable", F(scrambleIncreaseEnabled), "Enabled"),
    Number("Boost - Setup - Boost Scramble Increase Amount at Apply", F(scrambleIncreaseAmount), R, "%.1f psig"),
    Check("Boost - Setup - Boost Scramble Decrease Enable", F(scrambleDecreaseEnabled), "Enabled"),
    Number("Boost - Setup - Boost Scramble Decrease Amount at Apply", F(scrambleDecreaseAmount), R, "%.1f psig"),
    Channel("Boost - Setup - Speed Input", F(speedInputChannel)),
    Check("Boost - Setup - TPS Based Boost Modulation Enable", F(tpsModulationEnabled), "Enabled"),
    Number("Boost - Setup - TPS To Start Modulation Ramp", F(tpsModulationStart), R, "%.0f%%"),
    Check("Boost - Setup - Manifold Pressure Loop Bypass", F(manifoldPressureLoopBypass), "Bypass"),
    Check("Boost - Setup - Dome Control Loop Bypass", F(domeControlLoopBypass), "Bypass"),
    Number("Boost - Setup - Solenoid Frequency", F(solenoidFrequency), U, "%.0f Hz"),
    Curve("Boost - Setup - Solenoid Deadtime", kDeadTimeCurve),  // 7019
    Header("Boost - Setup - Safety"),                             // 7020
    Option("Boost - Setup - Safety - Boost Pressure Above Option", F(pressureAboveAction), &BoostSafetyActionText),
    Number("Boost - Setup - Safety - Boost Pressure Above", F(pressureAbove), R, "%.1f psig"),
    Option("Boost - Setup - Safety - Boost Pressure Above For Option", F(pressureAboveForAction),
           &BoostSafetyActionText),
    Number("Boost - Setup - Safety - Boost Pressure Above For Pressure", F(pressureAboveForPressure), R, "%.1f psig"),
    Number("Boost - Setup - Safety - Boost Pressure Above For Time", F(pressureAboveForTime), R, "%.1f sec"),
    Option("Boost - Setup - Safety - Boost Error Index Above For Option", F(errorIndexAboveForAction),
           &BoostSafetyActionText),
    Number("Boost - Setup - Safety - Boost Error Index Above For Index", F(errorIndexAboveForIndex), R, "%.1f"),
    Number("Boost - Setup - Safety - Boost Error Index Above For Time", F(errorIndexAboveForTime), R, "%.1f sec"),
    Option("Boost - Setup - Safety - Dome Pressure Above Option", F(domePressureAboveAction), &BoostSafetyActionText),
    Number("Boost - Setup - Safety - Dome Pressure Above Pressure", F(domePressureAbove), R, "%.1f psig"),
    Option("Boost - Setup - Safety - Dome Pressure Above For Option", F(domePressureAboveForAction),
           &BoostSafetyActionText),
    Number("Boost - Setup - Safety - Dome Pressure Above For Pressure", F(domePressureAboveForPressure), R,
           "%.1f psig"),
    Number("Boost - Setup - Safety - Dome Pressure Above For Time", F(domePressureAboveForTime), R, "%.1f sec"),
    Option("Boost - Setup - Safety - Dome Error Index Above For Option", F(domeErrorIndexAboveForAction),
           &BoostSafetyActionText),
    Number("Boost - Setup - Safety - Dome Error Index Above For Index", F(domeErrorIndexAboveForIndex), R, "%.1f"),
    Number("Boost - Setup - Safety - Dome Error Index Above For Time", F(domeErrorIndexAboveForTime), R, "%.1f sec"),
    Channel("Boost - Setup - Safety - Switched Output", F(switchedOutputChannel)),
    Option("Boost - Setup - Safety - Switched Output Active For Option", F(switchedOutputActiveForAction),
           &BoostSafetyActionText),
    Number("Boost - Setup - Safety - Switched Output Active For Time", F(switchedOutputActiveForTime), R,
           "%.1f sec"),                  // 7039
    Header("Boost - MAP Control Setup"),  // 7040
    Number("Boost - MAP Control Setup - P Term", F(mapP), R, "%.1f"),
    Number("Boost - MAP Control Setup - I Term", F(mapI), R, "%.1f"),
    Number("Boost - MAP Control Setup - D Term", F(mapD), R, "%.1f"),
    Number("Boost - MAP Control Setup - Target Rate  Limiter", F(mapTargetRateLimit), R, "%.1f psi/sec"),
    Number("Boost - MAP Control Setup - Activation Threshold", F(mapActivationThreshold), R, "%.1f psi"),
    Table("Boost - MAP Control Setup - Base Duty Cycle Table", kBaseDutyTable),  // 7046
    Header("Boost - Dome Control Setup"),                                          // 7047
    Number("Boost - Dome Control Setup - P Term", F(domeP), R, "%.1f"),
    Number("Boost - Dome Control Setup - I Term", F(domeI), R, "%.1f"),
    Number("Boost - Dome Control Setup - D Term", F(domeD), R, "%.1f"),
    Number("Boost - Dome Control Setup - Target Rate Limiter", F(domeTargetRateLimit), R, "%.1f psi/sec"),
    Channel("Boost - Dome Control Setup - Dome Pressure Input", F(domePressureInputChannel)),
    Table("Boost - Dome Control Setup - Solenoid Control Signal Table", kSignalTable),  // 7053
    Header("Boost - Dome Control Setup - Solenoid Source Pressure"),                     // 7054
    Option("Boost - Dome Control Setup - Solenoid Source Pressure - Type", F(sourcePressureType),
           &SourcePressureTypeText),
    Number("Boost - Dome Control Setup - Solenoid Source Pressure - Fixed Pressure Value", F(sourcePressureFixed), R,
           "%.1f PSIG"),
    Channel("Boost - Dome Control Setup - Solenoid Source Pressure - Source Pressure Input",
            F(sourcePressureInputChannel)),
    Curve("Boost - Boost vs Speed", kSpeedCurve),  // 7058
    Curve("Boost - Boost vs Time", kTimeCurve),
    Header("Boost - Boost vs Gear"),  // 7060
    Header("Boost - Boost vs Gear - Setup"),
    Number("Boost - Boost vs Gear - Setup - Number of Gears", GearSetup(numberOfGears), U, "%.0f"),
    Option("Boost - Boost vs Gear - Setup - Shift Recognition", GearSetup(shiftRecognition), &ShiftRecognitionText),
    Number("Boost - Boost vs Gear - Setup - Automatic Gear Reset RPM", GearSetup(autoGearResetRpm), R, "%.0f RPM"),
    Number("Boost - Boost vs Gear - Setup - Automatic Gear Reset Time", GearSetup(autoGearResetTime), R, "%.1f sec"),
    Number("Boost - Boost vs Gear - Setup - RPM Drop for Shift Detect", GearSetup(rpmDropForShiftDetect), R,
           "%.0f RPM"),
    Check("Boost - Boost vs Gear - Setup - Manual Gear Reset", GearSetup(manualGearReset), "Enabled"),
    Channel("Boost - Boost vs Gear - Setup - Gear Input", GearSetup(gearInputChannel)),
    Number("Boost - Boost vs Gear - Setup - Min RPM for Shift Detect", GearSetup(minRpmForShiftDetect), U,
           "%.0f RPM"),
    Number("Boost - Boost vs Gear - Setup - TPS to Start Timer", GearSetup(tpsToStartTimer), U, "%.0f%%"),
    Header("Boost - Boost vs Gear - Curves"),                                                  // 7071
    Family(Curve("Boost - Boost vs Gear - Gear #%i", kGearCurve), 8, kCurveBytes),             // 7072-7079
    Header("Boost - Boost vs RPM"),                                                            // 7080
    Header("Boost - Boost vs RPM - Setup"),
    Number("Boost - Boost vs RPM - Setup - Number of Gears", RpmSetup(numberOfGears), U, "%.0f"),
    Option("Boost - Boost vs RPM - Setup - Shift Recognition", RpmSetup(shiftRecognition), &ShiftRecognitionText),
    Number("Boost - Boost vs RPM - Setup - Automatic Gear Reset RPM", RpmSetup(autoGearResetRpm), R, "%.0f RPM"),
    Number("Boost - Boost vs RPM - Setup - Automatic Gear Reset Time", RpmSetup(autoGearResetTime), R, "%.1f sec"),
    Number("Boost - Boost vs RPM - Setup - RPM Drop for Shift Detect", RpmSetup(rpmDropForShiftDetect), R,
           "%.0f RPM"),
    Check("Boost - Boost vs RPM - Setup - Manual Gear Reset", RpmSetup(manualGearReset), "Enabled"),
    Channel("Boost - Boost vs RPM - Setup - Gear Input", RpmSetup(gearInputChannel)),
    Number("Boost - Boost vs RPM - Setup - Min RPM for Shift Detect", RpmSetup(minRpmForShiftDetect), U,
           "%.0f RPM"),                                                                   // 7089
    Header("Boost - Boost vs RPM  - Curves"),                                             // 7090
    Family(Curve("Boost - Boost vs RPM - Gear #%i", kRpmCurve), 8, kCurveBytes),          // 7091-7098
    Header("Boost - Boost Manual"),                                                       // 7099
    Header("Boost - Boost Manual - Setup"),
    Number("Boost - Boost Manual - Setup - Number of Stages", F(numberOfStages), U, "%.0f"),
    Number("Boost - Boost Manual - Setup - Automatic Stage Reset RPM", F(autoStageResetRpm), R, "%.0f RPM"),
    Number("Boost - Boost Manual - Setup - Automatic Stage Reset Time", F(autoStageResetTime), R, "%.1f sec"),
    Check("Boost - Boost Manual - Setup - Manual Stage Reset", F(manualStageReset), "Enabled"),
    Number("Boost - Boost Manual - Setup - TPS to Start Timer", F(stageTpsToStartTimer), U, "%.0f%%"),
    Header("Boost - Boost Manual - Curves"),                                              // 7106
    Family(Curve("Boost - Boost Manual - Stage #%i", kStageCurve), 6, kCurveBytes),       // 7107-7112
    Header("Boost - Boost Builder"),                                                      // 7113
    Number("Boost - Boost Builder - Minimum TPS for Activation", F(builderMinTps), R, "%.0f%%"),
    Number("Boost - Boost Builder - Minimum Boost for Activation", F(builderMinBoost), R, "%.1f psig"),
    Number("Boost - Boost Builder - Maximum Boost for Activation", F(builderMaxBoost), R, "%.1f psig"),
    Check("Boost - Boost Builder - Trans Brake/Launch Enabled", F(builderLaunchEnabled), "Enabled"),
    Check("Boost - Boost Builder - Manual Boost Builder Enabled", F(manualBuilderEnabled), "Enabled"),
    Check("Boost - Boost Builder - Fixed Timing Enabled", F(builderFixedTimingEnabled), "Enabled"),
    Number("Boost - Boost Builder - Fixed Timing", F(builderFixedTiming), R, "%.1f\xB0"),
    Check("Boost - Boost Builder - Fixed Fuel Enabled", F(builderFixedFuelEnabled), "Enabled"),
    Number("Boost - Boost Builder - Fixed Fuel", F(builderFixedFuel), R, "%.0f lb/hr"),
    Check("Boost - Boost Builder - Nitrous Activation Enabled", F(builderNitrousActivationEnabled), "Enabled"),
    Header("Boost - I/O"),                                                                // 7124
    Pins("Boost - I/O - Master Enable Input", F(masterEnableInput)),                      // 7125
    Pins("Boost - I/O - T-Brake/Launch Input", F(launchInput)),
    Pins("Boost - I/O - Boost Scramble Increase Input", F(scrambleIncreaseInput)),
    Pins("Boost - I/O - Boost Scramble Decrease Input", F(scrambleDecreaseInput)),
    Pins("Boost - I/O - Manual Boost Build Input", F(manualBoostBuildInput)),
    Pins("Boost - I/O - Manual Shift Input", F(manualShiftInput)),
    Pins("Boost - I/O - Manual Stage Input", F(manualStageInput)),
    Pins("Boost - I/O - Manual Reset Input", F(manualResetInput)),
    Pins("Boost - I/O - Boost Increase Solenoid Output", F(increaseSolenoidOutput)),
    Pins("Boost - I/O - Boost Decrease Solenoid Output", F(decreaseSolenoidOutput)),
    Pins("Boost - I/O - Boost - Nitrous Boost Builder Output", F(nitrousBoostBuilderOutput)),  // 7165-7168
};

}  // namespace

const SectionPages kBoostPages{kRows};

}  // namespace tune::view::pages
