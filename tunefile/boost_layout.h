/*
 * Describes the boost section as compile-time tables and turns field names into byte offsets. The
 * field table gives each field's offset, type, default and page id, the group table adds pages
 * that span several fields, and both feed one layout. The constants in tune::boost then look
 * fields up in that layout by name, so an offset is written once and the strings must match on
 * both sides. Most offsets count from the section's first byte, header included, but the
 * gear-recognition members count from their setup record and need its offset added. Nothing here
 * reads or writes a tune.
 */
#pragma once
// BoostSection: wastegate and solenoid setup with its safety actions, the MAP
// and dome control loops with their 16 x 16 tables, boost curves over speed,
// time, gear, RPM and manual stage, the boost builder and eleven I/O functions.
#include <span>

#include "tunefile/default_series.h"
#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"

namespace tune::layout {

namespace boost_defaults {
// The sixteen points run from index 0 to 15, so the last one lands exactly on the limit: steps of
// 0.666 here, with point 15 at 9.99.
inline double DeadTimePoint(int i) { return series::Spread(i, 9.99); }
// Whole drops the fraction where Spread keeps it: point 1 of 100/15 is 6 here but about 6.67 in
// PercentPoint. The two are not interchangeable, because a new section would then hold different
// default bytes.
inline double WholePercentPoint(int i) { return series::Whole(i, 100); }
inline double PercentPoint(int i) { return series::Spread(i, 100.0); }
// Also cut to whole numbers: 0, 1333, 2666 and so on up to 20000.
inline double WholeRpmPoint(int i) { return series::Whole(i, 20000); }
// Divides evenly, in steps of 20.
inline double SpeedPoint(int i) { return series::Spread(i, 300.0); }
// Steps of 6.6, fraction kept; the default x axis of the time, gear and stage curves.
inline double TimePoint(int i) { return series::Spread(i, 99.0); }
}  // namespace boost_defaults

// Gear counting of the per-gear curves. The gear curves' setup holds all nine
// members (pages 7062 + n); the RPM curves' setup only the first eight
// (pages 7082 + n), without tpsToStartTimer.
template <int32_t First>
inline constexpr Field kGearRecognitionFields[] = {
    {0, Type::UInt32, 1, "numberOfGears", Number(1), P(First)},
    {4, Type::Int32, 1, "shiftRecognition", Number(0), P(First + 1)},
    {8, Type::Float, 1, "autoGearResetRpm", Number(0.0), P(First + 2)},
    {12, Type::Float, 1, "autoGearResetTime", Number(0.0), P(First + 3)},
    {16, Type::Float, 1, "rpmDropForShiftDetect", Number(1.0), P(First + 4)},
    {20, Type::Int32, 1, "manualGearReset", Number(0), P(First + 5)},
    {24, Type::Int32, 1, "gearInputChannel", Number(0), P(First + 6)},
    {28, Type::UInt32, 1, "minRpmForShiftDetect", Number(1), P(First + 7)},
    {32, Type::UInt32, 1, "tpsToStartTimer", Number(0), P(First + 8)},
};
// Nine 4-byte members make the 36 bytes. Their pages run from 7062 to 7070, just below 7071, the
// page of the gear curves as a whole.
inline constexpr Layout kGearSetupLayout{"GearRecognitionSetup", 0, 36, kGearRecognitionFields<7062>};
// Shares the member table with the setup above, so the first eight offsets agree in both. The
// ninth entry has to be cut off: with this base it would claim page 7090, which belongs to the RPM
// curves, and its offset 32 would lie past the 32 bytes of this record.
inline constexpr Layout kRpmSetupLayout{"GearRecognitionSetup", 0, 32,
                                        std::span<const Field>(kGearRecognitionFields<7082>).first(8)};
// The sizes 36 and 32 are typed by hand, so a member added to the shared table must be matched in
// both layouts and in the span's length.
static_assert(Tiles(kGearSetupLayout) && Tiles(kRpmSetupLayout));

// The order is part of the format. Entry k describes the record at 5776 + 68k with page base 7125
// + 4k, and the IOFunctionAt constants further down use the same k. Moving an entry would give a
// record another function's defaults while the constants still point at the old place. The first
// eight serve the inputs, the last three the outputs. The length must stay equal to the count of
// 11 in the ioFunctions field.
inline constexpr IOFunctionDef kBoostFunctions[] = {
    {333, "Master Enable", 0, 0, 1, Ground, kNoPin},
    {47, "T-Brake/Launch", 0, 0, 1, Ground, kNoPin},
    {48, "Boost Scramble +", 0, 0, 1, Ground, kNoPin},
    {49, "Boost Scramble -", 0, 0, 1, Ground, kNoPin},
    {50, "Man. Boost Build", 0, 0, 1, Ground, kNoPin},
    {51, "Man. Shift Input", 0, 0, 1, Ground, kNoPin},
    {52, "Man. Stage Input", 0, 0, 1, Ground, kNoPin},
    {53, "Manual Reset", 0, 0, 1, Ground, kNoPin},
    {54, "Boost + Solenoid", 1, 0, 0, PwmPlus, kNoPin},
    {55, "Boost - Solenoid", 0, 0, 0, PwmPlus, kNoPin},
    {56, "N20 Boost Builder", 0, 0, 0, PwmPlus, kNoPin},
};

// Fields marked P have a page of their own; those marked In have none and travel only with the
// group page named, so an axis and its cells or values stay together. Page ids run outer group
// first: 7040 is MAP control as a whole and 7041 is mapP, its first member. That is why the ids
// skip a number wherever a group begins, as between 7019 and 7021. The x axes of the gear, RPM and
// stage curves hold several rows, and the 16-point default series starts afresh in each row.
inline constexpr Field kBoostFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 1, "wastegateType", Number(0), P(7002)},
    {16, Type::Int32, 1, "operatingMode", Number(0), P(7003)},
    {20, Type::Int32, 1, "solenoidConfiguration", Number(0), P(7004)},
    {24, Type::Int32, 1, "controlMethod", Number(0), P(7005)},
    {28, Type::Int32, 1, "useMasterEnableInput", Number(0), P(7006)},
    {32, Type::Int32, 1, "launchInputEnabled", Number(0), P(7007)},
    {36, Type::Float, 1, "launchTarget", Number(0.0), P(7008)},
    {40, Type::Int32, 1, "scrambleIncreaseEnabled", Number(0), P(7009)},
    {44, Type::Float, 1, "scrambleIncreaseAmount", Number(0.0), P(7010)},
    {48, Type::Int32, 1, "scrambleDecreaseEnabled", Number(0), P(7011)},
    {52, Type::Float, 1, "scrambleDecreaseAmount", Number(0.0), P(7012)},
    {56, Type::Int32, 1, "speedInputChannel", Number(0), P(7013)},
    {60, Type::Int32, 1, "tpsModulationEnabled", Number(0), P(7014)},
    {64, Type::Float, 1, "tpsModulationStart", Number(50.0), P(7015)},
    {68, Type::Int32, 1, "manifoldPressureLoopBypass", Number(0), P(7016)},
    {72, Type::Int32, 1, "domeControlLoopBypass", Number(1), P(7017)},
    {76, Type::UInt32, 1, "solenoidFrequency", Number(5), P(7018)},
    {80, Type::Float, 16, "solenoidDeadTime", Fill(series::Floats<boost_defaults::DeadTimePoint, 16>), P(7019)},
    {144, Type::Int32, 1, "pressureAboveAction", Number(0), P(7021)},
    {148, Type::Float, 1, "pressureAbove", Number(100.0), P(7022)},
    {152, Type::Int32, 1, "pressureAboveForAction", Number(0), P(7023)},
    {156, Type::Float, 1, "pressureAboveForPressure", Number(100.0), P(7024)},
    {160, Type::Float, 1, "pressureAboveForTime", Number(30.0), P(7025)},
    {164, Type::Int32, 1, "errorIndexAboveForAction", Number(0), P(7026)},
    {168, Type::Float, 1, "errorIndexAboveForIndex", Number(100.0), P(7027)},
    {172, Type::Float, 1, "errorIndexAboveForTime", Number(30.0), P(7028)},
    {176, Type::Int32, 1, "domePressureAboveAction", Number(0), P(7029)},
    {180, Type::Float, 1, "domePressureAbove", Number(100.0), P(7030)},
    {184, Type::Int32, 1, "domePressureAboveForAction", Number(0), P(7031)},
    {188, Type::Float, 1, "domePressureAboveForPressure", Number(100.0), P(7032)},
    {192, Type::Float, 1, "domePressureAboveForTime", Number(30.0), P(7033)},
    {196, Type::Int32, 1, "domeErrorIndexAboveForAction", Number(0), P(7034)},
    {200, Type::Float, 1, "domeErrorIndexAboveForIndex", Number(100.0), P(7035)},
    {204, Type::Float, 1, "domeErrorIndexAboveForTime", Number(30.0), P(7036)},
    {208, Type::Int32, 1, "switchedOutputChannel", Number(0), P(7037)},
    {212, Type::Int32, 1, "switchedOutputActiveForAction", Number(0), P(7038)},
    {216, Type::Float, 1, "switchedOutputActiveForTime", Number(30.0), P(7039)},
    {220, Type::Float, 1, "mapP", Number(0.0), P(7041)},
    {224, Type::Float, 1, "mapI", Number(0.0), P(7042)},
    {228, Type::Float, 1, "mapD", Number(0.0), P(7043)},
    {232, Type::Float, 1, "mapTargetRateLimit", Number(0.0), P(7044)},
    {236, Type::Float, 1, "mapActivationThreshold", Number(0.0), P(7045)},
    {240, Type::Float, 16, "mapDutyYAxis", Fill(series::Floats<boost_defaults::WholePercentPoint, 16>), In(7046)},
    {304, Type::Float, 16, "mapDutyXAxis", Fill(series::Floats<boost_defaults::WholeRpmPoint, 16>), In(7046)},
    {368, Type::Float, 16 * 16, "mapBaseDuty", Zero(), In(7046)},
    {1392, Type::Float, 1, "domeP", Number(0.0), P(7048)},
    {1396, Type::Float, 1, "domeI", Number(0.0), P(7049)},
    {1400, Type::Float, 1, "domeD", Number(0.0), P(7050)},
    {1404, Type::Float, 1, "domeTargetRateLimit", Number(0.0), P(7051)},
    {1408, Type::Int32, 1, "domePressureInputChannel", Number(0), P(7052)},
    {1412, Type::Float, 16, "domeSignalYAxis", Fill(series::Floats<boost_defaults::PercentPoint, 16>), In(7053)},
    {1476, Type::Float, 16, "domeSignalXAxis", Fill(series::Floats<boost_defaults::WholePercentPoint, 16>), In(7053)},
    {1540, Type::Float, 16 * 16, "domeSignalCells", Zero(), In(7053)},
    {2564, Type::Int32, 1, "sourcePressureType", Number(0), P(7055)},
    {2568, Type::Float, 1, "sourcePressureFixed", Number(0.0), P(7056)},
    {2572, Type::Int32, 1, "sourcePressureInputChannel", Number(0), P(7057)},
    {2576, Type::Float, 16, "speedCurveValues", Zero(), In(7058)},
    {2640, Type::Float, 16, "speedCurveX", Fill(series::Floats<boost_defaults::SpeedPoint, 16>), In(7058)},
    {2704, Type::Float, 16, "timeCurveValues", Zero(), In(7059)},
    {2768, Type::Float, 16, "timeCurveX", Fill(series::Floats<boost_defaults::TimePoint, 16>), In(7059)},
    {2832, Type::Record, 1, "gearSetup", None(), P(7061), &kGearSetupLayout},
    {2868, Type::Float, 8 * 16, "gearCurveValues", Zero(), In(7072)},
    {3380, Type::Float, 8 * 16, "gearCurveX", Fill(series::Floats<boost_defaults::TimePoint, 16>), In(7072)},
    {3892, Type::Record, 1, "rpmSetup", None(), P(7081), &kRpmSetupLayout},
    {3924, Type::Float, 8 * 16, "rpmCurveValues", Zero(), In(7091)},
    {4436, Type::Float, 8 * 16, "rpmCurveX", Fill(series::Floats<boost_defaults::WholeRpmPoint, 16>), In(7091)},
    {4948, Type::UInt32, 1, "numberOfStages", Number(1), P(7101)},
    {4952, Type::Float, 1, "autoStageResetRpm", Number(0.0), P(7102)},
    {4956, Type::Float, 1, "autoStageResetTime", Number(0.0), P(7103)},
    {4960, Type::Int32, 1, "manualStageReset", Number(0), P(7104)},
    {4964, Type::UInt32, 1, "stageTpsToStartTimer", Number(0), P(7105)},
    {4968, Type::Float, 6 * 16, "stageCurveValues", Zero(), In(7107)},
    {5352, Type::Float, 6 * 16, "stageCurveX", Fill(series::Floats<boost_defaults::TimePoint, 16>), In(7107)},
    {5736, Type::Float, 1, "builderMinTps", Number(0.0), P(7114)},
    {5740, Type::Float, 1, "builderMinBoost", Number(0.0), P(7115)},
    {5744, Type::Float, 1, "builderMaxBoost", Number(0.0), P(7116)},
    {5748, Type::Int32, 1, "builderLaunchEnabled", Number(0), P(7117)},
    {5752, Type::Int32, 1, "manualBuilderEnabled", Number(0), P(7118)},
    {5756, Type::Int32, 1, "builderFixedTimingEnabled", Number(0), P(7119)},
    {5760, Type::Float, 1, "builderFixedTiming", Number(0.0), P(7120)},
    {5764, Type::Int32, 1, "builderFixedFuelEnabled", Number(0), P(7121)},
    {5768, Type::Float, 1, "builderFixedFuel", Number(0.0), P(7122)},
    {5772, Type::Int32, 1, "builderNitrousActivationEnabled", Number(0), P(7123)},
    {5776, Type::IOFunction, 11, "ioFunctions", IOFunctions(kBoostFunctions), Family(7125, 4)},
};

// Plain entries are page, offset and length. Groups nest, so one byte can belong to several pages:
// mapP at 220 lies in 7001, 7040 and its own 7041. The longer entries describe a run of pages,
// with row count, row stride and, last, the offset of a second array. Gear 3 is page 7075, made of
// 64 bytes at 2868 + 192 = 3060 and 64 bytes at 3380 + 192 = 3572. Lengths are typed by hand and
// have to follow when a field changes size.
inline constexpr Group kBoostGroups[] = {
    {7001, 12, 2564},    // setup, safety, MAP and dome control
    {7020, 144, 76},     // safety actions
    {7040, 220, 1172},   // MAP control, mapP to mapBaseDuty
    {7046, 240, 1152},   // base duty cycle table with its axes
    {7047, 1392, 1184},  // dome control, domeP to sourcePressureInputChannel
    {7053, 1412, 1152},  // solenoid control signal table with its axes
    {7054, 2564, 12},    // solenoid source pressure
    {7058, 2576, 128},   // boost vs speed
    {7059, 2704, 128},   // boost vs time
    {7060, 2832, 1060},  // boost vs gear: gearSetup and the gear curves
    {7071, 2868, 1024},  // the gear curves
    {7072, 2868, 64, 8, 64, 0, 0, 3380},  // gear g: values and breakpoints, apart
    {7080, 3892, 1056},  // boost vs RPM: rpmSetup and the RPM curves
    {7090, 3924, 1024},  // the RPM curves
    {7091, 3924, 64, 8, 64, 0, 0, 4436},  // gear g: values and breakpoints, apart
    {7099, 4948, 788},   // boost manual
    {7100, 4948, 20},    // manual setup
    {7106, 4968, 768},   // the stage curves
    {7107, 4968, 64, 6, 64, 0, 0, 5352},  // stage s: values and breakpoints, apart
    {7113, 5736, 40},    // boost builder
    {7124, 5776, 748},   // the eleven I/O functions
};

// Binds the two tables to the section id. The constants in tune::boost resolve against this
// object, so it has to be complete before them.
inline constexpr Layout kBoostLayout = RecordLayout("BoostSection", SectionId::Boost, kBoostFields, kBoostGroups);
static_assert(Tiles(kBoostLayout));
// Adds up the 12-byte header and the outermost groups in file order, which gives 6524. It fails to
// compile if a block grows in the field table without its length being changed here, a reminder to
// update the group table too.
static_assert(12 + 2564 + 128 + 128 + 1060 + 1056 + 788 + 40 + 748 == kBoostLayout.size);
// Pins the starts of the blocks whose offsets also appear as plain numbers in the group table. A
// field inserted earlier in the section would move them and stop the build here.
static_assert(OffsetOf(kBoostLayout, "gearSetup") == 2832 && OffsetOf(kBoostLayout, "rpmSetup") == 3892);
static_assert(OffsetOf(kBoostLayout, "numberOfStages") == 4948 && OffsetOf(kBoostLayout, "ioFunctions") == 5776);

}  // namespace tune::layout

namespace tune::boost {
using layout::kBoostLayout;
using layout::RefOf;

// Like the constants below, this is resolved by name at compile time and holds an offset from the
// section's first byte. The template type has to suit the field's type in the table: int32_t for
// Int32, uint32_t for UInt32, float for Float.
inline constexpr auto wastegateType = RefOf<int32_t>(kBoostLayout, "wastegateType");
inline constexpr auto operatingMode = RefOf<int32_t>(kBoostLayout, "operatingMode");
inline constexpr auto solenoidConfiguration = RefOf<int32_t>(kBoostLayout, "solenoidConfiguration");
inline constexpr auto controlMethod = RefOf<int32_t>(kBoostLayout, "controlMethod");
inline constexpr auto useMasterEnableInput = RefOf<int32_t>(kBoostLayout, "useMasterEnableInput");
inline constexpr auto launchInputEnabled = RefOf<int32_t>(kBoostLayout, "launchInputEnabled");
inline constexpr auto launchTarget = RefOf<float>(kBoostLayout, "launchTarget");
inline constexpr auto scrambleIncreaseEnabled = RefOf<int32_t>(kBoostLayout, "scrambleIncreaseEnabled");
inline constexpr auto scrambleIncreaseAmount = RefOf<float>(kBoostLayout, "scrambleIncreaseAmount");
inline constexpr auto scrambleDecreaseEnabled = RefOf<int32_t>(kBoostLayout, "scrambleDecreaseEnabled");
inline constexpr auto scrambleDecreaseAmount = RefOf<float>(kBoostLayout, "scrambleDecreaseAmount");
inline constexpr auto speedInputChannel = RefOf<int32_t>(kBoostLayout, "speedInputChannel");
inline constexpr auto tpsModulationEnabled = RefOf<int32_t>(kBoostLayout, "tpsModulationEnabled");
inline constexpr auto tpsModulationStart = RefOf<float>(kBoostLayout, "tpsModulationStart");
inline constexpr auto manifoldPressureLoopBypass = RefOf<int32_t>(kBoostLayout, "manifoldPressureLoopBypass");
// Defaults to 1, unlike manifoldPressureLoopBypass, which defaults to 0, so the two flags differ
// in a new section.
inline constexpr auto domeControlLoopBypass = RefOf<int32_t>(kBoostLayout, "domeControlLoopBypass");
inline constexpr auto solenoidFrequency = RefOf<uint32_t>(kBoostLayout, "solenoidFrequency");
// Sixteen floats rather than one; the offset is that of the first, and At(i) steps by elements,
// not bytes.
inline constexpr auto solenoidDeadTime = RefOf<float>(kBoostLayout, "solenoidDeadTime");
// Start of the safety block, bytes 144 to 219, page 7020. Its action fields default to 0, its
// limits to 100 and its times to 30.
inline constexpr auto pressureAboveAction = RefOf<int32_t>(kBoostLayout, "pressureAboveAction");
inline constexpr auto pressureAbove = RefOf<float>(kBoostLayout, "pressureAbove");
inline constexpr auto pressureAboveForAction = RefOf<int32_t>(kBoostLayout, "pressureAboveForAction");
inline constexpr auto pressureAboveForPressure = RefOf<float>(kBoostLayout, "pressureAboveForPressure");
inline constexpr auto pressureAboveForTime = RefOf<float>(kBoostLayout, "pressureAboveForTime");
inline constexpr auto errorIndexAboveForAction = RefOf<int32_t>(kBoostLayout, "errorIndexAboveForAction");
inline constexpr auto errorIndexAboveForIndex = RefOf<float>(kBoostLayout, "errorIndexAboveForIndex");
inline constexpr auto errorIndexAboveForTime = RefOf<float>(kBoostLayout, "errorIndexAboveForTime");
inline constexpr auto domePressureAboveAction = RefOf<int32_t>(kBoostLayout, "domePressureAboveAction");
inline constexpr auto domePressureAbove = RefOf<float>(kBoostLayout, "domePressureAbove");
inline constexpr auto domePressureAboveForAction = RefOf<int32_t>(kBoostLayout, "domePressureAboveForAction");
inline constexpr auto domePressureAboveForPressure = RefOf<float>(kBoostLayout, "domePressureAboveForPressure");
inline constexpr auto domePressureAboveForTime = RefOf<float>(kBoostLayout, "domePressureAboveForTime");
inline constexpr auto domeErrorIndexAboveForAction = RefOf<int32_t>(kBoostLayout, "domeErrorIndexAboveForAction");
inline constexpr auto domeErrorIndexAboveForIndex = RefOf<float>(kBoostLayout, "domeErrorIndexAboveForIndex");
inline constexpr auto domeErrorIndexAboveForTime = RefOf<float>(kBoostLayout, "domeErrorIndexAboveForTime");
// The last three safety fields; they end at 220, where MAP control begins.
inline constexpr auto switchedOutputChannel = RefOf<int32_t>(kBoostLayout, "switchedOutputChannel");
inline constexpr auto switchedOutputActiveForAction = RefOf<int32_t>(kBoostLayout, "switchedOutputActiveForAction");
inline constexpr auto switchedOutputActiveForTime = RefOf<float>(kBoostLayout, "switchedOutputActiveForTime");
inline constexpr auto mapP = RefOf<float>(kBoostLayout, "mapP");
inline constexpr auto mapI = RefOf<float>(kBoostLayout, "mapI");
inline constexpr auto mapD = RefOf<float>(kBoostLayout, "mapD");
inline constexpr auto mapTargetRateLimit = RefOf<float>(kBoostLayout, "mapTargetRateLimit");
inline constexpr auto mapActivationThreshold = RefOf<float>(kBoostLayout, "mapActivationThreshold");
// The y axis is stored before the x axis, the reverse of the user table grids in the Advanced
// section, so code written for those grids can't be pointed at this block. Both axes and the cells
// share page 7046, which means that copying the page carries the breakpoints along with the duty
// values.
inline constexpr auto mapDutyYAxis = RefOf<float>(kBoostLayout, "mapDutyYAxis");
inline constexpr auto mapDutyXAxis = RefOf<float>(kBoostLayout, "mapDutyXAxis");
inline constexpr auto mapBaseDuty = RefOf<float>(kBoostLayout, "mapBaseDuty");
inline constexpr auto domeP = RefOf<float>(kBoostLayout, "domeP");
inline constexpr auto domeI = RefOf<float>(kBoostLayout, "domeI");
inline constexpr auto domeD = RefOf<float>(kBoostLayout, "domeD");
inline constexpr auto domeTargetRateLimit = RefOf<float>(kBoostLayout, "domeTargetRateLimit");
inline constexpr auto domePressureInputChannel = RefOf<int32_t>(kBoostLayout, "domePressureInputChannel");
// Same arrangement as the MAP duty table: y axis, x axis, cells, all on page 7053. The default
// axes differ slightly, as y keeps its fractions (6.67 at point 1) and x is whole (6).
inline constexpr auto domeSignalYAxis = RefOf<float>(kBoostLayout, "domeSignalYAxis");
inline constexpr auto domeSignalXAxis = RefOf<float>(kBoostLayout, "domeSignalXAxis");
inline constexpr auto domeSignalCells = RefOf<float>(kBoostLayout, "domeSignalCells");
// The three source pressure fields form page 7054 and also close the dome control page 7047, which
// reaches from 1392 to 2576.
inline constexpr auto sourcePressureType = RefOf<int32_t>(kBoostLayout, "sourcePressureType");
inline constexpr auto sourcePressureFixed = RefOf<float>(kBoostLayout, "sourcePressureFixed");
inline constexpr auto sourcePressureInputChannel = RefOf<int32_t>(kBoostLayout, "sourcePressureInputChannel");
// In the curves the values come before the breakpoints, the opposite of the tables above. For
// speed and time the two arrays are adjacent, so a plain 128-byte group covers both.
inline constexpr auto speedCurveValues = RefOf<float>(kBoostLayout, "speedCurveValues");
inline constexpr auto speedCurveX = RefOf<float>(kBoostLayout, "speedCurveX");
inline constexpr auto timeCurveValues = RefOf<float>(kBoostLayout, "timeCurveValues");
inline constexpr auto timeCurveX = RefOf<float>(kBoostLayout, "timeCurveX");
// A bare offset, since the field is a record and not a single value. Add a member's offset to it:
// tpsToStartTimer is at 2832 + 32 = 2864.
inline constexpr uint32_t gearSetup = layout::OffsetOf(kBoostLayout, "gearSetup");  // GearRecognitionSetup, 36 bytes
// Eight rows of 16 values, followed by eight rows of breakpoints. One gear's curve is therefore
// not contiguous; take both halves with CurveRow.
inline constexpr auto gearCurveValues = RefOf<float>(kBoostLayout, "gearCurveValues");
inline constexpr auto gearCurveX = RefOf<float>(kBoostLayout, "gearCurveX");
// A separate copy of the gear settings: changing the number of gears here leaves the one in
// gearSetup as it was, and the other way round.
inline constexpr uint32_t rpmSetup = layout::OffsetOf(kBoostLayout, "rpmSetup");  // its first 32 bytes
inline constexpr auto rpmCurveValues = RefOf<float>(kBoostLayout, "rpmCurveValues");
inline constexpr auto rpmCurveX = RefOf<float>(kBoostLayout, "rpmCurveX");
// Only says how many stages are in use. The section has room for six rows whatever the value, and
// the default is 1.
inline constexpr auto numberOfStages = RefOf<uint32_t>(kBoostLayout, "numberOfStages");
inline constexpr auto autoStageResetRpm = RefOf<float>(kBoostLayout, "autoStageResetRpm");
inline constexpr auto autoStageResetTime = RefOf<float>(kBoostLayout, "autoStageResetTime");
inline constexpr auto manualStageReset = RefOf<int32_t>(kBoostLayout, "manualStageReset");
inline constexpr auto stageTpsToStartTimer = RefOf<uint32_t>(kBoostLayout, "stageTpsToStartTimer");
// Six rows, not eight as for gears. Row 6 would start at 4968 + 384 = 5352, which is already the
// first breakpoint of stageCurveX.
inline constexpr auto stageCurveValues = RefOf<float>(kBoostLayout, "stageCurveValues");
inline constexpr auto stageCurveX = RefOf<float>(kBoostLayout, "stageCurveX");
// First of ten 4-byte builder fields, which fill bytes 5736 to 5775 right up to the I/O functions.
inline constexpr auto builderMinTps = RefOf<float>(kBoostLayout, "builderMinTps");
inline constexpr auto builderMinBoost = RefOf<float>(kBoostLayout, "builderMinBoost");
inline constexpr auto builderMaxBoost = RefOf<float>(kBoostLayout, "builderMaxBoost");
inline constexpr auto builderLaunchEnabled = RefOf<int32_t>(kBoostLayout, "builderLaunchEnabled");
inline constexpr auto manualBuilderEnabled = RefOf<int32_t>(kBoostLayout, "manualBuilderEnabled");
inline constexpr auto builderFixedTimingEnabled = RefOf<int32_t>(kBoostLayout, "builderFixedTimingEnabled");
inline constexpr auto builderFixedTiming = RefOf<float>(kBoostLayout, "builderFixedTiming");
inline constexpr auto builderFixedFuelEnabled = RefOf<int32_t>(kBoostLayout, "builderFixedFuelEnabled");
inline constexpr auto builderFixedFuel = RefOf<float>(kBoostLayout, "builderFixedFuel");
inline constexpr auto builderNitrousActivationEnabled = RefOf<int32_t>(kBoostLayout, "builderNitrousActivationEnabled");

// Members of a GearRecognitionSetup, relative to gearSetup or rpmSetup.
inline constexpr auto numberOfGears = RefOf<uint32_t>(layout::kGearSetupLayout, "numberOfGears");
// Resolved against the 36-byte layout but valid for both setups, because the RPM setup is its
// first 32 bytes. minRpmForShiftDetect, at 28, is byte 2860 in the gear setup and 3920 in the RPM
// setup.
inline constexpr auto shiftRecognition = RefOf<int32_t>(layout::kGearSetupLayout, "shiftRecognition");
inline constexpr auto autoGearResetRpm = RefOf<float>(layout::kGearSetupLayout, "autoGearResetRpm");
inline constexpr auto autoGearResetTime = RefOf<float>(layout::kGearSetupLayout, "autoGearResetTime");
inline constexpr auto rpmDropForShiftDetect = RefOf<float>(layout::kGearSetupLayout, "rpmDropForShiftDetect");
inline constexpr auto manualGearReset = RefOf<int32_t>(layout::kGearSetupLayout, "manualGearReset");
inline constexpr auto gearInputChannel = RefOf<int32_t>(layout::kGearSetupLayout, "gearInputChannel");
inline constexpr auto minRpmForShiftDetect = RefOf<uint32_t>(layout::kGearSetupLayout, "minRpmForShiftDetect");
// Added to rpmSetup, this offset gives 3892 + 32 = 3924, the first value of the RPM curves, so a
// write there would change the curve of gear 1.
inline constexpr auto tpsToStartTimer = RefOf<uint32_t>(layout::kGearSetupLayout, "tpsToStartTimer");  // gearSetup only

// A curve of the per-gear and per-stage blocks: its values and its
// breakpoints lie in two arrays, row k of each.
inline constexpr uint32_t kCurveBytes = 64;
// Returns the byte offset of row k. At counts floats, so 16k elements become 64k bytes: row 2 of
// rpmCurveX is 4436 + 128 = 4564. k starts at 0 and is not checked; it must stay below 8 for the
// gear and RPM curves and below 6 for the stages. One row too far in a values array lands in its
// breakpoints, and a negative k wraps around in the cast.
constexpr uint32_t CurveRow(const layout::Ref<float>& array, int k) { return array.At(16u * static_cast<uint32_t>(k)); }

// The eleven IOFunctions, 68 bytes apart from ioFunctions; page base 7125 + 4k.
inline constexpr uint32_t ioFunctions = layout::OffsetOf(kBoostLayout, "ioFunctions");
// k is the position in kBoostFunctions, 0 to 10, and is not checked; 11 would give 6524, the end
// of the section.
constexpr uint32_t IOFunctionAt(int k) { return ioFunctions + iofn::kSize * static_cast<uint32_t>(k); }
// The names below repeat the order of kBoostFunctions by hand, one index each, so a change there
// must be made here as well.
inline constexpr uint32_t masterEnableInput = IOFunctionAt(0);
inline constexpr uint32_t launchInput = IOFunctionAt(1);
inline constexpr uint32_t scrambleIncreaseInput = IOFunctionAt(2);
inline constexpr uint32_t scrambleDecreaseInput = IOFunctionAt(3);
inline constexpr uint32_t manualBoostBuildInput = IOFunctionAt(4);
inline constexpr uint32_t manualShiftInput = IOFunctionAt(5);
inline constexpr uint32_t manualStageInput = IOFunctionAt(6);
inline constexpr uint32_t manualResetInput = IOFunctionAt(7);
inline constexpr uint32_t increaseSolenoidOutput = IOFunctionAt(8);
inline constexpr uint32_t decreaseSolenoidOutput = IOFunctionAt(9);
inline constexpr uint32_t nitrousBoostBuilderOutput = IOFunctionAt(10);
// Checks one position near the start, the last input, the first output and the last output against
// known offsets, for example 5776 + 8 * 68 = 6320. It catches a shifted index or a changed record
// size, but not two entries swapped in kBoostFunctions.
static_assert(launchInput == 5844 && manualResetInput == 6252 && increaseSolenoidOutput == 6320 &&
              nitrousBoostBuilderOutput == 6456);

}  // namespace tune::boost
