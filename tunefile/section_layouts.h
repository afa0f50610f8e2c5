#pragma once
#include <array>

#include "tunefile/layout_table.h"
#include "tunefile/section_id.h"

namespace tune {

// The layout of every record, global record included.
const layout::Layout& LayoutOf(SectionId id);

// The order in which blanking writes the defaults (each record once, so the
// order has no visible effect; kept as the tune object has always done it).
inline constexpr std::array<SectionId, 14> kBlankOrder = {
    SectionId::Global, SectionId::Spark, SectionId::Fuel, SectionId::Transmission, SectionId::Idle,
    SectionId::WM, SectionId::Nitrous, SectionId::Sensor, SectionId::IO, SectionId::System,
    SectionId::Boost, SectionId::DBW, SectionId::Traction, SectionId::Advanced};

}  // namespace tune
