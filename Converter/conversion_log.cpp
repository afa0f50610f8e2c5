#include "Converter/conversion_log.h"

namespace converter {

void ConversionLog::Add(std::string line) {
  if (lines_.size() >= kCapacity) lines_.pop_back();
  lines_.push_front(std::move(line));
}

std::string ConversionLog::Text() const {
  std::string text;
  bool first = true;
  for (const std::string& l : lines_) {
    if (!first) text += '\n';
    text += l;
    first = false;
  }
  return text;
}

}  // namespace converter
