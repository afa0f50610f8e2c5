#include "tunefile/section_layouts.h"

#include "tunefile/advanced_layout.h"
#include "tunefile/boost_layout.h"
#include "tunefile/dbw_layout.h"
#include "tunefile/fuel_layout.h"
#include "tunefile/global_layout.h"
#include "tunefile/idle_layout.h"
#include "tunefile/io_layout.h"
#include "tunefile/nitrous_layout.h"
#include "tunefile/sensor_layout.h"
#include "tunefile/spark_layout.h"
#include "tunefile/system_layout.h"
#include "tunefile/traction_layout.h"
#include "tunefile/transmission_layout.h"
#include "tunefile/wm_layout.h"

namespace tune {
namespace {

// In id order, like KVXData.
constexpr const layout::Layout* kLayouts[14] = {
    &layout::kGlobalLayout,  &layout::kFuelLayout,         &layout::kSparkLayout,  &layout::kIdleLayout,
    &layout::kIOLayout,      &layout::kBoostLayout,        &layout::kWMLayout,     &layout::kNitrousLayout,
    &layout::kSystemLayout,  &layout::kTransmissionLayout, &layout::kSensorLayout, &layout::kDBWLayout,
    &layout::kTractionLayout, &layout::kAdvancedLayout};

// Each layout takes its id and size from the record table; this keeps each
// one at its record's place in the list.
constexpr bool LayoutsMatchRecords() {
  for (size_t i = 0; i < 14; ++i) {
    if (kLayouts[i]->id != static_cast<int32_t>(kRecords[i].id) || kLayouts[i]->size != kRecords[i].size) return false;
  }
  return true;
}
static_assert(LayoutsMatchRecords());

}  // namespace

const layout::Layout& LayoutOf(SectionId id) { return *kLayouts[RecordIndex(id)]; }

}  // namespace tune
