// Upgrades whose version-4 records gained tables, axes, entries and I/O
// functions the old layout does not have: those are generated.
#include <array>
#include <cstring>

#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"
#include "tunefile/system_layout_cylinders.h"
#include "Converter/legacy_format.h"
#include "Converter/legacy_series.h"
#include "Converter/upgrades.h"

namespace converter {

// Must keep the signature of the definition, or AllPlans will not link.
std::vector<PlanUse> BlockCopyPlans();  // upgrades_block.cpp

namespace {

using tune::ReadLE;
using tune::WriteLE;
using tune::layout::IOFunctionDef;
namespace series_ = converter::series;

constexpr Plan MakePlan(const char* name, tune::SectionId id, uint32_t oldSize, std::span<const Step> steps) {
  return {name, static_cast<int32_t>(id), tune::Record(id).size, oldSize, oldSize, steps};
}

// Both offsets are in bytes: `at` counts within the rule's own range, `from` from the start of the
// whole old record. Both ranges are taken before any byte is copied.
void CopyOld(std::span<uint8_t> dst, size_t at, OldBytes old, size_t from, size_t length) {
  std::memcpy(tune::Bytes(dst, at, length).data(), tune::Bytes(old, from, length).data(), length);
}
// `at` is a byte offset, `count` a number of floats.
void FillFloat(std::span<uint8_t> dst, size_t at, size_t count, float v) {
  for (size_t k = 0; k < count; ++k) WriteLE(dst, at + 4 * k, v);
}
void PutFloats(std::span<uint8_t> dst, size_t at, std::span<const float> v) {
  for (size_t k = 0; k < v.size(); ++k) WriteLE(dst, at + 4 * k, v[k]);
}

// ---- System -----------------------------------------------------------------

constexpr size_t kOldInjectionType = 28;

// +252..+315: TBI keeps 32 bytes of its own reading and leaves the rest alone;
// multiport takes 60 bytes and gets a 100 % maximum duty cycle for injector set 1.
void InjectionData(std::span<uint8_t> range, OldBytes old) {
  // For TBI, old +236..+259 goes to record +252..+275 and old +264..+271 to +276..+283, skipping
  // four old bytes between them. Record +284..+315 then keeps what the tune held. Every type code
  // other than 0 takes the other branch, not just 1.
  if (rules::IsTbi(old)) {
    CopyOld(range, 0, old, 236, 24);
    CopyOld(range, 24, old, 264, 8);
  } else {
    CopyOld(range, 0, old, 236, 60);
    // The 60 copied bytes end at record +311, so this float fills the last four, +312..+315.
    WriteLE(range, 60, 100.0f);
  }
}

// +348..+1371: 256 cells of the multiport injector end angle (old +244), only
// for injection type 1; 0.0 otherwise.
void PhaseMap(std::span<uint8_t> range, OldBytes old) {
  // Old +244 lies inside the bytes InjectionData reads as TBI data when the type is 0, so it is an
  // angle only for multiport. The test is narrower than the one there: type 2 gets the multiport
  // block but a map of 0.0.
  const float v = rules::IsMultiportType1(old) ? ReadLE<float>(old, 244) : 0.0f;
  FillFloat(range, 0, 256, v);
}

// Sixteen even steps from 0 to 5 seconds, rounded to two decimals: 5 / 15 = 0.33. The second list
// runs to 8 the same way, 8 / 15 = 0.53.
constexpr float kRetardSeconds1[16] = {0, 0.33f, 0.67f, 1, 1.33f, 1.67f, 2, 2.33f,
                                       2.67f, 3, 3.33f, 3.67f, 4, 4.33f, 4.67f, 5};
constexpr float kRetardSeconds2[16] = {0, 0.53f, 1.07f, 1.6f, 2.13f, 2.67f, 3.2f, 3.73f,
                                       4.27f, 4.8f, 5.33f, 5.87f, 6.4f, 6.93f, 7.47f, 8};

// A retard block's breakpoints: RPM (the old RPM scaling at +1896) when its
// old axis code is 0, else seconds.
void RetardBreakpoints(std::span<uint8_t> range, OldBytes old, size_t oldAxisCode, const float (&seconds)[16]) {
  // The same axis code is copied into the new block by its own row (old +1300 to +4016, old +1304
  // to +4156), so the breakpoints written here must follow it. Both branches fill the whole 64
  // bytes, 16 floats.
  if (ReadLE<int32_t>(old, oldAxisCode) == 0) {
    CopyOld(range, 0, old, 1896, 64);
  } else {
    PutFloats(range, 0, seconds);
  }
}
// A RuleFn receives only the range and the old record, so each block needs its own function to
// bind its axis code and its list of seconds.
void RetardBreakpoints1(std::span<uint8_t> range, OldBytes old) { RetardBreakpoints(range, old, 1300, kRetardSeconds1); }
void RetardBreakpoints2(std::span<uint8_t> range, OldBytes old) { RetardBreakpoints(range, old, 1304, kRetardSeconds2); }

constexpr int kCylinders = 16, kOldCylinders = 10;

// Cylinder n's (0-based) correction as the version-4 record holds it.
float FuelCorrection(OldBytes old, int n) { return n < kOldCylinders ? ReadLE<float>(old, 4112 + 4 * n) : 0.0f; }
float TimingCorrection(OldBytes old, int n) {
  // The sign is changed after the choice, so cylinders 11 to 16 get -0.0 rather than 0.0. That
  // matches the rows for the single corrections: Negate for the first ten and Float(..., -0.0f)
  // for the other six.
  return (n < kOldCylinders ? ReadLE<float>(old, 4152 + 4 * n) : 0.0f) * -1.0f;
}

namespace L = tune::layout;
// Offsets and counts are looked up by field name in the layout tables at compile time, so the two
// table rules below hold no offsets of their own.
constexpr auto kFuelCells = L::RefOf<float>(L::kFuelCorrectionTableLayout, "cells");
constexpr auto kFuelX = L::RefOf<float>(L::kFuelCorrectionTableLayout, "xAxis");
constexpr auto kFuelY = L::RefOf<float>(L::kFuelCorrectionTableLayout, "yAxis");
constexpr auto kFuelXSensor = L::RefOf<int32_t>(L::kFuelCorrectionTableLayout, "xSensor");
constexpr auto kFuelYSensor = L::RefOf<int32_t>(L::kFuelCorrectionTableLayout, "ySensor");
constexpr auto kTimingCells = L::RefOf<float>(L::kTimingCorrectionTableLayout, "cells");
constexpr auto kTimingX = L::RefOf<float>(L::kTimingCorrectionTableLayout, "xAxis");
constexpr auto kTimingY = L::RefOf<float>(L::kTimingCorrectionTableLayout, "yAxis");
constexpr auto kTimingXSensor = L::RefOf<int32_t>(L::kTimingCorrectionTableLayout, "xSensor");
constexpr auto kTimingYSensor = L::RefOf<int32_t>(L::kTimingCorrectionTableLayout, "ySensor");
// The rules write as many values as the series have, with no check against the field. These
// asserts keep an axis list from running into the next field; 496 cells are 31 x 16.
static_assert(kFuelCells.count == 496 && kFuelX.count == series_::kS100x31.size() && kFuelY.count == 16);
static_assert(kTimingCells.count == 256 && kTimingX.count == 16 && kTimingY.count == 16);

constexpr int32_t kTpsChannel = 214, kMapChannel = 215;  // default x- and y-axis sensors

// +7244..+42123: each cylinder's fuel table filled with its correction.
void FuelCorrectionTables(std::span<uint8_t> range, OldBytes old) {
  // The range is 34880 bytes, 2180 for each of 16 cylinders: 496 cells, 31 + 16 axis values and
  // two sensor codes, 4 bytes each. Cylinder 16 (n = 15) starts at record +39944.
  const size_t stride = L::kFuelCorrectionTableLayout.size;
  for (int n = 0; n < kCylinders; ++n) {
    auto t = tune::Bytes(range, stride * n, stride);
    // With every cell equal, the table gives the cylinder its one old correction at whatever point
    // it is read. Cylinders 11 to 16 had none and get 0.0.
    FillFloat(t, kFuelCells.offset, kFuelCells.count, FuelCorrection(old, n));
    PutFloats(t, kFuelX.offset, series_::kS100x31);
    PutFloats(t, kFuelY.offset, series_::kS999);
    WriteLE(t, kFuelXSensor.offset, kTpsChannel);
    WriteLE(t, kFuelYSensor.offset, kMapChannel);
  }
}

// +42192..+60751: each cylinder's timing table filled with its correction,
// whose sign the old record held the other way round.
void TimingCorrectionTables(std::span<uint8_t> range, OldBytes old) {
  // Here a cylinder takes 1160 bytes: 256 cells, 16 + 16 axis values and two sensor codes. Sixteen
  // of them fill the 18560 bytes of the range.
  const size_t stride = L::kTimingCorrectionTableLayout.size;
  for (int n = 0; n < kCylinders; ++n) {
    auto t = tune::Bytes(range, stride * n, stride);
    FillFloat(t, kTimingCells.offset, kTimingCells.count, TimingCorrection(old, n));
    PutFloats(t, kTimingX.offset, series_::kS100x16);
    PutFloats(t, kTimingY.offset, series_::kS999);
    WriteLE(t, kTimingXSensor.offset, kTpsChannel);
    WriteLE(t, kTimingYSensor.offset, kMapChannel);
  }
}

// In x, y order, for the two generated 16 x 16 tables whose sensor pairs lie at +1384 and +2592.
constexpr int32_t kSensorChannels[2] = {kTpsChannel, kMapChannel};
// The row before it copies ten old int32 entries (40 bytes); these six bring the list to 16.
constexpr int32_t kFiringOrderTail[6] = {11, 12, 13, 14, 15, 16};
// Gives 0, 4, 8 and so on up to 60, the values of the third retard block, which has no old
// counterpart.
consteval std::array<float, 16> RetardSteps() {
  std::array<float, 16> a{};
  for (int i = 0; i < 16; ++i) a[i] = static_cast<float>(4 * i);
  return a;
}
constexpr auto kRetard3Values = RetardSteps();
// Sensor, display, normal and caution ranges: min 0, max the full scale.
consteval std::array<float, 8> Ranges(float full) { return {0, full, 0, full, 0, full, 0, full}; }
// Eight floats each, the 32 bytes that follow a 64-byte scaling table. They are named constants
// because the rows keep only a span of them.
constexpr auto kTpsRanges = Ranges(100), kMapRanges = Ranges(999), kSpeedRanges = Ranges(300),
               kRpmRanges = Ranges(20000);

// A Step stores the address of its IOFunctionDef, so these need to be named objects that outlive
// the plan.
constexpr IOFunctionDef kTimingRetard3 = {350, "Timing Retard #3", 0, 0, 1, tune::Ground, tune::kNoPin};
constexpr IOFunctionDef kDiPwm = {353, "DI PWM", 0, 0, 0, tune::PwmPlus, tune::kNoPin};

// The destinations run from +0 to +62587 without a gap, so bytes keep what the tune held only
// where a rule or an added function skips them. A sensor block is 120 bytes: a 64-byte scaling
// table, 32 of ranges, 20 of zeros and a float. Some are copied whole; for MAP, speed and RPM only
// the table is copied and the rest generated. The function rows add up to 5 + 1 + 8 + 1 + 12 = 27
// entries of 68 bytes.
constexpr Step kSystemSteps[] = {
    Header(),
    Int(12, 15, 1),  // ECU type
    Copy(16, 43, 0, 27),
    Copy(44, 47, 28, 31),  // injection type
    Copy(48, 251, 32, 235),
    Rule(252, 315, InjectionData),
    Int(316, 319, 0),
    Float(320, 347, 0.0f),
    Rule(348, 1371, PhaseMap),
    Copy(1372, 1383, 344, 355),
    Ints(1384, 1391, kSensorChannels),
    Float(1392, 2415, 0.0f),
    Floats(2416, 2479, series_::kS100x16),
    Floats(2480, 2543, series_::kS999),
    Copy(2544, 2587, 584, 627),
    Int(2588, 2591, 0),
    Ints(2592, 2599, kSensorChannels),
    Float(2600, 3623, 1.5f),
    Floats(3624, 3687, series_::kS100x16),
    Floats(3688, 3751, series_::kS999),
    Copy(3752, 3791, 628, 667),
    Ints(3792, 3815, kFiringOrderTail),
    Copy(3816, 3899, 668, 751),
    Copy(3900, 3959, 968, 1027),
    Copy(3960, 3967, 1044, 1051),
    Copy(3968, 4007, 1092, 1131),
    // Timing retard blocks: enable, type, axis code, values, breakpoints.
    Copy(4008, 4011, 1164, 1167),
    Int(4012, 4015, 0),
    Copy(4016, 4019, 1300, 1303),
    Copy(4020, 4083, 1168, 1231),
    Rule(4084, 4147, RetardBreakpoints1),
    Copy(4148, 4151, 1232, 1235),
    Int(4152, 4155, 0),
    Copy(4156, 4159, 1304, 1307),
    Copy(4160, 4223, 1236, 1299),
    Rule(4224, 4287, RetardBreakpoints2),
    Int(4288, 4291, 0),
    Int(4292, 4295, 1),
    Int(4296, 4299, 0),
    Floats(4300, 4363, kRetard3Values),
    Floats(4364, 4427, series_::kS20000),
    // Datalog settings and the TPS scaling table, then the sensors.
    Copy(4428, 4527, 1348, 1447),
    Floats(4528, 4559, kTpsRanges),
    Int(4560, 4579, 0),
    Float(4580, 4583, -30.0f),
    Copy(4584, 4647, 1464, 1527),  // MAP
    Floats(4648, 4679, kMapRanges),
    Int(4680, 4699, 0),
    Float(4700, 4703, -30.0f),
    Copy(4704, 4823, 1544, 1663),  // CTS
    Copy(4824, 4943, 1680, 1799),  // MAT
    Copy(4944, 5007, 1816, 1879),  // Speed
    Floats(5008, 5039, kSpeedRanges),
    Int(5040, 5059, 0),
    Float(5060, 5063, -30.0f),
    Copy(5064, 5127, 1896, 1959),  // RPM
    Floats(5128, 5159, kRpmRanges),
    Int(5160, 5179, 0),
    Float(5180, 5183, -30.0f),
    Copy(5184, 5303, 1976, 2095),  // Battery
    Copy(5304, 5423, 2112, 2231),  // Oil pressure
    Copy(5424, 5543, 2248, 2367),  // Fuel pressure
    Copy(5544, 6095, 2384, 2935),
    Copy(6096, 6639, 2968, 3511),
    Copy(6640, 6643, 3536, 3539),
    Copy(6644, 6655, 3544, 3555),
    Copy(6656, 7175, 3560, 4079),
    // Individual cylinder fuel correction.
    Int(7176, 7179, 0),
    Copy(7180, 7219, 4112, 4151),
    Float(7220, 7243, 0.0f),
    Rule(7244, 42123, FuelCorrectionTables),
    // Individual cylinder timing correction, sign changed.
    Int(42124, 42127, 0),
    Negate(42128, 42167, 4152, 4191),
    Float(42168, 42191, -0.0f),
    Rule(42192, 60751, TimingCorrectionTables),
    // The 27 I/O functions.
    Copy(60752, 61091, 4240, 4579),
    AddFunction(61092, kTimingRetard3),
    Copy(61160, 61703, 4580, 5123),
    AddFunction(61704, kDiPwm),
    Copy(61772, 62587, 5124, 5939),
};
constexpr Plan kSystemPlan = MakePlan("UpgradeSystem", tune::SectionId::System, kOldSystem, kSystemSteps);
static_assert(Valid(kSystemPlan));

// ---- Inputs/Outputs ---------------------------------------------------------

constexpr uint32_t kInputs = 80, kOutputs = 62;
// Old channels lie back to back from +0: 268 * 80 puts the first output at +21440. The new record
// has its 12-byte header first, so its outputs start at 12 + 328 * 80 = 26252. The asserts below
// tie both sums to the record sizes.
constexpr uint32_t kOldInput = 268, kOldOutput = 1452, kOldOutputsAt = kOldInput * kInputs;
constexpr uint32_t kInput = 328, kOutput = 1496, kInputsAt = 12, kOutputsAt = 26252;
static_assert(kOldOutputsAt + kOldOutput * kOutputs == kOldIO);
static_assert(kInputsAt + kInput * kInputs == kOutputsAt && kOutputsAt + kOutput * kOutputs == 119004);

// Only the header is a row of the record itself. The channels repeat, so UpgradeIO runs the two
// sub-record plans below once per channel.
constexpr Step kIOSteps[] = {Header()};
constexpr Plan kIOPlan = MakePlan("UpgradeIO", tune::SectionId::IO, kOldIO, kIOSteps);

// Offsets count from the start of one channel, in both records. Old +140..+175 is read twice, into
// the calibration and into the type data, which Valid allows: only destinations must be disjoint.
// No row names +115, so that byte keeps what the tune held.
constexpr Step kInputSteps[] = {
    Copy(0, 103, 0, 103),  // IOFunction, sensor type, the eight min/max floats
    Text(104, 109, 104, 109),  // units
    Text(110, 114, 110, 114),  // number format
    Copy(116, 139, 116, 139),
    Int(140, 143, 0),
    Float(144, 147, 0.0f),
    Copy(148, 275, 140, 267),  // calibration
    Copy(276, 311, 140, 175),  // type data: the first 36 bytes of the old calibration
    Int(312, 327, 0),          // CAN bus
};
// A sub-record has no header and so id 0. Its old offsets are bounded by one channel (kOldInput),
// while Apply is still handed the whole old record (kOldIO) and adds the channel's start.
constexpr Plan kInputPlan{"UpgradeIO input channel", 0, kInput, kOldInput, kOldIO, kInputSteps};

// The old bytes are all kept, split at +116 by four new ones and followed by 40 more: 1452 + 4 +
// 40 = 1496.
constexpr Step kOutputSteps[] = {
    Copy(0, 115, 0, 115),
    Int(116, 119, 0),  // and/or
    Copy(120, 1455, 116, 1451),
    Int(1456, 1495, 0),  // CAN bus and timer
};
constexpr Plan kOutputPlan{"UpgradeIO output channel", 0, kOutput, kOldOutput, kOldIO, kOutputSteps};
static_assert(Valid(kIOPlan) && Valid(kInputPlan) && Valid(kOutputPlan));

// ---- Boost ------------------------------------------------------------------

consteval std::array<float, 32> Twice(const std::array<float, 16>& s) {
  // Repeats the 16 values, so that a[16] equals s[0]. The result fills a 128-byte range with the
  // same breakpoints in both halves.
  std::array<float, 32> a{};
  for (int i = 0; i < 32; ++i) a[i] = s[i % 16];
  return a;
}
constexpr auto kS99Twice = Twice(series_::kS99);
constexpr auto kS20000Twice = Twice(series_::kS20000);

// Every range but +2640..+2703 is written here. Its Later row does nothing in Apply; it keeps the
// range reserved in Valid's order check until FillBoostSpeedBreakpoints writes it.
constexpr Step kBoostSteps[] = {
    Header(),
    Copy(12, 219, 0, 207),
    Copy(220, 1391, 272, 1443),
    Copy(1392, 2575, 1508, 2691),
    Copy(2576, 2639, 2756, 2819),
    Later(2640, 2703),  // boost vs speed breakpoints: the tune's speed scaling
    Copy(2704, 2867, 2820, 2983),
    Copy(2868, 3251, 3004, 3387),
    Float(3252, 3379, 0.0f),
    Copy(3380, 3763, 3388, 3771),
    Floats(3764, 3891, kS99Twice),
    Copy(3892, 3923, 3772, 3803),
    Copy(3924, 4307, 3828, 4211),
    Float(4308, 4435, 0.0f),
    Copy(4436, 4819, 4212, 4595),
    Floats(4820, 4947, kS20000Twice),
    Copy(4948, 4967, 4596, 4615),
    Copy(4968, 5775, 4644, 5451),
    Copy(5776, 6523, 5468, 6215),
};
constexpr Plan kBoostPlan = MakePlan("UpgradeBoost", tune::SectionId::Boost, kOldBoost, kBoostSteps);
static_assert(Valid(kBoostPlan));

// ---- Nitrous ----------------------------------------------------------------

constexpr uint32_t kStage = 444, kOldStage = 428, kStagesAt = 740, kOldStagesAt = 388, kGpo = 64, kOldGpo = 32;

// GPO g (+228 + 64g): cleared, then filled from the old GPO by the old type.
void Gpos(std::span<uint8_t> range, OldBytes old) {
  // For g = 2 the type is read at old +220 and the values at old +292, and the result goes to
  // record +356..+419. The type codes themselves are carried over by the plan's row for
  // +196..+211.
  for (uint32_t g = 0; g < 4; ++g) {
    auto gpo = tune::Bytes(range, kGpo * g, kGpo);
    // The cases below write at most 32 of the 64 bytes. Without the clearing, the others would
    // keep the tune's earlier GPO settings; with it, a Stages GPO has zeros at 16..31 and 48..63.
    std::fill(gpo.begin(), gpo.end(), uint8_t{0});
    const size_t from = 228 + kOldGpo * g;
    switch (rules::GpoKindOf(ReadLE<int32_t>(old, 212 + 4 * g))) {
      case rules::GpoKind::Value: CopyOld(gpo, 0, old, from, 4); break;
      case rules::GpoKind::Stages:
        CopyOld(gpo, 0, old, from, 16);        // stage 1-4 flags
        CopyOld(gpo, 32, old, from + 16, 16);  // stage 1-4 percents
        break;
      case rules::GpoKind::Empty: break;
    }
  }
}

// Old offsets count from the start of the stage and are not in ascending order, since fields
// changed places; Valid sorts only by destination. CopyAbs is the exception: old +164 lies before
// the stages, which start at +388, so it must not move with oldBase. Old +404..+427 of each stage
// is dropped.
constexpr Step kOldStageSteps[] = {
    Copy(0, 7, 0, 7),           // activate, disable
    Copy(8, 11, 12, 15),        // nitrous type
    CopyAbs(12, 15, 164, 167),  // dry fuel delay: one old value for every stage
    Copy(16, 23, 32, 39),       // minimum and maximum RPM
    Copy(24, 27, 16, 19),       // activation delay
    Int(28, 31, 0),
    Float(32, 35, 0.0f),
    Copy(36, 39, 396, 399),  // boost cutoff enabled
    Copy(40, 43, 40, 43),    // boost cutoff
    Copy(44, 55, 20, 31),    // actions of inputs 1 to 3
    Int(56, 75, 0),
    Copy(76, 79, 400, 403),  // input reactivation time
    Copy(80, 83, 8, 11),     // pedaling strategy
    Float(84, 87, 0.0f),
    Copy(88, 227, 44, 183),
    Float(228, 231, 0.5f),  // retard hold after deactivation
    Copy(232, 443, 184, 395),
};
constexpr Plan kOldStagePlan{"UpgradeNitrous stage 1-4", 0, kStage, kOldStage, kOldNitrous, kOldStageSteps};

constexpr Step kNewStageSteps[] = {
    Int(0, 163, 0),
    Floats(164, 227, series_::kS99),  // timing retard x axis
    // +228 (retard hold) is not written
    Int(232, 239, 0),
    Float(240, 243, 14.0f),  // closed-loop target A/F ratio
    Int(244, 311, 0),
    Float(312, 315, 10.0f),  // progressive frequency
    Int(316, 379, 0),
    Floats(380, 443, series_::kS99),  // progressive control x axis
};
// An old size of 0 makes Valid refuse any row that reads relative to an old stage, as stages 5 to
// 8 have none.
constexpr Plan kNewStagePlan{"UpgradeNitrous stage 5-8", 0, kStage, 0, kOldNitrous, kNewStageSteps};

void OldStages(std::span<uint8_t> range, OldBytes old) {
  // Runs a plan inside a rule: the range is cut into stages, and oldBase picks the old one. For s
  // = 3 that is record +2072..+2515 from old +1672..+2099.
  for (uint32_t s = 0; s < 4; ++s) Apply(kOldStagePlan, range.subspan(kStage * s, kStage), old, kOldStagesAt + kOldStage * s);
}
void NewStages(std::span<uint8_t> range, OldBytes old) {
  // The range handed in starts at record +2516, so s = 0 is stage 5.
  for (uint32_t s = 0; s < 4; ++s) Apply(kNewStagePlan, range.subspan(kStage * s, kStage), old, 0);
}

constexpr IOFunctionDef kN20Inputs[5] = {
    {337, "N20 Input #4", 0, 0, 1, tune::Ground, tune::kNoPin},
    {338, "N20 Input #5", 0, 0, 1, tune::Ground, tune::kNoPin},
    {339, "N20 Input #6", 0, 0, 1, tune::Ground, tune::kNoPin},
    {340, "N20 Input #7", 0, 0, 1, tune::Ground, tune::kNoPin},
    {341, "N20 Input #8", 0, 0, 1, tune::Ground, tune::kNoPin},
};
constexpr IOFunctionDef kN20StageOutputs[4] = {
    {342, "N20 Stg5 Out", 0, 0, 0, tune::PwmPlus, tune::kNoPin},
    {343, "N20 Stg6 Out", 0, 0, 0, tune::PwmPlus, tune::kNoPin},
    {344, "N20 Stg7 Out", 0, 0, 0, tune::PwmPlus, tune::kNoPin},
    {345, "N20 Stg8 Out", 0, 0, 0, tune::PwmPlus, tune::kNoPin},
};
constexpr IOFunctionDef kN20Gpos[4] = {
    {346, "N20 GPO #5", 0, 0, 0, tune::Ground, tune::kNoPin},
    {347, "N20 GPO #6", 0, 0, 0, tune::Ground, tune::kNoPin},
    {348, "N20 GPO #7", 0, 0, 0, tune::Ground, tune::kNoPin},
    {349, "N20 GPO #8", 0, 0, 0, tune::Ground, tune::kNoPin},
};

// New entries are placed behind the old ones of their kind, not at the end. Inputs #4 to #8 follow
// 204 copied bytes, room for three 68-byte entries, and GPOs #5 to #8 follow 272, room for four.
// The bytes no row fills are +228..+231 of stages 5 to 8 and what AddFunction leaves alone.
constexpr Step kNitrousSteps[] = {
    Header(),
    Copy(12, 23, 0, 11),
    Int(24, 43, 0),
    Copy(44, 195, 12, 163),
    Copy(196, 211, 212, 227),
    Int(212, 227, 0),
    Rule(228, 483, Gpos),
    Int(484, 739, 0),
    Rule(740, 2515, OldStages),
    Rule(2516, 4291, NewStages),
    Copy(4292, 4311, 2100, 2119),
    Copy(4312, 4515, 2128, 2331),
    AddFunction(4516, kN20Inputs[0]),
    AddFunction(4584, kN20Inputs[1]),
    AddFunction(4652, kN20Inputs[2]),
    AddFunction(4720, kN20Inputs[3]),
    AddFunction(4788, kN20Inputs[4]),
    Copy(4856, 5263, 2332, 2739),
    AddFunction(5264, kN20StageOutputs[0]),
    AddFunction(5332, kN20StageOutputs[1]),
    AddFunction(5400, kN20StageOutputs[2]),
    AddFunction(5468, kN20StageOutputs[3]),
    Copy(5536, 5807, 2740, 3011),
    AddFunction(5808, kN20Gpos[0]),
    AddFunction(5876, kN20Gpos[1]),
    AddFunction(5944, kN20Gpos[2]),
    AddFunction(6012, kN20Gpos[3]),
    Copy(6080, 6147, 3012, 3079),
};
constexpr Plan kNitrousPlan = MakePlan("UpgradeNitrous", tune::SectionId::Nitrous, kOldNitrous, kNitrousSteps);
static_assert(Valid(kNitrousPlan) && Valid(kOldStagePlan) && Valid(kNewStagePlan));
// Both stage arrays must end exactly where the next copy begins: 388 + 4 * 428 = 2100 in the old
// record and 740 + 8 * 444 = 4292 in the new one.
static_assert(kOldStagesAt + 4 * kOldStage == 2100 && kStagesAt + 8 * kStage == 4292);

// ---- Traction ---------------------------------------------------------------

constexpr IOFunctionDef kProfiler = {351, "Profiler Input", 0, 0, 1, tune::DigitalSpeedFreq, tune::kNoPin};
constexpr IOFunctionDef kSmartDrop = {352, "Smart Drop Input", 0, 0, 1, tune::DigitalSpeedFreq, tune::kNoPin};

// Of the old tables only some are carried over; old +32..+287, for example, is dropped. The two
// CopyRenamed rows keep the rest of the old entry, such as its pin, and replace just the name. The
// two added functions then close the record.
constexpr Step kTractionSteps[] = {
    Header(),
    Int(12, 15, 0),  // system type
    Copy(16, 47, 0, 31),
    Copy(48, 303, 288, 543),
    Copy(304, 431, 672, 799),
    Copy(432, 687, 1056, 1311),
    Copy(688, 815, 1440, 1567),
    Copy(816, 831, 1568, 1583),
    Int(832, 847, 0),
    Copy(848, 1103, 1840, 2095),
    Copy(1104, 1231, 2224, 2351),
    Copy(1232, 1487, 2608, 2863),
    Copy(1488, 1615, 2992, 3119),
    CopyRenamed(1616, 1683, 4656, 4723, "TC1/TC2 Input"),
    CopyRenamed(1684, 1751, 4724, 4791, "TC Enable"),
    AddFunction(1752, kProfiler),
    AddFunction(1820, kSmartDrop),
};
constexpr Plan kTractionPlan = MakePlan("UpgradeTraction", tune::SectionId::Traction, kOldTraction, kTractionSteps);
static_assert(Valid(kTractionPlan));

}  // namespace

namespace rules {
// Reads the old record, not the new one, so the answer does not depend on which rows have already
// run.
bool IsTbi(OldBytes old) { return ReadLE<int32_t>(old, kOldInjectionType) == 0; }
bool IsMultiportType1(OldBytes old) { return ReadLE<int32_t>(old, kOldInjectionType) == 1; }
// Any other code, 0 and negative ones included, gives Empty, and Gpos then leaves that GPO all
// zero.
GpoKind GpoKindOf(int32_t oldType) {
  if (oldType >= 1 && oldType <= 4) return GpoKind::Value;
  if (oldType == 5 || oldType == 6) return GpoKind::Stages;
  return GpoKind::Empty;
}
}  // namespace rules

void UpgradeSystem(Bytes record, OldBytes old) { Apply(kSystemPlan, record, old); }

void UpgradeIO(Bytes record, OldBytes old) {
  Apply(kIOPlan, record, old);
  // Input 1 (0-based) goes from old +268 to record +340. The Apply call checks the old size again
  // for each channel.
  for (uint32_t k = 0; k < kInputs; ++k)
    Apply(kInputPlan, tune::Bytes(record, kInputsAt + kInput * k, kInput), old, kOldInput * k);
  // Output 1 goes from old 21440 + 1452 = 22892 to record 26252 + 1496 = 27748.
  for (uint32_t k = 0; k < kOutputs; ++k)
    Apply(kOutputPlan, tune::Bytes(record, kOutputsAt + kOutput * k, kOutput), old, kOldOutputsAt + kOldOutput * k);
}

void UpgradeBoost(Bytes record, OldBytes old) { Apply(kBoostPlan, record, old); }
void UpgradeNitrous(Bytes record, OldBytes old) { Apply(kNitrousPlan, record, old); }
void UpgradeTraction(Bytes record, OldBytes old) { Apply(kTractionPlan, record, old); }

void FillBoostSpeedBreakpoints(tune::KVXData& tune) {
  // The System record must already be in its final version-4 form. UpgradeSystem fills these 64
  // bytes from old +1816; run before it, this would copy whatever the record held until then.
  const auto speed = tune::Bytes(std::span<const uint8_t>(tune.system.Span()), 4944, 64);
  auto dst = tune::Bytes(tune.boost.Span(), 2640, 64);
  std::memcpy(dst.data(), speed.data(), 64);
}

std::vector<PlanUse> AllPlans() {
  std::vector<PlanUse> all = BlockCopyPlans();
  // A whole-record plan counts as one element at base 0, so its stride is not needed.
  const auto one = [](const Plan& p) { return PlanUse{&p, p.id, 0, 0, 1}; };
  all.push_back(one(kSystemPlan));
  all.push_back(one(kIOPlan));
  // Sub-record plans carry id 0, so the section is taken from the plan of the record they lie in.
  all.push_back({&kInputPlan, kIOPlan.id, kInputsAt, kInput, kInputs});
  all.push_back({&kOutputPlan, kIOPlan.id, kOutputsAt, kOutput, kOutputs});
  all.push_back(one(kBoostPlan));
  all.push_back(one(kNitrousPlan));
  all.push_back({&kOldStagePlan, kNitrousPlan.id, kStagesAt, kStage, 4});
  // Stages 5 to 8 start at 740 + 4 * 444 = 2516, the first byte of the NewStages row. Base, stride
  // and count here repeat what the rules and UpgradeIO compute and must be changed along with
  // them.
  all.push_back({&kNewStagePlan, kNitrousPlan.id, kStagesAt + 4 * kStage, kStage, 4});
  all.push_back(one(kTractionPlan));
  return all;
}

}  // namespace converter
