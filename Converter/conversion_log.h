#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "platform/log_view.h"

namespace converter {

// The converter's log, oldest line first, at most kCapacity lines; when it
// is full the oldest line goes, as it does in the log box.
class ConversionLog {
 public:
  static constexpr size_t kCapacity = platform::kLogLineLimit;

  void Add(std::string line);
  void Clear() { lines_.clear(); }
  const std::deque<std::string>& lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
};

}  // namespace converter
