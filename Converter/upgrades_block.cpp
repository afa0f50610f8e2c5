// Upgrades that build the version-4 record from blocks of the old one.
#include <array>

#include "Converter/legacy_format.h"
#include "Converter/upgrades.h"

namespace converter {
namespace {

// The old size is given twice because a whole-record plan counts its relative offsets in the full
// old record. The new size comes from the record table, so Valid measures the rows against that.
constexpr Plan MakePlan(const char* name, tune::SectionId id, uint32_t oldSize, std::span<const Step> steps) {
  return {name, static_cast<int32_t>(id), tune::Record(id).size, oldSize, oldSize, steps};
}

// Old global record: flags of slots 0-10 at +0, their names at +44 (260 apart),
// tune name +2904, comment +3164, slot 11 flag +4188 and name +4192; no slot 12.
consteval std::array<Step, 29> GlobalSteps() {
  // 3 rows, 11 slots of 2 rows and 4 closing rows make 29. A missing row would leave a zeroed Step
  // at the end, whose first = 0 breaks the ascending order Valid asks for.
  std::array<Step, 29> s{};
  size_t n = 0;
  s[n++] = Header();
  s[n++] = Text(12, 271, 2904, 3163);
  s[n++] = Text(272, 1295, 3164, 4187);
  for (uint32_t k = 0; k <= 10; ++k) {
    // Flags and names were two separate arrays and now alternate, 4 + 260 = 264 bytes a slot. For
    // k = 10 the flag goes from old +40 to +3936 and the name from old +2644..+2903 to
    // +3940..+4199.
    s[n++] = Copy(1296 + 264 * k, 1299 + 264 * k, 4 * k, 4 * k + 3);
    s[n++] = Text(1300 + 264 * k, 1559 + 264 * k, 44 + 260 * k, 303 + 260 * k);
  }
  // Slot 11 continues the 264-byte spacing (1296 + 264 * 11 = 4200) but lay apart in the old
  // record, so the loop cannot reach it.
  s[n++] = Copy(4200, 4203, 4188, 4191);
  s[n++] = Text(4204, 4463, 4192, 4451);
  s[n++] = Int(4464, 4467, 0);
  s[n++] = FixedText(4468, 4727, "");
  return s;
}
// A named constant, since the plan holds only a span of the rows.
constexpr auto kGlobalSteps = GlobalSteps();
constexpr Plan kGlobalPlan = MakePlan("UpgradeGlobal", tune::SectionId::Global, kOldGlobal, kGlobalSteps);

// Old +9380..+9891 and +9976..+9999 have no place in the new record and are dropped. The negated
// range is 128 floats.
constexpr Step kFuelSteps[] = {
    Header(),
    Copy(12, 8879, 0, 8867),
    Negate(8880, 9391, 8868, 9379),
    Copy(9392, 9475, 9892, 9975),
    Copy(9476, 10955, 10000, 11479),
};
constexpr Plan kFuelPlan = MakePlan("UpgradeFuel", tune::SectionId::Fuel, kOldFuel, kFuelSteps);

constexpr Step kSparkSteps[] = {
    Header(),
    Copy(12, 4371, 0, 4359),
    Copy(4372, 4499, 4392, 4519),
};
constexpr Plan kSparkPlan = MakePlan("UpgradeSpark", tune::SectionId::Spark, kOldSpark, kSparkSteps);

// The destinations close up without gaps while the old offsets jump: old +12..+19, for one, is
// dropped.
constexpr Step kIdleSteps[] = {
    Header(),
    Copy(12, 23, 0, 11),     Copy(24, 35, 20, 31),    Copy(36, 71, 56, 91),    Copy(72, 75, 108, 111),
    Copy(76, 79, 116, 119),  Copy(80, 83, 120, 123),  Copy(84, 87, 124, 127),  Copy(88, 95, 144, 151),
    Copy(96, 223, 232, 359), Copy(224, 291, 424, 491),
};
constexpr Plan kIdlePlan = MakePlan("UpgradeIdle", tune::SectionId::Idle, kOldIdle, kIdleSteps);

// Five old sensor blocks of 148 bytes; the first 140 of each are kept.
constexpr Step kSensorSteps[] = {
    Header(),
    Copy(12, 151, 0, 139),
    Copy(152, 291, 148, 287),
    Copy(292, 431, 296, 435),
    Copy(432, 571, 444, 583),
    Copy(572, 711, 592, 731),
};
// Block k goes from old 148 * k to 12 + 140 * k, so the last one moves from +592 to +572.
constexpr Plan kSensorPlan = MakePlan("UpgradeSensor", tune::SectionId::Sensor, kOldSensor, kSensorSteps);

constexpr Step kWMSteps[] = {
    Header(),
    Copy(12, 51, 0, 39),
    Copy(52, 1611, 76, 1635),
};
constexpr Plan kWMPlan = MakePlan("UpgradeWaterMethanol", tune::SectionId::WM, kOldWM, kWMSteps);

// The seven WOT upshift RPMs lie 8 bytes apart in the old record.
constexpr Step kTransmissionSteps[] = {
    Header(),
    Copy(12, 99, 0, 87),
    Copy(100, 995, 144, 1039),
    Copy(996, 999, 1040, 1043),
    Copy(1000, 1003, 1048, 1051),
    Copy(1004, 1007, 1056, 1059),
    Copy(1008, 1011, 1064, 1067),
    Copy(1012, 1015, 1072, 1075),
    Copy(1016, 1019, 1080, 1083),
    Copy(1020, 1023, 1088, 1091),
    Copy(1024, 2139, 1096, 2211),
    Copy(2140, 2291, 2240, 2391),
    Copy(2292, 2739, 2424, 2871),
    Copy(2740, 3011, 3896, 4167),
};
// Upshift k goes from old 1040 + 8 * k to 996 + 4 * k; the seventh moves from +1088 to +1020.
constexpr Plan kTransmissionPlan =
    MakePlan("UpgradeTransmission", tune::SectionId::Transmission, kOldTransmission, kTransmissionSteps);

constexpr Step kDBWSteps[] = {
    Header(),
    Copy(12, 35, 0, 23),
    Copy(36, 99, 72, 135),
    Copy(100, 847, 264, 1011),
};
constexpr Plan kDBWPlan = MakePlan("UpgradeDriveByWire", tune::SectionId::DBW, kOldDBW, kDBWSteps);

// A wrong row stops the build here. Valid accepts gaps between destinations, though, so a range
// left out by mistake is not reported.
static_assert(Valid(kGlobalPlan));
static_assert(Valid(kFuelPlan));
static_assert(Valid(kSparkPlan));
static_assert(Valid(kIdlePlan));
static_assert(Valid(kSensorPlan));
static_assert(Valid(kWMPlan));
static_assert(Valid(kTransmissionPlan));
static_assert(Valid(kDBWPlan));

}  // namespace

void UpgradeGlobal(Bytes record, OldBytes old) { Apply(kGlobalPlan, record, old); }
void UpgradeFuel(Bytes record, OldBytes old) { Apply(kFuelPlan, record, old); }
void UpgradeSpark(Bytes record, OldBytes old) { Apply(kSparkPlan, record, old); }
void UpgradeIdle(Bytes record, OldBytes old) { Apply(kIdlePlan, record, old); }
void UpgradeSensor(Bytes record, OldBytes old) { Apply(kSensorPlan, record, old); }
void UpgradeWaterMethanol(Bytes record, OldBytes old) { Apply(kWMPlan, record, old); }
void UpgradeTransmission(Bytes record, OldBytes old) { Apply(kTransmissionPlan, record, old); }
void UpgradeDriveByWire(Bytes record, OldBytes old) { Apply(kDBWPlan, record, old); }

// Outside the unnamed namespace because AllPlans in upgrades_generated.cpp links to it. The lambda
// takes its plan by reference, so the stored pointer is to the constant itself and stays valid.
std::vector<PlanUse> BlockCopyPlans() {
  auto one = [](const Plan& p) { return PlanUse{&p, p.id, 0, 0, 1}; };
  return {one(kGlobalPlan), one(kFuelPlan), one(kSparkPlan), one(kIdlePlan),
          one(kSensorPlan), one(kWMPlan),   one(kTransmissionPlan), one(kDBWPlan)};
}

}  // namespace converter
