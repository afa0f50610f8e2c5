// The converter's blank tune: the global record "Untitled" with no slots and
// every byte of every section zero, headers included. Upgrades write only the
// bytes they map, so a byte no rule writes comes out zero, the same in every
// faithful conversion of the same legacy file.
#include <cstring>

#include "Comparison/tunefile/layout_table.h"
#include "Comparison/tunefile/section_layouts.h"
#include "Converter/converter.h"

namespace converter {

void Converter::Blank() {
  std::memset(tune_.get(), 0, sizeof(tune::KVXData));
  // Header {239, 4, 4728}, "Untitled", "Blank Global File"; the slots stay empty.
  tune::layout::ApplyDefaults(tune::LayoutOf(tune::SectionId::Global), tune_->Record(tune::SectionId::Global));
  filled_.fill(false);
  boostSpeedPending_ = false;
}

}  // namespace converter
