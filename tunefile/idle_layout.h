/*
 * Describes the idle section as compile-time tables: each row of kIdleFields gives a byte offset,
 * type, element count, name, default and page, and kIdleGroups adds pages that span several
 * neighbouring rows. RecordLayout joins both tables into kIdleLayout, and the handles in
 * tune::idle are looked up in it by field name while compiling. An offset is therefore written
 * once in the table, and code using a handle follows when a row moves. Group ranges are plain byte
 * numbers and have to be adjusted by hand.
 */
#pragma once
// IdleSection: idle spark control, the IAC settings, the target idle speed
// and IAC parked-position curves, and the IAC PWM output function.
#include "tunefile/default_series.h"
#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"

namespace tune::layout {

// The default for iacPwmOutput: one function, typed PwmPlus and without an ECU pin until one is
// assigned. The field holds a single IOFunction, so this list has a single entry.
inline constexpr IOFunctionDef kIdleFunctions[] = {
    {26, "IAC PWM", 0, 0, 0, PwmPlus, kNoPin},
};

// Rows run in offset order and each starts where the previous one ends: the 21 four-byte settings
// fill 12 to 96, the two 16-float curves 96 to 224, and the 68-byte function ends the record at
// 292. Page numbers missing between rows, such as 4006 or 4010, belong to kIdleGroups.
inline constexpr Field kIdleFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 1, "idleSparkEnabled", Number(0), P(4003)},
    {16, Type::Float, 1, "idleSparkP", Number(0.0), P(4004)},
    {20, Type::Float, 1, "idleSparkD", Number(0.0), P(4005)},
    {24, Type::Int32, 1, "advancedIdleControl", Number(0), P(4007)},
    {28, Type::Int32, 1, "iacType", Number(0), P(4008)},
    {32, Type::Float, 1, "iacPwmFrequency", Number(1.0), P(4009)},
    {36, Type::Float, 1, "mainP", Number(0.0), P(4012)},
    {40, Type::Float, 1, "mainI", Number(0.0), P(4013)},
    {44, Type::Float, 1, "mainD", Number(0.0), P(4014)},
    {48, Type::Float, 1, "iacBlankingWindow", Number(0.0), P(4015)},
    {52, Type::UInt32, 1, "lowSideEnablingRpm", Number(0), P(4016)},
    {56, Type::Float, 1, "lowSideP", Number(0.0), P(4017)},
    {60, Type::Float, 1, "lowSideI", Number(0.0), P(4018)},
    {64, Type::Float, 1, "lowSideD", Number(0.0), P(4019)},
    {68, Type::Float, 1, "dBlankingWindow", Number(0.0), P(4020)},
    {72, Type::UInt32, 1, "rampDownHoldPosition", Number(0), P(4022)},
    {76, Type::UInt32, 1, "rampStartRpmAboveIdle", Number(0), P(4023)},
    {80, Type::Float, 1, "rampDecayTime", Number(0.0), P(4024)},
    {84, Type::UInt32, 1, "reenableRpmAboveIdle", Number(0), P(4025)},
    {88, Type::Float, 1, "startupIacHoldTime", Number(0.0), P(4027)},
    {92, Type::Float, 1, "startupIacDecayTime", Number(0.0), P(4028)},
    {96, Type::Float, 16, "targetIdleSpeed", Number(400.0), P(4029)},
    {160, Type::Float, 16, "iacParkedPosition", Zero(), P(4030)},
    {224, Type::IOFunction, 1, "iacPwmOutput", IOFunctions(kIdleFunctions), P(4032)},
};

// Groups nest, so one setting can lie in several: mainP at 36 is in 4001, 4010 and 4011. Each
// range must end on a field boundary, as 4011 does with 36 + 36 = 72, the start of
// rampDownHoldPosition. The curves at 96 and 160 lie outside these ranges and have only their own
// pages.
inline constexpr Group kIdleGroups[] = {
    {4001, 12, 84},   // all settings, idleSparkEnabled to startupIacDecayTime
    {4002, 12, 12},   // idle spark
    {4006, 24, 12},   // IAC control
    {4010, 36, 60},   // mainP to startupIacDecayTime
    {4011, 36, 36},   // mainP to dBlankingWindow
    {4021, 72, 16},   // IAC ramp down
    {4026, 88, 8},    // start-up IAC position
    {4031, 224, 68},  // the I/O heading: iacPwmOutput as a whole
};

inline constexpr Layout kIdleLayout = RecordLayout("IdleSection", SectionId::Idle, kIdleFields, kIdleGroups);
static_assert(Tiles(kIdleLayout));
// Pins the start of the curves and of the output function, so a setting inserted or resized before
// them stops the build instead of silently shifting stored data.
static_assert(OffsetOf(kIdleLayout, "targetIdleSpeed") == 96 && OffsetOf(kIdleLayout, "iacPwmOutput") == 224);

}  // namespace tune::layout

namespace tune::idle {
using layout::kIdleLayout;
using layout::RefOf;

// The template argument must agree with the row's type: int32_t for Int32, uint32_t for UInt32,
// float for Float. Changing a row's type means changing its handle too.
inline constexpr auto idleSparkEnabled = RefOf<int32_t>(kIdleLayout, "idleSparkEnabled");
inline constexpr auto idleSparkP = RefOf<float>(kIdleLayout, "idleSparkP");
inline constexpr auto idleSparkD = RefOf<float>(kIdleLayout, "idleSparkD");
inline constexpr auto advancedIdleControl = RefOf<int32_t>(kIdleLayout, "advancedIdleControl");
inline constexpr auto iacType = RefOf<int32_t>(kIdleLayout, "iacType");
inline constexpr auto iacPwmFrequency = RefOf<float>(kIdleLayout, "iacPwmFrequency");
inline constexpr auto mainP = RefOf<float>(kIdleLayout, "mainP");
inline constexpr auto mainI = RefOf<float>(kIdleLayout, "mainI");
inline constexpr auto mainD = RefOf<float>(kIdleLayout, "mainD");
inline constexpr auto iacBlankingWindow = RefOf<float>(kIdleLayout, "iacBlankingWindow");
inline constexpr auto lowSideEnablingRpm = RefOf<uint32_t>(kIdleLayout, "lowSideEnablingRpm");
inline constexpr auto lowSideP = RefOf<float>(kIdleLayout, "lowSideP");
inline constexpr auto lowSideI = RefOf<float>(kIdleLayout, "lowSideI");
inline constexpr auto lowSideD = RefOf<float>(kIdleLayout, "lowSideD");
inline constexpr auto dBlankingWindow = RefOf<float>(kIdleLayout, "dBlankingWindow");
inline constexpr auto rampDownHoldPosition = RefOf<uint32_t>(kIdleLayout, "rampDownHoldPosition");
inline constexpr auto rampStartRpmAboveIdle = RefOf<uint32_t>(kIdleLayout, "rampStartRpmAboveIdle");
inline constexpr auto rampDecayTime = RefOf<float>(kIdleLayout, "rampDecayTime");
inline constexpr auto reenableRpmAboveIdle = RefOf<uint32_t>(kIdleLayout, "reenableRpmAboveIdle");
inline constexpr auto startupIacHoldTime = RefOf<float>(kIdleLayout, "startupIacHoldTime");
inline constexpr auto startupIacDecayTime = RefOf<float>(kIdleLayout, "startupIacDecayTime");
inline constexpr auto targetIdleSpeed = RefOf<float>(kIdleLayout, "targetIdleSpeed");
inline constexpr auto iacParkedPosition = RefOf<float>(kIdleLayout, "iacParkedPosition");
// A plain byte offset, since the field is a composite with no single element type. Add an iofn
// offset to reach a member: the enabled word is at 224 + 48 = 272, the ECU pin at 224 + 64 = 288.
inline constexpr uint32_t iacPwmOutput = layout::OffsetOf(kIdleLayout, "iacPwmOutput");  // an IOFunction, pages 4032-4035

}  // namespace tune::idle
