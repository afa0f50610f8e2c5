#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The most lines a log keeps; past it the oldest go.
inline constexpr size_t kLogLineLimit = 100000;

// A read-only multi-line log box that a long synchronous run appends to.
// Lines are display text (UTF-8; paths through PathText, the tune's own
// Windows-1252 texts decoded), decoded to the toolkit's text only at the edge.
class ILogView {
 public:
  virtual ~ILogView() = default;
  virtual void Clear() = 0;
  // Adds one line at the end at a constant cost; the box keeps following the
  // last line and shows the run's progress while it is busy.
  virtual void AppendLine(const std::string& line) = 0;
};

}  // namespace platform
