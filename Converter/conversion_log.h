#pragma once
#include <cstddef>
#include <deque>
#include <string>

namespace converter {

// The converter's log: newest line first, at most kCapacity lines; when it
// is full the oldest line goes.
class ConversionLog {
 public:
  static constexpr size_t kCapacity = 100;

  void Add(std::string line);
  void Clear() { lines_.clear(); }
  const std::deque<std::string>& lines() const { return lines_; }
  // The log box's text: the lines, newest first, separated by '\n'.
  std::string Text() const;

 private:
  std::deque<std::string> lines_;
};

}  // namespace converter
