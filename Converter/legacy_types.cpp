#include "Converter/legacy_format.h"
#include "Converter/upgrades.h"

namespace converter {
namespace {

using tune::SectionId;

// In id order: the global record, then the sections 160 to 172.
constexpr LegacyType kTypes[] = {
    {SectionId::Global, "Global Folder", 5212, UpgradeGlobal},
    {SectionId::Fuel, "Fuel DWX", 11512, UpgradeFuel},
    {SectionId::Spark, "Spark DWX", 4520, UpgradeSpark},
    {SectionId::Idle, "Idle DWX", 852, UpgradeIdle},
    {SectionId::IO, "I/O DWX", 111464, UpgradeIO},
    {SectionId::Boost, "Boost DWX", 6576, UpgradeBoost},
    {SectionId::WM, "Water/Methanol DWX", 2356, UpgradeWaterMethanol},
    {SectionId::Nitrous, "Nitrous DWX", 4340, UpgradeNitrous},
    {SectionId::System, "System DWX", 7020, UpgradeSystem},
    {SectionId::Transmission, "Transmission DWX", 4888, UpgradeTransmission},
    {SectionId::Sensor, "Sensor DWX", 740, UpgradeSensor},
    {SectionId::DBW, "Drive By Wire DWX", 1552, UpgradeDriveByWire},
    {SectionId::Traction, "Traction DWX", 5512, UpgradeTraction},
    {SectionId::Advanced, "Advanced DWX", 0, nullptr},
};

constexpr bool TableMatchesRecords() {
  for (size_t k = 0; k < std::size(kTypes); ++k) {
    if (kTypes[k].id != tune::kRecords[k].id) return false;
    if (kTypes[k].oldSize > kLargestOldRecord || kTypes[k].oldSize % 4 != 0) return false;
  }
  return true;
}
static_assert(std::size(kTypes) == tune::kRecords.size() && TableMatchesRecords());

}  // namespace

const LegacyType* FindLegacyType(uint32_t type) {
  if (type == 239) return &kTypes[0];
  if (type >= 160 && type <= 172) return &kTypes[type - 159];
  return nullptr;
}

}  // namespace converter
