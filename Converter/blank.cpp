// The converter's blank tune: "Untitled" with no slots, every section holding
// the defaults the tune-file side writes, so that a byte no upgrade writes
// holds a sound value.
#include <cstring>
#include <memory>

#include "Comparison/tunefile/kvx.h"
#include "Converter/converter.h"

namespace converter {

namespace {

// Built once: the defaults never change, and a run blanks the tune for every
// tune folder and every loose file.
const tune::KVXData& BlankTemplate() {
  static const std::unique_ptr<tune::KVXData> blank = [] {
    auto d = std::make_unique<tune::KVXData>();
    tune::BlankTune(*d);
    return d;
  }();
  return *blank;
}

}  // namespace

void Converter::Blank() {
  std::memcpy(tune_.get(), &BlankTemplate(), sizeof(tune::KVXData));
  filled_.fill(false);
  boostSpeedPending_ = false;
}

}  // namespace converter
