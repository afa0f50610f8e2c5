#pragma once
// Where each section embeds its run of IOFunction records, read off the
// section layouts, so that nothing else has to repeat those offsets.
#include <array>
#include <cstdint>

#include "tunefile/advanced_layout.h"
#include "tunefile/boost_layout.h"
#include "tunefile/dbw_layout.h"
#include "tunefile/idle_layout.h"
#include "tunefile/nitrous_layout.h"
#include "tunefile/system_layout.h"
#include "tunefile/traction_layout.h"
#include "tunefile/transmission_layout.h"
#include "tunefile/wm_layout.h"

namespace tune {

struct IOFunctionRun {
  SectionId section;
  uint32_t offset;  // of the first record, from the start of the section record
  uint32_t count;   // records, 68 bytes apart
};

namespace detail {
// The section's top-level IOFunction rows, which must follow each other.
consteval IOFunctionRun RunOf(const layout::Layout& l) {
  IOFunctionRun run{static_cast<SectionId>(l.id), 0, 0};
  for (const layout::Field& f : l.fields) {
    if (f.type != layout::Type::IOFunction) continue;
    if (run.count == 0) run.offset = f.offset;
    if (f.offset != run.offset + 68 * run.count) throw "the section's functions are not one run";
    run.count += f.count;
  }
  return run;
}
}  // namespace detail

// In slot order of the sections that embed functions.
inline constexpr std::array<IOFunctionRun, 9> kEmbeddedIOFunctions = {
    detail::RunOf(layout::kSystemLayout),       detail::RunOf(layout::kIdleLayout),
    detail::RunOf(layout::kBoostLayout),        detail::RunOf(layout::kWMLayout),
    detail::RunOf(layout::kNitrousLayout),      detail::RunOf(layout::kTransmissionLayout),
    detail::RunOf(layout::kDBWLayout),          detail::RunOf(layout::kTractionLayout),
    detail::RunOf(layout::kAdvancedLayout)};

constexpr IOFunctionRun EmbeddedIOFunctions(SectionId id) {
  for (const IOFunctionRun& r : kEmbeddedIOFunctions)
    if (r.section == id) return r;
  return {id, 0, 0};
}

}  // namespace tune
