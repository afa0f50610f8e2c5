#pragma once
// Upgrades of legacy records of versions 1 to 3 to the version-4 records.
// Each takes the version-4 record of its type (written) and the old record's
// bytes (read only, exactly the old size), writes the header first and never
// clears the record: a byte no rule writes keeps what the tune held.
#include <cstdint>
#include <span>
#include <vector>

#include "tunefile/kvx_data.h"
#include "Converter/upgrade_plan.h"

namespace converter {

using Bytes = std::span<uint8_t>;
using OldBytes = std::span<const uint8_t>;

void UpgradeGlobal(Bytes record, OldBytes old);
void UpgradeFuel(Bytes record, OldBytes old);
void UpgradeSpark(Bytes record, OldBytes old);
void UpgradeIdle(Bytes record, OldBytes old);
void UpgradeSensor(Bytes record, OldBytes old);
void UpgradeWaterMethanol(Bytes record, OldBytes old);
void UpgradeTransmission(Bytes record, OldBytes old);
void UpgradeDriveByWire(Bytes record, OldBytes old);

void UpgradeSystem(Bytes record, OldBytes old);
void UpgradeIO(Bytes record, OldBytes old);
// The boost vs speed breakpoints are left for FillBoostSpeedBreakpoints, which
// the converter runs once all of the tune's files are loaded.
void UpgradeBoost(Bytes record, OldBytes old);
void UpgradeNitrous(Bytes record, OldBytes old);
void UpgradeTraction(Bytes record, OldBytes old);

// BoostSection+2640..+2703 = the speed sensor's scaling table of the same
// tune's System record (SystemSection+4944..+5007).
void FillBoostSpeedBreakpoints(tune::KVXData& tune);

// Named rules whose result depends on a field of the old record.
namespace rules {
bool IsTbi(OldBytes old);            // injection type (old +28) is 0
bool IsMultiportType1(OldBytes old);  // injection type exactly 1: the phase map is filled
// GPO kinds by the old type code: 1-4 one switching value, 5-6 stage flags and percents.
enum class GpoKind { Empty, Value, Stages };
GpoKind GpoKindOf(int32_t oldType);
}  // namespace rules

// Every plan (records and repeated sub-records), for the checks against the
// tune-file layouts.
struct PlanUse {
  const Plan* plan;
  int32_t sectionId;   // the record the plan writes into
  uint32_t base;       // where its first element lies in that record
  uint32_t stride;     // between repeated elements
  uint32_t count;      // elements
};
std::vector<PlanUse> AllPlans();

}  // namespace converter
