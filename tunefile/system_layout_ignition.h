/*
 * Describes bytes 2544 to 4463 of the System record as compile-time tables, where a row gives a
 * field's offset, type, element count, name, default and page id. The field rows count their
 * offsets from the start of the whole section, while the repeated retard input has a small layout
 * of its own that counts from zero and is placed three times by a single row. A second table lays
 * page ids over byte ranges of the same rows. The tables agree through their numbers alone, so
 * resizing a field means moving the offsets after it and the group lengths that cover it.
 */
#pragma once
// System section, offsets 2544-4463: ignition (dwell table, firing order, rev
// limiters, knock) and basic I/O (fans, pumps, A/C, CAN bus, TCC, the three
// switched timing-retard inputs, the data log).
#include <array>

#include "tunefile/layout_table.h"
#include "tunefile/system_layout_common.h"

namespace tune::layout {

// One switched timing-retard input (140 bytes); input k's pages add k.
inline constexpr Field kTimingRetardInputFields[] = {
    {0, Type::Int32, 1, "enabled", Zero(), InSub(3132, 1)},
    {4, Type::Int32, 1, "activation", Zero(), InSub(3135, 1)},
    {8, Type::Int32, 1, "axisKind", Zero(), InSub(3141, 1)},
    {12, Type::Float, 16, "retard", Fill(system_fill::RetardSteps), In(3138)},
    {76, Type::Float, 16, "breakpoints", Fill(system_fill::RpmAxis), In(3138)},
};
// The retard curve and its breakpoints are one page.
inline constexpr Group kTimingRetardInputGroups[] = {
    {.first = 3138, .offset = 12, .length = 128, .outer = 1},
};
// The 140 bytes are three 4-byte settings and two curves of sixteen floats: 12 + 64 + 64. The size
// is also the distance from one input to the next, so the breakpoints of input 2 start at 4008 + 2
// * 140 + 76 = 4364 and end at 4428, where logInputEnabled begins.
inline constexpr Layout kTimingRetardInputLayout{"TimingRetardInput", 0, 140, kTimingRetardInputFields,
                                                 kTimingRetardInputGroups};
// The build stops if Tiles rejects these rows, so a changed offset or count has to be carried
// through the later rows and the 140 above.
static_assert(Tiles(kTimingRetardInputLayout));

// Gives a value to each of the sixteen slots of firingOrder, counting up from 1, so the default
// covers all 64 bytes at 3752 even though cylinderCount starts at 4.
inline constexpr int32_t kFiringOrderDefault[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The first row continues where the engine rows end (2480 + 64 = 2544), and the last one ends at
// 4464, where the sensor rows take over. The dwell table and its two axes share page 3074 through
// In, while most other rows have a page to themselves. dwellTime and dwellTable both default to
// 1.5, so a change to one default usually concerns the other. The timingRetard row has no default
// because those belong to the rows of kTimingRetardInputLayout.
inline constexpr auto kSystemIgnitionFields = std::to_array<Field>({
    {2544, Type::Int32, 1, "ignitionType", Zero(), P(3060)},
    {2548, Type::Float, 1, "referenceAngle", Number(10.0), P(3061)},
    {2552, Type::Float, 1, "inductiveDelay", Number(1.0), P(3062)},
    {2556, Type::Float, 1, "ignitionTimingOffset", Zero(), P(3063)},
    {2560, Type::Int32, 1, "crankType", Zero(), P(3064)},
    {2564, Type::Int32, 1, "crankSensorType", Number(1), P(3065)},
    {2568, Type::Float, 1, "crankTdcTooth", Number(10.0), P(3066)},
    {2572, Type::Int32, 1, "camType", Zero(), P(3067)},
    {2576, Type::Int32, 1, "camSensorType", Number(1), P(3068)},
    {2580, Type::Int32, 1, "ignitionOutputType", Zero(), P(3069)},
    {2584, Type::Float, 1, "dwellTime", Number(1.5), P(3070)},
    {2588, Type::Int32, 1, "dwellTableEnabled", Zero(), P(3071)},
    {2592, Type::Int32, 1, "dwellXSensor", Number(214), P(3072)},
    {2596, Type::Int32, 1, "dwellYSensor", Number(215), P(3073)},
    {2600, Type::Float, 256, "dwellTable", Number(1.5), In(3074)},
    {3624, Type::Float, 16, "dwellXAxis", Fill(system_fill::PercentAxis), In(3074)},
    {3688, Type::Float, 16, "dwellYAxis", Fill(system_fill::LoadAxis), In(3074)},
    {3752, Type::Int32, 16, "firingOrder", Ints(kFiringOrderDefault), P(3075)},
    {3816, Type::Float, 1, "crankTiming", Zero(), P(3076)},
    {3820, Type::Float, 1, "crankToRunRpm", Zero(), P(3077)},
    {3824, Type::Int32, 1, "mainOverRevType", Zero(), P(3078)},
    {3828, Type::Float, 1, "mainOverRevHighRpm", Zero(), P(3079)},
    {3832, Type::Float, 1, "mainOverRevLowRpm", Zero(), P(3080)},
    {3836, Type::Int32, 1, "revLimiter1Enabled", Zero(), P(3081)},
    {3840, Type::Int32, 1, "revLimiter1Type", Zero(), P(3082)},
    {3844, Type::Float, 1, "revLimiter1OnRpm", Zero(), P(3083)},
    {3848, Type::Float, 1, "revLimiter1OffRpm", Zero(), P(3084)},
    {3852, Type::Int32, 1, "revLimiter2Enabled", Zero(), P(3085)},
    {3856, Type::Int32, 1, "revLimiter2Type", Zero(), P(3086)},
    {3860, Type::Float, 1, "revLimiter2OnRpm", Zero(), P(3087)},
    {3864, Type::Float, 1, "revLimiter2OffRpm", Zero(), P(3088)},
    {3868, Type::Int32, 1, "knockSensorType", Zero(), P(3089)},
    {3872, Type::UInt32, 1, "knockSensorCount", Number(1), P(3090)},
    {3876, Type::UInt32, 1, "knockSensitivity", Zero(), P(3091)},
    {3880, Type::Float, 1, "knockFrequency", Number(2.0), P(3092)},
    {3884, Type::Float, 1, "crankMinSignalVoltage", Zero(), P(3093)},
    {3888, Type::Float, 1, "camMinSignalVoltage", Zero(), P(3094)},
    {3892, Type::UInt32, 1, "crankFiltering", Number(1), P(3095)},
    {3896, Type::UInt32, 1, "camFiltering", Number(1), P(3096)},
    {3900, Type::Int32, 1, "fan1Enabled", Zero(), P(3099)},
    {3904, Type::Float, 1, "fan1On", Number(300.0), P(3100)},
    {3908, Type::Float, 1, "fan1Off", Zero(), P(3101)},
    {3912, Type::Int32, 1, "fan2Enabled", Zero(), P(3102)},
    {3916, Type::Float, 1, "fan2On", Number(300.0), P(3103)},
    {3920, Type::Float, 1, "fan2Off", Zero(), P(3104)},
    {3924, Type::Int32, 1, "secondPumpEnabled", Zero(), P(3105)},
    {3928, Type::Float, 1, "secondPumpTps", Zero(), P(3106)},
    {3932, Type::Float, 1, "secondPumpRpm", Zero(), P(3107)},
    {3936, Type::Float, 1, "secondPumpMap", Zero(), P(3108)},
    {3940, Type::Int32, 1, "acShutdownEnabled", Zero(), P(3109)},
    {3944, Type::Float, 1, "acShutdownMaxTps", Zero(), P(3110)},
    {3948, Type::Float, 1, "acShutdownMaxCoolant", Zero(), P(3111)},
    {3952, Type::Int32, 1, "iacKickEnabled", Zero(), P(3112)},
    {3956, Type::Float, 1, "iacKick", Zero(), P(3113)},
    {3960, Type::Int32, 1, "canBus1Type", Zero(), P(3115)},
    {3964, Type::Int32, 1, "canBus2Type", Zero(), P(3116)},
    {3968, Type::Int32, 1, "tccOutputEnabled", Zero(), P(3118)},
    {3972, Type::Float, 1, "tccMinTps", Zero(), P(3119)},
    {3976, Type::Float, 1, "tccMinRpm", Zero(), P(3120)},
    {3980, Type::Float, 1, "tccWotUnlockTps", Zero(), P(3121)},
    {3984, Type::Float, 1, "tccWotUnlockMap", Zero(), P(3122)},
    {3988, Type::Float, 1, "tccWotUnlockTime", Zero(), P(3123)},
    {3992, Type::Int32, 1, "tccWotUnlockTpsEnabled", Zero(), P(3124)},
    {3996, Type::Int32, 1, "tccWotUnlockMapEnabled", Zero(), P(3125)},
    {4000, Type::Int32, 1, "tccWotUnlockTimeEnabled", Zero(), P(3126)},
    {4004, Type::Float, 1, "tccMinCoolant", Zero(), P(3127)},
    {4008, Type::Record, 3, "timingRetard", None(), Family(3129), &kTimingRetardInputLayout},
    {4428, Type::Int32, 1, "logInputEnabled", Zero(), P(3145)},
    {4432, Type::Int32, 1, "logStartMethod", Zero(), P(3146)},
    {4436, Type::UInt32, 1, "logRate", Number(1), P(3147)},
    {4440, Type::UInt32, 1, "maxLogTime", Number(10000), P(3148)},
    {4444, Type::Int32, 1, "logTriggerChannel", Number(214), P(3149)},
    {4448, Type::Int32, 1, "logTriggerAbove", Zero(), P(3150)},
    {4452, Type::Float, 1, "logTriggerPoint", Number(5.0), P(3151)},
    {4456, Type::Int32, 1, "logType", Zero(), P(3152)},
    {4460, Type::UInt32, 1, "diagnosticType", Zero(), P(3153)},
});

// Ranges may nest: 3059 spans the whole ignition part up to 3900 and contains 3074, whose 1160
// bytes are 8 for the sensors, 1024 for the table and 64 for each axis. Page 3097 spans the basic
// I/O part, and the five groups after it split that range without gaps: 60 + 8 + 40 + 420 + 36 =
// 564. A field added to one of those five therefore changes two lengths, its own group's and that
// of 3097.
inline constexpr auto kSystemIgnitionGroups = std::to_array<Group>({
    {.first = 3059, .offset = 2544, .length = 1356},
    {.first = 3074, .offset = 2592, .length = 1160},  // the two axis sensors count with the table
    {.first = 3097, .offset = 3900, .length = 564},
    {.first = 3098, .offset = 3900, .length = 60},
    {.first = 3114, .offset = 3960, .length = 8},
    {.first = 3117, .offset = 3968, .length = 40},
    {.first = 3128, .offset = 4008, .length = 420},
    {.first = 3144, .offset = 4428, .length = 36},
});

}  // namespace tune::layout
