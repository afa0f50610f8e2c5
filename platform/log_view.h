#pragma once
#include <string>

namespace platform {

// A read-only multi-line log box. The text is Windows-1252 bytes, lines
// separated by '\n'; it is decoded only at the Qt edge.
class ILogView {
 public:
  virtual ~ILogView() = default;
  // Replaces the whole text and repaints at once, so that a long synchronous
  // run shows its progress line by line.
  virtual void ShowLog(const std::string& text) = 0;
};

}  // namespace platform
