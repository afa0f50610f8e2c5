// The converter's blank tune: the global record "Untitled" with no slots and
// every byte of every section zero, headers included. Upgrades write only the
// bytes they map, so a byte no rule writes comes out zero, the same in every
// faithful conversion of the same legacy file.
#include <cstring>

#include "tunefile/layout_table.h"
#include "tunefile/section_layouts.h"
#include "Converter/converter.h"

namespace converter {

void Converter::Blank() {
  std::memset(tune_.get(), 0, sizeof(tune::KVXData));
  // Header {239, 4, 4728}, "Untitled", "Blank Global File"; the slots stay empty.
  tune::layout::ApplyDefaults(tune::LayoutOf(tune::SectionId::Global), tune_->Record(tune::SectionId::Global));
  filled_.fill(false);
  boostSpeedPending_ = false;
}

void Converter::BlankFor(tune::SectionId id) {
  // Only what a loose file can reach: its own record, the global record, and
  // the System record an old Boost record takes its speed breakpoints from.
  for (tune::SectionId r : {id, tune::SectionId::System}) {
    auto bytes = tune_->Record(r);
    std::memset(bytes.data(), 0, bytes.size());
  }
  auto global = tune_->Record(tune::SectionId::Global);
  std::memset(global.data(), 0, global.size());
  tune::layout::ApplyDefaults(tune::LayoutOf(tune::SectionId::Global), global);
  filled_.fill(false);
  boostSpeedPending_ = false;
}

}  // namespace converter
