/*
 * Holds a constant table of 148 controller variables, each with its range, number format and unit,
 * and looks rows up by id. The table is built at compile time, and the checks after it run then
 * too, so a row that breaks the id order, lacks a name or has reversed bounds stops the build
 * instead of surfacing at run time. Lookup hands out pointers straight into the table, which is
 * never changed and lives as long as the program. To add a row, put it at its place in id order
 * and raise kInternalVariableCount with it.
 */
#include "Comparison/tables/internal_variables.h"

namespace tune::tables {

// Columns: id, name, minimum, maximum, format, units.
// Texts are Windows-1252 bytes ("\xB0" is the degree sign).
constexpr std::array<InternalVariable, kInternalVariableCount> g_InternalVariables = {{
    {100, "Fuel_BaseFlow", 0.0F, 9999.0F, "%.1f", "lb/hr"},
    {101, "Fuel_FinalFlow", 0.0F, 9999.0F, "%.1f", "lb/hr"},
    {110, "Fuel_AE_TpsRocCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {111, "Fuel_AE_TpsRocTempFactor", 0.0F, 100.0F, "%.1f", "%"},
    {112, "Fuel_AE_TpsRocTpsFactor", 0.0F, 100.0F, "%.1f", "%"},
    {113, "Fuel_AE_MapRocCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {114, "Fuel_AE_MapRocDecayTime", 0.0F, 999.0F, "%.0f", "ms"},
    {115, "Fuel_AE_MapRocTempFactor", 0.0F, 100.0F, "%.1f", "%"},
    {116, "Fuel_AE_TpsRocFinal", 0.0F, 100.0F, "%.2f", ""},
    {117, "Fuel_AE_MapRocFinal", 0.0F, 100.0F, "%.2f", ""},
    {120, "Fuel_Cranking", 0.0F, 100.0F, "%.2f", ""},
    {121, "Fuel_AfterStartEnrichmentCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {201, "Spark_VoltageCompensatedDwell", 0.0F, 999.0F, "%.0f", "ms"},
    {202, "Spark_KnockTimingRetard1", 0.0F, 60.0F, "%.1f", "\xB0"},
    {203, "Spark_KnockTimingRetard2", -60.0F, 60.0F, "%.1f", "\xB0"},
    {206, "Spark_BaseMapValue", -60.0F, 60.0F, "%.1f", "\xB0"},
    {207, "Spark_CoolantTempOffset", -60.0F, 60.0F, "%.1f", "\xB0"},
    {208, "Spark_ManTempOffset", -60.0F, 60.0F, "%.1f", "\xB0"},
    {209, "Spark_InductiveDelayCorrection", -60.0F, 60.0F, "%.1f", "\xB0"},
    {222, "Spark_MaxKnockRetard", -60.0F, 60.0F, "%.1f", "\xB0"},
    {301, "WBO2_LeftSensorHeaterCurrent", 0.0F, 10.0F, "%.2f", "A"},
    {303, "WBO2_LeftSensorHeaterTempIndex", 0.0F, 255.0F, "%.0f", ""},
    {304, "WBO2_LeftSensorHeaterDuty", 0.0F, 100.0F, "%.1f", "%"},
    {306, "WBO2_LeftSensorPumpCurrent", 0.0F, 10.0F, "%.2f", "A"},
    {307, "WBO2_LeftSensorVs", 0.0F, 5.0F, "%.3f", "V"},
    {321, "WBO2_RightSensorHeaterCurrent", 0.0F, 10.0F, "%.2f", "A"},
    {323, "WBO2_RightSensorHeaterTempIndex", 0.0F, 255.0F, "%.0f", ""},
    {324, "WBO2_RightSensorHeaterDuty", 0.0F, 100.0F, "%.1f", "%"},
    {326, "WBO2_RightSensorPumpCurrent", 0.0F, 10.0F, "%.2f", "A"},
    {327, "WBO2_RightSensorVs", 0.0F, 5.0F, "%.3f", "V"},
    {401, "Idle_TargetIdleSpeed", 0.0F, 20000.0F, "%.0f", "RPM"},
    {403, "Idle_ParkedPositionCurveValue", 0.0F, 100.0F, "%.2f", ""},
    {404, "Idle_TimingOffset", -10.0F, 10.0F, "%.1f", "\xB0"},
    {500, "WM_FlowSol1", 0.0F, 9999.0F, "%.1f", "cc/min"},
    {501, "WM_FlowSol2", 0.0F, 9999.0F, "%.1f", "cc/min"},
    {502, "WM_FlowTotal", 0.0F, 9999.0F, "%.1f", "cc/min"},
    {503, "WM_DutySol1", 0.0F, 100.0F, "%.1f", "%"},
    {504, "WM_DutySol2", 0.0F, 100.0F, "%.1f", "%"},
    {600, "Boost_ManualInput", 0.0F, 1.0F, "%.0f", ""},
    {601, "Boost_ShiftInput", 0.0F, 1.0F, "%.0f", ""},
    {620, "Boost_SafetyRevertToWastegateActive", 0.0F, 1.0F, "%.0f", ""},
    {621, "Boost_SafetyCutIgnitionActive", 0.0F, 1.0F, "%.0f", ""},
    {622, "Boost_SafetyHighBoost", 0.0F, 1.0F, "%.0f", ""},
    {623, "Boost_SafetyHighBoostTimed", 0.0F, 1.0F, "%.0f", ""},
    {624, "Boost_SafetyHighBoostErrorIndex", 0.0F, 255.0F, "%.0f", ""},
    {625, "Boost_SafetyHighDome", 0.0F, 1.0F, "%.0f", ""},
    {626, "Boost_SafetyHighDomeTimed", 0.0F, 1.0F, "%.0f", ""},
    {627, "Boost_SafetyHighDomeErrorIndex", 0.0F, 255.0F, "%.0f", ""},
    {628, "Boost_SafetyFromSwitchedOutput", 0.0F, 100.0F, "%.2f", ""},
    {629, "Boost_FillSolenoidDutyFinal", 0.0F, 100.0F, "%.1f", "%"},
    {630, "Boost_VentSolenoidDutyFinal", 0.0F, 100.0F, "%.1f", "%"},
    {631, "Boost_VoltageCompensation", 0.0F, 2.0F, "%.3f", ""},
    {640, "Boost_ManPresSensorLimit", 0.0F, 300.0F, "%.1f", "psig"},
    {641, "Boost_ManPresPIDTarget", 0.0F, 300.0F, "%.1f", "psig"},
    {642, "Boost_ManPresBaseTable", 0.0F, 300.0F, "%.1f", "psig"},
    {643, "Boost_ManPresPIDOutput", 0.0F, 300.0F, "%.1f", "psig"},
    {644, "Boost_ManPresBase+PID", 0.0F, 300.0F, "%.1f", "psig"},
    {645, "Boost_ManPresMeasured", 0.0F, 300.0F, "%.1f", "psig"},
    {646, "Boost_ManPresMeasuredRoC", 0.0F, 300.0F, "%.1f", "psig"},
    {647, "Boost_ManPresErrorIndex", 0.0F, 255.0F, "%.0f", ""},
    {650, "Boost_DomePresSensorLimit", 0.0F, 300.0F, "%.1f", "psig"},
    {651, "Boost_DomePresPIDTarget", 0.0F, 300.0F, "%.1f", "psig"},
    {652, "Boost_DomePresBaseTable", 0.0F, 300.0F, "%.1f", "psig"},
    {653, "Boost_DomePresRawTarget", 0.0F, 300.0F, "%.1f", "psig"},
    {654, "Boost_DomePresPIDOutput", 0.0F, 300.0F, "%.1f", "psig"},
    {655, "Boost_DomePresBase+PID", 0.0F, 300.0F, "%.1f", "psig"},
    {656, "Boost_DomePresMeasured", 0.0F, 300.0F, "%.1f", "psig"},
    {657, "Boost_DomePresMeasuredRoC", 0.0F, 300.0F, "%.1f", "psig"},
    {658, "Boost_DomePresSolSource", 0.0F, 255.0F, "%.0f", ""},
    {659, "Boost_DomePresErrorIndex", 0.0F, 255.0F, "%.0f", ""},
    {670, "Boost_BuilderFixedTimingActive", 0.0F, 1.0F, "%.0f", ""},
    {671, "Boost_BuilderFixedFuelActive", 0.0F, 1.0F, "%.0f", ""},
    {672, "Boost_BuilderNitrousActive", 0.0F, 1.0F, "%.0f", ""},
    {702, "TC_DriveshaftSpeed", 0.0F, 20000.0F, "%.0f", "RPM"},
    {703, "TC_Profiler_Smartdrop", 0.0F, 1.0F, "%.0f", ""},
    {710, "TC_Timing_Retard", -60.0F, 60.0F, "%.1f", "\xB0"},
    {711, "TC_Timing_RetardSmallCurveValue", -60.0F, 60.0F, "%.1f", "\xB0"},
    {712, "TC_Timing_RetardLargeCurveValue", -60.0F, 60.0F, "%.1f", "\xB0"},
    {713, "TC_Timing_RetardMaxCurveValue", -60.0F, 60.0F, "%.1f", "\xB0"},
    {714, "TC_Timing_RestoreRateCurveValue", -60.0F, 60.0F, "%.1f", "\xB0"},
    {715, "TC_Timing_RemovalRateCurveValue", -60.0F, 60.0F, "%.1f", "\xB0"},
    {720, "TC_N2O_Decrease", 0.0F, 100.0F, "%.1f", "%"},
    {721, "TC_N2O_DecreaseStage1", 0.0F, 100.0F, "%.1f", "%"},
    {722, "TC_N2O_DecreaseStage2", 0.0F, 100.0F, "%.1f", "%"},
    {723, "TC_N2O_DecreaseStage3", 0.0F, 100.0F, "%.1f", "%"},
    {724, "TC_N2O_DecreaseStage4", 0.0F, 100.0F, "%.1f", "%"},
    {725, "TC_N2O_DecreaseSmallCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {726, "TC_N2O_DecreaseLargeCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {727, "TC_N2O_DecreaseMaxCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {728, "TC_N2O_RestoreRateCurveValue", 0.0F, 100.0F, "%.2f", ""},
    {729, "TC_N2O_RemovalRateCurveValue", 0.0F, 100.0F, "%.2f", ""},
    {740, "TC_Boost_Decrease", 0.0F, 100.0F, "%.1f", "%"},
    {741, "TC_Boost_DecreaseSmallCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {742, "TC_Boost_DecreaseLargeCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {743, "TC_Boost_DecreaseMaxCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {744, "TC_Boost_DecreaseRestoreRate", 0.0F, 100.0F, "%.1f", "%"},
    {745, "TC_Boost_DecreaseRemovalRate", 0.0F, 100.0F, "%.1f", "%"},
    {760, "TC_DBW_Decrease", 0.0F, 100.0F, "%.1f", "%"},
    {761, "TC_DBW_DecreaseSmallCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {762, "TC_DBW_DecreaseLargeCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {763, "TC_DBW_DecreaseMaxCurveValue", 0.0F, 100.0F, "%.1f", "%"},
    {764, "TC_DBW_DecreaseRestoreRate", 0.0F, 100.0F, "%.1f", "%"},
    {765, "TC_DBW_DecreaseRemovalRate", 0.0F, 100.0F, "%.1f", "%"},
    {800, "AT_1D#1_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {801, "AT_1D#2_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {802, "AT_1D#3_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {803, "AT_1D#4_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {804, "AT_1D#5_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {805, "AT_1D#6_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {806, "AT_1D#7_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {807, "AT_1D#8_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {808, "AT_2D#1_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {809, "AT_2D#2_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {810, "AT_2D#3_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {811, "AT_2D#4_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {812, "AT_2D#5_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {813, "AT_2D#6_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {814, "AT_2D#7_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {815, "AT_2D#8_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {816, "AT_1DperGear#1_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {817, "AT_1DperGear#2_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {818, "AT_1DperGear#3_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {819, "AT_1DperGear#4_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {820, "AT_1DperGear#5_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {821, "AT_1DperGear#6_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {822, "AT_1DperGear#7_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {823, "AT_1DperGear#8_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {824, "AT_2DperGear#1_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {825, "AT_2DperGear#2_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {826, "AT_2DperGear#3_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {827, "AT_2DperGear#4_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {828, "AT_2DperGear#5_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {829, "AT_2DperGear#6_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {830, "AT_2DperGear#7_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {831, "AT_2DperGear#8_Xaxis", -100000.0F, 100000.0F, "%.3f", ""},
    {832, "AT_Gear", 1.0F, 8.0F, "%.0f", ""},
    {900, "System_TimingRetard#1_Time", 0.0F, 999.0F, "%.0f", "ms"},
    {901, "System_TimingRetard#2_Time", 0.0F, 999.0F, "%.0f", "ms"},
    {902, "System_TimingRetard#3_Time", 0.0F, 999.0F, "%.0f", "ms"},
    {1000, "Trans_TargetGear", 0.0F, 255.0F, "%.0f", ""},
    {1001, "Trans_AdvancedTorqueTimingTriggered", 0.0F, 1.0F, "%.0f", ""},
    {1002, "Trans_AdvancedTorqueTiming", -60.0F, 60.0F, "%.1f", "\xB0"},
    {1003, "Trans_BrakeswitchLockup", 0.0F, 1.0F, "%.0f", ""},
    {1004, "Trans_ShiftSolenoidA12", 0.0F, 1.0F, "%.0f", ""},
    {1005, "Trans_ShiftSolenoidB23", 0.0F, 1.0F, "%.0f", ""},
    {1006, "Trans_ShiftSolenoid32", 0.0F, 1.0F, "%.0f", ""},
    {1007, "Trans_LineTempStatusLockup", 0.0F, 1.0F, "%.0f", ""},
    {1008, "Trans_TpsStatusLockup", 0.0F, 1.0F, "%.0f", ""},
}};

namespace {

// Compares each row with the one before it, which is enough to prove the whole table strictly
// ascending and therefore free of duplicates. It also catches a count constant larger than the
// number of rows written: the array fills the missing rows at the end with id 0, and 1008 followed
// by 0 is not ascending. Too many rows for the constant do not get this far, since excess
// initialisers are already a compile error.
constexpr bool IdsAscendAndAreUnique() {
  // Starts at 1 because each step looks back to row i - 1; starting at 0 would wrap the unsigned
  // index and read outside the array, which a constant expression rejects.
  for (std::size_t i = 1; i < g_InternalVariables.size(); ++i) {
    // Equality counts as a failure, which is what rules out duplicates: 101 followed by 110
    // passes, while 101 followed by 101 stops here. Gaps between ids are allowed, as from 121 to
    // 201.
    if (g_InternalVariables[i - 1].id >= g_InternalVariables[i].id) return false;
  }
  return true;
}
// With unique ids, the row found for an id does not depend on the direction or method of the
// search, so the lookup below could become a binary search without changing its results.
static_assert(IdsAscendAndAreUnique());
// Pins both ends of the table, which the order check alone would not notice: with the first or
// last row deleted and the count lowered to 147, the rest would still ascend. A row dropped from
// the middle together with a lowered count passes both checks. A new variable with an id below 100
// or above 1008 needs this line changed as well.
static_assert(g_InternalVariables.front().id == 100 && g_InternalVariables.back().id == 1008);

// Checks each row by itself, where the order check looks at neighbours. A row must have a name, a
// format and bounds that are not reversed; the unit is left out because it may be empty, as it is
// for id 116, whose value has none.
constexpr bool EveryVariableIsNamed() {
  for (const auto& v : g_InternalVariables) {
    // Equal bounds would pass, since only a minimum above the maximum is refused. For id 404 the
    // test is -10 > 10, which is false, so the row is accepted; with the two numbers swapped it
    // would be 10 > -10 and the build would stop. Whether the format text suits the value is not
    // examined.
    if (v.name.empty() || v.format.empty() || v.minimum > v.maximum) return false;
  }
  return true;
}
// Kept apart from the order checks so that a failed build shows which kind of rule was broken.
static_assert(EveryVariableIsNamed());

}  // namespace

// Walks the rows from the front and stops at the first equal id: 110 is found at the third row,
// while 102, which falls in a gap, is compared with all 148 rows before the answer is nullptr. Any
// int32_t may be passed, negative ones included. The caller does not own the result and must not
// free it, but may keep it, because the table is never moved or destroyed while the program runs.
const InternalVariable* FindInternalVariable(int32_t id) {
  // The table is short and only read when a page is drawn: a scan in table
  // order keeps "first match wins" obvious.
  for (const InternalVariable& v : g_InternalVariables) {
    // The address is that of the table's own row only because the loop variable is a reference;
    // with a copy, the pointer would dangle as soon as the function returned.
    if (v.id == id) return &v;
  }
  // An unknown id is an ordinary result, not an error, so callers have to test for null before
  // reading the row.
  return nullptr;
}

}  // namespace tune::tables
