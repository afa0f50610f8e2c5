/*
 * Appends to a log bounded in lines, not bytes.
 */
#include "Converter/conversion_log.h"

namespace converter {

void ConversionLog::Add(std::string line) {
  // Dropping before appending keeps the size within kCapacity.
  if (lines_.size() >= kCapacity) lines_.pop_front();
  lines_.push_back(std::move(line));
}

}  // namespace converter
