#pragma once
// The fourteen branches in the order the tree adds them: Global, then the
// sections in slot order.
#include <array>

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

namespace shell::outline {

enum BranchIndex : int {
  kGlobalBranch, kFuelBranch, kSensorBranch, kSystemBranch, kIdleBranch, kSparkBranch, kIOBranch,
  kBoostBranch, kWaterMethBranch, kNitrousBranch, kTransmissionBranch, kDBWBranch, kTractionBranch,
  kAdvancedBranch, kBranchCount
};

inline constexpr std::array<OutlineBranch, kBranchCount> kBranches = {{
    {"Global", -1, false, kGlobal},
    {"Fuel", 0, false, kFuel},
    {"Sensor", 1, false, kSensor},
    {"System", 2, false, kSystem},
    {"Idle", 3, false, kIdle},
    {"Spark", 4, false, kSpark},
    {"Inputs/Outputs", 5, true, kIO},
    {"Boost", 6, true, kBoost},
    {"Water/Methanol", 7, true, kWaterMeth},
    {"Nitrous", 8, true, kNitrous},
    {"Transmission", 9, true, kTransmission},
    {"Drive By Wire", 10, true, kDBW},
    {"Traction", 11, true, kTraction},
    {"Advanced", 12, true, kAdvanced},
}};

}  // namespace shell::outline
