#pragma once
// The fourteen branches in the order the tree adds them: Global, then the
// sections in slot order.
#include <array>
#include <span>

#include "Comparison/shell/outline.h"
#include "Comparison/shell/outline_advanced.h"
#include "Comparison/shell/outline_boost.h"
#include "Comparison/shell/outline_dbw.h"
#include "Comparison/shell/outline_fuel.h"
#include "Comparison/shell/outline_global.h"
#include "Comparison/shell/outline_idle.h"
#include "Comparison/shell/outline_io.h"
#include "Comparison/shell/outline_nitrous.h"
#include "Comparison/shell/outline_sensor.h"
#include "Comparison/shell/outline_spark.h"
#include "Comparison/shell/outline_system.h"
#include "Comparison/shell/outline_traction.h"
#include "Comparison/shell/outline_transmission.h"
#include "Comparison/shell/outline_water_meth.h"
#include "tunefile/section_id.h"

namespace shell::outline {

enum BranchIndex : int {
  kGlobalBranch, kFuelBranch, kSensorBranch, kSystemBranch, kIdleBranch, kSparkBranch, kIOBranch,
  kBoostBranch, kWaterMethBranch, kNitrousBranch, kTransmissionBranch, kDBWBranch, kTractionBranch,
  kAdvancedBranch, kBranchCount
};

// A section's branch: its heading, slot and whether it is optional are the
// record table's.
constexpr OutlineBranch Branch(tune::SectionId id, std::span<const OutlineLine> lines) {
  const tune::RecordInfo& r = tune::Record(id);
  return {r.treeHeading.data(), r.slot, tune::IsOptionalSlot(r.slot), lines};
}

inline constexpr std::array<OutlineBranch, kBranchCount> kBranches = {{
    Branch(tune::SectionId::Global, kGlobal),
    Branch(tune::SectionId::Fuel, kFuel),
    Branch(tune::SectionId::Sensor, kSensor),
    Branch(tune::SectionId::System, kSystem),
    Branch(tune::SectionId::Idle, kIdle),
    Branch(tune::SectionId::Spark, kSpark),
    Branch(tune::SectionId::IO, kIO),
    Branch(tune::SectionId::Boost, kBoost),
    Branch(tune::SectionId::WM, kWaterMeth),
    Branch(tune::SectionId::Nitrous, kNitrous),
    Branch(tune::SectionId::Transmission, kTransmission),
    Branch(tune::SectionId::DBW, kDBW),
    Branch(tune::SectionId::Traction, kTraction),
    Branch(tune::SectionId::Advanced, kAdvanced),
}};

// The tree adds the branches in slot order, each at its BranchIndex.
constexpr bool BranchesInSlotOrder() {
  for (size_t b = 0; b < kBranches.size(); ++b)
    if (kBranches[b].slot != static_cast<int>(b) - 1) return false;
  return true;
}
static_assert(BranchesInSlotOrder());

}  // namespace shell::outline
