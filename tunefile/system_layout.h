/*
 * Everything here is computed while compiling, so a wrong offset, name or type stops the build and
 * no lookup by name is left at run time. Rows and groups are joined first, the layout is built
 * from them, the assertions pin its offsets and sizes, and only then are handles looked up in it.
 * A handle is an offset with an element count and holds no record data, so the reader supplies the
 * bytes. Handles of whole-record fields count from the record's start. Those of a sub-record count
 * from that sub-record and need SubArray::At or a scaling block start added.
 */
#pragma once
// The System section record (its id and size are in the record table) as one layout table, put
// together from the group headers below, and the typed handles on its
// fields that the pages, the tree and the converter read.
#include <array>
#include <cstdint>
#include <string_view>

#include "tunefile/layout_table.h"
#include "tunefile/system_layout_common.h"
#include "tunefile/system_layout_cylinders.h"
#include "tunefile/system_layout_engine.h"
#include "tunefile/system_layout_ignition.h"
#include "tunefile/system_layout_sensors.h"

namespace tune::layout {

// Join copies the parts in argument order and sizes the result from their lengths, so a row added
// to a group header needs no count changed here. The groups are listed in ascending record order,
// with the cylinder rows, which begin at 7176, last.
inline constexpr auto kSystemFields =
    system_detail::Join(kSystemEngineFields, kSystemIgnitionFields, kSystemSensorFields, kSystemCylinderFields);
// Groups, unlike fields, may overlap, because one page can cover others. In the cylinder part,
// page 3341 spans 7176 to 60752, and pages 3342 and 3408 split the same bytes at 42124.
inline constexpr auto kSystemGroups =
    system_detail::Join(kSystemEngineGroups, kSystemIgnitionGroups, kSystemSensorGroups, kSystemCylinderGroups);

// Lookups by name search this layout, while the size assertion on injectionData below indexes
// kSystemFields with the result. Both must therefore hold the same rows in the same order.
inline constexpr Layout kSystemLayout = RecordLayout("SystemSection", SectionId::System, kSystemFields, kSystemGroups);

// This checks the joined table as a whole. The offset assertions after it are still needed, since
// they tie named fields to fixed positions: a row that grew while another shrank by as much could
// leave the total intact and still move the fields in between.
static_assert(Tiles(kSystemLayout));
// Where each group starts, by the record map.
static_assert(OffsetOf(kSystemLayout, "ecuType") == 12);
// The first 12 bytes come before ecuType, whose four bytes end at 16, where this field starts.
static_assert(OffsetOf(kSystemLayout, "cylinderCount") == 16);
// ReadingRef adds kInjectionDataOffset without looking injectionData up. This line ties the
// constant to the row; if the two parted, every tbi and multiport handle would point at bytes
// outside the field's real place.
static_assert(OffsetOf(kSystemLayout, "injectionData") == kInjectionDataOffset);
static_assert(OffsetOf(kSystemLayout, "phaseMapEnabled") == 316);
static_assert(OffsetOf(kSystemLayout, "diPressureXSensor") == 1384);
static_assert(OffsetOf(kSystemLayout, "ignitionType") == 2544);
static_assert(OffsetOf(kSystemLayout, "fan1Enabled") == 3900);
static_assert(OffsetOf(kSystemLayout, "timingRetard") == 4008);
static_assert(OffsetOf(kSystemLayout, "sensorScaling") == 4464);
// From sensorScaling at 4464 to here are 1080 bytes, which is exactly nine blocks of 120. A tenth
// block would run into the closed loop settings.
static_assert(OffsetOf(kSystemLayout, "closedLoopEnabled") == 5544);
// This is the first row of the cylinder part, so the assertion also guards the seam between two
// separately kept headers.
static_assert(OffsetOf(kSystemLayout, "fuelCorrectionTablesEnabled") == 7176);
// One four-byte switch and 16 floats come first: 7176 + 4 + 64 = 7244.
static_assert(OffsetOf(kSystemLayout, "cylinderFuelTables") == 7244);
// The 16 fuel tables end here: 7244 + 16 * 2180 = 42124. Changing the table's size or the number
// of cylinders moves this field and all that follow it.
static_assert(OffsetOf(kSystemLayout, "timingCorrectionTablesEnabled") == 42124);
static_assert(OffsetOf(kSystemLayout, "cylinderTimingTables") == 42192);
// The 16 timing tables end here: 42192 + 16 * 1160 = 60752. The 27 I/O functions take the
// remaining 1836 bytes, 68 each.
static_assert(OffsetOf(kSystemLayout, "ioFunctions") == 60752);
// Both readings of the injection data fit its bytes exactly.
static_assert(kTbiInjectionDataLayout.size == kInjectionDataSize);
// A longer reading would lay its last handles over the fields that follow injectionData, and a
// write through them would change unrelated settings.
static_assert(kMultiportInjectionDataLayout.size == kInjectionDataSize);
// The two assertions above compare the readings with the constant; this one compares the constant
// with the row itself. The index is cast unchecked, but a missing name gives a negative result,
// which becomes a huge index that cannot be evaluated at compile time, so the build still stops.
static_assert(FieldSize(kSystemFields[static_cast<size_t>(FindField(kSystemLayout, "injectionData"))]) ==
              kInjectionDataSize);
// These sizes are also the distances between neighbouring elements, so an error of four bytes
// would put element 1 off by 4, element 2 off by 8, and so on.
static_assert(kTimingRetardInputLayout.size == 140 && kSensorScalingLayout.size == 120);
// The fuel table is 1984 bytes of cells, 124 of x axis, 64 of y axis and 8 of sensors, 2180 in
// all. The timing table is 1024 + 64 + 64 + 8 = 1160.
static_assert(kCylinderFuelTableLayout.size == 2180 && kCylinderTimingTableLayout.size == 1160);

}  // namespace tune::layout

namespace tune::system {

// An array of sub-records in the record: element k starts at At(k).
struct SubArray {
  // Bytes from the start of the System record to element 0. SubArrayOf fills the three members by
  // position and they share one type, so reordering them would compile and silently swap their
  // values.
  uint32_t offset;
  // Number of elements, so valid indices run from 0 to count - 1.
  uint32_t count;
  // Bytes from the start of one element to the start of the next.
  uint32_t stride;
  // There is no range check, so the caller keeps k below count. For the fuel tables At(2) is 7244
  // + 2 * 2180 = 11604, while At(16) is 42124, which is already timingCorrectionTablesEnabled and
  // not a table.
  constexpr uint32_t At(uint32_t k) const { return offset + stride * k; }
};

// Looks a field up by name and turns its row into start, count and stride; "cylinderFuelTables"
// gives 7244, 16 and 2180. Being consteval, it cannot be called with a name known only at run
// time.
consteval SubArray SubArrayOf(std::string_view name) {
  const int i = layout::FindField(layout::kSystemLayout, name);
  // A throw reached during constant evaluation is a compile error, so a misspelt name cannot yield
  // an offset. The test must come before the cast below, which would turn a negative index into a
  // huge one.
  if (i < 0) throw "no such field";
  const layout::Field& f = layout::kSystemLayout.fields[static_cast<size_t>(i)];
  // No element type is checked here, unlike in ReadingRef, so the caller must pair the result with
  // the handles of the matching sub-record.
  return {f.offset, f.count, layout::ElementSize(f)};
}

// Header, ECU configuration, engine and direct injection.
inline constexpr auto ecuType = layout::RefOf<int32_t>(layout::kSystemLayout, "ecuType");
// This is the value stored in the tune. The per-cylinder arrays do not shrink with it: they keep
// layout::kCylinderCount, that is 16, entries, and their offsets stay fixed.
inline constexpr auto cylinderCount = layout::RefOf<uint32_t>(layout::kSystemLayout, "cylinderCount");
inline constexpr auto displacement = layout::RefOf<float>(layout::kSystemLayout, "displacement");
inline constexpr auto clearFloodTps = layout::RefOf<float>(layout::kSystemLayout, "clearFloodTps");
inline constexpr auto loadSensing = layout::RefOf<int32_t>(layout::kSystemLayout, "loadSensing");
inline constexpr auto widebandSensorType = layout::RefOf<int32_t>(layout::kSystemLayout, "widebandSensorType");
inline constexpr auto widebandSensorCount = layout::RefOf<uint32_t>(layout::kSystemLayout, "widebandSensorCount");
inline constexpr auto fuelType = layout::RefOf<int32_t>(layout::kSystemLayout, "fuelType");
inline constexpr auto injectionType = layout::RefOf<int32_t>(layout::kSystemLayout, "injectionType");
inline constexpr auto fuelPumpPrime = layout::RefOf<float>(layout::kSystemLayout, "fuelPumpPrime");
inline constexpr auto actualSystemPressure = layout::RefOf<float>(layout::kSystemLayout, "actualSystemPressure");
inline constexpr auto minInjectorOpeningTime = layout::RefOf<float>(layout::kSystemLayout, "minInjectorOpeningTime");
inline constexpr auto injectorSet1OffTime = layout::RefOf<float>(layout::kSystemLayout, "injectorSet1OffTime");
inline constexpr auto injectorSet2OffTime = layout::RefOf<float>(layout::kSystemLayout, "injectorSet2OffTime");
inline constexpr auto injectorSet3OffTime = layout::RefOf<float>(layout::kSystemLayout, "injectorSet3OffTime");
// The raw bytes, for handling the block whole. The tbi and multiport handles below address these
// same bytes, so a write through any of the three shows through the others.
inline constexpr auto injectionData = layout::RefOf<uint8_t>(layout::kSystemLayout, "injectionData");
inline constexpr auto phaseMapEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "phaseMapEnabled");
inline constexpr auto camIntakeOpen = layout::RefOf<float>(layout::kSystemLayout, "camIntakeOpen");
inline constexpr auto camIntakeClose = layout::RefOf<float>(layout::kSystemLayout, "camIntakeClose");
inline constexpr auto camExhaustOpen = layout::RefOf<float>(layout::kSystemLayout, "camExhaustOpen");
inline constexpr auto camExhaustClose = layout::RefOf<float>(layout::kSystemLayout, "camExhaustClose");
inline constexpr auto camAdvanceRetard = layout::RefOf<float>(layout::kSystemLayout, "camAdvanceRetard");
inline constexpr auto injectorPlacement = layout::RefOf<float>(layout::kSystemLayout, "injectorPlacement");
inline constexpr auto injectorPhaseOffset = layout::RefOf<float>(layout::kSystemLayout, "injectorPhaseOffset");
inline constexpr auto phaseMap = layout::RefOf<float>(layout::kSystemLayout, "phaseMap");
inline constexpr auto widebandAveraging = layout::RefOf<int32_t>(layout::kSystemLayout, "widebandAveraging");
inline constexpr auto fuelPrimeEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "fuelPrimeEnabled");
inline constexpr auto fuelPrimePercent = layout::RefOf<float>(layout::kSystemLayout, "fuelPrimePercent");
inline constexpr auto diPressureXSensor = layout::RefOf<int32_t>(layout::kSystemLayout, "diPressureXSensor");
inline constexpr auto diPressureYSensor = layout::RefOf<int32_t>(layout::kSystemLayout, "diPressureYSensor");
// An array field has one handle for all its elements; the handle carries the total count but not
// the number of columns, which code that addresses single cells must know by itself.
inline constexpr auto diPressureTable = layout::RefOf<float>(layout::kSystemLayout, "diPressureTable");
inline constexpr auto diPressureXAxis = layout::RefOf<float>(layout::kSystemLayout, "diPressureXAxis");
inline constexpr auto diPressureYAxis = layout::RefOf<float>(layout::kSystemLayout, "diPressureYAxis");

// Ignition and basic I/O.
inline constexpr auto ignitionType = layout::RefOf<int32_t>(layout::kSystemLayout, "ignitionType");
inline constexpr auto referenceAngle = layout::RefOf<float>(layout::kSystemLayout, "referenceAngle");
inline constexpr auto inductiveDelay = layout::RefOf<float>(layout::kSystemLayout, "inductiveDelay");
inline constexpr auto ignitionTimingOffset = layout::RefOf<float>(layout::kSystemLayout, "ignitionTimingOffset");
inline constexpr auto crankType = layout::RefOf<int32_t>(layout::kSystemLayout, "crankType");
inline constexpr auto crankSensorType = layout::RefOf<int32_t>(layout::kSystemLayout, "crankSensorType");
inline constexpr auto crankTdcTooth = layout::RefOf<float>(layout::kSystemLayout, "crankTdcTooth");
inline constexpr auto camType = layout::RefOf<int32_t>(layout::kSystemLayout, "camType");
inline constexpr auto camSensorType = layout::RefOf<int32_t>(layout::kSystemLayout, "camSensorType");
inline constexpr auto ignitionOutputType = layout::RefOf<int32_t>(layout::kSystemLayout, "ignitionOutputType");
inline constexpr auto dwellTime = layout::RefOf<float>(layout::kSystemLayout, "dwellTime");
inline constexpr auto dwellTableEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "dwellTableEnabled");
inline constexpr auto dwellXSensor = layout::RefOf<int32_t>(layout::kSystemLayout, "dwellXSensor");
inline constexpr auto dwellYSensor = layout::RefOf<int32_t>(layout::kSystemLayout, "dwellYSensor");
inline constexpr auto dwellTable = layout::RefOf<float>(layout::kSystemLayout, "dwellTable");
inline constexpr auto dwellXAxis = layout::RefOf<float>(layout::kSystemLayout, "dwellXAxis");
inline constexpr auto dwellYAxis = layout::RefOf<float>(layout::kSystemLayout, "dwellYAxis");
inline constexpr auto firingOrder = layout::RefOf<int32_t>(layout::kSystemLayout, "firingOrder");
inline constexpr auto crankTiming = layout::RefOf<float>(layout::kSystemLayout, "crankTiming");
inline constexpr auto crankToRunRpm = layout::RefOf<float>(layout::kSystemLayout, "crankToRunRpm");
inline constexpr auto mainOverRevType = layout::RefOf<int32_t>(layout::kSystemLayout, "mainOverRevType");
inline constexpr auto mainOverRevHighRpm = layout::RefOf<float>(layout::kSystemLayout, "mainOverRevHighRpm");
inline constexpr auto mainOverRevLowRpm = layout::RefOf<float>(layout::kSystemLayout, "mainOverRevLowRpm");
inline constexpr auto revLimiter1Enabled = layout::RefOf<int32_t>(layout::kSystemLayout, "revLimiter1Enabled");
inline constexpr auto revLimiter1Type = layout::RefOf<int32_t>(layout::kSystemLayout, "revLimiter1Type");
inline constexpr auto revLimiter1OnRpm = layout::RefOf<float>(layout::kSystemLayout, "revLimiter1OnRpm");
inline constexpr auto revLimiter1OffRpm = layout::RefOf<float>(layout::kSystemLayout, "revLimiter1OffRpm");
inline constexpr auto revLimiter2Enabled = layout::RefOf<int32_t>(layout::kSystemLayout, "revLimiter2Enabled");
inline constexpr auto revLimiter2Type = layout::RefOf<int32_t>(layout::kSystemLayout, "revLimiter2Type");
inline constexpr auto revLimiter2OnRpm = layout::RefOf<float>(layout::kSystemLayout, "revLimiter2OnRpm");
inline constexpr auto revLimiter2OffRpm = layout::RefOf<float>(layout::kSystemLayout, "revLimiter2OffRpm");
inline constexpr auto knockSensorType = layout::RefOf<int32_t>(layout::kSystemLayout, "knockSensorType");
inline constexpr auto knockSensorCount = layout::RefOf<uint32_t>(layout::kSystemLayout, "knockSensorCount");
inline constexpr auto knockSensitivity = layout::RefOf<uint32_t>(layout::kSystemLayout, "knockSensitivity");
inline constexpr auto knockFrequency = layout::RefOf<float>(layout::kSystemLayout, "knockFrequency");
inline constexpr auto crankMinSignalVoltage = layout::RefOf<float>(layout::kSystemLayout, "crankMinSignalVoltage");
inline constexpr auto camMinSignalVoltage = layout::RefOf<float>(layout::kSystemLayout, "camMinSignalVoltage");
inline constexpr auto crankFiltering = layout::RefOf<uint32_t>(layout::kSystemLayout, "crankFiltering");
inline constexpr auto camFiltering = layout::RefOf<uint32_t>(layout::kSystemLayout, "camFiltering");
inline constexpr auto fan1Enabled = layout::RefOf<int32_t>(layout::kSystemLayout, "fan1Enabled");
inline constexpr auto fan1On = layout::RefOf<float>(layout::kSystemLayout, "fan1On");
inline constexpr auto fan1Off = layout::RefOf<float>(layout::kSystemLayout, "fan1Off");
inline constexpr auto fan2Enabled = layout::RefOf<int32_t>(layout::kSystemLayout, "fan2Enabled");
inline constexpr auto fan2On = layout::RefOf<float>(layout::kSystemLayout, "fan2On");
inline constexpr auto fan2Off = layout::RefOf<float>(layout::kSystemLayout, "fan2Off");
inline constexpr auto secondPumpEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "secondPumpEnabled");
inline constexpr auto secondPumpTps = layout::RefOf<float>(layout::kSystemLayout, "secondPumpTps");
inline constexpr auto secondPumpRpm = layout::RefOf<float>(layout::kSystemLayout, "secondPumpRpm");
inline constexpr auto secondPumpMap = layout::RefOf<float>(layout::kSystemLayout, "secondPumpMap");
inline constexpr auto acShutdownEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "acShutdownEnabled");
inline constexpr auto acShutdownMaxTps = layout::RefOf<float>(layout::kSystemLayout, "acShutdownMaxTps");
inline constexpr auto acShutdownMaxCoolant = layout::RefOf<float>(layout::kSystemLayout, "acShutdownMaxCoolant");
inline constexpr auto iacKickEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "iacKickEnabled");
inline constexpr auto iacKick = layout::RefOf<float>(layout::kSystemLayout, "iacKick");
inline constexpr auto canBus1Type = layout::RefOf<int32_t>(layout::kSystemLayout, "canBus1Type");
inline constexpr auto canBus2Type = layout::RefOf<int32_t>(layout::kSystemLayout, "canBus2Type");
inline constexpr auto tccOutputEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "tccOutputEnabled");
inline constexpr auto tccMinTps = layout::RefOf<float>(layout::kSystemLayout, "tccMinTps");
inline constexpr auto tccMinRpm = layout::RefOf<float>(layout::kSystemLayout, "tccMinRpm");
inline constexpr auto tccWotUnlockTps = layout::RefOf<float>(layout::kSystemLayout, "tccWotUnlockTps");
inline constexpr auto tccWotUnlockMap = layout::RefOf<float>(layout::kSystemLayout, "tccWotUnlockMap");
inline constexpr auto tccWotUnlockTime = layout::RefOf<float>(layout::kSystemLayout, "tccWotUnlockTime");
// The three unlock switches are stored apart from their thresholds above, so changing a switch
// through its handle leaves the threshold's value in the record.
inline constexpr auto tccWotUnlockTpsEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "tccWotUnlockTpsEnabled");
inline constexpr auto tccWotUnlockMapEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "tccWotUnlockMapEnabled");
inline constexpr auto tccWotUnlockTimeEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "tccWotUnlockTimeEnabled");
inline constexpr auto tccMinCoolant = layout::RefOf<float>(layout::kSystemLayout, "tccMinCoolant");
inline constexpr auto logInputEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "logInputEnabled");
inline constexpr auto logStartMethod = layout::RefOf<int32_t>(layout::kSystemLayout, "logStartMethod");
inline constexpr auto logRate = layout::RefOf<uint32_t>(layout::kSystemLayout, "logRate");
inline constexpr auto maxLogTime = layout::RefOf<uint32_t>(layout::kSystemLayout, "maxLogTime");
inline constexpr auto logTriggerChannel = layout::RefOf<int32_t>(layout::kSystemLayout, "logTriggerChannel");
inline constexpr auto logTriggerAbove = layout::RefOf<int32_t>(layout::kSystemLayout, "logTriggerAbove");
inline constexpr auto logTriggerPoint = layout::RefOf<float>(layout::kSystemLayout, "logTriggerPoint");
inline constexpr auto logType = layout::RefOf<int32_t>(layout::kSystemLayout, "logType");
// Unsigned, while logType just above is signed, so code that treats both as choices has to accept
// both handle types.
inline constexpr auto diagnosticType = layout::RefOf<uint32_t>(layout::kSystemLayout, "diagnosticType");
// Add an offset from namespace retard to At(k). Element 1 starts at 4008 + 140 = 4148.
inline constexpr SubArray timingRetard = SubArrayOf("timingRetard");

// Closed loop and learn.
inline constexpr auto closedLoopEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "closedLoopEnabled");
// Switches take four bytes each as int32_t, so they must be read and written at that width; the
// thresholds they go with are separate floats further down.
inline constexpr auto closedLoopRpmEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "closedLoopRpmEnabled");
inline constexpr auto closedLoopTpsEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "closedLoopTpsEnabled");
inline constexpr auto openLoopTpsEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "openLoopTpsEnabled");
inline constexpr auto closedLoopCoolantEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "closedLoopCoolantEnabled");
inline constexpr auto closedLoopRpm = layout::RefOf<float>(layout::kSystemLayout, "closedLoopRpm");
inline constexpr auto closedLoopTps = layout::RefOf<float>(layout::kSystemLayout, "closedLoopTps");
inline constexpr auto openLoopTps = layout::RefOf<float>(layout::kSystemLayout, "openLoopTps");
inline constexpr auto closedLoopMinCoolant = layout::RefOf<float>(layout::kSystemLayout, "closedLoopMinCoolant");
inline constexpr auto advancedControl = layout::RefOf<int32_t>(layout::kSystemLayout, "advancedControl");
inline constexpr auto closedLoopPositiveLimits = layout::RefOf<float>(layout::kSystemLayout, "closedLoopPositiveLimits");
inline constexpr auto closedLoopNegativeLimits = layout::RefOf<float>(layout::kSystemLayout, "closedLoopNegativeLimits");
inline constexpr auto advancedBaseP = layout::RefOf<float>(layout::kSystemLayout, "advancedBaseP");
inline constexpr auto advancedBaseI = layout::RefOf<float>(layout::kSystemLayout, "advancedBaseI");
inline constexpr auto leanOffsetToEnable = layout::RefOf<float>(layout::kSystemLayout, "leanOffsetToEnable");
inline constexpr auto leanGainP = layout::RefOf<float>(layout::kSystemLayout, "leanGainP");
inline constexpr auto leanGainI = layout::RefOf<float>(layout::kSystemLayout, "leanGainI");
inline constexpr auto richOffsetToEnable = layout::RefOf<float>(layout::kSystemLayout, "richOffsetToEnable");
inline constexpr auto richGainP = layout::RefOf<float>(layout::kSystemLayout, "richGainP");
inline constexpr auto richGainI = layout::RefOf<float>(layout::kSystemLayout, "richGainI");
inline constexpr auto learnGainMultiplier = layout::RefOf<float>(layout::kSystemLayout, "learnGainMultiplier");
inline constexpr auto learnEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "learnEnabled");
inline constexpr auto learnRpmEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "learnRpmEnabled");
inline constexpr auto learnTpsEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "learnTpsEnabled");
inline constexpr auto baseFuelLearnGain = layout::RefOf<float>(layout::kSystemLayout, "baseFuelLearnGain");
inline constexpr auto learnRpm = layout::RefOf<float>(layout::kSystemLayout, "learnRpm");
inline constexpr auto learnTps = layout::RefOf<float>(layout::kSystemLayout, "learnTps");
inline constexpr auto learnPositiveLimits = layout::RefOf<float>(layout::kSystemLayout, "learnPositiveLimits");
inline constexpr auto learnNegativeLimits = layout::RefOf<float>(layout::kSystemLayout, "learnNegativeLimits");

// Individual cylinders.
inline constexpr auto fuelCorrectionTablesEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "fuelCorrectionTablesEnabled");
// Indexed from zero, so entry k belongs to the same cylinder as cylinderFuelTables.At(k). The 16
// floats run from 7180 up to 7244, and entry 3 is at 7192.
inline constexpr auto cylinderFuelCorrection = layout::RefOf<float>(layout::kSystemLayout, "cylinderFuelCorrection");
inline constexpr auto timingCorrectionTablesEnabled = layout::RefOf<int32_t>(layout::kSystemLayout, "timingCorrectionTablesEnabled");
// The 16 floats run from 42128 up to 42192, indexed like the fuel corrections.
inline constexpr auto cylinderTimingCorrection = layout::RefOf<float>(layout::kSystemLayout, "cylinderTimingCorrection");
// Combine with namespace fueltable only: ySensor of element 2 is at 7244 + 2 * 2180 + 2176 =
// 13780. The timingtable offsets have the same names but other values.
inline constexpr SubArray cylinderFuelTables = SubArrayOf("cylinderFuelTables");
// Combine with namespace timingtable. The last element, 15, starts at 42192 + 15 * 1160 = 59592
// and ends at 60752, where the I/O functions begin.
inline constexpr SubArray cylinderTimingTables = SubArrayOf("cylinderTimingTables");

// The 27 I/O functions (offsets inside one: io_function.h).
inline constexpr SubArray ioFunctions = SubArrayOf("ioFunctions");

// Sensor scaling: block k of sensorScaling, named by sensor.
inline constexpr SubArray sensorScaling = SubArrayOf("sensorScaling");
// The enumerator's number is used directly as the block index, so the order of SensorBlock must
// follow the order of the blocks in the record; renumbering it would silently give one sensor
// another's scaling. This is constexpr and not consteval, so it also serves a sensor chosen at run
// time.
constexpr uint32_t ScalingBlock(layout::SensorBlock s) { return sensorScaling.At(static_cast<uint32_t>(s)); }
// The block starts are plain offsets from the record's start, without type or count. Add the
// offset of a handle from namespace scaling to reach a value.
inline constexpr uint32_t tpsScaling = ScalingBlock(layout::SensorBlock::Tps);
inline constexpr uint32_t mapScaling = ScalingBlock(layout::SensorBlock::Map);
inline constexpr uint32_t ctsScaling = ScalingBlock(layout::SensorBlock::Cts);
inline constexpr uint32_t matScaling = ScalingBlock(layout::SensorBlock::Mat);
inline constexpr uint32_t speedScaling = ScalingBlock(layout::SensorBlock::Speed);
inline constexpr uint32_t rpmScaling = ScalingBlock(layout::SensorBlock::Rpm);
inline constexpr uint32_t batteryScaling = ScalingBlock(layout::SensorBlock::Battery);
inline constexpr uint32_t oilPressureScaling = ScalingBlock(layout::SensorBlock::OilPressure);
inline constexpr uint32_t fuelPressureScaling = ScalingBlock(layout::SensorBlock::FuelPressure);

// The two readings of injectionData, with offsets from the record's start.
// The lookup of RefOf, spelled out: clang 14 refuses a consteval template that
// passes its own parameters on to another consteval template.
template <class T>
consteval layout::Ref<T> ReadingRef(const layout::Layout& reading, std::string_view name) {
  // The name is searched in the reading's own table, not in kSystemLayout, where the whole block
  // is a single byte field.
  const int i = layout::FindField(reading, name);
  if (i < 0) throw "no such field";
  const layout::Field& f = reading.fields[static_cast<size_t>(i)];
  // The same four bytes can pass as an integer or a float, so a wrong T would otherwise go
  // unnoticed and yield nonsense values.
  if (!layout::TypeMatches<T>(f.type)) throw "field has another type";
  // Offsets inside a reading start at zero; adding the block's position makes the handle usable on
  // the whole record, like those from RefOf. The count is passed through, so an array in the
  // reading stays an array.
  return {layout::kInjectionDataOffset + f.offset, f.count};
}
namespace tbi {
// These handles make sense only while the block holds the TBI reading. Nothing in their type says
// so, so the caller must know which reading applies before using them.
inline constexpr auto tbiSystemType = ReadingRef<int32_t>(layout::kTbiInjectionDataLayout, "tbiSystemType");
inline constexpr auto tbiInjectorType = ReadingRef<int32_t>(layout::kTbiInjectionDataLayout, "tbiInjectorType");
inline constexpr auto injectorsPerTbiUnit = ReadingRef<uint32_t>(layout::kTbiInjectionDataLayout, "injectorsPerTbiUnit");
inline constexpr auto tbiRatedFlow = ReadingRef<float>(layout::kTbiInjectionDataLayout, "tbiRatedFlow");
inline constexpr auto tbiRatedPressure = ReadingRef<float>(layout::kTbiInjectionDataLayout, "tbiRatedPressure");
inline constexpr auto tbi24Switch = ReadingRef<float>(layout::kTbiInjectionDataLayout, "tbi24Switch");
inline constexpr auto dualTbiCheck = ReadingRef<int32_t>(layout::kTbiInjectionDataLayout, "dualTbiCheck");
inline constexpr auto progressiveLinkageCheck = ReadingRef<int32_t>(layout::kTbiInjectionDataLayout, "progressiveLinkageCheck");
}  // namespace tbi
namespace multiport {
// These lie over the same bytes as the tbi handles. Writing one reading destroys values of the
// other, so switching readings means filling the block anew, not changing a single field.
inline constexpr auto multiportSystemType = ReadingRef<int32_t>(layout::kMultiportInjectionDataLayout, "multiportSystemType");
inline constexpr auto injectorSetCount = ReadingRef<uint32_t>(layout::kMultiportInjectionDataLayout, "injectorSetCount");
inline constexpr auto injectorEndAngle = ReadingRef<float>(layout::kMultiportInjectionDataLayout, "injectorEndAngle");
inline constexpr auto injectionStrategy = ReadingRef<int32_t>(layout::kMultiportInjectionDataLayout, "injectionStrategy");
inline constexpr auto injectorSetType = ReadingRef<int32_t>(layout::kMultiportInjectionDataLayout, "injectorSetType");
inline constexpr auto injectorSetRatedFlow = ReadingRef<float>(layout::kMultiportInjectionDataLayout, "injectorSetRatedFlow");
inline constexpr auto injectorSetRatedPressure = ReadingRef<float>(layout::kMultiportInjectionDataLayout, "injectorSetRatedPressure");
inline constexpr auto injectorSet2DutyCycle = ReadingRef<float>(layout::kMultiportInjectionDataLayout, "injectorSet2DutyCycle");
inline constexpr auto injectorSet3DutyCycle = ReadingRef<float>(layout::kMultiportInjectionDataLayout, "injectorSet3DutyCycle");
inline constexpr auto injectorSet1MaxDutyCycle = ReadingRef<float>(layout::kMultiportInjectionDataLayout, "injectorSet1MaxDutyCycle");
}  // namespace multiport

// Fields of the sub-records, with offsets from the sub-record's start.
namespace retard {
// Used alone, this would address the start of the System record instead of a retard input; the
// element's start from timingRetard.At(k) has to be added first.
inline constexpr auto enabled = layout::RefOf<int32_t>(layout::kTimingRetardInputLayout, "enabled");
inline constexpr auto activation = layout::RefOf<int32_t>(layout::kTimingRetardInputLayout, "activation");
inline constexpr auto axisKind = layout::RefOf<int32_t>(layout::kTimingRetardInputLayout, "axisKind");
inline constexpr auto retard = layout::RefOf<float>(layout::kTimingRetardInputLayout, "retard");
inline constexpr auto breakpoints = layout::RefOf<float>(layout::kTimingRetardInputLayout, "breakpoints");
}  // namespace retard
namespace scaling {
// Relative to one 120-byte block, so the same handle serves all nine sensors once a start such as
// tpsScaling is added.
inline constexpr auto breakpoints = layout::RefOf<float>(layout::kSensorScalingLayout, "breakpoints");
inline constexpr auto sensorMin = layout::RefOf<float>(layout::kSensorScalingLayout, "sensorMin");
inline constexpr auto sensorMax = layout::RefOf<float>(layout::kSensorScalingLayout, "sensorMax");
inline constexpr auto displayMin = layout::RefOf<float>(layout::kSensorScalingLayout, "displayMin");
inline constexpr auto displayMax = layout::RefOf<float>(layout::kSensorScalingLayout, "displayMax");
inline constexpr auto normalMin = layout::RefOf<float>(layout::kSensorScalingLayout, "normalMin");
inline constexpr auto normalMax = layout::RefOf<float>(layout::kSensorScalingLayout, "normalMax");
inline constexpr auto cautionMin = layout::RefOf<float>(layout::kSensorScalingLayout, "cautionMin");
inline constexpr auto cautionMax = layout::RefOf<float>(layout::kSensorScalingLayout, "cautionMax");
inline constexpr auto pcCautionOutput = layout::RefOf<int32_t>(layout::kSensorScalingLayout, "pcCautionOutput");
inline constexpr auto switchedCautionOutput = layout::RefOf<int32_t>(layout::kSensorScalingLayout, "switchedCautionOutput");
inline constexpr auto pcWarningOutput = layout::RefOf<int32_t>(layout::kSensorScalingLayout, "pcWarningOutput");
inline constexpr auto switchedWarningOutput = layout::RefOf<int32_t>(layout::kSensorScalingLayout, "switchedWarningOutput");
inline constexpr auto warningTimingOffsetEnabled = layout::RefOf<int32_t>(layout::kSensorScalingLayout, "warningTimingOffsetEnabled");
inline constexpr auto timingOffset = layout::RefOf<float>(layout::kSensorScalingLayout, "timingOffset");
}  // namespace scaling
namespace fueltable {
// Rows are 31 cells wide, even though the defaults fill only 16 of them. Row 2, column 5 is
// therefore cell 2 * 31 + 5 = 67, at byte 268 of the table; a width of 16 would land in the wrong
// row.
inline constexpr auto cells = layout::RefOf<float>(layout::kCylinderFuelTableLayout, "cells");
// Has 31 points, one per column, and starts right after the cells, at 16 * 31 * 4 = 1984. The y
// axis has only 16.
inline constexpr auto xAxis = layout::RefOf<float>(layout::kCylinderFuelTableLayout, "xAxis");
inline constexpr auto yAxis = layout::RefOf<float>(layout::kCylinderFuelTableLayout, "yAxis");
// Lies just past the 2172 bytes that the table's own page covers, so a change of sensor belongs to
// a separate page and does not show in that one.
inline constexpr auto xSensor = layout::RefOf<int32_t>(layout::kCylinderFuelTableLayout, "xSensor");
inline constexpr auto ySensor = layout::RefOf<int32_t>(layout::kCylinderFuelTableLayout, "ySensor");
}  // namespace fueltable
namespace timingtable {
// Rows here are 16 cells wide, so row 2, column 5 is cell 37, not 67 as in a fuel table. Code
// shared by both kinds of table must take the width as a parameter.
inline constexpr auto cells = layout::RefOf<float>(layout::kCylinderTimingTableLayout, "cells");
inline constexpr auto xAxis = layout::RefOf<float>(layout::kCylinderTimingTableLayout, "xAxis");
inline constexpr auto yAxis = layout::RefOf<float>(layout::kCylinderTimingTableLayout, "yAxis");
// At 1152 here but at 2172 in a fuel table. The two handles have the same type, so the compiler
// does not catch a mix-up.
inline constexpr auto xSensor = layout::RefOf<int32_t>(layout::kCylinderTimingTableLayout, "xSensor");
inline constexpr auto ySensor = layout::RefOf<int32_t>(layout::kCylinderTimingTableLayout, "ySensor");
}  // namespace timingtable

}  // namespace tune::system
