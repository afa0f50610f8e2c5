/*
 * Describes bytes 4464 to 7175 of the System record: a 120-byte sensor block repeated nine times,
 * then the closed loop and learn settings. The block is defined once with offsets from zero, and a
 * single record row repeats it. The block index k selects the position, the page ids and the
 * defaults together, so the order of the blocks is part of the stored format. A group table then
 * assigns page ids to ranges that span several rows.
 */
#pragma once
// System section, offsets 4464-7175: the nine sensor scaling/warning blocks
// and the closed loop/learn group.
#include <array>

#include "tunefile/layout_table.h"
#include "tunefile/system_layout_common.h"

namespace tune::layout {

// One sensor's scaling and warning block (120 bytes). Block k's pages add
// 17 k; its defaults depend on the sensor (the fills read k).
inline constexpr Field kSensorScalingFields[] = {
    {0, Type::Float, 16, "breakpoints", Fill(system_fill::ScalingBreakpoints), InSub(3156, 17)},
    {64, Type::Float, 1, "sensorMin", Fill(system_fill::ScalingMinimum), InSub(3158, 17)},
    {68, Type::Float, 1, "sensorMax", Fill(system_fill::ScalingMaximum), InSub(3159, 17)},
    {72, Type::Float, 1, "displayMin", Fill(system_fill::ScalingMinimum), InSub(3160, 17)},
    {76, Type::Float, 1, "displayMax", Fill(system_fill::ScalingMaximum), InSub(3161, 17)},
    {80, Type::Float, 1, "normalMin", Fill(system_fill::ScalingMinimum), InSub(3162, 17)},
    {84, Type::Float, 1, "normalMax", Fill(system_fill::ScalingMaximum), InSub(3163, 17)},
    {88, Type::Float, 1, "cautionMin", Fill(system_fill::ScalingMinimum), InSub(3164, 17)},
    {92, Type::Float, 1, "cautionMax", Fill(system_fill::ScalingMaximum), InSub(3165, 17)},
    {96, Type::Int32, 1, "pcCautionOutput", Zero(), InSub(3166, 17)},
    {100, Type::Int32, 1, "switchedCautionOutput", Zero(), InSub(3167, 17)},
    {104, Type::Int32, 1, "pcWarningOutput", Zero(), InSub(3168, 17)},
    {108, Type::Int32, 1, "switchedWarningOutput", Zero(), InSub(3169, 17)},
    {112, Type::Int32, 1, "warningTimingOffsetEnabled", Zero(), InSub(3170, 17)},
    {116, Type::Float, 1, "timingOffset", Number(-30.0), InSub(3171, 17)},
};
// The "info" page: everything after the breakpoints.
inline constexpr Group kSensorScalingGroups[] = {
    {.first = 3157, .offset = 64, .length = 56, .outer = 17},
};
// The size is 64 bytes of breakpoints plus fourteen 4-byte values. The page step of 17 is made up
// the same way: one page for the block, one for the breakpoints, one for the info range and
// fourteen for the single values. Block 8 thus uses pages 3291 to 3307, just below group 3308.
inline constexpr Layout kSensorScalingLayout{"SensorScaling", 0, 120, kSensorScalingFields, kSensorScalingGroups};
// Guards the block before it is repeated, since an error in one offset here would appear in all
// nine copies.
static_assert(Tiles(kSensorScalingLayout));

// The blocks in record order; block k is the System field named here.
enum class SensorBlock : int {
  // Numbering starts at 0 and follows the stored order, so inserting or reordering a name would
  // make it point at another sensor's bytes.
  Tps,          // tpsScaling
  Map,          // mapScaling
  Cts,          // ctsScaling
  Mat,          // matScaling
  Speed,        // speedScaling
  Rpm,          // rpmScaling
  Battery,      // batteryScaling
  OilPressure,  // oilPressureScaling
  // The last block, k = 8, starts at 4464 + 8 * 120 = 5424 and ends at 5544, where
  // closedLoopEnabled begins.
  FuelPressure, // fuelPressureScaling
};
// Must equal the number of names in SensorBlock. It is the element count of the sensorScaling row,
// so raising it also moves each offset from 5544 on.
inline constexpr int kSensorBlockCount = 9;

// The negative limits default to plus 25.0, just like the positive ones, so the default carries no
// sign to tell the two apart. The limit tables hold 64 floats (256 bytes) each, and
// learnGainMultiplier holds 128.
inline constexpr auto kSystemSensorFields = std::to_array<Field>({
    {4464, Type::Record, kSensorBlockCount, "sensorScaling", None(), Family(3155, 17), &kSensorScalingLayout},
    {5544, Type::Int32, 1, "closedLoopEnabled", Zero(), P(3310)},
    {5548, Type::Int32, 1, "closedLoopRpmEnabled", Zero(), P(3311)},
    {5552, Type::Int32, 1, "closedLoopTpsEnabled", Zero(), P(3312)},
    {5556, Type::Int32, 1, "openLoopTpsEnabled", Zero(), P(3313)},
    {5560, Type::Int32, 1, "closedLoopCoolantEnabled", Zero(), P(3314)},
    {5564, Type::Float, 1, "closedLoopRpm", Zero(), P(3315)},
    {5568, Type::Float, 1, "closedLoopTps", Zero(), P(3316)},
    {5572, Type::Float, 1, "openLoopTps", Zero(), P(3317)},
    {5576, Type::Float, 1, "closedLoopMinCoolant", Zero(), P(3318)},
    {5580, Type::Int32, 1, "advancedControl", Zero(), P(3319)},
    {5584, Type::Float, 64, "closedLoopPositiveLimits", Number(25.0), P(3320)},
    {5840, Type::Float, 64, "closedLoopNegativeLimits", Number(25.0), P(3321)},
    {6096, Type::Float, 1, "advancedBaseP", Zero(), P(3323)},
    {6100, Type::Float, 1, "advancedBaseI", Zero(), P(3324)},
    {6104, Type::Float, 1, "leanOffsetToEnable", Zero(), P(3325)},
    {6108, Type::Float, 1, "leanGainP", Zero(), P(3326)},
    {6112, Type::Float, 1, "leanGainI", Zero(), P(3327)},
    {6116, Type::Float, 1, "richOffsetToEnable", Zero(), P(3328)},
    {6120, Type::Float, 1, "richGainP", Zero(), P(3329)},
    {6124, Type::Float, 1, "richGainI", Zero(), P(3330)},
    {6128, Type::Float, 128, "learnGainMultiplier", Zero(), P(3331)},
    {6640, Type::Int32, 1, "learnEnabled", Zero(), P(3333)},
    {6644, Type::Int32, 1, "learnRpmEnabled", Zero(), P(3334)},
    {6648, Type::Int32, 1, "learnTpsEnabled", Zero(), P(3335)},
    {6652, Type::Float, 1, "baseFuelLearnGain", Zero(), P(3336)},
    {6656, Type::Float, 1, "learnRpm", Zero(), P(3337)},
    {6660, Type::Float, 1, "learnTps", Zero(), P(3338)},
    {6664, Type::Float, 64, "learnPositiveLimits", Number(25.0), P(3339)},
    {6920, Type::Float, 64, "learnNegativeLimits", Number(25.0), P(3340)},
});

// Pages 3309 and 3332 divide 3308 into its closed loop and learn halves, 1096 + 536 = 1632 bytes.
// Page 3322 lies inside 3309 and takes the eight floats from advancedBaseP to richGainI, stopping
// at 6128 before the gain multipliers.
inline constexpr auto kSystemSensorGroups = std::to_array<Group>({
    {.first = 3154, .offset = 4464, .length = 1080},
    {.first = 3308, .offset = 5544, .length = 1632},
    {.first = 3309, .offset = 5544, .length = 1096},
    {.first = 3322, .offset = 6096, .length = 32},
    {.first = 3332, .offset = 6640, .length = 536},
});

}  // namespace tune::layout
