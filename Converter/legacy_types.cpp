/*
 * Holds the table of legacy record types and looks up a file's type word in it. The lookup borrows
 * its index from the tune's own record table, so both tables must list the same ids in the same
 * order, which is checked at compile time.
 */
#include "Converter/legacy_format.h"
#include "Converter/upgrades.h"

namespace converter {
namespace {

using tune::SectionId;

// In id order, like the record table: the global record, then the sections.
constexpr LegacyType kTypes[] = {
    {SectionId::Global, "Global Folder", kOldGlobal, UpgradeGlobal},
    {SectionId::Fuel, "Fuel DWX", kOldFuel, UpgradeFuel},
    {SectionId::Spark, "Spark DWX", kOldSpark, UpgradeSpark},
    {SectionId::Idle, "Idle DWX", kOldIdle, UpgradeIdle},
    {SectionId::IO, "I/O DWX", kOldIO, UpgradeIO},
    {SectionId::Boost, "Boost DWX", kOldBoost, UpgradeBoost},
    {SectionId::WM, "Water/Methanol DWX", kOldWM, UpgradeWaterMethanol},
    {SectionId::Nitrous, "Nitrous DWX", kOldNitrous, UpgradeNitrous},
    {SectionId::System, "System DWX", kOldSystem, UpgradeSystem},
    {SectionId::Transmission, "Transmission DWX", kOldTransmission, UpgradeTransmission},
    {SectionId::Sensor, "Sensor DWX", kOldSensor, UpgradeSensor},
    {SectionId::DBW, "Drive By Wire DWX", kOldDBW, UpgradeDriveByWire},
    {SectionId::Traction, "Traction DWX", kOldTraction, UpgradeTraction},
    {SectionId::Advanced, "Advanced DWX", 0, nullptr},
};

constexpr bool TableMatchesRecords() {
  for (size_t k = 0; k < std::size(kTypes); ++k) {
    if (kTypes[k].id != tune::kRecords[k].id) return false;
    // The Advanced record's size of 0, meaning no old layout, passes both tests.
    if (kTypes[k].oldSize > kLargestOldRecord || kTypes[k].oldSize % 4 != 0) return false;
  }
  return true;
}
// The sizes are compared first, so the loop never indexes past the end of kRecords.
static_assert(std::size(kTypes) == tune::kRecords.size() && TableMatchesRecords());

}  // namespace

const LegacyType* FindLegacyType(uint32_t type) {
  const int k = tune::RecordIndex(type);
  // A negative index means the type word is unknown.
  return k < 0 ? nullptr : &kTypes[static_cast<size_t>(k)];
}

}  // namespace converter
